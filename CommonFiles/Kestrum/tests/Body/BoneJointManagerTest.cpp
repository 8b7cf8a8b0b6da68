/*
 * Checks how the joint manager looks up joints, keeps the current pose, walks joint chains, builds
 * Jacobians, prints reports, scales torques and straightens limbs. Most tests build an Arm, whose
 * shoulder, elbow and wrist have three, one and two degrees of freedom, and then compare the
 * manager's answers with the joints' data, the ODE bodies or hand-computed numbers. The joints'
 * data objects are shared with the manager's current pose, so a change to a joint's angle is a
 * change to that pose. Tests that need a pose of their own therefore copy the current one or make
 * a new one.
 */
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <opencv2/core.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>

#include "Foundation/SimXml.h"
#include "Simulation/Simulation.h"
#include "SkeletonTestSupport.h"

using namespace skeletontest;

namespace {

// Keeps the chain order and turns pointers into names, so that a failed comparison prints
// something readable.
std::vector<std::string> NamesOf(const std::vector<BoneJoint*>& chain) {
  std::vector<std::string> names;
  for (BoneJoint* joint : chain) names.push_back(joint->GetName());
  return names;
}

// The "motor" element of a user-model fixture; the parser keeps the document.
xercesc::DOMElement* MotorOf(xercesc::XercesDOMParser& parser, const std::string& file) {
  xercesc::DOMElement* root =
      SimXml::GetXmlFileRootElement(parser, std::string(TEST_FIXTURES_DIR) + "/human/" + file, 0);
  return SimXml::GetSubElement(SimXml::GetSubElement(root, "capabilityModel", 0), "motor", 0);
}

// Reads the torque limit back from ODE itself, which shows that a new factor reached the physics
// and not just the joint's data. For joints with several axes the last one is read. ODE ball
// joints have no motor parameters, so the default case asks the separate angular motor.
double FMaxOf(BoneJoint* joint) {
  switch (joint->GetType()) {
    case BoneJoint::Hinge:
      return dJointGetHingeParam(joint->GetOdeJoint(), dParamFMax);
    case BoneJoint::Universal:
      return dJointGetUniversalParam(joint->GetOdeJoint(), dParamFMax2);
    default:
      return dJointGetAMotorParam(joint->GetOdeJointAMotor(), dParamFMax3);
  }
}

}  // namespace

TEST(BoneJointManager, KeepsJointsByIdAndNameWithTheirDataInTheCurrentPose) {
  World world;
  Arm arm;
  BoneJointManager* joints = arm.joints;
  EXPECT_EQ(joints->GetJoint(BoneJoint::LeftElbow_joint), arm.elbow);
  EXPECT_EQ(joints->GetJoint("LeftWrist_joint"), arm.wrist);
  EXPECT_EQ(joints->GetJoint("RightWrist_joint"), nullptr);
  EXPECT_EQ(joints->GetJoint(BoneJoint::RightKnee_joint), nullptr);
  ASSERT_EQ(joints->GetNumJointsActive(), 3u);
  // The active list is indexed from 0 in the order of the chain here, so index 2 is the third and
  // last joint.
  EXPECT_EQ(joints->GetJointActive(2), arm.wrist);

  DataConfiguration* pose = joints->GetDataConfiguration();
  EXPECT_EQ(pose->GetCreatorName(), "BoneJointManager");
  EXPECT_FALSE(pose->GetIgnoreGlobalTransform());
  ASSERT_EQ(pose->GetNumJoints(), 3u);
  // Compares pointers: the pose holds the joint's own data object, not a copy.
  EXPECT_EQ(pose->GetJointData("LeftElbow_joint"), arm.elbow->GetData());

  EXPECT_TRUE(StopsWith([&] { joints->AddJoint(arm.elbow); }, "0520: duplicate joint found!"));

  double rel[3];
  // The shoulder has no parent joint and is measured from the root bone. The wrist below is
  // measured from the elbow: 0.4 - 0.7 = -0.3 in z.
  joints->GetJointRelPosInit(arm.shoulder, rel);
  EXPECT_NEAR(rel[0], 0.2, 1e-12);
  EXPECT_NEAR(rel[2], 0.0, 1e-12);
  joints->GetJointRelPosInit(arm.wrist, rel);
  EXPECT_NEAR(rel[2], -0.3, 1e-12);
}

