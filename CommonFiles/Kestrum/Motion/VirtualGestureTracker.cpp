/*
 * Records how the effectors of a chain move and compares that with the paths a camera derives from
 * a gesture. The constructor builds the ideal paths with their times and one empty real path per
 * effector. While the tracker is active, each Update adds one time and one point per real path, so
 * times and points stay in step. GetPathDeviation then compares the first real path with the first
 * ideal one, working on time paths it builds for the call.
 */
#include "Motion/VirtualGestureTracker.h"

#include "Body/Bone.h"
#include "Body/BonePoi.h"
#include "Foundation/KestrumObject.h"
#include "Foundation/SimPath.h"
#include "Motion/IK/BoneIKChain.h"
#include "Scene/VirtualCamera.h"
#include "Scene/VirtualGesture.h"

namespace GestureRecognition {

namespace {

// The scene point an effector steers, by the kind of its body point: the point itself (0), the
// point plus its look-at direction (1) or plus its up direction (2). An effector without a body
// point gives the position its chain last placed it at.
void effectorPointAbs(const BoneIKChainNode* effector, double* out) {
  const BonePoi* poi = effector->GetBonePoi();
  if (!poi || !poi->GetParent()) {
    effector->GetEffectorPosAbs(out);
    return;
  }
  switch (effector->GetBonePoiType()) {
    case BonePoi::PointOnly: {
      const double* p = poi->GetPoint();
      poi->GetParent()->GetPosAbsOfRelPoint(p[0], p[1], p[2], out);
      break;
    }
    case BonePoi::PointLookAt:
      poi->GetPosAbs_LookAt(out);
      break;
    case BonePoi::PointLookAtUp:
      poi->GetPosAbs_UpVector(out);
      break;
    default:
      effector->GetEffectorPosAbs(out);
      break;
  }
}

}  // namespace

VirtualGestureTracker::VirtualGestureTracker(VirtualCamera* camera, VirtualGesture* gesture,
                                             BoneIKChain* chain)
    : m_gesture(gesture), m_chain(chain), m_bActive(false) {
  m_vIdealPaths = camera->CreatePoiSetRawPaths(gesture, 0.005);
  for (SimPath* path : m_vIdealPaths) path->GeneratePath(SimPath::GM_RawPoints, 1.0, false);

  // Ideal points are taken as one simulation step apart: with a step of 0.04 the times run 0,
  // 0.04, 0.08 and so on.
  const unsigned count = m_vIdealPaths.empty() ? 0 : m_vIdealPaths.back()->GetNumPoints();
  const double step = KestrumObject::GetParam(KestrumObject::SP_TimeStep);
  for (unsigned i = 0; i < count; ++i) m_vIdealTimes.push_back(i * step);

  if (chain) {
    for (unsigned i = 0; i < chain->GetNumEffectors(); ++i) {
      SimPath* path = new SimPath;
      path->SetName(chain->GetEffector(i)->GetName());
      m_vRealPaths.push_back(path);
    }
  }
  // The owner takes both lists before the count check, so the paths already have an owner when
  // "0706" is raised.
  m_pathOwner = std::make_shared<PathOwner>();
  m_pathOwner->paths = m_vRealPaths;
  m_pathOwner->paths.insert(m_pathOwner->paths.end(), m_vIdealPaths.begin(), m_vIdealPaths.end());
  if (m_vIdealPaths.size() != m_vRealPaths.size()) KestrumObject::SimLogError("0706");
}

VirtualGestureTracker::PathOwner::~PathOwner() {
  for (SimPath* path : paths) delete path;
}

void VirtualGestureTracker::Update() {
  if (!m_bActive || !m_chain) return;
  m_vRealTimes.push_back(KestrumObject::GetGlobalTime());
  for (SimPath* path : m_vRealPaths) {
    double point[3] = {0, 0, 0};
    // Effectors are looked up by the name their path was given. If none is found, the origin is
    // recorded, so that the path still gets a point for this time.
    if (BoneIKChainNode* effector = m_chain->GetEffector(path->GetName()))
      effectorPointAbs(effector, point);
    path->AddRawPoint(point);
  }
}

std::vector<double> VirtualGestureTracker::GetPathDeviation(const SimTimePath::DistType& type,
                                                            const bool& normalize,
                                                            std::vector<double>& times) {
  // A gesture without pois tracked on a chain without effectors has no paths to compare.
  times.clear();
  if (m_vRealPaths.empty() || m_vIdealPaths.empty()) return std::vector<double>();
  SimTimePath real(m_vRealTimes, m_vRealPaths.front()->GetRawPointVector());
  SimTimePath ideal(m_vIdealTimes, m_vIdealPaths.front()->GetRawPointVector());
  real.ResetTime();
  ideal.ResetTime();
  times.clear();
  if (normalize) {
    real.NormalizeTime();
    ideal.NormalizeTime();
  }
  // Only the simple Euclidean distance gets both paths resampled at the same 0.01 spacing; other
  // types compare the points as recorded.
  if (type == SimTimePath::DT_SimpleEuclidean) {
    real.ResampleUniform(0.01);
    ideal.ResampleUniform(0.01);
  }
  std::vector<double> result;
  double distance = 0;
  real.GetDistanceTo(&ideal, type, distance, &result, nullptr);
  const double endTime = real.GetEndTime();
  // Spreads the results evenly from 0, stopping short of the end time: 4 results over 2.0 get 0,
  // 0.5, 1.0 and 1.5. An empty result skips the loop and its division by the size.
  for (size_t i = 0; i < result.size(); ++i)
    times.push_back(static_cast<double>(i) * (endTime / static_cast<double>(result.size())));
  return result;
}

}  // namespace GestureRecognition
