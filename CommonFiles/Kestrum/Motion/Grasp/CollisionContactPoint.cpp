/*
 * Reduces raw contacts to one averaged record per touching pair of geometries. Each point joins
 * the first group whose front member has the same pair, or opens a new group, so the input
 * pointers must not be null; each group is then averaged into a new record.
 */
#include "Motion/Grasp/CollisionContactPoint.h"

namespace {

bool sameGeomPair(const CollisionContactPoint* a, const CollisionContactPoint* b) {
  return (a->m_geom1 == b->m_geom1 && a->m_geom2 == b->m_geom2) ||
         (a->m_geom1 == b->m_geom2 && a->m_geom2 == b->m_geom1);
}

}  // namespace

std::vector<CollisionContactPoint*> groupContactPointsByGeomPair(
    const std::vector<CollisionContactPoint*>& points) {
  std::vector<std::vector<CollisionContactPoint*>> groups;
  for (CollisionContactPoint* point : points) {
    bool placed = false;
    for (std::vector<CollisionContactPoint*>& group : groups) {
      if (sameGeomPair(group.front(), point)) {
        group.push_back(point);
        placed = true;
        break;
      }
    }
    if (!placed) groups.push_back({point});
  }
  std::vector<CollisionContactPoint*> merged;
  merged.reserve(groups.size());
  for (const std::vector<CollisionContactPoint*>& group : groups) {
    CollisionContactPoint* record = new CollisionContactPoint();
    // Averaging resets the whole record, so the handles must be set afterwards.
    averageContactPoints(group, *record);
    record->m_geom1 = group.front()->m_geom1;
    record->m_geom2 = group.front()->m_geom2;
    merged.push_back(record);
  }
  return merged;
}

void averageContactPoints(const std::vector<CollisionContactPoint*>& group,
                          CollisionContactPoint& out) {
  // The sums below start from zero; out must not be a member of group, or its values would be lost
  // here.
  out = CollisionContactPoint();
  if (group.empty()) return;
  const double f = 1.0 / static_cast<double>(group.size());
  for (const CollisionContactPoint* point : group) {
    for (int k = 0; k < 3; ++k) {
      out.m_pos[k] += point->m_pos[k] * f;
      out.m_normal[k] += point->m_normal[k] * f;
    }
  }
}
