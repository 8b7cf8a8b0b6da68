#include "Human/Model/DynamicsTest.h"

#include <iostream>

#include <osg/Vec3d>

#include "Body/Bone.h"
#include "Body/BoneJoint.h"
#include "Body/DataJoint.h"
#include "Foundation/KestrumObject.h"

namespace {

const double kGravity = 9.80665;

osg::Vec3d At(const double* p) { return osg::Vec3d(p[0], p[1], p[2]); }

// Adds the mass and the mass-weighted position of the bone and of every bone below it.
void AddMassBelow(Bone* bone, double& mass, osg::Vec3d& moment) {
  mass += bone->GetMass();
  moment += At(bone->GetPosAbs()) * bone->GetMass();
  for (unsigned i = 0; i < bone->GetNumChildren(); ++i)
    AddMassBelow(bone->GetChild(i)->GetBoneChild(), mass, moment);
}

Bone* RootOf(Bone* bone) {
  while (bone->GetParent()) bone = bone->GetParent()->GetBoneParent();
  return bone;
}

}  // namespace

DynamicsTest::DynamicsTest(const Type& type, BoneJoint* joint, Weight* weight,
                           DataConfiguration* pose)
    : m_type(type), m_joint(joint), m_weight(weight), m_pose(pose) {}

double DynamicsTest::ComputeBodyTorque(BoneJoint* joint) {
  double mass = 0;
  osg::Vec3d moment;
  AddMassBelow(joint->GetBoneChild(), mass, moment);
  if (mass <= 0) return 0;
  return (moment / mass - At(joint->GetPosAbs())).length() * mass * kGravity;
}

double DynamicsTest::ComputeWeightTorque(BoneJoint* joint, const Weight* weight) {
  double torque = 0;
  for (const Weight::Item& item : weight->items)
    torque += item.kg * (At(item.bone->GetPosAbs()) - At(joint->GetPosAbs())).length() * kGravity;
  return torque;
}

double DynamicsTest::Run() {
  RootOf(m_joint->GetBoneChild())->ApplyConfigurationRecursive(m_pose, nullptr);
  const double weightTorque = ComputeWeightTorque(m_joint, m_weight);
  double torque = 0;
  if (m_type == ComputeMinTorque_liftChildren) {
    torque = ComputeBodyTorque(m_joint) + weightTorque;
    m_joint->GetData()->SetTorqueMin(torque);
  } else if (m_type == ComputeBaseTorque_liftChildren) {
    torque = weightTorque;
    m_joint->GetData()->SetTorqueBase(torque);
  } else {
    return 0;
  }
  m_joint->setOdeTorqueMaxFromData();
  if (KestrumObject::GetShowExtraDebugElements())
    std::cout << "\t" << m_joint->GetName()
              << (m_type == ComputeMinTorque_liftChildren ? ", t_min=" : ", t_base=") << torque
              << "Nm\n";
  return torque;
}
