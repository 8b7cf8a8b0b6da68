#pragma once
// A pair of legs built in code for the walking tests: Pelvis (root, at 0.9 m) with hips (X, Y, Z),
// knees (X), ankles (X, Y) and the heel and toes points under each ankle. The body faces -y,
// x points to its left.
#include <string>

#include <osg/Vec3d>

#include "Body/DataConfiguration.h"
#include "Body/DataDof.h"
#include "Body/DataJoint.h"

namespace gaittest {

const double kPi = 3.141592653589793;
const double kAxisX[3] = {1, 0, 0};
const double kAxisY[3] = {0, 1, 0};
const double kAxisZ[3] = {0, 0, 1};

inline DataJoint* MakeLegJoint(DataConfiguration* pose, const std::string& name,
                               const std::string& parent, const osg::Vec3d& posRel,
                               std::initializer_list<const double*> axes) {
  DataJoint* joint = new DataJoint();
  joint->SetName(name);
  joint->SetParentName(parent);
  joint->SetJID(pose->GetNumJoints() + 1);
  joint->SetPosRel(posRel);
  for (const double* axis : axes) {
    DataDof* dof = new DataDof();
    dof->SetAxis(axis);
    dof->SetAngleMax(kPi / 2);
    dof->SetAngleMin(-kPi / 2);
    joint->AddSlot(dof);
  }
  if (!parent.empty()) pose->GetJointData(parent)->AddChildName(name);
  pose->AddJointData(joint);
  return joint;
}

// Legs standing upright; the caller owns the pose.
inline DataConfiguration* MakeLegs() {
  DataConfiguration* pose = new DataConfiguration();
  MakeLegJoint(pose, "Pelvis_joint", "", osg::Vec3d(0, 0, 0.9), {});
  for (const std::string side : {"Left", "Right"}) {
    const double x = side == "Left" ? 0.09 : -0.09;
    MakeLegJoint(pose, side + "UpperLeg_joint", "Pelvis_joint", osg::Vec3d(x, 0, 0),
                 {kAxisX, kAxisY, kAxisZ});
    MakeLegJoint(pose, side + "Knee_joint", side + "UpperLeg_joint", osg::Vec3d(0, 0, -0.45),
                 {kAxisX});
    MakeLegJoint(pose, side + "Ankle_joint", side + "Knee_joint", osg::Vec3d(0, 0, -0.4),
                 {kAxisX, kAxisY});
    MakeLegJoint(pose, side + "Heel", side + "Ankle_joint", osg::Vec3d(0, 0.05, -0.05), {});
    MakeLegJoint(pose, side + "Toes", side + "Ankle_joint", osg::Vec3d(0, -0.15, -0.05), {});
  }
  pose->SetIgnoreGlobalTransform(false);
  pose->UpdateLocalTransforms();
  pose->UpdateGlobalTransforms();
  return pose;
}

inline osg::Vec3d GaitVec(const double* p) { return osg::Vec3d(p[0], p[1], p[2]); }

}  // namespace gaittest
