#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <ode/ode.h>
#include <osg/Material>

#include "SkeletonTestSupport.h"

using namespace skeletontest;

namespace {

// Column-vector rotation matrices, independent of the scene graph's conventions.
struct Mat3 {
  double m[3][3];
  Mat3 operator*(const Mat3& o) const {
    Mat3 r{};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        for (int k = 0; k < 3; ++k) r.m[i][j] += m[i][k] * o.m[k][j];
    return r;
  }
  osg::Vec3d operator*(const osg::Vec3d& v) const {
    return osg::Vec3d(m[0][0] * v.x() + m[0][1] * v.y() + m[0][2] * v.z(),
                      m[1][0] * v.x() + m[1][1] * v.y() + m[1][2] * v.z(),
                      m[2][0] * v.x() + m[2][1] * v.y() + m[2][2] * v.z());
  }
};

Mat3 Rx(double a) { return {{{1, 0, 0}, {0, cos(a), -sin(a)}, {0, sin(a), cos(a)}}}; }
Mat3 Ry(double a) { return {{{cos(a), 0, sin(a)}, {0, 1, 0}, {-sin(a), 0, cos(a)}}}; }
Mat3 Rz(double a) { return {{{cos(a), -sin(a), 0}, {sin(a), cos(a), 0}, {0, 0, 1}}}; }

void ExpectNear(const osg::Vec3d& actual, const osg::Vec3d& expected, double tolerance,
                const std::string& what) {
  EXPECT_NEAR(actual.x(), expected.x(), tolerance) << what;
  EXPECT_NEAR(actual.y(), expected.y(), tolerance) << what;
  EXPECT_NEAR(actual.z(), expected.z(), tolerance) << what;
}

}  // namespace

TEST(BoneJoint, PoseAppliedKinematicallyPlacesEveryBoneAndReadsBackItsAngles) {
  World world;
  Arm arm;
  struct Case {
    std::vector<double> shoulder;
    double elbow;
    std::vector<double> wrist;
  };
  const std::vector<Case> cases = {
      {{0, 0, 0}, 0, {0, 0}},
      {{0.3, -0.4, 0.5}, 1.1, {0.2, -0.3}},
      {{-1.2, 0.9, -2.0}, 2.3, {-0.6, 0.7}},
      {{2.5, 1.2, 0.1}, -0.15, {1.0, 1.2}},
  };
  for (const Case& c : cases) {
    std::unique_ptr<DataConfiguration> pose(arm.MakePose(c.shoulder, c.elbow, c.wrist, true));
    arm.root->ApplyConfigurationRecursive(pose.get(), nullptr);

    const Mat3 rs = Rx(c.shoulder[0]) * Ry(c.shoulder[1]) * Rz(c.shoulder[2]);
    const Mat3 rl = rs * Ry(c.elbow);
    const Mat3 rh = rl * Rx(c.wrist[0]) * Ry(c.wrist[1]);
    const osg::Vec3d s(0.2, 0, 1.0), e(0.2, 0, 0.7), w(0.2, 0, 0.4);
    const osg::Vec3d elbowAt = s + rs * (e - s);
    const osg::Vec3d wristAt = elbowAt + rl * (w - e);
    const std::string what = "shoulder " + std::to_string(c.shoulder[0]);
    ExpectNear(Pos(arm.root), osg::Vec3d(0, 0, 1.0), 1e-12, what + " root");
    ExpectNear(Pos(arm.upper), s + rs * (osg::Vec3d(0.2, 0, 0.85) - s), 1e-9, what + " upper");
    ExpectNear(Pos(arm.lower), elbowAt + rl * (osg::Vec3d(0.2, 0, 0.55) - e), 1e-9,
               what + " lower");
    ExpectNear(Pos(arm.hand), wristAt + rh * (osg::Vec3d(0.2, 0, 0.33) - w), 1e-9, what + " hand");
    // The joints sit where the bones put them.
    ExpectNear(
        osg::Vec3d(arm.elbow->GetPosAbs()[0], arm.elbow->GetPosAbs()[1], arm.elbow->GetPosAbs()[2]),
        elbowAt, 1e-9, what + " elbow position");

    for (unsigned i = 0; i < 3; ++i)
      EXPECT_NEAR(arm.shoulder->GetAngle(i), c.shoulder[i], 1e-6) << what << " shoulder " << i;
    EXPECT_NEAR(arm.elbow->GetAngle(0), c.elbow, 1e-6) << what;
    for (unsigned i = 0; i < 2; ++i)
      EXPECT_NEAR(arm.wrist->GetAngle(i), c.wrist[i], 1e-6) << what << " wrist " << i;
    // Hinge and universal angles come from the rigid-body joints themselves.
    EXPECT_NEAR(dJointGetHingeAngle(arm.elbow->GetOdeJoint()), c.elbow, 1e-6) << what;
    EXPECT_NEAR(dJointGetUniversalAngle2(arm.wrist->GetOdeJoint()), c.wrist[0], 1e-6) << what;
    EXPECT_NEAR(dJointGetUniversalAngle1(arm.wrist->GetOdeJoint()), c.wrist[1], 1e-6) << what;
  }
}

