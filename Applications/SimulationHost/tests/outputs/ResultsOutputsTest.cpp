// The results page and table: the one escaping function, the CSV quoting, and a page and a table
// of outcomes whose names and reasons hold markup, commas, quotes and line ends.
#include <gtest/gtest.h>

#include <algorithm>

#include <cstdio>
#include <string>
#include <vector>

#include "outputs/PopulationShares.h"
#include "outputs/ResultsPage.h"
#include "outputs/ResultsTable.h"
#include "results/WholeFile.h"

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

// The joint effort of two users, a woman and a man, one joint named with markup: every user, and
// the woman's group (the man's gives no statistics, so has no row).
host::JointEffort effortWithMarkup() {
  host::JointEffort effort;
  effort.joints = {"Neck", "<i>Wrist"};
  host::JointEffort::Group every;
  every.users = 2;
  every.torque = {{2, 3.0}, {1, 0.5}};
  every.comfort = {{2, 1.5}, {0, 0.0}};
  host::JointEffort::Group women{"sex", "female", 1, {{1, 1.0}}, {{1, 0.25}}};
  effort.groups = {every, women};
  return effort;
}

TEST(ResultsOutputs, BatchPageShowsNamesAndReasonsAsText) {
  host::BatchFacts facts;
  facts.scene = "Kitchen & <Co>.xml";
  facts.scenario = "Data/Reach.xml";
  facts.seed = 7;
  facts.note = "The batch stopped: <0683>";
  // A woman and a man: the page's rows by sex.
  std::vector<SimulationCascade::UserOutcome> users = outcomes();
  const char* const sexes[] = {"female", "male"};
  for (std::size_t u = 0; u < users.size(); ++u) {
    UserModelPerson::Values values;
    values.given = true;
    values.sex = sexes[u];
    ASSERT_TRUE(users[u].person.SetValues(values));
  }
  const std::string page =
      host::BatchPage(facts, effortWithMarkup(), users, host::AnalyseBatch(users));
  for (const char* raw : {"<b>", "<it>", "<img", "<Co>", "<0683>", "<i>"})
    EXPECT_EQ(page.find(raw), std::string::npos) << raw;
  for (const char* shown :
       {"Reach &lt;it&gt;", "Kitchen &amp; &lt;Co&gt;.xml",
        "Cannot see &lt;img src=x&gt;, &quot;rule&quot;", "The batch stopped: &lt;0683&gt;",
        "1 of 2 users succeeded", "not started", "<td>7</td>", "data-joint=\"&lt;i&gt;Wrist\""})
    EXPECT_NE(page.find(shown), std::string::npos) << shown;
  EXPECT_EQ(page.find("<script"), std::string::npos);
  // No row of a user's own: the users' names are in the table alone.
  EXPECT_EQ(page.find("Bold"), std::string::npos);
  EXPECT_EQ(page.find("data-user="), std::string::npos);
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
  // The times counted per span of the longest (2.5 s): the failure at 1 s in the ninth span of
  // the whole scenario, the success at 2.5 s in the last.
  for (const char* shown :
       {"<tr class=\"time-bin\" data-task=\"\" data-from=\"1\" data-to=\"1.125\" "
        "data-succeeded=\"0\" data-failed=\"1\">",
        "<tr class=\"time-bin\" data-task=\"\" data-from=\"2.375\" data-to=\"2.5\" "
        "data-succeeded=\"1\" data-failed=\"0\">",
        "<tr class=\"time-none\" data-task=\"grasp\" data-count=\"1\">"})
    EXPECT_NE(page.find(shown), std::string::npos) << shown;
  // The joint effort: each group's means, a joint no user of the group gives grey, the least
  // comfortable joints of each group in order.
  for (const char* shown :
       {"<tr data-grouping=\"\" data-group=\"every user\" data-users=\"2\"><th class=\"who\" "
        "title=\"every user (2)\">",
        "title=\"every user, Neck: 1.500 Nm\" data-value=\"1.5\">",
        "title=\"every user, &lt;i&gt;Wrist: 0.500 Nm\" data-value=\"0.5\">",
        "title=\"every user, &lt;i&gt;Wrist: no value\"></td>",
        "style=\"background:#cccccc\" title=\"sex: female, &lt;i&gt;Wrist: no value\"",
        "title=\"sex: female, Neck: 0.250\" data-value=\"0.25\">",
        "<td data-joint=\"Neck\" data-value=\"0.75\">Neck (0.75)</td></tr>"})
    EXPECT_NE(page.find(shown), std::string::npos) << shown;
}

