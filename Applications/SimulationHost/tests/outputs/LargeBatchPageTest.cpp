// The results page of any batch: drawn from the aggregates (shares, bars by group, the exclusion
// table, the times counted per span, the joint effort per group), so that 200 users make a page
// as small as 10,000 do, which headless Chromium draws with its bars and heat maps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <opencv2/imgcodecs.hpp>

#include "Body/DataJointStatsSeries.h"
#include "Human/Model/DataUserStats.h"
#include "TestSupport.h"
#include "outputs/BatchAnalysis.h"
#include "outputs/ResultsPage.h"
#include "results/JointStatsSpool.h"
#include "sweep/SweepPage.h"

namespace {

namespace fs = std::filesystem;
using vantor::test::ScopedWorkDir;

int count(const std::string& text, const std::string& part) {
  int found = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++found;
  return found;
}

// The screenshot of the page in headless Chromium (wider than 1280 px, tall enough for it all).
cv::Mat screenshot(const fs::path& folder, const std::string& page) {
  const fs::path file = folder / "page.html";
  std::ofstream(file) << page;
  const fs::path shot = folder / "page.png";
  fs::remove(shot);
  const std::string chromium =
      "chromium --headless --no-sandbox --disable-gpu --user-data-dir='" +
      (folder / "profile").string() +
      "' --no-first-run --hide-scrollbars --force-color-profile=srgb --proxy-server=127.0.0.1:9 "
      "--window-size=1400,6000 --screenshot='" +
      shot.string() + "' 'file://" + file.string() + "' > /dev/null 2>&1";
  EXPECT_EQ(std::system(chromium.c_str()), 0);
  return cv::imread(shot.string(), cv::IMREAD_COLOR);
}

long pixelsOf(const cv::Mat& pixels, const cv::Vec3b& bgr) {
  long found = 0;
  for (int y = 0; y < pixels.rows; ++y)
    for (int x = 0; x < pixels.cols; ++x) found += pixels.at<cv::Vec3b>(y, x) == bgr;
  return found;
}

// `count` users of 40 kinds of people (sex, age, stature and mobility aid as their runs read them,
// every group of sex, age band and aid among them): a walk every user ends and a reach that the
// shorter fail by a margin of their own, a few never reaching it.
std::vector<SimulationCascade::UserOutcome> syntheticUsers(const fs::path& folder, int count) {
  const int kinds = 40;
  const char* const sexes[] = {"female", "male", ""};
  const char* const aids[] = {"", "cane", "walker", "manual wheelchair", "powered wheelchair", ""};
  std::vector<UserModelPerson> persons(kinds);
  for (int k = 0; k < kinds; ++k) {
    UserModelPerson::Values values;
    values.given = true;
    values.sex = sexes[k % 3];
    values.age = k % 10 == 9 ? -1 : 18 + 2 * k;
    values.stature = 1.50 + 0.01 * k;
    values.mobilityAid = aids[k % 6];
    EXPECT_TRUE(persons[k].SetValues(values));
  }
  std::vector<SimulationCascade::UserOutcome> users;
  for (int u = 0; u < count; ++u) {
    const int kind = u % kinds;
    users.emplace_back((folder / ("Person" + std::to_string(kind) + ".usi")).string());
    SimulationCascade::UserOutcome& user = users.back();
    user.person = persons[kind];
    const bool reaches = kind >= 15;
    const bool starts = u % 97 != 0;
    user.tasks.emplace_back("walk", "Walk to the shelf");
    user.tasks.back().state = SimulationCascade::Succeeded;
    user.tasks.back().duration = 3.0 + 0.0001 * u;
    user.tasks.emplace_back("reach", "Reach the top shelf");
    if (starts) {
      user.tasks.back().state = reaches ? SimulationCascade::Succeeded : SimulationCascade::Failed;
      user.tasks.back().duration = reaches ? 1.5 + 0.0002 * u : 10.0;
      if (!reaches)
        user.tasks.back().reason =
            "Cannot reach target! Distance from target: " + std::to_string(0.1 * (15 - kind)) +
            "cm.";
    } else {
      user.tasks.back().state = SimulationCascade::Failed;
      user.tasks.back().reason = "no path";
    }
    user.state = reaches && starts ? SimulationCascade::Succeeded : SimulationCascade::Failed;
    user.duration = user.tasks.front().duration + std::max(0.0, user.tasks.back().duration);
  }
  return users;
}

// The joint effort of the users as the host's spool sums it: 50 joints each, the torques and
// comfort factors differing from user to user.
host::JointEffort syntheticEffort(const std::vector<SimulationCascade::UserOutcome>& users) {
  host::JointStatsSpool spool("Reach");
  for (std::size_t u = 0; u < users.size(); ++u) {
    std::unique_ptr<DataUserStats> stats(new DataUserStats("User" + std::to_string(u)));
    for (int j = 0; j < 50; ++j) {
      DataJointStatsSeries* series = new DataJointStatsSeries("Joint" + std::to_string(j));
      series->SetSessionStat(DataJointStatsSeries::MeanTorque,
                             0.5 * j + static_cast<double>(u % 13));
      series->SetSessionStat(DataJointStatsSeries::ComfortFactor,
                             0.02 * j + 0.001 * static_cast<double>(u % 17));
      stats->AddJointStatsSeries(series);
    }
    spool.AddFinished(std::move(stats), "", users[u].person);
  }
  return spool.Effort();
}

// A page of 200 users and one of 10,000 each stay under 300 KB: no row per user, but the share
// chart, a bar per group, the exclusion table, the times counted per span and the heat maps of
// groups by joints; Chromium draws their green and red bars, the green ones as long as the shares
// of their rows say, and the heat maps' cells.
TEST(LargeBatchPage, TwoHundredUsersAndTenThousandMakeASmallPageOfAggregatesThatChromiumDraws) {
  for (const int users_count : {200, 10000}) {
    SCOPED_TRACE(std::to_string(users_count) + " users");
    ScopedWorkDir work;
    const fs::path folder = work.Path();
    host::BatchFacts facts;
    facts.scene = "Kitchen.xml";
    facts.scenario = "Data/Scenarios/Reach.xml";
    facts.designName = "Kitchen";
    const std::vector<SimulationCascade::UserOutcome> users = syntheticUsers(folder, users_count);
    const host::JointEffort effort = syntheticEffort(users);
    const std::string page = host::BatchPage(facts, effort, users, host::AnalyseBatch(users));
    EXPECT_LT(page.size(), 300000u);
    std::cout << "The page of " << users_count << " users: " << page.size() << " bytes\n";
    EXPECT_EQ(count(page, "class=\"run\""), 0) << "no bar per user";
    EXPECT_EQ(count(page, "data-user="), 0) << "no row per user";
    EXPECT_EQ(count(page, "class=\"time-bin\""), 3 * 20);
    EXPECT_EQ(count(page, "class=\"share-row\""), 3);
    EXPECT_EQ(count(page, "class=\"group-row\""), 3 * (3 + 6 + 5 + 5))
        << "sex and age bands, each with \"not given\", stature fifths, and every aid and none";
    // Every user, then 3 sexes, 6 age bands and 5 aids (as many groups as the users can make): in
    // each heat map and the least comfortable joints.
    EXPECT_EQ(count(page, "<tr data-grouping="), 3 * 15);
    EXPECT_EQ(count(page, "<td class=\"cell\""), 2 * 15 * 50);
    EXPECT_NE(page.find("<tr data-grouping=\"\" data-group=\"every user\" data-users=\"" +
                        std::to_string(users_count) + "\">"),
              std::string::npos);
    EXPECT_NE(page.find("data-capability=\"reach and range of motion\""), std::string::npos);
    EXPECT_NE(page.find("class=\"time-none\" data-task=\"reach\" data-count=\"" +
                        std::to_string((users_count + 96) / 97) + "\""),
              std::string::npos);
    EXPECT_NE(page.find("each user's time is in the table (--csv)"), std::string::npos);
    // The same page twice: nothing on it depends on the clock or the order of a hash.
    EXPECT_EQ(host::BatchPage(facts, effort, users, host::AnalyseBatch(users)), page);

    const cv::Mat pixels = screenshot(folder, page);
    ASSERT_FALSE(pixels.empty());
    const long green = pixelsOf(pixels, cv::Vec3b(50, 125, 46));  // #2e7d32
    const long red = pixelsOf(pixels, cv::Vec3b(40, 40, 198));    // #c62828
    // Every share bar (a track of 420 px, 14 px high, its whisker over some of it) and group bar.
    double shares = 0.0;
    for (std::size_t at = page.find("data-share=\""); at != std::string::npos;
         at = page.find("data-share=\"", at + 1)) {
      const std::size_t row = page.rfind("<tr class=\"", at);
      const std::string kind = page.substr(row + 11, page.find('"', row + 11) - row - 11);
      if (kind == "share-row" || kind == "group-row") shares += std::atof(page.c_str() + at + 12);
    }
    EXPECT_GT(green, static_cast<long>(0.5 * 420 * 14 * shares));
    EXPECT_GT(red, 420 * 14 / 4) << "the failure groups' and the histogram's red bars";
    // The torque map's cells (16 px square in a white border): the highest mean torque of any
    // group, its last joint's, in the ramp's darkest colour.
    EXPECT_GE(pixelsOf(pixels, cv::Vec3b(107, 48, 8)), 14 * 14) << "the darkest cell (#08306b)";
  }
}

// The page of a sweep of 40 users over five values: a chart per part whose curve falls with the
// value inside its shaded band, drawn by Chromium, and a small page.
TEST(LargeBatchPage, ASweepsPageDrawsTheCurveWithItsBand) {
  ScopedWorkDir work;
  host::PartCurve part;
  part.part = "Reach";
  const double values[] = {1.6, 1.8, 2.0, 2.2, 2.4};
  for (int v = 0; v < 5; ++v) {
    part.variants.push_back({std::to_string(v), values[v], {}});
    for (int u = 0; u < 40; ++u) part.variants.back().succeeded.push_back(u % 4 >= v);
  }
  part.curve = populations::CurveOf(part.variants);
  const std::string page =
      host::SweepPage("wallShelf@posAbs.z", "Kitchen.xml", "Reach.xml", {part, part});
  EXPECT_LT(page.size(), 20000u);
  EXPECT_EQ(count(page, "<svg class=\"curve\""), 2);
  EXPECT_EQ(count(page, "<circle class=\"point"), 10);
  EXPECT_EQ(count(page, "<circle class=\"point first\""), 2) << "the run's end, at 100 %";
  EXPECT_NE(page.find("data-value=\"4\" data-share=\"0\""), std::string::npos);
  EXPECT_NE(page.find("Values that accommodate 95 %: 0.</p>"), std::string::npos);
  EXPECT_NE(page.find("The run of them from 0, where the curve rises to, ends at 0.</p>"),
            std::string::npos);
  EXPECT_EQ(page.find("not monotone"), std::string::npos);

  const cv::Mat pixels = screenshot(work.Path(), page);
  ASSERT_FALSE(pixels.empty());
  EXPECT_GT(pixelsOf(pixels, cv::Vec3b(167, 214, 165)), 2 * 500) << "the bands (#a5d6a7)";
  EXPECT_GT(pixelsOf(pixels, cv::Vec3b(50, 125, 46)), 2 * 100) << "the points (#2e7d32)";
  EXPECT_GT(pixelsOf(pixels, cv::Vec3b(192, 101, 21)), 2 * 50) << "the first points (#1565c0)";
}

// A sweep of 10,000 users over nine heights given from high to low, each user reaching up to a
// height of their own: the bars of the users' limits count each user at the highest height they
// still reach, the dashed line stands at the highest height accommodating 95 %, and the page, drawn
// by Chromium, stays small.
TEST(LargeBatchPage, ASweepsPageShowsWhereTheUsersFail) {
  ScopedWorkDir work;
  host::PartCurve part;
  part.part = "Reach";
  const int heights[] = {220, 210, 200, 190, 180, 170, 160, 150, 140};  // in cm
  const char* const labels[] = {"2.2", "2.1", "2.0", "1.9", "1.8", "1.7", "1.6", "1.5", "1.4"};
  for (int v = 0; v < 9; ++v) {
    part.variants.push_back({labels[v], heights[v] / 100.0, {}});
    for (int u = 0; u < 10000; ++u)
      part.variants.back().succeeded.push_back(heights[v] <= 150 + u % 100);
  }
  part.curve = populations::CurveOf(part.variants);
  ASSERT_EQ(part.curve.runEnd, 7);
  const std::string page =
      host::SweepPage("wallShelf@posAbs.z", "Kitchen.xml", "Reach.xml", {part});
  EXPECT_LT(page.size(), 2000000u);
  EXPECT_LT(page.size(), 20000u) << "drawn from one count per value";
  EXPECT_EQ(count(page, "<rect class=\"limit"), 10);
  const struct {
    const char* value;
    int users;
  } bars[] = {{"2.2", 3000}, {"2.1", 1000}, {"1.5", 1000}, {"1.4", 0}, {"none", 0}};
  for (const auto& bar : bars)
    EXPECT_NE(page.find("data-value=\"" + std::string(bar.value) + "\" data-users=\"" +
                        std::to_string(bar.users) + "\""),
              std::string::npos)
        << bar.value;
  EXPECT_EQ(count(page, "<line class=\"target\" x1="), 2) << "the curve's and the bars' lines";

  const cv::Mat pixels = screenshot(work.Path(), page);
  ASSERT_FALSE(pixels.empty());
  EXPECT_GT(pixelsOf(pixels, cv::Vec3b(192, 107, 92)), 8 * 500) << "the bars (#5c6bc0)";
  EXPECT_GT(pixelsOf(pixels, cv::Vec3b(40, 40, 198)), 2 * 100) << "the dashed lines (#c62828)";
}

}  // namespace
