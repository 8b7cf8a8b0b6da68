#pragma once
// Base class of every simulation model class: one process-wide tree whose root is the
// simulation, dependency links between nodes that are not parent and child, a class type with
// its display text and typed down-casts, deferred deletion with the clean-up pass, and debug
// printouts into the library log.
//
// Removing a node: SetToBeDeleted(false) (or setFlagRemovedRecursive) flags it, and the next
// CleanUp tells every node about the doomed ones, deletes them, rebuilds all links, places all
// collision geometries into their collision spaces, gives them their collision bits, renews the
// text labels and validates the tree.
#include "CopyPolicy.h"

#include <fstream>
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

#include <ode/common.h>

#include "Foundation/tree.h"

class SimOsgText;

// The classes that the down-casts return. Each cast is a template with the class as its default
// argument, so it is only compiled where it is called; include the class's header there.
class Simulation;
class DataPredefined;
class SceneModel;
class MoveableObject;
class StaticObject;
class ObjectGeometry;
class ObjectPoiSet;
class ObjectPoi;
class ObjectDofChain;
class ObjectDof;
class ObjectConfiguration;
class SceneModelRule;
class SceneModelRuleCondition;
class SceneModelRuleResult;
namespace GestureRecognition {
class VirtualCamera;
class VirtualGesture;
}  // namespace GestureRecognition
class HumanModel;
class BoneGroup;
class Bone;
class BonePoi;
class BoneGeometry;
class BoneJoint;
class BoneIKManager;
class BoneIKChain;
class BoneIKChainAnalytic;
class BoneIKChainNode;
class WheelchairModel;
class TaskManager;
class Task;
class TaskRule;
class TaskRuleCondition;
class TaskRuleResult;
class GUITaskManager;
class GUITask;
class GUITaskRule;
class GUITaskRuleCondition;
class GUITaskRuleResult;
class GUIEvent;

class KestrumNode {
 public:
  enum ClassType : int {
    CT_Null = 0,
    CT_Simulation = 1,
    CT_DataPredefined = 2,
    CT_SceneModel = 3,
    CT_MoveableObject = 4,
    CT_StaticObject = 5,
    CT_ObjectGeometry = 6,
    CT_ObjectPoiSet = 7,
    CT_ObjectPoi = 8,
    CT_ObjectDofChain = 9,
    CT_ObjectDof = 10,
    CT_ObjectConfiguration = 11,
    CT_SceneModelRule = 12,
    CT_SceneModelRuleCondition = 13,
    CT_SceneModelRuleResult = 14,
    CT_GestureRecognitionVirtualCamera = 15,
    CT_GestureRecognitionVirtualGesture = 16,
    CT_HumanModel = 17,
    CT_BoneGroup = 18,
    CT_Bone = 19,
    CT_BonePoi = 20,
    CT_BoneGeometry = 21,
    CT_BoneJoint = 22,
    CT_BoneIKManager = 23,
    CT_BoneIKChain = 24,
    CT_BoneIKChainAnalytic = 25,
    CT_BoneIKChainNode = 26,
    CT_WheelchairModel = 27,
    CT_TaskManager = 28,
    CT_Task = 29,
    CT_TaskRule = 30,
    CT_TaskRuleCondition = 31,
    CT_TaskRuleResult = 32,
    CT_GUITaskManager = 33,
    CT_GUITask = 34,
    CT_GUITaskRule = 35,
    CT_GUITaskRuleCondition = 36,
    CT_GUITaskRuleResult = 37,
    CT_GUIEvent = 38,
    CT_NumClassTypes = 39
  };

  // The root of the tree (the simulation); set once per process.
  static KestrumNode* t_root;
  // Display text of each class type.
  static const std::string t_vClassToStr[CT_NumClassTypes];

  explicit KestrumNode(const ClassType& type);
  // Detaches the node from its parent and deletes its label (taking it out of the label group);
  // children and dependency partners are left.
  virtual ~KestrumNode();

  // Tree.
  // A second root is the fatal error "0560".
  static void SetRoot(KestrumNode* root);
  // Leaves the current parent (if any) and is appended to the new parent's children (if any).
  void SetNodeParent(KestrumNode* parent);
  KestrumNode* GetNodeRoot();
  // Clears the node's own child and dependency lists, lets connectPersonal rebuild them, then
  // recurses into the rebuilt children.
  void ConnectNodeRecursive();
  // This node when it has the type, then the matches of each child's subtree (pre-order).
  std::vector<KestrumNode*> GetDescendantsOfType(const ClassType& type);
  // Whether the parent or any further ancestor has the type.
  bool HasAscendantOfType(const ClassType& type);

