/*
 * Keeps a scene object's pose and passes it on to the geometries, point sets, gesture cameras and
 * label attached to it. The pose setters only store numbers; Update turns them into one matrix and
 * hands it to the parts. A part sits both in a list and in an OSG group for its kind, and the two
 * are changed together. The lists do not own the parts: connectPersonal puts them under this
 * object in the node tree, which reports removals through informRemovalOf. CreateFromXml assembles
 * a whole object from an element, and the surface queries shoot ODE rays at its collision shapes.
 */
#include "Scene/StaticObject.h"

#include <algorithm>
#include <cmath>

#include <ode/ode.h>
#include <osg/Matrixd>
#include <osg/Node>
#include <xercesc/dom/DOMElement.hpp>

#include "Foundation/NodeMask.h"
#include "Foundation/NodeUnderConstruction.h"
#include "Foundation/OSGShapeCreator.h"
#include "Foundation/SimMath.h"
#include "Foundation/SimOsgText.h"
#include "Foundation/SimXml.h"
#include "Scene/MoveableObject.h"
#include "Scene/ObjectGeometry.h"
#include "Scene/ObjectPoiSet.h"
#include "Scene/VirtualCamera.h"
#include "Scene/VirtualGesture.h"

using xercesc::DOMElement;

namespace {

// Contacts asked of one ray test against a whole space; the nearest one is used.
const int kMaxRayContacts = 64;

// Reads an optional tuple: only a non-empty attribute replaces the defaults in out.
void readOptionalTuple(DOMElement* element, const char* name, unsigned n, double* out) {
  const std::string text = SimXml::GetElementAttribute(element, name);
  if (!text.empty()) SimXml::ParseTupleOf(element, name, text, n, out);
}

// The first child element of that name, or null (also for a null parent).
DOMElement* firstSubElement(DOMElement* parent, const char* tag) {
  return parent ? SimXml::GetSubElement(parent, tag, 0) : nullptr;
}

// The caller owns the returned array and must release it with delete[]; freePoints does so for
// whole lists.
double* newPoint(const double* p) {
  double* q = new double[3];
  SimMath::Copy3DPoint(p, q);
  return q;
}

// Grid coordinates from lo to hi: the step that spaces about m samples per unit; a side too
// short for two samples at that density is sampled once, at its middle.
std::vector<double> gridCoordinates(double lo, double hi, double m) {
  std::vector<double> values;
  const double extent = hi - lo;
  // One less than the number of samples, since both ends are sampled: a side of 2 at 5 per unit
  // gives 9 cells of 0.222 and so 10 samples. At 0.4 per unit the result is -0.2 and the middle is
  // used. The negated test below also sends NaN there, which would otherwise become the step.
  const double cells = m * extent - 1.0;
  if (!(cells > 0.0)) {
    values.push_back((lo + hi) / 2.0);
    return values;
  }
  const double step = extent / cells;
  for (double v = lo; v <= hi; v += step) values.push_back(v);
  return values;
}

}  // namespace

StaticObject::StaticObject(const std::string& name)
    : KestrumNode(CT_StaticObject),
      m_name(name),
      m_posAbsInit(nullptr),
      m_rotAbsInit(nullptr),
      m_objectSpace(nullptr) {
  if (name.empty()) SimLogError("0321");
  SimMath::SetZeroVec3(m_posAbs);
  SimMath::SetZeroRotVec4(m_rotAbs);

  // The space is created without a parent, so it stands alone until something places it in another
  // one.
  m_objectSpace = dSimpleSpaceCreate(nullptr);
  // The space never destroys the geometries in it: each geometry destroys its own.
  dSpaceSetCleanup(m_objectSpace, 0);
  // To ODE a space is itself a geometry, hence the cast. The user data leads from the space back
  // to this object and is allocated here, so the destructor has to delete it.
  dGeomSetData(reinterpret_cast<dGeomID>(m_objectSpace),
               new ODEGeomUserData(this, GetNodeClassTypeStr()));

  // Separate groups with their own node masks let a traversal pick one kind of part, such as the
  // collision shapes, without the others.
  m_osgGraphics = new osg::Group;
  m_osgGraphics->setName(name + "_graphics");
  m_osgGraphics->setNodeMask(NM_StaticGraphics);
  m_osgCollision = new osg::Group;
  m_osgCollision->setName(name + "_collision");
  m_osgCollision->setNodeMask(NM_StaticCollision);
  m_osgPoi = new osg::Group;
  m_osgPoi->setName(name + "_poi");
  m_osgPoi->setNodeMask(NM_ObjectPoi);
  m_osgGestureCameras = new osg::Group;
  m_osgGestureCameras->setName(name + "_gestureCameras");
  m_osgGestureCameras->setNodeMask(NM_GestureCameras);
}

