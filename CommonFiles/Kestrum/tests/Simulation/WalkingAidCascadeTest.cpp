// Cane and walker users in the sample kitchen: the cane's hand does not take the jar, open the
// door or the drawer; a walker user keeps both hands on it while walking, stands back by the
// frame's depth and reaches that much less far; both walk at their aid's measured speed.
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Body/Bone.h"
#include "Body/BoneManager.h"
#include "Body/BonePoi.h"
#include "Foundation/KestrumObject.h"
#include "Human/Model/HumanModel.h"
#include "Human/Model/WalkingAid.h"
#include "Simulation/Simulation.h"
#include "Simulation/SimulationCascade.h"
#include "TestSupport.h"
#include "tests/support/DefaultHumanFiles.h"

namespace {

typedef SimulationCascade::State S;

const char* const kKitchen = "Data/SceneModels/Kitchen.xml";
const char* const kDefaultUser = "Data/UserModels/UserModel6 - Default.usi";

// The default user getting about with this aid, written into the current folder.
std::string aidUser(const std::string& aid) {
  std::string text = vantor::test::ReadFile(kDefaultUser);
  text.insert(text.find("<uiModel>") + 9, "<person><mobilityAid value=\"" + aid + "\"/></person>");
  const std::string name = "User with a " + aid + ".usi";
  std::ofstream(name) << text;
  return name;
}

// A copy of a sample scenario with `from` replaced by `to`, beside its task model, in the current
// folder.
std::string editedScenario(const std::string& scenario, const std::string& from,
                           const std::string& to) {
  const std::string folder = "Data/Scenarios/";
  std::string text = vantor::test::ReadFile(folder + scenario + ".xml");
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  std::ofstream(scenario + "Edited.xml") << text;
  std::ofstream(scenario + ".usi") << vantor::test::ReadFile(folder + scenario + ".usi");
  return scenario + "Edited.xml";
}

class WalkingAidCascade : public ::testing::Test {
 protected:
  WalkingAidCascade() {
    KestrumObject::Initialize();
    sim.reset(new Simulation("MySim", 0));
    kestrumtest::UseDefaultHumanFiles(*sim);
    sim->CreateHumanModel();
  }
  // Runs the users through the scenario at the kinematic level; the simulation keeps the last
  // user's human.
  const std::vector<SimulationCascade::UserOutcome>& Run(const std::string& scenario,
                                                         const std::vector<std::string>& users) {
    cascade.reset(new SimulationCascade(sim.get()));
    cascade->SetSimulationLevel(1);
    cascade->SetSceneModel(kKitchen);
    cascade->SetScenarioModel(scenario.c_str());
    for (const std::string& user : users) cascade->AddVirtualUserModel(user.c_str());
    EXPECT_EQ(cascade->Run(), SimulationCascade::AllUsersRun);
    return cascade->GetUserOutcomes();
  }

  vantor::test::ScopedWorkDir dir;
  std::unique_ptr<Simulation> sim;
  std::unique_ptr<SimulationCascade> cascade;
};

}  // namespace

// Every sample task that moves the right hand fails at once for a cane user, for the reason that
// the hand holds the cane; the same person without the cane manages it, and the tasks that move
// no hand (the walk, the look at the label) go as they do without it.
TEST_F(WalkingAidCascade, TheCaneHandTakesNothing) {
  const struct {
    const char* scenario;
    std::size_t task;  // the first task that moves the right hand
    std::vector<S> unaided;
    std::vector<S> withCane;
  } cases[] = {
      {"ReachHighShelf", 0, {S::Succeeded}, {S::Failed}},
      {"FetchFromShelf",
       2,
       {S::Succeeded, S::Succeeded, S::Succeeded},
       {S::Succeeded, S::Succeeded, S::Failed}},
      {"OpenDoor", 0, {S::Succeeded, S::Succeeded}, {S::Failed, S::Waiting}},
      {"OpenDrawer", 0, {S::Succeeded, S::Succeeded}, {S::Failed, S::Waiting}},
  };
  const std::string cane = aidUser("cane");
  for (const auto& c : cases) {
    const auto& outcomes =
        Run(std::string("Data/Scenarios/") + c.scenario + ".xml", {kDefaultUser, cane});
    ASSERT_EQ(outcomes.size(), 2u);
    std::vector<S> states[2];
    for (std::size_t u = 0; u < 2; ++u)
      for (const SimulationCascade::TaskOutcome& task : outcomes[u].tasks)
        states[u].push_back(task.state);
    EXPECT_EQ(states[0], c.unaided) << c.scenario;
    EXPECT_EQ(states[1], c.withCane) << c.scenario;
    const SimulationCascade::TaskOutcome& refused = outcomes[1].tasks.at(c.task);
    EXPECT_EQ(refused.reason, "The right hand holds the cane") << c.scenario;
    // Refused at once: no reach was tried until a time-out.
    EXPECT_LT(refused.duration, 0.1) << c.scenario;
  }
}

