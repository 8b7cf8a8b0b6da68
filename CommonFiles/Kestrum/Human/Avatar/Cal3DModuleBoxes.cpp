// The corrections that turn the raw per-bone boxes of the avatar (axis-aligned fits of the
// vertices each bone carries most) into the shapes of the human's collision geometry. All values
// are in the human's frame (+z up, metres); the arms hang down and the toes point to -y.
#include <algorithm>
#include <cmath>

#include <osg/Matrixd>
#include <osg/Quat>

#include "Body/Cal3DBoneInfo.h"
#include "Foundation/KestrumObject.h"
#include "Foundation/OrientedBoundingBox.h"
#include "Human/Avatar/Cal3DModule.h"

namespace {

// The joints of one side are the left side's shifted by this many ids.
const int kRightSideOffset = BoneJoint::RightShoulder_joint - BoneJoint::LeftShoulder_joint;

double* Centre(Cal3DBoneInfo* info) { return info->m_collisionBox->GetPosPtr(); }
double* Size(Cal3DBoneInfo* info) { return info->m_collisionBox->GetSizePtr(); }
double Top(Cal3DBoneInfo* info) { return Centre(info)[2] + Size(info)[2] / 2.0; }
double Bottom(Cal3DBoneInfo* info) { return Centre(info)[2] - Size(info)[2] / 2.0; }
osg::Vec3d JointAt(Cal3DBoneInfo* info) {
  return osg::Vec3d(info->m_pos[0], info->m_pos[1], info->m_pos[2]);
}

// Keeps a trunk box shallower than it is wide.
void KeepDepthBelowWidth(Cal3DBoneInfo* info) {
  if (Size(info)[0] <= Size(info)[1]) Size(info)[1] = Size(info)[0] - 0.001;
}

// A limb segment from its top joint down to the next joint, on the top joint's x and y.
void StandOnJoints(Cal3DBoneInfo* info, const osg::Vec3d& top, const osg::Vec3d& bottom,
                   double widthFactor) {
  double* c = Centre(info);
  double* s = Size(info);
  s[2] = top.z() - bottom.z();
  s[0] *= widthFactor;
  s[1] *= widthFactor;
  c[2] = top.z() - s[2] / 2.0;
  c[0] = top.x();
  c[1] = top.y();
}

// The two segments of a limb (upper arm and forearm, thigh and shank) from the limb's three
// joints: the records of the segments and of the part below them.
void StandLimb(Cal3DBoneInfo* upper, Cal3DBoneInfo* lower, Cal3DBoneInfo* end,
               double upperWidthFactor, double lowerWidthFactor) {
  StandOnJoints(upper, JointAt(upper), JointAt(lower), upperWidthFactor);
  StandOnJoints(lower, JointAt(lower), JointAt(end), lowerWidthFactor);
}

void SetRotation(OrientedBoundingBox* box, const osg::Quat& q) {
  double angle, x, y, z;
  q.getRotate(angle, x, y, z);
  double* r = box->GetRotPtr();
  r[0] = angle;
  r[1] = x;
  r[2] = y;
  r[3] = z;
}

// A finger segment from the proximal joint p to the distal joint d: centred between them, as
// long as their distance, `thickness` thick, its x axis turned onto p - d.
void SegmentBox(Cal3DBoneInfo* info, const osg::Vec3d& p, const osg::Vec3d& d, double thickness) {
  OrientedBoundingBox* box = info->m_collisionBox;
  const osg::Vec3d centre = (p + d) / 2.0;
  for (int k = 0; k < 3; ++k) box->GetPosPtr()[k] = centre[k];
  box->GetSizePtr()[0] = (p - d).length();
  box->GetSizePtr()[1] = thickness;
  box->GetSizePtr()[2] = thickness;
  SetRotation(box, osg::Matrixd::rotate(osg::Vec3d(1, 0, 0), p - d).getRotate());
}

}  // namespace

