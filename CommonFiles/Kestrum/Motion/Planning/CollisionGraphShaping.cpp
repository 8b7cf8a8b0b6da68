// Shaping of collision-graph element paths: straight-move tests between elements, the reduction
// of a path to the elements where its direction changes, and floor paths.
#include <cmath>
#include <iostream>

#include <ode/ode.h>
#include <osg/Matrixd>

#include "Foundation/KestrumObject.h"
#include "Foundation/SimMath.h"
#include "Foundation/SimPath.h"
#include "Motion/Planning/CollisionGraph.h"
#include "Scene/ObjectGeometry.h"

namespace {

// d = distance from a's centre to b's, u = unit direction.
double shapingDirection(const CollisionGraphElement* a, const CollisionGraphElement* b, double* u) {
  for (int i = 0; i < 3; ++i) u[i] = b->GetCenterPtr()[i] - a->GetCenterPtr()[i];
  // The length has to be taken before the vector is normalised.
  const double d = SimMath::GetLength(u);
  SimMath::MakeUnitVector(u);
  return d;
}

// The ray belongs to no space, so the caller must destroy it. It reports the closest hit instead
// of the first one found, and surfaces count from behind too.
dGeomID shapingRay(double length) {
  dGeomID ray = dCreateRay(nullptr, length);
  dGeomRaySetFirstContact(ray, 0);
  dGeomRaySetBackfaceCull(ray, 0);
  dGeomRaySetClosestHit(ray, 1);
  return ray;
}

// The 1 limits the result to one contact, which is all the room the caller provides. The contact
// is filled in only when this returns true.
bool shapingTouches(dGeomID a, dGeomID b, dContactGeom* contact) {
  return dCollide(a, b, 1, contact, sizeof(dContactGeom)) > 0;
}

}  // namespace

// Samples the straight line every step units; each sample must fall in a passable element that is
// not ignored. Sampling starts at a itself, but reaches b only if the distance is a multiple of
// step: a distance of 1.0 with step 0.4 tests 0, 0.4 and 0.8.
bool CollisionGraph::canTravelFromAToB(CollisionGraphElement* a, CollisionGraphElement* b,
                                       double step) {
  double u[3];
  const double d = shapingDirection(a, b, u);
  const double* c = a->GetCenterPtr();
  for (double t = 0.0; t <= d; t += step) {
    const double p[3] = {c[0] + t * u[0], c[1] + t * u[1], c[2] + t * u[2]};
    CollisionGraphElement* e = GetNearestElement(p);
    if (!e || !e->IsPassable() || e->IsToBeIgnored()) return false;
    // A step of zero or less would never advance, so only the start is tested.
    if (step <= 0.0) break;
  }
  return true;
}

// Tests in turn a ray against everything but floors, floor support along the line, and the
// geometry swept along it. The ray's length and pose are overwritten. With a geometry, b receives
// the travel orientation before the sweep, so it keeps it even when the sweep fails.
bool CollisionGraph::canTravelFromAToB(CollisionGraphElement* a, CollisionGraphElement* b,
                                       dGeomID& ray, dGeomID geometry, double stepHeight) {
  double u[3];
  const double d = shapingDirection(a, b, u);
  const double* c = a->GetCenterPtr();
  dContactGeom contact;
  dGeomRaySetLength(ray, d);
  dGeomRaySet(ray, c[0], c[1], c[2], u[0], u[1], u[2]);
  for (ObjectGeometry* g : m_geometries)
    if (!g->IsFloor() && shapingTouches(ray, g->GetOdeGeom(), &contact)) return false;
  for (double t = 0.0; t <= d; t += 0.01) {
    const double p[3] = {c[0] + t * u[0], c[1] + t * u[1], c[2] + t * u[2]};
    if (!GetNearestElement_Floor(p, 1)) return false;
  }
  if (!geometry) return true;

  // Turned upright first, because the box would otherwise measure the geometry in the orientation
  // of an earlier call. A box from z 0 to 1.8 gives a half height h of 0.9.
  const dQuaternion identity = {1, 0, 0, 0};
  dGeomSetQuaternion(geometry, identity);
  dReal aabb[6];
  dGeomGetAABB(geometry, aabb);
  const double h = (aabb[5] - aabb[4]) / 2.0;
  // Turns the geometry's -y axis onto the direction of travel.
  const osg::Quat q =
      osg::Matrixd::rotate(osg::Vec3d(0, -1, 0), osg::Vec3d(u[0], u[1], u[2])).getRotate();
  // ODE expects w first, whereas osg::Quat stores it last.
  const dQuaternion travel = {q.w(), q.x(), q.y(), q.z()};
  dGeomSetQuaternion(geometry, travel);
  const double wxyz[4] = {q.w(), q.x(), q.y(), q.z()};
  b->SetQuat(wxyz);
  return sweepIsFree(a, u, d, geometry, h, stepHeight);
}

bool CollisionGraph::sweepIsFree(CollisionGraphElement* a, const double* u, double d,
                                 dGeomID geometry, double h, double stepHeight) {
  const double* c = a->GetCenterPtr();
  dContactGeom contact;
  // The end point is not tested: a distance of 0.25 gives positions 0, 0.1 and 0.2, and a distance
  // of 0 passes untested.
  for (double t = 0.0; t < d; t += 0.1) {
    // Puts the underside of the geometry at the bottom of the voxel: centre 0.1, voxel height 0.2
    // and h 0.9 give z = 0.9, so z - h = 0.
    const double z = c[2] - m_voxelSize[2] / 2.0 + t * u[2] + h;
    dGeomSetPosition(geometry, c[0] + t * u[0], c[1] + t * u[1], z);
    for (ObjectGeometry* g : m_geometries) {
      if (!shapingTouches(geometry, g->GetOdeGeom(), &contact)) continue;
      if (!g->IsFloor()) return false;
      // Floor contact is accepted up to stepHeight above the underside; anything higher blocks
      // like an obstacle.
      if (contact.pos[2] > z - h + stepHeight) return false;
    }
  }
  return true;
}

