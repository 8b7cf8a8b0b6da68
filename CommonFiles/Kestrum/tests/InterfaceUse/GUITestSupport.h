#pragma once
// What the interface-use engine's tests share: a screen whose pointer the test places, a mode-2
// simulation that keeps the log records, the throwing fatal handler, and tasks and rules built in
// code that are deleted with everything they hold.
#include <memory>
#include <regex>
#include <sstream>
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
#include "RecordingInputService.h"
#include "Simulation/Simulation.h"
#include "TestSupport.h"

namespace guitest {

// A screen whose pointer stands where the test puts it; input is recorded.
typedef interfaceusetest::RecordingInputService FakeScreen;

// A task built in code and everything it holds, deleted with the holder.
struct OwnedTask {
  OwnedTask(const std::string& id) : task(new GUITask(id, id + " name", "interaction")) {}
  ~OwnedTask() { KestrumNode::DeleteDetachedTree(task); }
  // The destructor deletes the task's tree: a copy would delete it twice.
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

  // Lets the library's log write into a string while it lives.
  class LogCapture {
   public:
    LogCapture() : m_previous(log().rdbuf(&m_text)) {}
    ~LogCapture() { log().rdbuf(m_previous); }
    // The log writes into this buffer until the destructor puts the old one back: twice for a copy.
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    // The lines written straight into the log, without the library's time-stamped messages.
    std::string Text() const {
      static const std::regex stamped(R"(^\d{4}/\d{2}/\d{2}_\d{2}:\d{2}:\d{2} \t)");
      std::istringstream lines(m_text.str());
      std::string text;
      for (std::string line; std::getline(lines, line);)
        if (!std::regex_search(line, stamped)) text += line + "\n";
      return text;
    }

   private:
    static std::ostream& log() { return KestrumObject::GetSimLog(); }
    std::stringbuf m_text;
    std::streambuf* m_previous;
  };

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
