#include "Motion/Walk/GaitCycle.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <utility>

#include <osg/MatrixTransform>
#include <osg/Quat>
#include <osg/Vec3d>
#include <osg/Vec4d>

#include "Body/BoneJointManager.h"
#include "Body/DataConfiguration.h"
#include "Body/DataDof.h"
#include "Body/DataJoint.h"
#include "Foundation/KestrumObject.h"
#include "Foundation/NodeUnderConstruction.h"
#include "Foundation/SimRandom.h"
#include "Foundation/SimReadFiles.h"
#include "Foundation/SimXml.h"
#include "Human/Model/MappingSet.h"
#include "Motion/IK/BoneIKChain.h"
#include "Motion/IK/BoneIKChainNode.h"
#include "Motion/IK/IKJacobian.h"

namespace {

const unsigned kNoIndex = std::numeric_limits<unsigned>::max();

osg::Vec3d cycleVec(const double* v) { return osg::Vec3d(v[0], v[1], v[2]); }

// Pivot point minus the same frame's point of the previous frame's pivot type; zero when either
// frame has no pivot.
osg::Vec3d pivotProgress(const GaitData* frame) {
  const GaitData* previous = frame->GetPreviousData();
  if (!previous || frame->GetPivotBase() == GaitData::NoPoint ||
      previous->GetPivotBase() == GaitData::NoPoint)
    return osg::Vec3d();
  return cycleVec(frame->GetDataPoint(frame->GetPivotBase())) -
         cycleVec(frame->GetDataPoint(previous->GetPivotBase()));
}

bool pivotChanged(const GaitData* frame) {
  return frame->GetPreviousData() &&
         frame->GetPivotBase() != frame->GetPreviousData()->GetPivotBase();
}

}  // namespace

GaitCycle::GaitCycle(std::string name, MappingSet* mapping, const double* front, const double* up,
                     const double* /*origin*/)
    : m_name(std::move(name)), m_mapping(mapping), m_representation(new osg::Group()) {
  for (int i = 0; i < 3; ++i) {
    m_front[i] = front[i];
    m_up[i] = up[i];
  }
  const osg::Vec3d r = cycleVec(m_front) ^ cycleVec(m_up);
  for (int i = 0; i < 3; ++i) m_right[i] = r[i];
  for (unsigned& idx : m_swingIdx) idx = kNoIndex;
}

GaitCycle::GaitCycle(std::string /*name*/, GaitCycle* source)
    : m_name(source->m_name),
      m_chainBoth(source->m_chainBoth),
      m_chainLeft(source->m_chainLeft),
      m_chainRight(source->m_chainRight),
      m_mapping(source->m_mapping),
      m_representation(new osg::Group()) {
  for (int i = 0; i < 3; ++i) {
    m_front[i] = source->m_front[i];
    m_up[i] = source->m_up[i];
    m_right[i] = source->m_right[i];
  }
  for (int i = 0; i < 4; ++i) {
    m_swingTimes[i] = source->m_swingTimes[i];
    m_swingIdx[i] = source->m_swingIdx[i];
  }
  m_stepLength[0] = source->m_stepLength[0];
  m_stepLength[1] = source->m_stepLength[1];
  for (GaitData* frame : source->m_frames) m_frames.push_back(new GaitData(frame));
  relinkRing();
}

GaitCycle::~GaitCycle() {
  for (GaitData* frame : m_frames) delete frame;
}

void GaitCycle::relinkRing() {
  for (unsigned i = 0; i < m_frames.size(); ++i)
    m_frames[i]->SetPreviousData(m_frames[i ? i - 1 : m_frames.size() - 1]);
}

void GaitCycle::lockLegChain(BoneIKChain* chain) {
  for (unsigned n = 0; n < chain->GetNumNodes(); ++n) {
    BoneIKChainNode* node = chain->GetNode(n);
    if (node->IsEffector() || !node->GetDataConfiguration() ||
        node->GetDataConfiguration()->GetNumJoints() == 0)
      continue;
    DataJoint* joint = node->GetDataConfiguration()->GetJointData(0u);
    for (unsigned j = 0; j < node->GetNumSubNodes(); ++j) {
      if (!GaitData::IsSagittal(joint, j)) node->SetLockToDof(j, true);
      node->SetRandomWhenLimit(j, false);
    }
  }
  if (chain->GetJacobian()) chain->GetJacobian()->SetRandomize(false);
}