  // Dependencies.
  void AddDependencyParent(KestrumNode* node);
  bool HasDependencyParent(KestrumNode* node);
  bool HasDependencyChild(KestrumNode* node);

  // Deferred deletion. With true, the children are first handed to this node's parent and the
  // node detaches itself; then the node, its children and its dependency children (recursively)
  // are flagged. Nothing is deleted before the next CleanUp.
  void SetToBeDeleted(bool handChildrenToParent);
  // Flags the node, its children and its dependency children, recursively.
  void setFlagRemovedRecursive();
  bool IsFlaggedRemoved() const { return m_bRemoved; }
  // The deletion and rebuild pass over the whole tree; does nothing before a root exists.
  static void CleanUp();
  // The deletion pass alone, for a tree being torn down: flagged nodes are deleted and the links
  // rebuilt, but nothing is placed in a collision space, labelled or validated (at process exit
  // the drawing libraries may already be gone).
  static void CleanUpForTeardown();
  // Deletes a node that is not part of the root's tree, with what its model holds (children
  // rebuilt by connectPersonal, recursively): the remains of a reader stopped by a fatal message.
  static void DeleteDetachedTree(KestrumNode* top);

  // validatePersonal on this node, then on each child's subtree.
  void ValidateNodeRecursive(std::stringstream& errors, std::stringstream& warnings);

  // Down-casts: this node when its class type is the cast's, else null.
  template <class T = Simulation>
  T* AsSimulation() {
    return as<T>(CT_Simulation);
  }
  template <class T = DataPredefined>
  T* AsDataPredefined() {
    return as<T>(CT_DataPredefined);
  }
  template <class T = SceneModel>
  T* AsSceneModel() {
    return as<T>(CT_SceneModel);
  }
  template <class T = MoveableObject>
  T* AsMoveableObject() {
    return as<T>(CT_MoveableObject);
  }
  template <class T = StaticObject>
  T* AsStaticObject() {
    return as<T>(CT_StaticObject);
  }
  template <class T = ObjectGeometry>
  T* AsObjectGeometry() {
    return as<T>(CT_ObjectGeometry);
  }
  template <class T = ObjectPoiSet>
  T* AsObjectPoiSet() {
    return as<T>(CT_ObjectPoiSet);
  }
  template <class T = ObjectPoi>
  T* AsObjectPoi() {
    return as<T>(CT_ObjectPoi);
  }
  template <class T = ObjectDofChain>
  T* AsObjectDofChain() {
    return as<T>(CT_ObjectDofChain);
  }
  template <class T = ObjectDof>
  T* AsObjectDof() {
    return as<T>(CT_ObjectDof);
  }
  template <class T = ObjectConfiguration>
  T* AsObjectConfiguration() {
    return as<T>(CT_ObjectConfiguration);
  }
  template <class T = SceneModelRule>
  T* AsSceneModelRule() {
    return as<T>(CT_SceneModelRule);
  }
  template <class T = SceneModelRuleCondition>
  T* AsSceneModelRuleCondition() {
    return as<T>(CT_SceneModelRuleCondition);
  }
  template <class T = SceneModelRuleResult>
  T* AsSceneModelRuleResult() {
    return as<T>(CT_SceneModelRuleResult);
  }
  template <class T = GestureRecognition::VirtualCamera>
  T* AsGestureRecognitionVirtualCamera() {
    return as<T>(CT_GestureRecognitionVirtualCamera);
  }
  template <class T = GestureRecognition::VirtualGesture>
  T* AsGestureRecognitionVirtualGesture() {
    return as<T>(CT_GestureRecognitionVirtualGesture);
  }
  template <class T = HumanModel>
  T* AsHumanModel() {
    return as<T>(CT_HumanModel);
  }
  template <class T = BoneGroup>
  T* AsBoneGroup() {
    return as<T>(CT_BoneGroup);
  }
  template <class T = Bone>
  T* AsBone() {
    return as<T>(CT_Bone);
  }
  template <class T = BonePoi>
  T* AsBonePoi() {
    return as<T>(CT_BonePoi);
  }
  template <class T = BoneGeometry>
  T* AsBoneGeometry() {
    return as<T>(CT_BoneGeometry);
  }
  template <class T = BoneJoint>
  T* AsBoneJoint() {
    return as<T>(CT_BoneJoint);
  }
  template <class T = BoneIKManager>
  T* AsBoneIKManager() {
    return as<T>(CT_BoneIKManager);
  }
  template <class T = BoneIKChain>
  T* AsBoneIKChain() {
    return as<T>(CT_BoneIKChain);
  }
  template <class T = BoneIKChainAnalytic>
  T* AsBoneIKChainAnalytic() {
    return as<T>(CT_BoneIKChainAnalytic);
  }
  template <class T = BoneIKChainNode>
  T* AsBoneIKChainNode() {
    return as<T>(CT_BoneIKChainNode);
  }
  template <class T = WheelchairModel>
  T* AsWheelchairModel() {
    return as<T>(CT_WheelchairModel);
  }
  template <class T = TaskManager>
  T* AsTaskManager() {
    return as<T>(CT_TaskManager);
  }
  template <class T = Task>
  T* AsTask() {
    return as<T>(CT_Task);
  }
  template <class T = TaskRule>
  T* AsTaskRule() {
    return as<T>(CT_TaskRule);
  }
  template <class T = TaskRuleCondition>
  T* AsTaskRuleCondition() {
    return as<T>(CT_TaskRuleCondition);
  }
  template <class T = TaskRuleResult>
  T* AsTaskRuleResult() {
    return as<T>(CT_TaskRuleResult);
  }
  template <class T = GUITaskManager>
  T* AsGUITaskManager() {
    return as<T>(CT_GUITaskManager);
  }
  template <class T = GUITask>
  T* AsGUITask() {
    return as<T>(CT_GUITask);
  }
  template <class T = GUITaskRule>
  T* AsGUITaskRule() {
    return as<T>(CT_GUITaskRule);
  }
  template <class T = GUITaskRuleCondition>
  T* AsGUITaskRuleCondition() {
    return as<T>(CT_GUITaskRuleCondition);
  }
  template <class T = GUITaskRuleResult>
  T* AsGUITaskRuleResult() {
    return as<T>(CT_GUITaskRuleResult);
  }
  template <class T = GUIEvent>
  T* AsGUIEvent() {
    return as<T>(CT_GUIEvent);
  }

