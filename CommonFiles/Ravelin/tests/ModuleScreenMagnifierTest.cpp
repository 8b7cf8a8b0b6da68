#include "ModuleScreenMagnifier.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include "GuiMultimodalTool_ScreenMagnifier.h"
#include "ModuleManager.h"
#include "PrivateDisplay.h"
#include "SyntheticInput/SyntheticInput.h"
#include "VirtualMagnifyingGlassParameters.h"
#include "support/ProgramFiles.h"
#include "support/RavelinTestSupport.h"
#include "support/ScreenGrab.h"

using Ravelix::ModuleScreenMagnifier;
using Ravelix::VirtualMagnifyingGlassParameters;

namespace {

const char* const kDefaultIni =
    "[General]\n"
    "graphicalBorder=0\n"
    "xSquare=10\n"
    "Square=7\n"
    "iMagnification=2\n"
    "GraphicsTools=0\n"
    "AutoRun=0\n"
    "Language=0\n"
    "ShowWhenExecuted=1\n"
    "InvertColors=0\n"
    "AntiAliasing=1\n"
    "FirstRun=0\n"
    "\n"
    "[Windows]\n"
    "AllowHotKey=0\n"
    "HotKeyMode=49\n"
    "HotKeyKey=m\n"
    "\n"
    "[Plugins]\n"
    "UsePlugins=0\n"
    "PluginName=dynamic_mode_windows.dll\n"
    "PluginData=4\n"
    "\n"
    "[UNIX]\n"
    "MyDirectory=\n";

TEST(MagnifierParameters, DefaultsAreWrittenInTheFixedLayoutAndRoundTripByteForByte) {
  ravelintest::TempFolder folder("magnifier-ini");
  VirtualMagnifyingGlassParameters defaults;
  defaults.WriteToIniFile(folder / "default.ini");
  EXPECT_EQ(ravelintest::ReadFile(folder / "default.ini"), kDefaultIni);

  VirtualMagnifyingGlassParameters changed;
  changed.m_graphicalBorder = true;
  changed.m_xSquare = 13;
  changed.m_square = 5;
  changed.m_magnification = 1.5f;
  changed.m_invertColors = true;
  changed.m_antiAliasing = false;
  changed.m_language = 3;
  changed.m_hotKeyKey = 'z';
  changed.m_hotKeyMode = 7;
  changed.m_usePlugins = true;
  changed.m_pluginName = "lens plugin";
  changed.m_pluginData = 9;
  changed.m_myDirectory = "/opt/lens";
  changed.WriteToIniFile(folder / "changed.ini");
  const std::string written = ravelintest::ReadFile(folder / "changed.ini");
  EXPECT_NE(written.find("iMagnification=1.5\n"), std::string::npos);

  VirtualMagnifyingGlassParameters read;
  ASSERT_TRUE(read.SetFromIniFile(folder / "changed.ini"));
  EXPECT_EQ(read.m_xSquare, 13);
  EXPECT_EQ(read.m_square, 5);
  EXPECT_FLOAT_EQ(read.m_magnification, 1.5f);
  EXPECT_TRUE(read.m_graphicalBorder);
  EXPECT_TRUE(read.m_invertColors);
  EXPECT_FALSE(read.m_antiAliasing);
  EXPECT_EQ(read.m_hotKeyKey, 'z');
  EXPECT_EQ(read.m_pluginName, "lens plugin");
  EXPECT_EQ(read.m_myDirectory, "/opt/lens");
  read.WriteToIniFile(folder / "again.ini");
  EXPECT_EQ(ravelintest::ReadFile(folder / "again.ini"), written);
}

TEST(MagnifierParameters, LensSizeIsKeptInSquaresOf32Pixels) {
  const std::pair<int, int> cases[] = {{100, 96}, {31, 0}, {416, 416}, {1600, 1600}, {640, 640}};
  VirtualMagnifyingGlassParameters params;
  EXPECT_EQ(params.GetWidth(), 320);
  EXPECT_EQ(params.GetHeight(), 224);
  for (const auto& c : cases) {
    params.SetWidth(c.first);
    params.SetHeight(c.first);
    EXPECT_EQ(params.GetWidth(), c.second) << c.first;
    EXPECT_EQ(params.GetHeight(), c.second) << c.first;
  }
}

TEST(MagnifierParameters, OnlyZeroIsFalseAndMissingNumbersKeepTheirValues) {
  ravelintest::TempFolder folder("magnifier-bools");
  const std::pair<const char*, bool> cases[] = {{"0", false}, {"1", true}, {"false", true},
                                                {"no", true}, {"", true},  {" 0", true}};
  for (const auto& c : cases) {
    ravelintest::WriteFile(folder / "p.ini",
                           std::string("[General]\nInvertColors=") + c.first + "\n");
    VirtualMagnifyingGlassParameters params;
    params.SetFromIniFile(folder / "p.ini");
    EXPECT_EQ(params.m_invertColors, c.second) << "'" << c.first << "'";
  }
  // No [General] section: all seven booleans true; numbers that are missing stay as they were.
  ravelintest::WriteFile(folder / "p.ini", "[Windows]\nHotKeyKey=\n");
  VirtualMagnifyingGlassParameters params;
  params.SetFromIniFile(folder / "p.ini");
  EXPECT_TRUE(params.m_showWhenExecuted && params.m_invertColors && params.m_antiAliasing &&
              params.m_firstRun && params.m_graphicsTools && params.m_autoRun &&
              params.m_graphicalBorder);
  EXPECT_EQ(params.m_xSquare, 10);
  EXPECT_FLOAT_EQ(params.m_magnification, 2.0f);
  EXPECT_EQ(params.m_hotKeyKey, '\0');
  EXPECT_EQ(params.m_pluginName, "");

  const std::string box = ravelintest::ErrorBoxOf([&] { params.SetFromIniFile(folder / "none"); });
  EXPECT_EQ(box.rfind("ERROR M0024: Could find Virtual Magnifying Glass parameters file", 0), 0u);
}

// A magnifier module on a stand-in program with a parameters file beside it.
class MagnifierFixture : public ::testing::Test {
 protected:
  MagnifierFixture()
      : folder("magnifier"),
        programName(ravelintest::UniqueProgramName("lens-standin")),
        program(ravelintest::InstallStandIn(folder / programName)),
        iniPath(folder / "lens.ini"),
        module(ModuleScreenMagnifier::VirtualMagnifyingGlass_v35) {
    ravelintest::EnsureQtApplication();
    ravelintest::WriteFile(iniPath, "[General]\nxSquare=4\nSquare=3\niMagnification=3\n");
    setenv("STANDIN_RECORD", (folder / "arguments.txt").c_str(), 1);
    module.SetExecutableFilePath(program);
    module.SetParametersFilePath(iniPath);
  }
  ~MagnifierFixture() override { unsetenv("STANDIN_RECORD"); }

