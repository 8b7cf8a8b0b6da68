#include "Human/Model/MotionManager.h"

#include <cmath>

#include <osg/Quat>
#include <osg/Vec3d>

#include "Body/Bone.h"
#include "Body/BoneJoint.h"
#include "Body/BoneJointManager.h"
#include "Body/BoneManager.h"
#include "Body/DataKinematic.h"
#include "Body/DataKinematicEvent.h"
#include "Body/DataKinematicSequence.h"
#include "Foundation/KestrumObject.h"
#include "Human/Model/HumanModel.h"
#include "Motion/VirtualGestureTracker.h"
#include "Scene/VirtualGesture.h"

namespace {

const double kPi = 3.141592653589793;
// Motor velocities are asked a little below what would close the gap in one step.
const double kVelocityDamping = 1.1;

// The angle of Euler slot k, 0 when the joint has no such slot.
double eulerAngle(const DataJoint* joint, unsigned k) {
  const DataDof* dof = joint->GetDof(k);
  return dof ? dof->GetAngle() : 0.0;
}

}  // namespace

MotionManager::MotionManager(HumanModel* human) : m_human(human), m_mergedTarget(nullptr) {}

MotionManager::~MotionManager() { Reset(); }

void MotionManager::AddKinematicSequence(DataKinematicSequence* sequence) {
  m_sequences.push_back(sequence);
}

bool MotionManager::Update() {
  const double step = KestrumObject::GetGlobalTimeStep();
  const double t = KestrumObject::GetGlobalTime();

  if (!m_mergedTarget) {
    m_mergedTarget =
        new DataKinematic(m_human->GetJointManager()->GetDataConfiguration(), 0.0, step);
    m_mergedTarget->SetIgnoreGlobalTransform(true);
  }

  for (DataKinematicSequence* sequence : m_sequences) {
    sequence->UpdateStatus(m_human);
    if (sequence->GetCurrentState() == DataKinematicSequence::Failed) return false;
  }

  prepareMergedTarget(t, step);
  for (DataKinematicSequence* sequence : m_sequences) {
    if (sequence->GetCurrentState() != DataKinematicSequence::Running) continue;
    if (DataKinematic* subPose = sequence->GetCurrentPose(t)) mergeSubPose(subPose);
  }
  m_mergedTarget->UpdateLocalTransforms();
  m_mergedTarget->UpdateGlobalTransforms();

  switch (KestrumObject::GetSimulationLevel()) {
    case 1:
      applyKinematically();
      break;
    case 2:
      applyByMotorVelocities();
      break;
    default:
      break;
  }

  for (GestureRecognition::VirtualGestureTracker* tracker : m_trackers) tracker->Update();
  return true;
}

void MotionManager::prepareMergedTarget(const double& t, const double& step) {
  m_mergedTarget->SetTimeStart(t);
  m_mergedTarget->SetTimeDuration(step);
  m_mergedTarget->SetIgnoreGlobalTransform(true);
  for (DataJoint* joint : *m_mergedTarget->GetJointDataVectorPtr()) {
    joint->SetHumanModelIgnore(true);
    // Angles lead unless this update's motion drives the joint by its rotation alone.
    joint->SetUseEuler(true);
  }
}

void MotionManager::mergeSubPose(DataKinematic* subPose) {
  if (!subPose->GetIgnoreGlobalTransform()) {
    if (!m_mergedTarget->GetIgnoreGlobalTransform())
      KestrumObject::SimLogError("0538: root transform has been already defined");
    m_mergedTarget->SetIgnoreGlobalTransform(false);
    m_mergedTarget->SetPosAbs(subPose->GetPosAbs());
    m_mergedTarget->SetQuatAbs(subPose->GetQuatAbs());
  }

  for (DataJoint* source : *subPose->GetJointDataVectorPtr()) {
    if (source->GetHumanModelIgnore()) continue;
    // A joint the human does not have cannot be driven.
    DataJoint* target = m_mergedTarget->GetJointData(source->GetName());
    if (!target) continue;
    if (!target->GetHumanModelIgnore()) {
      KestrumObject::SimLogWarning("0539: joint transform has been already defined");
      continue;
    }
    target->SetHumanModelIgnore(false);
    target->SetQuatRel(source->GetQuatRel());
    if (source->GetUseEuler()) {
      for (unsigned k = 0; k < source->GetNumDofEuler(); ++k)
        if (DataDof* dof = target->GetDof(k)) dof->SetAngle(eulerAngle(source, k));
    } else {
      // Driven by its rotation alone: the angles held are not this motion's.
      target->SetUseEuler(false);
    }
  }
}

