#pragma once
#include <map>
#include <string>
#include <vector>
#include "Support/CopyPolicy.h"

#include "math/BBox.h"
#include "math/Rotation.h"
#include "math/Vect3.h"

namespace Ogre {
class Bone;
class Entity;
class SceneNode;
}  // namespace Ogre

namespace Pelmo {

class ObjectListener;
class EngineContext;
class PelmoViewer;
class RenderThread;
class SynchMessage;

// A node of the engine's scene graph and the base of every kind of scene object. It owns one
// renderer scene node and at most one entity (its mesh), and carries its name, type, user data,
// place in the object tree, transform, visibility and an optional object it keeps looking at.
// Plain operations run on the render thread; other threads use the TS twins, which run the plain
// operation there, wait for it and rethrow its error as a PelmoException.
class SceneObject {
 public:
  VANTOR_NO_COPY_NO_MOVE(SceneObject);
  enum ObjectType { OBJECT = 0, CAMERA = 1, LIGHT = 2, PATH = 3, ANIMATED_OBJECT = 4 };
  static const int ObjectTypeCount = 5;

  virtual ~SceneObject();
  virtual ObjectType getObjectType() const;
  // Replaces the entity by one made from the mesh file. Throws PelmoException.
  virtual void loadMesh(const std::string& file);
  virtual void removeMesh();
  // Turns the object so that its looking direction points at the world point.
  virtual void lookAt(float x, float y, float z);
  virtual void showBBox();
  virtual void showBBoxTS();
  virtual void hideBBox();
  virtual void hideBBoxTS();

  // Identity and client data.
  std::string getName() const;
  PelmoViewer* getViewer() const;
  std::string getUserData() const;
  void setUserData(const std::string& data);
  void setUserProperty(const std::string& key, const std::string& value);
  // "" when the key is absent.
  std::string getUserProperty(std::string key) const;
  void eraseUserProperty(std::string key);

  // Object tree.
  int getChildrenCount() const;
  // Throws PelmoException for an index outside 0 .. count - 1.
  SceneObject* getChild(int index) const;
  SceneObject* getParent() const;
  // Appends the child; its node hangs below this object's node. Throws PelmoException when the
  // child already has a parent.
  void addChild(SceneObject* child);
  // Appends this object and its descendants (parent before children), optionally of one type.
  void listObjectTree(std::vector<SceneObject*>& out);
  void listObjectTree(std::vector<SceneObject*>& out, ObjectType type);

  // Transform, in the parent's frame.
  void setTranslation(float x, float y, float z);
  void setTranslation(const Vect3& v);
  void getTranslation(Vect3& out) const;
  void getAbsoluteTranslation(Vect3& out) const;
  void setScaling(float x, float y, float z);
  void setScaling(const Vect3& v);
  void getScaling(Vect3& out) const;
  void setRotation(const Rotation& r);
  void getRotation(Rotation& out) const;
  void getLookingDirection(Vect3& out) const;
  void setLookingDirection(const Vect3& direction);

  // Looking and tracking. The bone forms throw PelmoException when the target has no entity, no
  // skeleton or no such bone.
  void lookAt(const Vect3& point);
  void lookAt(SceneObject* target);
  void lookAt(SceneObject* target, std::string boneName);
  void trackObject(SceneObject* target);
  void trackObject(SceneObject* target, const std::string& boneName);
  void stopTracking();
  bool isTracking() const;

  // Visibility (of the entity only) and bounding box.
  void show();
  void hide();
  bool isVisible() const;
  bool isBBoxVisible() const;
  // The node's world-space box as the renderer last updated it; a null box when it is empty.
  void getBBox(BBox& out) const;

  // Mesh.
  bool hasMesh() const;
  std::string getMeshFile() const;
  void setCastShadows(bool cast);
  bool isCastingShadows() const;

  // Listeners stay owned by the caller; not thread-safe (render thread only).
  void addListener(ObjectListener* listener);
  void removeListener(ObjectListener* listener);
  void removeAllListeners();

  // Hands the message to the render thread without waiting: run at once on the render thread,
  // else queued. The message must stay alive until it has run.
  void enqueueMessage(SynchMessage* message) const;

  // The object's own scene node.
  Ogre::SceneNode* getHighestAttachNode() const { return sceneNode; }