  ravelintest::TempFolder folder;
  std::string programName;
  std::string program;
  std::string iniPath;
  ModuleScreenMagnifier module;
};

TEST_F(MagnifierFixture, StartWritesTheFileAndRunsOneCopyThatStopEnds) {
  // A copy started elsewhere is ended when the module starts up.
  platform::Process outside;
  ASSERT_TRUE(outside.Start(program));
  ASSERT_TRUE(ravelintest::Eventually([&] { return ravelintest::ProgramRuns(programName); }));
  module.Initialize();
  EXPECT_FALSE(outside.IsRunning());
  EXPECT_EQ(module.GetParams()->GetWidth(), 128);

  module.GetParams()->m_magnification = 4.0f;
  module.Start();
  EXPECT_TRUE(module.IsRunning());
  EXPECT_TRUE(ravelintest::ProgramRuns(programName));
  EXPECT_NE(ravelintest::ReadFile(iniPath).find("iMagnification=4\n"), std::string::npos);
  // The program is told where its parameters are (the copy ended above may have written an
  // empty argument list first).
  const std::string told = iniPath + "\n--\n";
  ASSERT_TRUE(ravelintest::Eventually([&] {
    const std::string written = ravelintest::ReadFile(folder / "arguments.txt");
    return written.size() >= told.size() &&
           written.compare(written.size() - told.size(), told.size(), told) == 0;
  }));

  // A second start replaces the first copy: still exactly one runs.
  const pid_t first = platform::Process::FindProcessId(programName);
  module.Start();
  EXPECT_TRUE(module.IsRunning());
  const pid_t second = platform::Process::FindProcessId(programName);
  EXPECT_NE(second, 0);
  EXPECT_NE(second, first);

  // After Stop the parameters follow the file again.
  ravelintest::WriteFile(iniPath, "[General]\niMagnification=8\n");
  module.Stop();
  EXPECT_FALSE(module.IsRunning());
  EXPECT_FALSE(ravelintest::ProgramRuns(programName));
  EXPECT_FLOAT_EQ(module.GetParams()->m_magnification, 8.0f);
}

TEST_F(MagnifierFixture, CopiesThatKeepRunningAreGivenUpAfterAWhile) {
  // A nursery that keeps 32 copies running: ending them one by one never ends them all. It
  // runs until it is told to stop (or for two minutes, as do its copies, should the test end
  // early), so however slowly a loaded machine gets to the module, the copies are there the whole
  // time the module tries.
  const int kCopies = 32;
  const std::string nursery =
      ravelintest::InstallStandIn(folder / ravelintest::UniqueProgramName("nursery"));
  setenv("STANDIN_KEEP", std::to_string(kCopies).c_str(), 1);
  setenv("STANDIN_TARGET", program.c_str(), 1);
  setenv("STANDIN_SECONDS", "120", 1);
  platform::Process keeper;
  ASSERT_TRUE(keeper.Start(nursery));
  unsetenv("STANDIN_KEEP");
  unsetenv("STANDIN_TARGET");
  unsetenv("STANDIN_SECONDS");
  // Every copy runs before the module looks for them.
  ASSERT_TRUE(
      ravelintest::Eventually([&] { return ravelintest::CountRunning(programName) >= kCopies; }));
  // The copies run at the priority of the test, whatever the nursery's own: a hundred starts and
  // ends a second ahead of everything else would starve the other tests on the machine.
  const pid_t copy = platform::Process::FindProcessId(programName);
  ASSERT_NE(copy, 0);
  errno = 0;
  const int copyPriority = getpriority(PRIO_PROCESS, static_cast<id_t>(copy));
  ASSERT_EQ(errno, 0);
  EXPECT_EQ(copyPriority, getpriority(PRIO_PROCESS, 0));

  testing::internal::CaptureStdout();
  const auto start = std::chrono::steady_clock::now();
  module.Initialize();
  const double waited =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_GE(waited, ModuleScreenMagnifier::kCloseTimeoutMillis / 1000.0);
  EXPECT_LT(waited, 30.0);  // it gave up, long before anyone would wait for it
  EXPECT_NE(log.find("Warning: a running copy of " + programName), std::string::npos) << log;
  EXPECT_NE(module.GetParams(), nullptr);
  // Told to stop, the nursery ends its copies.
  kill(keeper.GetId(), SIGTERM);
  keeper.WaitForExit();
  EXPECT_FALSE(ravelintest::ProgramRuns(programName));
}

TEST_F(MagnifierFixture, MissingOrUnstartableProgramsAreReported) {
  ModuleScreenMagnifier missing(ModuleScreenMagnifier::VirtualMagnifyingGlass_v35);
  missing.SetExecutableFilePath(folder / "no-such-program");
  missing.SetParametersFilePath(iniPath);
  EXPECT_EQ(ravelintest::ErrorBoxOf([&] {
              missing.Initialize();
            }).rfind("ERROR M0024: Could find Virtual Magnifying Glass executable", 0),
            0u);

  ravelintest::WriteFile(folder / "not-a-program", "text");
  ModuleScreenMagnifier plain(ModuleScreenMagnifier::VirtualMagnifyingGlass_v35);
  plain.SetExecutableFilePath(folder / "not-a-program");
  plain.SetParametersFilePath(iniPath);
  plain.Initialize();
  ravelintest::BoxRecorder boxes;
  plain.Start();
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, "WARNING M0030: Could not start magnifier executable.\n");
  EXPECT_FALSE(plain.IsRunning());
}

