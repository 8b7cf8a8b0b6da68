// An output is written whole or not at all: while it is written the file keeps its text, a
// failed writer leaves it as it was, and no temporary file stays beside it; a link leads to the
// file replaced, which keeps its permissions; a device is written directly.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "results/WholeFile.h"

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

// An output that is a symbolic link (to a file in another folder, relative or absolute, through
// another link, or to a file not yet made) stays that link: the file it leads to gets the text, in
// its own folder, with no temporary file left in either. A file replaced keeps its permissions.
TEST(WholeFile, ALinkStaysALinkAndAFileKeepsItsMode) {
  ScopedWorkDir work;
  fs::create_directories(work.File("out"));
  fs::create_directories(work.File("kept"));
  struct Case {
    const char* name;
    std::string link;    // the link's text, relative to "out"
    std::string target;  // the file it leads to
    bool before;         // the target exists before
  };
  const std::vector<Case> cases = {
      {"relative", "../kept/report.xml", "kept/report.xml", true},
      {"absolute", work.File("kept/report.xml"), "kept/report.xml", true},
      {"through a link", "chain.xml", "kept/report.xml", true},
      {"dangling", "../kept/new.xml", "kept/new.xml", false},
  };
  fs::create_symlink("../kept/report.xml", work.File("out/chain.xml"));
  for (const Case& c : cases) {
    fs::remove(work.File("out/report.xml"));
    fs::remove(work.File(c.target));
    if (c.before) std::ofstream(work.File(c.target)) << "old";
    fs::create_symlink(c.link, work.File("out/report.xml"));
    std::string reason;
    EXPECT_TRUE(host::WriteWholeFile(work.File("out/report.xml"), "new", reason))
        << c.name << ": " << reason;
    EXPECT_TRUE(fs::is_symlink(work.File("out/report.xml"))) << c.name;
    EXPECT_EQ(fs::read_symlink(work.File("out/report.xml")).string(), c.link) << c.name;
    EXPECT_EQ(ReadFile(work.File(c.target)), "new") << c.name;
    EXPECT_EQ(FilesIn(work.File("kept")), c.before ? 1u : 2u) << c.name;
    EXPECT_EQ(FilesIn(work.File("out")), 2u) << c.name;
  }
  // Links that go round are refused, and nothing is written.
  fs::remove(work.File("out/report.xml"));
  fs::create_symlink("round.xml", work.File("out/report.xml"));
  fs::create_symlink("report.xml", work.File("out/round.xml"));
  std::string reason;
  EXPECT_FALSE(host::WriteWholeFile(work.File("out/report.xml"), "new", reason));
  EXPECT_EQ(reason, "Too many levels of symbolic links");
  EXPECT_EQ(FilesIn(work.File("out")), 3u);
  // Permissions: a private report stays private, a shared one shared.
  for (const fs::perms mode : {fs::perms(0600), fs::perms(0640), fs::perms(0664)}) {
    const std::string path = work.File("kept/private.xml");
    std::ofstream(path) << "old";
    fs::permissions(path, mode);
    ASSERT_TRUE(host::WriteWholeFile(path, "new", reason)) << reason;
    EXPECT_EQ(fs::status(path).permissions(), mode) << static_cast<int>(mode);
    EXPECT_EQ(ReadFile(path), "new");
  }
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
