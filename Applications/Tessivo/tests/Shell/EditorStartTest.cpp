// The editor started as a user starts it: the sample kitchen from the command line, the screen
// it shows, its end on close, and the command line's help, errors and loads.
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

#include <wx/aui/framemanager.h>
#include <wx/config.h>
#include <wx/image.h>
#include <wx/notebook.h>
#include <wx/toolbar.h>
#include <osg/Switch>

#include "CapturedOutput.h"
#include "EditorSession.h"
#include "Scene/SceneModel.h"
#include "Screenshot.h"
#include "Shell/EditorCommandLine.h"
#include "Simulation/Simulation.h"
#include "Simulation/Tasks/TaskManager.h"

namespace tessivotest {
namespace {

// Number of different colours in a rectangle of the image (in window coordinates).
size_t ColoursIn(const wxImage& image, const wxRect& rect) {
  // Each pixel is packed as 0xRRGGBB, so red 1, green 2, blue 3 becomes 0x010203. Two pixels count
  // as one colour only when all three channels agree.
  std::set<unsigned> colours;
  // The bounds are clipped to the image, so a window that lies partly outside the screenshot is
  // counted by its visible part, and one wholly outside gives 0 instead of reading pixels that do
  // not exist.
  for (int y = std::max(rect.y, 0); y < std::min(rect.GetBottom(), image.GetHeight()); ++y)
    for (int x = std::max(rect.x, 0); x < std::min(rect.GetRight(), image.GetWidth()); ++x)
      colours.insert((image.GetRed(x, y) << 16) | (image.GetGreen(x, y) << 8) |
                     image.GetBlue(x, y));
  return colours.size();
}

// The window's rectangle in its top-level frame's coordinates.
wxRect InFrame(wxWindow* window, wxWindow* frame) {
  // Both positions are taken on the screen and subtracted: a window at (110, 90) in a frame at
  // (100, 50) lands at (10, 40). The size stays as it was.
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
  // GetPane answers an unknown name with an invalid pane rather than a null pointer, so IsOk has
  // to be asked before IsShown means anything.
  for (const char* pane : {"tb2", "tb3", "notebook_content", "test6", "test7"})
    EXPECT_TRUE(aui.GetPane(pane).IsOk() && aui.GetPane(pane).IsShown()) << pane;
  EXPECT_EQ(aui.GetPane("test7").caption, "Object Pane");
  wxNotebook* notebook = frame->GetNotebook();
  // The count is asserted, not just expected, because the lines below index pages 0 to 3.
  ASSERT_EQ(notebook->GetPageCount(), 4u);
  EXPECT_EQ(notebook->GetPageText(0), "3D objects");
  EXPECT_EQ(notebook->GetPageText(1), "Scene");
  EXPECT_EQ(notebook->GetPageText(2), "Tasks");
  EXPECT_EQ(notebook->GetPageText(3), "Humanoid");
  EXPECT_EQ(notebook->GetSelection(), 0);

  // The kitchen is the view's objects view, and the only child shown.
  osg::Switch* sceneSwitch = editor.View()->GetSceneSwitch();
  // The three values read next need three children, so a wrong count stops the test here.
  ASSERT_EQ(sceneSwitch->getNumChildren(), 3u);
  EXPECT_TRUE(sceneSwitch->getValue(0));
  EXPECT_FALSE(sceneSwitch->getValue(1));
  EXPECT_FALSE(sceneSwitch->getValue(2));
  EXPECT_GT(frame->GetSimulation()->GetSceneModel()->GetNumStaticObjects(), 0u);

  const wxImage shot = Screenshot(frame);
  ASSERT_TRUE(shot.IsOk());
  // The picture is saved before its colours are counted, so that it is there to look at when one
  // of the counts fails.
  shot.SaveFile(editor.StartDir() + "/editor-kitchen.png", wxBITMAP_TYPE_PNG);
  // The toolbars show their icons, the notebook its tabs, and the view a shaded kitchen, not a
  // cleared background.
  EXPECT_GT(ColoursIn(shot, InFrame(frame->GetControlToolbar(), frame)), 4u);
  EXPECT_GT(ColoursIn(shot, InFrame(frame->GetViewToolbar(), frame)), 4u);
  EXPECT_GT(ColoursIn(shot, InFrame(notebook, frame)), 2u);
  // The size is checked apart from the colours, so a view squeezed by the docking layout fails
  // with its width or height and not merely with a low colour count.
  const wxRect view = InFrame(editor.View(), frame);
  EXPECT_GT(view.width, 200);
  EXPECT_GT(view.height, 200);
  // A view that was only cleared would show a single colour; shading spreads each material over
  // many, which is why the bound is higher here than for the toolbars.
  EXPECT_GT(ColoursIn(shot, view), 20u);
}

TEST(EditorStart, ClosingTheFrameEndsTheEventLoopCleanly) {
  EditorSession editor;
  ASSERT_TRUE(editor.Start({"-s", "Data/SceneModels/Kitchen.xml"}));
  // The reference keeps the view's top group alive after the frame and its view are destroyed, so
  // the graph can still be examined once the loop has ended.
  const osg::ref_ptr<osg::Group> all = editor.View()->GetOsgAll();
  // The window's close box sends the same close event as "Quit".
  wxTheApp->CallAfter([&editor]() { editor.Frame()->Close(false); });
  // The queued close runs only once OnRun has started the event loop, and OnRun returns when that
  // loop ends. The lambda's reference to the session stays valid, as the session outlives this
  // call.
  EXPECT_EQ(wxTheApp->OnRun(), 0);
  // wxWidgets deletes a closed frame later, from the event loop; an empty list shows that it was
  // really destroyed and not just hidden.
  EXPECT_TRUE(wxTopLevelWindows.empty());
  // The scene was cleared before the frame went: its last scene root holds an empty switch.
  osg::Group* root = all->getChild(all->getNumChildren() - 1)->asGroup();
  // asGroup gives null for a node that is no group, so this guards the calls below.
  ASSERT_TRUE(root);
  EXPECT_EQ(root->getName(), "SceneRoot");
  EXPECT_EQ(root->getChild(0)->asGroup()->getNumChildren(), 0u);
}

TEST(EditorStart, QuitClosesTheFrame) {
  EditorSession editor;
  ASSERT_TRUE(editor.Start({}));
  // The command is queued like the close in the test above, so that it arrives while the loop is
  // running.
  wxTheApp->CallAfter([&editor]() { editor.Command(wxID_EXIT); });
  EXPECT_EQ(wxTheApp->OnRun(), 0);
  EXPECT_TRUE(wxTopLevelWindows.empty());
}

TEST(EditorStart, HelpShowsTheUsageAndTheEditorStarts) {
  EditorSession editor;
  // The collector has to exist before Start, because the usage is shown during that call.
  CollectedMessages usage;
  ASSERT_TRUE(editor.Start({"-h"}));
  EXPECT_NE(usage.Text().find("displays help on the command line parameters"), std::string::npos);
  EXPECT_NE(usage.Text().find("Load Halvora Scene Model file"), std::string::npos);
  EXPECT_TRUE(editor.Frame()->IsShown());
  EXPECT_EQ(editor.Frame()->GetTitle(), "Brivant-3D");
}

TEST(EditorStart, UnknownOptionLogsItsErrorLinesAndShowsNoFrame) {
  EditorSession editor;
  CollectedMessages usage;
  CapturedStderr log(editor.Dir().File("stderr.txt"));
  EXPECT_FALSE(editor.Start({"--bogus", "-s", "Data/SceneModels/Kitchen.xml"}));
  const std::string text = log.Text();
  EXPECT_NE(usage.Text().find("Import 3D Model file"), std::string::npos) << usage.Text();
  EXPECT_NE(text.find("Error code: 1\n0, Brivant-3D\n1, --bogus\n2, -s\n"
                      "3, Data/SceneModels/Kitchen.xml\n"),
            std::string::npos)
      << text;
  // The frame object exists even though starting failed; it is only left hidden, which is why it
  // can be asked below.
  ASSERT_TRUE(editor.Frame());
  EXPECT_FALSE(editor.Frame()->IsShown());
  EXPECT_EQ(editor.View()->GetSceneSwitch()->getNumChildren(), 0u) << "nothing was loaded";
}

TEST(EditorStart, TheProgramEndsOnAnUnknownOptionWithItsUsageAndErrorLines) {
  vantortest::PrivateDisplay display;
  ASSERT_TRUE(display.Started());
  vantor::test::ScopedWorkDir dir;
  // The order of the redirections matters: stderr is first sent to the pipe, then stdout alone to
  // /dev/null. The other way round both would be discarded and the text would be empty.
  const std::string command = std::string("HOME=") + dir.Path() + " LIBGL_ALWAYS_SOFTWARE=1 '" +
                              BRIVANT_PROGRAM + "' --bogus 2>&1 >/dev/null";
  std::FILE* pipe = popen(command.c_str(), "r");
  ASSERT_TRUE(pipe);
  std::string text;
  char buffer[4096];
  // Reading goes on until fread returns 0 at the end of the output, so the program cannot block on
  // a full pipe while pclose waits for it.
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
  const int status = pclose(pipe);
  // pclose returns a wait status, not the bare exit code: an exit with 1 reads as 256. Only zero
  // or not zero is therefore compared.
  EXPECT_NE(status, 0) << "the program stopped before its event loop";
  EXPECT_NE(text.find("Usage: "), std::string::npos) << text;
  EXPECT_NE(text.find("Error code: 1\n0, " + std::string(BRIVANT_PROGRAM) + "\n1, --bogus\n"),
            std::string::npos)
      << text;
}

TEST(EditorStart, WithoutItsIconTheEditorStartsAndSaysWhy) {
  EditorSession editor;
  // The session has already put the icon in its directory when it is constructed, so it can be
  // removed between construction and Start.
  ASSERT_EQ(std::remove(editor.Dir().File("icon1.ico").c_str()), 0);
  CapturedStderr log(editor.Dir().File("stderr.txt"));
  ASSERT_TRUE(editor.Start({}));
  EXPECT_TRUE(editor.Frame()->IsShown());
  EXPECT_FALSE(editor.Frame()->GetIcon().IsOk());
  EXPECT_NE(log.Text().find("The window icon \"icon1.ico\" cannot be read"), std::string::npos);
}

TEST(EditorStart, TheGeneratedIconIsTheWindowIcon) {
  EditorSession editor;
  ASSERT_TRUE(editor.Start({}));
  const wxIcon icon = editor.Frame()->GetIcon();
  ASSERT_TRUE(icon.IsOk());
  EXPECT_EQ(icon.GetWidth(), 32);
}

TEST(EditorStart, SettingsLiveInTheUsersHomeUnderTheEditorsName) {
  EditorSession editor;
  ASSERT_TRUE(editor.Start({}));
  wxString path;
  EXPECT_EQ(GetStateSetPath(path), "StateSets");
  // The configuration may hold changes in memory; flushing writes them out before the file is read
  // back.
  wxConfigBase::Get()->Flush();
  EXPECT_NE(vantor::test::ReadFile(editor.Dir().File(".Brivant-3D")).find("StateSetPath=StateSets"),
            std::string::npos);
}

// What one command line loads into a started editor.
struct LoadCase {
  // Also the suffix of the generated test's name, so it must be unique and made of letters, digits
  // or underscores.
  const char* name;
  std::vector<std::string> arguments;
  unsigned switchChildren;  // children of the view's scene switch
  const char* title;
  bool modelItems;  // "Save Halvora Scene..." and its two companions enabled
  // Index of the notebook page selected after the load: 0 is "3D objects", 2 is "Tasks".
  int page;
  bool tasks = false;  // a task model was read, and the task commands are open
};

// GoogleTest finds this by argument type and prints the name in place of the raw bytes of the
// struct.
void PrintTo(const LoadCase& c, std::ostream* out) { *out << c.name; }

class EditorStartLoads : public ::testing::TestWithParam<LoadCase> {};

TEST_P(EditorStartLoads, EachOptionLoadsWhatItNames) {
  const LoadCase& c = GetParam();
  EditorSession editor;
  ASSERT_TRUE(editor.Start(c.arguments));
  wxSceneFrame* frame = editor.Frame();
  EXPECT_EQ(editor.View()->GetSceneSwitch()->getNumChildren(), c.switchChildren);
  EXPECT_EQ(frame->GetTitle(), c.title);
  EXPECT_EQ(frame->IsFileItemEnabled("Save Halvora Scene..."), c.modelItems);
  EXPECT_EQ(frame->IsFileItemEnabled("Import Task Model"), c.modelItems);
  EXPECT_EQ(frame->IsFileItemEnabled("Load Simulation Scenario"), c.modelItems);
  EXPECT_TRUE(frame->IsFileItemEnabled("Load Halvora Scene..."));
  EXPECT_EQ(frame->IsFileItemEnabled("Save Simulation Scenario"), c.tasks);
  EXPECT_EQ(frame->IsFileItemEnabled("Import Humanoid XML Posture..."), c.tasks);
  EXPECT_EQ(frame->GetSimulation()->GetTaskManager()->GetNumTasks() > 0, c.tasks);
  EXPECT_EQ(frame->GetNotebook()->GetSelection(), c.page);
  // No case may raise a message, and that includes the ones that load nothing.
  EXPECT_TRUE(editor.Asker().Messages().empty());
}

// The rows differ in what they prove. A model alone opens the model items but leaves the title
// plain; a model and a scene together load neither; a task model and a scenario lead to the same
// state; postures without a task model change nothing beyond the scene.
INSTANTIATE_TEST_SUITE_P(
    Table, EditorStartLoads,
    ::testing::Values(
        LoadCase{"Nothing", {}, 0, "Brivant-3D", false, 0},
        LoadCase{"Scene",
                 {"-s", "Data/SceneModels/Kitchen.xml"},
                 3,
                 "Brivant-3D - Data/SceneModels/Kitchen.xml",
                 true,
                 0},
        LoadCase{"Model", {"--model", "Data/SceneModels/Kitchen.osg"}, 3, "Brivant-3D", true, 0},
        LoadCase{"ModelAndSceneLoadNothing",
                 {"-m", "Data/SceneModels/Kitchen.osg", "-s", "Data/SceneModels/Kitchen.xml"},
                 0,
                 "Brivant-3D",
                 false,
                 0},
        LoadCase{"SceneAndTaskModel",
                 {"-s", "Data/SceneModels/Kitchen.xml", "-t", "Data/Scenarios/OpenDoor.usi"},
                 3,
                 "Brivant-3D - Data/SceneModels/Kitchen.xml",
                 true,
                 2,
                 true},
        LoadCase{"SceneAndScenario",
                 {"-s", "Data/SceneModels/Kitchen.xml", "-sc", "Data/Scenarios/OpenDoor.xml"},
                 3,
                 "Brivant-3D - Data/SceneModels/Kitchen.xml",
                 true,
                 2,
                 true},
        LoadCase{"ScenePosturesWithoutTask",
                 {"-s", "Data/SceneModels/Kitchen.xml", "-p", "Data/SceneModels/Kitchen.xml"},
                 3,
                 "Brivant-3D - Data/SceneModels/Kitchen.xml",
                 true,
                 0}),
    [](const ::testing::TestParamInfo<LoadCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace tessivotest