TEST(BoneJoint, BallJointRunsThroughTheNearSingularPoseWithoutAnEulerJump) {
  World world;
  Arm arm;
  // From rest up to a middle angle of 100 degrees and back, passing within 0.05 degrees of
  // 90 degrees, where the Euler solution of the rotation flips; the poses carry rotations only.
  // (At exactly 90 degrees the first and last angles have no unique split.)
  std::vector<double> middles;
  for (int i = 0; i <= 100; ++i) middles.push_back((i == 90 ? 89.95 : i) * kDeg);
  middles.push_back(90.05 * kDeg);
  for (int i = 100; i >= 0; --i) middles.push_back((i == 90 ? 90.05 : i) * kDeg);
  for (double b : middles) {
    const double t = b / (100.0 * kDeg);
    const std::vector<double> angles = {0.4 * t, b, -0.6 * t};
    std::unique_ptr<DataConfiguration> pose(arm.MakePose(angles, 0.0, {0, 0}, false));
    arm.root->ApplyConfigurationRecursive(pose.get(), nullptr);
    for (unsigned i = 0; i < 3; ++i)
      ASSERT_NEAR(arm.shoulder->GetAngle(i), angles[i], 1e-6)
          << "middle angle " << b / kDeg << ", angle " << i;
    EXPECT_TRUE(arm.shoulder->GetData()->GetUseEuler());
    // The motor holds the same angles.
    EXPECT_NEAR(dJointGetAMotorAngle(arm.shoulder->GetOdeJointAMotor(), 1), b, 1e-6);
  }
}

TEST(BoneJoint, BallJointKeepsItsAnglesAtTheSingularityAndAcrossJumps) {
  World world;
  Arm arm;
  // Middle angle within 0.0001 of pi/2: the angles stay, the joint reports no Euler angles.
  arm.shoulder->UpdateEulerManually(0, 0.1);
  arm.shoulder->UpdateEulerManually(1, kPi / 2 - 0.00005);
  std::unique_ptr<DataConfiguration> pose(arm.MakePose({0.5, 0.2, 0.3}, 0.0, {0, 0}, false));
  arm.root->ApplyConfigurationRecursive(pose.get(), nullptr);
  EXPECT_FALSE(arm.shoulder->GetData()->GetUseEuler());
  EXPECT_DOUBLE_EQ(arm.shoulder->GetAngle(0), 0.1);
  EXPECT_DOUBLE_EQ(arm.shoulder->GetAngle(1), kPi / 2 - 0.00005);
  EXPECT_NEAR(dJointGetAMotorAngle(arm.shoulder->GetOdeJointAMotor(), 1), kPi / 2 - 0.00005, 1e-12);

  // Both Euler solutions 30 degrees or more away from the held angles: nothing changes either.
  arm.shoulder->UpdateEulerManually(0, 0.0);
  arm.shoulder->UpdateEulerManually(1, 0.0);
  std::unique_ptr<DataConfiguration> far(arm.MakePose({0.3, 0.3, 0.0}, 0.0, {0, 0}, false));
  arm.root->ApplyConfigurationRecursive(far.get(), nullptr);
  EXPECT_FALSE(arm.shoulder->GetData()->GetUseEuler());
  EXPECT_DOUBLE_EQ(arm.shoulder->GetAngle(0), 0.0);
  // Just under 30 degrees in all: followed.
  std::unique_ptr<DataConfiguration> near(arm.MakePose({0.2, 0.25, 0.0}, 0.0, {0, 0}, false));
  arm.root->ApplyConfigurationRecursive(near.get(), nullptr);
  EXPECT_TRUE(arm.shoulder->GetData()->GetUseEuler());
  EXPECT_NEAR(arm.shoulder->GetAngle(0), 0.2, 1e-9);
  EXPECT_NEAR(arm.shoulder->GetAngle(1), 0.25, 1e-9);
}

