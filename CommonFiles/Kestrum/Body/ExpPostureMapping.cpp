// The posture as a pose of the human model, and its drawing.
#include <osg/Group>
#include <osg/MatrixTransform>
#include <osg/Quat>
#include <osgText/Text>

#include "Body/DataConfiguration.h"
#include "Body/DataJoint.h"
#include "Body/ExpPosture.h"
#include "Foundation/OSGShapeCreator.h"
#include "Foundation/SimMath.h"
#include "Foundation/SimOsgText.h"

// clang-format off
const char* const ExpPosture::s_vStrJointMap[s_numJointMap][2] = {
    {"LeftIndexA_joint", "indexfingerjoint1-l"},   {"LeftIndexB_joint", "indexfingerjoint2-l"},
    {"LeftIndexC_joint", "indexfingerjoint3-l"},   {"LeftMiddleA_joint", "middlefingerjoint1-l"},
    {"LeftMiddleB_joint", "middlefingerjoint2-l"}, {"LeftMiddleC_joint", "middlefingerjoint3-l"},
    {"LeftRingA_joint", "ringfingerjoint1-l"},     {"LeftRingB_joint", "ringfingerjoint2-l"},
    {"LeftRingC_joint", "ringfingerjoint3-l"},     {"LeftPinkyA_joint", "littlefingerjoint1-l"},
    {"LeftPinkyB_joint", "littlefingerjoint2-l"},  {"LeftPinkyC_joint", "littlefingerjoint3-l"},
    {"LeftThumbA_joint", "thumb-joint-1-l"},       {"LeftThumbB_joint", "thumb-joint-2-l"},
    {"LeftThumbC_joint", "thumb-joint-3-l"},
    {"RightIndexA_joint", "indexfingerjoint1-r"},   {"RightIndexB_joint", "indexfingerjoint2-r"},
    {"RightIndexC_joint", "indexfingerjoint3-r"},   {"RightMiddleA_joint", "middlefingerjoint1-r"},
    {"RightMiddleB_joint", "middlefingerjoint2-r"}, {"RightMiddleC_joint", "middlefingerjoint3-r"},
    {"RightRingA_joint", "ringfingerjoint1-r"},     {"RightRingB_joint", "ringfingerjoint2-r"},
    {"RightRingC_joint", "ringfingerjoint3-r"},     {"RightPinkyA_joint", "littlefingerjoint1-r"},
    {"RightPinkyB_joint", "littlefingerjoint2-r"},  {"RightPinkyC_joint", "littlefingerjoint3-r"},
    {"RightThumbA_joint", "thumb-joint-1-r"},       {"RightThumbB_joint", "thumb-joint-2-r"},
    {"RightThumbC_joint", "thumb-joint-3-r"}};
// clang-format on

