#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include "Support/CopyPolicy.h"

#include "math/Color3.h"
#include "navigation/NavigationController.h"

namespace Ogre {
class Light;
class SceneNode;
}  // namespace Ogre

namespace Pelmo {

class CameraObject;
class CollisionInfo;
class CollisionListener;
class AnimatedObject;
class LightObject;
class PathObject;
class EngineContext;
class PelmoViewer;
class RenderThread;
class SceneObject;
class ScenePhysicalInfo;
class SynchMessage;
class Vect3;

// One scene of the viewer: a tree of scene objects under a root object named "root", its own
// renderer node (shown while hung below the scene manager's root), a sun and an ambient light,
// and a physics world with its contact parameters and collision listeners. Name lookups walk the
// tree depth first in pre-order and take the first match. The scene owns its objects, its
// physics world and the collision listeners registered with it. Plain operations run on the
// render thread; other threads use the TS twins.
class PelmoScene {
 public:
  // A copy would destroy the object tree, the sun light and the physics world twice.
  VANTOR_NO_COPY_NO_MOVE(PelmoScene);
  virtual ~PelmoScene();

  std::string getName() const { return name; }
  void setName(const std::string& name);
  SceneObject* getRoot() const { return root; }

  // Lights.
  void setAmbientLightEnabled(bool enabled);
  bool getAmbientLightEnabled() const { return ambientEnabled; }
  void setAmbientLightColor(const Color3& colour);
  void getAmbientLightColor(Color3& out) const { out = ambientColour; }
  void setSunLightEnabled(bool enabled);
  bool getSunLightEnabled() const;
  void setSunLightColor(const Color3& colour);
  void getSunLightColor(Color3& out) const;
  void setSunLightElevation(float radians);
  float getSunLightElevation() const { return sunElevation; }
  void setSunLightDirection(float radians);
  float getSunLightDirection() const { return sunDirection; }
  // Called by the viewer when the scene becomes, or stops being, the shown scene.
  void onSceneShow();
  void onSceneHide();

  // Objects. Failures throw PelmoException.
  SceneObject* searchObject(const std::string& name);
  bool containsObject(const SceneObject* object) const;
  bool containsObject(const std::string& name);
  SceneObject* createObject(const std::string& name, SceneObject* parent);
  SceneObject* createObject(const std::string& name);
  CameraObject* createCamera(const std::string& name, NavigationController::NavigationMode mode,
                             SceneObject* parent);
  CameraObject* createCamera(const std::string& name, NavigationController::NavigationMode mode);
  CameraObject* searchCamera(const std::string& name);
  // Typed objects: creation (the parent must be in the scene), search by name as that kind
  // (throws when the object found first is of another kind) and lists in pre-order.
  PathObject* createPath(const std::string& name, SceneObject* parent);
  PathObject* createPath(const std::string& name);
  PathObject* searchPath(const std::string& name);
  void listPaths(std::vector<PathObject*>& out);
  LightObject* createLight(const std::string& name, SceneObject* parent);
  LightObject* createLight(const std::string& name);
  LightObject* searchLight(const std::string& name);
  void listLights(std::vector<LightObject*>& out);
  AnimatedObject* createAnimated(const std::string& name, SceneObject* parent);
  AnimatedObject* createAnimated(const std::string& name);
  AnimatedObject* searchAnimatedObject(const std::string& name);
  void listAnimatedObjects(std::vector<AnimatedObject*>& out);
  void renameObject(SceneObject* object, const std::string& newName);
  void renameObject(const std::string& name, const std::string& newName);
  void destroyObject(SceneObject* object);
  void attachObject(SceneObject* object);
  void attachObject(SceneObject* object, SceneObject* parent);
  // Takes the object with its subtree out of the tree; the caller owns it from then on.
  void detachObject(SceneObject* object);
  // One line per object, two blanks of indentation per level below the root.
  std::string sceneTreeToString();
  // Clears the vector, then lists every object in pre-order, root first.
  void listObjects(std::vector<SceneObject*>& out);
  void listCameras(std::vector<CameraObject*>& out);
  // The scene file. loadScene replaces settings and objects by the file's (a failing file
  // changes nothing); saveScene writes the settings and the subtree of the object (the root when
  // null); mergeScene attaches the file's object tree below the parent. Throw PelmoException
  // (SceneFile lists the reasons).
  void loadScene(const std::string& file);
  void saveScene(const std::string& file, SceneObject* object);
  void mergeScene(const std::string& file, SceneObject* parent);
  // Deletes the collision listeners and every object, and leaves a new empty root.
  void clear();

  // Physics. Contact parameters for a category key (the OR of two geometries' category bits);
  // the first parameters given for a key stay until the map is cleared.
  void addCollisionInfo(std::uint32_t categoryBits, const CollisionInfo& info);
  void clearCollisionMap();
  // The scene owns the listener from then on; a listener already registered is not added again.
  void addCollisionListener(CollisionListener* listener);
  ScenePhysicalInfo* getPhysicalInfo() const { return physicalInfo.get(); }
  // Sub-steps of a frame: ceil(dt / 0.01), computed in float.
  static int physicsSubSteps(float dt);

