#pragma once
// What the interface-use engine's tests share: a screen whose pointer the test places, a mode-2
// simulation that keeps the log records, the throwing fatal handler, and tasks and rules built in
// code that are deleted with everything they hold.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Foundation/KestrumNode.h"
#include "Foundation/KestrumObject.h"
#include "InterfaceUse/GUIInputService.h"
#include "InterfaceUse/GUITask.h"
#include "InterfaceUse/GUITaskRule.h"
#include "InterfaceUse/GUITaskRuleCondition.h"
#include "InterfaceUse/GUITaskRuleResult.h"
#include "Simulation/Simulation.h"
#include "TestSupport.h"

namespace guitest {

// A screen of a chosen size whose pointer stands where the test puts it; input is recorded.
class FakeScreen : public GUIInputService {
 public:
  FakeScreen(int width, int height)
      : m_width(width), m_height(height), m_previous(GUIInputService::SetCurrent(this)) {}
  ~FakeScreen() override { GUIInputService::SetCurrent(m_previous); }
  VANTOR_NO_COPY_NO_MOVE(FakeScreen);

  bool SendInput(const GUIInputRecord& record) override {
    records.push_back(record);
    return true;
  }
  void GetScreenSize(int& width, int& height) override {
    width = m_width;
    height = m_height;
  }
  bool GetCursorPos(int& x, int& y) override {
    x = cursorX;
    y = cursorY;
    return true;
  }

  std::vector<GUIInputRecord> records;
  int cursorX = 0;
  int cursorY = 0;

 private:
  int m_width;
  int m_height;
  GUIInputService* m_previous;
};

// A task built in code and everything it holds, deleted with the holder.
struct OwnedTask {
  OwnedTask(const std::string& id) : task(new GUITask(id, id + " name", "interaction")) {}
  ~OwnedTask() { KestrumNode::DeleteDetachedTree(task); }
  VANTOR_NO_COPY_NO_MOVE(OwnedTask);
  GUITask* operator->() const { return task; }
  GUITask* task;
};

class GUITest : public ::testing::Test {
 protected:
  GUITest() {
    KestrumObject::Initialize();
    KestrumObject::SetGlobalTime(0.0);
    m_previousHandler =
        KestrumObject::SetFatalErrorHandler(&KestrumObject::ThrowingFatalErrorHandler);
    sim.reset(new Simulation("gui", 2));
  }
  ~GUITest() override {
    sim.reset();
    KestrumObject::SetFatalErrorHandler(m_previousHandler);
  }

  // A rule of the task with one result of the type on the element (the rule itself when null).
  GUITaskRule* AddRule(GUITask* task, const std::string& name, GUITaskRuleResult::Type type,
                       double param, KestrumNode* element = nullptr, bool onTheFly = false) {
    GUITaskRule* rule = new GUITaskRule(name, task->GetId());
    GUITaskRuleResult* result = new GUITaskRuleResult(type);
    rule->AddResult(result);
    result->SetElement(0, element ? element : rule);
    if (type != GUITaskRuleResult::GUI_MoveMouseToPath) result->SetParam(0, param);
    if (onTheFly)
      task->AddRuleOTF(rule);
    else
      task->AddRule(rule);
    return rule;
  }

  // The log records of one kind.
  std::size_t CountRecords(int kind) const {
    std::size_t n = 0;
    for (const SimulationAction& a : sim->GetSimulationActions()) n += a.kind == kind;
    return n;
  }

  vantor::test::ScopedWorkDir dir;
  FakeScreen screen{1280, 1024};
  std::unique_ptr<Simulation> sim;

 private:
  KestrumObject::FatalErrorHandler m_previousHandler;
};

}  // namespace guitest