TEST_F(MagnifierFixture, TheManagerConfiguresPathsAndTheDestructorStopsAndSaves) {
  // The configured parameters file is only read: the module works on a copy of it in the
  // working folder.
  const std::string stem = ravelintest::UniqueProgramName("lens");
  const std::string iniName = stem + ".ini";
  ravelintest::RemoveMagnifierWorkingFiles(".", stem);
  std::filesystem::copy_file(iniPath, folder / iniName);
  ravelintest::WriteFile(folder / "toolset.xml",
                         "<toolset><module name=\"Lens\"><type>ScreenMagnifier</type>"
                         "<subType>anything</subType><dataDirectory>.</dataDirectory>"
                         "<executable>" +
                             programName + "</executable><parameters>" + iniName +
                             "</parameters></module></toolset>");
  std::string workingCopy;
  {
    Ravelix::ModuleManager manager(folder / "toolset.xml", folder / "log.txt");
    ASSERT_EQ(manager.GetNumModules(), 1u);
    ModuleScreenMagnifier* lens = manager.GetModule(0)->AsScreenMagnifierModule();
    ASSERT_NE(lens, nullptr);
    EXPECT_EQ(lens->GetExecutableFilePath(), folder.path() + "/./" + programName);
    workingCopy = lens->GetParametersFilePath();
    EXPECT_EQ(std::filesystem::path(workingCopy).parent_path(), std::filesystem::current_path());
    EXPECT_EQ(std::filesystem::path(workingCopy).extension(), ".ini");
    EXPECT_EQ(lens->GetParams()->GetWidth(), 128);  // what the configured file holds
    lens->GetParams()->SetWidth(1600);
    lens->Start();
    EXPECT_TRUE(ravelintest::ProgramRuns(programName));
  }
  EXPECT_FALSE(ravelintest::ProgramRuns(programName));
  EXPECT_NE(ravelintest::ReadFile(workingCopy).find("xSquare=50\n"), std::string::npos);
  EXPECT_EQ(ravelintest::ReadFile(folder / iniName), ravelintest::ReadFile(iniPath));

  // The next run starts from the working copy, as the user left it.
  {
    Ravelix::ModuleManager manager(folder / "toolset.xml", folder / "log.txt");
    EXPECT_EQ(manager.GetModule(0)->AsScreenMagnifierModule()->GetParams()->GetWidth(), 1600);
  }
  ravelintest::RemoveMagnifierWorkingFiles(".", stem);
}