namespace {

// Runs the arm at simulation level 2 for the given number of steps while the elbow's motor turns
// at the velocity; returns the largest hinge angle reached (or smallest, for a negative velocity).
double DriveElbow(Arm& arm, double velocity, int steps, double* last) {
  arm.root->ApplyConfigurationRecursive(nullptr, nullptr);
  KestrumObject::SetSimulationLevel(2);
  arm.human.enabled = true;
  arm.upper->SetMass(2.0);
  arm.lower->SetMass(1.5);
  arm.hand->SetMass(0.5);
  for (BoneJoint* joint : arm.Joints()) joint->SetTorqueBase(200.0);
  for (BoneJoint* joint : arm.Joints()) joint->SetTorqueFactor(1.0);
  double extreme = 0.0;
  for (int i = 0; i < steps; ++i) {
    for (Bone* bone : arm.Bones()) bone->Update();
    arm.joints->Update();
    arm.shoulder->SetTargetVelocity_Euler(0, 0, 0);
    arm.wrist->SetTargetVelocity_Euler(0, 0, 0);
    arm.elbow->SetTargetVelocity_Euler(velocity, 0, 0);
    dWorldStep(KestrumObject::m_odeWorldGlobal, KestrumObject::GetGlobalTimeStep());
    const double angle = dJointGetHingeAngle(arm.elbow->GetOdeJoint());
    extreme = velocity > 0 ? std::max(extreme, angle) : std::min(extreme, angle);
  }
  *last = dJointGetHingeAngle(arm.elbow->GetOdeJoint());
  return extreme;
}

}  // namespace

TEST(BoneJoint, MotorDrivenHingeStopsOneDegreeBeyondItsRangeAtSimulationLevel2) {
  const double margin = 1.0 * kDeg;
  {
    World world;
    Arm arm;
    double last = 0.0;
    const double highest = DriveElbow(arm, 2.0, 600, &last);
    // The maximum is 2.5; the rigid-body stop lies one degree beyond it.
    EXPECT_NEAR(last, 2.5 + margin, 2e-3);
    EXPECT_LT(highest, 2.5 + margin + 5e-3);
    // The joint's own angle never leaves the range of motion.
    EXPECT_DOUBLE_EQ(arm.elbow->GetAngle(0), 2.5);
    // The bodies moved dynamically: the lower arm is no longer below the elbow.
    EXPECT_GT(Pos(arm.lower).z(), 0.7);
    EXPECT_TRUE(dBodyIsEnabled(arm.lower->GetOdeBody()));
    EXPECT_FALSE(dBodyIsKinematic(arm.lower->GetOdeBody()));
  }
  {
    World world;
    Arm arm;
    double last = 0.0;
    const double lowest = DriveElbow(arm, -2.0, 300, &last);
    EXPECT_NEAR(last, -0.2 - margin, 2e-3);
    EXPECT_GT(lowest, -0.2 - margin - 5e-3);
  }
}

