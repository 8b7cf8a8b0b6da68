// A test's work folder: made empty but for the data link, removed when the test ends, and removed
// too when a death test's child exits inside the test without destroying it; such a child (forked
// from the test) never removes the folder of the test that forked it.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "TestSupport.h"

namespace fs = std::filesystem;

namespace {

TEST(ScopedWorkDirTest, TheFolderIsRemovedWhenTheTestEndsOrItsProcessExits) {
  std::string kept;
  {
    vantor::test::ScopedWorkDir dir;
    kept = dir.Path();
    EXPECT_EQ(fs::current_path().string(), fs::canonical(kept).string());
    EXPECT_TRUE(fs::exists(dir.File("Data")));
    std::ofstream(dir.File("written.txt")) << "x";
  }
  EXPECT_FALSE(fs::exists(kept));

  vantor::test::ScopedWorkDir parent;
  const std::string note = parent.File("child.txt");
  EXPECT_EXIT(
      {
        vantor::test::ScopedWorkDir child;
        std::ofstream(note) << child.Path();
        std::exit(1);
      },
      testing::ExitedWithCode(1), "");
  const std::string childPath = vantor::test::ReadFile(note);
  ASSERT_FALSE(childPath.empty());
  EXPECT_FALSE(fs::exists(childPath)) << childPath;
  EXPECT_TRUE(fs::exists(parent.Path()));
}

}  // namespace