// A batch whose users gave no joint statistics says so instead of drawing maps.
TEST(ResultsOutputs, BatchPageWithoutJointStatisticsSaysSo) {
  host::JointEffort none;
  none.groups.emplace_back();
  const std::string page =
      host::BatchPage(host::BatchFacts(), none, outcomes(), host::AnalyseBatch(outcomes()));
  EXPECT_NE(page.find("The simulation report holds no joint statistics."), std::string::npos);
  EXPECT_EQ(page.find("class=\"heat\""), std::string::npos);
}

TEST(ResultsOutputs, BatchTableHoldsARowPerUserAndTask) {
  const std::string path = ::testing::TempDir() + "results-table.csv";
  std::string reason;
  // The first user rose on the toes in its reach: its rows of the reach and of the whole
  // scenario say so, that of its other task does not.
  std::vector<SimulationCascade::UserOutcome> users = outcomes();
  users[0].tasks[0].onToes = true;
  ASSERT_TRUE(host::WriteBatchTable(path, "Reach", users, host::AnalyseBatch(users), reason))
      << reason;
  std::string text;
  FILE* file = std::fopen(path.c_str(), "rb");
  ASSERT_NE(file, nullptr);
  char buffer[16384];
  text.assign(buffer, std::fread(buffer, 1, sizeof buffer, file));
  std::fclose(file);
  // A user's row leaves the summary's fields and (for users whose models give no person) the
  // person's empty but for the mobility aid, none, and whether it rose on the toes; a summary row
  // leaves them empty.
  const std::string person = ",,,,,none,no,,,,";
  const std::string onToes = ",,,,,none,yes,,,,";
  const std::string noPerson(10, ',');
  const std::string summary = ",,," + noPerson;
  const std::string why = "\"Cannot see <img src=x>, \"\"rule\"\"\"";
  const std::string expected =
      "scenario,task,user,result,time_s,reason,users,share,ci_low,ci_high,grouping,group,"
      "group_users,capability,sex,age,stature_m,mass_kg,mobility_aid,on_toes,population,"
      "population_size,population_seed,person_index\r\n"
      "Reach,,<b>Bold,succeeded,2.5,,,,,,,,," +
      onToes + "\r\n" + "Reach,reach,<b>Bold,succeeded,2.5,,,,,,,,," + onToes + "\r\n" +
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
      EXPECT_NE(rest.find(part + "1,0.5,0.0945312,0.905469,,,," + capability + noPerson + "\r\n"),
                std::string::npos)
          << task << " " << capability << "\n"
          << rest;
    for (const char* capability : {"reach and range of motion", "strength", "walking", "mobility",
                                   "hearing", "dexterity", "cognition", "time"})
      EXPECT_NE(rest.find(part + "0,0,0,0.65762,,,," + capability + noPerson + "\r\n"),
                std::string::npos)
          << task << " " << capability;
  }
  EXPECT_EQ(std::count(rest.begin(), rest.end(), '\n'), 3 * 10);
}