TEST(BoneJoint, LimitsSetRigidBodyStopsOneDegreeOutsideClampedToTheCircle) {
  World world;
  Arm arm;
  arm.elbow->SetAngleMax(0, 3.13);
  EXPECT_DOUBLE_EQ(dJointGetHingeParam(arm.elbow->GetOdeJoint(), dParamHiStop), kPi);
  arm.elbow->SetAngleMin(0, -0.5);
  EXPECT_DOUBLE_EQ(dJointGetHingeParam(arm.elbow->GetOdeJoint(), dParamLoStop),
                   -0.5 - 0.017453292519943);
  EXPECT_DOUBLE_EQ(arm.elbow->GetData()->GetDof(0u)->GetAngleMin(), -0.5);

  // DoF 0 of a universal joint is its second axis.
  arm.wrist->SetAngleMax(0, 0.4);
  arm.wrist->SetAngleMin(1, -1.0);
  EXPECT_DOUBLE_EQ(dJointGetUniversalParam(arm.wrist->GetOdeJoint(), dParamHiStop2),
                   0.4 + 0.017453292519943);
  EXPECT_DOUBLE_EQ(dJointGetUniversalParam(arm.wrist->GetOdeJoint(), dParamLoStop),
                   -1.0 - 0.017453292519943);
  EXPECT_EQ(dJointGetUniversalParam(arm.wrist->GetOdeJoint(), dParamHiStop), dInfinity);

  // A ball joint keeps its motor open.
  arm.shoulder->SetAngleMax(1, 1.0);
  EXPECT_DOUBLE_EQ(*arm.shoulder->GetData()->GetDof(1u)->GetAngleMax(), 1.0);
  EXPECT_EQ(dJointGetAMotorParam(arm.shoulder->GetOdeJointAMotor(), dParamHiStop2), dInfinity);

  // Limits by direction name: the negative name sets minus the value as the minimum.
  arm.elbow->SetAngleLimit("Extension", 0.3);
  EXPECT_DOUBLE_EQ(arm.elbow->GetData()->GetDof(0u)->GetAngleMin(), -0.3);
  arm.elbow->SetAngleLimit("Flexion", 2.0);
  EXPECT_DOUBLE_EQ(*arm.elbow->GetData()->GetDof(0u)->GetAngleMax(), 2.0);
  arm.wrist->SetAngleLimit("UlnarDeviation", 0.6);
  EXPECT_DOUBLE_EQ(arm.wrist->GetData()->GetDof(0u)->GetAngleMin(), -0.6);
  EXPECT_DOUBLE_EQ(dJointGetUniversalParam(arm.wrist->GetOdeJoint(), dParamLoStop2),
                   -0.6 - 0.017453292519943);

  // Comfort angles are kept inside the range.
  arm.elbow->SetAngleComfort(0, 2.8);
  EXPECT_DOUBLE_EQ(arm.elbow->GetData()->GetDof(0u)->GetAngleComfort(), 2.0);
  arm.elbow->SetAngleComfort(0, -1.0);
  EXPECT_DOUBLE_EQ(arm.elbow->GetData()->GetDof(0u)->GetAngleComfort(), -0.3);
  arm.elbow->SetAngleComfort(0, 0.5);
  EXPECT_DOUBLE_EQ(arm.elbow->GetData()->GetDof(0u)->GetAngleComfort(), 0.5);
}

