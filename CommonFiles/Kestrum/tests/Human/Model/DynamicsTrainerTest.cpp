// The dynamics trainer on a skeleton built in code: the file's structures, the gravity torques of
// the bones below a joint and of the weights, the pose each setup starts from, the motor limits
// set from the torques, and the file's errors.
#include <cmath>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <ode/ode.h>

#include "../../Body/SkeletonTestSupport.h"
#include "Body/BoneManager.h"
#include "DataSetHuman.h"
#include "Human/Model/DynamicsTest.h"
#include "Human/Model/DynamicsTestSetup.h"
#include "Human/Model/DynamicsTrainer.h"
#include "Human/Model/HumanModel.h"
#include "Simulation/Simulation.h"
#include "tests/support/DefaultHumanFiles.h"

namespace dynamicstrainertest {

using skeletontest::Arm;
using skeletontest::StopsWith;
using skeletontest::World;

constexpr double g = 9.80665;

// The test arm (shoulder at (0.2, 0, 1)) with a right upper arm hanging 0.3 m below a right
// shoulder at (-0.2, 0, 1), all bones in a bone manager, with known masses.
struct TrainerArm : Arm {
  TrainerArm() {
    rightShoulder = AddBranch(root, Bone::RightUpperArm, "RightShoulder_joint", BoneJoint::Ball,
                              {-0.2, 0, 1.0}, {-0.2, 0, 0.7});
    for (Bone* b : Bones()) bones.AddBone(b);
    upper->SetMass(2.0);
    lower->SetMass(1.5);
    hand->SetMass(0.5);
    extraBones[0]->SetMass(1.0);
  }
  BoneJoint* rightShoulder;
  BoneManager bones{nullptr};
};

const char* const kTrainerFile = R"(<?xml version="1.0"?>
<trainer>
  <poses>
    <pose name="elbowBent"><joint name="LeftElbow_joint" Flexion="90"/></pose>
    <pose name="elbowBent"><joint name="LeftElbow_joint" Flexion="10"/></pose>
  </poses>
  <weights>
    <weight name="none"/>
    <weight name="load"><mass bone="RightUpperArm" kg="2"/></weight>
    <weight name="two"><mass bone="LeftHand" kg="1"/><mass bone="LeftLowerArm" kg="0.5"/></weight>
    <weight name="load"><mass bone="LeftHand" kg="7"/></weight>
    <weight name="nokg"><mass bone="LeftHand"/></weight>
  </weights>
  <testsSetup>
    <testSetup name="straight">
      <initialPose/>
      <tests>
        <test type="computeBaseTorque_liftChildren" joint="RightShoulder_joint" weight="load"/>
        <test type="computeMinTorque_liftChildren" joint="RightShoulder_joint" weight="load"/>
        <test type="computeBaseTorque_liftChildren" joint="LeftShoulder_joint" weight="none"/>
      </tests>
    </testSetup>
    <testSetup name="bent">
      <initialPose><pose name="elbowBent"/></initialPose>
      <tests>
        <test type="computeMinTorque_liftChildren" joint="LeftShoulder_joint" weight="none"/>
        <test type="computeBaseTorque_liftChildren" joint="LeftElbow_joint" weight="two"/>
      </tests>
    </testSetup>
  </testsSetup>
</trainer>
)";

std::string WriteFile(const vantor::test::ScopedWorkDir& dir, const std::string& text,
                      const std::string& name = "trainer.xml") {
  const std::string path = dir.File(name);
  std::ofstream(path) << text;
  return path;
}

TEST(DynamicsTrainer, FileGivesWeightsSetupsAndTestsInOrder) {
  World world;
  TrainerArm arm;
  DynamicsTrainer trainer(&arm.bones, arm.joints);
  trainer.AddStructuresFromXml(WriteFile(world.dir, kTrainerFile).c_str());
  ASSERT_EQ(trainer.GetNumWeights(), 5u);
  EXPECT_TRUE(trainer.GetWeight("none")->items.empty());
  // A name gives the first weight of that name.
  DynamicsTest::Weight* load = trainer.GetWeight("load");
  ASSERT_EQ(load->items.size(), 1u);
  EXPECT_EQ(load->items[0].bone, arm.extraBones[0]);
  EXPECT_EQ(load->items[0].kg, 2.0);
  DynamicsTest::Weight* two = trainer.GetWeight("two");
  ASSERT_EQ(two->items.size(), 2u);
  EXPECT_EQ(two->items[1].bone, arm.lower);
  EXPECT_EQ(two->items[1].kg, 0.5);
  EXPECT_EQ(trainer.GetWeight("nokg")->items[0].kg, 0.0);
  EXPECT_EQ(trainer.GetWeight("absent"), nullptr);

  ASSERT_EQ(trainer.GetNumTestSetups(), 2u);
  DynamicsTestSetup* straight = trainer.GetTestSetup(0);
  EXPECT_EQ(straight->GetName(), "straight");
  ASSERT_EQ(straight->GetNumTests(), 3u);
  EXPECT_EQ(straight->GetTest(1)->GetType(), DynamicsTest::ComputeMinTorque_liftChildren);
  EXPECT_EQ(straight->GetTest(1)->GetJoint(), arm.rightShoulder);
  EXPECT_EQ(straight->GetTest(1)->GetPose(), straight->GetInitPose());
  // Without poses the setup starts from a copy of the human's pose; the first pose of a name is
  // read onto the copy.
  EXPECT_NE(straight->GetInitPose(), arm.joints->GetDataConfiguration());
  EXPECT_NEAR(straight->GetInitPose()->GetJointData("LeftElbow_joint")->GetDof(0u)->GetAngle(), 0,
              1e-12);
  EXPECT_NEAR(trainer.GetTestSetup(1)
                  ->GetInitPose()
                  ->GetJointData("LeftElbow_joint")
                  ->GetDof(0u)
                  ->GetAngle(),
              skeletontest::kPi / 2, 1e-12);
}