// A walker user stands inside the frame at the shelf: the body stands back by the frame's depth,
// and the raised hand, stretched toward a point out of either's reach, stops that much short of
// where the same person's stops without the walker. At the shelf itself the person takes the jar
// without the walker and falls short with it.
TEST_F(WalkingAidCascade, AWalkerKeepsTheBodyTheFramesDepthBack) {
  const std::string walker = aidUser("walker");
  const auto& atShelf = Run("Data/Scenarios/ReachHighShelf.xml", {kDefaultUser, walker});
  EXPECT_EQ(atShelf.at(0).state, S::Succeeded);
  EXPECT_EQ(atShelf.at(1).state, S::Failed);
  // The reason names the walker, which put the body back.
  const std::string& shortOf = atShelf.at(1).tasks.at(0).reason;
  EXPECT_NE(shortOf.find("Cannot reach target!"), std::string::npos) << shortOf;
  EXPECT_NE(shortOf.find("The user stands inside the walker's frame, 0.45 m back."),
            std::string::npos)
      << shortOf;

  // A metre back from the shelf, out of everybody's reach: the arm stretches toward the shelf,
  // flat-footed (the body's place is compared, which a rise on the toes would move).
  const std::string away =
      editedScenario("ReachHighShelf", "posAbs=\"-2.48, 0.2, 0\"", "posAbs=\"-1.48, 0.2, 0\"");
  {
    std::string text = vantor::test::ReadFile(away);
    const std::string toes = " param2=\"0.03\"";
    ASSERT_NE(text.find(toes), std::string::npos);
    text.erase(text.find(toes), toes.size());
    std::ofstream(away) << text;
  }
  double root[2][3], palm[2][3];
  const std::string users[2] = {kDefaultUser, walker};
  for (int u = 0; u < 2; ++u) {
    const auto& outcomes = Run(away, {users[u]});
    EXPECT_EQ(outcomes.at(0).state, S::Failed) << users[u];
    HumanModel* human = sim->GetHumanModel();
    const double* at = human->GetBoneManager()->GetBoneRoot()->GetPosAbs();
    for (int k = 0; k < 3; ++k) root[u][k] = at[k];
    human->GetPoi(BonePoi::RightPalm)->GetPosAbs(palm[u]);
  }
  // The user faces -x, toward the shelf on the wall.
  EXPECT_NEAR(root[1][0] - root[0][0], WalkingAid::kWalkerDepth, 1e-6);
  EXPECT_NEAR(root[1][1], root[0][1], 1e-6);
  // From farther back the arm points a little lower at the shelf, so its hand lies a few
  // centimetres less far forward of the body: the hand ends short by the depth, less that.
  EXPECT_LE(palm[1][0] - palm[0][0], WalkingAid::kWalkerDepth);
  EXPECT_GT(palm[1][0] - palm[0][0], WalkingAid::kWalkerDepth - 0.05);
}

// A reach asked for while the walk is under way: a walker user's hands are both on the walker,
// a cane user's right hand on the cane; the task fails at once for the reason of each.
TEST_F(WalkingAidCascade, AWalkerUsersHandsStayOnItWhileWalking) {
  const std::string reachWhileWalking = editedScenario(
      "WalkToTable", "<result type=\"WalkToTarget\" />",
      "<result type=\"WalkToTarget\" />\n\t\t<result type=\"MoveEndEffectorsToPoiSet\" "
      "data1=\"RightShoulder_RightWrist_1ef\" data2=\"shelfReach\" param1=\"1.5\" />");
  const auto& outcomes = Run(reachWhileWalking, {kDefaultUser, aidUser("walker"), aidUser("cane")});
  ASSERT_EQ(outcomes.size(), 3u);
  EXPECT_EQ(outcomes[0].tasks.at(0).reason.find("walker"), std::string::npos)
      << outcomes[0].tasks.at(0).reason;
  const char* const reasons[3] = {"", "Both hands hold the walker while the user walks",
                                  "The right hand holds the cane"};
  for (int u = 1; u < 3; ++u) {
    EXPECT_EQ(outcomes[u].tasks.at(0).state, S::Failed) << outcomes[u].userModel;
    EXPECT_EQ(outcomes[u].tasks.at(0).reason, reasons[u]) << outcomes[u].userModel;
  }
}

// The walk to the table takes the unaided user's time scaled by the unaided speed over the aid's:
// the cane and the walker users walk the same path at the speeds measured for their aids.
TEST_F(WalkingAidCascade, AidUsersWalkAtTheirMeasuredSpeed) {
  const auto& outcomes =
      Run("Data/Scenarios/WalkToTable.xml", {kDefaultUser, aidUser("cane"), aidUser("walker")});
  ASSERT_EQ(outcomes.size(), 3u);
  for (const auto& outcome : outcomes) ASSERT_EQ(outcome.state, S::Succeeded) << outcome.userModel;
  const double unaided = outcomes[0].tasks.at(0).duration;
  ASSERT_GT(unaided, 1.0);
  const double speeds[3] = {1.37, WalkingAid::kCaneSpeed, WalkingAid::kWalkerSpeed};
  for (int u = 1; u < 3; ++u) {
    const double expected = unaided * speeds[0] / speeds[u];
    EXPECT_NEAR(outcomes[u].tasks.at(0).duration, expected, 0.03 * expected)
        << outcomes[u].userModel;
  }
}
