// Users of other sizes in the sample kitchen: the body a user model's stature gives decides what
// the user reaches, and short and tall users walk at both simulation levels.
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Foundation/KestrumObject.h"
#include "Simulation/Simulation.h"
#include "Simulation/SimulationCascade.h"
#include "TestSupport.h"
#include "tests/Simulation/KitchenCascade.h"
#include "tests/support/DefaultHumanFiles.h"

namespace {

typedef SimulationCascade::State S;

// The default user with this stature (and a body-mass index of 23), written into the current
// folder under a name that says the stature.
std::string userOfStature(double stature) {
  std::string text = kestrumtest::DefaultManOfStature(stature, 2);
  char name[40];
  std::snprintf(name, sizeof name, "User %.2f m.usi", stature);
  std::ofstream(name) << text;
  return name;
}

std::vector<S> runKitchen(const char* scenario, int level, const std::vector<std::string>& users) {
  std::vector<S> states;
  for (const auto& outcome : kestrumtest::RunKitchenCascade(scenario, level, users))
    states.push_back(outcome.state);
  return states;
}

}  // namespace

// The shelf's reach point lies where the standard man's raised arm gets to: a tall user reaches
// it with room to spare, a short one does not, with the same default capabilities.
TEST(BodySizeCascade, TheTopShelfIsForTallUsers) {
  vantor::test::ScopedWorkDir dir;
  const std::vector<S> states = runKitchen("Data/Scenarios/ReachHighShelf.xml", 1,
                                           {userOfStature(1.90), userOfStature(1.55)});
  EXPECT_EQ(states, (std::vector<S>{S::Succeeded, S::Failed}));
}

TEST(BodySizeCascade, ShortAndTallUsersWalkAtBothLevels) {
  vantor::test::ScopedWorkDir dir;
  const std::vector<std::string> users = {userOfStature(1.55), userOfStature(1.95)};
  for (int level : {1, 2})
    EXPECT_EQ(runKitchen("Data/Scenarios/WalkToTable.xml", level, users),
              (std::vector<S>{S::Succeeded, S::Succeeded}))
        << "level " << level;
}