TEST(DynamicsTrainer, RunSetsGravityTorquesAndMotorLimits) {
  World world;
  TrainerArm arm;
  DynamicsTrainer trainer(&arm.bones, arm.joints);
  trainer.AddStructuresFromXml(WriteFile(world.dir, kTrainerFile).c_str());
  trainer.RunAll();

  // 2 kg on the bone 0.3 m below the joint: 2 x 0.3 x 9.80665.
  DataJoint* right = arm.rightShoulder->GetData();
  EXPECT_NEAR(right->GetTorqueBase(), 5.88399, 1e-9);
  // The minimum adds the 1 kg bone below the joint to the weight.
  EXPECT_NEAR(right->GetTorqueMin(), 1.0 * 0.3 * g + 5.88399, 1e-9);
  EXPECT_NEAR(arm.shoulder->GetData()->GetTorqueBase(), 0.0, 1e-12);
  // Lifting the bent arm: upper arm 0.15 m below the shoulder, lower arm and hand out in front
  // of the elbow (0.15 m and 0.37 m) at 0.3 m below the shoulder.
  const double m = 2.0 + 1.5 + 0.5;
  const double x = (1.5 * 0.15 + 0.5 * 0.37) / m;
  const double z = (2.0 * 0.15 + 1.5 * 0.3 + 0.5 * 0.3) / m;
  EXPECT_NEAR(arm.shoulder->GetData()->GetTorqueMin(), std::hypot(x, z) * m * g, 1e-6);
  EXPECT_NEAR(arm.elbow->GetData()->GetTorqueBase(), (1.0 * 0.37 + 0.5 * 0.15) * g, 1e-6);
  // The human stays in the last setup's pose.
  EXPECT_NEAR(std::fabs(arm.hand->GetPosAbs()[0] - 0.2), 0.37, 1e-6);

  // The motors' limits follow: factor x base + minimum.
  const double expected = right->GetTorqueFactor() * right->GetTorqueBase() + right->GetTorqueMin();
  for (int axis : {dParamFMax, dParamFMax2, dParamFMax3})
    EXPECT_NEAR(dJointGetAMotorParam(arm.rightShoulder->GetOdeJointAMotor(), axis), expected, 1e-9);
  DataJoint* elbow = arm.elbow->GetData();
  EXPECT_NEAR(dJointGetHingeParam(arm.elbow->GetOdeJoint(), dParamFMax),
              elbow->GetTorqueFactor() * elbow->GetTorqueBase() + elbow->GetTorqueMin(), 1e-9);
}

TEST(DynamicsTrainer, FileErrorsAreFatal) {
  World world;
  TrainerArm arm;
  EXPECT_TRUE(StopsWith([&] { DynamicsTrainer none(nullptr, arm.joints); }, "0388"));
  const std::string base = kTrainerFile;
  int files = 0;
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string text = base;
    text.replace(text.find(from), from.size(), to);
    return WriteFile(world.dir, text, std::to_string(files++) + ".xml");
  };
  const struct {
    std::string path;
    const char* code;
  } cases[] = {
      {world.dir.File("missing.xml"), "0387"},
      {replaced("bone=\"RightUpperArm\"", "bone=\"Tail\""), "0389"},
      {replaced("<pose name=\"elbowBent\"/>", "<pose name=\"crouch\"/>"), "0391"},
      {replaced("computeMinTorque_liftChildren", "computeMaxTorque"), "0392"},
      {replaced("joint=\"LeftElbow_joint\" weight", "joint=\"Tail_joint\" weight"), "0393"},
      {replaced("weight=\"two\"", "weight=\"three\""), "0394"},
  };
  for (const auto& c : cases) {
    DynamicsTrainer trainer(&arm.bones, arm.joints);
    EXPECT_TRUE(StopsWith([&] { trainer.AddStructuresFromXml(c.path.c_str()); }, c.code)) << c.code;
  }
}

