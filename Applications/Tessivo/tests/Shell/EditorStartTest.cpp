// The editor started as a user starts it: the sample kitchen from the command line, the screen
// it shows, its end on close, and the command line's help, errors and loads.
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

#include <wx/aui/framemanager.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/image.h>
#include <wx/notebook.h>
#include <wx/toolbar.h>
#include <osg/Switch>

#include "EditorSession.h"
#include "Scene/SceneModel.h"
#include "Shell/EditorCommandLine.h"
#include "Simulation/Simulation.h"

namespace tessivotest {
namespace {

// The frame's pixels as the screen shows them.
wxImage Screenshot(wxWindow* window) {
  const wxRect rect = window->GetScreenRect();
  wxBitmap bitmap(rect.width, rect.height);
  wxMemoryDC memory(bitmap);
  wxScreenDC screen;
  memory.Blit(0, 0, rect.width, rect.height, &screen, rect.x, rect.y);
  memory.SelectObject(wxNullBitmap);
  return bitmap.ConvertToImage();
}

// Number of different colours in a rectangle of the image (in window coordinates).
size_t ColoursIn(const wxImage& image, const wxRect& rect) {
  std::set<unsigned> colours;
  for (int y = std::max(rect.y, 0); y < std::min(rect.GetBottom(), image.GetHeight()); ++y)
    for (int x = std::max(rect.x, 0); x < std::min(rect.GetRight(), image.GetWidth()); ++x)
      colours.insert((image.GetRed(x, y) << 16) | (image.GetGreen(x, y) << 8) |
                     image.GetBlue(x, y));
  return colours.size();
}

// The window's rectangle in its top-level frame's coordinates.
wxRect InFrame(wxWindow* window, wxWindow* frame) {
  wxRect rect = window->GetScreenRect();
  rect.SetPosition(rect.GetPosition() - frame->GetScreenPosition());
  return rect;
}

TEST(EditorStart, SampleKitchenFromTheCommandLineIsShownWithToolbarsNotebookAndPropertyPane) {
  EditorSession editor;
  ASSERT_TRUE(editor.Start({"-s", "Data/SceneModels/Kitchen.xml"}));
  wxSceneFrame* frame = editor.Frame();
  editor.Pump(20);

  EXPECT_EQ(frame->GetTitle(), "Brivant-3D - Data/SceneModels/Kitchen.xml");
  EXPECT_TRUE(frame->IsShown());
  wxAuiManager& aui = frame->GetAuiManager();
  for (const char* pane : {"tb2", "tb3", "notebook_content", "test6", "test7"})
    EXPECT_TRUE(aui.GetPane(pane).IsOk() && aui.GetPane(pane).IsShown()) << pane;
  EXPECT_EQ(aui.GetPane("test7").caption, "Object Pane");
  wxNotebook* notebook = frame->GetNotebook();
  ASSERT_EQ(notebook->GetPageCount(), 4u);
  EXPECT_EQ(notebook->GetPageText(0), "3D objects");
  EXPECT_EQ(notebook->GetPageText(1), "Scene");
  EXPECT_EQ(notebook->GetPageText(2), "Tasks");
  EXPECT_EQ(notebook->GetPageText(3), "Humanoid");
  EXPECT_EQ(notebook->GetSelection(), 0);

  // The kitchen is the view's objects view, and the only child shown.
  osg::Switch* sceneSwitch = editor.View()->GetSceneSwitch();
  ASSERT_EQ(sceneSwitch->getNumChildren(), 3u);
  EXPECT_TRUE(sceneSwitch->getValue(0));
  EXPECT_FALSE(sceneSwitch->getValue(1));
  EXPECT_FALSE(sceneSwitch->getValue(2));
  EXPECT_GT(frame->GetSimulation()->GetSceneModel()->GetNumStaticObjects(), 0u);

  const wxImage shot = Screenshot(frame);
  ASSERT_TRUE(shot.IsOk());
  shot.SaveFile(editor.StartDir() + "/editor-kitchen.png", wxBITMAP_TYPE_PNG);
  // The toolbars show their icons, the notebook its tabs, and the view a shaded kitchen, not a
  // cleared background.
  EXPECT_GT(ColoursIn(shot, InFrame(frame->GetControlToolbar(), frame)), 4u);
  EXPECT_GT(ColoursIn(shot, InFrame(frame->GetViewToolbar(), frame)), 4u);
  EXPECT_GT(ColoursIn(shot, InFrame(notebook, frame)), 2u);
  const wxRect view = InFrame(editor.View(), frame);
  EXPECT_GT(view.width, 200);
  EXPECT_GT(view.height, 200);
  EXPECT_GT(ColoursIn(shot, view), 20u);
}

TEST(EditorStart, ClosingTheFrameEndsTheEventLoopCleanly) {
  EditorSession editor;
  ASSERT_TRUE(editor.Start({"-s", "Data/SceneModels/Kitchen.xml"}));
  const osg::ref_ptr<osg::Group> all = editor.View()->GetOsgAll();
  // The window's close box sends the same close event as "Quit".
  wxTheApp->CallAfter([&editor]() { editor.Frame()->Close(false); });
  EXPECT_EQ(wxTheApp->OnRun(), 0);
  EXPECT_TRUE(wxTopLevelWindows.empty());
  // The scene was cleared before the frame went: its last scene root holds an empty switch.
  osg::Group* root = all->getChild(all->getNumChildren() - 1)->asGroup();
  ASSERT_TRUE(root);
  EXPECT_EQ(root->getName(), "SceneRoot");
  EXPECT_EQ(root->getChild(0)->asGroup()->getNumChildren(), 0u);
}

TEST(EditorStart, QuitClosesTheFrame) {
  EditorSession editor;
  ASSERT_TRUE(editor.Start({}));
  wxTheApp->CallAfter([&editor]() { editor.Command(wxID_EXIT); });
  EXPECT_EQ(wxTheApp->OnRun(), 0);
  EXPECT_TRUE(wxTopLevelWindows.empty());
}

}  // namespace
}  // namespace tessivotest