StaticObject::~StaticObject() {
  // Clearing drops the pointers and deletes nothing: the parts belong to the node tree or, for an
  // object that never joined it, to whoever built them.
  m_vGeometries.clear();
  m_vPoiSets.clear();
  m_vGestureCameras.clear();
  delete[] m_posAbsInit;
  delete[] m_rotAbsInit;
  dGeomID spaceGeom = reinterpret_cast<dGeomID>(m_objectSpace);
  // The user data is fetched and deleted while the space still exists; after dSpaceDestroy its
  // pointer could no longer be read.
  delete static_cast<ODEGeomUserData*>(dGeomGetData(spaceGeom));
  dGeomSetData(spaceGeom, nullptr);
  dSpaceDestroy(m_objectSpace);
  // Another reference, for instance from a scene graph, can keep a group alive after this object.
  // Emptying the groups keeps the parts' nodes from hanging on below them.
  for (osg::Group* group :
       {m_osgGraphics.get(), m_osgCollision.get(), m_osgPoi.get(), m_osgGestureCameras.get()})
    group->removeChildren(0, group->getNumChildren());
  m_osgGraphics = nullptr;
  m_osgCollision = nullptr;
  m_osgPoi = nullptr;
  m_osgGestureCameras = nullptr;
  m_vInterfaces.clear();
}

// ---------------------------------------------------------------------------------------------
// Pose

void StaticObject::SetPosition(const double& x, const double& y, const double& z) {
  m_posAbs[0] = x;
  m_posAbs[1] = y;
  m_posAbs[2] = z;
  // The first position ever set is remembered as the one ResetTransformation goes back to; later
  // calls leave it alone.
  if (!m_posAbsInit) m_posAbsInit = newPoint(m_posAbs);
}

void StaticObject::GetPosition(double* out) { SimMath::Copy3DPoint(m_posAbs, out); }

void StaticObject::SetRotation(const double& angle, const double& x, const double& y,
                               const double& z) {
  m_rotAbs[0] = angle;
  m_rotAbs[1] = x;
  m_rotAbs[2] = y;
  m_rotAbs[3] = z;
  // As with the position, the first rotation becomes the initial one. The two are remembered
  // independently, so either may still be null.
  if (!m_rotAbsInit) {
    m_rotAbsInit = new double[4];
    SimMath::Copy4DPoint(m_rotAbs, m_rotAbsInit);
  }
}

osg::Matrixd StaticObject::getPoseMatrix() {
  double w, qx, qy, qz;
  // The conversion delivers w first, while osg::Quat takes it last.
  SimMath::ConvertAxisAngleToQuaternion(m_rotAbs[0], m_rotAbs[1], m_rotAbs[2], m_rotAbs[3], w, qx,
                                        qy, qz);
  osg::Matrixd m = osg::Matrixd::translate(m_posAbs[0], m_posAbs[1], m_posAbs[2]);
  // Multiplying the rotation in from the front makes it act before the translation. With position
  // (1,0,0) and a quarter turn about z, the local point (1,0,0) first turns to (0,1,0) and then
  // moves to (1,1,0).
  m.preMultRotate(osg::Quat(qx, qy, qz, w));
  return m;
}

void StaticObject::moveLabel(const osg::Matrixd& m) {
  if (m_osgLabel) m_osgLabel->GetMatrixTransform()->setMatrix(m);
}

void StaticObject::Update() {
  // Has to follow SetPosition, SetRotation and ResetTransformation, none of which touches the
  // parts. All parts get the same matrix, so they cannot drift apart.
  const osg::Matrixd m = getPoseMatrix();
  for (ObjectGeometry* geometry : m_vGeometries) geometry->Update(m);
  for (ObjectPoiSet* set : m_vPoiSets) set->Update(m);
  updateGestureCameras(m);
  moveLabel(m);
}

void StaticObject::updateGestureCameras(const osg::Matrixd& m) {
  for (GestureRecognition::VirtualCamera* camera : m_vGestureCameras) {
    // Update takes no matrix here, so the object's pose is handed to the camera beforehand.
    camera->SetParentMat(m);
    camera->Update();
  }
}

void StaticObject::ResetTransformation() {
  // A half of the pose that was never set has no initial value and keeps its current one. The
  // parts follow at the next Update.
  if (m_posAbsInit) SimMath::Copy3DPoint(m_posAbsInit, m_posAbs);
  if (m_rotAbsInit) SimMath::Copy4DPoint(m_rotAbsInit, m_rotAbs);
}

osg::ref_ptr<osg::MatrixTransform> StaticObject::CreateOsgNodeForSimEditor() {
  // The editor node shows the initial pose, not the one the object has moved to since; the current
  // pose serves where no initial one was stored.
  const double* pos = m_posAbsInit ? m_posAbsInit : m_posAbs;
  const double* rot = m_rotAbsInit ? m_rotAbsInit : m_rotAbs;
  osg::ref_ptr<osg::MatrixTransform> node = new osg::MatrixTransform;
  node->setName(m_name);
  // OSG applies the left factor first, so this is the same turn-then-move order as in
  // getPoseMatrix.
  node->setMatrix(osg::Matrixd::rotate(SimMath::AxisAngleToOsgQuat(rot)) *
                  osg::Matrixd::translate(pos[0], pos[1], pos[2]));
  for (ObjectGeometry* geometry : m_vGeometries)
    node->addChild(geometry->CreateOsgNodeForSimEditor().get());
  return node;
}

