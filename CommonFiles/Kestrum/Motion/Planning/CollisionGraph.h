#pragma once
// A regular voxel grid laid over a box of the scene. Every voxel is tested once against a list of
// the scene's collision geometries and becomes an element (passable and/or floor) or an empty
// slot; elements link to their passable neighbours with integer step costs. The graph answers
// nearest-element queries and finds shortest element paths by A* (over a binary heap, or over a
// sorted list), marks elements to be ignored around obstacles or where a walker would collide,
// and shapes element paths into floor paths (CollisionGraphShaping.cpp). A floor-only graph keeps
// one element per grid column, at its highest floor voxel.
//
// Ownership: the graph owns its elements; the geometries belong to the scene and must outlive
// the graph. Graphs are neither copied nor moved.
//
// Fatal messages: "0490: Collision graph cannot be recreated" (a second Create), "0291"
// (SimplifyPath on fewer than two elements), "0492: null path pointer" (ConvertToFloorPath).
#include <deque>
#include <string>
#include <vector>

#include <ode/common.h>
#include <osg/Group>
#include <osg/ref_ptr>

#include "CopyPolicy.h"
#include "Motion/Planning/CollisionGraphElement.h"

class ObjectGeometry;
class SimPath;

class CollisionGraph {
 public:
  // The number of neighbours tried per element: 6 and 26 in 3-D, 8 and 16 in 2-D (z-index 0).
  enum NeighbourhoodType { NT_6 = 6, NT_8 = 8, NT_16 = 16, NT_26 = 26 };

  CollisionGraph(const std::string& name, NeighbourhoodType type);
  // Owns its elements: a copy would delete them twice.
  VANTOR_NO_COPY_NO_MOVE(CollisionGraph);
  ~CollisionGraph();

  // Builds the grid once: nx x ny x nz voxels (0 counts as 1) over the box [min, max] tested
  // against the geometries in list order; floorOnly keeps each column's highest floor voxel.
  void Create(unsigned nx, unsigned ny, unsigned nz, const double* min, const double* max,
              const std::vector<ObjectGeometry*>& geometries, bool floorOnly);
  // A graph of its own, named name, with this graph's grid, elements, links, costs and marks (the
  // elements' search state is not copied): what Create would build again from the same
  // geometries. Owned by the caller; the geometries are shared as this graph shares them.
  CollisionGraph* CopyAs(const std::string& name) const;

  // A* over the binary heap: the path length (sum of centre-to-centre segments) or -1 when a
  // position's voxel is empty or no path exists; the deque receives start ... goal.
  double FindPath_BinaryHeap(const double* start, const double* goal,
                             std::deque<CollisionGraphElement*>* path);
  // The same search over a sorted open list; the deque does not receive the start.
  double FindPath(const double* start, const double* goal,
                  std::deque<CollisionGraphElement*>* path);

  // The element of the voxel holding the clamped position (may be null); idx receives the voxel.
  CollisionGraphElement* GetNearestElement(const double* p, int* idx = nullptr);
  // Windowed searches (radius in voxels): the nearest qualifying voxel, or null with idx -1.
  CollisionGraphElement* GetNearestElement_Passable(const double* p, unsigned radius,
                                                    int* idx = nullptr);
  // An empty voxel is a hit too: then idx holds it and the result is null.
  CollisionGraphElement* GetNearestElement_NotPassable(const double* p, unsigned radius,
                                                       int* idx = nullptr);
  CollisionGraphElement* GetNearestElement_Floor(const double* p, unsigned radius,
                                                 int* idx = nullptr);

