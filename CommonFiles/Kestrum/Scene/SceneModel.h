#pragma once
// The container of one 3-D scene: its static and moveable objects, its scene rules, a floor plane
// (the terrain geometry), the two collision spaces that hold the objects' spaces, and the
// scene-graph groups that draw all of it. It answers what planning and walking ask of the scene
// (floor height under a point, bounding boxes, which body or geometry belongs to which object)
// and runs the scene's part of every simulation update.
//
// Objects, rules and the terrain geometry are the scene's children in the node tree and are
// deleted only through the tree's deferred deletion: neither the destructor nor Clear deletes
// them. An object or rule added to the scene is owned by it from then on; removing one from the
// scene does not delete it. The scene keeps no list of dof chains, poi sets or gesture cameras:
// each is reached through the object that owns it.
#include <cstdint>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <ode/common.h>
#include <osg/Group>
#include <osg/ref_ptr>
#include <xercesc/util/XercesDefs.hpp>

#include "Foundation/KestrumNode.h"
#include "Foundation/KestrumObject.h"
#include "Scene/SceneModelInfo.h"

XERCES_CPP_NAMESPACE_BEGIN
class DOMElement;
XERCES_CPP_NAMESPACE_END

namespace osg {
class Node;
}

class StaticObject;
class MoveableObject;
class ObjectGeometry;
class ObjectPoiSet;
class ObjectDofChain;
class SceneModelRule;
class SceneModelRuleCondition;
class SceneModelRuleResult;
namespace GestureRecognition {
class VirtualCamera;
}

class SceneModel : public KestrumNode, public KestrumObject {
 public:
  // An empty scene: both collision spaces, the terrain plane, the drawing groups and the axes.
  explicit SceneModel(const std::string& name);
  // Owns its collision spaces and terrain: a copy would destroy them twice.
  VANTOR_NO_COPY_NO_MOVE(SceneModel);
  // Destroys both spaces and empties the lists and groups; deletes no object or rule.
  ~SceneModel() override;

  // Empties the object and rule lists (deleting nothing) and the graphics, collision, poi and
  // gesture camera groups; the dof chain group keeps its children.
  void Clear();

  // Objects.
  void AddStaticObject(StaticObject* object);
  // A name already used by a moveable object is "0456".
  void AddMoveableObject(MoveableObject* object);
  // Null or a node that is no static object is "0459"; an object the scene does not hold is
  // "0458" unless quiet. The dof chains that end at the object are removed from every moveable
  // object.
  void RemoveStaticObject(StaticObject* object, bool quiet);
  // Null or a node that is no moveable object is "0460"; an object the scene does not hold is
  // "0457" unless quiet.
  void RemoveMoveableObject(MoveableObject* object, bool quiet);
  unsigned GetNumStaticObjects() { return static_cast<unsigned>(m_vStaticObjects.size()); }
  StaticObject* GetStaticObject(const unsigned& i) { return m_vStaticObjects[i]; }
  // The first static object of that name; none is the fatal error "0681".
  StaticObject* GetStaticObject(const std::string& name);
  unsigned GetNumMoveableObjects() { return static_cast<unsigned>(m_vMoveableObjects.size()); }
  MoveableObject* GetMoveableObject(const unsigned& i) { return m_vMoveableObjects[i]; }
  // The first moveable object of that name, or null.
  MoveableObject* GetMoveableObject(const std::string& name);
  // Every static, then every moveable object that lists at least one interface name.
  std::vector<StaticObject*> GetObjectsWithInterfaces();

  // Rules, in evaluation order.
  // A name already used by a rule is "0483".
  void AddRule(SceneModelRule* rule);
  // A rule the scene does not hold is "0461" unless quiet.
  void RemoveRule(SceneModelRule* rule, bool quiet);
  unsigned GetNumRules() { return static_cast<unsigned>(m_vRules.size()); }
  SceneModelRule* GetRule(const unsigned& i) { return m_vRules[i]; }
  // The first rule of that name, or null.
  SceneModelRule* GetRule(const std::string& name);

  // Dof chains, poi sets and gesture cameras, walked over the objects.
  unsigned GetNumDofChains();
  // The chains of the moveable objects laid end to end; null past the end.
  ObjectDofChain* GetDofChain(const unsigned& i);
  ObjectDofChain* GetDofChain(const std::string& name);
  std::vector<ObjectDofChain*> GetDofChainList();
  // Enables the chain; with null, disables the object's current chain.
  void SetObjectCurrentChain(MoveableObject* object, ObjectDofChain* chain);
  // Shows only the chains that start at the object; null hides them all.
  void ShowDofChainsOfObject(MoveableObject* object);
  // The moveable objects first, then the static ones; the first hit, or null.
  ObjectPoiSet* GetPoiSet(const std::string& name);
  // Every poi set of the static objects, then of the moveable objects.
  std::vector<ObjectPoiSet*> GetPoiSetList();
  unsigned GetNumGestureCameras();
  // The cameras of the static, then the moveable objects laid end to end; null past the end.
  GestureRecognition::VirtualCamera* GetGestureCamera(const unsigned& i);
  GestureRecognition::VirtualCamera* GetGestureCamera(const std::string& name);