// ---------------------------------------------------------------------------------------------
// Parts

void StaticObject::addGeometry(ObjectGeometry* geometry) {
  // A geometry without a shape is refused before anything has been changed.
  if (geometry->GetShapeType() == ObjectGeometry::ST_Null) SimLogError("0469");
  // The index equals the position in the list, so it is taken from the count before the geometry
  // is appended. removeGeometry restores this rule after a removal.
  geometry->SetIdx(GetNumGeometries());
  m_vGeometries.push_back(geometry);
  m_osgGraphics->addChild(geometry->GetOsgGraphics());
  m_osgCollision->addChild(geometry->GetOsgCollision());
}

void StaticObject::removeGeometry(ObjectGeometry* geometry, const bool& silent) {
  // An object that goes with its geometries drops them all at once when it is deleted: finding,
  // removing and renumbering each in turn made tearing down an object of n geometries take n^2
  // steps.
  if (IsFlaggedRemoved()) return;
  auto it = std::find(m_vGeometries.begin(), m_vGeometries.end(), geometry);
  if (it == m_vGeometries.end()) {
    if (!silent) SimLogError("0468");
    return;
  }
  // The geometry is asked for its nodes here, so it must still be intact when it is removed.
  m_osgGraphics->removeChild(geometry->GetOsgGraphics());
  m_osgCollision->removeChild(geometry->GetOsgCollision());
  const unsigned from = static_cast<unsigned>(it - m_vGeometries.begin());
  m_vGeometries.erase(it);
  // Closes the gap in the numbering: when index 1 of four is removed, the old 2 and 3 become 1 and
  // 2. Entries before the gap keep their index.
  for (unsigned i = from; i < m_vGeometries.size(); ++i) m_vGeometries[i]->SetIdx(i);
  if (m_vGeometries.empty())
    SimLogWarning("0472: scene object " + m_name + " has not any geometry assigned!");
}

void StaticObject::AddObjectThatCannotCollideWith(StaticObject* other) {
  // The exclusion is recorded for pairs of geometries, so 2 against 3 makes 6 entries. It covers
  // the lists as they stand now; a geometry added later to either object is not included.
  for (ObjectGeometry* mine : m_vGeometries)
    for (ObjectGeometry* theirs : other->m_vGeometries) mine->AddGeometryCannotCollideWith(theirs);
}

void StaticObject::AddPoiSet(ObjectPoiSet* set) {
  // Point sets are looked up by name, so a second one with the same name would be unreachable
  // through GetPoiSet.
  if (GetPoiSet(set->GetName())) SimLogError("0325");
  m_vPoiSets.push_back(set);
  m_osgPoi->addChild(set->GetOsgRepresentation().get());
}

void StaticObject::RemovePoiSet(ObjectPoiSet* set, bool silent) {
  auto it = std::find(m_vPoiSets.begin(), m_vPoiSets.end(), set);
  if (it == m_vPoiSets.end()) {
    // The silent form is for informRemovalOf, where the set may already have been taken out.
    if (!silent) SimLogError("0454");
    return;
  }
  m_osgPoi->removeChild(set->GetOsgRepresentation().get());
  m_vPoiSets.erase(it);
}

ObjectPoiSet* StaticObject::GetPoiSet(const std::string& name) {
  for (ObjectPoiSet* set : m_vPoiSets)
    if (set->GetName() == name) return set;
  return nullptr;
}

void StaticObject::RemoveInterface(const std::string& name) {
  // Drops all entries equal to the name, and changes nothing if there is none.
  m_vInterfaces.erase(std::remove(m_vInterfaces.begin(), m_vInterfaces.end(), name),
                      m_vInterfaces.end());
}

void StaticObject::AddGestureCamera(GestureRecognition::VirtualCamera* camera) {
  // Names are unique among the cameras of one object, because GetGestureCamera returns the first
  // match.
  if (GetGestureCamera(camera->GetName())) SimLogError("0677");
  m_vGestureCameras.push_back(camera);
  m_osgGestureCameras->addChild(camera->GetOsgGraphics());
}

void StaticObject::RemoveGestureCamera(GestureRecognition::VirtualCamera* camera, bool silent) {
  auto it = std::find(m_vGestureCameras.begin(), m_vGestureCameras.end(), camera);
  if (it == m_vGestureCameras.end()) {
    if (!silent) SimLogError("0676");
    return;
  }
  m_osgGestureCameras->removeChild(camera->GetOsgGraphics());
  m_vGestureCameras.erase(it);
}

GestureRecognition::VirtualCamera* StaticObject::GetGestureCamera(const std::string& name) {
  for (GestureRecognition::VirtualCamera* camera : m_vGestureCameras)
    if (camera->GetName() == name) return camera;
  return nullptr;
}