  bool IsPointInsideGraph(const double* p) const;
  bool IsPointColliding(const double* p);
  bool IsColliding(dGeomID geometry);
  // Marks floor elements on which the geometry, standing on them, touches a non-floor geometry.
  void OptimizeWalkingGraph(dGeomID geometry, double unused);
  // Marks passable elements within the radius (through links) of a non-passable one.
  void Expand(double radius);
  void ResetElementsTmpValues();
  void ResetToBeIgnoredValues();
  void GetRandomPointInsideElement(CollisionGraphElement* element, double* out);
  double GetDistanceFromElementSurface(CollisionGraphElement* element, const double* p);
  std::vector<CollisionGraphElement*> GetListOfOpenGraphElementsOnSphere(const double* centre,
                                                                         const double* p);
  // Coloured voxel tops; null when all four classes are off.
  osg::ref_ptr<osg::Group> CreateVoxelsDrawing(bool freePassable, bool notPassable, bool ignored,
                                               bool floor);

  // Path shaping. Sampled test: every sample (spacing step) lies in a passable, kept element.
  bool canTravelFromAToB(CollisionGraphElement* a, CollisionGraphElement* b, double step);
  // Swept test with a ray (made by the caller) and an optional moving geometry.
  bool canTravelFromAToB(CollisionGraphElement* a, CollisionGraphElement* b, dGeomID& ray,
                         dGeomID geometry, double stepHeight);
  std::deque<CollisionGraphElement*> SimplifyPath(const std::deque<CollisionGraphElement*>& path);
  // A new path owned by the caller, or null for a path of two elements or fewer.
  SimPath* SimplifyPath_ray(const std::deque<CollisionGraphElement*>& path, dGeomID geometry);
  // Drops the raw points onto the floor geometries and smooths; replaces the path.
  void ConvertToFloorPath(SimPath*& path, double density);

  // Unchecked.
  CollisionGraphElement* GetElementAt(unsigned x, unsigned y, unsigned z) const {
    return m_grid[(static_cast<std::size_t>(x) * m_n[1] + y) * m_n[2] + z];
  }
  unsigned GetNumElementsPerAxis(int axis) const { return m_n[axis]; }
  double GetVoxelSize(int axis) const { return m_voxelSize[axis]; }
  int GetAxisCost(int axis) const { return m_axisCost[axis]; }
  const double* GetMin() const { return m_min; }
  const double* GetMax() const { return m_max; }
  const std::string& GetName() const { return m_name; }
  NeighbourhoodType GetNeighbourhoodType() const { return m_type; }
  const std::vector<ObjectGeometry*>& GetObjectGeometryVec() const { return m_geometries; }

 private:
  struct Offset {
    int dx, dy, dz, cost;
  };
  std::vector<Offset> neighbourOffsets() const;
  void linkNeighbours();
  void lookupIndices(const double* p, unsigned* idx) const;
  // kind: 0 passable, 1 not passable, 2 floor.
  CollisionGraphElement* nearestInWindow(const double* p, unsigned radius, int kind, int* idx);
  int estimate(const CollisionGraphElement* a, const CollisionGraphElement* b) const;
  double tracePath(CollisionGraphElement* start, CollisionGraphElement* goal,
                   std::deque<CollisionGraphElement*>* path, bool pushStart);
  // From a non-passable element: the passable elements linked to it within the radius of its
  // centre are marked to be ignored (a depth-first flood, list A as the visited mark).
  void ExpandNonPassableAndSetIgnore(CollisionGraphElement* start, double radius);
  // The geometry (half height h) moved from a's voxel bottom along u over the distance d.
  bool sweepIsFree(CollisionGraphElement* a, const double* u, double d, dGeomID geometry, double h,
                   double stepHeight);
  CollisionGraphElement*& slot(unsigned x, unsigned y, unsigned z) {
    return m_grid[(static_cast<std::size_t>(x) * m_n[1] + y) * m_n[2] + z];
  }

  std::string m_name;
  unsigned m_n[3] = {0, 0, 0};
  int m_axisCost[3] = {0, 0, 0};
  double m_voxelSize[3] = {0.0, 0.0, 0.0};
  double m_min[3] = {0.0, 0.0, 0.0};
  double m_max[3] = {0.0, 0.0, 0.0};
  std::vector<CollisionGraphElement*> m_grid;
  NeighbourhoodType m_type;
  std::vector<ObjectGeometry*> m_geometries;
};
