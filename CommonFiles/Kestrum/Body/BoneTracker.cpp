#include "Body/BoneTracker.h"

#include "Body/Bone.h"
#include "Body/BoneJoint.h"
#include "Body/BonePoi.h"
#include "Foundation/KestrumNode.h"
#include "Foundation/KestrumObject.h"

BoneTracker::BoneTracker(KestrumNode* node)
    : m_bone(nullptr), m_joint(nullptr), m_poi(nullptr), m_bTracking(false) {
  if (node) {
    m_bone = node->AsBone();
    m_joint = node->AsBoneJoint();
    m_poi = node->AsBonePoi();
  }
  if (!m_bone && !m_joint && !m_poi) KestrumObject::SimLogError("0682");
}

BoneTracker::~BoneTracker() {
  m_times.clear();
  m_positions.clear();
}

void BoneTracker::Update() {
  if (!m_bTracking) return;
  osg::Vec3d position;
  if (m_bone) {
    const double* p = m_bone->GetPosAbs();
    position.set(p[0], p[1], p[2]);
  } else if (m_joint) {
    const double* p = m_joint->GetPosAbs();
    position.set(p[0], p[1], p[2]);
  } else {
    double p[3];
    m_poi->GetPosAbs(p);
    position.set(p[0], p[1], p[2]);
  }
  m_times.push_back(KestrumObject::m_globalTime);
  m_positions.push_back(position);
}