TEST(BoneJoint, SetUpMistakesAreFatal) {
  World world;
  Arm arm;
  double badBall[3] = {0, 0.2, 1};
  double unitX[3] = {1, 0, 0};
  double zero[3] = {0, 0, 0};
  double tiny[3] = {1e-200, 0, 0};
  struct Case {
    std::function<void()> call;
    std::string code;
  };
  const std::vector<Case> cases = {
      {[&] { arm.elbow->SetAngleMax(0, 3.2); }, "0530"},
      {[&] { arm.elbow->SetAngleMin(0, -3.15); }, "0530"},
      {[&] { arm.elbow->SetAngleMin(1, 0.1); }, "0512"},
      {[&] { arm.wrist->SetAngleMax(2, 0.1); }, "0513"},
      {[&] { arm.elbow->SetAxis(1, unitX); }, "0507"},
      {[&] { arm.wrist->SetAxis(2, unitX); }, "0508"},
      {[&] { arm.shoulder->SetAxis(2, badBall); }, "0540: invalid 3-dof joint axis"},
      {[&] { arm.shoulder->SetAxis(1, unitX); }, "0540"},
      {[&] { arm.elbow->SetAxis(0, nullptr); }, "0506: null pointer for joint axis."},
      // An axis without direction (one too short to normalise counts as zero).
      {[&] { arm.elbow->SetAxis(0, zero); },
       "0892: the axis of dof 0 of the joint \"LeftElbow_joint\" has no direction."},
      {[&] { arm.wrist->SetAxis(1, zero); }, "0892: the axis of dof 1"},
      {[&] { arm.wrist->SetAxis(0, tiny); }, "0892: the axis of dof 0"},
      {[&] { arm.elbow->SetPosAnchorInit(nullptr); }, "0505: null pointer for joint anchor"},
  };
  for (const Case& c : cases) EXPECT_TRUE(StopsWith(c.call, c.code)) << c.code;
}

TEST(BoneJoint, ConstructionChecksNameInfoAndBones) {
  World world;
  std::unique_ptr<Cal3DBoneInfo> rootInfo(MakeInfo(53, 0, {0, 0, 1}, {0.2, 0.2, 0.2}));
  std::unique_ptr<Cal3DBoneInfo> info(
      MakeInfo(BoneJoint::LeftElbow_joint, 10, {0, 0, 0.5}, {0.1, 0.1, 0.3}));
  Bone* parent = MakeBone(Bone::RootBone, rootInfo.get());
  Bone* child = MakeBone(Bone::LeftLowerArm, info.get());
  struct Case {
    const char* name;
    Bone* parent;
    Bone* child;
    Cal3DBoneInfo* info;
    std::string code;
  };
  const std::vector<Case> cases = {
      {"Elbow", parent, child, info.get(), "0532: invalid bone joint name"},
      {"LeftElbow_joint", parent, child, nullptr, "0550"},
      {"LeftKnee_joint", parent, child, info.get(), "0551"},
      {"LeftElbow_joint", nullptr, child, info.get(),
       "0504: Bone joint must be attached to valid bones."},
      {"LeftElbow_joint", parent, nullptr, info.get(), "0504"},
  };
  for (const Case& c : cases)
    EXPECT_TRUE(StopsWith(
        [&] { new BoneJoint(c.name, c.parent, c.child, BoneJoint::Hinge, c.info, nullptr); },
        c.code))
        << c.name << " " << c.code;

  BoneJoint* joint =
      new BoneJoint("LeftElbow_joint", parent, child, BoneJoint::Hinge, info.get(), nullptr);
  EXPECT_EQ(child->GetParent(), joint);
  EXPECT_EQ(parent->GetChild("LeftElbow_joint"), joint);
  // Right after creation the anchor lies at the child body.
  EXPECT_NEAR(joint->GetPosAnchorInit()[2], 0.5, 1e-12);
  EXPECT_EQ(joint->GetData()->GetNumSlots(), 1u);
  EXPECT_EQ(joint->GetData()->GetJID(), static_cast<unsigned>(BoneJoint::LeftElbow_joint));
  // A second joint to the same child bone.
  Bone* other = MakeBone(Bone::LeftUpperArm, info.get());
  EXPECT_TRUE(StopsWith(
      [&] {
        new BoneJoint("LeftElbow_joint", other, child, BoneJoint::Hinge, info.get(), nullptr);
      },
      "0237"));
  // The same joint again: its parent bone already has a child joint of that name, which is
  // reported before the child bone's second parent joint.
  EXPECT_TRUE(StopsWith(
      [&] {
        new BoneJoint("LeftElbow_joint", parent, child, BoneJoint::Hinge, info.get(), nullptr);
      },
      "0238"));
  // A second child joint of one name below a bone.
  EXPECT_TRUE(StopsWith([&] { parent->AddChild(joint); }, "0238"));
  delete joint;
}