void GaitCycle::SetLegIKChains(BoneIKChain* both, BoneIKChain* left, BoneIKChain* right) {
  if (!both || !left || !right) KestrumObject::SimLogError("0601");
  m_chainBoth = both;
  m_chainLeft = left;
  m_chainRight = right;
  for (BoneIKChain* chain : {both, left, right}) lockLegChain(chain);
}

void GaitCycle::SetLegIKChains(BoneIKChainAnalytic* left, BoneIKChainAnalytic* right) {
  if (!left || !right) KestrumObject::SimLogError("0602");
  m_analyticLeft = left;
  m_analyticRight = right;
}

void GaitCycle::SetSwingTimes(double leftStart, double leftEnd, double rightStart,
                              double rightEnd) {
  m_swingTimes[0] = leftStart;
  m_swingTimes[1] = leftEnd;
  m_swingTimes[2] = rightStart;
  m_swingTimes[3] = rightEnd;
}

void GaitCycle::AddData(double time, std::string name, double value) {
  m_inputTimes.push_back(time);
  m_inputNames.push_back(std::move(name));
  m_inputValues.push_back(value);
}

bool GaitCycle::AddDataFromFile(std::string file, std::string name, unsigned numData,
                                double delay) {
  SimReadFiles::Note(file);
  std::ifstream in(file);
  if (!in) return false;
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const double inc = numData > 1 ? 1.0 / (numData - 1) : 0.0;
  double t = delay;
  size_t pos = 0;
  for (unsigned i = 0; i < numData; ++i) {
    if (pos >= text.size()) return false;
    size_t end = text.find(',', pos);
    if (end == std::string::npos) end = text.size();
    // A value is at most 127 characters; whitespace before it is skipped by the conversion.
    const std::string token = text.substr(pos, std::min<size_t>(end - pos, 127));
    pos = end + 1;
    char* stop = nullptr;
    const float value = std::strtof(token.c_str(), &stop);
    if (stop == token.c_str()) return false;
    if (!std::isfinite(value)) {
      // "inf", "nan" and numbers beyond a float ("1e39") end the reading as an unreadable value.
      const std::size_t first = token.find_first_not_of(" \t\r\n");
      SimXml::WarnNotFiniteNumber(
          "\"" + file + "\": value " + std::to_string(i + 1) + " of the input \"" + name + "\"",
          token.substr(first, static_cast<std::size_t>(stop - token.c_str()) - first),
          "the values from there on are left out");
      return false;
    }
    AddData(t, name, value);
    if (t >= 1.0) {
      t = t - 1.0 - inc;
      AddData(t, name, value);
    }
    t += inc;
  }
  return true;
}

void GaitCycle::getTimeNearestDataInputIdx(const std::vector<unsigned>& inputs, double t,
                                           int& nearest, int* other) const {
  nearest = -1;
  double best = 1.0;
  for (unsigned i : inputs) {
    const double d = std::fabs(m_inputTimes[i] - t);
    if (d <= best) {
      best = d;
      nearest = static_cast<int>(i);
    }
  }
  if (!other) return;
  *other = -1;
  if (nearest < 0) return;
  const bool after = t >= m_inputTimes[nearest];
  best = 1.0;
  for (unsigned i : inputs) {
    if (static_cast<int>(i) == nearest) continue;
    if (after ? m_inputTimes[i] < t : m_inputTimes[i] > t) continue;
    const double d = std::fabs(m_inputTimes[i] - t);
    if (d <= best) {
      best = d;
      *other = static_cast<int>(i);
    }
  }
}

double GaitCycle::computeSpecificTimeData(double t, const std::vector<unsigned>& inputs) const {
  int nearest = -1, other = -1;
  getTimeNearestDataInputIdx(inputs, t, nearest, &other);
  if (nearest < 0 || other < 0) KestrumObject::SimLogError("0261");
  const double da = std::fabs(t - m_inputTimes[nearest]);
  const double db = std::fabs(t - m_inputTimes[other]);
  const double w = da + db > 0.0 ? da / (da + db) : 0.0;
  return (1.0 - w) * m_inputValues[nearest] + w * m_inputValues[other];
}

unsigned GaitCycle::getTimeNearestCycleDataIdx(double time) const {
  unsigned index = 0;
  double best = 1.0;
  for (unsigned i = 0; i < m_frames.size(); ++i) {
    const double d = std::fabs(m_frames[i]->GetCycleTime() - time);
    if (d < best) {
      best = d;
      index = i;
    }
  }
  return index;
}

