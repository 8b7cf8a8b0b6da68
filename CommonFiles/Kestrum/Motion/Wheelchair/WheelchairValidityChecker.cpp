/*
 * Answers in two ways whether a chair state is acceptable, using the same tests. isValid stops at
 * the first failure and, once the path tests pass, reuses the verdict stored in the state's flags.
 * IsValid neither reads nor stores that verdict and gathers the failures as bits. Without a path,
 * both skip the path tests.
 */
#include "Motion/Wheelchair/WheelchairValidityChecker.h"

#include <cmath>

#include "Foundation/KestrumObject.h"
#include "Foundation/SimMath.h"
#include "Foundation/SimPath.h"
#include "Motion/Wheelchair/WheelchairState.h"
#include "Motion/Wheelchair/WheelchairStateSpace.h"

WheelchairValidityChecker::WheelchairValidityChecker(ompl::control::SpaceInformation* si)
    : ompl::base::StateValidityChecker(si),
      m_space(dynamic_cast<WheelchairStateSpace*>(si->getStateSpace().get())) {
  if (!m_space) KestrumObject::SimLogError("0671");
}

bool WheelchairValidityChecker::isCloseToPath(const WheelchairState* state) const {
  if (state->GetDofType() != WheelchairModel::DT_12_7_7_7_7_7_7) KestrumObject::SimLogError("0665");
  const double* p = state->GetPosAbs();
  // Starts as the position itself, so a coordinate the path leaves unwritten adds no distance.
  double onPath[3] = {p[0], p[1], p[2]};
  m_path->GetPointOnPath2D(p, onPath);
  // Height is ignored: a path point 0.3 off in x and 0.4 in y is 0.5 away, and a distance equal to
  // the limit passes.
  return std::hypot(onPath[0] - p[0], onPath[1] - p[1]) <= m_maxDistance;
}

bool WheelchairValidityChecker::isAlignedWithPath(const WheelchairState* state) const {
  if (state->GetDofType() != WheelchairModel::DT_12_7_7_7_7_7_7) KestrumObject::SimLogError("0665");
  double direction[3] = {0, 0, 0}, forward[3] = {0, 0, 0};
  m_path->GetPathDirection(state->GetPosAbs(), direction);
  state->GetForwardDirection(forward);
  // Strict, unlike the distance test: with the default limit of 0 even an angle of 0 fails.
  return SimMath::GetAngleBetweenVectors2D(direction, forward) < m_maxAngle;
}

bool WheelchairValidityChecker::isValid(const ompl::base::State* state) const {
  auto* chairState = const_cast<WheelchairState*>(static_cast<const WheelchairState*>(state));
  // The path and its limits can change without touching a state's flags, so these tests stay
  // outside the cached verdict.
  if (m_path) {
    if (m_checkDistance && !isCloseToPath(chairState)) return false;
    if (m_checkOrientation && !isAlignedWithPath(chairState)) return false;
  }
  if (chairState->GetFlags() & WheelchairState::F_ValidityEvaluated)
    return (chairState->GetFlags() & WheelchairState::F_Valid) != 0;
  const bool valid =
      m_space->EvaluateCollision(chairState) && m_space->satisfiesBoundsExceptRotation(chairState);
  chairState->SetFlags(static_cast<std::uint8_t>(chairState->GetFlags() |
                                                 WheelchairState::F_ValidityEvaluated |
                                                 (valid ? WheelchairState::F_Valid : 0)));
  return valid;
}

unsigned WheelchairValidityChecker::IsValid(const WheelchairState* state) const {
  unsigned failures = 0;
  if (m_path && m_checkDistance && !isCloseToPath(state)) failures |= V_FarFromPath;
  if (m_path && m_checkOrientation && !isAlignedWithPath(state)) failures |= V_Misaligned;
  if (!m_space->satisfiesBoundsExceptRotation(state)) failures |= V_OutOfBounds;
  if (!m_space->EvaluateCollision(state)) failures |= V_Collides;
  return failures;
}