StaticObject* StaticObject::GetFromVectorByName(std::vector<StaticObject*>& objects,
                                                const std::string& name) {
  // If several objects share the name, the first in the list wins; null means that none has it.
  for (StaticObject* object : objects)
    if (object->GetName() == name) return object;
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Node tree

void StaticObject::connectPersonal() {
  SetNodeName(m_name);
  // Makes this object the parent of its parts in the node tree. Parts added after this has run are
  // not covered by it.
  for (ObjectGeometry* geometry : m_vGeometries) geometry->SetNodeParent(this);
  for (ObjectPoiSet* set : m_vPoiSets) set->SetNodeParent(this);
  for (GestureRecognition::VirtualCamera* camera : m_vGestureCameras) camera->SetNodeParent(this);
}

void StaticObject::validatePersonal(std::stringstream& errors, std::stringstream& warnings) {
  // An object without geometry is allowed and merely reported as a warning.
  if (m_vGeometries.empty())
    warnings << GetNodeClassTypeStr() << " \"" << GetNodeName()
             << "\" has any assigned geometry!\n";
}

void StaticObject::informRemovalOf(KestrumNode*& node) {
  if (!node) return;
  // Sorts the removed node by class and takes it out of the matching list. Nodes of other classes
  // are ignored, and a part that is no longer listed raises no error.
  if (ObjectPoiSet* set = node->AsObjectPoiSet())
    RemovePoiSet(set, true);
  else if (ObjectGeometry* geometry = node->AsObjectGeometry())
    removeGeometry(geometry, true);
  else if (GestureRecognition::VirtualCamera* camera = node->AsGestureRecognitionVirtualCamera())
    RemoveGestureCamera(camera, true);
}

void StaticObject::connectOdeGeometryPersonal() {
  // Moves the geometries' ODE shapes into the object's own space. collideRayWithSpace and the
  // bounding box in CreateSampleSurfacePoints see just what is in that space.
  for (ObjectGeometry* geometry : m_vGeometries)
    setOdeParentSpace(m_objectSpace, geometry->GetOdeGeom());
}

// ---------------------------------------------------------------------------------------------
// Reading a compound object

StaticObject* StaticObject::CreateFromXml(DOMElement* element, osg::Node* parent) {
  // Reads the type, pose and colour first, then attaches geometries, point sets, interfaces and
  // gesture cameras in turn. A new part stays under its own NodeUnderConstruction guard until it
  // has been attached, so a fatal message in between does not leak it. The parent node may be
  // null.
  const std::string name = SimXml::GetElementAttribute(element, "name");
  const std::string type = SimXml::GetElementAttribute(element, "type");
  const std::string osgNodeName = SimXml::GetElementAttribute(element, "osgNode");

  double translation[3] = {0, 0, 0};
  readOptionalTuple(element, "transAbs", 3, translation);

  osg::Node* source = parent ? OSGShapeCreator::GetOsgChildNode(parent, osgNodeName) : nullptr;

  double position[3] = {0, 0, 0};
  // The centre of the named OSG node is just a default. posAbs replaces it, and transAbs is added
  // in either case: centre (2,0,1) with transAbs (0,0,0.5) and no posAbs gives (2,0,1.5).
  if (!osgNodeName.empty() && source) SimMath::Copy3DPoint(source->getBound().center(), position);
  readOptionalTuple(element, "posAbs", 3, position);

  double rotation[4];
  SimMath::SetZeroRotVec4(rotation);
  readOptionalTuple(element, "rotAbs", 4, rotation);
  // Angles are written in degrees and kept in radians; the axis part needs no conversion.
  rotation[0] = SimMath::ToRad(rotation[0]);

  StaticObject* object = nullptr;
  MoveableObject* moveable = nullptr;
  double colour[4] = {1, 0, 0, 0.5};
  if (type == "static") {
    object = new StaticObject(name);
  } else if (type == "moveable") {
    // Only a mass above 0 is set on the body (MoveableObject): a number that is not finite
    // leaves it unset, and its warning says so.
    const std::string massText = SimXml::GetElementAttribute(element, "mass");
    double mass = 0.0;
    if (SimXml::IsNotFiniteNumber(massText))
      SimXml::WarnNotFiniteNumber(
          SimXml::PlaceOf(element, "mass"), massText,
          "it reads as 0, so the object keeps the rigid-body library's default mass");
    else
      mass = SimXml::ParseDoubleOf(element, "mass", massText);
    moveable = new MoveableObject(name, mass);
    object = moveable;
    // Changes the default colour from red to green; its alpha stays 0.5.
    colour[0] = 0;
    colour[1] = 1;
  } else {
    // This must not return, because object is still null and is used below.
    SimLogError("0304");
  }
  // From here on, a fatal message leaves nothing of the object behind.
  NodeUnderConstruction<StaticObject> reading(object);
  // Read after the type, so that a given colour overrides the default of either type. The
  // geometries below receive the result.
  readOptionalTuple(element, "color", 4, colour);
  SimMath::Copy4DPoint(colour, object->m_colour);

  // Replaces the "_graphics" name given by the constructor with that of the source node.
  object->m_osgGraphics->setName(osgNodeName);
  // Being the first pose set, this also becomes the initial pose for ResetTransformation.
  object->SetPosition(position[0] + translation[0], position[1] + translation[1],
                      position[2] + translation[2]);
  object->SetRotation(rotation[0], rotation[1], rotation[2], rotation[3]);

  DOMElement* objects = firstSubElement(element, "objects");
  for (DOMElement* objectElement : SimXml::GetSubElements(objects, "object")) {
    NodeUnderConstruction<ObjectGeometry> geometry(new ObjectGeometry());
    geometry->CreateFromXml(objectElement, colour, parent);
    // addGeometry can still refuse the geometry with a fatal error, so the guard lets go only
    // afterwards, once the list holds it.
    object->addGeometry(geometry.Get());
    geometry.Release();
  }
  // The rigid body has a pose of its own, which has to be brought in line with the one stored
  // above.
  if (moveable) moveable->CopyTransformationToOdeBody();

  DOMElement* poiSets = firstSubElement(element, "poiSets");
  for (DOMElement* setElement : SimXml::GetSubElements(poiSets, "poiSet")) {
    NodeUnderConstruction<ObjectPoiSet> set(ObjectPoiSet::CreatePoiSetFromXml(setElement));
    object->AddPoiSet(set.Get());
    set.Release();
  }

  DOMElement* interfaces = firstSubElement(element, "interfaces");
  for (DOMElement* interfaceElement : SimXml::GetSubElements(interfaces, "interface")) {
    const std::string interfaceName = SimXml::GetElementAttribute(interfaceElement, "name");
    // An interface without a name is skipped silently, whereas a gesture without one is fatal.
    if (!interfaceName.empty()) object->AddInterface(interfaceName);
  }

  DOMElement* cameras = firstSubElement(element, "gestureCameras");
  for (DOMElement* cameraElement : SimXml::GetSubElements(cameras, "gestureCamera")) {
    const std::string cameraName = SimXml::GetElementAttribute(cameraElement, "name");

    double fov[2];
    SimXml::GetTupleAttribute(cameraElement, "fov", 2, fov);
    // The limit of 0.01 is in degrees, so the check has to come before the conversion.
    if (fov[0] < 0.01 || fov[1] < 0.01) SimLogError("0674");
    fov[0] = SimMath::ToRad(fov[0]);
    fov[1] = SimMath::ToRad(fov[1]);

    double clip[2];
    SimXml::GetTupleAttribute(cameraElement, "clippingNearFar", 2, clip);
    // Near must lie strictly before far: 0.5 and 0.5 is refused, and so is a NaN, for which the
    // comparison is false.
    if (!(clip[0] < clip[1])) SimLogError("0679");
    if (clip[0] < 0.0001 || clip[1] < 0.0001) SimLogError("680");

    double posRel[3] = {0, 0, 0};
    readOptionalTuple(cameraElement, "posRel", 3, posRel);
    double rotRel[4];
    SimMath::SetZeroRotVec4(rotRel);
    readOptionalTuple(cameraElement, "rotRel", 4, rotRel);
    rotRel[0] = SimMath::ToRad(rotRel[0]);

    NodeUnderConstruction<GestureRecognition::VirtualCamera> newCamera(
        new GestureRecognition::VirtualCamera(cameraName, clip, fov));
    newCamera->SetPosRel(posRel);
    // The angle is element 0 and the axis the three values after it, hence the offset pointer.
    newCamera->SetRotRel(rotRel[0], rotRel + 1);
    // A duplicate name is fatal in here, while the guard still holds the camera. After Release the
    // plain pointer stays usable because the object now lists the camera.
    object->AddGestureCamera(newCamera.Get());
    GestureRecognition::VirtualCamera* camera = newCamera.Release();

    DOMElement* space = firstSubElement(cameraElement, "interactionSpace");
    // Gestures are children of the interaction space, so a camera without one has none to read.
    if (!space) continue;
    double spacePos[3] = {0, 0, 0};
    readOptionalTuple(space, "posRel", 3, spacePos);
    camera->SetInteractionSpacePos(spacePos);
    double spaceSize[3] = {0, 0, 0};
    readOptionalTuple(space, "size", 3, spaceSize);
    camera->SetInteractionSpaceSize(spaceSize);

    for (DOMElement* gestureElement : SimXml::GetSubElements(space, "gesture")) {
      const std::string gestureName = SimXml::GetElementAttribute(gestureElement, "name");
      if (gestureName.empty()) SimLogError("0687");
      NodeUnderConstruction<GestureRecognition::VirtualGesture> newGesture(
          new GestureRecognition::VirtualGesture(gestureName));
      // The gesture is attached before its point sets are read; an error further down then finds
      // it under the camera instead of loose.
      camera->AddGesture(newGesture.Get());
      GestureRecognition::VirtualGesture* gesture = newGesture.Release();
      const std::vector<DOMElement*> setElements = SimXml::GetSubElements(gestureElement, "poiSet");
      if (setElements.empty())
        SimLogError("0690: At least one PoiSet has to be defined in the \"gesture\" xml-element.");
      for (DOMElement* setElement : setElements) {
        NodeUnderConstruction<ObjectPoiSet> set(ObjectPoiSet::CreatePoiSetFromXml(setElement));
        gesture->AddPoiSet(set.Get());
        set.Release();
      }
    }
  }
  // Ends the guard's hold on the object; from here the caller is responsible for it.
  return reading.Release();
}

// ---------------------------------------------------------------------------------------------
// Surface queries

void StaticObject::freePoints(std::vector<double*>& points) {
  for (double* p : points) delete[] p;
  points.clear();
}

bool StaticObject::collideRayWithSpace(dGeomID ray, double* outPos, double* outNormal) {
  // Finds the hit nearest the ray's start among the shapes in the object's space. The contacts of
  // several shapes come in no promised order of distance, so they are compared here. The outputs
  // may be null and are left untouched on a miss.
  dContactGeom contacts[kMaxRayContacts];
  const int n = dCollide(ray, reinterpret_cast<dGeomID>(m_objectSpace), kMaxRayContacts, contacts,
                         sizeof(dContactGeom));
  if (n <= 0) return false;
  dVector3 start, dir;
  // The start is read back from the ray, so callers need not pass it again; the direction is not
  // used.
  dGeomRayGet(ray, start, dir);
  int best = 0;
  double bestDistance = SimMath::dVeryLargeNumber;
  for (int i = 0; i < n; ++i) {
    const double d = SimMath::GetDistance3D(start, contacts[i].pos);
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  if (outPos) SimMath::Copy3DPoint(contacts[best].pos, outPos);
  if (outNormal) SimMath::Copy3DPoint(contacts[best].normal, outNormal);
  return true;
}

bool StaticObject::CastRayOnObject(const double* start, const double* dir, bool floorsOnly,
                                   double* outPos, double* outNormal) {
  const double length = 1000.0;
  // ODE normalises the direction, so dir need not have length 1 and the reach is 1000 units
  // whatever its length.
  dGeomID ray = dCreateRay(nullptr, length);
  dGeomRaySetFirstContact(ray, 0);
  dGeomRaySetBackfaceCull(ray, 0);
  dGeomRaySetClosestHit(ray, 1);
  dGeomRaySet(ray, start[0], start[1], start[2], dir[0], dir[1], dir[2]);

  double best = length;
  bool hit = false;
  // Tests the geometries one by one instead of the whole space, because the floor and collision
  // filters apply to single geometries.
  for (ObjectGeometry* geometry : m_vGeometries) {
    if (floorsOnly && !geometry->IsFloor()) continue;
    if (!geometry->GetCanCollide() || !geometry->GetOdeGeom()) continue;
    dContactGeom contact;
    // One contact is enough, since the ray is set to report the closest hit of a shape.
    if (dCollide(ray, geometry->GetOdeGeom(), 1, &contact, sizeof(dContactGeom)) <= 0) continue;
    const double d = SimMath::GetDistance3D(start, contact.pos);
    if (d < best) {
      best = d;
      hit = true;
      // A nearer geometry found later overwrites these, so at the end they belong to the nearest
      // hit. On a miss they keep what the caller had in them.
      if (outPos) SimMath::Copy3DPoint(contact.pos, outPos);
      if (outNormal) SimMath::Copy3DPoint(contact.normal, outNormal);
    }
  }
  dGeomDestroy(ray);
  return hit;
}

void StaticObject::CreateSampleSurfacePoints(const unsigned long& n, std::vector<double*>& points,
                                             std::vector<double*>& normals) {
  // Both lists are filled in parallel, entry k of one belonging to entry k of the other. Old
  // entries are released with delete[], so they must be null or arrays from new[].
  freePoints(points);
  freePoints(normals);
  if (n == 0) return;

  dReal aabb[6];
  dGeomGetAABB(reinterpret_cast<dGeomID>(m_objectSpace), aabb);
  // The small margin lets the rays start just outside the shapes, even where a flat side coincides
  // with the bounding box.
  const double lo[3] = {aabb[0] - 0.001, aabb[2] - 0.001, aabb[4] - 0.001};
  const double hi[3] = {aabb[1] + 0.001, aabb[3] + 0.001, aabb[5] + 0.001};
  const double ex = hi[0] - lo[0], ey = hi[1] - lo[1], ez = hi[2] - lo[2];
  // An unbounded shape (or none at all) gives nothing to sample.
  if (!std::isfinite(ex) || !std::isfinite(ey) || !std::isfinite(ez)) return;

  points.reserve(n);
  normals.reserve(n);
  // The longest side is enough for a ray along any axis to cross the whole box.
  dGeomID ray = dCreateRay(nullptr, std::max(ex, std::max(ey, ez)));
  dGeomRaySetClosestHit(ray, 1);

  // Samples per unit length, chosen so that the six faces together get about n: a unit cube has
  // area 6, so n = 600 gives m = 10, which is 10 by 10 samples on each face.
  const double m = std::sqrt(static_cast<double>(n) / (2.0 * (ez * ey + ey * ex + ez * ex)));
  const std::vector<double> xs = gridCoordinates(lo[0], hi[0], m);
  const std::vector<double> ys = gridCoordinates(lo[1], hi[1], m);
  const std::vector<double> zs = gridCoordinates(lo[2], hi[2], m);
  const std::vector<double> xLo{lo[0]}, xHi{hi[0]}, yLo{lo[1]}, yHi{hi[1]}, zLo{lo[2]}, zHi{hi[2]};

  struct Face {
    // References, not copies: the coordinate lists above have to outlive the faces.
    const std::vector<double>& x;
    const std::vector<double>& y;
    const std::vector<double>& z;
    double dir[3];
  };
  // A one-element list pins the coordinate that is constant on a face, so the same three loops
  // serve all six. The directions point into the box.
  const Face faces[6] = {{xs, ys, zLo, {0, 0, 1}}, {xs, ys, zHi, {0, 0, -1}},
                         {xs, yLo, zs, {0, 1, 0}}, {xs, yHi, zs, {0, -1, 0}},
                         {xLo, ys, zs, {1, 0, 0}}, {xHi, ys, zs, {-1, 0, 0}}};

  for (const Face& face : faces) {
    for (double x : face.x) {
      for (double y : face.y) {
        for (double z : face.z) {
          // Leaves just the innermost loop; the outer ones run on, but no further ray is cast once
          // n points are found.
          if (points.size() >= n) break;
          dGeomRaySet(ray, x, y, z, face.dir[0], face.dir[1], face.dir[2]);
          double pos[3], normal[3];
          // A ray that passes beside the shapes or through a hole yields no sample, so fewer than
          // n points can result.
          if (!collideRayWithSpace(ray, pos, normal)) continue;
          const double grid[3] = {x, y, z};
          if (SimMath::GetDistance3D(grid, pos) >= 10000.0) continue;
          // Rays from different faces can reach the same spot. Both position and normal must agree
          // to within 0.01, so an edge keeps a point for each side: normals (0,0,1) and (1,0,0)
          // are 1.41 apart.
          bool duplicate = false;
          for (size_t k = 0; k < points.size() && !duplicate; ++k)
            duplicate = SimMath::GetDistance3D(points[k], pos) <= 0.01 &&
                        SimMath::GetDistance3D(normals[k], normal) <= 0.01;
          if (duplicate) continue;
          points.push_back(newPoint(pos));
          normals.push_back(newPoint(normal));
        }
      }
    }
  }
  dGeomDestroy(ray);
}

void StaticObject::GetSurfacePointClosestToPos(const double* pos, double* outPoint,
                                               double* outNormal) {
  // Gives an estimate, not an exact minimum: it samples the surface, averages the samples nearest
  // pos and casts a ray from pos towards that average.
  std::vector<double*> samples, sampleNormals;
  CreateSampleSurfacePoints(1000, samples, sampleNormals);
  if (samples.empty()) {
    // Without samples the answer is pos itself with a zero normal, which lets a caller recognise
    // the case.
    SimMath::Copy3DPoint(pos, outPoint);
    SimMath::SetZeroVec3(outNormal);
    return;
  }

  // The (up to) ten samples nearest pos.
  const unsigned keep = std::min<unsigned>(10, static_cast<unsigned>(samples.size()));
  std::vector<unsigned> kept(keep);
  std::vector<double> distances(keep);
  for (unsigned j = 0; j < keep; ++j) {
    kept[j] = j;
    distances[j] = SimMath::GetDistance3D(samples[j], pos);
  }
  // The first samples fill the list; a later one replaces the farthest kept sample if it is
  // nearer. With kept distances 1, 2, 4, a sample at 3 takes the place of the 4.
  for (unsigned i = keep; i < samples.size(); ++i) {
    const double d = SimMath::GetDistance3D(samples[i], pos);
    unsigned farthest = 0;
    const double maxDistance = SimMath::GetMaxValueInVector(distances.data(), keep, farthest);
    if (d < maxDistance) {
      kept[farthest] = i;
      distances[farthest] = d;
    }
  }

  // Weighted mean: the farthest kept sample weighs nothing; equal distances weigh alike.
  unsigned unused = 0;
  const double a = SimMath::GetMaxValueInVector(distances.data(), keep, unused);
  std::vector<double> weights(keep, 1.0);
  double sum = 0.0;
  if (a > 0.0)
    for (unsigned j = 0; j < keep; ++j) {
      // For distances 1, 2 and 4 the weights are 0.75, 0.5 and 0, which become shares of 0.6, 0.4
      // and 0 when divided by the sum 1.25.
      weights[j] = 1.0 - distances[j] / a;
      sum += weights[j];
    }
  // The sum is 0 when all kept distances are equal, as with a single sample, or when they are all
  // 0. Equal weights then avoid a division by zero.
  if (!(sum > 0.0)) {
    std::fill(weights.begin(), weights.end(), 1.0);
    sum = keep;
  }
  double q[3] = {0, 0, 0};
  for (unsigned j = 0; j < keep; ++j)
    for (int c = 0; c < 3; ++c) q[c] += samples[kept[j]][c] * weights[j] / sum;

  // The samples are released only now because kept holds indices into them.
  freePoints(samples);
  freePoints(sampleNormals);

  double toQ[3];
  SimMath::GetDiff3D(q, pos, toQ);
  const double length = SimMath::GetLength(toQ);
  bool hit = false;
  // If q coincides with pos there is no direction to cast along, and the fallback below applies.
  if (length > 0.0) {
    dGeomID ray = dCreateRay(nullptr, length);
    dGeomRaySetFirstContact(ray, 0);
    dGeomRaySetBackfaceCull(ray, 1);
    dGeomRaySetClosestHit(ray, 1);
    // The ray ends at q, so a surface lying beyond q is not found.
    dGeomRaySet(ray, pos[0], pos[1], pos[2], toQ[0], toQ[1], toQ[2]);
    hit = collideRayWithSpace(ray, outPoint, outNormal);
    dGeomDestroy(ray);
  }
  if (!hit) {
    // The average of points on a curved surface can lie off it, and the ray may then miss. The
    // fallback normal points from q to pos and is not scaled: its length is their distance.
    SimMath::Copy3DPoint(q, outPoint);
    SimMath::GetDiff3D(pos, q, outNormal);
  }
}

void StaticObject::GetSurfacePointsNearPos(const double* pos, const double& radius,
                                           const double& minDist, const double& angleStep,
                                           std::vector<double*>& points,
                                           std::vector<double*>& normals) {
  freePoints(points);
  freePoints(normals);
  // A step of 0 or less would keep the loops from ending. The negated form catches NaN as well.
  if (!(angleStep > 0.0) || !(radius > 0.0)) return;

  dGeomID ray = dCreateRay(nullptr, radius);
  dGeomRaySetClosestHit(ray, 1);
  const double pi = SimMath::PI;
  // theta runs the full circle and phi half of one; beyond pi the sine turns negative and covers
  // the opposite side. A step of pi/4 makes about 8 by 5 directions.
  for (double theta = 0.0; theta < 2.0 * pi; theta += angleStep) {
    for (double phi = -pi / 2.0; phi <= pi / 2.0; phi += angleStep) {
      const double dir[3] = {std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi),
                             std::cos(theta)};
      dGeomRaySet(ray, pos[0], pos[1], pos[2], dir[0], dir[1], dir[2]);
      double hitPos[3], hitNormal[3];
      if (!collideRayWithSpace(ray, hitPos, hitNormal)) continue;
      // The first hit in scan order wins, and later ones nearer than minDist to it are dropped.
      // This also thins out the repeats at theta 0, where all phi give direction (0,0,1). With
      // minDist 0 the repeats stay.
      bool tooClose = false;
      for (size_t k = 0; k < points.size() && !tooClose; ++k)
        tooClose = SimMath::GetDistance3D(points[k], hitPos) < minDist;
      if (tooClose) continue;
      points.push_back(newPoint(hitPos));
      normals.push_back(newPoint(hitNormal));
    }
  }
  dGeomDestroy(ray);
}

double StaticObject::GetSurfaceOrientation(const std::vector<double*>& points, double* outAxis,
                                           std::vector<double*>* outEigenVectors,
                                           std::vector<double>* outEigenValues) {
  // The axis output is required, while the eigenvector and eigenvalue outputs may be null.
  if (!outAxis) SimLogError("0433");
  SimMath::SetZeroVec3(outAxis);
  // Fewer than two points have no direction: the axis is zero, and the optional outputs are left
  // as they were.
  if (points.size() < 2) return 0.0;

  std::vector<double*> axes;
  std::vector<double> values;
  SimMath::CalculatePCA(points, axes, &values);
  double share = 0.0;
  if (!axes.empty() && values.size() >= 3) {
    SimMath::Copy3DPoint(axes[0], outAxis);
    SimMath::MakeUnitVector(outAxis);
    const double total = values[0] + values[1] + values[2];
    // The share of the spread that lies along the axis: values 6, 3 and 1 give 0.6. Points on one
    // line come near 1, an even spread near 1/3, and coinciding points give 0.
    share = total > 0.0 ? values[0] / total : 0.0;
  }
  if (outEigenVectors) {
    // The caller's old vectors are released before the new pointers go in, and the caller then
    // owns those. Without this output they are released here.
    freePoints(*outEigenVectors);
    *outEigenVectors = axes;
  } else {
    freePoints(axes);
  }
  if (outEigenValues) *outEigenValues = values;
  return share;
}
