// Taking the jar from the kitchen's wall shelf: the task succeeds only when the right hand closes
// on the jar and holds it, not when the palm merely comes near the shelf's old touch point. The
// same users run the touch (reach the shelf's point) and the take (the bundled scenario).
#include <cstdio>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Foundation/KestrumObject.h"
#include "Simulation/Simulation.h"
#include "Simulation/SimulationCascade.h"
#include "TestSupport.h"
#include "tests/Simulation/KitchenCascade.h"

namespace {

typedef SimulationCascade::State S;

// The default man of this stature (a body-mass index of 23), written into the current folder;
// with stiff fingers, every finger joint of both hands flexes by at most 0 degrees.
std::string user(double stature, bool stiffFingers) {
  std::string text = kestrumtest::DefaultManOfStature(stature);
  if (stiffFingers) {
    const std::string before = text;
    text = std::regex_replace(text, std::regex("<flexion([ABC]) maxValue=\"[0-9]+\"/>"),
                              "<flexion$1 maxValue=\"0\"/>");
    EXPECT_NE(text, before);
  }
  char name[60];
  std::snprintf(name, sizeof name, "User %.3f m%s.usi", stature, stiffFingers ? " stiff" : "");
  std::ofstream(name) << text;
  return name;
}

// The bundled take, and the touch it replaced: the palm within 5 cm of the shelf's point (4 cm
// before the board's edge and above it), rising on the toes where that helps, beside the task
// model in the current folder.
std::string scenario(bool take) {
  const std::string folder = "Data/Scenarios/";
  std::ofstream("ReachHighShelf.usi") << vantor::test::ReadFile(folder + "ReachHighShelf.usi");
  std::string text = vantor::test::ReadFile(folder + "ReachHighShelf.xml");
  if (take) {
    std::ofstream("Take.xml") << text;
    return "Take.xml";
  }
  const std::size_t from = text.find("\t<taskRule name=\"ShelfStart\"");
  const std::size_t to = text.find("\t<!-- POSES: -->");
  EXPECT_NE(from, std::string::npos);
  EXPECT_NE(to, std::string::npos);
  const std::string chain = "data1=\"RightShoulder_RightWrist_1ef\" data2=\"shelfReach\"";
  text.replace(from, to - from,
               "\t<taskRule name=\"ShelfStart\" parentTask=\"reachShelf\">\n"
               "\t\t<condition type=\"TaskJustStarted\" />\n"
               "\t\t<result type=\"ApplyPoseInstantly\" data1=\"underShelf\" />\n"
               "\t\t<result type=\"MoveEndEffectorsToPoiSet\" " +
                   chain +
                   " param1=\"1.5\" param2=\"0.05\" />\n"
                   "\t</taskRule>\n"
                   "\t<taskRule name=\"ShelfReached\" parentTask=\"reachShelf\">\n"
                   "\t\t<condition type=\"DistanceAverage_EndEffectorsFromPoiSet_LessThan\" " +
                   chain +
                   " param1=\"0.05\" />\n"
                   "\t\t<condition type=\"HumanoidIsFree\" />\n"
                   "\t\t<result type=\"SetTaskState\" param1=\"Succeeded\" />\n"
                   "\t</taskRule>\n"
                   "\t<taskRule name=\"ShelfTimedOut\" parentTask=\"reachShelf\">\n"
                   "\t\t<condition type=\"TimeSinceTaskStarted_GreaterThan\" param1=\"10\" />\n"
                   "\t\t<result type=\"SetTaskState\" param1=\"Failed\" />\n"
                   "\t</taskRule>\n\n");
  std::ofstream("Touch.xml") << text;
  return "Touch.xml";
}

}  // namespace

// At each level: a user whose palm gets near the shelf's old point but whose hand cannot hold
// the jar fails the take, his fingers without the range to close on it, or his palm short of the
// grasp point a little farther and higher than the old one; a user who holds it takes it.
TEST(JarGrasp, TheTakeSucceedsOnlyForAHandThatHoldsTheJar) {
  vantor::test::ScopedWorkDir work;
  struct Case {
    int level;
    double stature;
    bool stiffFingers;
    S take;
    const char* reason;  // in the failed take's reason
  };
  const Case cases[] = {
      {1, 1.90, false, S::Succeeded, ""},
      {1, 1.90, true, S::Failed, "The hand cannot hold the jar"},
      {1, 1.68, false, S::Failed, "Cannot reach target!"},
      {2, 1.90, false, S::Succeeded, ""},
      {2, 1.90, true, S::Failed, "The hand cannot hold the jar"},
      {2, 1.76, false, S::Failed, "Cannot reach target!"},
  };
  for (int level = 1; level <= 2; ++level) {
    std::vector<const Case*> atLevel;
    std::vector<std::string> users;
    for (const Case& c : cases) {
      if (c.level != level) continue;
      atLevel.push_back(&c);
      users.push_back(user(c.stature, c.stiffFingers));
    }
    const std::vector<SimulationCascade::UserOutcome> touch =
        kestrumtest::RunKitchenCascade(scenario(false), level, users);
    const std::vector<SimulationCascade::UserOutcome> take =
        kestrumtest::RunKitchenCascade(scenario(true), level, users);
    ASSERT_EQ(touch.size(), users.size());
    ASSERT_EQ(take.size(), users.size());
    for (std::size_t u = 0; u < users.size(); ++u) {
      const Case& c = *atLevel[u];
      SCOPED_TRACE("level " + std::to_string(level) + ", " + users[u]);
      EXPECT_EQ(touch[u].state, S::Succeeded) << "the palm reaches the old point";
      ASSERT_EQ(take[u].tasks.size(), 1u);
      EXPECT_EQ(take[u].state, c.take) << take[u].tasks[0].reason;
      EXPECT_NE(take[u].tasks[0].reason.find(c.reason), std::string::npos)
          << take[u].tasks[0].reason;
    }
  }
}
