#pragma once
// A named object of the scene: a pose (absolute position and axis-angle rotation), an ordered
// list of collision and visual shapes, named point-of-interest sets, interface names and gesture
// cameras. It never moves by itself; MoveableObject adds a rigid body that moves it.
//
// The object does not delete its geometries, poi sets and gesture cameras: once the node tree is
// connected they are its child nodes and are released through the tree's deferred deletion.
// Before that, whoever created them owns them.
//
// The surface queries probe the object's shapes with rays; all points are in scene coordinates.
// Point and normal lists hold heap arrays of three doubles owned by the list's holder; the
// operations that fill such lists free the arrays already in them first.
#include <sstream>
#include <string>
#include <vector>

#include <ode/common.h>
#include <osg/Group>
#include <osg/MatrixTransform>
#include <osg/ref_ptr>
#include <xercesc/util/XercesDefs.hpp>

#include "Foundation/KestrumNode.h"
#include "Foundation/KestrumObject.h"

XERCES_CPP_NAMESPACE_BEGIN
class DOMElement;
XERCES_CPP_NAMESPACE_END

namespace osg {
class Node;
}

class ObjectGeometry;
class ObjectPoiSet;
namespace GestureRecognition {
class VirtualCamera;
}

class StaticObject : public KestrumNode, public KestrumObject {
 public:
  // An empty name is the fatal error "0321".
  explicit StaticObject(const std::string& name);
  // Owns its space, its record and the initial pose arrays: a copy would free them twice.
  VANTOR_NO_COPY_NO_MOVE(StaticObject);
  // Empties the part lists without deleting the parts and destroys the object space.
  ~StaticObject() override;

  // Pose. The first position and the first rotation ever set are kept as the initial pose.
  void SetPosition(const double& x, const double& y, const double& z);
  void GetPosition(double* out);
  // angle in radians about the axis (x, y, z).
  void SetRotation(const double& angle, const double& x, const double& y, const double& z);
  // Moves the geometries, poi sets, gesture cameras and the label to the current pose.
  void Update();
  // Back to the initial position and rotation (each only when it exists); does not call Update.
  virtual void ResetTransformation();
  // A new transform at the initial pose (the current one when none was ever set) holding the
  // editor node of every geometry.
  virtual osg::ref_ptr<osg::MatrixTransform> CreateOsgNodeForSimEditor();

  // Parts.
  void AddGeometry(ObjectGeometry* geometry) { addGeometry(geometry); }
  void RemoveGeometry(ObjectGeometry* geometry, bool silent) { removeGeometry(geometry, silent); }
  // Every pair of a geometry of this object and one of `other` is excluded from collision;
  // geometries added later are not covered.
  void AddObjectThatCannotCollideWith(StaticObject* other);
  // A second set of the same name is "0325".
  void AddPoiSet(ObjectPoiSet* set);
  // A set the object does not hold is "0454" unless silent.
  void RemovePoiSet(ObjectPoiSet* set, bool silent);
  ObjectPoiSet* GetPoiSet(const std::string& name);
  // Removes every entry equal to the name.
  void RemoveInterface(const std::string& name);
  // A second camera of the same name is "0677".
  void AddGestureCamera(GestureRecognition::VirtualCamera* camera);
  // A camera the object does not hold is "0676" unless silent.
  void RemoveGestureCamera(GestureRecognition::VirtualCamera* camera, bool silent);
  GestureRecognition::VirtualCamera* GetGestureCamera(const std::string& name);

  // Builds a static or moveable object from a "compoundObject" element of a scene file; parent
  // is the scene's loaded graphics file (may be null). The caller adds the object to its scene.
  static StaticObject* CreateFromXml(XERCES_CPP_NAMESPACE::DOMElement* element, osg::Node* parent);
  static StaticObject* GetFromVectorByName(std::vector<StaticObject*>& objects,
                                           const std::string& name);

  // Surface queries.
  //
  // Whether a ray (length 1000) from start along dir hits one of the object's shapes that can
  // collide (only floor shapes when floorsOnly); the nearest hit's position and normal go to the
  // outputs that are not null.
  bool CastRayOnObject(const double* start, const double* dir, bool floorsOnly, double* outPos,
                       double* outNormal);
  // About n distinct surface points with their normals, found by rays from a grid over the faces
  // of the object's bounding box.
  void CreateSampleSurfacePoints(const unsigned long& n, std::vector<double*>& points,
                                 std::vector<double*>& normals);
  // An estimate of the surface point nearest pos and the normal there. Without any surface
  // sample the outputs are pos and (0, 0, 0).
  void GetSurfacePointClosestToPos(const double* pos, double* outPoint, double* outNormal);
  // Surface points within radius of pos seen along a fan of rays (angleStep apart; nothing for
  // a step that is not positive), at least minDist apart.
  void GetSurfacePointsNearPos(const double* pos, const double& radius, const double& minDist,
                               const double& angleStep, std::vector<double*>& points,
                               std::vector<double*>& normals);
  // The unit direction of largest variance of the points (outAxis, null is "0433") and its share
  // of the variance; 0 and a zero axis for fewer than two points or no variance at all.
  double GetSurfaceOrientation(const std::vector<double*>& points, double* outAxis,
                               std::vector<double*>* outEigenVectors,
                               std::vector<double>* outEigenValues);