TEST(BoneJoint, NameTable) {
  EXPECT_EQ(BoneJoint::ConvertJIDToStr(BoneJoint::Pelvis_joint), "Pelvis_joint");
  EXPECT_EQ(BoneJoint::ConvertJIDToStr(BoneJoint::RightToe_joint), "RightToe_joint");
  EXPECT_EQ(BoneJoint::ConvertJIDToStr(static_cast<BoneJoint::JID>(52)), "");
  for (int i = 0; i < BoneJoint::NumJoints; ++i) {
    const auto id = static_cast<BoneJoint::JID>(i);
    EXPECT_EQ(BoneJoint::ConvertStrToJID(BoneJoint::ConvertJIDToStr(id)), id);
  }
  EXPECT_EQ(BoneJoint::ConvertStrToJID("LeftElbow"), 53);
  EXPECT_EQ(BoneJoint::ConvertStrToJID("leftelbow_joint"), 53);
  EXPECT_EQ(BoneJoint::ConvertStrToJID(""), 53);
}

TEST(BoneJoint, SphereOfLimitsShowsNearTheLimits) {
  World world;
  Arm arm;
  osg::MatrixTransform* sphere = arm.elbow->GetOsgSphereOfLimits();
  ASSERT_NE(sphere, nullptr);
  // Comfort 0, maximum 2.5: at 85 % of the way the sphere shows in orange, half transparent.
  std::unique_ptr<DataConfiguration> pose(arm.MakePose({0, 0, 0}, 0.85 * 2.5, {0, 0}, true));
  arm.root->ApplyConfigurationRecursive(pose.get(), nullptr);
  EXPECT_EQ(sphere->getNodeMask(), 0x400u);
  const osg::Material* material = dynamic_cast<const osg::Material*>(
      sphere->getOrCreateStateSet()->getAttribute(osg::StateAttribute::MATERIAL));
  ASSERT_NE(material, nullptr);
  const osg::Vec4 colour = material->getEmission(osg::Material::FRONT);
  EXPECT_NEAR(colour.r(), 1.0, 1e-6);
  EXPECT_NEAR(colour.g(), 0.5, 1e-6);
  EXPECT_NEAR(colour.b(), 0.0, 1e-6);
  EXPECT_NEAR(colour.a(), 0.25, 1e-6);
  EXPECT_NEAR(sphere->getMatrix().getTrans().z(), arm.elbow->GetPosAbs()[2], 1e-12);

  std::unique_ptr<DataConfiguration> rest(arm.MakePose({0, 0, 0}, 0.0, {0, 0}, true));
  arm.root->ApplyConfigurationRecursive(rest.get(), nullptr);
  EXPECT_EQ(sphere->getNodeMask(), 0u);
  // At level 1 the torque arrow is hidden.
  EXPECT_EQ(arm.elbow->GetOsgTorqueArrow()->getNodeMask(), 0u);
}

TEST(BoneJoint, TorqueValuesSetTheMotorsForceLimit) {
  World world;
  Arm arm;
  for (BoneJoint* joint : arm.Joints()) {
    joint->SetTorqueMin(2.0);
    joint->SetTorqueBase(10.0);
    joint->SetTorqueFactor(0.5);
  }
  EXPECT_DOUBLE_EQ(dJointGetHingeParam(arm.elbow->GetOdeJoint(), dParamFMax), 7.0);
  EXPECT_DOUBLE_EQ(dJointGetUniversalParam(arm.wrist->GetOdeJoint(), dParamFMax), 7.0);
  EXPECT_DOUBLE_EQ(dJointGetUniversalParam(arm.wrist->GetOdeJoint(), dParamFMax2), 7.0);
  for (int p : {dParamFMax, dParamFMax2, dParamFMax3})
    EXPECT_DOUBLE_EQ(dJointGetAMotorParam(arm.shoulder->GetOdeJointAMotor(), p), 7.0);
}