// A trainer built for the current simulation works on that simulation's human: its weights hang
// on the human's bones, its tests turn the human's joints. Without a simulation, or before the
// simulation has a human, the trainer cannot be built.
TEST(DynamicsTrainer, TheSimulationsTrainerWorksOnTheSimulationsHuman) {
  World world;
  EXPECT_TRUE(StopsWith([] { DynamicsTrainer none(static_cast<Simulation*>(nullptr)); }, "0388"));
  Simulation sim("MySim", 0);
  EXPECT_TRUE(StopsWith([&] { DynamicsTrainer humanless(&sim); }, "0388"));
  kestrumtest::UseDefaultHumanFiles(sim);
  ASSERT_TRUE(sim.CreateHumanModel());
  HumanModel* human = sim.GetHumanModel();

  DynamicsTrainer trainer(&sim);
  EXPECT_EQ(trainer.GetSimulation(), &sim);
  trainer.AddStructuresFromXml("Data/humanoid_dynamicsTrainer.xml");
  ASSERT_GT(trainer.GetNumWeights(), 0u);
  for (unsigned w = 0; w < trainer.GetNumWeights(); ++w)
    for (const auto& item : trainer.GetWeight(w)->items)
      EXPECT_EQ(item.bone, human->GetBoneManager()->GetBone(item.bone->GetName()));
  ASSERT_GT(trainer.GetNumTestSetups(), 0u);
  BoneJoint* joint = trainer.GetTestSetup(0)->GetTest(0)->GetJoint();
  EXPECT_EQ(joint, human->GetJointManager()->GetJoint(joint->GetName()));
  // The last setup stands: 50 kg on the foot about the ankle.
  BoneJoint* ankle = human->GetJointManager()->GetJoint("LeftAnkle_joint");
  ankle->GetData()->SetTorqueBase(0.0);
  trainer.RunAll();
  const double* foot = human->GetBoneManager()->GetBone("LeftFoot")->GetPosAbs();
  const double* at = ankle->GetPosAbs();
  const double arm = std::sqrt(std::pow(foot[0] - at[0], 2) + std::pow(foot[1] - at[1], 2) +
                               std::pow(foot[2] - at[2], 2));
  EXPECT_GT(arm, 0.0);
  EXPECT_NEAR(ankle->GetData()->GetTorqueBase(), 50 * arm * g, 1e-9);
}

TEST(DynamicsTrainer, TheDataSetFileSetsTheMotorLimitsOfTheStandardHuman) {
  World world;
  datasethuman::StandardHuman man;
  ASSERT_TRUE(man.loaded);
  BoneManager* bones = man.human->GetBoneManager();
  BoneJointManager* joints = man.human->GetJointManager();
  DynamicsTrainer trainer(bones, joints);
  trainer.AddStructuresFromXml("Data/humanoid_dynamicsTrainer.xml");
  ASSERT_GT(trainer.GetNumTestSetups(), 0u);
  trainer.RunAll();

  auto distance = [](const double* a, const double* b) {
    return std::sqrt(std::pow(a[0] - b[0], 2) + std::pow(a[1] - b[1], 2) +
                     std::pow(a[2] - b[2], 2));
  };
  for (unsigned s = 0; s < trainer.GetNumTestSetups(); ++s) {
    DynamicsTestSetup* setup = trainer.GetTestSetup(s);
    for (unsigned t = 0; t < setup->GetNumTests(); ++t) {
      BoneJoint* joint = setup->GetTest(t)->GetJoint();
      DataJoint* data = joint->GetData();
      EXPECT_GT(data->GetTorqueMin(), 0.0) << joint->GetName();
      EXPECT_GT(data->GetTorqueBase(), 0.0) << joint->GetName();
      // Every tested joint's motors take factor x base + minimum.
      const double fmax = data->GetTorqueFactor() * data->GetTorqueBase() + data->GetTorqueMin();
      switch (joint->GetType()) {
        case BoneJoint::Hinge:
          EXPECT_NEAR(dJointGetHingeParam(joint->GetOdeJoint(), dParamFMax), fmax, 1e-9);
          break;
        case BoneJoint::Universal:
          EXPECT_NEAR(dJointGetUniversalParam(joint->GetOdeJoint(), dParamFMax2), fmax, 1e-9)
              << joint->GetName();
          break;
        default:
          EXPECT_NEAR(dJointGetAMotorParam(joint->GetOdeJointAMotor(), dParamFMax3), fmax, 1e-9)
              << joint->GetName();
      }
    }
  }
  // The last setup stands: 50 kg on the foot about the ankle; the straight arm's 2 kg at the
  // hand about the shoulder does not depend on the shoulder's angle.
  BoneJoint* ankle = joints->GetJoint("LeftAnkle_joint");
  EXPECT_NEAR(ankle->GetData()->GetTorqueBase(),
              50 * distance(bones->GetBone("LeftFoot")->GetPosAbs(), ankle->GetPosAbs()) * g, 1e-9);
  BoneJoint* shoulder = joints->GetJoint("LeftShoulder_joint");
  EXPECT_NEAR(shoulder->GetData()->GetTorqueBase(),
              2 * distance(bones->GetBone("LeftHand")->GetPosAbs(), shoulder->GetPosAbs()) * g,
              1e-6);
}

}  // namespace dynamicstrainertest
