// A cut made one step at a time: each step the same, bit for bit, whatever steps were made before
// it, so that a motion that skips or repeats steps applies what the steps made all at once held.
#include <algorithm>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <osg/Quat>
#include <osg/Vec3d>

#include "Body/DataKinematic.h"
#include "Body/DataKinematicCut.h"
#include "PoseTestSupport.h"

using posetest::MakeArm;
using posetest::Refresh;

namespace {

const double kStep = 0.005;

template <typename T>
void appendBits(std::string& out, const T& value) {
  out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// Every number a step hands on, as bits: its window, base, and each joint's rotations, angles and
// transforms.
std::string Bits(DataKinematic* pose) {
  std::string out;
  appendBits(out, pose->GetTimeStart());
  appendBits(out, pose->GetDuration());
  appendBits(out, pose->GetIgnoreGlobalTransform());
  appendBits(out, pose->GetPosAbs());
  appendBits(out, pose->GetQuatAbs());
  for (unsigned j = 0; j < pose->GetNumJoints(); ++j) {
    DataJoint* joint = pose->GetJointData(j);
    appendBits(out, joint->GetUseEuler());
    appendBits(out, joint->GetHumanModelIgnore());
    appendBits(out, joint->GetQuatRel());
    appendBits(out, joint->GetQuatAbs());
    appendBits(out, joint->GetLocalTransform());
    appendBits(out, joint->GetGlobalTransform());
    for (unsigned s = 0; s < joint->GetNumSlots(); ++s)
      if (DataDof* dof = joint->GetDof(s)) {
        appendBits(out, dof->GetAngle());
        appendBits(out, dof->GetQuatRel());
      }
  }
  return out;
}

// From a bent arm to another; the wrist moves by its rotation alone (not by its angles), the hand
// is left out of the motion, and the target carries a base.
struct Motion {
  Motion() : from(MakeArm()), goal(MakeArm()) {
    const double fromAngles[] = {0.3, -0.2, 0.1};
    const double goalAngles[] = {-0.4, 0.5, 0.7};
    for (unsigned k = 0; k < 3; ++k) {
      from->GetJointData("Shoulder_joint")->GetDof(k)->SetAngle(fromAngles[k]);
      goal->GetJointData("Shoulder_joint")->GetDof(k)->SetAngle(goalAngles[k]);
    }
    from->GetJointData("Elbow_joint")->GetDof(0u)->SetAngle(0.2);
    goal->GetJointData("Elbow_joint")->GetDof(0u)->SetAngle(1.9);
    Refresh(from.get());
    Refresh(goal.get());
    from->GetJointData("Wrist_joint")->SetUseEuler(false);
    from->GetJointData("Wrist_joint")->SetQuatRel(osg::Quat(0.3, osg::Vec3d(0, 1, 1)));
    goal->GetJointData("Wrist_joint")->SetUseEuler(false);
    goal->GetJointData("Wrist_joint")->SetQuatRel(osg::Quat(-0.8, osg::Vec3d(1, 0, 1)));
    goal->GetJointData("Hand_effector")->SetHumanModelIgnore(true);
    goal->SetIgnoreGlobalTransform(false);
    goal->SetPosAbs(osg::Vec3d(0.5, -1.0, 0.0));
    goal->SetQuatAbs(osg::Quat(0.25, osg::Vec3d(0, 0, 1)));
    Refresh(goal.get());
  }
  std::unique_ptr<DataConfiguration> from;
  std::unique_ptr<DataConfiguration> goal;
};

TEST(DataKinematicCut, EveryStepIsTheSameBitForBitInAnyOrder) {
  Motion motion;
  for (DataKinematic::VelocityType type :
       {DataKinematic::VelocityConstant, DataKinematic::VelocitySpeedingUp,
        DataKinematic::VelocityBellNarrow}) {
    DataKinematic target(motion.goal.get(), 0.7, 0.0625);
    target.SetPreferredVelocityType(type);
    // The steps made in order, each copied away.
    std::vector<std::string> inOrder;
    {
      DataKinematicCut cut(&target, motion.from.get(), kStep, type);
      ASSERT_EQ(cut.GetNumSteps(), 13u);
      for (unsigned i = 0; i < cut.GetNumSteps(); ++i) inOrder.push_back(Bits(cut.Step(i)));
    }
    // The cut's own windows and base: as the steps' (only the first carries the base).
    DataKinematicCut cut(&target, motion.from.get(), kStep, type);
    for (unsigned i = 0; i < cut.GetNumSteps(); ++i) {
      DataKinematic* step = cut.Step(i);
      EXPECT_EQ(step->GetTimeStart(), cut.GetStepStart(i));
      EXPECT_EQ(step->GetDuration(), kStep);
      EXPECT_EQ(step->GetIgnoreGlobalTransform(), i > 0) << i;
    }
    // Backwards, skipping, repeating: each step as made in order.
    const unsigned orders[][6] = {{12, 11, 5, 0, 7, 7}, {0, 12, 1, 11, 2, 0}, {6, 3, 9, 3, 12, 1}};
    for (const auto& order : orders)
      for (unsigned i : order) EXPECT_EQ(Bits(cut.Step(i)), inOrder[i]) << type << " step " << i;
    // What ChopData returns holds the same.
    std::vector<DataKinematic*> chopped = target.ChopData(motion.from.get(), kStep, type);
    ASSERT_EQ(chopped.size(), inOrder.size());
    for (unsigned i = 0; i < chopped.size(); ++i) {
      EXPECT_EQ(Bits(chopped[i]), inOrder[i]) << type << " step " << i;
      delete chopped[i];
    }
  }
}

}  // namespace