// The batch table of the users, as written to a file of that name in the tests' folder (removed
// again); empty when it cannot be written or read.
std::string writtenTable(const std::string& name,
                         const std::vector<SimulationCascade::UserOutcome>& users) {
  const std::string path = ::testing::TempDir() + name;
  std::string reason;
  EXPECT_TRUE(host::WriteBatchTable(path, "Reach", users, host::AnalyseBatch(users), reason))
      << reason;
  std::string text;
  if (FILE* file = std::fopen(path.c_str(), "rb")) {
    char buffer[32768];
    text.assign(buffer, std::fread(buffer, 1, sizeof buffer, file));
    std::fclose(file);
  }
  std::remove(path.c_str());
  return text;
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
  const std::string text = writtenTable("results-groups.csv", users);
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

// Users of each mobility aid, and one whose model names none: the table gives each user's aid,
// and the terminal, the table and the page give the same shares by aid and the same users excluded
// by mobility, which their reasons name.
TEST(ResultsOutputs, TheAidColumnGroupsAndMobilityExclusionAgreeWithTheResults) {
  const struct {
    const char* name;
    const char* aid;     // "" for a model that gives no person
    const char* reason;  // "" for a user who succeeded
  } rows[] = {
      {"Walker1", "walker", "The walker's frame keeps the body from the shelf"},
      {"Chair1", "manual wheelchair",
       "The wheelchair cannot get to the wall shelf: no room to turn"},
      {"Cane1", "cane", ""},
      {"Plain", "", "Cannot reach target! Distance from target: 4.5cm."},
  };
  std::vector<SimulationCascade::UserOutcome> users;
  for (const auto& row : rows) {
    users.emplace_back(std::string("Data/") + row.name + ".usi");
    SimulationCascade::UserOutcome& user = users.back();
    const bool succeeded = row.reason[0] == '\0';
    user.state = succeeded ? SimulationCascade::Succeeded : SimulationCascade::Failed;
    user.duration = 2.0;
    user.tasks.emplace_back("reach", "Reach");
    user.tasks.back().state = user.state;
    user.tasks.back().duration = 2.0;
    user.tasks.back().reason = row.reason;
    if (row.aid[0] == '\0') continue;
    UserModelPerson::Values values;
    values.given = true;
    values.mobilityAid = row.aid;
    ASSERT_TRUE(user.person.SetValues(values)) << row.aid;
  }
  const std::string table = writtenTable("results-aids.csv", users);
  // Each user's rows end with the aid, whether the user rose on the toes (none did) and the empty
  // population's columns.
  for (const char* line :
       {"\r\nReach,,Walker1,failed,2,The walker's frame keeps the body from the shelf,,,,,,,,,,,,,"
        "walker,no,,,,\r\n",
        "\r\nReach,reach,Chair1,failed,2,The wheelchair cannot get to the wall shelf: no room to "
        "turn,,,,,,,,,,,,,manual wheelchair,no,,,,\r\n",
        "\r\nReach,,Cane1,succeeded,2,,,,,,,,,,,,,,cane,no,,,,\r\n",
        "\r\nReach,,Plain,failed,2,Cannot reach target! Distance from target: 4.5cm.,,,,,,,,,,,,,"
        "none,no,,,,\r\n",
        // The shares by aid, each of its group's users.
        "\r\nReach,,,succeeded in group,,,0,0,0,0.793451,mobility aid,none,1,,,,,,,,,,,\r\n",
        "\r\nReach,,,succeeded in group,,,1,1,0.206549,1,mobility aid,cane,1,,,,,,,,,,,\r\n",
        "\r\nReach,reach,,succeeded in group,,,0,0,0,0.793451,mobility aid,manual wheelchair,1,"
        ",,,,,,,,,,\r\n",
        // The walker's and the wheelchair's failures are mobility's, the plain user's reach's;
        // "cannot get to" of the wheelchair is no failure of walking.
        "\r\nReach,,,excluded,,,2,0.5,0.150039,0.849961,,,,mobility,,,,,,,,,,\r\n",
        "\r\nReach,,,excluded,,,1,0.25,0.0455873,0.699358,,,,reach and range of motion,,,,,,,,,,"
        "\r\n",
        "\r\nReach,,,excluded,,,0,0,0,0.489891,,,,walking,,,,,,,,,,\r\n",
        "\r\nReach,,,excluded,,,3,0.75,0.300642,0.954413,,,,any,,,,,,,,,,\r\n"})
    EXPECT_NE(table.find(line), std::string::npos) << line << "\n" << table;
  // The terminal's lines.
  const std::string text = host::SharesText("Reach", host::AnalyseBatch(users));
  for (const char* line :
       {"\n  Reach by mobility aid: none 0 of 1, 0.0 % (0.0 % to 79.3 %); cane 1 of 1, 100.0 % "
        "(20.7 % to 100.0 %); walker 0 of 1, 0.0 % (0.0 % to 79.3 %); manual wheelchair 0 of 1, "
        "0.0 % (0.0 % to 79.3 %)\n",
        "\n  Reach: any 3 of 4, 75.0 % (30.1 % to 95.4 %); reach and range of motion 1 of 4, "
        "25.0 % (4.6 % to 69.9 %); mobility 2 of 4, 50.0 % (15.0 % to 85.0 %)\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
  // The page's bars by group and exclusion table.
  host::BatchFacts facts;
  facts.scene = "Kitchen.xml";
  facts.scenario = "Reach.xml";
  const std::string page =
      host::BatchPage(facts, host::JointEffort(), users, host::AnalyseBatch(users));
  for (const char* shown :
       {"<tr class=\"group-row\" data-task=\"\" data-grouping=\"mobility aid\" "
        "data-group=\"cane\" data-count=\"1\" data-users=\"1\"",
        "<tr class=\"group-row\" data-task=\"reach\" data-grouping=\"mobility aid\" "
        "data-group=\"manual wheelchair\" data-count=\"0\" data-users=\"1\"",
        "<td data-task=\"\" data-capability=\"mobility\" data-count=\"2\" data-users=\"4\"",
        "fifth of stature or mobility aid"})
    EXPECT_NE(page.find(shown), std::string::npos) << shown;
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