GaitCycle::Samples GaitCycle::sampleInputs(unsigned numSamples) const {
  if (numSamples == 0) KestrumObject::SimLogError("0260");
  const double inc = 1.0 / numSamples;
  Samples samples;
  // The inputs of each name, in input order.
  std::vector<std::vector<unsigned>> inputs;
  for (unsigned i = 0; i < m_inputNames.size(); ++i) {
    std::size_t k = 0;
    while (k < samples.names.size() && samples.names[k] != m_inputNames[i]) ++k;
    if (k == samples.names.size()) {
      samples.names.push_back(m_inputNames[i]);
      inputs.emplace_back();
    }
    inputs[k].push_back(i);
  }
  for (double t = 0.0; t <= 1.0; t += inc) {
    std::vector<double> row;
    for (unsigned k = 0; k < samples.names.size(); ++k) {
      if (inputs[k].size() == numSamples) {
        int nearest = -1;
        getTimeNearestDataInputIdx(inputs[k], t, nearest, nullptr);
        row.push_back(nearest >= 0 ? m_inputValues[nearest] : 0.0);
      } else {
        row.push_back(computeSpecificTimeData(t, inputs[k]));
      }
    }
    samples.times.push_back(t);
    samples.values.push_back(row);
  }
  return samples;
}

void GaitCycle::CreateCycleData(unsigned numSamples) {
  const Samples samples = sampleInputs(numSamples);
  m_pending.reset();
  buildFrames(samples, m_chainBoth, m_chainBoth->GetJointManager()->GetDataConfiguration());
}

void GaitCycle::PrepareCycleData(unsigned numSamples, DataConfiguration* humanPose,
                                 const osg::Matrixd& root) {
  if (!m_chainBoth->GetDescription()) {
    CreateCycleData(numSamples);
    return;
  }
  std::unique_ptr<PendingFrames> pending(new PendingFrames);
  pending->samples = sampleInputs(numSamples);
  pending->humanPose.reset(new DataConfiguration(humanPose));
  pending->root = root;
  for (GaitData* frame : m_frames) delete frame;
  m_frames.clear();
  m_pending = std::move(pending);
}

void GaitCycle::BuildPendingCycleData() {
  if (!m_pending) return;
  // Taken first: a fatal message while building leaves nothing pending.
  const std::unique_ptr<PendingFrames> pending = std::move(m_pending);
  // A copy of the both-legs chain as it was built, locked as the cycle locks it, placed where the
  // chain stood and moving no collision geometry: the human and its chains stay as they are. Its
  // solver's seed, drawn from the library's sequence, is given back, so that building now draws
  // nothing a run would not have drawn.
  const SimRandom::KeepSequence keep;
  NodeUnderConstruction<BoneIKChain> copy(BoneIKChain::CreateFromDescription(
      *m_chainBoth->GetDescription(), m_chainBoth->GetBoneManager(),
      m_chainBoth->GetJointManager()));
  lockLegChain(copy.Get());
  copy->SetFixedRootMatrix(&pending->root);
  copy->SetPlacesBoneGeometries(false);
  buildFrames(pending->samples, copy.Get(), pending->humanPose.get());
}

