// The results page and table: the one escaping function, the CSV quoting, and a page and a table
// of outcomes whose names and reasons hold markup, commas, quotes and line ends.
#include <gtest/gtest.h>

#include <algorithm>

#include <cstdio>
#include <string>
#include <vector>

#include "ResultsPage.h"
#include "ResultsTable.h"
#include "Simulation/Reports/SimulationReport.h"
#include "WholeFile.h"

namespace {

TEST(ResultsOutputs, EscapeHtmlReplacesEveryMarkupCharacter) {
  const struct {
    const char* text;
    const char* escaped;
  } cases[] = {
      {"plain text", "plain text"},
      {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
      {"Tom & Jerry", "Tom &amp; Jerry"},
      {"\"double\" 'single'", "&quot;double&quot; &#39;single&#39;"},
      {"&amp;", "&amp;amp;"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(host::EscapeHtml(c.text), c.escaped) << c.text;
}

TEST(ResultsOutputs, CsvFieldQuotesOnlyWhatRfc4180Asks) {
  const struct {
    const char* text;
    const char* field;
  } cases[] = {
      {"UserModel6 - Default", "UserModel6 - Default"},
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"two\nlines", "\"two\nlines\""},
      {"cr\rhere", "cr\\x0dhere"},  // a CR is escaped as the terminal shows it
      {"<script> & 'x'", "<script> & 'x'"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(host::CsvField(c.text), c.field) << c.text;
}

// A cell that a spreadsheet would take as a formula (a user, task or reason that begins with "=",
// "+", "-", "@" or a tab) begins with an apostrophe and is text; numbers stay numbers.
TEST(ResultsOutputs, CsvFieldKeepsFormulasText) {
  const struct {
    const char* text;
    const char* field;
  } cases[] = {
      {"=HYPERLINK(\"http://x\",\"y\")", "\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\""},
      {"=1+2", "'=1+2"},
      {"+cmd", "'+cmd"},
      {"-cmd|' /C calc'!A0", "'-cmd|' /C calc'!A0"},
      {"@SUM(A1)", "'@SUM(A1)"},
      {"\tTab", "'\tTab"},
      {"\rCR", "\\x0dCR"},  // escaped, so no longer a formula
      {"-", "'-"},
      {"-inf", "'-inf"},
      {"- Default", "'- Default"},
      {"-1.5", "-1.5"},
      {"-1", "-1"},
      {"+2", "+2"},
      {"-3e-05", "-3e-05"},
      {"-.5", "-.5"},
      {"1.515", "1.515"},
      {"a=b", "a=b"},
      {"UserModel6 - Default", "UserModel6 - Default"},
  };
  for (const auto& c : cases) EXPECT_EQ(host::CsvField(c.text), c.field) << c.text;
}

// Two users: one whose name holds markup and succeeds, one that fails a task with a reason that
// holds markup, a comma and a quote, its last task never started.
std::vector<SimulationCascade::UserOutcome> outcomes() {
  SimulationCascade::UserOutcome good("Data/<b>Bold.usi");
  good.state = SimulationCascade::Succeeded;
  good.duration = 2.5;
  good.tasks.emplace_back("reach", "Reach <it>");
  good.tasks.back().state = SimulationCascade::Succeeded;
  good.tasks.back().duration = 2.5;
  good.tasks.emplace_back("grasp", "Grasp");
  good.tasks.back().state = SimulationCascade::Succeeded;
  good.tasks.back().duration = 0.125;
  SimulationCascade::UserOutcome bad("Data/Low Vision.usi");
  bad.state = SimulationCascade::Failed;
  bad.duration = 1.0;
  bad.tasks.emplace_back("reach", "Reach <it>");
  bad.tasks.back().state = SimulationCascade::Failed;
  bad.tasks.back().duration = 1.0;
  bad.tasks.back().reason = "Cannot see <img src=x>, \"rule\"";
  bad.tasks.emplace_back("grasp", "Grasp");
  return {good, bad};
}

TEST(ResultsOutputs, BatchPageShowsNamesAndReasonsAsText) {
  SimulationReport report("Reach");
  host::BatchFacts facts;
  facts.scene = "Kitchen & <Co>.xml";
  facts.scenario = "Data/Reach.xml";
  facts.seed = 7;
  facts.note = "The batch stopped: <0683>";
  const std::string page = host::BatchPage(facts, report, outcomes());
  for (const char* raw : {"<b>", "<it>", "<img", "<Co>", "<0683>"})
    EXPECT_EQ(page.find(raw), std::string::npos) << raw;
  for (const char* shown :
       {"&lt;b&gt;Bold", "Reach &lt;it&gt;", "Kitchen &amp; &lt;Co&gt;.xml",
        "Cannot see &lt;img src=x&gt;, &quot;rule&quot;", "The batch stopped: &lt;0683&gt;",
        "1 of 2 users succeeded", "failed in 1.00 s", "not started", "<td>7</td>"})
    EXPECT_NE(page.find(shown), std::string::npos) << shown;
  EXPECT_EQ(page.find("<script"), std::string::npos);
  // The share chart: per part a row of the users who succeeded with the interval, and one per
  // failure group, the reason escaped.
  for (const char* shown :
       {"<tr class=\"share-row\" data-task=\"\" data-count=\"1\" data-users=\"2\" "
        "data-share=\"0.5\" data-low=\"0.0945312\" data-high=\"0.905469\">",
        "<tr class=\"failure-group\" data-task=\"grasp\" data-reason=\"not started\" "
        "data-count=\"1\" data-share=\"0.5\">",
        "data-reason=\"Cannot see &lt;img src=x&gt;, &quot;rule&quot;\"",
        "1 of 2, 50.0 % (9.5 % to 90.5 %)"})
    EXPECT_NE(page.find(shown), std::string::npos) << shown;
  // The longest time fills its track; the others are drawn to its scale.
  EXPECT_NE(page.find("width:100.0%"), std::string::npos);
  EXPECT_NE(page.find("width:5.0%"), std::string::npos);
}

TEST(ResultsOutputs, BatchTableHoldsARowPerUserAndTask) {
  const std::string path = ::testing::TempDir() + "results-table.csv";
  std::string reason;
  ASSERT_TRUE(host::WriteBatchTable(path, "Reach", outcomes(), reason)) << reason;
  std::string text;
  FILE* file = std::fopen(path.c_str(), "rb");
  ASSERT_NE(file, nullptr);
  char buffer[16384];
  text.assign(buffer, std::fread(buffer, 1, sizeof buffer, file));
  std::fclose(file);
  // A user's row leaves the summary's fields and (for users whose models give no person) the
  // person's empty; a summary row leaves the person's empty.
  const std::string person(8, ',');
  const std::string summary = ",,," + person;
  const std::string why = "\"Cannot see <img src=x>, \"\"rule\"\"\"";
  const std::string expected =
      "scenario,task,user,result,time_s,reason,users,share,ci_low,ci_high,grouping,group,"
      "group_users,capability,sex,age,stature_m,mass_kg,population,population_size,"
      "population_seed,person_index\r\n"
      "Reach,,<b>Bold,succeeded,2.5,,,,,,,,," +
      person + "\r\n" + "Reach,reach,<b>Bold,succeeded,2.5,,,,,,,,," + person + "\r\n" +
      "Reach,grasp,<b>Bold,succeeded,0.125,,,,,,,,," + person + "\r\n" +
      "Reach,,Low Vision,failed,1," + why + ",,,,,,,," + person + "\r\n" +
      "Reach,reach,Low Vision,failed,1," + why + ",,,,,,,," + person + "\r\n" +
      "Reach,grasp,Low Vision,failed,,not started,,,,,,,," + person + "\r\n" +
      // The summary: per part the users who succeeded (1 of 2: Wilson's 0.0945 to 0.9055),
      // then each failure group with its count and share.
      "Reach,,,succeeded,,,1,0.5,0.0945312,0.905469," + summary + "\r\n" + "Reach,,,failed,," +
      why + ",1,0.5,,," + summary + "\r\n" + "Reach,reach,,succeeded,,,1,0.5,0.0945312,0.905469," +
      summary + "\r\n" + "Reach,reach,,failed,," + why + ",1,0.5,,," + summary + "\r\n" +
      "Reach,grasp,,succeeded,,,1,0.5,0.0945312,0.905469," + summary + "\r\n" +
      "Reach,grasp,,failed,,not started,1,0.5,,," + summary + "\r\n";
  ASSERT_EQ(text.substr(0, expected.size()), expected);
  // Then per part the users excluded by each capability and by any: the user who could not see
  // is excluded by vision, also from the task never started; no other capability excluded one.
  const std::string rest = text.substr(expected.size());
  for (const char* task : {"", "reach", "grasp"}) {
    const std::string part = std::string("Reach,") + task + ",,excluded,,,";
    for (const char* capability : {"vision", "any"})
      EXPECT_NE(rest.find(part + "1,0.5,0.0945312,0.905469,,,," + capability + person + "\r\n"),
                std::string::npos)
          << task << " " << capability << "\n"
          << rest;
    for (const char* capability : {"reach and range of motion", "strength", "walking", "hearing",
                                   "dexterity", "cognition", "time"})
      EXPECT_NE(rest.find(part + "0,0,0,0.65762,,,," + capability + person + "\r\n"),
                std::string::npos)
          << task << " " << capability;
  }
  EXPECT_EQ(std::count(rest.begin(), rest.end(), '\n'), 3 * 9);
}

// A reader that picks a part's summary row by its key (an empty user and "succeeded") finds one
// row, with the users grouped by sex, age and stature: the groups' rows have a result of their
// own and their grouping.
TEST(ResultsOutputs, ThePartsRowOfUsersWhoSucceededStaysTheOnlyOneOfItsKey) {
  std::vector<SimulationCascade::UserOutcome> users = outcomes();
  const char* const sexes[] = {"female", "male"};
  for (std::size_t u = 0; u < users.size(); ++u) {
    UserModelPerson::Values values;
    values.given = true;
    values.sex = sexes[u];
    values.age = 30 + 20 * static_cast<int>(u);
    ASSERT_TRUE(users[u].person.SetValues(values));
  }
  const std::string path = ::testing::TempDir() + "results-groups.csv";
  std::string reason;
  ASSERT_TRUE(host::WriteBatchTable(path, "Reach", users, reason)) << reason;
  FILE* file = std::fopen(path.c_str(), "rb");
  ASSERT_NE(file, nullptr);
  char buffer[32768];
  const std::string text(buffer, std::fread(buffer, 1, sizeof buffer, file));
  std::fclose(file);
  std::remove(path.c_str());
  const auto count = [&text](const std::string& part) {
    int found = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
      ++found;
    return found;
  };
  for (const std::string task : {"", "reach", "grasp"}) {
    EXPECT_EQ(count("\r\nReach," + task + ",,succeeded,"), 1) << task << "\n" << text;
    // Two users: a group of each sex and of each age band.
    EXPECT_EQ(count("\r\nReach," + task + ",,succeeded in group,"), 4) << task << "\n" << text;
  }
  // The woman of 30 succeeded, the man of 50 did not.
  EXPECT_NE(text.find("\r\nReach,,,succeeded in group,,,1,1,0.206549,1,sex,female,1,"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\r\nReach,,,succeeded in group,,,0,0,0,0.793451,age band,45 to 64,1,"),
            std::string::npos)
      << text;
}

TEST(ResultsOutputs, UnwritableFileGivesTheReason) {
  std::string reason;
  EXPECT_FALSE(host::WriteWholeFile("/nonexistent-folder/page.html", "x", reason));
  EXPECT_EQ(reason, "No such file or directory");
  if (FILE* full = std::fopen("/dev/full", "w")) {
    std::fclose(full);
    reason.clear();
    EXPECT_FALSE(host::WriteWholeFile("/dev/full", std::string(100000, 'x'), reason));
    EXPECT_EQ(reason, "No space left on device");
  }
}

}  // namespace