  // Thread-safe twins.
  ObjectType getObjectTypeTS();
  std::string getNameTS();
  void loadMeshTS(const std::string& file);
  void removeMeshTS();
  bool hasMeshTS();
  std::string getMeshFileTS();
  std::string getUserDataTS();
  void setUserDataTS(const std::string& data);
  void setUserPropertyTS(const std::string& key, const std::string& value);
  std::string getUserPropertyTS(std::string key);
  void eraseUserPropertyTS(std::string key);
  void showTS();
  void hideTS();
  bool isVisibleTS();
  int getChildrenCountTS();
  SceneObject* getChildTS(int index);
  void addChildTS(SceneObject* child);
  SceneObject* getParentTS();
  void listObjectTreeTS(std::vector<SceneObject*>& out);
  void listObjectTreeTS(std::vector<SceneObject*>& out, ObjectType type);
  void setTranslationTS(float x, float y, float z);
  void setTranslationTS(const Vect3& v);
  void getTranslationTS(Vect3& out);
  void getAbsoluteTranslationTS(Vect3& out);
  void setScalingTS(float x, float y, float z);
  void setScalingTS(const Vect3& v);
  void getScalingTS(Vect3& out);
  void setRotationTS(const Rotation& r);
  void getRotationTS(Rotation& out);
  void lookAtTS(SceneObject* target);
  void lookAtTS(SceneObject* target, std::string boneName);
  void trackObjectTS(SceneObject* target);
  void trackObjectTS(SceneObject* target, const std::string& boneName);
  void stopTrackingTS();
  bool isTrackingTS();
  void setCastShadowsTS(bool cast);
  bool isCastingShadowsTS();
  bool isBBoxVisibleTS();
  void getBBoxTS(BBox& out);

 protected:
  SceneObject(EngineContext* context, const std::string& name);

  // The node that carries the entity.
  virtual Ogre::SceneNode* getLowestAttachNode();
  // One frame: listeners, then tracking. The scene calls it for every object, parents first.
  virtual void update(float time, float dt);

  // An entity for the mesh file, not attached. Throws PelmoException.
  Ogre::Entity* createOgreEntity(const std::string& file);
  // Adopts an entity made elsewhere; the mesh file becomes "".
  void attachMesh(Ogre::Entity* entity);
  // Detaches and forgets the entity without destroying it; null when there is none.
  Ogre::Entity* detachMesh();
  Ogre::Entity* getOgreEntity() const { return entity; }

  // Names that no entity, mesh or mesh animation has yet, from counters shared by all objects.
  std::string generateUniqueEntityName();
  std::string generateUniqueEntityName(const std::string& prefix);
  std::string generateUniqueMeshName();
  // Throws PelmoException without an entity.
  std::string generateUniqueMeshAnimationName(const std::string& prefix);

  // The render thread of the object's viewer, which runs the TS twins.
  RenderThread& getRenderThread() const;

  ObjectType objectType;
  EngineContext* context;
  std::string meshFile;
  Ogre::SceneNode* sceneNode;
  bool visible;

 private:
  friend class PelmoScene;
  friend class EngineContext;
  friend class PelmoViewer;

  void setName(const std::string& name);
  void removeChild(SceneObject* child);
  void applyEntitySettings();
  // World position of the node, or of a bone of the entity on that node.
  static Vect3 calcTargetPosition(Ogre::SceneNode* node, Ogre::Bone* bone);
  // The bone of the target's skeleton; throws PelmoException as the bone forms of lookAt say.
  static Ogre::Bone* findTargetBone(SceneObject* target, const std::string& boneName);
  void fireUpdating(float time, float dt);
  void fireDestroying();

  std::string name;
  SceneObject* parent;
  Ogre::Entity* entity;
  std::string userData;
  std::map<std::string, std::string> userProperties;
  bool bboxShown;
  bool castShadows;
  Vect3 lookingDirection;
  // The tracked object and bone name. The target keeps a list of its trackers, so destroying it
  // ends their tracking instead of leaving them a dangling pointer.
  SceneObject* trackingTarget;
  std::string trackingBone;
  std::vector<SceneObject*> trackers;
  std::vector<SceneObject*> children;
  std::vector<ObjectListener*> listeners;

  static int s_uniqueEntityNameCounter;
  static int s_uniqueMeshNameCounter;
  static int s_uniqueMeshAnimationNameCounter;
};

}  // namespace Pelmo