  // Inline accessors.
  void SetNodeClassType(const ClassType& type) { m_nodeClassType = type; }
  const ClassType& GetNodeClassType() { return m_nodeClassType; }
  const std::string& GetNodeClassTypeStr() { return t_vClassToStr[m_nodeClassType]; }
  void SetNodeName(const std::string& name) { m_nodeName = name; }
  const std::string& GetNodeName() { return m_nodeName; }
  KestrumNode* GetNodeParent() { return m_nodeParent; }
  unsigned GetNumChildrenNodes() { return static_cast<unsigned>(m_nodeChildren.size()); }
  KestrumNode* GetNodeChild(const unsigned& i) { return m_nodeChildren[i]; }
  unsigned GetNumDependencyParents() { return static_cast<unsigned>(m_dependencyParents.size()); }
  KestrumNode* GetDependencyParent(const unsigned& i) { return m_dependencyParents[i]; }
  unsigned GetNumDependencyChildren() { return static_cast<unsigned>(m_dependencyChildren.size()); }
  KestrumNode* GetDependencyChild(const unsigned& i) { return m_dependencyChildren[i]; }
  SimOsgText* GetOsgLabel() { return m_osgLabel; }

  // Debug output, in practice into the library log.
  void PrintNodeRecursive(std::ofstream& out, unsigned depth);
  void PrintNodeRecursiveUntilClassIsMet(std::ofstream& out, unsigned depth, const ClassType& stop);

  // Copies of the tree for host programs.
  static tree<KestrumNode*> CreateTreeFull(KestrumNode* root);
  static tree<KestrumNode*> CreateTreeFull_noHuman(KestrumNode* root);
  static tree<KestrumNode*> CreateTreeAvatarGrouped(KestrumNode* root);
  static tree<KestrumNode*> CreateTreeAvatarBonesGrouped(KestrumNode* root);
  // Every node of the tree in pre-order, at the depth of its number of ancestors.
  static void PrintTree(const tree<KestrumNode*>& t, std::ofstream& out);

  // Puts a geometry (or space) into a collision space: nothing for a null geometry; a geometry
  // already in a space is removed from it first.
  static void setOdeParentSpace(dSpaceID space, dGeomID geom);

 protected:
  // For the node classes that copy: the copy takes the class type and the name and starts outside
  // the tree, with no parent, no child or dependency links and no label, since the destructor
  // deletes the label and detaches the node from a parent that may be gone before a copy is.
  // Assignment keeps the node's own place in the tree and label and takes the name alone.
  KestrumNode(const KestrumNode& other);
  KestrumNode& operator=(const KestrumNode& other);