  // Inline interface.
  const std::string& GetName() { return m_name; }
  // The node name follows on the next connection.
  void SetName(std::string& name) { m_name = name; }
  double* GetPosAbsPtr() { return m_posAbs; }
  double* GetRotAbsPtr() { return m_rotAbs; }
  // The colour of the object's collision boxes (r, g, b, a) as the scene file gives it: red with
  // alpha 0.5 for a static object, green for a moveable one, unless the file names another. The
  // scene file writer stores it, so that a saved scene reloads with the same colours.
  double* GetColourPtr() { return m_colour; }
  // Null before the first SetPosition.
  double* GetPosAbsInitPtr() { return m_posAbsInit; }
  // Null before the first SetRotation.
  double* GetRotAbsInitPtr() { return m_rotAbsInit; }
  dSpaceID const& GetObjectSpace() { return m_objectSpace; }
  osg::Group* GetOsgGraphics() { return m_osgGraphics.get(); }
  osg::Group* GetOsgCollision() { return m_osgCollision.get(); }
  osg::Group* GetOsgPoi() { return m_osgPoi.get(); }
  osg::Group* GetOsgGestureCameras() { return m_osgGestureCameras.get(); }
  ObjectGeometry* GetGeometry(const unsigned& i) { return m_vGeometries[i]; }
  unsigned GetNumGeometries() { return static_cast<unsigned>(m_vGeometries.size()); }
  ObjectPoiSet* GetPoiSet(const unsigned& i) { return m_vPoiSets[i]; }
  unsigned GetNumPoiSets() { return static_cast<unsigned>(m_vPoiSets.size()); }
  void AddInterface(const std::string& name) { m_vInterfaces.push_back(name); }
  std::string GetInterface(const unsigned& i) { return m_vInterfaces[i]; }
  unsigned GetNumInterfaces() { return static_cast<unsigned>(m_vInterfaces.size()); }
  GestureRecognition::VirtualCamera* GetGestureCamera(const unsigned& i) {
    return m_vGestureCameras[i];
  }
  unsigned GetNumGestureCameras() { return static_cast<unsigned>(m_vGestureCameras.size()); }

 protected:
  // A geometry whose shape is still "null" is "0469"; otherwise it gets the next index and its
  // drawings join the object's groups.
  void addGeometry(ObjectGeometry* geometry);
  // A geometry the object does not hold is "0468" unless silent; the geometries after it are
  // renumbered; the last one removed logs the warning "0472".
  void removeGeometry(ObjectGeometry* geometry, const bool& silent);

  void connectPersonal() override;
  void validatePersonal(std::stringstream& errors, std::stringstream& warnings) override;
  void informRemovalOf(KestrumNode*& node) override;
  // The collision geometry of every geometry goes into the object space.
  void connectOdeGeometryPersonal() override;

  // The pose as a matrix: points are rotated, then translated.
  osg::Matrixd getPoseMatrix();
  // Gives every gesture camera the matrix as its parent transform and updates it.
  void updateGestureCameras(const osg::Matrixd& m);
  // Moves the node's label, when it has one, to the matrix.
  void moveLabel(const osg::Matrixd& m);

  std::string m_name;
  double m_posAbs[3];
  double m_rotAbs[4];
  double m_colour[4] = {1, 0, 0, 0.5};
  double* m_posAbsInit;
  double* m_rotAbsInit;
  dSpaceID m_objectSpace;
  std::vector<ObjectGeometry*> m_vGeometries;
  std::vector<ObjectPoiSet*> m_vPoiSets;
  std::vector<GestureRecognition::VirtualCamera*> m_vGestureCameras;
  osg::ref_ptr<osg::Group> m_osgGraphics;
  osg::ref_ptr<osg::Group> m_osgCollision;
  osg::ref_ptr<osg::Group> m_osgPoi;
  osg::ref_ptr<osg::Group> m_osgGestureCameras;
  std::vector<std::string> m_vInterfaces;

 private:
  // Nearest contact of a ray with the shapes in the object space.
  bool collideRayWithSpace(dGeomID ray, double* outPos, double* outNormal);
  static void freePoints(std::vector<double*>& points);
};