  // Thread-safe twins.
  void loadSceneTS(const std::string& file);
  void saveSceneTS(const std::string& file, SceneObject* object);
  void mergeSceneTS(const std::string& file, SceneObject* parent);
  std::string getNameTS();
  void setNameTS(const std::string& name);
  PelmoViewer* getViewerTS();
  SceneObject* getRootTS();
  void clearTS();
  void setAmbientLightEnabledTS(bool enabled);
  bool getAmbientLightEnabledTS();
  void setAmbientLightColorTS(const Color3& colour);
  void getAmbientLightColorTS(Color3& out);
  void setSunLightEnabledTS(bool enabled);
  bool getSunLightEnabledTS();
  void setSunLightElevationTS(float radians);
  float getSunLightElevationTS();
  void setSunLightDirectionTS(float radians);
  float getSunLightDirectionTS();
  void setSunLightColorTS(const Color3& colour);
  void getSunLightColorTS(Color3& out);
  SceneObject* searchObjectTS(const std::string& name);
  SceneObject* createObjectTS(const std::string& name, SceneObject* parent);
  SceneObject* createObjectTS(const std::string& name);
  CameraObject* createCameraTS(const std::string& name, NavigationController::NavigationMode mode,
                               SceneObject* parent);
  CameraObject* createCameraTS(const std::string& name, NavigationController::NavigationMode mode);
  CameraObject* searchCameraTS(const std::string& name);
  PathObject* createPathTS(const std::string& name, SceneObject* parent);
  PathObject* createPathTS(const std::string& name);
  PathObject* searchPathTS(const std::string& name);
  void listPathsTS(std::vector<PathObject*>& out);
  LightObject* createLightTS(const std::string& name, SceneObject* parent);
  LightObject* createLightTS(const std::string& name);
  LightObject* searchLightTS(const std::string& name);
  void listLightsTS(std::vector<LightObject*>& out);
  AnimatedObject* createAnimatedTS(const std::string& name, SceneObject* parent);
  AnimatedObject* createAnimatedTS(const std::string& name);
  AnimatedObject* searchAnimatedObjectTS(const std::string& name);
  void listAnimatedObjectsTS(std::vector<AnimatedObject*>& out);
  bool containsObjectTS(const SceneObject* object);
  bool containsObjectTS(const std::string& name);
  void renameObjectTS(SceneObject* object, const std::string& newName);
  void renameObjectTS(const std::string& name, const std::string& newName);
  void destroyObjectTS(SceneObject* object);
  void attachObjectTS(SceneObject* object);
  void attachObjectTS(SceneObject* object, SceneObject* parent);
  void detachObjectTS(SceneObject* object);
  std::string sceneTreeToStringTS();
  void listObjectsTS(std::vector<SceneObject*>& out);
  void listCamerasTS(std::vector<CameraObject*>& out);
  void addCollisionInfoTS(std::uint32_t categoryBits, const CollisionInfo& info);
  void addCollisionListenerTS(CollisionListener* listener);

  Ogre::SceneNode* getSceneNode() const { return sceneNode; }

 private:
  friend class PelmoViewer;
  friend class SceneFile;
  explicit PelmoScene(EngineContext* context);

  // One frame: the pending impulses, the physics sub-steps, then every object in pre-order.
  void update(float time, float dt);
  void updatePhysicsImpulse_R(SceneObject* object, float stepSize);
  void fireCollisionEvent(SceneObject* first, SceneObject* second, const Vect3& position);
  // Gives the root the scene's physics world and builds its body and geometry.
  void joinRootToPhysics();
  void deleteCollisionListeners();
  void enqueueMessage(SynchMessage* message);
  RenderThread& getRenderThread() const;
  void applyAmbientLight();
  void updateSunLightOrientation();
  // Shows the renderer lights of the enabled light objects, or hides those of every one.
  void switchObjectLights(bool shown);
  // Makes the object the new root, destroying the old root with its subtree. A merged file is read
  // straight below its parent, so no detachRoot takes the root out of a temporary scene.
  void setRoot(SceneObject* object);
  void checkParent(SceneObject* parent) const;

  SceneObject* searchObject_R(SceneObject* object, const std::string& name);
  bool containsObject_R(const SceneObject* object, const SceneObject* wanted) const;
  void destroyObject_R(SceneObject* object);
  // (The root's SceneObject::listObjectTree does the walk of a listObjects_R.)
  void sceneTreeToString_R(int depth, SceneObject* object, std::string& out);
  void update_R(SceneObject* object, float time, float dt);

  std::string name;
  float sunElevation;
  float sunDirection;
  EngineContext* context;
  Ogre::SceneNode* sceneNode;
  bool ambientEnabled;
  Color3 ambientColour;
  Ogre::Light* sunLight;
  Ogre::SceneNode* sunNode;
  SceneObject* root;
  std::unique_ptr<ScenePhysicalInfo> physicalInfo;
  std::vector<CollisionListener*> collisionListeners;
};

}  // namespace Pelmo
