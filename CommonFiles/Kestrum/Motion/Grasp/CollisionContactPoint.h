#pragma once
// One contact between two rigid-body geometries as the grasp module collects it from collision
// tests (position and normal in world coordinates, metres), and the merging of raw contacts into
// one point per pair of touching geometries.
//
// Ownership: records are created with new and belong to whoever holds the vector they are put
// in; the merging operations neither change nor free their input. Raises no numbered message.
#include <vector>

#include <ode/common.h>

#include "CopyPolicy.h"

struct CollisionContactPoint {
  VANTOR_DEFAULT_COPY_AND_MOVE(CollisionContactPoint);
  CollisionContactPoint() = default;

  double m_pos[3] = {0, 0, 0};
  double m_normal[3] = {0, 0, 0};
  dGeomID m_geom1 = nullptr;
  dGeomID m_geom2 = nullptr;
};

// One new record per distinct pair of geometries (in either order), in order of first
// appearance: the mean position and normal (not renormalised) of its members and the pair of the
// first member. The caller owns the new records.
std::vector<CollisionContactPoint*> groupContactPointsByGeomPair(
    const std::vector<CollisionContactPoint*>& points);

// Zeroes out and, for a non-empty group, writes the mean position and normal of the group; the
// geometry handles stay null.
void averageContactPoints(const std::vector<CollisionContactPoint*>& group,
                          CollisionContactPoint& out);
