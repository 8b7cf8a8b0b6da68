/*
 * Holds one candidate grasp: its own copy of the body pose, the contact flags of palm and finger
 * segments, and two angles. Contacts and angles are set first; passes() then tests them against a
 * bit mask, and ApplyCriteriaToDataSet copies the candidates that pass into a result set. The
 * angles are stored when set, while shoulder adduction is read from the pose at each test.
 */
#include "Motion/Grasp/GraspConfiguration.h"

#include <cmath>
#include <cstdio>

#include <osg/CopyOp>

#include "Body/DataConfiguration.h"
#include "Body/DataDof.h"
#include "Body/DataJoint.h"
#include "Foundation/KestrumObject.h"
#include "Foundation/SimMath.h"

namespace {

// An axis has no direction, so 150 degrees counts as 30 and -40 as 40. The input must lie within
// -180..180 for the result to stay in 0..90; 200 would give -20.
double foldGraspAngle(double degrees) {
  degrees = std::fabs(degrees);
  return degrees > 90.0 ? 180.0 - degrees : degrees;
}

std::string graspSidePrefix(const GraspModule::Hand& hand) {
  return hand == GraspModule::Left ? "Left" : "Right";
}

}  // namespace

GraspConfiguration::GraspConfiguration(const GraspModule::Hand& hand,
                                       const GraspModule::OrientationType& type,
                                       DataConfiguration* pose)
    : m_pose(nullptr), m_hand(hand), m_orientationType(type), m_osgTmp(new osg::Group()) {
  if (hand != GraspModule::Left && hand != GraspModule::Right) KestrumObject::SimLogError("0419");
  // The object works on its own pose, which the destructor deletes; the caller's pointer is not
  // kept.
  m_pose = new DataConfiguration(pose);
}

// Pose and scene nodes are duplicated rather than shared, so the copy can outlive the other object
// and be deleted independently of it.
GraspConfiguration::GraspConfiguration(GraspConfiguration* other)
    : m_pose(new DataConfiguration(other->m_pose)),
      m_hand(other->m_hand),
      m_orientationType(other->m_orientationType),
      m_palmContact(other->m_palmContact),
      m_angleObjectAxis(other->m_angleObjectAxis),
      m_angleLowerArmAxis(other->m_angleLowerArmAxis),
      m_osgTmp(static_cast<osg::Group*>(
          other->m_osgTmp->clone(osg::CopyOp(osg::CopyOp::DEEP_COPY_ALL)))) {
  for (int f = 0; f < GraspModule::NumFingers; ++f)
    for (int k = 0; k < 3; ++k) m_fingerContacts[f][k] = other->m_fingerContacts[f][k];
}

GraspConfiguration::~GraspConfiguration() { delete m_pose; }

void GraspConfiguration::SetFingerPartCollidingWithObject(const GraspModule::Finger& finger,
                                                          const unsigned& segment, const bool& on) {
  // The indices are not checked: segment must be 0, 1 or 2, and finger below NumFingers.
  m_fingerContacts[finger][segment] = on;
}

bool GraspConfiguration::IsFingerColliding(const GraspModule::Finger& finger) const {
  return m_fingerContacts[finger][0] || m_fingerContacts[finger][1] || m_fingerContacts[finger][2];
}

// One touching segment per finger is enough; a single finger without contact makes the result
// false.
bool GraspConfiguration::AreAllFingersColliding() const {
  for (int f = 0; f < GraspModule::NumFingers; ++f)
    if (!IsFingerColliding(static_cast<GraspModule::Finger>(f))) return false;
  return true;
}

void GraspConfiguration::SetAngleWithObjectPrimaryAxis(double degrees) {
  m_angleObjectAxis = foldGraspAngle(degrees);
}

