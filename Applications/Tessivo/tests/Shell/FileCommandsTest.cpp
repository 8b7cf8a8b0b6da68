// The File commands through the asker's file chooser, and "New Session".
#include <wx/notebook.h>
#include <osg/Switch>

#include "EditorSession.h"
#include "Scene/SceneModel.h"
#include "Simulation/Simulation.h"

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

}  // namespace
}  // namespace tessivotest