// Configurations whose parameters files share a file name, each run through a manager; the
// settings a run starts with, and what it leaves, follow the configured file it names.
TEST_F(MagnifierFixture, EachConfiguredFileHasItsOwnCopyAndAChangedOneWins) {
  namespace fs = std::filesystem;
  const std::string stem = ravelintest::UniqueProgramName("shared");
  ravelintest::RemoveMagnifierWorkingFiles(".", stem);
  // Two data folders with a parameters file of one name; the second is read-only, as a data
  // folder may be.
  for (const char* data : {"first", "second"}) {
    fs::create_directories(folder / data);
    fs::copy_file(program, folder / (std::string(data) + "/" + programName));
    ravelintest::WriteFile(folder / (std::string(data) + "/toolset.xml"),
                           "<toolset><module name=\"Lens\"><type>ScreenMagnifier</type>"
                           "<dataDirectory>.</dataDirectory><executable>" +
                               programName + "</executable><parameters>" + stem +
                               ".ini</parameters></module></toolset>");
  }
  const std::string first = folder / ("first/" + stem + ".ini");
  const std::string second = folder / ("second/" + stem + ".ini");
  ravelintest::WriteFile(first, "[General]\nxSquare=4\n");
  ravelintest::WriteFile(second, "[General]\nxSquare=6\n");
  fs::permissions(second, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

  // Runs the configuration in that data folder: the lens width it starts with. A width given is
  // set and the magnifier started, which saves it; edit (when given) runs after that, while the
  // module holds its copy.
  std::vector<std::string> copies;
  auto run = [&](const char* data, int setWidth = 0, const std::function<void()>& edit = nullptr) {
    Ravelix::ModuleManager manager(folder / (std::string(data) + "/toolset.xml"),
                                   folder / "log.txt");
    ModuleScreenMagnifier* lens = manager.GetModule(0)->AsScreenMagnifierModule();
    copies.push_back(lens->GetParametersFilePath());
    const int width = lens->GetParams()->GetWidth();
    if (setWidth) {
      lens->GetParams()->SetWidth(setWidth);
      lens->Start();
    }
    if (edit) edit();
    return width;
  };

  EXPECT_EQ(run("first", 1600), 128);
  EXPECT_EQ(run("second", 640), 192);  // its own file's value, not the first copy's
  EXPECT_EQ(run("first"), 1600);       // unchanged configured files: the copies as left
  EXPECT_EQ(run("second"), 640);
  ASSERT_EQ(copies.size(), 4u);
  EXPECT_NE(copies[0], copies[1]);
  EXPECT_EQ(copies[0], copies[2]);
  EXPECT_EQ(copies[1], copies[3]);
  // The module can write its copy of a read-only file.
  EXPECT_NE(fs::status(copies[1]).permissions() & fs::perms::owner_write, fs::perms::none);
  EXPECT_NE(ravelintest::ReadFile(copies[1]).find("xSquare=20\n"), std::string::npos);

  // An edit of the configured file wins over the copy, even one made while a run held the copy
  // and saved into it afterwards.
  ravelintest::WriteFile(first, "[General]\nxSquare=9\n");
  EXPECT_EQ(run("first", 1024), 288);
  EXPECT_EQ(run("first", 1280, [&] { ravelintest::WriteFile(first, "[General]\nxSquare=3\n"); }),
            1024);
  EXPECT_EQ(run("first"), 96);
  EXPECT_EQ(run("second"), 640);
  // The configured files are only read.
  EXPECT_EQ(ravelintest::ReadFile(first), "[General]\nxSquare=3\n");
  EXPECT_EQ(ravelintest::ReadFile(second), "[General]\nxSquare=6\n");
  ravelintest::RemoveMagnifierWorkingFiles(".", stem);
}

TEST_F(MagnifierFixture, PageSetsTheLensParametersAndStartsTheProgram) {
  module.Initialize();
  GuiMultimodalTool_ScreenMagnifier page(&module, nullptr);
  Ravelix::VirtualMagnifyingGlassParameters* params = module.GetParams();
  EXPECT_FLOAT_EQ(params->m_magnification, 2.0f);
  EXPECT_EQ(params->m_xSquare, 20);
  EXPECT_EQ(params->m_square, 16);
  EXPECT_FALSE(params->m_invertColors);
  EXPECT_EQ(page.GetZoomChooser()->currentText(), "2.0x");
  EXPECT_EQ(page.GetWidthChooser()->count(), 13);
  EXPECT_EQ(page.GetHeightChooser()->count(), 10);

  emit page.GetZoomChooser()->activated(6);
  emit page.GetWidthChooser()->activated(12);
  emit page.GetHeightChooser()->activated(3);
  EXPECT_FLOAT_EQ(params->m_magnification, 16.0f);
  EXPECT_EQ(params->m_xSquare, 50);
  EXPECT_EQ(params->m_square, 5);
  page.GetInvertBox()->setChecked(true);
  EXPECT_TRUE(params->m_invertColors);
  page.GetInvertBox()->setChecked(false);
  EXPECT_FALSE(params->m_invertColors);

  page.GetInvertBox()->setChecked(true);
  page.GetStartButton()->click();
  EXPECT_TRUE(module.IsRunning());
  const std::string ini = ravelintest::ReadFile(iniPath);
  EXPECT_NE(ini.find("iMagnification=16\n"), std::string::npos);
  EXPECT_NE(ini.find("InvertColors=1\n"), std::string::npos);
  module.Stop();
}

// Our magnifier under a name of this test process's own: the magnifier module ends every copy
// running under the real program's name, so tests that start the module beside this one leave
// this copy alone.
std::string PrivateMagnifier(const ravelintest::TempFolder& folder) {
  const std::string path = folder / ravelintest::UniqueProgramName("magnifier");
  std::filesystem::copy_file(RAVELIN_MAGNIFIER_PROGRAM, path,
                             std::filesystem::copy_options::overwrite_existing);
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);
  return path;
}

