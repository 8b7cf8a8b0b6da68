// vantor-sim --compare pairs the users of its reports by name only where the reports were run by
// the same users: reports of other users (another population, or one drawn with another seed)
// are compared side by side, and it says why their users are not paired.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "HostRun.h"
#include "TestSupport.h"
#include "results/ReportedUsers.h"

namespace {

namespace fs = std::filesystem;
using vantor::test::RunHost;
using vantor::test::ScopedWorkDir;

// A design report of the users (name, succeeded, person key; no key: a user without a person),
// recording the users' persons where `recorded`.
void writeReport(const fs::path& file,
                 const std::vector<std::tuple<std::string, bool, std::string>>& users,
                 bool recorded) {
  std::ofstream out(file);
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DesignReport name=\"Kitchen\">\n"
      << "\t<ScenarioReport name=\"Reach\" description=\"Reach.xml\">\n";
  for (const auto& user : users)
    out << "\t\t<Result VUM=\"" << std::get<0>(user) << "\" duration=\""
        << (std::get<1>(user) ? "2.5" : "Failed") << "\"/>\n";
  out << "\t</ScenarioReport>\n";
  if (recorded) {
    out << "\t<Users>\n";
    for (const auto& user : users)
      out << "\t\t<User VUM=\"" << std::get<0>(user) << "\""
          << (std::get<2>(user).empty() ? "" : " person=\"" + std::get<2>(user) + "\"") << "/>\n";
    out << "\t</Users>\n";
  }
  out << "</DesignReport>\n";
}

TEST(DesignComparison, ReportsOfOtherUsersAreComparedButTheirUsersAreNotPaired) {
  ScopedWorkDir work;
  const fs::path folder = work.Path();
  const std::string paired = "Accommodated in each design, of the users every report holds";
  writeReport(folder / "a.xml",
              {{"Person1 - Woman 34", true, "0000aaaa"},
               {"Person2 - Man 61", false, "0000bbbb"},
               {"Default", true, ""}},
              true);
  // The same people, in another design.
  writeReport(folder / "b.xml",
              {{"Person1 - Woman 34", false, "0000aaaa"},
               {"Person2 - Man 61", true, "0000bbbb"},
               {"Default", true, ""}},
              true);
  // A person drawn with another seed under the same name.
  writeReport(folder / "c.xml",
              {{"Person1 - Woman 34", true, "0000cccc"},
               {"Person2 - Man 61", false, "0000bbbb"},
               {"Default", true, ""}},
              true);
  // Another population: other names.
  writeReport(folder / "d.xml",
              {{"Person1 - Man 40", true, "0000dddd"},
               {"Person2 - Man 61", false, "0000bbbb"},
               {"Default", true, ""}},
              true);
  // Reports that record no persons (bundled users; reports written before persons were kept)
  // are paired by name.
  writeReport(
      folder / "e.xml",
      {{"Person1 - Woman 34", true, ""}, {"Person2 - Man 61", true, ""}, {"Default", true, ""}},
      false);
  const struct {
    const char* files;
    std::string said;  // "" where the users are paired
  } cases[] = {
      {"a.xml b.xml", ""},
      {"a.xml e.xml", ""},
      {"a.xml c.xml",
       "The reports were not run by the same users: the user \"Person1 - Woman 34\" is another "
       "person in c.xml than in a.xml (another population, or one drawn with another seed); their "
       "users are not paired.\n"},
      {"a.xml b.xml c.xml",
       "the user \"Person1 - Woman 34\" is another person in c.xml than in "
       "a.xml"},
      {"a.xml d.xml",
       "The reports were not run by the same users: d.xml holds 1 user that a.xml does not "
       "(\"Person1 - Man 40\"); their users are not paired.\n"},
      {"e.xml d.xml", "d.xml holds 1 user that e.xml does not (\"Person1 - Man 40\")"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.files);
    const vantor::test::HostOutcome outcome =
        RunHost(std::string("--compare ") + c.files, folder, folder);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    // The reports side by side, whatever their users.
    EXPECT_NE(outcome.out.find("Column "), std::string::npos) << outcome.out;
    if (c.said.empty()) {
      EXPECT_NE(outcome.out.find(paired), std::string::npos) << outcome.out;
      EXPECT_EQ(outcome.out.find("not run by the same users"), std::string::npos) << outcome.out;
    } else {
      EXPECT_NE(outcome.out.find(c.said), std::string::npos) << outcome.out;
      EXPECT_EQ(outcome.out.find(paired), std::string::npos) << outcome.out;
    }
  }
}

// The key of a person tells the mobility aid apart; a person who names none, or "none", keeps the
// key of the same person in reports written before aids were kept (the text the key sums gains
// the aid only where there is one).
TEST(DesignComparison, ThePersonsKeyTellsItsMobilityAidApart) {
  UserModelPerson::Values values;
  values.given = true;
  values.sex = "female";
  values.age = 34;
  values.population = "Adults 18 to 85";
  values.populationSize = 1000;
  values.hasPopulationSeed = true;
  values.populationSeed = 1;
  values.populationIndex = 1;
  const auto key = [&values](const char* aid) {
    UserModelPerson person;
    values.mobilityAid = aid;
    EXPECT_TRUE(person.SetValues(values)) << aid;
    return host::PersonKey(person);
  };
  // The CRC-32 of "female\n34\n-0x1p+0\n-0x1p+0\nAdults 18 to 85\n1000\n1\n1\n".
  EXPECT_EQ(key(""), "075033db");
  EXPECT_EQ(key("none"), key(""));
  std::vector<std::string> keys = {key("")};
  for (const char* aid : {"cane", "walker", "manual wheelchair", "powered wheelchair"}) {
    const std::string other = key(aid);
    EXPECT_EQ(std::count(keys.begin(), keys.end(), other), 0) << aid;
    keys.push_back(other);
  }
}

}  // namespace
