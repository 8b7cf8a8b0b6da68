#include "Motion/Planning/CollisionGraph.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <sstream>

#include <ode/ode.h>
#include <osg/MatrixTransform>

#include "Foundation/KestrumObject.h"
#include "Foundation/OSGShapeCreator.h"
#include "Foundation/SimRandom.h"
#include "Scene/ObjectGeometry.h"

namespace {

int graphRoundCost(double v) { return static_cast<int>(v + 0.5); }

double graphDistance(const double* a, const double* b) {
  const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// One contact of the two geometries, or none.
bool graphTouches(dGeomID a, dGeomID b, dContactGeom* contact, int flags = 1) {
  return dCollide(a, b, flags, contact, sizeof(dContactGeom)) > 0;
}

}  // namespace

CollisionGraph::CollisionGraph(const std::string& name, NeighbourhoodType type)
    : m_name(name), m_type(type) {}

CollisionGraph::~CollisionGraph() {
  for (CollisionGraphElement* e : m_grid) delete e;
}

void CollisionGraph::Create(unsigned nx, unsigned ny, unsigned nz, const double* min,
                            const double* max, const std::vector<ObjectGeometry*>& geometries,
                            bool floorOnly) {
  std::ostringstream note;
  note << "Creating collision graph [" << nx << "x" << ny << "x" << nz << "]\n";
  KestrumObject::SimLog(note.str());
  // Console timings are wall-clock seconds.
  const auto start = std::chrono::steady_clock::now();
  if (m_n[0] || m_n[1] || m_n[2])
    KestrumObject::SimLogError("0490: Collision graph cannot be recreated");

  m_n[0] = nx ? nx : 1;
  m_n[1] = ny ? ny : 1;
  m_n[2] = nz ? nz : 1;
  m_geometries = geometries;
  for (int a = 0; a < 3; ++a) {
    m_min[a] = min[a];
    m_max[a] = max[a];
    m_voxelSize[a] = (max[a] - min[a]) / m_n[a];
  }
  const bool planar = m_type == NT_8 || m_type == NT_16;
  double m = std::max(m_voxelSize[0], m_voxelSize[1]);
  if (!planar) m = std::max(m, m_voxelSize[2]);
  for (int a = 0; a < 3; ++a) m_axisCost[a] = graphRoundCost(m_voxelSize[a] * 10.0 / m);
  if (planar) m_axisCost[2] = 0;

  m_grid.assign(static_cast<std::size_t>(m_n[0]) * m_n[1] * m_n[2], nullptr);
  dGeomID box = dCreateBox(nullptr, m_voxelSize[0], m_voxelSize[1], m_voxelSize[2]);
  dContactGeom contact;
  double c[3];
  for (unsigned x = 0; x < m_n[0]; ++x) {
    c[0] = m_min[0] + m_voxelSize[0] * (x + 0.5);
    for (unsigned y = 0; y < m_n[1]; ++y) {
      c[1] = m_min[1] + m_voxelSize[1] * (y + 0.5);
      for (unsigned z = 0; z < m_n[2]; ++z) {
        c[2] = m_min[2] + m_voxelSize[2] * (z + 0.5);
        dGeomSetPosition(box, c[0], c[1], c[2]);
        bool passable = true, floor = false;
        for (ObjectGeometry* g : m_geometries) {
          if (!graphTouches(box, g->GetOdeGeom(), &contact)) continue;
          passable = false;
          if (!g->IsFloor()) break;
          floor = true;
        }
        if (floorOnly) {
          if (!floor) continue;
          passable = true;
          for (unsigned below = 0; below < z; ++below) {
            delete slot(x, y, below);
            slot(x, y, below) = nullptr;
          }
        } else if (!passable && !floor) {
          continue;
        }
        CollisionGraphElement* e = new CollisionGraphElement();
        e->SetCenter(c);
        e->SetIndices(x, y, z);
        e->SetPassable(passable);
        e->SetFloor(floor);
        slot(x, y, z) = e;
      }
    }
  }
  dGeomDestroy(box);
  linkNeighbours();
  std::cout << "time for creating the collision graph: "
            << std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()
            << "\n";
}

CollisionGraph* CollisionGraph::CopyAs(const std::string& name) const {
  CollisionGraph* copy = new CollisionGraph(name, m_type);
  for (int a = 0; a < 3; ++a) {
    copy->m_n[a] = m_n[a];
    copy->m_axisCost[a] = m_axisCost[a];
    copy->m_voxelSize[a] = m_voxelSize[a];
    copy->m_min[a] = m_min[a];
    copy->m_max[a] = m_max[a];
  }
  copy->m_geometries = m_geometries;
  copy->m_grid.assign(m_grid.size(), nullptr);
  // The elements first, in grid order (their serial numbers keep the order of the originals'),
  // then their links, which name the copies in the same slots.
  for (std::size_t i = 0; i < m_grid.size(); ++i) {
    const CollisionGraphElement* e = m_grid[i];
    if (!e) continue;
    CollisionGraphElement* c = new CollisionGraphElement();
    c->SetCenter(e->GetCenterPtr());
    c->SetIndices(e->GetIdxX(), e->GetIdxY(), e->GetIdxZ());
    c->SetPassable(e->IsPassable());
    c->SetFloor(e->IsFloor());
    c->SetToBeIgnored(e->IsToBeIgnored());
    c->SetCostToKeep(e->GetCostToKeep());
    copy->m_grid[i] = c;
  }
  std::vector<CollisionGraphElement*> neighbours;
  std::vector<int> costs;
  for (std::size_t i = 0; i < m_grid.size(); ++i) {
    const CollisionGraphElement* e = m_grid[i];
    if (!e) continue;
    neighbours.clear();
    costs.clear();
    for (unsigned k = 0; k < e->GetNumOfNeighbours(); ++k) {
      const CollisionGraphElement* n = e->GetNeighbourAt(k);
      neighbours.push_back(copy->slot(n->GetIdxX(), n->GetIdxY(), n->GetIdxZ()));
      costs.push_back(e->GetCostFromTravellingToNeighbourAt(k));
    }
    copy->m_grid[i]->SetNeighbours(neighbours, costs);
  }
  return copy;
}

std::vector<CollisionGraph::Offset> CollisionGraph::neighbourOffsets() const {
  const int cx = m_axisCost[0], cy = m_axisCost[1], cz = m_axisCost[2];
  const int cxy = graphRoundCost(std::sqrt(double(cx * cx + cy * cy)));
  const int cxz = graphRoundCost(std::sqrt(double(cx * cx + cz * cz)));
  const int cyz = graphRoundCost(std::sqrt(double(cy * cy + cz * cz)));
  const int cxyz = graphRoundCost(std::sqrt(double(cx * cx + cy * cy + cz * cz)));
  const int k21 = graphRoundCost(std::sqrt(double(4 * cx * cx + cy * cy)));
  const int k12 = graphRoundCost(std::sqrt(double(cx * cx + 4 * cy * cy)));
  switch (m_type) {
    case NT_6:
      return {{-1, 0, 0, cx}, {1, 0, 0, cx},  {0, -1, 0, cy},
              {0, 1, 0, cy},  {0, 0, -1, cz}, {0, 0, 1, cz}};
    case NT_8:
    case NT_16: {
      std::vector<Offset> o = {{-1, 0, 0, cx}, {-1, -1, 0, cxy}, {-1, 1, 0, cxy}, {0, -1, 0, cy},
                               {0, 1, 0, cy},  {1, 0, 0, cx},    {1, -1, 0, cxy}, {1, 1, 0, cxy}};
      if (m_type == NT_16)
        o.insert(o.end(), {{2, 1, 0, k21},
                           {2, -1, 0, k21},
                           {-2, 1, 0, k21},
                           {-2, -1, 0, k21},
                           {1, 2, 0, k12},
                           {-1, 2, 0, k12},
                           {1, -2, 0, k12},
                           {-1, -2, 0, k12}});
      return o;
    }
    case NT_26:
      break;
  }
  return {{-1, 0, 0, cx},   {-1, -1, 0, cxy},   {-1, 1, 0, cxy},   {-1, 0, -1, cxz},
          {-1, 0, 1, cxz},  {-1, -1, -1, cxyz}, {-1, -1, 1, cxyz}, {-1, 1, -1, cxyz},
          {-1, 1, 1, cxyz}, {0, -1, 0, cy},     {0, 1, 0, cy},     {0, 0, -1, cz},
          {0, 0, 1, cz},    {0, -1, -1, cyz},   {0, -1, 1, cyz},   {0, 1, -1, cyz},
          {0, 1, 1, cyz},   {1, 0, 0, cx},      {1, -1, 0, cxy},   {1, 1, 0, cxy},
          {1, 0, -1, cxz},  {1, 0, 1, cxz},     {1, -1, -1, cxyz}, {1, -1, 1, cxyz},
          {1, 1, -1, cxyz}, {1, 1, 1, cxyz}};
}

void CollisionGraph::linkNeighbours() {
  const std::vector<Offset> offsets = neighbourOffsets();
  for (CollisionGraphElement* e : m_grid) {
    if (!e) continue;
    std::vector<CollisionGraphElement*> neighbours;
    std::vector<int> costs;
    for (const Offset& o : offsets) {
      const long t[3] = {long(e->GetIdxX()) + o.dx, long(e->GetIdxY()) + o.dy,
                         long(e->GetIdxZ()) + o.dz};
      bool inside = true;
      for (int a = 0; a < 3; ++a) inside = inside && t[a] >= 0 && t[a] < long(m_n[a]);
      if (!inside) continue;
      CollisionGraphElement* n = GetElementAt(unsigned(t[0]), unsigned(t[1]), unsigned(t[2]));
      if (!n || !n->IsPassable()) continue;
      neighbours.push_back(n);
      costs.push_back(o.cost);
    }
    e->SetNeighbours(neighbours, costs);
  }
}

void CollisionGraph::lookupIndices(const double* p, unsigned* idx) const {
  for (int a = 0; a < 3; ++a) {
    const double v = std::min(std::max(p[a], m_min[a]), m_max[a]);
    unsigned i = m_voxelSize[a] > 0.0 ? unsigned((v - m_min[a]) / m_voxelSize[a]) : 0u;
    if (i >= m_n[a]) i = m_n[a] - 1;
    idx[a] = i;
  }
}

CollisionGraphElement* CollisionGraph::GetNearestElement(const double* p, int* idx) {
  unsigned i[3];
  lookupIndices(p, i);
  if (idx)
    for (int a = 0; a < 3; ++a) idx[a] = int(i[a]);
  return GetElementAt(i[0], i[1], i[2]);
}

CollisionGraphElement* CollisionGraph::nearestInWindow(const double* p, unsigned radius, int kind,
                                                       int* idx) {
  unsigned centre[3];
  lookupIndices(p, centre);
  unsigned lo[3], hi[3];
  for (int a = 0; a < 3; ++a) {
    const int from = int(double(centre[a]) - radius / 2.0);
    lo[a] = unsigned(std::max(0, from));
    hi[a] = std::min(centre[a] + radius, m_n[a] - 1);
  }
  double best = 10000.0;
  int found[3] = {-1, -1, -1};
  for (unsigned x = lo[0]; x <= hi[0]; ++x)
    for (unsigned y = lo[1]; y <= hi[1]; ++y)
      for (unsigned z = lo[2]; z <= hi[2]; ++z) {
        const CollisionGraphElement* e = GetElementAt(x, y, z);
        bool qualifies = false;
        if (kind == 0)
          qualifies = e && e->IsPassable() && !e->IsToBeIgnored() && !e->IsFloor();
        else if (kind == 1)
          qualifies = !e || (!e->IsPassable() && !e->IsFloor() && !e->IsToBeIgnored());
        else
          qualifies = e && e->IsPassable() && !e->IsToBeIgnored() && e->IsFloor();
        if (!qualifies) continue;
        const double c[3] = {(x + 0.5) * m_voxelSize[0] + m_min[0],
                             (y + 0.5) * m_voxelSize[1] + m_min[1],
                             (z + 0.5) * m_voxelSize[2] + m_min[2]};
        const double d = graphDistance(c, p);
        if (d < best) {
          best = d;
          found[0] = int(x);
          found[1] = int(y);
          found[2] = int(z);
        }
      }
  if (idx)
    for (int a = 0; a < 3; ++a) idx[a] = found[a];
  if (found[0] < 0) return nullptr;
  return GetElementAt(unsigned(found[0]), unsigned(found[1]), unsigned(found[2]));
}

CollisionGraphElement* CollisionGraph::GetNearestElement_Passable(const double* p, unsigned radius,
                                                                  int* idx) {
  return nearestInWindow(p, radius, 0, idx);
}

CollisionGraphElement* CollisionGraph::GetNearestElement_NotPassable(const double* p,
                                                                     unsigned radius, int* idx) {
  return nearestInWindow(p, radius, 1, idx);
}

CollisionGraphElement* CollisionGraph::GetNearestElement_Floor(const double* p, unsigned radius,
                                                               int* idx) {
  return nearestInWindow(p, radius, 2, idx);
}

bool CollisionGraph::IsPointInsideGraph(const double* p) const {
  for (int a = 0; a < 3; ++a)
    if (p[a] < m_min[a] || p[a] > m_max[a]) return false;
  return true;
}

bool CollisionGraph::IsPointColliding(const double* p) {
  if (!IsPointInsideGraph(p)) return false;
  CollisionGraphElement* e = GetNearestElement(p);
  return !e || !e->IsPassable();
}

bool CollisionGraph::IsColliding(dGeomID geometry) {
  dContactGeom contact;
  for (ObjectGeometry* g : m_geometries)
    if (graphTouches(geometry, g->GetOdeGeom(), &contact, 1 | CONTACTS_UNIMPORTANT)) return true;
  return false;
}

void CollisionGraph::OptimizeWalkingGraph(dGeomID geometry, double /*unused*/) {
  dReal aabb[6];
  dGeomGetAABB(geometry, aabb);
  const double h = (aabb[5] - aabb[4]) / 2.0;
  dContactGeom contact;
  for (CollisionGraphElement* e : m_grid) {
    if (!e || !e->IsFloor() || e->IsToBeIgnored()) continue;
    const double* c = e->GetCenterPtr();
    dGeomSetPosition(geometry, c[0], c[1], c[2] + h);
    for (ObjectGeometry* g : m_geometries) {
      if (g->IsFloor() || !graphTouches(geometry, g->GetOdeGeom(), &contact)) continue;
      e->SetToBeIgnored(true);
      break;
    }
  }
}

void CollisionGraph::Expand(double radius) {
  ResetToBeIgnoredValues();
  ResetElementsTmpValues();
  for (CollisionGraphElement* e : m_grid)
    if (e && !e->IsPassable()) ExpandNonPassableAndSetIgnore(e, radius);
}

void CollisionGraph::ExpandNonPassableAndSetIgnore(CollisionGraphElement* start, double radius) {
  std::vector<CollisionGraphElement*> stack = {start};
  std::vector<CollisionGraphElement*> reached;
  while (!stack.empty()) {
    CollisionGraphElement* e = stack.back();
    stack.pop_back();
    for (unsigned i = 0; i < e->GetNumOfNeighbours(); ++i) {
      CollisionGraphElement* n = e->GetNeighbourAt(i);
      if (!n->IsPassable() || n->IsInListA()) continue;
      if (graphDistance(n->GetCenterPtr(), start->GetCenterPtr()) > radius) continue;
      n->SetToBeIgnored(true);
      n->SetIsInListA(true);
      reached.push_back(n);
      stack.push_back(n);
    }
  }
  for (CollisionGraphElement* e : reached) e->SetIsInListA(false);
}

void CollisionGraph::ResetElementsTmpValues() {
  for (CollisionGraphElement* e : m_grid)
    if (e) e->ResetTmp();
}

void CollisionGraph::ResetToBeIgnoredValues() {
  for (CollisionGraphElement* e : m_grid)
    if (e) e->SetToBeIgnored(false);
}

void CollisionGraph::GetRandomPointInsideElement(CollisionGraphElement* element, double* out) {
  for (int a = 0; a < 3; ++a)
    out[a] =
        element->GetCenterPtr()[a] + ((SimRandom::Draw() % 1001) / 1000.0 - 0.5) * m_voxelSize[a];
}

double CollisionGraph::GetDistanceFromElementSurface(CollisionGraphElement* element,
                                                     const double* p) {
  double sum = 0.0;
  for (int a = 0; a < 3; ++a) {
    const double d = std::max(0.0, std::fabs(p[a] - element->GetCenterPtr()[a]) - m_voxelSize[a]);
    sum += d * d;
  }
  return std::sqrt(sum);
}

osg::ref_ptr<osg::Group> CollisionGraph::CreateVoxelsDrawing(bool freePassable, bool notPassable,
                                                             bool ignored, bool floor) {
  if (!freePassable && !notPassable && !ignored && !floor) return nullptr;
  const double hx = m_voxelSize[0] / 2, hy = m_voxelSize[1] / 2, hz = m_voxelSize[2] / 2;
  auto quad = [&](const osg::Vec4d& colour) {
    return OSGShapeCreator::CreateOSGQuad("", osg::Vec3d(-hx, -hy, hz), osg::Vec3d(hx, -hy, hz),
                                          osg::Vec3d(hx, hy, hz), osg::Vec3d(-hx, hy, hz), colour);
  };
  osg::ref_ptr<osg::MatrixTransform> green = quad(osg::Vec4d(0, 1, 0, 0.5));
  osg::ref_ptr<osg::MatrixTransform> red = quad(osg::Vec4d(1, 0, 0, 0.5));
  osg::ref_ptr<osg::MatrixTransform> orange = quad(osg::Vec4d(1, 0.5, 0, 0.5));
  osg::ref_ptr<osg::MatrixTransform> yellow = quad(osg::Vec4d(1, 1, 0, 0.5));
  osg::ref_ptr<osg::Group> group = new osg::Group();
  for (CollisionGraphElement* e : m_grid) {
    if (!e) continue;
    osg::MatrixTransform* pick = nullptr;
    if (freePassable && e->IsPassable() && !e->IsToBeIgnored())
      pick = green.get();
    else if (ignored && e->IsPassable() && e->IsToBeIgnored())
      pick = orange.get();
    else if (floor && e->IsFloor())
      pick = yellow.get();
    else if (notPassable && !e->IsPassable())
      pick = red.get();
    if (!pick) continue;
    osg::ref_ptr<osg::MatrixTransform> copy =
        static_cast<osg::MatrixTransform*>(pick->clone(osg::CopyOp::SHALLOW_COPY));
    const double* c = e->GetCenterPtr();
    copy->setMatrix(pick->getMatrix() * osg::Matrixd::translate(c[0], c[1], c[2]));
    group->addChild(copy);
  }
  return group;
}