// Our magnifier reads the lens size and inversion from the parameters file.
TEST(MagnifierProgram, LensFollowsTheParametersFile) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "the magnifier reads the screen of a display";
  ravelintest::TempFolder folder("magnifier-program");
  const std::string magnifierProgram = PrivateMagnifier(folder);
  VirtualMagnifyingGlassParameters params;
  params.SetWidth(96);
  params.SetHeight(64);
  params.m_magnification = 4.0f;
  params.WriteToIniFile(folder / "plain.ini");
  params.m_invertColors = true;
  params.WriteToIniFile(folder / "inverted.ini");
  for (const char* name : {"plain", "inverted"}) {
    platform::Process magnifier;
    ASSERT_TRUE(
        magnifier.Start(magnifierProgram, {folder / (std::string(name) + ".ini"), "--snapshot",
                                           "100", "100", folder / (std::string(name) + ".png")}));
    ASSERT_EQ(magnifier.WaitForExit(), 0) << name;
  }
  QImage plain(QString::fromStdString(folder / "plain.png"));
  QImage inverted(QString::fromStdString(folder / "inverted.png"));
  ASSERT_EQ(plain.size(), QSize(96, 64));
  ASSERT_EQ(inverted.size(), QSize(96, 64));
  for (QPoint p : {QPoint(0, 0), QPoint(50, 30), QPoint(95, 63)}) {
    const QColor a = plain.pixelColor(p), b = inverted.pixelColor(p);
    EXPECT_EQ(a.red() + b.red(), 255);
    EXPECT_EQ(a.green() + b.green(), 255);
  }
}