void GaitCycle::buildFrames(const Samples& samples, BoneIKChain* chain,
                            DataConfiguration* humanPose) {
  for (GaitData* frame : m_frames) delete frame;
  m_frames.clear();

  chain->ApplyConfiguration(humanPose);
  // Owned here: a fatal message may return to the caller.
  std::unique_ptr<DataConfiguration> working(new DataConfiguration(chain->GetConfiguration()));
  // The DoF each input drives, found once for every sample; inputs without a mapping, or mapped
  // onto a missing DoF, drive nothing.
  std::vector<DataDof*> dofs(samples.names.size(), nullptr);
  std::vector<bool> inverse(samples.names.size(), false);
  for (unsigned k = 0; k < samples.names.size(); ++k) {
    MappingJoint* mapping = m_mapping ? m_mapping->GetMappingJoint(samples.names[k]) : nullptr;
    DataJoint* joint = mapping ? working->GetJointData(mapping->m_strTo) : nullptr;
    dofs[k] = joint && mapping->m_axis >= 0 ? joint->GetDof(unsigned(mapping->m_axis)) : nullptr;
    inverse[k] = dofs[k] && mapping->m_inverse;
  }
  for (std::size_t s = 0; s < samples.times.size(); ++s) {
    for (unsigned k = 0; k < samples.names.size(); ++k) {
      if (!dofs[k]) continue;
      const double angle = samples.values[s][k] / 180.0 * 3.141592653589793;
      dofs[k]->SetAngle(inverse[k] ? -angle : angle);
    }
    chain->ApplyConfiguration(working.get());
    GaitData* frame = new GaitData(chain->GetConfiguration(), m_front, m_up, m_right);
    frame->GetConfiguration()->UpdateLocalTransforms();
    frame->GetConfiguration()->UpdateGlobalTransforms();
    frame->SetCycleTime(samples.times[s]);
    m_frames.push_back(frame);
  }
  relinkRing();

  for (int i = 0; i < 4; ++i) m_swingIdx[i] = getTimeNearestCycleDataIdx(m_swingTimes[i]);
  m_stepLength[0] = std::fabs(m_frames[GetIdxSwingEnd(true)]->GetCurrentStep());
  m_stepLength[1] = std::fabs(m_frames[GetIdxSwingEnd(false)]->GetCurrentStep());
  assignPivotBases();
  assignStepFrames();

  const double slope = FindDeclination_simplistic();
  for (GaitData* frame : m_frames) {
    DataConfiguration* pose = frame->GetConfiguration();
    pose->SetQuatAbs(osg::Quat(slope, osg::Vec3d(1, 0, 0)) * pose->GetQuatAbs());
    pose->UpdateGlobalTransforms();
  }
}

void GaitCycle::assignPivotRange(unsigned from, unsigned to, GaitData::PointType pivot) {
  const unsigned n = GetNumCycleData();
  if (to < from) to += n;
  for (unsigned i = from; i < to; ++i) m_frames[i % n]->SetPivotBase(pivot);
}

void GaitCycle::assignPivotBases() {
  const unsigned ls = m_swingIdx[0], le = m_swingIdx[1], rs = m_swingIdx[2], re = m_swingIdx[3];
  assignPivotRange(ls, le, GaitData::RightToes);
  assignPivotRange(le, rs, GaitData::LeftHeel);
  assignPivotRange(rs, re, GaitData::LeftToes);
  assignPivotRange(re, ls, GaitData::RightHeel);
}

void GaitCycle::assignStepFrames() {
  const unsigned n = GetNumCycleData();
  const unsigned le = m_swingIdx[1], re = m_swingIdx[3];
  const unsigned ranges[2][2] = {{re, le}, {le, re}};
  for (int side = 0; side < 2; ++side) {
    m_stepFrames[side].clear();
    unsigned to = ranges[side][1];
    if (to < ranges[side][0]) to += n;
    for (unsigned i = ranges[side][0]; i < to; ++i) m_stepFrames[side].push_back(m_frames[i % n]);
  }
}

GaitData* GaitCycle::GetCycleData(double time) const {
  if (m_frames.empty()) KestrumObject::SimLogError("0262");
  return m_frames[getTimeNearestCycleDataIdx(time)];
}

unsigned GaitCycle::GetNearestCycleDataIdx(DataConfiguration* pose) {
  DataConfiguration working(m_chainBoth->GetConfiguration());
  working.SetCommonAnglesFrom(pose);
  m_chainBoth->ApplyConfiguration(&working);
  working.SetAllFrom(m_chainBoth->GetConfiguration());
  unsigned index = 0;
  double best = 10000.0;
  for (unsigned i = 0; i < m_frames.size(); ++i) {
    const double d = m_frames[i]->GetConfiguration()->GetDifferenceFrom(
        &working, DataConfiguration::DifferenceMetric(2));
    if (d < best) {
      best = d;
      index = i;
    }
  }
  return index;
}

void GaitCycle::GetStepData(const GaitData::Side& side, const double& phase, GaitData* out) const {
  const std::vector<GaitData*>& frames = m_stepFrames[side];
  const std::vector<GaitData*>& others = m_stepFrames[side == GaitData::Left ? 1 : 0];
  if (frames.empty()) return;
  const double c = phase * frames.size();
  const unsigned i = std::min(static_cast<unsigned>(c), unsigned(frames.size() - 1));
  const GaitData* b =
      i + 1 < frames.size() ? frames[i + 1] : (others.empty() ? frames[i] : others[0]);
  out->SetFromInterpolation(frames[i], b, c - i);
}