Cal3DBoneInfo* Cal3DModule::requireRecord(BoneJoint::JID jointId, const char* message) const {
  Cal3DBoneInfo* info = GetCalBoneInfo(jointId);
  if (!info || !info->m_collisionBox) KestrumObject::SimLogError(message);
  return info;
}

void Cal3DModule::correctCollisionBB_Torso() {
  Cal3DBoneInfo* u = requireRecord(BoneJoint::UpperTorso_joint, "0652");
  Cal3DBoneInfo* m = requireRecord(BoneJoint::MiddleTorso_joint, "0652");
  Cal3DBoneInfo* l = requireRecord(BoneJoint::LowerTorso_joint, "0652");
  Cal3DBoneInfo* p = requireRecord(BoneJoint::Pelvis_joint, "0652");
  // Widths blended from the two middle boxes.
  Size(u)[0] = 0.33 * Size(l)[0] + 0.67 * Size(m)[0];
  Size(p)[0] = 0.67 * Size(l)[0] + 0.33 * Size(m)[0];
  Size(u)[1] = 0.67 * Size(m)[1] + 0.33 * Size(l)[1];
  Size(p)[1] = 0.67 * Size(l)[1] + 0.33 * Size(m)[1];
  KeepDepthBelowWidth(u);
  KeepDepthBelowWidth(p);
  // Four boxes a quarter of the trunk tall, evenly on one vertical line, overlapping slightly.
  const double top = Top(u);
  const double bottom = Bottom(p);
  const double f = (top - bottom) * 0.25;
  for (Cal3DBoneInfo* info : {u, m, l, p}) Size(info)[2] = f;
  const double g = 0.6 * f;
  const double topInner = top - g;
  const double bottomInner = bottom + g;
  const double h = topInner - bottomInner;
  Centre(u)[2] = topInner;
  Centre(m)[2] = topInner - h / 3.0;
  Centre(l)[2] = topInner - 2.0 * h / 3.0;
  Centre(p)[2] = bottomInner;
  for (Cal3DBoneInfo* info : {u, m, l, p}) Centre(info)[0] = 0.0;
}

void Cal3DModule::correctCollisionBB_Head() {
  Cal3DBoneInfo* head = requireRecord(BoneJoint::Head_joint, "H0002");
  Cal3DBoneInfo* neck = requireRecord(BoneJoint::Neck_joint, "H0002");
  const double top = Top(head);
  const double a = Bottom(neck) < Bottom(head) ? Bottom(neck) : Bottom(head);
  const double length = top - a;
  for (int k = 0; k < 3; ++k) Size(head)[k] = 0.8 * length;
  Centre(head)[2] = top - 0.4 * length;
  for (int k = 0; k < 3; ++k) Size(neck)[k] = 0.4 * length;
  Centre(neck)[2] = a + 0.2 * length;
}

void Cal3DModule::correctCollisionBB_Legs() {
  for (int offset : {0, kRightSideOffset}) {
    auto leg = [&](int left) {
      return requireRecord(static_cast<BoneJoint::JID>(left + offset), "H0003");
    };
    Cal3DBoneInfo* upper = leg(BoneJoint::LeftUpperLeg_joint);
    Cal3DBoneInfo* lower = leg(BoneJoint::LeftKnee_joint);
    Cal3DBoneInfo* foot = leg(BoneJoint::LeftAnkle_joint);
    Cal3DBoneInfo* toe = leg(BoneJoint::LeftToe_joint);
    StandLimb(upper, lower, foot, 0.75, 0.75);
    const osg::Vec3d ankle = JointAt(foot);
    // Foot and toe stand on the sole.
    const double sole = Bottom(foot);
    Size(foot)[2] = (ankle.z() - sole) * 0.8;
    Centre(foot)[2] = sole + Size(foot)[2] / 2.0;
    Size(toe)[2] *= 0.8;
    Centre(toe)[2] = sole + Size(toe)[2] / 2.0;
    // A third of the foot's length for the toes, two thirds for the foot.
    const double toeFront = Centre(toe)[1] - Size(toe)[1] / 2.0;
    const double heel = Centre(foot)[1] + Size(foot)[1] / 2.0;
    const double length = std::fabs(toeFront - heel);
    Size(toe)[0] *= 0.8;
    Size(toe)[1] = 0.33 * length;
    Centre(toe)[1] = toeFront + Size(toe)[1] / 2.0;
    Size(foot)[0] *= 0.8;
    Size(foot)[1] = 0.67 * length;
    Centre(foot)[1] = heel - Size(foot)[1] / 2.0;
  }
}

