// Experiment postures as poses of the standard man of the data set, joint by joint.
#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <osg/Quat>

#include "Body/DataConfiguration.h"
#include "Body/DataJoint.h"
#include "Body/ExpPosture.h"
#include "Foundation/KestrumObject.h"
#include "Foundation/SimMath.h"
#include "HumanoidPose.h"
#include "TestSupport.h"

// Named, so that the helpers stay apart from those of other tests in a unity batch.
namespace exppostmappingtest {

const double kPi = 3.141592653589793;
const double kDeg = kPi / 180.0;

std::string Fixture(const std::string& name) {
  return std::string(TEST_FIXTURES_DIR) + "/human/" + name;
}

class ExpPostureMapping : public testing::Test {
 protected:
  void SetUp() override {
    KestrumObject::Initialize();
    m_pose.reset(humanoidtest::MakeHumanoidPose());
    ASSERT_NE(m_pose, nullptr);
    ASSERT_EQ(m_pose->GetNumJoints(), 50u);
    // Every slot starts near the middle of its range, so that kept angles show.
    for (DataJoint* joint : *m_pose->GetJointDataVectorPtr())
      for (unsigned i = 0; i < joint->GetNumSlots(); ++i)
        joint->GetDof(i)->SetAngle(
            (joint->GetDof(i)->GetAngleMin() + *joint->GetDof(i)->GetAngleMax()) / 2 + 0.01);
    m_before.reset(new DataConfiguration(m_pose.get()));
  }
  // The joint's slot angles in degrees.
  std::vector<double> Degrees(const std::string& name) const {
    const DataJoint* joint = m_pose->GetJointData(name);
    std::vector<double> out;
    for (unsigned i = 0; i < joint->GetNumSlots(); ++i)
      out.push_back(joint->GetDof(i)->GetAngle() / kDeg);
    return out;
  }
  void ExpectDegrees(const std::string& name, const std::vector<double>& expected) const {
    const std::vector<double> got = Degrees(name);
    ASSERT_EQ(got.size(), expected.size()) << name;
    for (std::size_t i = 0; i < got.size(); ++i)
      EXPECT_NEAR(got[i], expected[i], 1e-9) << name << " slot " << i;
    EXPECT_FALSE(m_pose->GetJointData(name)->GetHumanModelIgnore()) << name;
    EXPECT_TRUE(m_pose->GetJointData(name)->GetUseEuler()) << name;
  }
  // The joint is left out of the pose with the angles it had.
  void ExpectKept(const std::string& name) const {
    const DataJoint* joint = m_pose->GetJointData(name);
    const DataJoint* before = m_before->GetJointData(name);
    EXPECT_TRUE(joint->GetHumanModelIgnore()) << name;
    for (unsigned i = 0; i < joint->GetNumSlots(); ++i)
      EXPECT_EQ(joint->GetDof(i)->GetAngle(), before->GetDof(i)->GetAngle()) << name;
  }