// The program's own sentence in what it wrote on standard error: the first line that starts with
// its name (empty when there is none). Qt may warn there as well, of a missing XDG_RUNTIME_DIR for
// one, which depends on how the tests were started.
std::string MagnifierSentence(const std::string& errors) {
  std::istringstream lines(errors);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("vantor-magnifier: ", 0) == 0) return line;
  return std::string();
}

// Values outside what a screen can have end the program before it shows or writes anything,
// with a sentence naming the value on standard error.
TEST(MagnifierProgram, RefusesValuesOutsideWhatAScreenCanHave) {
  ravelintest::TempFolder folder("magnifier-refusals");
  const std::string magnifierProgram = PrivateMagnifier(folder);
  ravelintest::WriteFile(folder / "plain.ini", "[General]\nxSquare=4\n");
  ravelintest::WriteFile(folder / "zoom.ini", "[General]\niMagnification=1e11\n");
  ravelintest::WriteFile(folder / "size.ini", "[General]\nxSquare=4\nSquare=-5\n");
  struct Case {
    const char* ini;
    const char* x;
    const char* y;
    const char* named;
  } const cases[] = {
      {"plain.ini", "99999999999", "-5", "the pointer's X \"99999999999\""},
      {"plain.ini", "100", "-5", "the pointer's Y \"-5\""},
      {"zoom.ini", "100", "100", "iMagnification \"1e11\""},
      {"size.ini", "100", "100", "Square \"-5\""},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(folder / "lens.png");
    platform::Process magnifier;
    ASSERT_TRUE(
        magnifier.Start("/bin/sh", {"-c", "exec \"$0\" \"$@\" 2>\"$1.errors\"", magnifierProgram,
                                    folder / c.ini, "--snapshot", c.x, c.y, folder / "lens.png"}));
    EXPECT_EQ(magnifier.WaitForExit(), 1) << c.named;
    const std::string errors = ravelintest::ReadFile(folder / (std::string(c.ini) + ".errors"));
    ASSERT_NE(MagnifierSentence(errors), "") << errors;
    EXPECT_NE(MagnifierSentence(errors).find(c.named), std::string::npos) << errors;
    EXPECT_FALSE(std::filesystem::exists(folder / "lens.png")) << c.named;
  }
}