TEST(BoneJoint, ComfortFactorAndAncestry) {
  World world;
  Arm arm;
  // Elbow range -0.2 .. 2.5: 1 in the middle, 0 at a limit.
  struct Case {
    double angle;
    double factor;
  };
  for (const Case& c : std::vector<Case>{{1.15, 1.0}, {2.5, 0.0}, {-0.2, 0.0}, {0.475, 0.5}}) {
    arm.elbow->UpdateEulerManually(0, c.angle);
    double factor = -1.0;
    arm.elbow->ComputeRoMComfortFactor(factor);
    EXPECT_NEAR(factor, c.factor, 1e-12) << c.angle;
  }
  EXPECT_TRUE(arm.shoulder->IsAncestorOf(arm.wrist));
  EXPECT_TRUE(arm.wrist->IsAncestorOf(arm.wrist));
  EXPECT_FALSE(arm.wrist->IsAncestorOf(arm.shoulder));
}

TEST(BoneJoint, TreeInfoEntersThePoseJoints) {
  World world;
  Arm arm;
  DataJoint* shoulder = arm.shoulder->GetData();
  DataJoint* elbow = arm.elbow->GetData();
  EXPECT_EQ(shoulder->GetParentName(), "");
  ASSERT_EQ(shoulder->GetNumChildren(), 1u);
  EXPECT_EQ(shoulder->GetChildName(0), "LeftElbow_joint");
  EXPECT_EQ(elbow->GetParentName(), "LeftShoulder_joint");
  // Relative to the root bone's first position (0, 0, 1) and to the joint above.
  EXPECT_NEAR((shoulder->GetPosRel() - osg::Vec3d(0.2, 0, 0)).length(), 0.0, 1e-12);
  EXPECT_NEAR((elbow->GetPosRel() - osg::Vec3d(0, 0, -0.3)).length(), 0.0, 1e-12);
  EXPECT_NEAR((elbow->GetPosRelToRoot() - osg::Vec3d(0.2, 0, -0.3)).length(), 0.0, 1e-12);
  // Twice gives the same child names, not doubled ones.
  arm.joints->PassTreeInfoToLocalData();
  EXPECT_EQ(shoulder->GetNumChildren(), 1u);
}

