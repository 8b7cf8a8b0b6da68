/*
 * Builds a chain of joints from a bone to an object in the constructor, then reads it back in two
 * ways. The force comes from the feedback record of the last joint, which the physics step fills.
 * The arrow comes from Update, which compares the link point with the point and step remembered
 * from earlier calls. Both link types attach the object as the second body of the last joint, and
 * the force reading relies on that.
 */
#include "Scene/MoveableToHumanLink.h"

#include <cmath>

#include <ode/ode.h>
#include <osg/Matrixd>

#include "Body/Bone.h"
#include "Foundation/KestrumObject.h"
#include "Foundation/NodeMask.h"
#include "Foundation/OSGShapeCreator.h"
#include "Scene/MoveableObject.h"

MoveableToHumanLink::MoveableToHumanLink(Bone* bone, MoveableObject* moveable, const Type& type,
                                         const double& value)
    : m_bone(bone),
      m_moveable(moveable),
      m_type(type),
      m_lastPoint{0.0, 0.0, 0.0},
      m_lastStep{0.0, 0.0, 0.0} {
  // Only the two link types exist; any other would leave a link without joints.
  if (!bone || !moveable || (type != LT_Ball && type != LT_Sliding))
    KestrumObject::SimLogError("0363");
  dWorldID world = KestrumObject::GetOdeWorldGlobal();
  dBodyID boneBody = bone->GetOdeBody();
  dBodyID objectBody = moveable->GetOdeBody();
  if (type == LT_Ball) {
    m_joints.push_back(dJointCreateBall(world, nullptr));
    dJointAttach(m_joints[0], boneBody, objectBody);
  } else {
    m_joints.push_back(dJointCreateBall(world, nullptr));
    m_joints.push_back(dJointCreateSlider(world, nullptr));
    m_joints.push_back(dJointCreateBall(world, nullptr));
    const dReal* p = dBodyGetPosition(boneBody);
    const double at[3] = {p[0], p[1], p[2]};
    for (int i = 0; i < 2; ++i) {
      dBodyID body = dBodyCreate(world);
      dMass mass;
      // The intermediate bodies need a positive mass to be simulated; one of 0.001 adds little
      // inertia to the link.
      dMassSetSphereTotal(&mass, 0.001, 0.1);
      dBodySetMass(body, &mass);
      dBodySetPosition(body, at[0], at[1], at[2]);
      m_bodies.push_back(body);
    }
    dJointAttach(m_joints[0], boneBody, m_bodies[0]);
    dJointAttach(m_joints[1], m_bodies[0], m_bodies[1]);
    dJointAttach(m_joints[2], m_bodies[1], objectBody);
    // Anchors are stored relative to the attached bodies, so they are set after attaching. The
    // last joint thereby keeps the object's present offset from the bone's centre.
    dJointSetBallAnchor(m_joints[0], at[0], at[1], at[2]);
    dJointSetBallAnchor(m_joints[2], at[0], at[1], at[2]);
    dJointSetSliderAxis(m_joints[1], 1.0, 0.0, 0.0);
    dJointSetSliderParam(m_joints[1], dParamLoStop, -value);
    dJointSetSliderParam(m_joints[1], dParamHiStop, value);
  }
  for (dJointID joint : m_joints) {
    // The joint keeps only the pointer, so the record must live as long as the joint uses it.
    // Zeroing makes the force read 0 before the first step.
    dJointFeedback* feedback = new dJointFeedback();
    *feedback = dJointFeedback{};
    dJointSetFeedback(joint, feedback);
    m_feedback.push_back(feedback);
  }
  m_osgArrow = OSGShapeCreator::CreateOSGArrow("", osg::Vec3d(0.0, 0.0, 0.0), 0.02, 0.2,
                                               osg::Vec4d(1.0, 0.0, 0.0, 1.0));
  m_osgArrow->setNodeMask(NM_LinkForceArrow);
}

MoveableToHumanLink::~MoveableToHumanLink() {
  for (size_t i = 0; i < m_joints.size(); ++i) {
    dJointSetFeedback(m_joints[i], nullptr);
    delete m_feedback[i];
    dJointDestroy(m_joints[i]);
  }
  for (dBodyID body : m_bodies) dBodyDestroy(body);
}

double MoveableToHumanLink::GetForceAppliedToObject() const {
  // f2 is the force on the joint's second body; (3, 4, 0) gives 5.
  const dReal* f = m_feedback.back()->f2;
  return std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
}

void MoveableToHumanLink::Update() {
  if (KestrumObject::GetSimulationLevel() != 2) {
    m_osgArrow->setNodeMask(0);
    return;
  }
  double point[3];
  if (m_type == LT_Ball) {
    const dReal* p = dBodyGetPosition(m_bone->GetOdeBody());
    for (int k = 0; k < 3; ++k) point[k] = p[k];
  } else {
    const dReal* a = dBodyGetPosition(m_bodies[0]);
    const dReal* b = dBodyGetPosition(m_bodies[1]);
    for (int k = 0; k < 3; ++k) point[k] = (a[k] + b[k]) / 2.0;
  }
  double step[3];
  double jerk[3];
  for (int k = 0; k < 3; ++k) {
    step[k] = point[k] - m_lastPoint[k];
    jerk[k] = step[k] - m_lastStep[k];
  }
  // The change of step is tiny, so it is scaled up: 0.0000005 gives a length factor of 0.5, while
  // 0.000002 gives 2 and is capped at 0.8.
  double e = std::sqrt(jerk[0] * jerk[0] + jerk[1] * jerk[1] + jerk[2] * jerk[2]) * 1000000.0;
  if (e > 0.8) {
    e = 0.8;
  } else if (e <= 0.00001) {
    // With almost no change there is no usable direction for the arrow. The history still
    // advances, so the next call compares neighbouring steps.
    m_osgArrow->setNodeMask(0);
    for (int k = 0; k < 3; ++k) {
      m_lastStep[k] = step[k];
      m_lastPoint[k] = point[k];
    }
    return;
  }
  m_osgArrow->setNodeMask(NM_LinkForceArrow);
  // Applied left to right: stretch along the arrow's own z axis, turn z to the jerk, then move to
  // the link point.
  m_osgArrow->setMatrix(
      osg::Matrixd::scale(1.0, 1.0, e) *
      osg::Matrixd::rotate(osg::Vec3d(0.0, 0.0, 1.0), osg::Vec3d(jerk[0], jerk[1], jerk[2])) *
      osg::Matrixd::translate(point[0], point[1], point[2]));
  for (int k = 0; k < 3; ++k) {
    m_lastStep[k] = step[k];
    m_lastPoint[k] = point[k];
  }
}
