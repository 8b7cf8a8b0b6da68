// GaitModule: laying a cycle's frames along a given path (the path-following generator and the
// walk tests). Every frame returned belongs to the caller.
#include <algorithm>
#include <cmath>
#include <deque>
#include <iostream>
#include <limits>
#include <memory>
#include <vector>

#include <osg/Quat>

#include "Body/BoneJointManager.h"
#include "Body/DataConfiguration.h"
#include "Foundation/KestrumObject.h"
#include "Foundation/OSGShapeCreator.h"
#include "Foundation/SimMath.h"
#include "Foundation/SimPath.h"
#include "Human/Model/HumanModel.h"
#include "Motion/Walk/GaitCycle.h"
#include "Motion/Walk/GaitModule.h"
#include "Scene/SceneModel.h"

namespace {

const double kFollowPi = 3.141592653589793;
const unsigned kNoRegion = std::numeric_limits<unsigned>::max();

double wrapFollowAngle(double a) {
  if (a > kFollowPi) a -= 2.0 * kFollowPi;
  if (a < -kFollowPi) a += 2.0 * kFollowPi;
  return a;
}

osg::Vec3d followVec(const double* p) { return osg::Vec3d(p[0], p[1], p[2]); }

double followDistanceXY(const osg::Vec3d& a, const double* b) {
  return std::hypot(a.x() - b[0], a.y() - b[1]);
}

// The walk has arrived when its base comes within the end distance of the path's end, or when,
// within the path tolerance of the end, it starts to move away from it again: a base passing a
// few centimetres beside the end would otherwise turn back and wander about it up to the step
// limit. `previous` holds the base's distance of the frame before and is updated.
bool reachedPathEnd(GaitData* frame, SimPath* path, double endDistance, double tolerance,
                    double& previous) {
  const double distance = followDistanceXY(frame->GetConfiguration()->GetPosAbs(), path->GetEnd());
  const bool away = distance <= tolerance && distance > previous;
  previous = distance;
  return distance <= endDistance || away;
}

}  // namespace

// How one kind of path-following walk chooses its turns, shortens its steps and ends.
struct GaitModule::FollowRules {
  VANTOR_DEFAULT_COPY_AND_MOVE(FollowRules);
  double turnLimit;        // radians; scaled by (1 + (cycle step - step)) when `scaleTurn`
  bool scaleTurn;          // the limit grows as the step shrinks
  bool signFromRight;      // turn = angle to the direction, signed by the right vector
  bool shorten;            // steps shorten to keep the planned end near the path
  double deviationLimit;   // metres; the planned step's deviation from the path
  double goalLimit;        // metres; the planned end's distance from the path
  double lookAheadFactor;  // look-ahead = step x factor + extra
  double lookAheadExtra;
  double endDistance;  // the walk ends when the base comes this near the path's end
  unsigned maxSteps;
  bool declination;  // frames are tilted by the cycle's slope
  bool firstRight;   // the walk starts with a right step
  bool markSmaller;  // shortened frames are named and their range printed
};

void GaitModule::clearFollowDrawings() {
  // The module's own groups and the cycles' groups stay; every drawing added after them goes.
  std::vector<osg::Node*> keep = {m_graphGroup.get(), m_pathGroup.get(), m_targetMarker.get()};
  for (GaitCycle* cycle : m_cycles) keep.push_back(cycle->GetOsgRepresentation());
  for (unsigned i = m_graphics->getNumChildren(); i-- > 0;)
    if (std::find(keep.begin(), keep.end(), m_graphics->getChild(i)) == keep.end())
      m_graphics->removeChild(i);
}