// A snapshot that cannot be written ends the program with status 1 and a sentence on standard
// error that names the file and says why; a file already there is left as it was, and the INI file
// the program reads is never replaced, not even through a link. A snapshot that can be written
// replaces an earlier one.
TEST(MagnifierProgram, SnapshotThatCannotBeWrittenSaysWhyAndLeavesFilesAsTheyWere) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "the magnifier reads the screen of a display";
  ravelintest::TempFolder folder("magnifier-snapshot-files");
  const std::string magnifierProgram = PrivateMagnifier(folder);
  const std::string ini = "[General]\nxSquare=3\nSquare=2\n";
  ravelintest::WriteFile(folder / "lens.ini", ini);
  std::filesystem::create_symlink(folder / "lens.ini", folder / "lens-link.png");
  struct Case {
    const char* snapshot;  // in the folder
    const char* before;    // the file's text before the run; null: no such file
    int status;
    const char* why;  // in the sentence on standard error; null: none expected
  } const cases[] = {
      {"notes.txt", "my notes\n", 1, "image format"},
      {"notes", "my notes\n", 1, "image format"},
      {"lens.ini", nullptr, 1, "INI file"},
      {"lens-link.png", nullptr, 1, "INI file"},
      {"no/such/snap.png", nullptr, 1, "No such file or directory"},
      {"lens.png", "an earlier snapshot", 0, nullptr},
  };
  for (const Case& c : cases) {
    const std::string snapshot = folder / c.snapshot;
    if (c.before) ravelintest::WriteFile(snapshot, c.before);
    platform::Process magnifier;
    ASSERT_TRUE(magnifier.Start(
        "/bin/sh", {"-c", "exec \"$0\" \"$@\" >\"$1.out\" 2>\"$1.errors\"", magnifierProgram,
                    folder / "lens.ini", "--snapshot", "100", "100", snapshot}));
    EXPECT_EQ(magnifier.WaitForExit(), c.status) << c.snapshot;
    const std::string errors = ravelintest::ReadFile(folder / "lens.ini.errors");
    const std::string sentence = MagnifierSentence(errors);
    EXPECT_EQ(ravelintest::ReadFile(folder / "lens.ini.out"), "") << c.snapshot;
    EXPECT_EQ(ravelintest::ReadFile(folder / "lens.ini"), ini) << c.snapshot;
    if (!c.why) {
      EXPECT_EQ(sentence, "") << c.snapshot << ": " << errors;
      EXPECT_EQ(QImage(QString::fromStdString(snapshot)).size(), QSize(96, 64)) << c.snapshot;
      continue;
    }
    ASSERT_NE(sentence, "") << c.snapshot << ": " << errors;
    EXPECT_NE(sentence.find("\"" + snapshot + "\""), std::string::npos) << sentence;
    EXPECT_NE(sentence.find(c.why), std::string::npos) << sentence;
    if (c.before) {
      EXPECT_EQ(ravelintest::ReadFile(snapshot), c.before) << c.snapshot;
    } else if (std::string(c.snapshot).find('/') != std::string::npos) {
      EXPECT_FALSE(std::filesystem::exists(snapshot)) << c.snapshot;
    }
  }
  // Nothing else is left in the folder: no temporary of a snapshot.
  const std::set<std::string> known = {"lens.ini", "lens-link.png", "notes.txt",      "notes",
                                       "lens.png", "lens.ini.out",  "lens.ini.errors"};
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    const std::string name = entry.path().filename().string();
    if (entry.path().string() == magnifierProgram) continue;
    EXPECT_EQ(known.count(name), 1u) << name;
  }
}

