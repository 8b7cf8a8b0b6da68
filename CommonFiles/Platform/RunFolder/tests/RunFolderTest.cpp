/*
 * Checks how a run folder is found and entered, using real folders in a temporary tree. The
 * fixture builds the tree, clears the environment variable and starts each test in the folder
 * elsewhere, so a test sets up only what it is about: the variable, the path from the executable,
 * the working folder or the markers. Working folder and environment belong to the whole process,
 * which is why the destructor restores both.
 */
#include "RunFolder/RunFolder.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// A build folder with its run folder (holding Data/Humanoid.xml) and a folder elsewhere holding
// a scene file, under a fresh temporary folder; the working folder and VANTOR_BUILD are put back
// when the test ends.
class RunFolderTest : public ::testing::Test {
 protected:
  RunFolderTest()
      : root(fs::temp_directory_path() / ("runfolder-" + std::to_string(::getpid()))),
        started(fs::current_path()) {
    // A run that ended early may have left a tree under the same process id.
    fs::remove_all(root);
    fs::create_directories(root / "build/run/Data");
    fs::create_directories(root / "elsewhere");
    std::ofstream(root / "build/run/Data/Humanoid.xml") << "<humanoid/>";
    std::ofstream(root / "elsewhere/scene.xml") << "<scene/>";
    const char* build = std::getenv("VANTOR_BUILD");
    // Copied, because the text getenv points to may not outlive the unsetenv below.
    if (build) savedBuild = build;
    // Tells a variable that was unset from one set to an empty text, so the destructor restores
    // the right state.
    hadBuild = build != nullptr;
    ::unsetenv("VANTOR_BUILD");
    fs::current_path(root / "elsewhere");
    need.markers = {"Data/Humanoid.xml"};
    need.inBuild = "run";
    // Names no real folder, so the executable's build folder cannot match until a test sets this
    // path.
    need.buildFromExecutable = "no/such/folder";
  }
  ~RunFolderTest() override {
    // Leaves the tree before it is removed below.
    fs::current_path(started);
    if (hadBuild)
      ::setenv("VANTOR_BUILD", savedBuild.c_str(), 1);
    else
      ::unsetenv("VANTOR_BUILD");
    fs::remove_all(root);
  }

  fs::path root;
  fs::path started;
  std::string savedBuild;
  bool hadBuild = false;
  platform::RunFolderNeed need;
};

TEST_F(RunFolderTest, TheBuildFolderNamedInTheEnvironmentIsEnteredWithTheArgumentsKept) {
  ::setenv("VANTOR_BUILD", (root / "build").c_str(), 1);
  EXPECT_EQ(platform::FindRunFolder(need), (root / "build/run").string());
  std::vector<std::string> arguments = {"--batch", "scene.xml", "Data/Scenarios/A.xml", "--report",
                                        "out.xml"};
  std::string message;
  // Position 4 is "out.xml". It does not exist yet, so only its listing as an output makes it
  // absolute; "scene.xml" is changed because it exists in the folder being left.
  ASSERT_TRUE(platform::EnterRunFolder("prog", need, arguments, {4}, message)) << message;
  EXPECT_EQ(fs::current_path(), root / "build/run");
  // The scene was in the folder left, the report is an output there; the scenario is the run
  // folder's own.
  EXPECT_EQ(arguments, (std::vector<std::string>{"--batch", (root / "elsewhere/scene.xml").string(),
                                                 "Data/Scenarios/A.xml", "--report",
                                                 (root / "elsewhere/out.xml").string()}));
}

TEST_F(RunFolderTest, TheExecutablesBuildFolderIsFoundByItsPlace) {
  // The way from the executable's folder to the test's build folder, so following it from there
  // ends in root/build.
  need.buildFromExecutable = fs::relative(root / "build", platform::ExecutableFolder()).string();
  EXPECT_EQ(platform::FindRunFolder(need), (root / "build/run").string());
  // The environment's build folder comes first.
  fs::create_directories(root / "other/run/Data");
  std::ofstream(root / "other/run/Data/Humanoid.xml") << "<humanoid/>";
  ::setenv("VANTOR_BUILD", (root / "other").c_str(), 1);
  EXPECT_EQ(platform::FindRunFolder(need), (root / "other/run").string());
}

TEST_F(RunFolderTest, AWorkingFolderThatHoldsTheDataIsKept) {
  fs::current_path(root / "build/run");
  // Position 1 is an output, yet it stays relative: without a change of folder it keeps its
  // meaning.
  std::vector<std::string> arguments = {"Data/Humanoid.xml", "out.xml"};
  std::string message;
  ASSERT_TRUE(platform::EnterRunFolder("prog", need, arguments, {1}, message));
  EXPECT_EQ(fs::current_path(), root / "build/run");
  EXPECT_EQ(arguments, (std::vector<std::string>{"Data/Humanoid.xml", "out.xml"}));
}

TEST_F(RunFolderTest, WithoutARunFolderTheMessageSaysWhatIsNeeded) {
  // One folder must hold every marker; build/run has the first of the two only.
  need.markers.push_back("icons");
  ::setenv("VANTOR_BUILD", (root / "build").c_str(), 1);  // its run folder lacks "icons"
  std::vector<std::string> arguments = {"scene.xml"};
  std::string message;
  EXPECT_FALSE(platform::EnterRunFolder("prog", need, arguments, {}, message));
  EXPECT_EQ(message,
            "prog needs a folder that holds Data/Humanoid.xml, icons (the build's run folder): "
            "start it there, or set VANTOR_BUILD to the build folder.");
  // A failed search leaves the working folder and the arguments as they were, even though
  // scene.xml exists here.
  EXPECT_EQ(fs::current_path(), root / "elsewhere");
  EXPECT_EQ(arguments[0], "scene.xml");
  EXPECT_EQ(platform::FindRunFolder(need), "");
}

}  // namespace