  // Queries for planning and physics.
  //
  // The highest floor below (x, y, z) within 1000: the top contact of a downward ray on the
  // floor geometries of the static objects, else the terrain's height with the normal (0, 0, 1).
  // Moveable objects and geometries without the floor flag are not considered. Always true.
  bool GetFloorHeightAt(const double& x, const double& y, const double& z, double& height,
                        double* normal);
  // The box of the scene's collision drawings, its z extent running from the terrain's height up
  // to the box's top. Each output is an optional 3-vector.
  bool ComputeSceneAABB(double* centre, double* size, double* min, double* max);
  // x and y from the scene's box, z from the floor geometries of the static objects (always
  // including 0).
  bool ComputeFloorAABB(double* centre, double* size, double* min, double* max);
  // Each moveable object's body, then the intermediate bodies of the dof chains; earlier entries
  // are never overwritten.
  std::map<dBodyID, KestrumNode*> GetOdeBodyList();
  // The collision geometries of the moveable, then the static objects, each mapped to its
  // ObjectGeometry; the terrain is not listed.
  std::map<dGeomID, KestrumNode*> GetOdeGeomList();

  // Per step: moveable objects follow their bodies, static objects update, then the rules fire.
  void Update();
  // Moveable objects back to their initial pose and chains; the rules' application counts to 0.
  // Static objects are not reset.
  void Reset();
  // A new group "SceneGraphics" with the editor node of every static, then moveable object.
  osg::ref_ptr<osg::Group> CreateOsgNodeForSimEditor();

  // The scene file.
  //
  // Fills the freshly constructed scene from a scene file and the graphics file beside it.
  // False only when the file names no graphics file; every other failure is fatal.
  bool ParseXML(const std::string& path);
  // Writes the scene to the file (after the node tree's clean-up pass). A file that cannot be
  // written is reported with the warning "0771" and false.
  bool SaveXML(const std::string& path);
  // Each writes one element and its children one tab deeper than the counter, which it leaves as
  // it found it. A null object is "0500", a condition type outside the table "0501", a result
  // type outside the table "0502"; a null chain writes nothing.
  void WriteCompoundObject(StaticObject* object, unsigned& indent, std::ostream& out);
  void WriteDofChain(ObjectDofChain* chain, unsigned& indent, std::ostream& out);
  void WriteRule(SceneModelRule* rule, unsigned& indent, std::ostream& out);
  void WriteRuleCondition(SceneModelRuleCondition* condition, unsigned& indent, std::ostream& out);
  void WriteRuleResult(SceneModelRuleResult* result, unsigned& indent, std::ostream& out);

  // Inline interface.
  const std::string& GetName() { return m_name; }
  void SetName(const std::string& name) { m_name = name; }
  void SetOsgFileName(const std::string& name) { m_osgFileName = name; }
  const std::string& GetXmlFilename() { return m_xmlFileName; }
  SceneModelInfo* GetInfo() { return m_info; }
  osg::Group* GetOsgSceneModelRoot() { return m_osgRoot.get(); }
  osg::Group* GetOsgOriginalModel() { return m_osgLoadedGraphics.get(); }
  dSpaceID const& GetOdeSpaceStaticObjects() { return m_odeSpaceStatic; }
  dSpaceID const& GetOdeSpaceMoveableObjects() { return m_odeSpaceMoveable; }
  ObjectGeometry* GetTerrainGeometry() { return m_terrainGeometry; }
  // A number that no other scene of this process carries, before or after: what is derived from
  // this scene and kept beyond a call is kept under it, so that it never serves another scene.
  std::uint64_t GetSerial() const { return m_serial; }

 protected:
  // The node name := the scene's name; the static objects, moveable objects, rules and the
  // terrain geometry become children, in that order.
  void connectPersonal() override;
  void validatePersonal(std::stringstream& errors, std::stringstream& warnings) override {}
  // A removed object or rule leaves its list quietly.
  void informRemovalOf(KestrumNode*& node) override;
  // The terrain's collision geometry and every static object's space go into the static space;
  // every moveable object's space into the moveable space.
  void connectOdeGeometryPersonal() override;

 private:
  void removeAllDofChainsHavingEndObject(StaticObject* object);
  // Readers of the scene file's elements. A node of the scene's drawing is found by name with
  // OSGShapeCreator::GetOsgChildNode, which the object readers share, in place of a
  // getOsgChildNode of the scene model's own.
  StaticObject* parseCompoundObjectElement(XERCES_CPP_NAMESPACE::DOMElement* element,
                                           osg::Node* graphics);
  ObjectDofChain* parseDofChainElement(XERCES_CPP_NAMESPACE::DOMElement* element);
  void parseRuleElement(XERCES_CPP_NAMESPACE::DOMElement* element);
  // The terrain plane's height (0 once the plane itself was removed).
  double terrainHeight();
  // Detaches the object's drawings from the scene's groups.
  void detachDrawings(StaticObject* object);

  SceneModelInfo* m_info;
  std::string m_name;
  std::string m_osgFileName;
  std::string m_xmlFileName;
  osg::ref_ptr<osg::Group> m_osgRoot;
  osg::ref_ptr<osg::Group> m_osgGraphics;
  osg::ref_ptr<osg::Group> m_osgCollision;
  osg::ref_ptr<osg::Group> m_osgPoi;
  osg::ref_ptr<osg::Group> m_osgLoadedGraphics;
  osg::ref_ptr<osg::Group> m_osgDofChains;
  osg::ref_ptr<osg::Group> m_osgGestureCameras;
  dSpaceID m_odeSpaceMoveable;
  std::vector<MoveableObject*> m_vMoveableObjects;
  dSpaceID m_odeSpaceStatic;
  std::vector<StaticObject*> m_vStaticObjects;
  ObjectGeometry* m_terrainGeometry;
  std::vector<SceneModelRule*> m_vRules;
  std::uint64_t m_serial;
};
