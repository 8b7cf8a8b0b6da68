// An output is written whole or not at all: while it is written the file keeps its text, a
// failed writer leaves it as it was, and no temporary file stays beside it; a device is written
// directly.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "TestSupport.h"
#include "WholeFile.h"

namespace {

namespace fs = std::filesystem;
using vantor::test::ReadFile;
using vantor::test::ScopedWorkDir;

std::size_t FilesIn(const std::string& folder) {
  std::size_t count = 0;
  for (auto it = fs::directory_iterator(folder); it != fs::directory_iterator(); ++it) ++count;
  return count;
}

TEST(WholeFile, TheFileKeepsItsTextUntilTheNewOneIsWhole) {
  ScopedWorkDir work;
  fs::create_directories(work.File("out"));
  const std::string path = work.File("out/report.xml");
  struct Case {
    const char* name;
    bool before;    // the file exists before
    bool succeeds;  // the writer succeeds
  };
  for (const Case& c :
       {Case{"replaced", true, true}, Case{"new", false, true},
        Case{"failed over an old file", true, false}, Case{"failed without one", false, false}}) {
    fs::remove(path);
    if (c.before) std::ofstream(path) << "old";
    std::string seen;
    std::string reason;
    const bool written = host::WriteWhole(
        path,
        [&](const std::string& file, std::string& why) {
          EXPECT_NE(file, path) << c.name;
          std::ofstream(file) << "half";
          // Half written: the output is as it was.
          seen = fs::exists(path) ? ReadFile(path) : "absent";
          if (!c.succeeds) why = "the disk is full";
          return c.succeeds;
        },
        reason);
    EXPECT_EQ(written, c.succeeds) << c.name;
    EXPECT_EQ(seen, c.before ? "old" : "absent") << c.name;
    const std::string after = c.succeeds ? "half" : c.before ? "old" : "absent";
    EXPECT_EQ(fs::exists(path) ? ReadFile(path) : "absent", after) << c.name;
    EXPECT_EQ(FilesIn(work.File("out")), after == "absent" ? 0u : 1u) << c.name;
    EXPECT_EQ(reason, c.succeeds ? "" : "the disk is full") << c.name;
  }
  // The new file gets the permissions of any new file, not those of a private temporary one.
  std::string written;
  ASSERT_TRUE(host::WriteWhole(
      path, [](const std::string& file, std::string&) { return !!(std::ofstream(file) << "x"); },
      written));
  struct stat status;
  ASSERT_EQ(stat(path.c_str(), &status), 0);
  EXPECT_NE(status.st_mode & S_IRGRP, 0u);
  // A folder that does not exist: the reason says so.
  std::string reason;
  EXPECT_FALSE(host::WriteWhole(
      work.File("none/report.xml"), [](const std::string&, std::string&) { return true; }, reason));
  EXPECT_EQ(reason, "No such file or directory");
}

TEST(WholeFile, ADeviceIsWrittenDirectly) {
  std::string file;
  std::string reason;
  EXPECT_TRUE(host::WriteWhole(
      "/dev/null",
      [&](const std::string& path, std::string&) {
        file = path;
        return true;
      },
      reason));
  EXPECT_EQ(file, "/dev/null");
}

}  // namespace
