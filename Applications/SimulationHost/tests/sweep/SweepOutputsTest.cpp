// The design sweep of the README (the wall shelf at nine heights) over 20 generated adults writes,
// byte for byte, the outputs kept in golden/SweepNineHeights.txt: those the sweep wrote when each
// height ran as a batch of its own. So do its two shards and their merge. Each output is held to
// its checksum and size; the terminal's and standard error's texts too.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "HostRun.h"
#include "TestSupport.h"

namespace {

namespace fs = std::filesystem;
using vantor::test::HostOutcome;
using vantor::test::ReadFile;
using vantor::test::RunHost;
using vantor::test::ScopedWorkDir;
using vantor::test::SourceDir;

const char* const kSweep =
    "--batch Data/SceneModels/Kitchen.xml Data/Scenarios/ReachHighShelf.xml People"
    " --vary wallShelf+jar@posAbs.z=2.2,2.1,2.0,1.9,1.8,1.7,1.6,1.5,1.4 --jobs 4";
const char* const kHeights[] = {"2.2", "2.1", "2.0", "1.9", "1.8", "1.7", "1.6", "1.5", "1.4"};

// "checksum size": the text's FNV-1a 64 in 16 hexadecimal digits and its length.
std::string Fingerprint(const std::string& text) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (const char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3ull;
  }
  char digits[17];
  std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
  return std::string(digits) + " " + std::to_string(text.size());
}

// The golden list: each name with its fingerprint.
std::map<std::string, std::string> Golden() {
  std::map<std::string, std::string> golden;
  std::ifstream in(fs::path(SourceDir()) /
                   "Applications/SimulationHost/tests/golden/SweepNineHeights.txt");
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    const std::size_t size = line.find(' ', 17);
    golden[line.substr(size + 1)] = line.substr(0, size);
  }
  return golden;
}

// The fingerprints of every file of the folder, named "<prefix>/<file>".
std::map<std::string, std::string> FilesOf(const fs::path& folder, const std::string& prefix) {
  std::map<std::string, std::string> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder))
    files[prefix + "/" + entry.path().filename().string()] =
        Fingerprint(ReadFile(entry.path().string()));
  return files;
}

// The golden entries whose names begin with the prefix.
std::map<std::string, std::string> Under(const std::map<std::string, std::string>& golden,
                                         const std::string& prefix) {
  std::map<std::string, std::string> under;
  for (const auto& entry : golden)
    if (entry.first.compare(0, prefix.size() + 1, prefix + "/") == 0) under.insert(entry);
  return under;
}

void ExpectTerminal(const std::map<std::string, std::string>& golden, const std::string& out,
                    const std::string& outName, const std::string& err,
                    const std::string& errName) {
  EXPECT_EQ(Fingerprint(out), golden.at(outName)) << outName << ":\n" << out;
  EXPECT_EQ(Fingerprint(err), golden.at(errName)) << errName << ":\n" << err;
}

}  // namespace

TEST(SweepOutputs, TheNineHeightsGiveTheSweepsOutputsByteForByteInOneRunAndInTwoShards) {
  const std::map<std::string, std::string> golden = Golden();
  ASSERT_EQ(golden.size(), 104u);
  ScopedWorkDir work;
  const std::string command = "python3 '" + SourceDir() + "/tools/make_population.py' '" +
                              SourceDir() + "/Data/Populations/Adults18to85.json' 20 '" +
                              work.File("People") + "' --seed 1 > /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  // The population the golden outputs were made with: another one would differ for that alone.
  ASSERT_EQ(FilesOf(work.File("People"), "users"), Under(golden, "users"))
      << "the generated population is not the one the golden outputs were made with";

  fs::create_directory(work.File("one"));
  const HostOutcome sweep =
      RunHost(std::string(kSweep) +
                  " --report one/R.xml --design one/D.xml --html one/P.html --csv one/T.csv",
              work.Path(), work.Path());
  EXPECT_EQ(sweep.status, 0) << sweep.err;
  ExpectTerminal(golden, sweep.out, "sweep/terminal.out", sweep.err, "sweep/terminal.err");
  std::map<std::string, std::string> written = FilesOf(work.File("one"), "sweep");
  written["sweep/terminal.out"] = Fingerprint(sweep.out);
  written["sweep/terminal.err"] = Fingerprint(sweep.err);
  EXPECT_EQ(written, Under(golden, "sweep"));

  std::string parts;
  for (const char* shard : {"1", "2"}) {
    const HostOutcome run =
        RunHost(std::string(kSweep) + " --shard " + shard + "/2 --partial part-" + shard + ".part",
                work.Path(), work.Path());
    EXPECT_EQ(run.status, 0) << run.err;
    ExpectTerminal(golden, run.out, std::string("shards/") + shard + ".out", run.err,
                   std::string("shards/") + shard + ".err");
  }
  for (const char* height : kHeights)
    parts += std::string(" part-1-") + height + ".part part-2-" + height + ".part";
  fs::create_directory(work.File("merged"));
  const HostOutcome merge = RunHost(
      "--merge" + parts +
          " --report merged/R.xml --design merged/D.xml --html merged/P.html --csv merged/T.csv",
      work.Path(), work.Path());
  EXPECT_EQ(merge.status, 0) << merge.err;
  ExpectTerminal(golden, merge.out, "merge/terminal.out", merge.err, "merge/terminal.err");
  written = FilesOf(work.File("merged"), "merge");
  written["merge/terminal.out"] = Fingerprint(merge.out);
  written["merge/terminal.err"] = Fingerprint(merge.err);
  EXPECT_EQ(written, Under(golden, "merge"));
}