void GraspConfiguration::SetAngleWithLowerArmAxis(double* axis) {
  const std::string side = graspSidePrefix(m_hand);
  DataJoint* elbow = m_pose->GetJointData(side + "Elbow_joint");
  DataJoint* wrist = m_pose->GetJointData(side + "Wrist_joint");
  const double* e = elbow->GetPosAbs();
  const double* w = wrist->GetPosAbs();
  // The vector runs from wrist to elbow in absolute coordinates, so axis must be given in the same
  // frame. The fold makes its sign irrelevant: 150 degrees and 30 degrees are both stored as 30.
  // The pose must already be final, since later changes to it do not update the angle.
  const double lowerArm[3] = {e[0] - w[0], e[1] - w[1], e[2] - w[2]};
  const double angle = std::fabs(SimMath::GetAngleBetweenVectors(axis, lowerArm));
  m_angleLowerArmAxis = foldGraspAngle(angle / M_PI * 180.0);
}

bool GraspConfiguration::IsShoulderAdducted() const {
  DataJoint* shoulder = m_pose->GetJointData(graspSidePrefix(m_hand) + "Shoulder_joint");
  if (!shoulder) KestrumObject::SimLogError("0420");
  DataDof* dof = shoulder->GetDofByAxisName("adduction");
  // A shoulder without an adduction degree of freedom counts as not adducted, and so does an angle
  // of exactly 0.
  return dof && dof->GetAngle("adduction") > 0.0;
}

std::string GraspConfiguration::GetConfigurationString() const {
  std::string text = "Configuration properties:\n";
  text += m_hand == GraspModule::Left ? "Hand: left\n" : "Hand: right\n";
  if (m_orientationType == GraspModule::Loose)
    text += "Orientation type: Loose\n";
  else if (m_orientationType == GraspModule::Strict)
    text += "Orientation type: Strict\n";
  else if (m_orientationType == GraspModule::NotSet)
    text += "Orientation type: Not set\n";
  text += std::string("Palm colliding: ") + (m_palmContact ? "Yes" : "No") + "\n";
  text += "Fingers colliding: ";
  for (int f = 0; f < GraspModule::NumFingers; ++f)
    if (IsFingerColliding(static_cast<GraspModule::Finger>(f)))
      text += GraspModule::s_vStrFingerName[f] + " ";
  text += "\n";
  char angle[128];
  std::snprintf(angle, sizeof(angle), "%f\n", m_angleObjectAxis);
  return text + "Angle with object axis: " + angle;
}

// Every bit set in criteria must hold, so a mask of 0 accepts any configuration. The angle limits
// are inclusive: exactly 15 degrees passes C_ObjectAxis15. When both object-axis bits are set, the
// 15 degree limit decides.
bool GraspConfiguration::passes(const unsigned& criteria) const {
  if ((criteria & C_Palm) && !m_palmContact) return false;
  // The order must follow GraspModule::Finger, because f indexes this table and also selects the
  // finger to test.
  static const unsigned kFingerBits[GraspModule::NumFingers] = {C_Thumb, C_Index, C_Middle, C_Ring,
                                                                C_Pinky};
  for (int f = 0; f < GraspModule::NumFingers; ++f)
    if ((criteria & kFingerBits[f]) && !IsFingerColliding(static_cast<GraspModule::Finger>(f)))
      return false;
  if ((criteria & C_AllFingers) && !AreAllFingersColliding()) return false;
  if ((criteria & C_ObjectAxis15) && m_angleObjectAxis > 15.0) return false;
  if ((criteria & C_ObjectAxis30) && m_angleObjectAxis > 30.0) return false;
  if ((criteria & C_ShoulderNotAdducted) && IsShoulderAdducted()) return false;
  if ((criteria & C_LowerArmAxis30) && m_angleLowerArmAxis > 30.0) return false;
  if ((criteria & C_LowerArmAxis45) && m_angleLowerArmAxis > 45.0) return false;
  return true;
}

void GraspConfiguration::ApplyCriteriaToDataSet(const std::vector<GraspConfiguration*>& input,
                                                const unsigned& criteria,
                                                std::vector<GraspConfiguration*>& output) {
  // The previous results are freed here, so output must hold only records it owns and share none
  // with input. The new entries are copies in input order, which the caller must delete or pass in
  // again; input keeps its own records.
  for (GraspConfiguration* old : output) delete old;
  output.clear();
  for (GraspConfiguration* configuration : input)
    if (configuration->passes(criteria)) output.push_back(new GraspConfiguration(configuration));
}