void Cal3DModule::correctCollisionBB_Arms() {
  // Finger and thumb segments are 15 mm thick on the avatar as its files give it.
  const double finger15mm = 0.015 * m_bodyScale;
  for (int offset : {0, kRightSideOffset}) {
    auto arm = [&](int left) {
      return requireRecord(static_cast<BoneJoint::JID>(left + offset), "H0004");
    };
    auto finger = [&](int left) {
      return GetCalBoneInfo(static_cast<BoneJoint::JID>(left + offset));
    };
    Cal3DBoneInfo* upper = arm(BoneJoint::LeftShoulder_joint);
    Cal3DBoneInfo* lower = arm(BoneJoint::LeftElbow_joint);
    Cal3DBoneInfo* hand = arm(BoneJoint::LeftWrist_joint);
    StandLimb(upper, lower, hand, 0.75, 0.65);
    const osg::Vec3d wrist = JointAt(hand);
    // The hand reaches down to the highest knuckle.
    double knuckle = -1e300;
    for (int a : {BoneJoint::LeftIndexA_joint, BoneJoint::LeftMiddleA_joint,
                  BoneJoint::LeftRingA_joint, BoneJoint::LeftPinkyA_joint})
      knuckle = std::max(knuckle, finger(a)->m_pos[2]);
    Size(hand)[2] = wrist.z() - knuckle;
    Size(hand)[1] *= 0.8;
    Centre(hand)[2] = wrist.z() - Size(hand)[2] / 2.0;
    Centre(hand)[0] = wrist.x();
    // Index, middle, ring and pinky: segments A and B between their joints, the tip from its
    // fitted box; then the thumb, whose tip runs outwards from its last joint.
    for (int a : {BoneJoint::LeftIndexA_joint, BoneJoint::LeftMiddleA_joint,
                  BoneJoint::LeftRingA_joint, BoneJoint::LeftPinkyA_joint}) {
      SegmentBox(finger(a), JointAt(finger(a)), JointAt(finger(a + 1)), finger15mm);
      SegmentBox(finger(a + 1), JointAt(finger(a + 1)), JointAt(finger(a + 2)), finger15mm);
      *finger(a + 2)->m_collisionBox = *finger(a + 2)->m_fittedBox;
    }
    Cal3DBoneInfo* thumbA = finger(BoneJoint::LeftThumbA_joint);
    Cal3DBoneInfo* thumbB = finger(BoneJoint::LeftThumbB_joint);
    Cal3DBoneInfo* thumbC = finger(BoneJoint::LeftThumbC_joint);
    SegmentBox(thumbA, JointAt(thumbA), JointAt(thumbB), finger15mm);
    SegmentBox(thumbB, JointAt(thumbB), JointAt(thumbC), finger15mm);
    const osg::Vec3d tipJoint = JointAt(thumbC), middleJoint = JointAt(thumbB);
    const osg::Vec3d centre = tipJoint + (tipJoint - middleJoint) * 0.25;
    OrientedBoundingBox* tip = thumbC->m_collisionBox;
    for (int k = 0; k < 3; ++k) tip->GetPosPtr()[k] = centre[k];
    tip->GetSizePtr()[0] = (tipJoint - middleJoint).length() / 2.0;
    tip->GetSizePtr()[1] = finger15mm;
    tip->GetSizePtr()[2] = finger15mm;
    std::copy(thumbB->m_collisionBox->GetRotPtr(), thumbB->m_collisionBox->GetRotPtr() + 4,
              tip->GetRotPtr());
  }
}
