// The benchmark programs' temporary working folder: the report file a benchmark is asked to write
// must land where it was asked for, not in the folder that is removed when the program ends.
#include "BenchmarkFolder.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TestSupport.h"

namespace {

namespace fs = std::filesystem;

// An argv over texts, as main receives it.
struct Arguments {
  explicit Arguments(std::vector<std::string> given) : texts(std::move(given)) {
    for (std::string& text : texts) argv.push_back(text.data());
    argv.push_back(nullptr);
  }
  int argc() const { return static_cast<int>(texts.size()); }
  std::vector<std::string> texts;
  std::vector<char*> argv;
};

TEST(BenchmarkFolder, ReportFileOfTheArgumentsIsAnchoredWhereTheProgramStarted) {
  vantor::test::ScopedWorkDir start;
  const std::string here = fs::current_path().string();
  struct Case {
    std::string argument;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"--benchmark_out=out.json", "--benchmark_out=" + here + "/out.json"},
      {"--benchmark_out=sub/../r.csv", "--benchmark_out=" + here + "/sub/../r.csv"},
      {"--benchmark_out=/abs/out.json", "--benchmark_out=/abs/out.json"},
      {"--benchmark_out=", "--benchmark_out="},
      {"--benchmark_out_format=json", "--benchmark_out_format=json"},
      {"out.json", "out.json"},
  };
  std::vector<std::string> texts = {"program"};
  for (const Case& c : cases) texts.push_back(c.argument);
  Arguments arguments(texts);
  char* const program = arguments.argv[0];
  {
    benchsupport::TemporaryRunFolder folder("benchmark-folder-test", arguments.argc(),
                                            arguments.argv.data());
    EXPECT_NE(fs::current_path().string(), here);
  }
  EXPECT_EQ(fs::current_path().string(), here);
  EXPECT_EQ(arguments.argv[0], program);
  for (std::size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(std::string(arguments.argv[i + 1]), cases[i].expected) << cases[i].argument;
}

TEST(BenchmarkFolder, ReportWrittenInsideTheFolderOutlivesIt) {
  vantor::test::ScopedWorkDir start;
  Arguments arguments({"program", "--benchmark_out=report.json"});
  setenv("BENCHMARK_OUT", "env-report.json", 1);
  fs::path folderPath;
  {
    benchsupport::TemporaryRunFolder folder("benchmark-folder-test", arguments.argc(),
                                            arguments.argv.data());
    folderPath = folder.Path();
    const std::string flag = arguments.argv[1];
    std::ofstream(flag.substr(flag.find('=') + 1)) << "{}";
    std::ofstream(getenv("BENCHMARK_OUT")) << "{}";
  }
  unsetenv("BENCHMARK_OUT");
  EXPECT_FALSE(fs::exists(folderPath));
  EXPECT_TRUE(fs::exists(start.File("report.json")));
  EXPECT_TRUE(fs::exists(start.File("env-report.json")));
}

// A benchmark program ended by a signal, or by an exit that destroys nothing, never runs the
// folder's destructor: the folder is removed all the same once the program is gone.
TEST(BenchmarkFolder, TheFolderGoesWhateverEndsTheProgram) {
  vantor::test::ScopedWorkDir start;
  for (const int ending : {SIGTERM, SIGKILL, 0}) {
    SCOPED_TRACE(ending);
    int ends[2];
    int go[2];  // the program ends only once the test has seen its file
    ASSERT_EQ(pipe(ends), 0);
    ASSERT_EQ(pipe(go), 0);
    const pid_t program = fork();
    ASSERT_GE(program, 0);
    char c;
    if (program == 0) {
      close(ends[0]);
      close(go[1]);
      Arguments arguments({"program"});
      benchsupport::TemporaryRunFolder folder("benchmark-folder-test", arguments.argc(),
                                              arguments.argv.data());
      std::ofstream("written.txt") << "x";
      const std::string path = folder.Path().string() + "\n";
      if (write(ends[1], path.data(), path.size()) < 0) _exit(2);
      if (read(go[0], &c, 1) != 1) _exit(4);
      if (ending == 0) _exit(0);
      pause();
      _exit(3);
    }
    close(ends[1]);
    close(go[0]);
    std::string path;
    while (read(ends[0], &c, 1) == 1 && c != '\n') path += c;
    close(ends[0]);
    EXPECT_FALSE(path.empty());
    EXPECT_TRUE(!path.empty() && fs::exists(fs::path(path) / "written.txt"));
    EXPECT_EQ(write(go[1], "g", 1), 1);
    close(go[1]);
    if (ending != 0) kill(program, ending);
    int status = 0;
    ASSERT_EQ(waitpid(program, &status, 0), program);
    // The watcher removes the folder on its own time, after the program's end.
    for (int wait = 0; wait < 500 && fs::exists(path); ++wait)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(fs::exists(path)) << path;
  }
}

}  // namespace