namespace {

const double kRightAngle = 1.5707963267948966;
const double kFingerOffset = 0.17453292519943295;     // 10 degrees
const double kFingerOffsetTip = 0.08726646259971647;  // 5 degrees
const osg::Vec3d kX(1, 0, 0), kY(0, 1, 0), kZ(0, 0, 1);

// One value of a human joint: the sum, over the rule's experiment joints, of sign * angle[index]
// (index -1: the value is 0).
struct Term {
  double sign;
  int index;
};

// A human joint that takes its angles from one or two experiment joints (full names); the values
// of the human joint's three slots.
struct Rule {
  const char* human;
  const char* exp[2];
  Term a[3];
};

const Term kZero = {0.0, -1};

// clang-format off
const Rule kRules[] = {
    {"LeftUpperLeg_joint",  {"hip-joint-l", nullptr},   {{-1, 2}, {-1, 1}, {-1, 0}}},
    {"RightUpperLeg_joint", {"hip-joint-r", nullptr},   {{-1, 2}, {-1, 1}, {-1, 0}}},
    {"LeftKnee_joint",      {"knee-joint-l", nullptr},  {{1, 1}, {-1, 0}, kZero}},
    {"RightKnee_joint",     {"knee-joint-r", nullptr},  {{1, 1}, {-1, 0}, kZero}},
    {"LeftAnkle_joint",     {"ankle-joint-l", nullptr}, {{-1, 2}, {-1, 0}, kZero}},
    {"RightAnkle_joint",    {"ankle-joint-r", nullptr}, {{-1, 2}, {-1, 0}, kZero}},
    {"LeftElbow_joint",     {"elbow-joint-l", nullptr}, {{1, 1}, {-1, 0}, kZero}},
    {"RightElbow_joint",    {"elbow-joint-r", nullptr}, {{1, 1}, {-1, 0}, kZero}},
    {"LeftWrist_joint",     {"wrist-joint-l", nullptr}, {{-1, 2}, {-1, 1}, kZero}},
    {"RightWrist_joint",    {"wrist-joint-r", nullptr}, {{-1, 2}, {-1, 1}, kZero}},
    {"LowerTorso_joint",  {"lumbar-sacrum-joint", "lumbar-joint"},    {{1, 2}, {-1, 1}, {1, 0}}},
    {"MiddleTorso_joint", {"thoracal-lumbar-jt", "thoracal-joint"},   {{1, 2}, {-1, 1}, {1, 0}}},
    {"UpperTorso_joint",  {"cervical-thoracal-jt", "chest-joint"},    {{1, 2}, {-1, 1}, {1, 0}}},
    {"Neck_joint",          {"cervical-jt", nullptr},   {{1, 2}, {-1, 1}, {1, 0}}},
    {"Head_joint",          {"head-joint", nullptr},    {{1, 2}, {-1, 1}, {1, 0}}}};
// clang-format on

bool endsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

std::string ExpPosture::convertDataJoint2ExpJoint(const std::string& humanJoint) {
  for (const auto& row : s_vStrJointMap)
    if (humanJoint == row[0]) return row[1];
  return "";
}

std::string ExpPosture::convertExpJoint2DataJoint(const std::string& expJoint) {
  for (const auto& row : s_vStrJointMap)
    if (expJoint == row[1]) return row[0];
  return "";
}

bool ExpPosture::computeShoulderAngles(bool left, double* a) const {
  const ExpJoint* j = GetJoint(left ? "shoulder-joint-l" : "shoulder-joint-r");
  const ExpJoint* c = GetJoint(left ? "clavicle-joint-l" : "clavicle-joint-r");
  if (!j || !c) return false;
  // The left side turns about -z and x, the right side about z and -x.
  const double s = left ? 1.0 : -1.0;
  const osg::Quat shoulder = osg::Quat(-s * kRightAngle, kY) * osg::Quat(j->GetAngle(0), kX * s) *
                             osg::Quat(j->GetAngle(1), -kY) * osg::Quat(j->GetAngle(2), -kZ * s);
  const osg::Quat clavicle = osg::Quat(c->GetAngle(0), kX * s) * osg::Quat(c->GetAngle(1), -kY) *
                             osg::Quat(c->GetAngle(2), -kZ * s);
  SimMath::ConvertQuaternionToEuler(shoulder * clavicle, a[0], a[1], a[2]);
  return true;
}

bool ExpPosture::computeAngles(const std::string& humanJoint, double* a) const {
  a[0] = a[1] = a[2] = 0.0;
  if (humanJoint == "LeftShoulder_joint") return computeShoulderAngles(true, a);
  if (humanJoint == "RightShoulder_joint") return computeShoulderAngles(false, a);

  for (const Rule& rule : kRules) {
    if (humanJoint != rule.human) continue;
    for (const char* name : rule.exp) {
      if (!name) continue;
      const ExpJoint* joint = GetJoint(name);
      if (!joint) return false;
      for (unsigned k = 0; k < 3; ++k)
        if (rule.a[k].index >= 0) a[k] += rule.a[k].sign * joint->GetAngle(rule.a[k].index);
    }
    return true;
  }

  // Fingers but the thumbs: flexion from the second angle, bent a little further on the left
  // and less on the right; the tips by half as much.
  const std::string expName = convertDataJoint2ExpJoint(humanJoint);
  if (!expName.empty() && humanJoint.find("Thumb") == std::string::npos) {
    const ExpJoint* joint = GetJoint(expName);
    if (!joint) return false;
    const double offset = endsWith(humanJoint, "C_joint") ? kFingerOffsetTip : kFingerOffset;
    const bool left = humanJoint.compare(0, 4, "Left") == 0;
    a[0] = -joint->GetAngle(1) + (left ? -offset : offset);
    return true;
  }
  // Every other joint (thumbs, pelvis, toes, the in-between trunk joints) is straightened.
  return true;
}

void ExpPosture::SetAnglesToDataConfiguration(DataConfiguration* pose) const {
  pose->SetName(m_fileName);
  if (const ExpJoint* root = GetJointRoot()) {
    pose->SetQuatAbs(
        osg::Quat(root->GetAngle(0), kZ, root->GetAngle(1), -kY, root->GetAngle(2), kX));
    pose->SetIgnoreGlobalTransform(false);
  }
  for (unsigned i = 0; i < pose->GetNumJoints(); ++i) {
    DataJoint* joint = pose->GetJointData(i);
    joint->SetHumanModelIgnore(true);
    double a[3];
    if (!computeAngles(joint->GetName(), a)) continue;
    joint->SetAnglesFrom(a);
    joint->SetUseEuler(true);
    joint->SetHumanModelIgnore(false);
  }
  pose->UpdateLocalTransforms();
  pose->UpdateGlobalTransforms();
}

void ExpPosture::UpdateGraphics() {
  m_osgGroup->removeChildren(0, m_osgGroup->getNumChildren());
  for (SimOsgText* label : m_labels) delete label;
  m_labels.clear();

  for (const ExpJoint* joint : m_joints) {
    const osg::Vec3d at(joint->GetPosAbs()[0], joint->GetPosAbs()[1], joint->GetPosAbs()[2]);
    m_osgGroup->addChild(OSGShapeCreator::CreateOSGBox("ExpJoint", at, osg::Vec3d(0.01, 0.01, 0.01),
                                                       osg::Vec4d(1, 0, 0, 0.5)));

    SimOsgText* label = new SimOsgText();
    label->GetOsgText()->setText(joint->GetNameShort());
    label->GetOsgText()->setColor(osg::Vec4(0, 1, 0, 1));
    label->GetOsgText()->setBackdropType(osgText::Text::OUTLINE);
    label->GetOsgText()->setBackdropColor(osg::Vec4(0, 0, 0, 1));
    label->GetMatrixTransform()->setMatrix(osg::Matrixd::translate(at));
    label->GetMatrixTransform()->setNodeMask(0x4000000);
    m_osgGroup->addChild(label->GetMatrixTransform());
    m_labels.push_back(label);

    if (const ExpJoint* parent = joint->GetParent()) {
      const osg::Vec3d to(parent->GetPosAbs()[0], parent->GetPosAbs()[1], parent->GetPosAbs()[2]);
      m_osgGroup->addChild(OSGShapeCreator::CreateOSGLineGradient(
          "Gradient_Line", at, to, osg::Vec4d(1, 0, 0, 1), osg::Vec4d(1, 1, 0, 1)));
    }
  }
}