TEST(BoneJoint, ReportsTheTorqueOnTheChildAndItsEnergies) {
  World world;
  Arm arm;
  // The forearm held horizontal by the elbow's motor; the hand weighs next to nothing.
  std::unique_ptr<DataConfiguration> pose(arm.MakePose({0, 0, 0}, kPi / 2, {0, 0}, true));
  arm.root->ApplyConfigurationRecursive(pose.get(), nullptr);
  EXPECT_FALSE(dJointIsEnabled(arm.elbow->GetOdeJoint()));
  EXPECT_FALSE(dJointIsEnabled(arm.shoulder->GetOdeJointAMotor()));
  HoldByMotors(arm);
  EXPECT_TRUE(dJointIsEnabled(arm.elbow->GetOdeJoint()));
  EXPECT_TRUE(dJointIsEnabled(arm.shoulder->GetOdeJointAMotor()));
  EXPECT_NEAR(arm.elbow->GetAngle(0), kPi / 2, 0.01);

  // The lower arm (1.5 kg) reaches 0.15 m out along -x: the elbow holds it with g 1.5 0.15
  // about +y.
  double torque[3];
  arm.elbow->ComputeOdeTorqueToChildBone(torque);
  EXPECT_NEAR(torque[1], 9.80665 * 1.5 * 0.15, 0.02);
  EXPECT_NEAR(torque[0], 0.0, 0.02);
  EXPECT_NEAR(torque[2], 0.0, 0.02);
  // Its arrow shows along the opposite direction.
  osg::MatrixTransform* arrow = arm.elbow->GetOsgTorqueArrow();
  EXPECT_EQ(arrow->getNodeMask(), 0x800u);
  osg::Vec3d along = osg::Matrixd::transform3x3(osg::Vec3d(0, 0, 1), arrow->getMatrix());
  along.normalize();
  EXPECT_NEAR(along.y(), -1.0, 0.01);

  // No motion, no kinetic energy; the static energy by the world inertia of the lower arm, a box
  // 0.06 x 0.06 x 0.3 turned upright about y.
  double energy = -1.0;
  arm.elbow->ComputeOdeEnergyKineticOfChildBone(torque, energy);
  EXPECT_NEAR(energy, 0.0, 1e-3);
  const double m = 1.5, thin = m / 12 * (0.06 * 0.06 * 2), long_ = m / 12 * (0.06 * 0.06 + 0.09);
  const double dt = 0.005;
  const double expected = dt * dt *
                          (torque[0] * torque[0] / thin + torque[1] * torque[1] / long_ +
                           torque[2] * torque[2] / long_);
  arm.elbow->ComputeOdeEnergyWastedStaticOfChildBone(torque, energy);
  EXPECT_NEAR(energy, expected, expected * 0.02);
  // Raised by 0.1 m since its previous position: m g h.
  const osg::Vec3d at = Pos(arm.lower);
  arm.lower->SetPosAbs(at.x(), at.y(), at.z());
  arm.lower->SetPosAbs(at.x(), at.y(), at.z() + 0.1);
  arm.elbow->ComputeOdeEnergyPotentialOfChildBone(energy);
  EXPECT_NEAR(energy, 0.1 * 1.5 * 9.80665, 1e-9);
}

TEST(BoneJoint, TargetVelocitiesAndTorquesReachTheMotors) {
  World world;
  Arm arm;
  // Hinge about y and universal about x (DoF 0) and y (DoF 1): the signed parts along the axes.
  arm.elbow->SetTargetVelocity(0.5, -2.0, 3.0);
  EXPECT_DOUBLE_EQ(dJointGetHingeParam(arm.elbow->GetOdeJoint(), dParamVel), -2.0);
  arm.wrist->SetTargetVelocity(3.0, 4.0, 5.0);
  EXPECT_DOUBLE_EQ(dJointGetUniversalParam(arm.wrist->GetOdeJoint(), dParamVel2), 3.0);
  EXPECT_DOUBLE_EQ(dJointGetUniversalParam(arm.wrist->GetOdeJoint(), dParamVel), 4.0);
  arm.shoulder->SetTargetVelocity(1.0, 2.0, 3.0);
  EXPECT_DOUBLE_EQ(dJointGetAMotorParam(arm.shoulder->GetOdeJointAMotor(), dParamVel3), 3.0);
  arm.wrist->SetTargetVelocity_Euler(-1.0, -2.0, 0.0);
  EXPECT_DOUBLE_EQ(dJointGetUniversalParam(arm.wrist->GetOdeJoint(), dParamVel2), -1.0);
  EXPECT_DOUBLE_EQ(dJointGetUniversalParam(arm.wrist->GetOdeJoint(), dParamVel), -2.0);

  arm.elbow->AddTorque(0.0, 1.5, 0.0);
  EXPECT_NEAR(dBodyGetTorque(arm.lower->GetOdeBody())[1], 1.5, 1e-12);
  EXPECT_NEAR(dBodyGetTorque(arm.upper->GetOdeBody())[1], -1.5, 1e-12);

  dBodySetLinearVel(arm.lower->GetOdeBody(), 1, 1, 1);
  arm.elbow->StopMoving();
  EXPECT_DOUBLE_EQ(dJointGetHingeParam(arm.elbow->GetOdeJoint(), dParamVel), 0.0);
  EXPECT_EQ(dBodyGetLinearVel(arm.lower->GetOdeBody())[0], 0.0);
  EXPECT_EQ(dBodyGetTorque(arm.lower->GetOdeBody())[1], 0.0);
}