void MotionManager::applyKinematically() {
  if (Bone* root = m_human->GetBoneManager()->GetBoneRoot())
    root->ApplyConfigurationRecursive(m_mergedTarget, nullptr);
}

void MotionManager::applyByMotorVelocities() {
  const double duration = m_mergedTarget->GetDuration();
  for (DataJoint* target : *m_mergedTarget->GetJointDataVectorPtr()) {
    BoneJoint* joint = m_human->GetJointManager()->GetJoint(target->GetName());
    if (!joint) continue;
    if (target->GetHumanModelIgnore()) {
      joint->SetTargetVelocity_Euler(0.0, 0.0, 0.0);
      continue;
    }
    const DataJoint* current = joint->GetData();
    if (joint->GetNumDof() != 3) {
      double v[3] = {0.0, 0.0, 0.0};
      for (unsigned k = 0; k < joint->GetNumDof(); ++k)
        v[k] = (eulerAngle(target, k) - eulerAngle(current, k)) / duration;
      joint->SetTargetVelocity_Euler(v[0] / kVelocityDamping, v[1] / kVelocityDamping,
                                     v[2] / kVelocityDamping);
      continue;
    }
    const osg::Quat q = current->GetQuatRel().conj() * target->GetQuatRel();
    double angle = 0.0;
    osg::Vec3d axis;
    q.getRotate(angle, axis);
    // The same rotation the short way round: turning by 2 pi less the angle the other way.
    if (angle > kPi) angle -= 2.0 * kPi;
    const double w = angle / duration;
    joint->SetTargetVelocity(w * axis.x() / kVelocityDamping, w * axis.y() / kVelocityDamping,
                             w * axis.z() / kVelocityDamping);
  }
}

bool MotionManager::HasAnyActionsPending() const {
  for (const DataKinematicSequence* sequence : m_sequences) {
    const DataKinematicSequence::State& state = sequence->GetCurrentState();
    if (state == DataKinematicSequence::Waiting || state == DataKinematicSequence::Delay ||
        state == DataKinematicSequence::Running)
      return true;
  }
  return false;
}

void MotionManager::DiscardAnyActionsPending() { deleteSequences(); }

void MotionManager::Reset() {
  delete m_mergedTarget;
  m_mergedTarget = nullptr;
  deleteSequences();
  deleteTrackers();
}

void MotionManager::AddTracker(GestureRecognition::VirtualGestureTracker* tracker) {
  m_trackers.push_back(tracker);
}

GestureRecognition::VirtualGestureTracker* MotionManager::GetLastGestureTrackerByName(
    const std::string& name) const {
  for (auto it = m_trackers.rbegin(); it != m_trackers.rend(); ++it)
    if ((*it)->GetGesture() && (*it)->GetGesture()->GetName() == name) return *it;
  return nullptr;
}

void MotionManager::deleteSequences() {
  for (DataKinematicSequence* sequence : m_sequences) delete sequence;
  m_sequences.clear();
}

void MotionManager::deleteTrackers() {
  for (GestureRecognition::VirtualGestureTracker* tracker : m_trackers) delete tracker;
  m_trackers.clear();
  for (DataKinematicEvent* event : m_events) delete event;
  m_events.clear();
}

void MotionManager::AddKinematicEvent(DataKinematicEvent* event) { m_events.push_back(event); }
