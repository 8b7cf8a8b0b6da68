#pragma once
// Small poses built in code for the pose tests, and a way to observe fatal numbered messages.
#include <functional>
#include <string>
#include <vector>

#include "Body/DataConfiguration.h"
#include "Body/DataDof.h"
#include "Body/DataJoint.h"
#include "Foundation/KestrumObject.h"
#include "tests/support/FatalMessages.h"

namespace posetest {

using kestrumtest::FatalMessageOf;
using kestrumtest::StopsWith;

inline DataDof* MakeDof(const double axis[3], const std::string& positive = "",
                        const std::string& negative = "", double min = -3.141592653589793,
                        double max = 3.141592653589793) {
  DataDof* dof = new DataDof();
  dof->SetAxis(axis);
  dof->SetAxisNames(positive, negative);
  dof->SetAngleMax(max);
  dof->SetAngleMin(min);
  return dof;
}

const double kX[3] = {1, 0, 0};
const double kY[3] = {0, 1, 0};
const double kZ[3] = {0, 0, 1};

// A joint with one Euler slot per axis given.
inline DataJoint* MakeJoint(const std::string& name, const std::string& parent, unsigned jid,
                            const std::vector<const double*>& axes, const osg::Vec3d& posRel) {
  DataJoint* joint = new DataJoint();
  joint->SetName(name);
  joint->SetParentName(parent);
  joint->SetJID(jid);
  joint->SetPosRel(posRel);
  for (const double* axis : axes) joint->AddSlot(MakeDof(axis));
  return joint;
}

// A small arm: Shoulder (root, X/Y/Z) - Elbow (X, Flexion/Extension, 0..150 deg) - Wrist (X, Z)
// - Hand (effector, no slots). Bone lengths 0.3, 0.25 and 0.1 m along -z.
inline DataConfiguration* MakeArm() {
  DataConfiguration* pose = new DataConfiguration();
  DataJoint* shoulder = MakeJoint("Shoulder_joint", "", 10, {kX, kY, kZ}, osg::Vec3d(0, 0, 1.4));
  shoulder->AddChildName("Elbow_joint");
  DataJoint* elbow = new DataJoint();
  elbow->SetName("Elbow_joint");
  elbow->SetParentName("Shoulder_joint");
  elbow->SetJID(11);
  elbow->SetPosRel(osg::Vec3d(0, 0, -0.3));
  elbow->AddSlot(MakeDof(kX, "Flexion", "Extension", 0.0, 150.0 / 180.0 * 3.141592653589793));
  elbow->AddChildName("Wrist_joint");
  DataJoint* wrist = MakeJoint("Wrist_joint", "Elbow_joint", 12, {kX, kZ}, osg::Vec3d(0, 0, -0.25));
  wrist->AddChildName("Hand_effector");
  DataJoint* hand = MakeJoint("Hand_effector", "Wrist_joint", 13, {}, osg::Vec3d(0, 0, -0.1));
  hand->SetIKJointType(DataJoint::IKEffector);
  pose->AddJointData(shoulder);
  pose->AddJointData(elbow);
  pose->AddJointData(wrist);
  pose->AddJointData(hand);
  pose->UpdateLocalTransforms();
  pose->UpdateGlobalTransforms();
  return pose;
}

inline void Refresh(DataConfiguration* pose) {
  pose->UpdateLocalTransforms();
  pose->UpdateGlobalTransforms();
}

}  // namespace posetest