  vantor::test::ScopedWorkDir m_dir;
  std::unique_ptr<DataConfiguration> m_pose;
  std::unique_ptr<DataConfiguration> m_before;
};

TEST_F(ExpPostureMapping, EachHumanJointTakesItsRule) {
  ExpPosture posture(Fixture("posture_full.exp"));
  posture.SetAnglesToDataConfiguration(m_pose.get());
  EXPECT_EQ(m_pose->GetName(), "posture_full.exp");

  // The file's angles (degrees) and what the human joints make of them.
  struct Case {
    const char* joint;
    std::vector<double> degrees;
  };
  const Case cases[] = {
      {"LeftUpperLeg_joint", {-4, 7, -12}},  // hip (12, -7, 4): -e3, -e2, -e1
      {"RightUpperLeg_joint", {4, -7, 12}},  // hip (-12, 7, -4)
      {"LeftKnee_joint", {40, -1}},          // knee (1, 40, 2): e2, -e1
      {"RightKnee_joint", {35, 1}},          // knee (-1, 35, -2)
      {"LeftAnkle_joint", {-8, -3}},         // ankle (3, -5, 8): -e3, -e1
      {"LeftElbow_joint", {-60, -4}},        // elbow (4, -60, -6): e2, -e1
      {"RightWrist_joint", {-11, 9}},        // wrist (7, -9, 11): -e3, -e2
      {"LowerTorso_joint", {4.5, -2, 3}},    // (2, 3, 4) and (1, -1, 0.5): sums of e3, -e2, e1
      {"Neck_joint", {7, 6, 5}},             // (5, -6, 7): e3, -e2, e1
      {"Head_joint", {-4, -3, -2}},          // (-2, 3, -4)
      {"RightIndexA_joint", {-50 + 10}},     // (0, 50, 0): -e2 + 10 on the right
      {"RightIndexC_joint", {-30 + 5}},      // tips by half as much
      {"LeftIndexC_joint", {40 - 5}},        // (0, -40, 0): the other way on the left
      {"LeftMiddleB_joint", {30 - 10}},      // (1, -30, 2)
      {"LeftThumbA_joint", {0, 0}},          // thumbs are straightened whatever the file says
      {"RightThumbB_joint", {0}},
      {"Pelvis_joint", {0, 0, 0}},  // as are the joints without a rule
      {"LeftToe_joint", {0}},
      {"LeftShoulder_joint", {0, -90, 0}},  // shoulder and clavicle at zero: a quarter turn
  };
  for (const Case& c : cases) ExpectDegrees(c.joint, c.degrees);

  // The right shoulder composes shoulder (10, 40, -10) and clavicle (3, 2, -2).
  const osg::Vec3d x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
  const osg::Quat s = osg::Quat(kPi / 2, y) * osg::Quat(10 * kDeg, -x) * osg::Quat(40 * kDeg, -y) *
                      osg::Quat(-10 * kDeg, z);
  const osg::Quat t = osg::Quat(3 * kDeg, -x) * osg::Quat(2 * kDeg, -y) * osg::Quat(-2 * kDeg, z);
  double a[3];
  SimMath::ConvertQuaternionToEuler(s * t, a[0], a[1], a[2]);
  ExpectDegrees("RightShoulder_joint", {a[0] / kDeg, a[1] / kDeg, a[2] / kDeg});

  // The root (10, 5, -3) turns the whole pose: about z, then -y, then x.
  EXPECT_FALSE(m_pose->GetIgnoreGlobalTransform());
  const osg::Quat base(10 * kDeg, z, 5 * kDeg, -y, -3 * kDeg, x);
  const osg::Quat got = m_pose->GetQuatAbs();
  EXPECT_NEAR(std::fabs(got.asVec4() * base.asVec4()), 1.0, 1e-12);
  EXPECT_EQ(m_pose->GetPosAbs(), osg::Vec3d(0, 0, 0));
}

TEST_F(ExpPostureMapping, JointsThePostureCannotGiveKeepTheirAngles) {
  // No clavicles, no right side, no hands.
  ExpPosture posture(Fixture("posture_no_clavicle.exp"));
  posture.SetAnglesToDataConfiguration(m_pose.get());
  for (const char* name : {"LeftShoulder_joint", "RightShoulder_joint", "RightElbow_joint",
                           "LeftIndexA_joint", "Neck_joint", "LowerTorso_joint"})
    ExpectKept(name);
  ExpectDegrees("LeftElbow_joint", {-50, -2});
  ExpectDegrees("LeftThumbC_joint", {0});
  ExpectDegrees("Pelvis_joint", {0, 0, 0});
}

TEST_F(ExpPostureMapping, PostureWithoutJointsLeavesTheBaseAlone) {
  std::ofstream(m_dir.File("empty.exp").c_str())
      << "SECTION SKELETON_POINTS\nENDSECTION SKELETON_POINTS\nSECTION JOINTS\nENDSECTION "
         "JOINTS\nSECTION JOINTS_COORDINATE_SYSTEMS\nENDSECTION JOINTS_COORDINATE_SYSTEMS\n";
  ExpPosture posture("empty.exp");
  const osg::Quat turned(0.3, osg::Vec3d(0, 0, 1));
  m_pose->SetQuatAbs(turned);
  m_pose->SetIgnoreGlobalTransform(true);
  posture.SetAnglesToDataConfiguration(m_pose.get());
  EXPECT_EQ(m_pose->GetQuatAbs(), turned);
  EXPECT_TRUE(m_pose->GetIgnoreGlobalTransform());
  EXPECT_EQ(m_pose->GetName(), "empty.exp");
  ExpectDegrees("RightToe_joint", {0});
  ExpectKept("MiddleTorso_joint");
}

}  // namespace exppostmappingtest
