// Rising on the toes for a high reach in the sample kitchen: a user whose raised arm falls short
// of the top shelf by less than a heel rise takes the jar on the toes where the scenario lets the
// reach rise, and fails where it does not or where the user's ankles cannot flex; the task says
// whether the user rose.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Body/Bone.h"
#include "Body/BoneJointManager.h"
#include "Body/BoneManager.h"
#include "Body/DataConfiguration.h"
#include "Body/DataDof.h"
#include "Body/DataJoint.h"
#include "Foundation/KestrumObject.h"
#include "Human/Model/HumanModel.h"
#include "Motion/IK/TipToeRise.h"
#include "Simulation/Simulation.h"
#include "Simulation/SimulationCascade.h"
#include "TestSupport.h"
#include "tests/Simulation/KitchenCascade.h"
#include "tests/support/DefaultHumanFiles.h"

namespace {

typedef SimulationCascade::State S;

const char* const kShelfScenario = "ReachHighShelf";

// The default user of this stature (a body-mass index of 23) whose ankles plantar flex by at most
// the given degrees, written into the current folder.
std::string user(double stature, int plantarFlexion) {
  std::string text = kestrumtest::DefaultManOfStature(stature);
  const std::string full = "<plantarFlexion maxValue=\"50\"/>";
  const std::string given = "<plantarFlexion maxValue=\"" + std::to_string(plantarFlexion) + "\"/>";
  for (int side = 0; side < 2; ++side) {
    const std::size_t at = text.find(full);
    EXPECT_NE(at, std::string::npos);
    if (at != std::string::npos) text.replace(at, full.size(), given);
  }
  char name[60];
  std::snprintf(name, sizeof name, "User %.3f m %d deg.usi", stature, plantarFlexion);
  std::ofstream(name) << text;
  return name;
}

// The sample scenario as bundled (the reach may rise on the toes), or without the reach's leave
// to rise, beside its task model in the current folder.
std::string shelfScenario(bool toes) {
  const std::string folder = "Data/Scenarios/";
  std::string text = vantor::test::ReadFile(folder + kShelfScenario + ".xml");
  const std::string leave = " param2=\"0.03\"";
  const std::size_t at = text.find(leave);
  EXPECT_NE(at, std::string::npos);
  if (!toes && at != std::string::npos) text.erase(at, leave.size());
  const std::string name = std::string(kShelfScenario) + (toes ? "Toes.xml" : "Flat.xml");
  std::ofstream(name) << text;
  std::ofstream(std::string(kShelfScenario) + ".usi")
      << vantor::test::ReadFile(folder + kShelfScenario + ".usi");
  return name;
}

// Statures (m) of the default man: the raised arm falls short of the jar's grasp point by less
// than a heel rise, and reaches it with room to spare.
const double kShortOfTheShelf = 1.72;
const double kTallEnough = 1.90;

osg::Vec3d jointAt(DataConfiguration& pose, const char* name) {
  const double* p = pose.GetJointData(name)->GetPosAbs();
  return osg::Vec3d(p[0], p[1], p[2]);
}

osg::Vec3d between(DataConfiguration& pose, const char* left, const char* right) {
  return (jointAt(pose, left) + jointAt(pose, right)) * 0.5;
}

// The default human standing, and the rise of its pose with the centre of mass its bodies give.
class TipToeRiseOfTheDefaultMan : public ::testing::Test {
 protected:
  TipToeRiseOfTheDefaultMan() {
    KestrumObject::Initialize();
    sim.reset(new Simulation("MySim", 0));
    kestrumtest::UseDefaultHumanFiles(*sim);
    sim->CreateHumanModel();
    human = sim->GetHumanModel();
  }
  std::unique_ptr<DataConfiguration> Standing() {
    std::unique_ptr<DataConfiguration> pose(
        new DataConfiguration(human->GetJointManager()->GetDataConfiguration()));
    Bone* root = human->GetBoneManager()->GetBoneRoot();
    const double* p = root->GetPosAbs();
    pose->SetPosAbs(osg::Vec3d(p[0], p[1], p[2]));
    pose->SetQuatAbs(root->GetQuatAbs());
    pose->SetIgnoreGlobalTransform(false);
    pose->UpdateLocalTransforms();
    pose->UpdateGlobalTransforms();
    return pose;
  }
  osg::Vec3d CentreOf(DataConfiguration* pose) {
    human->ApplyConfiguration(pose);
    double c[3];
    human->GetBoneManager()->ComputeCenterOfMass(c);
    return osg::Vec3d(c[0], c[1], c[2]);
  }
  double Raise(DataConfiguration* pose, double most = TipToeRise::PublishedRise()) {
    const TipToeRise rise([this](DataConfiguration* p) { return CentreOf(p); }, most,
                          TipToeRise::BalanceMargin());
    const double height = rise.Raise(pose);
    pose->UpdateLocalTransforms();
    pose->UpdateGlobalTransforms();
    return height;
  }
  // Both ankles keep this much plantar flexion beyond their standing angle (rad).
  void LeaveFlexion(DataConfiguration* pose, double left) {
    for (const char* name : {"LeftAnkle_joint", "RightAnkle_joint"}) {
      DataDof* dof = pose->GetJointData(name)->GetDof(0u);
      dof->SetAngleMax(dof->GetAngle() + left);
    }
  }

