// Reach lost with age: two men of 1.75 m, one with the shoulder flexion of men of 18 to 29 and one
// with that of men of 70 to 79 (the bundled population's band means), reach for the kitchen's wall
// shelf at heights 1 cm apart; the older man's highest shelf lies below the younger man's by what
// seated reach studies measure between young and older people, not by twice that.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "HostRun.h"
#include "SweepFixture.h"
#include "TestSupport.h"

namespace {

namespace fs = std::filesystem;
using vantor::test::DefaultUserWith;
using vantor::test::ReadFile;
using vantor::test::RunHost;
using vantor::test::ScopedWorkDir;

// The wall shelf reached with the raised right arm alone, standing flat-footed under it: the
// arm's own reach, whatever else a scenario of the kitchen allows.
const char* const kArmReach = R"(<?xml version="1.0" encoding="UTF-8"?>
<scenario taskModelUsi="ArmReach.usi">
	<!--TASK: kitchen, Kitchen -->
	<!--TASK: reachShelf, Reach the top shelf -->
	<taskRule name="ShelfStart" parentTask="reachShelf">
		<condition type="TaskJustStarted" />
		<result type="ApplyPoseInstantly" data1="underShelf" />
		<result type="MoveEndEffectorsToPoiSet" data1="RightShoulder_RightWrist_1ef" data2="shelfReach" param1="1.5" />
	</taskRule>
	<taskRule name="ShelfReached" parentTask="reachShelf">
		<condition type="DistanceAverage_EndEffectorsFromPoiSet_LessThan" data1="RightShoulder_RightWrist_1ef" data2="shelfReach" param1="0.05" />
		<condition type="HumanoidIsFree" />
		<result type="SetTaskState" param1="Succeeded" />
	</taskRule>
	<taskRule name="ShelfTimedOut" parentTask="reachShelf">
		<condition type="TimeSinceTaskStarted_GreaterThan" param1="10" />
		<result type="ReportFailure_CannotReach" data1="RightHand" data2="shelfReach" />
		<result type="SetTaskState" param1="Failed" />
	</taskRule>
	<pose name="underShelf">
		<baseTransform posAbs="-2.48, 0.2, 0" rotAbs="-90, 0, 0, 1" />
	</pose>
</scenario>
)";

// The scenario's task model.
const char* const kArmReachTasks = R"(<?xml version="1.0" encoding="UTF-8"?>
<taskModel>
	<task id="kitchen" name="Kitchen" type="abstraction">
		<task id="reachShelf" name="Reach the top shelf" type="interaction" />
	</task>
</taskModel>
)";

// The standard man's user model at 1.75 m, of the age, with the shoulder flexion (degrees) of
// both arms.
void writeMan(const fs::path& file, int age, const std::string& flexion) {
  std::string text =
      DefaultUserWith("  <person sex=\"male\" age=\"" + std::to_string(age) +
                      "\">\n    <stature value=\"1.75\" unit=\"m\"/>\n  </person>\n");
  const std::string full = "<shoulder>\n          <flexion maxValue=\"180\"/>";
  int replaced = 0;
  for (std::size_t at = text.find(full); at != std::string::npos; at = text.find(full, at)) {
    text.replace(at, full.size(), "<shoulder>\n          <flexion maxValue=\"" + flexion + "\"/>");
    ++replaced;
  }
  ASSERT_EQ(replaced, 2) << "the default user's two shoulders";
  std::ofstream(file) << text;
}

// Whether the user succeeded at the sweep's value, from its design report.
bool succeeded(const fs::path& folder, const std::string& value, const std::string& user) {
  const std::string design = ReadFile((folder / ("DesignReport-" + value + ".xml")).string());
  const std::size_t at = design.find("<Result VUM=\"" + user + "\"");
  EXPECT_NE(at, std::string::npos) << value << " " << user;
  return at != std::string::npos &&
         design.substr(at, design.find('\n', at) - at).find("Failed") == std::string::npos;
}

}  // namespace

// Shoulder flexion by age is measured by inclinometer, the shoulder girdle's part included; seated
// maximal reach of older people is 4.8 % of upper-limb length shorter than young people's. For a
// man of 1.75 m, whose upper limb (shoulder joint centre to fingertip: 0.818 H less 0.485 H for
// the arm and forearm, 0.108 H for the hand) is 0.441 x 1.75 = 0.772 m, that is 3.7 cm.
TEST(AgeReach, TheOlderMansHighestShelfIsTheYoungMansLessTheMeasuredLoss) {
  ScopedWorkDir work;
  const fs::path folder = work.Path();
  vantor::test::CopyKitchen(folder);
  std::ofstream(folder / "ArmReach.xml") << kArmReach;
  std::ofstream(folder / "ArmReach.usi") << kArmReachTasks;
  ASSERT_NO_FATAL_FAILURE(writeMan(folder / "Young.usi", 24, "177.1"));
  ASSERT_NO_FATAL_FAILURE(writeMan(folder / "Older.usi", 75, "140.6"));

  std::vector<std::string> heights;
  std::string values;
  for (int cm = 192; cm <= 210; ++cm) {
    char text[8];
    std::snprintf(text, sizeof text, "%.2f", cm / 100.0);
    heights.push_back(text);
    values += (values.empty() ? "" : ",") + heights.back();
  }
  const vantor::test::HostOutcome run = RunHost(
      "--batch Kitchen.xml ArmReach.xml Young.usi Older.usi --vary wallShelf@posAbs.z=" + values,
      folder, folder);
  ASSERT_EQ(run.status, 0) << run.out << run.err;

  // Each man reaches every shelf up to his highest and none above it.
  const auto highest = [&](const std::string& user) {
    double top = 0;
    bool above = false;
    for (const std::string& height : heights) {
      const bool reached = succeeded(folder, height, user);
      EXPECT_FALSE(reached && above) << user << " reaches " << height << " above a shelf missed";
      if (reached && !above) top = std::stod(height);
      above = above || !reached;
    }
    return top;
  };
  const double young = highest("Young");
  const double older = highest("Older");
  std::cout << "highest shelf of the young man " << young << " m, of the older man " << older
            << " m\n";
  // Both highest shelves lie inside the swept heights.
  ASSERT_GT(young, std::stod(heights.front()));
  ASSERT_LT(young, std::stod(heights.back()));
  ASSERT_GT(older, std::stod(heights.front()));
  EXPECT_LT(older, young);
  const double measuredLoss = 0.048 * 0.441 * 1.75;
  EXPECT_NEAR(older, young - measuredLoss, 0.02);
}
