// The main frame's view commands: the camera's cull mask after each view tool and page, the pick
// modes of the drag tools, fitting, page switching and the about box.
#include <wx/notebook.h>
#include <wx/toolbar.h>
#include <osg/Switch>
#include <osgViewer/Viewer>

#include "Camera/Camera.h"
#include "EditorSession.h"
#include "Foundation/OSGTrackballManipulatorFixed.h"
#include "Human/Model/HumanModel.h"
#include "Scene/SceneModel.h"
#include "Shell/PickModeHandler.h"
#include "Shell/SceneTreePanel.h"
#include "Simulation/Simulation.h"

namespace tessivotest {
namespace {

// The two avatar values and the page numbers share one int list with command ids, so no id used in
// a step may equal -1 or -2 or reach kPage.
constexpr int kAvatarOn = -1;   // check "View Avatar", then its command
constexpr int kAvatarOff = -2;  // uncheck it, then its command
constexpr int kPage = 1000000;  // kPage + n: notebook page n

// The start mask is written straight to the camera, the steps run in order, and only the mask
// after the last step is compared.
struct MaskCase {
  const char* name;
  unsigned start;
  std::vector<int> steps;
  unsigned expected;
};

unsigned CullMask(EditorSession& editor) {
  return editor.View()->GetViewer()->getCamera()->getCullMask();
}

TEST(MainFrame, CullMaskAfterEachViewTool) {
  EditorSession editor;
  ASSERT_TRUE(editor.Start({"-s", "Data/SceneModels/Kitchen.xml"}));
  // The frame starts with 0x020031B1; the scene loaded without a scenario then resets the
  // simulation, which hides the avatar (bits 0x2003) until a task model is loaded.
  EXPECT_EQ(CullMask(editor), 0x020031B1u & ~0x2003u) << "at the start";

  // Both collision rows lose 0x90, and mesh sets 0x1B0. Avatar on adds 0x1C0C00; avatar off clears
  // 0x1C2C01 and sets 0x2, so 0x021C3DB1 becomes 0x020011B0 and then 0x020011B2. The page rows
  // lose 0x200, and going back to page 0 does not restore it. The pages follow each other as 1, 2,
  // 3, 1, 0, so each selection is a real change of page.
  const MaskCase cases[] = {
      {"collision", 0x020031B1, {wxSceneFrame::ID_VIEW_COLLISION}, 0x02003121},
      {"collision then mesh: 0x10 and 0x80 come back",
       0x020031B1,
       {wxSceneFrame::ID_VIEW_COLLISION, wxSceneFrame::ID_VIEW_MESH},
       0x020031B1},
      {"collision from all bits", 0xFFFFFFFF, {wxSceneFrame::ID_VIEW_COLLISION}, 0xFFFFFF6F},
      {"mesh from none", 0x0, {wxSceneFrame::ID_VIEW_MESH}, 0x1B0},
      {"avatar on", 0x020031B1, {kAvatarOn}, 0x021C3DB1},
      {"avatar on then off", 0x020031B1, {kAvatarOn, kAvatarOff}, 0x020011B2},
      {"avatar off from all bits", 0xFFFFFFFF, {kAvatarOff}, 0xFFE3D3FE},
      {"scene page", 0xFFFFFFFF, {kPage + 1}, 0xFFFFFDFF},
      {"tasks page", 0xFFFFFFFF, {kPage + 2}, 0xFFFFFDFF},
      {"humanoid page", 0xFFFFFFFF, {kPage + 3}, 0xFFFFFDFF},
      {"back to the objects page", 0xFFFFFFFF, {kPage + 1, kPage + 0}, 0xFFFFFDFF},
  };
  wxToolBar* tools = editor.Frame()->GetViewToolbar();
  for (const MaskCase& c : cases) {
    // Only the mask starts afresh for each case; the toolbar's check state and the notebook page
    // carry over from the case before.
    editor.View()->GetViewer()->getCamera()->setCullMask(c.start);
    for (int step : c.steps) {
      if (step == kAvatarOn || step == kAvatarOff) {
        // ToggleTool changes the check state without sending an event, so the command has to
        // follow for the frame to act on it.
        tools->ToggleTool(wxSceneFrame::ID_VIEW_AVATAR, step == kAvatarOn);
        editor.Command(wxSceneFrame::ID_VIEW_AVATAR);
      } else if (step >= kPage) {
        editor.Frame()->GetNotebook()->SetSelection(step - kPage);
      } else {
        editor.Command(step);
      }
    }
    EXPECT_EQ(CullMask(editor), c.expected) << c.name;
  }
}

TEST(MainFrame, PagesChooseTheViewAndTheTreePanel) {
  EditorSession editor;
  ASSERT_TRUE(editor.Start({"-s", "Data/SceneModels/Kitchen.xml"}));
  wxNotebook* notebook = editor.Frame()->GetNotebook();
  osg::Switch* sceneSwitch = editor.View()->GetSceneSwitch();
  // Page and the switch child it shows; every page, the objects page too, can be chosen again.
  const struct {
    int page;
    unsigned shown;
  } pages[] = {{1, 1}, {2, 1}, {3, 2}, {0, 0}, {3, 2}, {0, 0}};
  for (const auto& p : pages) {
    notebook->SetSelection(p.page);
    EXPECT_EQ(notebook->GetSelection(), p.page);
    // Exactly one of the three children may be on: page 0 shows child 0, pages 1 and 2 share child
    // 1, and page 3 shows child 2.
    for (unsigned i = 0; i < 3; ++i)
      EXPECT_EQ(sceneSwitch->getValue(i), i == p.shown) << "page " << p.page << " child " << i;
  }
  // The last row went back to page 0, the page on which the tree panel has to be visible.
  EXPECT_TRUE(editor.Frame()->m_sceneTreePanel->IsShown());
}

TEST(MainFrame, DragToolsSetThePickModeAndTheDraggerKind) {
  EditorSession editor;
  ASSERT_TRUE(editor.Start({"-s", "Data/SceneModels/Kitchen.xml"}));
  ObjectDragger& dragger = editor.View()->GetObjectDragger();
  PickModeHandler* picking = editor.View()->GetPickHandler();
  // These are the values before any tool is used: mode 0 with dragger kind 2.
  EXPECT_EQ(picking->GetMode(), 0u);
  EXPECT_EQ(dragger.GetDraggerType(), 2);
  const struct {
    int tool;
    unsigned mode;
    int kind;
  } tools[] = {{wxSceneFrame::ID_TRANSLATE_OBJECTS, 1, 5},
               {wxSceneFrame::ID_ROTATE_OBJECTS, 2, 2},
               {wxSceneFrame::ID_SCALE_OBJECTS, 3, 6},
               {wxSceneFrame::ID_CAMERA_ONLY, 0, 6}};
  // The order of the rows matters: camera-only sets the mode to 0 but leaves the kind alone, so
  // its 6 is the one the scale tool set just before.
  for (const auto& t : tools) {
    editor.Command(t.tool);
    EXPECT_EQ(picking->GetMode(), t.mode) << t.tool;
    EXPECT_EQ(dragger.GetDraggerType(), t.kind) << t.tool;
    EXPECT_EQ(dragger.GetNode(), nullptr) << "nothing is selected, nothing attached";
  }
}

TEST(MainFrame, FitSceneFramesWhatThePageShows) {
  EditorSession editor;
  ASSERT_TRUE(editor.Start({"-s", "Data/SceneModels/Kitchen.xml"}));
  wxSceneFrame* frame = editor.Frame();
  GraphicsWindowWX* view = editor.View();
  Simulation* simulation = frame->GetSimulation();

  frame->GetNotebook()->SetSelection(3);
  editor.Command(wxSceneFrame::ID_FIT_SCENE);
  // The command only records a target and marks the fit as pending, so both can still be read
  // before the editor goes idle.
  EXPECT_TRUE(view->IsFitPending());
  EXPECT_EQ(view->GetFitTarget(), simulation->GetHumanModel()->GetOsgRepresentation());

  frame->GetNotebook()->SetSelection(1);
  // A second request made while one is pending replaces its target.
  editor.Command(wxSceneFrame::ID_FIT_SCENE);
  EXPECT_EQ(view->GetFitTarget(), simulation->GetSceneModel()->GetOsgSceneModelRoot());

  // On the objects page without a selection the whole scene root is framed at the next idle.
  frame->GetNotebook()->SetSelection(0);
  editor.Command(wxSceneFrame::ID_FIT_SCENE);
  EXPECT_EQ(view->GetFitTarget(), view->GetSceneRoot());
  // Idle passes carry out the fit, after which the pending mark and the target are both cleared.
  editor.Pump(3);
  EXPECT_FALSE(view->IsFitPending());
  EXPECT_EQ(view->GetFitTarget(), nullptr);
  const osg::BoundingSphere bound = view->GetSceneRoot()->getBound();
  EXPECT_NEAR((view->GetCameraManipulator()->getCenter() - bound.center()).length(), 0.0, 1e-6);
  // The camera stands four radii from the centre of the bound: a scene of radius 2.5 is seen from
  // a distance of 10.
  EXPECT_NEAR(view->GetCameraManipulator()->getDistance(), 4.0 * bound.radius(), 1e-5);
}

TEST(MainFrame, SimulationDrawsThroughTheEditorCamera) {
  EditorSession editor;
  ASSERT_TRUE(editor.Start({"-s", "Data/SceneModels/Kitchen.xml"}));
  Simulation* simulation = editor.Frame()->GetSimulation();
  ASSERT_TRUE(simulation->GetCamera());
  EXPECT_EQ(simulation->GetCamera()->GetName(), "editorCam");
  // Both sides must hold the very same camera object; one with equal settings would not pass.
  EXPECT_EQ(simulation->GetCamera()->GetOSGCamera(), editor.View()->GetViewer()->getCamera());
  // The simulation's screenshot runs after a frame the editor's view has drawn.
  const std::string shot = editor.Dir().File("shot.png");
  simulation->TakeScreenshot(shot, false);
  // The screenshot needs a drawn frame, so the file is read only after these passes.
  editor.Pump(5);
  EXPECT_FALSE(vantor::test::ReadFile(shot).empty());
}

TEST(MainFrame, AboutTellsTheEditorsOneNameAndItsVersion) {
  EditorSession editor;
  ASSERT_TRUE(editor.Start({}));
  EXPECT_EQ(wxTheApp->GetAppName(), "Brivant-3D");
  EXPECT_EQ(editor.Frame()->GetTitle(), "Brivant-3D");
  editor.Command(wxSceneFrame::ID_ABOUT);
  ASSERT_EQ(editor.Asker().Messages().size(), 1u);
  // The version is joined to its neighbours as adjacent string literals, so BRIVANT_VERSION has to
  // be a literal macro.
  EXPECT_EQ(editor.Asker().Messages()[0], "About Brivant-3D: Brivant-3D " BRIVANT_VERSION "\n");
  // An empty version would still match the text above, so it is ruled out separately.
  EXPECT_STRNE(BRIVANT_VERSION, "");
}

}  // namespace
}  // namespace tessivotest
