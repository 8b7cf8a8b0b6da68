#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TaskFixtures.h"

using kestrumtest::FatalMessageOf;

namespace {

class TaskModelFile : public ::testing::Test, public tasktest::TaskTestBase {
 protected:
  // The ids of the manager's task list, in order.
  std::string Ids() {
    std::string ids;
    for (unsigned i = 0; i < manager->GetNumTasks(); ++i)
      ids += (i ? "," : "") + manager->GetTask(i)->GetId();
    return ids;
  }
  tasktest::OwnedManager manager;
};

}  // namespace

TEST_F(TaskModelFile, ReadsTheTreeAndTheEnablingRelations) {
  manager->LoadTaskModelFile(Write("two_chains.usi", tasktest::kTwoChains).c_str());
  EXPECT_EQ(Ids(), "root,A,a1,a2,B,b1");
  Task* root = manager->GetRootTask();
  ASSERT_EQ(root, manager->GetTask("root"));
  EXPECT_EQ(root->GetParentTask(), nullptr);
  EXPECT_EQ(root->GetName(), "Kitchen");
  EXPECT_EQ(root->GetType(), "abstraction");
  ASSERT_EQ(root->GetNumChildrenTasks(), 2u);
  EXPECT_EQ(root->GetChildTask(1u), manager->GetTask("B"));
  EXPECT_EQ(manager->GetTask("b1")->GetParentTask(), manager->GetTask("B"));
  EXPECT_EQ(manager->GetTask("a1")->GetNextTask(), manager->GetTask("a2"));
  EXPECT_EQ(manager->GetTask("a2")->GetPreviousTask(), manager->GetTask("a1"));
  EXPECT_EQ(manager->GetTask("b1")->GetPreviousTask(), nullptr);
  EXPECT_EQ(manager->GetTask("Open door"), nullptr);  // ids, not names
  EXPECT_EQ(manager->GetNumTaskRules(), 0u);
  const std::string log = Log();
  EXPECT_NE(log.find("Parsing task model file \"" + m_dir.File("two_chains.usi") + "\"...\n"),
            std::string::npos);
  EXPECT_NE(log.find("Parsing task model file completed successfully!\n"), std::string::npos);
}

// What the reader leaves out or takes as it stands.
TEST_F(TaskModelFile, KeepsWhatTheLayoutSaysAndIgnoresTheRest) {
  manager->LoadTaskModelFile(Write("loose.usi",
                                   "<model>\n"
                                   "  <task id=\"r\">\n"
                                   "    <task/>\n"
                                   "    <task id=\"x\" name=\"first\"/>\n"
                                   "    <task id=\"x\" name=\"second\"/>\n"
                                   "    <task id=\"y\"><enabling><source sourceId=\"x\"/>"
                                   "<target targetId=\"y\"/></enabling></task>\n"
                                   "  </task>\n"
                                   "  <task id=\"other\"><task id=\"deep\"/></task>\n"
                                   "  <deterministicChoice><source sourceId=\"nobody\"/>"
                                   "<target targetId=\"none\"/></deterministicChoice>\n"
                                   "  <enabling><source sourceId=\"x\"/><target targetId=\"y\"/>"
                                   "</enabling>\n"
                                   "</model>\n")
                                 .c_str());
  EXPECT_EQ(Ids(), "r,,x,x,y");  // the second top-level task is not read
  Task* unnamed = manager->GetTask(1u);
  EXPECT_EQ(unnamed->GetName(), "");
  EXPECT_EQ(unnamed->GetType(), "");
  // Duplicate ids: the enabling relation takes the first.
  EXPECT_EQ(manager->GetTask("x")->GetName(), "first");
  EXPECT_EQ(manager->GetTask("x")->GetNextTask(), manager->GetTask("y"));
  EXPECT_EQ(manager->GetTask(3u)->GetNextTask(), nullptr);
}

// A relative path is kept as it was given, for the scenario writer.
TEST_F(TaskModelFile, KeepsTheGivenPath) {
  Write("m.usi", tasktest::kTwoChains);
  manager->LoadTaskModelFile("m.usi");
  EXPECT_EQ(manager->GetTaskModelFile(), "m.usi");
  // A second model into the same manager is refused, and the first one stays.
  EXPECT_EQ(FatalMessageOf([&] { manager->LoadTaskModelFile("m.usi"); }), "ERROR 0583\n");
  EXPECT_EQ(manager->GetNumTasks(), 6u);
}