// The root bone is the one in slot 0 of the human's bone manager, not the top of the tree the
// first joint hangs in: here the arm hangs from a bone of its own, 0.6 m above the root bone.
TEST(BoneJointManager, TreeInfoIsMeasuredFromTheRootBoneOfTheBoneManager) {
  World world;
  std::unique_ptr<Cal3DBoneInfo> info(MakeInfo(53, 0, {0, 0, 0.4}, {0.3, 0.2, 0.3}));
  Bone* rootBone = MakeBone(Bone::RootBone, info.get());
  BoneManager bones(nullptr);
  bones.AddBone(rootBone);
  {
    // The inner scope ends the arm and its joint manager before the root bone they are measured
    // from is deleted.
    BoneJointManager joints(nullptr, &bones);
    Arm arm(false, &joints);
    DataJoint* shoulder = arm.shoulder->GetData();
    DataJoint* elbow = arm.elbow->GetData();
    EXPECT_EQ(shoulder->GetParentName(), "");
    // The root bone sits at z = 0.4 and the shoulder at 1.0, which gives 0.6. With no parent
    // joint, the relative position and the one to the root are the same.
    EXPECT_NEAR((shoulder->GetPosRel() - osg::Vec3d(0.2, 0, 0.6)).length(), 0.0, 1e-12);
    EXPECT_NEAR((shoulder->GetPosRelToRoot() - osg::Vec3d(0.2, 0, 0.6)).length(), 0.0, 1e-12);
    EXPECT_NEAR((elbow->GetPosRel() - osg::Vec3d(0, 0, -0.3)).length(), 0.0, 1e-12);
    // The elbow lies at z = 0.7, so it is 0.3 above the root bone although it is 0.3 below its
    // parent joint.
    EXPECT_NEAR((elbow->GetPosRelToRoot() - osg::Vec3d(0.2, 0, 0.3)).length(), 0.0, 1e-12);
  }
  rootBone->SetNodeParent(nullptr);
  delete rootBone->GetGeometry();
  delete rootBone;
}

TEST(BoneJointManager, PoseAlreadyHoldingTheJointsDataIsFatal0264) {
  World world;
  Arm arm;
  DataJoint* stray = new DataJoint();
  // The name has to equal that of the branch added below. The manager has no such joint yet, only
  // its pose has the data, so this is a different stop from the 0520 for a joint added twice.
  stray->SetName("RightShoulder_joint");
  arm.joints->GetDataConfiguration()->AddJointData(stray);
  EXPECT_TRUE(StopsWith(
      [&] {
        arm.AddBranch(arm.root, Bone::RightUpperArm, "RightShoulder_joint", BoneJoint::Ball,
                      {-0.2, 0, 1.0}, {-0.2, 0, 0.85});
      },
      "0264"));
  // The refused joint is not listed: it stays the caller's, with its own pose joint.
  EXPECT_EQ(nullptr, arm.joints->GetJoint("RightShoulder_joint"));
}