// On the display: the lens follows the pointer and shows what lies around it, magnified.
TEST(MagnifierProgram, LensShowsTheScreenAroundThePointerMagnified) {
  vantortest::PrivateDisplay display;  // nobody else moves this pointer
  if (!display.Started() || !platform::SyntheticInputAvailable())
    GTEST_SKIP() << "needs an X display (Xvfb)";
  ::setenv("QT_QPA_PLATFORM", "xcb", 1);
  ravelintest::EnsureQtApplication();
  // A red left half and a green right half, 400 pixels square, in the top-left corner.
  QImage halves(400, 400, QImage::Format_RGB32);
  halves.fill(Qt::green);
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 200; ++x) halves.setPixelColor(x, y, Qt::red);
  QLabel target;
  target.setWindowFlags(Qt::FramelessWindowHint);
  target.setPixmap(QPixmap::fromImage(halves));
  target.setGeometry(0, 0, 400, 400);
  target.show();
  ASSERT_TRUE(platform::MovePointerTo(200, 100));

  ravelintest::TempFolder folder("magnifier-live");
  const std::string magnifierProgram = PrivateMagnifier(folder);
  VirtualMagnifyingGlassParameters params;
  params.SetWidth(96);
  params.SetHeight(64);
  params.m_magnification = 4.0f;
  params.WriteToIniFile(folder / "lens.ini");
  platform::Process magnifier;
  ASSERT_TRUE(magnifier.Start(magnifierProgram, {folder / "lens.ini"}));

  // The lens sits below and right of the pointer, beside the 24 x 16 area it magnifies: its left
  // half is red, its right half green. (Where no lens is, the screen there is green.) A loaded
  // machine may take seconds to start the magnifier and show its lens.
  const cv::Vec3b red(0, 0, 255), green(0, 255, 0);
  const int left = 200 + 16 + 12, top = 100 + 16 + 8;
  const std::pair<cv::Point, cv::Vec3b> expected[] = {{{left + 10, top + 32}, red},
                                                      {{left + 85, top + 32}, green},
                                                      {{left + 40, top + 5}, red},
                                                      {{left + 55, top + 60}, green}};
  cv::Mat screen;
  auto lensShown = [&] {
    QApplication::processEvents(QEventLoop::AllEvents, 50);
    screen = ravelintest::GrabScreen();
    if (screen.empty()) return false;
    for (const auto& e : expected)
      if (screen.at<cv::Vec3b>(e.first) != e.second) return false;
    return true;
  };
  ravelintest::Eventually(lensShown);
  EXPECT_TRUE(magnifier.IsRunning());
  magnifier.Terminate();
  cv::imwrite("magnifier-lens.png", screen);
  ASSERT_FALSE(screen.empty());
  for (const auto& e : expected) EXPECT_EQ(screen.at<cv::Vec3b>(e.first), e.second) << e.first;
}

}  // namespace