// Every malformed model stops with its numbered message and leaves the manager empty, so that a
// good model can still be read into it.
TEST_F(TaskModelFile, MalformedModelsStopWithTheirMessageAndLoadNothing) {
  struct Case {
    const char* name;
    const char* text;  // null: no file
    const char* message;
  } cases[] = {
      {"empty path", nullptr, "ERROR 0582\n"},
      {"missing.usi", nullptr, "ERROR 0350\n"},
      {"truncated.usi", "<m><task id=\"a\"><task id=\"b\"/>", "ERROR 0350\n"},
      {"not_xml.usi", "task a -> b", "ERROR 0350\n"},
      {"unknown_source.usi",
       "<m><task id=\"a\"/><enabling><source sourceId=\"z\"/><target targetId=\"a\"/></enabling>"
       "</m>",
       "ERROR 0351\n"},
      {"unknown_target.usi",
       "<m><task id=\"a\"><task id=\"b\"/></task><enabling><source sourceId=\"b\"/>"
       "<target targetId=\"B\"/></enabling></m>",
       "ERROR 0351\n"},
      {"no_source_element.usi",
       "<m><task id=\"a\"/><enabling><target targetId=\"a\"/></enabling></m>", "ERROR 0351\n"},
      {"no_tasks.usi",
       "<m><enabling><source sourceId=\"a\"/><target targetId=\"a\"/></enabling></m>",
       "ERROR 0351\n"},
      {"self_cycle.usi",
       "<m><task id=\"r\"><task id=\"a\"/></task><enabling><source sourceId=\"a\"/>"
       "<target targetId=\"a\"/></enabling></m>",
       "ERROR 0860: The enabling relations of the task model file \""},
      {"cycle_behind_head.usi",
       "<m><task id=\"r\"><task id=\"h\"/><task id=\"a\"/><task id=\"b\"/></task>"
       "<enabling><source sourceId=\"h\"/><target targetId=\"a\"/></enabling>"
       "<enabling><source sourceId=\"a\"/><target targetId=\"b\"/></enabling>"
       "<enabling><source sourceId=\"b\"/><target targetId=\"a\"/></enabling></m>",
       "ERROR 0860"},
  };
  for (const Case& c : cases) {
    std::string path;
    if (c.text)
      path = Write(c.name, c.text);
    else if (std::string(c.name) != "empty path")
      path = m_dir.File(c.name);
    const std::string message = FatalMessageOf([&] { manager->LoadTaskModelFile(path.c_str()); });
    EXPECT_EQ(message.rfind(c.message, 0), 0u) << c.name << ": " << message;
    EXPECT_EQ(manager->GetNumTasks(), 0u) << c.name;
    EXPECT_EQ(manager->GetRootTask(), nullptr) << c.name;
    EXPECT_EQ(manager->GetTaskModelFile(), "") << c.name;
  }
  manager->LoadTaskModelFile(Write("good.usi", tasktest::kTwoChains).c_str());
  EXPECT_EQ(manager->GetNumTasks(), 6u);
}

// The cycle names the task it runs through; with the default handler the process ends with
// status 1.
TEST(TaskModelFileExit, EnablingCycleEndsTheProcessWithStatusOne) {
  vantor::test::ScopedWorkDir dir;
  std::ofstream(dir.File("cycle.usi"))
      << "<m><task id=\"r\"><task id=\"a\"/><task id=\"b\"/></task>"
         "<enabling><source sourceId=\"a\"/><target targetId=\"b\"/></enabling>"
         "<enabling><source sourceId=\"b\"/><target targetId=\"a\"/></enabling></m>";
  EXPECT_EXIT(
      {
        KestrumObject::Initialize();
        KestrumObject::SetFatalErrorHandler(nullptr);
        TaskManager manager;
        manager.LoadTaskModelFile("cycle.usi");
      },
      ::testing::ExitedWithCode(1),
      "ERROR 0860: The enabling relations of the task model file \"cycle.usi\" form a cycle "
      "through the task \"a\"");
}