TEST(BoneJointManager, ChainsRunUpToTheRoot) {
  World world;
  Arm arm;
  // This shoulder hangs from the root directly and shares no joint with the left arm, so a chain
  // between the two sides has to pass the root.
  BoneJoint* right = arm.AddBranch(arm.root, Bone::RightUpperArm, "RightShoulder_joint",
                                   BoneJoint::Ball, {-0.2, 0, 1.0}, {-0.2, 0, 0.85});
  struct Case {
    BoneJoint* from;
    BoneJoint* to;
    std::vector<std::string> names;
    // Sum over the listed joints, with ball 3, universal 2 and hinge 1. Wrist to left shoulder is
    // 2 + 1 + 3 = 6, and the right shoulder makes it 9. A joint listed twice counts twice: 1 + 3 +
    // 2 + 1 + 3 = 10.
    unsigned dofs;
  };
  const std::vector<Case> cases = {
      {arm.elbow, arm.elbow, {"LeftElbow_joint"}, 1},
      {arm.wrist, arm.shoulder, {"LeftWrist_joint", "LeftElbow_joint", "LeftShoulder_joint"}, 6},
      {arm.wrist,
       right,
       {"LeftWrist_joint", "LeftElbow_joint", "LeftShoulder_joint", "RightShoulder_joint"},
       9},
      // Passing the root without meeting the end: the end's own chain follows, the common joints
      // twice.
      {arm.elbow,
       arm.wrist,
       {"LeftElbow_joint", "LeftShoulder_joint", "LeftWrist_joint", "LeftElbow_joint",
        "LeftShoulder_joint"},
       10},
  };
  for (const Case& c : cases) {
    std::vector<BoneJoint*> chain;
    unsigned dofs = 0;
    // The walk goes upwards from the start and stops once the end joint is met. Asking from elbow
    // to wrist therefore does not give the short way down, and the order of the two arguments
    // matters.
    arm.joints->GetJointChain(c.from, c.to, chain, &dofs);
    EXPECT_EQ(NamesOf(chain), c.names) << c.from->GetName() << " to " << c.to->GetName();
    EXPECT_EQ(dofs, c.dofs) << c.from->GetName() << " to " << c.to->GetName();
  }
  std::vector<BoneJoint*> chain;
  // The count is optional; null is accepted when the caller wants just the chain.
  arm.joints->GetJointChainToRoot(arm.wrist, chain, nullptr);
  EXPECT_EQ(NamesOf(chain),
            (std::vector<std::string>{"LeftWrist_joint", "LeftElbow_joint", "LeftShoulder_joint"}));
}