  // Re-creates the node's own tree children (SetNodeParent(this) on each, in child order) and
  // dependency parents after ConnectNodeRecursive cleared them; also refreshes the node name.
  virtual void connectPersonal() = 0;
  // Appends one line per problem of the node.
  virtual void validatePersonal(std::stringstream& errors, std::stringstream& warnings) = 0;
  // Drops every reference the node holds to a node about to be deleted.
  virtual void informRemovalOf(KestrumNode*& removed) = 0;
  // False for a class whose informRemovalOf does nothing (it holds no reference to other nodes):
  // the removal pass then skips it, so that deleting n such nodes of a tree of n does not make
  // n^2 calls that do nothing.
  virtual bool heedsRemovals() const { return true; }

  // Hooks through which the clean-up pass reaches the data of the model classes. The defaults
  // suit every class that does not override them.
  //
  // Places the node's own collision geometries and spaces with setOdeParentSpace, for:
  //   Simulation (1): the scene model's static-object and moveable-object spaces and the human's
  //     space -> the process-wide space (the wheelchair's space gets there through the
  //     wheelchair's own hook, below: the same place, one node later in the pass);
  //   SceneModel (3): the terrain geometry's collision geometry, then every static object's space
  //     -> the static-object space; every moveable object's space -> the moveable-object space;
  //   MoveableObject (4), StaticObject (5): the collision geometry of each of its geometries ->
  //     the object's own space;
  //   HumanModel (17): the space of each bone group -> the human's space;
  //   BoneGroup (18): the collision geometry of each bone's geometry -> the group's space;
  //   WheelchairModel (27): the space of each part (null parts skipped) -> the wheelchair's space,
  //     then the wheelchair's space -> the process-wide space.
  virtual void connectOdeGeometryPersonal() {}
  // ObjectGeometry (6) and BoneGeometry (21): the collision geometry that receives category and
  // collide bits; null (skipped) when there is none.
  virtual dGeomID getOdeCollisionGeom() const { return nullptr; }
  // ObjectGeometry (6): whether the geometry is marked as floor.
  virtual bool isFloorGeometry() const { return false; }
  // BoneGeometry (21): the region (BoneGroup::Region) of its bone's group.
  virtual unsigned getBoneGroupRegion() const { return 0; }
  // The object's own name where it differs from the node name; ObjectPoiSet (7) returns
  // GetName(), which prefixes the labels of its points of interest.
  virtual std::string getObjectName() const { return m_nodeName; }

  // Clears the child's parent pointer and removes every occurrence of it from the child list.
  void removeChild(KestrumNode* child);
  // Deletes the node's children (rebuilt by connectPersonal, recursively) as DeleteDetachedTree
  // deletes a tree; the node itself stays and is told about each removal. For an owner deleted
  // on its own, outside the clean-up pass.
  void deleteChildrenTree();

  KestrumNode* m_nodeParent;
  std::vector<KestrumNode*> m_nodeChildren;
  std::vector<KestrumNode*> m_dependencyParents;
  std::vector<KestrumNode*> m_dependencyChildren;
  std::string m_nodeName;
  ClassType m_nodeClassType;
  bool m_bRemoved;
  SimOsgText* m_osgLabel;

 private:
  template <class T>
  T* as(ClassType type) {
    return m_nodeClassType == type ? static_cast<T*>(this) : nullptr;
  }

  bool isTypeOf(const std::vector<ClassType>& types);
  // DeleteDetachedTree of top, or of its children alone (withTop false).
  static void deleteTree(KestrumNode* top, bool withTop);
  // CleanUp, or its deletion pass alone (rebuild false).
  static void cleanUp(bool rebuild);
  void setFlagRemovedRecursive(std::unordered_set<KestrumNode*>& visited);
  void gatherObjectsToBeDeletedRecursive(std::vector<KestrumNode*>& doomed);
  void informRemovalOfVectorRecursive(std::vector<KestrumNode*>& doomed);
  void connectOdeGeometryRecursive();
  void assignCategoryBitsRecursive();
  void assignCollisionBitsRecursive();
  void createLabelsRecursive();
  // Deletes the label, if any, and takes its drawing out of every group that holds it.
  void deleteLabel();
  void validatePersonalRecursive(std::stringstream& errors, std::stringstream& warnings);
  void printNode(std::ofstream& out, const unsigned& depth);
  tree<KestrumNode*>::iterator addChildNodeToTree(tree<KestrumNode*>& t,
                                                  tree<KestrumNode*>::iterator position);
  void addChildNodeToTreeRecursive(tree<KestrumNode*>& t, tree<KestrumNode*>::iterator position,
                                   const ClassType& stop, const std::vector<ClassType>& skip);
};