unsigned GaitCycle::GetPivotStart(bool left) const {
  const GaitData::PointType toes = left ? GaitData::LeftToes : GaitData::RightToes;
  for (unsigned i = 0; i < m_frames.size(); ++i)
    if (pivotChanged(m_frames[i]) && m_frames[i]->GetPivotBase() == toes) return i;
  return kNoIndex;
}

bool GaitCycle::IsIdxInsideRegion(unsigned a, unsigned b, unsigned c) const {
  const unsigned n = GetNumCycleData();
  if (n == 0) return false;
  a %= n;
  b %= n;
  c %= n;
  if (b >= a) return a <= c && c <= b;
  return !(b < c && c < a);
}

void GaitCycle::GetPivotProgressVector(unsigned first, unsigned last, double* out) const {
  osg::Vec3d sum;
  const unsigned n = GetNumCycleData();
  if (n > 0) {
    for (unsigned i = first % n;; i = (i + 1) % n) {
      if (pivotChanged(m_frames[i])) sum += pivotProgress(m_frames[i]);
      if (i == last % n) break;
    }
  }
  out[0] = sum.x();
  out[1] = sum.y();
  out[2] = sum.z();
}

double GaitCycle::GetStepElevation(bool left) const {
  double progress[3];
  GetPivotProgressVector(GetIdxSwingEnd(!left) + 1, GetIdxSwingEnd(left), progress);
  return progress[2];
}

double GaitCycle::FindDeclination_simplistic() const {
  osg::Vec3d front = cycleVec(m_front), up = cycleVec(m_up);
  if (front.length2() > 0) front.normalize();
  if (up.length2() > 0) up.normalize();
  double x = 0.0, y = 0.0;
  for (const GaitData* frame : m_frames) {
    if (!pivotChanged(frame)) continue;
    const osg::Vec3d d = pivotProgress(frame);
    x += std::fabs(d * front);
    y += d * up;
  }
  return std::atan2(y, x);
}

osg::ref_ptr<osg::Group> GaitCycle::CreateDrawing() const {
  osg::ref_ptr<osg::Group> group = new osg::Group();
  for (unsigned i = 0; i < m_frames.size(); ++i) {
    const GaitData* frame = m_frames[i];
    const osg::Vec4d colour = i > 0 && pivotChanged(frame)
                                  ? osg::Vec4d(0, 1, 0, 1)
                                  : osg::Vec4d(1, 1 - frame->GetCycleTime(), 0, 1);
    group->addChild(frame->GetConfiguration()->CreateDrawing(colour, 0.01));
  }
  return group;
}

double GaitCycle::estimateStep(bool left, unsigned* index) const {
  double longest = 0.0;
  for (unsigned i = 0; i < m_frames.size(); ++i) {
    if (m_frames[i]->IsLeftFootInFrontOfRight(m_front) != left) continue;
    const double step = m_frames[i]->GetCurrentStep();
    if (step <= longest) continue;
    longest = step;
    if (index) *index = i;
  }
  return longest;
}

void GaitCycle::correctDeclination_angleInterpolation() {
  const unsigned n = GetNumCycleData();
  if (n == 0) return;
  const double up[3] = {0, 0, 1};
  const unsigned ls = wrap(m_swingIdx[0]), le = wrap(m_swingIdx[1]);
  const unsigned rs = wrap(m_swingIdx[2]), re = wrap(m_swingIdx[3]);
  const double a0 = m_frames[le]->GetBothFeetDeclinationFromFloor(m_front, up);
  const double a1 = m_frames[rs]->GetFootDeclinationFromFloor(true, up);
  const double a2 = m_frames[re]->GetBothFeetDeclinationFromFloor(m_front, up);
  const double a3 = m_frames[ls]->GetFootDeclinationFromFloor(false, up);
  const struct {
    unsigned from, to;
    double start, end;
  } phases[4] = {{ls, le, a3, a0}, {le, rs, a0, a1}, {rs, re, a1, a2}, {re, ls, a2, a3}};
  for (const auto& phase : phases) {
    const unsigned to = phase.to < phase.from ? phase.to + n : phase.to;
    for (unsigned k = phase.from; k < to; ++k) {
      const double f = static_cast<double>(k - phase.from) / (to - phase.from);
      DataConfiguration* pose = frameAt(k)->GetConfiguration();
      const double angle = (1.0 - f) * phase.start + f * phase.end;
      pose->SetQuatAbs(osg::Quat(angle, osg::Vec3d(1, 0, 0)) * pose->GetQuatAbs());
      pose->UpdateGlobalTransforms();
    }
  }
}