TEST(BoneJointManager, JacobiansHoldThreeValuesPerDofInChainOrder) {
  World world;
  Arm arm;
  // All angles are zero, so the joint axes coincide with the world axes and the expected values
  // can be worked out by hand.
  std::unique_ptr<DataConfiguration> pose(arm.MakePose({0, 0, 0}, 0.0, {0, 0}, true));
  arm.root->ApplyConfigurationRecursive(pose.get(), nullptr);
  std::vector<BoneJoint*> chain;
  unsigned dofs = 0;
  arm.joints->GetJointChainToRoot(arm.wrist, chain, &dofs);
  ASSERT_EQ(dofs, 6u);

  // Straight below the joints: 0.07 under the wrist, 0.37 under the elbow and 0.67 under the
  // shoulder.
  const double effector[3] = {0.2, 0.0, 0.33};
  // Filled with -7 so that a cell the computation forgets shows up, which a zero would hide in the
  // many cells expected to be zero.
  cv::Mat positional(static_cast<int>(dofs), 3, CV_64F, cv::Scalar(-7));
  arm.joints->ComputeJacobian_Positional(effector, chain, positional);
  // Rows: wrist DoF 0 (x), wrist DoF 1 (y), elbow (y), shoulder x, y, z; each axis crossed with
  // the lever from the joint to the effector.
  const double expected[6][3] = {{0, 0.07, 0}, {-0.07, 0, 0}, {-0.37, 0, 0},
                                 {0, 0.67, 0}, {-0.67, 0, 0}, {0, 0, 0}};
  // For a lever (0, 0, -d) the x axis gives (0, d, 0) and the y axis (-d, 0, 0). The shoulder's z
  // axis runs along the lever and gives zero.
  for (int r = 0; r < 6; ++r)
    for (int c = 0; c < 3; ++c)
      EXPECT_NEAR(positional.at<double>(r, c), expected[r][c], 1e-12) << r << "," << c;

  // One row of 18 instead of six rows of 3: the values are laid out one after another, so the room
  // for 6 * 3 numbers counts and not the matrix's shape.
  cv::Mat rotational(1, 18, CV_64F, cv::Scalar(-7));
  arm.joints->ComputeJacobian_Rotational(chain, rotational);
  const double axes[18] = {1, 0, 0, 0, 1, 0, 0, 1, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
  for (int i = 0; i < 18; ++i) EXPECT_NEAR(rotational.at<double>(0, i), axes[i], 1e-12) << i;

  // A matrix without room for every DoF is refused, not overrun.
  cv::Mat small(2, 3, CV_64F);
  // Six cells are offered where 18 are needed.
  EXPECT_THROW(arm.joints->ComputeJacobian_Rotational(chain, small), cv::Exception);
}

TEST(BoneJointManager, RangeOfMotionReport) {
  World world;
  Arm arm;
  // Limits are set in radians and reported in degrees: -0.5 becomes -28.6479 and 3.0 becomes
  // 171.887. The elbow's row likewise stands for -0.2 and 2.5, and the limits of the shoulder's
  // other two axes stay at 180 either way.
  arm.shoulder->SetAngleMin(1, -0.5);
  arm.shoulder->SetAngleMax(1, 3.0);
  const std::string expected =
      "JOINT_DOF\tMIN_ANGLE\tMAX_ANGLE\tAXIS\n"
      "LeftShoulder_joint_0\t-180\t180\t1,0,0\n"
      "LeftShoulder_joint_1\t-28.6479\t171.887\t0,1,0\n"
      "LeftShoulder_joint_2\t-180\t180\t0,0,1\n"
      "LeftElbow_joint_0\t-11.4592\t143.239\t0,1,0\n"
      "LeftWrist_joint_0\t-180\t180\t1,0,0\n"
      "LeftWrist_joint_1\t-180\t180\t0,1,0\n";
  EXPECT_EQ(arm.joints->GetRoMReport(), expected);
}

TEST(BoneJointManager, TorqueReportHasARowPerJointId) {
  World world;
  Arm arm;
  arm.elbow->SetTorqueMin(2.0);
  arm.elbow->SetTorqueBase(10.0);
  arm.elbow->SetTorqueFactor(0.5);
  const std::string report = arm.joints->GetTorqueReport();
  std::istringstream lines(report);
  std::string line;
  std::vector<std::string> rows;
  while (std::getline(lines, line)) rows.push_back(line);
  // One heading and 52 joint ids, although the arm has three joints.
  ASSERT_EQ(rows.size(), 53u);
  EXPECT_EQ(rows[0], "JOINT\tTORQUE_MIN\tTORQUE_FACTOR\tTORQUE_BASE\tTORQUE_TOTAL");
  // Joints the skeleton lacks are written as -1.0, which keeps them apart from an existing joint
  // whose torque values are still 0, like the shoulder below.
  EXPECT_EQ(rows[1], "Pelvis_joint\t-1.0\t-1.0\t-1.0\t-1.0");
  EXPECT_EQ(rows[3], "LowerMiddleTorso_joint\t-1.0\t-1.0\t-1.0\t-1.0");
  // The total is factor * base + minimum: 0.5 * 10 + 2 = 7.
  EXPECT_EQ(rows[10], "LeftElbow_joint\t2\t0.5\t10\t7");
  EXPECT_EQ(rows[9], "LeftShoulder_joint\t0\t0\t0\t0");
  EXPECT_EQ(rows[52], "RightToe_joint\t-1.0\t-1.0\t-1.0\t-1.0");
  // Checked separately because std::getline drops the line end, so the rows cannot show whether
  // the last one has it.
  EXPECT_EQ(report.back(), '\n');
}

TEST(BoneJointManager, StrengthValuesScaleTheMaximumTorques) {
  World world;
  Arm arm;
  BoneJoint* rightShoulder = arm.AddBranch(arm.root, Bone::RightUpperArm, "RightShoulder_joint",
                                           BoneJoint::Ball, {-0.2, 0, 1.0}, {-0.2, 0, 0.85});
  BoneJoint* leftHip = arm.AddBranch(arm.root, Bone::LeftUpperLeg, "LeftUpperLeg_joint",
                                     BoneJoint::Ball, {0.1, 0, 0.85}, {0.1, 0, 0.6});
  // Hangs from the bone added last, the left upper leg, so this call has to follow the hip's
  // directly.
  BoneJoint* leftKnee = arm.AddBranch(arm.extraBones.back(), Bone::LeftLowerLeg, "LeftKnee_joint",
                                      BoneJoint::Hinge, {0.1, 0, 0.4}, {0.1, 0, 0.2});
  // With minimum 1 and base 20, the limit expected in ODE is factor * 20 + 1 for every joint.
  for (BoneJoint* joint : arm.Joints()) {
    joint->SetTorqueMin(1.0);
    joint->SetTorqueBase(20.0);
  }

  // Without strength data every ratio is 1: arms and trunk 5, hips and knees 3.5.
  arm.joints->UpdateStrengthValues();
  EXPECT_DOUBLE_EQ(arm.elbow->GetData()->GetTorqueFactor(), 5.0);
  EXPECT_DOUBLE_EQ(leftHip->GetData()->GetTorqueFactor(), 3.5);
  EXPECT_DOUBLE_EQ(FMaxOf(arm.elbow), 5.0 * 20.0 + 1.0);

  // Xerces has to be initialised before a parser is constructed.
  SimXml::InitializeXml();
  xercesc::XercesDOMParser defaults;
  // The first parse sets both the values and the defaults they are later compared with. The second
  // one, further down, changes the values alone, so the order of the two files matters.
  arm.joints->ParseStrengthValues(MotorOf(defaults, "strength_default.xml"));
  EXPECT_DOUBLE_EQ(arm.joints->GetStrengthValue(BoneJoint::LeftArmPull), 200.0);
  EXPECT_DOUBLE_EQ(arm.joints->GetStrengthValueDefault(BoneJoint::RightKneeExtension), 410.0);

  xercesc::XercesDOMParser user;
  arm.joints->ParseStrengthValues(MotorOf(user, "strength_weak_left.xml"));
  // 100 against the default of 200 is the ratio 0.5 that halves the left arm's factor after the
  // next update.
  EXPECT_DOUBLE_EQ(arm.joints->GetStrengthValue(BoneJoint::LeftArmPull), 100.0);
  EXPECT_DOUBLE_EQ(arm.joints->GetStrengthValueDefault(BoneJoint::LeftArmPull), 200.0);
  // Zero, unreadable and missing values leave what was read before.
  for (BoneJoint::StrengthValue v : {BoneJoint::RightArmPull, BoneJoint::RightArmPush,
                                     BoneJoint::RightArmIn, BoneJoint::RightKneeFlexion})
    EXPECT_DOUBLE_EQ(arm.joints->GetStrengthValue(v), arm.joints->GetStrengthValueDefault(v)) << v;

  arm.joints->UpdateStrengthValues();
  // Left arm at half strength: 2.5; right arm as before: 5; knee three times as strong.
  for (BoneJoint* joint : {arm.shoulder, arm.elbow, arm.wrist}) {
    EXPECT_DOUBLE_EQ(joint->GetData()->GetTorqueFactor(), 2.5) << joint->GetName();
    EXPECT_DOUBLE_EQ(FMaxOf(joint), 2.5 * 20.0 + 1.0) << joint->GetName();
  }
  // The other side and the hip keep their factors, so a ratio acts on its own limb and not on the
  // whole body.
  EXPECT_DOUBLE_EQ(rightShoulder->GetData()->GetTorqueFactor(), 5.0);
  EXPECT_DOUBLE_EQ(leftHip->GetData()->GetTorqueFactor(), 3.5);
  // 3.5 * 3 = 10.5, which makes the limit 10.5 * 20 + 1 = 211.
  EXPECT_DOUBLE_EQ(leftKnee->GetData()->GetTorqueFactor(), 10.5);
  EXPECT_DOUBLE_EQ(FMaxOf(leftKnee), 10.5 * 20.0 + 1.0);

  EXPECT_TRUE(StopsWith([&] { arm.joints->ParseStrengthValues(nullptr); }, "0602"));
}

TEST(BoneJointManager, PoseLimitsAreCheckedAndMadeValid) {
  World world;
  Arm arm;
  // A copy, so that the bad angles below do not reach the human's own pose.
  std::unique_ptr<DataConfiguration> pose(
      new DataConfiguration(arm.joints->GetDataConfiguration()));
  // The elbow's upper limit is 2.5. AddToAngle does not clamp, otherwise there would be nothing to
  // report.
  pose->GetJointData("LeftElbow_joint")->GetDof(0u)->AddToAngle(3.0);
  // The limit is narrowed on the copy alone. 0.5 would be fine for the human's own wrist, so the
  // report shows that the pose's own limits are the ones checked.
  pose->GetJointData("LeftWrist_joint")->GetDof(1u)->SetAngleMax(0.1);
  pose->GetJointData("LeftWrist_joint")->GetDof(1u)->AddToAngle(0.5);
  std::string report;
  EXPECT_FALSE(arm.joints->IsConfigurationApplicable(pose.get(), &report));
  // The check does not stop at the first offender; each joint out of limits adds a line.
  EXPECT_EQ(report, "LeftElbow_joint is out of limits.\nLeftWrist_joint is out of limits.\n");
  std::unique_ptr<DataConfiguration> good(
      new DataConfiguration(arm.joints->GetDataConfiguration()));
  EXPECT_TRUE(arm.joints->IsConfigurationApplicable(good.get(), nullptr));

  // The human's own angles are moved back into their limits for the joints the pose names.
  arm.elbow->GetData()->GetDof(0u)->AddToAngle(3.0);
  // The pose passed in is itself within limits and serves to name the joints. What changes is the
  // human's elbow, from 3.0 back to its maximum of 2.5.
  arm.joints->MakeValid(good.get());
  EXPECT_DOUBLE_EQ(arm.elbow->GetAngle(0), 2.5);
}

TEST(BoneJointManager, UpdateKeepsTheCurrentPoseInStepWithTheBodies) {
  World world;
  Arm arm;
  std::unique_ptr<DataConfiguration> pose(arm.MakePose({0.3, -0.2, 0.4}, 1.0, {0.2, 0.3}, true));
  // With the flag set the pose's position and rotation would not count, and the root would not be
  // moved to the place set here.
  pose->SetIgnoreGlobalTransform(false);
  pose->SetPosAbs(osg::Vec3d(1.0, 2.0, 0.5));
  pose->SetQuatAbs(osg::Quat(0.7, osg::Vec3d(0, 0, 1)));
  arm.root->ApplyConfigurationRecursive(pose.get(), nullptr);
  // Has to follow the move of the bodies, since it brings the current pose in line with where they
  // are now.
  arm.joints->Update();

  DataConfiguration* current = arm.joints->GetDataConfiguration();
  EXPECT_NEAR((current->GetPosAbs() - osg::Vec3d(1.0, 2.0, 0.5)).length(), 0.0, 1e-12);
  // The pose's transforms put every joint where the bodies hold it.
  for (BoneJoint* joint : arm.Joints()) {
    const osg::Vec3d fromPose =
        current->GetJointData(joint->GetName())->GetGlobalTransform().getTrans();
    dVector3 anchor;
    if (joint->GetType() == BoneJoint::Hinge)
      dJointGetHingeAnchor(joint->GetOdeJoint(), anchor);
    else if (joint->GetType() == BoneJoint::Universal)
      dJointGetUniversalAnchor(joint->GetOdeJoint(), anchor);
    else
      dJointGetBallAnchor(joint->GetOdeJoint(), anchor);
    // ODE computes the anchor from the attached body, so this compares the pose's own chain of
    // transforms with an independent source.
    EXPECT_NEAR((fromPose - osg::Vec3d(anchor[0], anchor[1], anchor[2])).length(), 0.0, 1e-9)
        << joint->GetName();
  }

  arm.joints->SetDataConfigurationAtStart(pose.get());
  DataConfiguration* start = arm.joints->GetDataConfigurationAtStart();
  ASSERT_NE(start, nullptr);
  EXPECT_NE(start, pose.get());
  // The joints' data are copied too, not just the outer object. The test still owns and deletes
  // its pose, so shared data would be left dangling.
  EXPECT_NE(start->GetJointData(0u), pose->GetJointData(0u));
  EXPECT_FALSE(start->GetIgnoreGlobalTransform());
  // Null clears the stored start pose.
  arm.joints->SetDataConfigurationAtStart(nullptr);
  EXPECT_EQ(arm.joints->GetDataConfigurationAtStart(), nullptr);
}

TEST(BoneJointManager, AlignLimbJointsStraightensABentArm) {
  World world;
  Simulation simulation("align", 0);
  Arm arm(true);
  // The bent arm's shoulder, elbow and wrist. The segments are about 0.2915 and exactly 0.3 long,
  // and straightening has to keep these lengths.
  const osg::Vec3d a(0.2, 0, 1.0), b(0.35, 0, 0.75), c(0.55, 0.1, 0.55);
  const double upperLength = (b - a).length();
  const double lowerLength = (c - b).length();
  // Taken before the alignment, which moves the hand.
  const osg::Vec3d handBefore = Pos(arm.hand);

  testing::internal::CaptureStdout();
  arm.joints->AlignLimbJoints();
  const std::string printed = testing::internal::GetCapturedStdout();

  // Worked from the top down: the shoulder stays, the elbow goes to z = 1.0 - 0.2915 = 0.7085, and
  // the wrist hangs from that new elbow at 0.4085.
  const osg::Vec3d b2 = a - osg::Vec3d(0, 0, upperLength);
  const osg::Vec3d c2 = b2 - osg::Vec3d(0, 0, lowerLength);
  auto anchorOf = [](BoneJoint* j) {
    return osg::Vec3d(j->GetPosAnchorInit()[0], j->GetPosAnchorInit()[1], j->GetPosAnchorInit()[2]);
  };
  EXPECT_NEAR((anchorOf(arm.shoulder) - a).length(), 0.0, 1e-12);
  EXPECT_NEAR((anchorOf(arm.elbow) - b2).length(), 0.0, 1e-12);
  EXPECT_NEAR((anchorOf(arm.wrist) - c2).length(), 0.0, 1e-12);
  // The hand moved along with its wrist.
  EXPECT_NEAR((Pos(arm.hand) - (handBefore + (c2 - c))).length(), 0.0, 1e-12);
  // Each segment's bone now hangs straight below its joint, its body turned to the identity and
  // its former orientation kept in its local matrix.
  EXPECT_NEAR(Pos(arm.upper).x(), 0.2, 1e-12);
  EXPECT_NEAR(Pos(arm.upper).z(), 1.0 - upperLength / 2, 1e-12);
  EXPECT_NEAR(Pos(arm.lower).x(), 0.2, 1e-12);
  EXPECT_NEAR(Pos(arm.lower).z(), b2.z() - lowerLength / 2, 1e-12);
  EXPECT_NEAR(arm.lower->GetQuatAbs().w(), 1.0, 1e-12);
  // OSG multiplies row vectors from the left, so this applies the local matrix to the old, bent
  // direction. The result points straight down at the same length, which shows that the matrix
  // holds the turn the body no longer has.
  const osg::Vec3d lowerDirection = (c - b) * arm.lower->GetMatLocal();
  EXPECT_NEAR((lowerDirection - osg::Vec3d(0, 0, -lowerLength)).length(), 0.0, 1e-12);
  // The bones keep their place relative to the new anchors.
  EXPECT_NEAR(arm.lower->GetPosRelFromParentJoint()[2], -lowerLength / 2, 1e-12);

  std::ostringstream deviation;
  deviation << "Alignement deviation of joint LeftWrist_joint: " << (c2 - c).length() << "\n";
  // Only the wrist, the end of the limb, is reported. The number goes through a stream with
  // default precision, as the printed text must.
  EXPECT_EQ(printed, deviation.str());
  EXPECT_EQ(simulation.GetOsgTmp()->getNumChildren(), 2u);

  // A limb that already hangs straight is left alone and reported nowhere.
  Arm straight;
  const osg::Vec3d lowerBefore = Pos(straight.lower);
  testing::internal::CaptureStdout();
  straight.joints->AlignLimbJoints();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  // Exact equality on purpose: the bone must not be moved at all, not even by a rounding error.
  EXPECT_EQ(Pos(straight.lower), lowerBefore);
}