std::vector<GaitData*> GaitModule::GenerateGaitData(SimPath* path, const GaitStyle& style,
                                                    double* direction) {
  if (!path || path->GetNumPoints() < 2) KestrumObject::SimLogError("0284");
  GaitCycle* source = GetGaitCycle(style);
  if (!source) KestrumObject::SimLogError("0489");
  clearFollowDrawings();
  std::unique_ptr<GaitCycle> cycle(new GaitCycle("temporary", source));
  DataConfiguration* pose = m_human->GetJointManager()->GetDataConfiguration();
  const osg::Vec3d position = pose->GetPosAbs();
  const osg::Quat rotation = pose->GetQuatAbs();
  m_human->SetRotation(0.0, 0.0, 0.0, 1.0);
  m_human->SetTranslation(0.0, 0.0, 0.0);

  const double stepLength = m_parameters[StepLength];
  const double asymmetry = m_parameters[StepAsymmetry];
  double slope = 0.0;
  if (stepLength != -1.0 || asymmetry != -1.0) {
    // Only a wished length scales the steps; an unset asymmetry counts as even steps.
    if (stepLength > 0.0 && stepLength < cycle->GetStepLength(GaitData::Left)) {
      const double right = stepLength * (asymmetry > 0.0 ? asymmetry : 1.0);
      cycle->ChangeStepLength(GaitData::Left, stepLength / cycle->GetStepLength(GaitData::Left));
      cycle->ChangeStepLength(GaitData::Right, right / cycle->GetStepLength(GaitData::Right));
    }
    slope = cycle->FindDeclination_simplistic();
  }
  const FollowRules rules = {m_parameters[MaxTurnPerStep],
                             true,
                             false,
                             true,
                             m_parameters[PathDeviationTolerance],
                             m_parameters[GoalTolerance],
                             1.0,
                             m_parameters[LookAheadExtra],
                             m_parameters[GoalTolerance],
                             50,
                             true,
                             m_parameters[FirstStepRight] == 1.0,
                             false};
  std::vector<GaitData*> frames = followPath(cycle.get(), path, rules, direction, slope);
  cycle.reset();
  m_human->SetTranslation(position.x(), position.y(), position.z());
  m_human->SetRotation(rotation);
  return frames;
}

void GaitModule::Walk(SimPath* path, GaitStyle style, std::vector<GaitData*>* out) {
  std::vector<GaitData*> frames = GenerateGaitData(path, style, nullptr);
  if (out) {
    out->insert(out->end(), frames.begin(), frames.end());
  } else {
    for (GaitData* frame : frames) delete frame;
  }
}

std::vector<GaitData*> GaitModule::TestWalk_ConstantStep(std::vector<double*> points,
                                                         GaitStyle style) {
  if (points.size() < 2) KestrumObject::SimLogError("0284");
  GaitCycle* cycle = GetGaitCycle(style);
  if (!cycle) KestrumObject::SimLogError("0489");
  SimPath path;
  path.SetRawPath(points);
  path.GeneratePath(SimPath::GM_Spline, 1.0, false);
  m_graphics->addChild(path.CreateDrawing(false, true, osg::Vec4d(1, 1, 0, 1), 2.0));
  // Without a step limit a path whose end is never reached would not end: 50 steps bound it.
  const FollowRules rules = {kFollowPi / 2, false, true, false, 0.3,  0.5,  1.1,
                             0.0,           0.5,   50,   false, true, false};
  return followPath(cycle, &path, rules, nullptr, 0.0);
}

std::vector<GaitData*> GaitModule::TestWalk_VariableStep(SimPath* path, GaitStyle style) {
  if (!path || path->GetNumPoints() < 2) KestrumObject::SimLogError("0284");
  GaitCycle* source = GetGaitCycle(style);
  if (!source) KestrumObject::SimLogError("0489");
  // A working copy: the module's own cycle keeps its right step.
  GaitCycle cycle("temporary", source);
  cycle.ChangeStepLength(GaitData::Right, 0.1);
  const FollowRules rules = {50.0 / 180.0 * kFollowPi,
                             true,
                             true,
                             true,
                             0.18,
                             0.05,
                             1.0,
                             0.1,
                             0.05,
                             10,
                             false,
                             true,
                             true};
  std::vector<GaitData*> frames = followPath(&cycle, path, rules, nullptr, 0.0);
  return frames;
}

std::vector<GaitData*> GaitModule::TestWalk_Pattern(GaitStyle style, unsigned count, double,
                                                    double) {
  std::vector<GaitData*> frames;
  GaitCycle* source = GetGaitCycle(style);
  if (!source) KestrumObject::SimLogError("0489");
  GaitCycle cycle("temporary", source);
  const unsigned n = cycle.GetNumCycleData();
  for (unsigned i = 0; i < count; ++i) {
    GaitData* frame = new GaitData(cycle.GetCycleData(i % n));
    if (frames.empty()) {
      const double origin[3] = {0, 0, 0};
      frame->SetPositionOfSpecificPoint(origin, frame->GetPivotBase());
    } else {
      frame->SetPreviousData(frames.back());
      frame->MovePivotBasedOnPrevData();
    }
    frame->GetConfiguration()->SetIgnoreGlobalTransform(false);
    frames.push_back(frame);
  }
  return frames;
}

