// A worker runs user after user on the scene and the scenario the host loaded: every user's
// results are those of that user run alone in a batch of its own, whatever users ran before it
// in the same worker and in whatever order (a user takes a jar from the shelf, moves, builds a
// human of its own, drives a wheelchair), for one worker, several and shards merged, on the
// bundled users and on a generated population, at both levels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "HostRun.h"
#include "TestSupport.h"

namespace {

namespace fs = std::filesystem;
using vantor::test::ReadFile;
using vantor::test::RunHost;
using vantor::test::ScopedWorkDir;
using vantor::test::UserPart;

std::string Quoted(const std::vector<std::string>& users) {
  std::string words;
  for (const std::string& user : users) words += " '" + user + "'";
  return words;
}

std::string NameOf(const std::string& user) { return fs::path(user).stem().string(); }

struct Population {
  const char* name;
  // Empty: the population generated into the work folder.
  std::vector<std::string> users;
  const char* scenario;
  const char* options;
};

void PrintTo(const Population& population, std::ostream* out) {
  *out << population.name << " " << population.scenario << " " << population.options;
}

class WarmWorkers : public ::testing::TestWithParam<Population> {};

// Each user alone (a process of its own) is the reference: the batch in one worker, in the
// batch's order and reversed, gives every user those results; more workers and two shards merged
// write the one worker's reports byte for byte.
TEST_P(WarmWorkers, EveryUserGetsItsResultsAloneWhateverRanBeforeIt) {
  ScopedWorkDir work;
  const Population& population = GetParam();
  std::vector<std::string> users = population.users;
  if (users.empty()) {
    const std::string command = "python3 '" + vantor::test::SourceDir() +
                                "/tools/make_population.py' '" + vantor::test::SourceDir() +
                                "/Data/Populations/Adults18to85.json' 3 '" + work.File("people") +
                                "' --seed 11 > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    for (const auto& entry : fs::directory_iterator(work.File("people")))
      users.push_back("people/" + entry.path().filename().string());
    std::sort(users.begin(), users.end());
  }
  ASSERT_EQ(users.size(), 3u);
  const std::string batch = std::string("--batch Data/SceneModels/Kitchen.xml Data/Scenarios/") +
                            population.scenario + " " + population.options;
  const auto run = [&](const std::vector<std::string>& who, const std::string& more) {
    const vantor::test::HostOutcome outcome =
        RunHost(batch + Quoted(who) + " " + more, work.Path(), work.Path());
    EXPECT_EQ(outcome.status, 0) << more << "\n" << outcome.out << outcome.err;
  };
  std::map<std::string, std::string> alone;
  for (const std::string& user : users) {
    run({user}, "--report alone.xml --design alone-d.xml");
    alone[user] = UserPart(ReadFile(work.File("alone.xml")), ReadFile(work.File("alone-d.xml")),
                           NameOf(user));
    EXPECT_NE(alone[user].find("<UserStats "), std::string::npos) << user;
  }
  const std::vector<std::string> reversed(users.rbegin(), users.rend());
  for (const auto& order : {reversed, users}) {
    run(order, "--jobs 1 --report one.xml --design one-d.xml");
    for (const std::string& user : users)
      EXPECT_EQ(
          UserPart(ReadFile(work.File("one.xml")), ReadFile(work.File("one-d.xml")), NameOf(user)),
          alone[user])
          << user << " after " << Quoted(order);
  }
  // one.xml: the batch's order in one worker.
  run(users, "--jobs 2 --report two.xml --design two-d.xml");
  EXPECT_EQ(ReadFile(work.File("two.xml")), ReadFile(work.File("one.xml")));
  EXPECT_EQ(ReadFile(work.File("two-d.xml")), ReadFile(work.File("one-d.xml")));
  // A worker for each user.
  run(users, "--jobs 3 --report three.xml --design three-d.xml");
  EXPECT_EQ(ReadFile(work.File("three.xml")), ReadFile(work.File("one.xml")));
  EXPECT_EQ(ReadFile(work.File("three-d.xml")), ReadFile(work.File("one-d.xml")));
  run(users, "--jobs 1 --shard 1/2 --partial p1");
  run(users, "--jobs 1 --shard 2/2 --partial p2");
  // A partial keeps what the reports need of each user, not every sample: at most 20 KB a user
  // (every sample would take some 260 KB).
  const std::uintmax_t bytes = fs::file_size(work.File("p1")) + fs::file_size(work.File("p2"));
  EXPECT_LE(bytes / users.size(), 20u * 1024u)
      << bytes << " bytes for " << users.size() << " users";
  const vantor::test::HostOutcome merged =
      RunHost("--merge p2 p1 --report m.xml --design m-d.xml", work.Path(), work.Path());
  ASSERT_EQ(merged.status, 0) << merged.out << merged.err;
  EXPECT_EQ(ReadFile(work.File("m.xml")), ReadFile(work.File("one.xml")));
  EXPECT_EQ(ReadFile(work.File("m-d.xml")), ReadFile(work.File("one-d.xml")));
}

const std::vector<std::string> kBundled = {"Data/UserModels/UserModel7 - Older Adult.usi",
                                           "Data/UserModels/UserModel6 - Default.usi",
                                           "Data/UserModels/UserModel8 - Low Vision.usi"};

INSTANTIATE_TEST_SUITE_P(
    BundledAndGenerated, WarmWorkers,
    ::testing::Values(Population{"Bundled", kBundled, "FetchFromShelf.xml", "--level 1"},
                      Population{"Generated", {}, "FetchFromShelf.xml", "--level 1 --seed 3"},
                      Population{
                          "GeneratedDynamic", {}, "FetchFromShelf.xml", "--level 2 --limit 1"},
                      // The wheelchair user's drive is planned from the seed of the batch.
                      Population{"Wheelchair",
                                 {"Data/UserModels/UserModel11 - Wheelchair User.usi",
                                  "Data/UserModels/UserModel6 - Default.usi",
                                  "Data/UserModels/UserModel7 - Older Adult.usi"},
                                 "FetchFromShelf.xml",
                                 "--level 1 --seed 5"}),
    [](const ::testing::TestParamInfo<Population>& param) { return param.param.name; });

}  // namespace
