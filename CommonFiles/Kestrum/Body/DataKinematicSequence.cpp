#include "Body/DataKinematicSequence.h"

#include <iostream>
#include <memory>

#include "Body/BoneHuman.h"
#include "Body/BoneJointManager.h"
#include "Body/DataKinematic.h"
#include "Body/DataKinematicCut.h"
#include "Body/DataKinematicEvent.h"
#include "Foundation/KestrumObject.h"

namespace {

// The tolerance of a sequence's target: one degree of mean relative rotation.
const double kOneDegree = 0.017453292519943295;
// Each retry has this share of the previous window.
const double kRetryShare = 0.8;

}  // namespace

DataKinematicSequence::DataKinematicSequence(const char* id, DataKinematic* target,
                                             double delayBefore, double delayAfter)
    : m_type(SingleTarget),
      m_id(id),
      m_state(Waiting),
      m_target(target),
      m_sequenceBefore(nullptr),
      m_delayBefore(delayBefore),
      m_delayAfter(delayAfter),
      m_retries(0) {
  m_target->SetTargetAvgAngleError(kOneDegree);
  m_target->UpdateLocalTransforms();
  m_target->UpdateGlobalTransforms();
  m_target->SetTimeDuration(m_target->GetDuration() + delayAfter);
  m_target->SetTimeStart(m_target->GetTimeStart() + delayBefore);
}

DataKinematicSequence::DataKinematicSequence(const char* id, std::vector<DataKinematic*>& list)
    : m_type(TimedPoseList),
      m_id(id),
      m_state(Waiting),
      m_target(nullptr),
      m_sequenceBefore(nullptr),
      m_delayBefore(0.0),
      m_delayAfter(0.0),
      m_retries(0) {
  if (list.empty()) {
    m_target = new DataKinematic();
  } else {
    DataKinematic* first = list.front();
    DataKinematic* last = list.back();
    m_target =
        new DataKinematic(last, first->GetTimeStart(), last->GetTimeEnd() - first->GetTimeStart());
  }
  m_target->SetTargetAvgAngleError(kOneDegree);
  m_target->UpdateLocalTransforms();
  m_target->UpdateGlobalTransforms();
  m_steps.swap(list);
}

DataKinematicSequence::~DataKinematicSequence() {
  deleteSteps();
  delete m_target;
}

void DataKinematicSequence::UpdateStatus(BoneHuman* human) {
  if (m_state == Reached || m_state == Failed) return;
  const double t = KestrumObject::GetGlobalTime();
  DataConfiguration* current = human->GetJointManager()->GetDataConfiguration();

  // The moment the sequence leaves waiting for its delay.
  double waitEnd;
  if (m_sequenceBefore) {
    waitEnd = m_sequenceBefore->m_target->GetTimeEnd();
    // A retry's window stands: the retry set it from the time of the failed check.
    if (m_retries == 0) m_target->SetTimeStart(waitEnd + m_delayBefore);
  } else {
    waitEnd = m_target->GetTimeStart() - m_delayBefore;
  }

  if (t < waitEnd) {
    m_state = Waiting;
    return;
  }
  if (t < m_target->GetTimeStart()) {
    m_state = Delay;
    return;
  }
  if (t <= m_target->GetTimeEnd()) {
    if ((m_state == Waiting || m_state == Delay) && m_type == SingleTarget) cutSteps(current);
    m_state = Running;
    for (DataKinematicEvent* event : m_preEvents) event->Act();
    return;
  }

  // The window has closed: check the human against the target (nothing compared counts as
  // reached).
  const double difference = m_target->GetDifferenceFrom(current, DataConfiguration::DiffQuatRel);
  if (difference <= m_target->GetTargetAvgAngleError()) {
    m_state = Reached;
    for (DataKinematicEvent* event : m_postEvents) event->Act();
    return;
  }
  ++m_retries;
  if (m_retries > kMaxRetries || m_type == TimedPoseList)
    m_state = Failed;
  else
    retry(current);
}

int DataKinematicSequence::currentStep(double t) const {
  if (m_state != Running) return -1;
  if (m_cut) {
    const double length = m_cut->GetStepLength();
    for (unsigned i = 0; i < m_cut->GetNumSteps(); ++i) {
      // The window's end as the step's own: its start plus its duration.
      const double start = m_cut->GetStepStart(i);
      if (start <= t && t <= start + length) return static_cast<int>(i);
    }
    return -1;
  }
  for (size_t i = 0; i < m_steps.size(); ++i)
    if (m_steps[i]->GetTimeStart() <= t && t <= m_steps[i]->GetTimeEnd())
      return static_cast<int>(i);
  return -1;
}

DataKinematic* DataKinematicSequence::step(unsigned i) const {
  if (!m_steps[i]) m_steps[i] = new DataKinematic(m_cut->Step(i));
  return m_steps[i];
}

DataKinematic* DataKinematicSequence::GetCurrentConfiguration(double t) const {
  const int i = currentStep(t);
  return i < 0 ? nullptr : step(static_cast<unsigned>(i));
}

DataKinematic* DataKinematicSequence::GetCurrentPose(double t) {
  const int i = currentStep(t);
  if (i < 0) return nullptr;
  return m_cut ? m_cut->Step(static_cast<unsigned>(i)) : m_steps[i];
}

int DataKinematicSequence::getNearestChoppedConfigurationToHuman(BoneHuman* human) const {
  if (m_steps.empty()) return -1;
  std::unique_ptr<DataKinematic> copy(new DataKinematic(step(0)));
  copy->SetCommonAnglesFrom(human->GetJointManager()->GetDataConfiguration());
  copy->UpdateLocalTransforms();
  copy->UpdateGlobalTransforms();
  int nearest = 0;
  double smallest = 0.0;
  for (size_t i = 0; i < m_steps.size(); ++i) {
    const double difference = step(static_cast<unsigned>(i))
                                  ->GetDifferenceFrom(copy.get(), DataConfiguration::DiffRotAbs);
    if (i == 0 || difference < smallest) {
      nearest = static_cast<int>(i);
      smallest = difference;
    }
  }
  return nearest;
}

void DataKinematicSequence::retry(DataConfiguration* current) {
  m_target->SetTimeStart(KestrumObject::GetGlobalTime());
  m_target->SetTimeDuration(kRetryShare * m_target->GetDuration());
  cutSteps(current);
  std::cout << "Retrying: " << m_retries << "\n";
}

void DataKinematicSequence::cutSteps(DataConfiguration* current) {
  deleteSteps();
  m_cut.reset(new DataKinematicCut(m_target, current, KestrumObject::GetGlobalTimeStep(),
                                   m_target->GetPreferredVelocityType()));
  m_steps.assign(m_cut->GetNumSteps(), nullptr);
}

void DataKinematicSequence::deleteSteps() {
  for (DataKinematic* made : m_steps) delete made;
  m_steps.clear();
  m_cut.reset();
}