std::vector<GaitData*> GaitModule::TestWalk_StepData(const GaitStyle& style,
                                                     const GaitData::Side& side, double,
                                                     double stepDuration) {
  std::vector<GaitData*> frames;
  GaitCycle* cycle = GetGaitCycle(style);
  if (!cycle) KestrumObject::SimLogError("0489");
  const double j = KestrumObject::GetGlobalTimeStep() / stepDuration;
  for (double phase = 0.0; phase < 1.0; phase += j) {
    GaitData* sample = new GaitData(cycle->GetCycleData(0u));
    cycle->GetStepData(side, phase, sample);
    if (!m_lastTestFrame) {
      const double origin[3] = {0, 0, 0};
      sample->SetPositionOfSpecificPoint(origin, sample->GetPivotBase());
    } else {
      sample->SetPreviousData(m_lastTestFrame);
      sample->MovePivotBasedOnPrevData();
      sample->SetPreviousData(frames.empty() ? nullptr : frames.back());
    }
    sample->GetConfiguration()->SetIgnoreGlobalTransform(false);
    // The chain goes on from a copy the module keeps: the caller may delete the samples.
    delete m_lastTestFrame;
    m_lastTestFrame = new GaitData(sample);
    frames.push_back(sample);
  }
  return frames;
}

std::vector<GaitData*> GaitModule::followPath(GaitCycle* cycle, SimPath* path,
                                              const FollowRules& rules, const double* direction,
                                              double slope) {
  std::vector<GaitData*> frames;
  const unsigned n = cycle->GetNumCycleData();
  const unsigned e = cycle->GetPivotStart(true);   // a right step begins here
  const unsigned f = cycle->GetPivotStart(false);  // a left step begins here
  if (n == 0 || e >= n || f >= n) return frames;
  const unsigned framesRight = e < f ? f - e : f + n - e;
  const unsigned framesLeft = e < f ? n - (f - e) : e - f;

  // The first frame stands before the first step's start, facing the first direction.
  unsigned h = rules.firstRight ? e : f;
  GaitData* first = new GaitData(cycle->GetCycleData((h + n - 1) % n));
  double dir[3] = {0, 0, 0};
  if (direction) {
    std::copy(direction, direction + 3, dir);
  } else {
    path->GetProgressVector(
        path->GetPoint(0),
        cycle->GetStepLength(rules.firstRight ? GaitData::Right : GaitData::Left), dir);
  }
  const double minusY[3] = {0, -1, 0}, vertical[3] = {0, 0, 1};
  double turn = -SimMath::GetAngleBetweenVectors_signed(minusY, dir, vertical);
  first->Turn(GaitData::Right, turn);
  first->SetPreviousData(first);
  {
    const osg::Vec3d pivot = followVec(first->GetPivotPoint());
    const osg::Vec3d right = followVec(first->GetDirectionVector(GaitData::DirRight));
    const osg::Vec3d o = right * ((first->GetConfiguration()->GetPosAbs() - pivot) * right);
    const double* p = path->GetPoint(0);
    const double at[3] = {p[0] - o.x(), p[1] - o.y(), 0.0};
    first->SetPositionOfSpecificPoint(at, first->GetPivotBase());
  }
  frames.push_back(first);

  std::deque<GaitData*> pending;
  unsigned regionStart = kNoRegion, regionEnd = kNoRegion;
  unsigned steps = 0;
  double perFrame = 0.0;
  double endDistance = std::numeric_limits<double>::max();
  for (;;) {
    if (h == e || h == f) {
      ++steps;
      perFrame = planStep(cycle, path, rules, frames.back(), h, h == f, turn, steps,
                          h == f ? framesLeft : framesRight, pending, regionStart, regionEnd);
    }
    GaitData* next;
    if (!pending.empty() && cycle->IsIdxInsideRegion(regionStart, regionEnd, h)) {
      next = pending.front();
      pending.pop_front();
      if (pending.empty()) regionStart = regionEnd = kNoRegion;
    } else {
      next = new GaitData(cycle->GetCycleData(h));
    }
    turn += perFrame;
    next->Turn(GaitData::Right, turn);
    next->SetPreviousData(frames.back());
    if (rules.declination) next->GetConfiguration()->AddRotation(osg::Quat(slope, osg::X_AXIS));
    next->MovePivotBasedOnPrevData();
    standPivotOnFloor(next);
    frames.push_back(next);
    h = (h + 1) % n;
    if (reachedPathEnd(next, path, rules.endDistance, rules.deviationLimit, endDistance) ||
        steps >= rules.maxSteps)
      break;
  }
  for (GaitData* left : pending) delete left;
  for (GaitData* frame : frames) frame->GetConfiguration()->SetIgnoreGlobalTransform(false);
  frames.front()->SetPreviousData(nullptr);
  std::cout << "Num steps: " << steps << "\n";
  return frames;
}