// Returns null for paths of up to two elements, otherwise a new SimPath that the caller must
// delete.
SimPath* CollisionGraph::SimplifyPath_ray(const std::deque<CollisionGraphElement*>& path,
                                          dGeomID geometry) {
  if (path.size() <= 2) return nullptr;
  SimPath* result = new SimPath();
  dGeomID ray = shapingRay(1.0);
  CollisionGraphElement* anchor = path.front();
  result->AddRawPoint(anchor->GetCenterPtr());
  std::size_t last = 0;
  for (std::size_t i = 1; i != path.size();) {
    // The element right after the anchor is accepted untested, which guarantees progress. If
    // element 0 reaches 2 but not 3, element 2 becomes the anchor and 3 is tried again, now as its
    // direct successor.
    if (anchor == path[i - 1] || canTravelFromAToB(anchor, path[i], ray, geometry, 0.2)) {
      last = i;
      ++i;
      continue;
    }
    anchor = path[last];
    result->AddRawPoint(anchor->GetCenterPtr(), anchor->GetQuatWXYZ());
  }
  result->AddRawPoint(path.back()->GetCenterPtr(), path.back()->GetQuatWXYZ());
  dGeomDestroy(ray);
  return result;
}

std::deque<CollisionGraphElement*> CollisionGraph::SimplifyPath(
    const std::deque<CollisionGraphElement*>& path) {
  // Does not return for a shorter path; the code below reads the first two elements.
  if (path.size() < 2) KestrumObject::SimLogError("0291");
  // Half the smallest voxel edge, so samples do not step over a voxel along an axis. Height counts
  // only when the grid has several layers.
  double s = std::min(m_voxelSize[0], m_voxelSize[1]);
  if (m_n[2] > 1) s = std::min(s, m_voxelSize[2]);
  s /= 2.0;
  std::deque<CollisionGraphElement*> result = {path.front()};
  std::size_t anchor = 0, c = 0, d = 1, e = 0;
  for (;;) {
    // anchor starts the current straight run, c is the last element reached, d the one tested and
    // e the next to test. On failure c is kept as the new anchor and d is retried. With five
    // elements where 0 reaches 2 but not 3, and 2 reaches 4, the result is 0, 2, 4.
    if (d == anchor + 1 || canTravelFromAToB(path[anchor], path[d], s)) {
      e = d + 1;
    } else {
      result.push_back(path[c]);
      anchor = c;
      e = d;
      d = c;
    }
    if (e == path.size()) break;
    c = d;
    d = e;
  }
  result.push_back(path.back());
  return result;
}

// Replaces the caller's path: the old object is deleted and the pointer set to the new one, so
// other pointers to the old path become invalid.
void CollisionGraph::ConvertToFloorPath(SimPath*& path, double density) {
  if (!path) KestrumObject::SimLogError("0492: null path pointer");
  path->IncreaseRawPointsDensity(density);
  dGeomID ray = shapingRay(0.5);
  dGeomID sphere = dCreateSphere(nullptr, 0.25);
  SimPath* floorPath = new SimPath();
  dContactGeom contact;
  for (const double* raw : path->GetRawPointVector()) {
    double p[3] = {raw[0], raw[1], raw[2]};
    bool hit = false;
    // Starts 0.25 above the point and is 0.5 long, so it finds floors up to 0.25 above or below.
    dGeomRaySet(ray, p[0], p[1], p[2] + 0.25, 0, 0, -1);
    for (ObjectGeometry* g : m_geometries) {
      if (!g->IsFloor() || !shapingTouches(ray, g->GetOdeGeom(), &contact)) continue;
      // The first hit is taken even if it is lower; later ones only if higher. Floors at 0.9 and
      // 1.1 around a point at 1.0 give 1.1.
      if (!hit || contact.pos[2] > p[2]) p[2] = contact.pos[2];
      hit = true;
    }
    // The vertical ray misses a floor that lies beside the point, so a sphere of radius 0.25 looks
    // in all directions.
    if (!hit) {
      dGeomSetPosition(sphere, p[0], p[1], p[2]);
      double best = 1000.0;
      for (ObjectGeometry* g : m_geometries) {
        if (!g->IsFloor() || !shapingTouches(sphere, g->GetOdeGeom(), &contact)) continue;
        const double q[3] = {contact.pos[0] - p[0], contact.pos[1] - p[1], contact.pos[2] - p[2]};
        const double dist = SimMath::GetLength(q);
        if (dist >= best) continue;
        best = dist;
        for (int i = 0; i < 3; ++i) p[i] = contact.pos[i];
        hit = true;
      }
    }
    // Points without floor in reach are dropped, so the floor path can have fewer raw points than
    // its source.
    if (!hit) {
      std::cout << "point " << p[0] << "," << p[1] << " ignored!\n";
      continue;
    }
    floorPath->AddRawPoint(p);
  }
  dGeomDestroy(ray);
  dGeomDestroy(sphere);
  floorPath->GeneratePath(SimPath::GM_Spline, 0.8, false);
  delete path;
  path = floorPath;
}