  vantor::test::ScopedWorkDir dir;
  std::unique_ptr<Simulation> sim;
  HumanModel* human = nullptr;
};

}  // namespace

// The default man's full ankle range (50 degrees) lifts his ankles by some 9 cm, just under the
// published heel rise; the balls of the feet stay where they stood, the toes stay level, and the
// body leans until its centre of mass is over the forefoot.
TEST_F(TipToeRiseOfTheDefaultMan, RisesOnTheBallsOfTheFeetBalanced) {
  std::unique_ptr<DataConfiguration> pose = Standing();
  const osg::Vec3d balls = between(*pose, "LeftToe_joint", "RightToe_joint");
  const osg::Vec3d ankles = between(*pose, "LeftAnkle_joint", "RightAnkle_joint");
  osg::Vec3d forward = balls - ankles;
  forward.z() = 0.0;
  forward.normalize();
  const double toes = jointAt(*pose, "LeftToe_joint").z();

  const double rise = Raise(pose.get());
  EXPECT_GT(rise, 0.08);
  EXPECT_LE(rise, TipToeRise::PublishedRise());
  EXPECT_NEAR(between(*pose, "LeftAnkle_joint", "RightAnkle_joint").z() - ankles.z(), rise, 1e-9);
  EXPECT_LT((between(*pose, "LeftToe_joint", "RightToe_joint") - balls).length(), 1e-6);
  EXPECT_NEAR(jointAt(*pose, "LeftToe_joint").z(), toes, 1e-6);
  const double ahead = (CentreOf(pose.get()) - balls) * forward;
  EXPECT_NEAR(ahead, TipToeRise::BalanceMargin(), 0.006);
}

// A person who rises less than the ankles allow rises by that much.
TEST_F(TipToeRiseOfTheDefaultMan, TheMostRiseBoundsTheRise) {
  std::unique_ptr<DataConfiguration> pose = Standing();
  EXPECT_NEAR(Raise(pose.get(), 0.05), 0.05, 0.0005);
}

// Less plantar flexion left, less rise; none left, no rise and the pose as it stood.
TEST_F(TipToeRiseOfTheDefaultMan, TheAnklesRangeBoundsTheRise) {
  std::unique_ptr<DataConfiguration> full = Standing();
  const double most = Raise(full.get());
  std::unique_ptr<DataConfiguration> little = Standing();
  LeaveFlexion(little.get(), 10.0 * M_PI / 180.0);
  const double some = Raise(little.get());
  EXPECT_GT(some, 0.005);
  EXPECT_LT(some, most - 0.01);

  std::unique_ptr<DataConfiguration> stiff = Standing();
  LeaveFlexion(stiff.get(), 0.0);
  const osg::Vec3d base = stiff->GetPosAbs();
  EXPECT_EQ(Raise(stiff.get()), 0.0);
  EXPECT_EQ(stiff->GetPosAbs(), base);
}

TEST(TipToeReach, OnlyTheToesTakeTheJarWhereTheScenarioAndTheAnklesAllowIt) {
  vantor::test::ScopedWorkDir dir;
  const struct Case {
    const char* what;
    bool toes;
    double stature;
    int plantarFlexion;
    int level;
    S state;
    bool onToes;
  } cases[] = {
      {"short of the shelf, the reach may rise", true, kShortOfTheShelf, 50, 1, S::Succeeded, true},
      {"short of the shelf, flat-footed only", false, kShortOfTheShelf, 50, 1, S::Failed, false},
      {"short of the shelf, ankles that do not flex", true, kShortOfTheShelf, 0, 1, S::Failed,
       false},
      {"tall enough, the reach may rise", true, kTallEnough, 50, 1, S::Succeeded, false},
      // The motors never place the body: the reach stays flat-footed.
      {"short of the shelf, the dynamic level", true, kShortOfTheShelf, 50, 2, S::Failed, false},
  };
  for (const Case& c : cases) {
    const std::vector<SimulationCascade::UserOutcome> outcomes = kestrumtest::RunKitchenCascade(
        shelfScenario(c.toes), c.level, {user(c.stature, c.plantarFlexion)});
    ASSERT_EQ(outcomes.size(), 1u) << c.what;
    ASSERT_EQ(outcomes[0].tasks.size(), 1u) << c.what;
    EXPECT_EQ(outcomes[0].state, c.state) << c.what << ": " << outcomes[0].tasks[0].reason;
    EXPECT_EQ(outcomes[0].tasks[0].onToes, c.onToes) << c.what;
  }
}