void GaitModule::standPivotOnFloor(GaitData* frame) {
  const double* pivot = frame->GetPivotPoint();
  double floor = 0.0;
  if (m_scene) m_scene->GetFloorHeightAt(pivot[0], pivot[1], pivot[2] + 0.5, floor, nullptr);
  DataConfiguration* pose = frame->GetConfiguration();
  pose->SetPosAbs(pose->GetPosAbs() + osg::Vec3d(0.0, 0.0, floor - pivot[2]));
  pose->UpdateGlobalTransforms();
}

double GaitModule::planStep(GaitCycle* cycle, SimPath* path, const FollowRules& rules,
                            GaitData* last, unsigned h, bool left, double turn, unsigned step,
                            unsigned frameCount, std::deque<GaitData*>& pending,
                            unsigned& regionStart, unsigned& regionEnd) {
  // The step starts beside the stance foot, on the floor plane.
  const osg::Vec3d point = followVec(last->GetDataPoint(cycle->GetCycleData(h)->GetPivotBase()));
  const osg::Vec3d right = followVec(last->GetDirectionVector(GaitData::DirRight));
  osg::Vec3d from = point + right * ((last->GetConfiguration()->GetPosAbs() - point) * right);
  from.z() = 0.0;
  double b[3] = {from.x(), from.y(), 0.0};
  const double cycleStep = cycle->GetStepLength(left ? GaitData::Left : GaitData::Right);
  double length = cycleStep;
  bool shortened = false;
  double u = 0.0, deviation = 0.0, offPath = 0.0;
  double end[3];
  for (;;) {
    const double reach = length * rules.lookAheadFactor + rules.lookAheadExtra;
    double d[3];
    path->GetProgressVector(b, reach, d);
    double a;
    if (rules.signFromRight) {
      const double* front = last->GetDirectionVector(GaitData::DirFront);
      a = SimMath::GetAngleBetweenVectors(front, d);
      if (SimMath::GetDotProduct(d, last->GetDirectionVector(GaitData::DirRight)) < 0.0) a = -a;
    } else {
      GaitData* at = cycle->GetCycleData(h);
      a = wrapFollowAngle(
          -SimMath::GetAngleBetweenVectors_signed(at->GetDirectionVector(GaitData::DirFront), d,
                                                  at->GetDirectionVector(GaitData::DirUp)) -
          turn);
    }
    const double limit = rules.turnLimit * (rules.scaleTurn ? 1.0 + (cycleStep - length) : 1.0);
    u = std::fabs(a) <= limit ? a : std::copysign(limit, a);
    SimMath::RotateVectorAroundAxis(d, last->GetDirectionVector(GaitData::DirUp), a - u);
    for (int k = 0; k < 3; ++k) end[k] = b[k] + d[k] * reach;
    deviation = path->GetDeviationFromPath(b, end, nullptr);
    double onPath[3] = {0, 0, 0};
    path->GetPointOnPath(end, onPath);
    offPath = std::hypot(end[0] - onPath[0], end[1] - onPath[1]);
    if (!rules.shorten || (deviation <= rules.deviationLimit && offPath <= rules.goalLimit) ||
        length <= 0.25)
      break;
    shortened = true;
    length *= 0.75;
  }

  double near[3] = {0, 0, 0};
  path->GetPointOnPath(b, near);
  m_graphics->addChild(last->GetConfiguration()->CreateDrawing(osg::Vec4d(0, 0, 1, 1), 0.01));
  m_graphics->addChild(OSGShapeCreator::CreateOSGLine("", followVec(near), followVec(end),
                                                      osg::Vec4d(0, 1, 0, 1), 1.0));
  if (!rules.shorten && (deviation > rules.deviationLimit || offPath > rules.goalLimit)) {
    m_graphics->addChild(
        OSGShapeCreator::CreateOSGSphere("", followVec(end), 0.03, osg::Vec4d(1, 0, 0, 1)));
    m_graphics->addChild(
        OSGShapeCreator::CreateOSGLine("", from, followVec(end), osg::Vec4d(1, 0, 0, 1), 1.0));
  }
  if (shortened) {
    const double factor = length / cycleStep;
    std::cout << "Decreasing step at " << step << ", factor = " << factor << "\n";
    unsigned p = 0, q = 0;
    std::deque<GaitData*> smaller = cycle->GenerateSmallerStepData(left, factor, p, q);
    if (!pending.empty()) p = h;
    regionStart = p;
    regionEnd = q;
    if (rules.markSmaller) {
      std::cout << "SMALLER STEP IDX: " << p << " -> " << q << "\n";
      for (GaitData* frame : smaller) frame->GetConfiguration()->SetName("SMALLER_DATA");
    }
    pending.insert(pending.end(), smaller.begin(), smaller.end());
  }
  return u / static_cast<double>(frameCount);
}
