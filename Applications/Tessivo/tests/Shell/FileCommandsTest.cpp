// The File commands through the asker's file chooser, and "New Session".
#include <filesystem>
#include <fstream>

#include <wx/notebook.h>
#include <osg/Switch>

#include "Body/DataPredefined.h"
#include "EditorSession.h"
#include "Scene/SceneModel.h"
#include "Simulation/Simulation.h"
#include "Simulation/Tasks/TaskManager.h"

namespace tessivotest {
namespace {

TEST(FileCommands, ChosenFilesLoadAndBadChoicesLoadNothing) {
  EditorSession editor;
  ASSERT_TRUE(editor.Start({}));
  wxSceneFrame* frame = editor.Frame();
  editor.Asker().AnswerFiles({"", "Data/SceneModels/None.xml", "Data/SceneModels/Kitchen.xml"});
  for (int attempt = 0; attempt < 2; ++attempt) {
    editor.Command(wxSceneFrame::ID_LOAD_SCENE);
    EXPECT_EQ(editor.View()->GetSceneSwitch()->getNumChildren(), 0u) << attempt;
    EXPECT_EQ(frame->GetTitle(), "Brivant-3D");
  }
  editor.Command(wxSceneFrame::ID_LOAD_SCENE);
  EXPECT_EQ(editor.View()->GetSceneSwitch()->getNumChildren(), 3u);
  EXPECT_EQ(frame->GetTitle(), "Brivant-3D - Data/SceneModels/Kitchen.xml");
  ASSERT_EQ(editor.Asker().Questions().size(), 3u);
  EXPECT_EQ(editor.Asker().Questions()[0].text, "Load file");
  EXPECT_TRUE(editor.Asker().Messages().empty());
  EXPECT_FALSE(frame->GetCursor().IsSameAs(wxCursor(wxCURSOR_WAIT)));

  editor.Asker().AnswerFiles({"Data/SceneModels/Kitchen.osg"});
  editor.Command(wxSceneFrame::ID_IMPORT_3D_OBJECTS);
  EXPECT_EQ(editor.Asker().Questions().back().text, "Open file");
  EXPECT_EQ(editor.View()->GetSceneSwitch()->getNumChildren(), 3u);
}

TEST(FileCommands, NewSessionEmptiesTheSceneAndClosesTheModelCommands) {
  EditorSession editor;
  ASSERT_TRUE(editor.Start({"-s", "Data/SceneModels/Kitchen.xml"}));
  wxSceneFrame* frame = editor.Frame();
  frame->GetNotebook()->SetSelection(2);
  editor.Command(wxSceneFrame::ID_NEW_SESSION);
  for (const char* item : {"Save Halvora Scene...", "Import Task Model", "Load Simulation Scenario",
                           "Save Simulation Scenario", "Import Humanoid XML Posture...",
                           "Import Humanoid EXP Posture..."})
    EXPECT_FALSE(frame->IsFileItemEnabled(item)) << item;
  EXPECT_TRUE(frame->IsFileItemEnabled("Load Halvora Scene..."));
  EXPECT_EQ(frame->GetTitle(), "Brivant-3D");
  EXPECT_EQ(frame->GetNotebook()->GetSelection(), 0);
  EXPECT_EQ(editor.View()->GetSceneSwitch()->getNumChildren(), 0u);
  EXPECT_EQ(frame->GetSimulation()->GetSceneModel()->GetName(), "empty_scene");
}

// The six File items that open and close, as one text: '1' enabled, '0' not, in the order
// "Save Halvora Scene...", "Import Task Model", "Load Simulation Scenario", "Save Simulation
// Scenario", "Import Humanoid XML Posture...", "Import Humanoid EXP Posture...".
std::string FileItems(wxSceneFrame* frame) {
  std::string states;
  for (const char* item : {"Save Halvora Scene...", "Import Task Model", "Load Simulation Scenario",
                           "Save Simulation Scenario", "Import Humanoid XML Posture...",
                           "Import Humanoid EXP Posture..."})
    states += frame->IsFileItemEnabled(item) ? '1' : '0';
  return states;
}

// The File items after each command, failed loads included: only successful loads open items,
// and only "New Session" closes them.
TEST(FileCommands, FileItemsAfterEachCommand) {
  EditorSession editor;
  ASSERT_TRUE(editor.Start({}));
  wxSceneFrame* frame = editor.Frame();
  // A scene without a model file, which the simulation refuses without ending the editor.
  std::ofstream(editor.Dir().File("bad.xml")) << "<scene name=\"none\"/>";
  std::ofstream(editor.Dir().File("noTasks.xml")) << "<scenario taskModelUsi=\"\"/>";
  const std::string exp =
      vantor::test::SourceDir() + "/CommonFiles/Kestrum/tests/fixtures/human/posture_full.exp";
  const struct {
    const char* what;
    int command;
    std::string file;
    std::string items;
    const char* message;  // the error box the command shows, if any
  } steps[] = {
      {"bad scene", wxSceneFrame::ID_LOAD_SCENE, editor.Dir().File("bad.xml"), "000000",
       "Error: Invalid scene file"},
      {"import", wxSceneFrame::ID_IMPORT_3D_OBJECTS, "Data/SceneModels/Kitchen.osg", "111000",
       nullptr},
      {"task model", wxSceneFrame::ID_IMPORT_TASK_MODEL, "Data/Scenarios/OpenDoor.usi", "111111",
       nullptr},
      {"exp posture", wxSceneFrame::ID_IMPORT_EXP_POSTURE, exp, "111111", nullptr},
      {"new session", wxSceneFrame::ID_NEW_SESSION, "", "000000", nullptr},
      {"scene", wxSceneFrame::ID_LOAD_SCENE, "Data/SceneModels/Kitchen.xml", "111000", nullptr},
      {"scenario without tasks", wxSceneFrame::ID_LOAD_SCENARIO, editor.Dir().File("noTasks.xml"),
       "111000", "Error: Error while loading scenario file\nLoad first the correct scene"},
      {"bad scene after a scene", wxSceneFrame::ID_LOAD_SCENE, editor.Dir().File("bad.xml"),
       "111000", "Error: Invalid scene file"},
      {"scene again", wxSceneFrame::ID_LOAD_SCENE, "Data/SceneModels/Kitchen.xml", "111000",
       nullptr},
      {"scenario", wxSceneFrame::ID_LOAD_SCENARIO, "Data/Scenarios/OpenDoor.xml", "111111",
       nullptr},
  };
  EXPECT_EQ(FileItems(frame), "000000");
  for (const auto& step : steps) {
    const size_t messages = editor.Asker().Messages().size();
    editor.Asker().AnswerFiles({step.file});
    editor.Command(step.command);
    EXPECT_EQ(FileItems(frame), step.items) << step.what;
    EXPECT_TRUE(frame->IsFileItemEnabled("Load Halvora Scene...")) << step.what;
    const std::vector<std::string> told = editor.Asker().Messages();
    if (step.message) {
      ASSERT_EQ(told.size(), messages + 1) << step.what;
      EXPECT_EQ(told.back(), step.message) << step.what;
    } else {
      EXPECT_EQ(told.size(), messages) << step.what << ": " << told.back();
    }
  }
}

// Scene and scenario paths written with backslashes reach the simulation with forward slashes.
TEST(FileCommands, BackslashPathsLoad) {
  EditorSession editor;
  ASSERT_TRUE(editor.Start({}));
  wxSceneFrame* frame = editor.Frame();
  frame->LoadScene("Data\\SceneModels\\Kitchen.xml");
  EXPECT_EQ(editor.View()->GetSceneSwitch()->getNumChildren(), 3u);
  frame->LoadScenario("Data\\Scenarios\\OpenDoor.xml");
  EXPECT_GT(frame->GetSimulation()->GetTaskManager()->GetNumTasks(), 0u);
  EXPECT_EQ(FileItems(frame), "111111");
  EXPECT_TRUE(editor.Asker().Messages().empty());
}

// The names of the poses the simulation's current task manager holds, in its order.
std::vector<std::string> ManagerPoses(wxSceneFrame* frame) {
  std::vector<std::string> names;
  TaskManager* tasks = frame->GetSimulation()->GetTaskManager();
  for (unsigned i = 0; i < tasks->GetNumPoses(); ++i) names.push_back(tasks->GetPose(i)->GetName());
  return names;
}

std::vector<std::string> KeptPoses(wxSceneFrame* frame) {
  std::vector<std::string> names;
  for (DataPredefined* pose : frame->GetKeptPoses()) names.push_back(pose->GetName());
  return names;
}

// Poses loaded through the File items outlive each task manager an import replaces: every new
// manager gets its own copies, in load order, and a failed import leaves the old manager as it
// was (no second pose of a name, which would end the editor).
TEST(FileCommands, KeptPosesReachEveryNewTaskManagerInLoadOrder) {
  EditorSession editor;
  ASSERT_TRUE(
      editor.Start({"-s", "Data/SceneModels/Kitchen.xml", "-t", "Data/Scenarios/OpenDoor.usi"}));
  wxSceneFrame* frame = editor.Frame();
  const std::string exp =
      vantor::test::SourceDir() + "/CommonFiles/Kestrum/tests/fixtures/human/posture_full.exp";
  for (const char* name : {"first.exp", "second.exp"})
    std::filesystem::copy_file(exp, editor.Dir().File(name));
  {
    std::ofstream xml(editor.Dir().File("three.xml"));
    xml << "<postures>\n";
    for (const char* name : {"Bend", "Stretch", "Sit"})
      xml << "  <pose name=\"" << name << "\">\n"
          << "    <joint name=\"LeftElbow_joint\" angle1=\"-30\"/>\n  </pose>\n";
    xml << "</postures>\n";
  }
  std::ofstream(editor.Dir().File("broken.osg")) << "not a model";

  editor.Asker().AnswerFiles({editor.Dir().File("first.exp"), editor.Dir().File("second.exp")});
  editor.Command(wxSceneFrame::ID_IMPORT_EXP_POSTURE);
  editor.Command(wxSceneFrame::ID_IMPORT_EXP_POSTURE);
  const std::vector<std::string> two = {"first.exp", "second.exp"};
  EXPECT_EQ(KeptPoses(frame), two);
  EXPECT_EQ(frame->GetNotebook()->GetSelection(), 3);

  editor.Asker().AnswerFiles({"Data/SceneModels/Kitchen.osg"});
  editor.Command(wxSceneFrame::ID_IMPORT_3D_OBJECTS);
  EXPECT_EQ(frame->GetSimulation()->GetTaskManager()->GetNumTasks(), 0u);  // a new manager
  EXPECT_EQ(ManagerPoses(frame), two);
  // The manager holds copies: the kept list stays the frame's own.
  for (unsigned i = 0; i < 2; ++i)
    EXPECT_NE(frame->GetSimulation()->GetTaskManager()->GetPose(i), frame->GetKeptPoses()[i]);

  // A second import: the manager that held the first copies is gone; the kept poses are not.
  editor.Asker().AnswerFiles({"Data/SceneModels/Kitchen.osg"});
  editor.Command(wxSceneFrame::ID_IMPORT_3D_OBJECTS);
  EXPECT_EQ(ManagerPoses(frame), two);

  // An XML file of three poses after the two EXP poses: the kept list mirrors the manager's five.
  editor.Asker().AnswerFiles({editor.Dir().File("three.xml")});
  editor.Command(wxSceneFrame::ID_IMPORT_XML_POSTURE);
  const std::vector<std::string> five = {"first.exp", "second.exp", "Bend", "Stretch", "Sit"};
  EXPECT_EQ(KeptPoses(frame), five);
  EXPECT_EQ(ManagerPoses(frame), five);

  // A model the view cannot read keeps the manager and its poses as they were.
  TaskManager* before = frame->GetSimulation()->GetTaskManager();
  editor.Asker().AnswerFiles({editor.Dir().File("broken.osg")});
  editor.Command(wxSceneFrame::ID_IMPORT_3D_OBJECTS);
  EXPECT_EQ(frame->GetSimulation()->GetTaskManager(), before);
  EXPECT_EQ(ManagerPoses(frame), five);

  editor.Asker().AnswerFiles({"Data/SceneModels/Kitchen.osg"});
  editor.Command(wxSceneFrame::ID_IMPORT_3D_OBJECTS);
  EXPECT_EQ(ManagerPoses(frame), five);
  EXPECT_EQ(KeptPoses(frame), five);
}

}  // namespace
}  // namespace tessivotest
