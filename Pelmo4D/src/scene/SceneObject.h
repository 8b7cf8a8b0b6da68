#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>
#include "Support/CopyPolicy.h"

#include "math/BBox.h"
#include "math/Rotation.h"
#include "math/Vect3.h"
#include "sound/AudioFile.h"

namespace Ogre {
class AnimationState;
class Bone;
class Entity;
class SceneNode;
}  // namespace Ogre

class AudioSource;

namespace Pelmo {

class Animator;
class ObjectListener;
class PathObject;
class EngineContext;
class PhysicalInfo;
class PelmoViewer;
class RenderThread;
class SynchMessage;

// A node of the engine's scene graph and the base of every kind of scene object. It owns one
// renderer scene node, at most one entity (its mesh) with the mesh animations it plays, and its
// physics record (body and geometry in its scene's physics world), and carries its name, type,
// user data, place in the object tree, transform, visibility and an optional object it keeps
// looking at. It owns its animators; its listeners stay the caller's, and the sound sources it
// plays on stay the viewer's. Each frame: listeners, mesh animations, animators, physics pose,
// sounds, tracking. Plain operations run on the render thread; other threads use the TS twins,
// which run the plain operation there, wait for it and rethrow its error as a PelmoException.
//
// Mesh and animation errors are PelmoExceptions: "Exception loading mesh from file '...'",
// "Exception playing animation '...'", "No animation named '...' for object '...'", "No Entity
// for this object." and the mesh animations file's errors (core/OgreUtils.h). Physics
// operations raise nothing.
class SceneObject {
 public:
  // A copy would destroy the scene node, entity, animators and physics body twice.
  VANTOR_NO_COPY_NO_MOVE(SceneObject);
  enum ObjectType { OBJECT = 0, CAMERA = 1, LIGHT = 2, PATH = 3, ANIMATED_OBJECT = 4 };
  static const int ObjectTypeCount = 5;
  enum PhysicalShape { SPHERE = 0, CAPSULE = 1, BOX = 2, PLANE = 3 };
  // Capsule axes, numbered as the physics library numbers axes (z is the capsule's own axis).
  enum PhysicalOrientation { ALONG_X = 1, ALONG_Y = 2, ALONG_Z = 3 };
  enum FaceCullingMode { CULLING_CLOCKWISE = 0, CULLING_ANTICLOCKWISE = 1, CULLING_NONE = 2 };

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
  // child already has a parent or is this object or one of its ancestors.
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

  // Materials of the entity. Without an entity setShaderMaterial and reloadMaterials do nothing;
  // forceFaceCullingMode logs that there is none.
  void setShaderMaterial(const std::string& material);
  void forceFaceCullingMode(FaceCullingMode mode);
  void reloadMaterials(bool followImports);

  // Mesh animations. The list and lengths are appended in ascending name order.
  void getAnimationList(std::vector<std::string>& out) const;
  // Throws PelmoException "No animation named ..." (also without an entity).
  float getAnimationLength(const std::string& animation) const;
  void getAnimationLenght(std::vector<float>& out) const;
  // Starts the animation from time 0; nothing without an entity. Throws PelmoException for an
  // animation the entity lacks.
  void playAnimation(const std::string& animation, bool loop);
  // Ends every animator of the object, then disables and rewinds every animation state.
  void stopAllAnimations();
  // Write or read the mesh's animations as a mesh animations file; throw PelmoException without
  // an entity, for a file that cannot be written, and for every reading error. An import that
  // would give a mesh without pose animations its first ones is refused, since the entity was
  // made for a mesh without them and the renderer cannot draw it with them: "Cannot import the
  // animations of '<file>' into object '<name>': the file adds pose animations to a mesh that had
  // none when the object's entity was made"; the mesh is left as it was.
  void exportMeshAnimations(const std::string& file);
  void importMeshAnimations(const std::string& file);
  // Throws PelmoException without an entity.
  void deleteAllMeshAnimations();
  void deleteMeshAnimation(const std::string& animation);
  // Text dumps; "no entity" without an entity.
  std::string dumpSkeletonHierarchy() const;
  std::string dumpPoseList() const;

  // Physics. Settings are kept while physics is off and used when it is switched on; every
  // setter rebuilds body and geometry at the physics origin (enablePhysics, setTranslation and
  // setRotation copy the node's pose to them).
  void enablePhysics();
  void disablePhysics();
  bool isPhysicsEnabled() const;
  void setPhysicalShape(PhysicalShape shape);
  // A mass of 0 or less gives a geometry without body (fixed in space).
  void setPhysicalMass(float mass);
  void setPhysicalSphereData(float radius);
  void setPhysicalCapsuleData(float radius, float length, PhysicalOrientation orientation);
  void setPhysicalBoxData(float x, float y, float z);
  void setPhysicalPlaneData(float a, float b, float c, float d);
  // Collision bits are 32 wide, as unsigned long is on 32-bit builds (here it has 64 bits).
  void setPhysicalCategoryBits(std::uint32_t bits);
  void setPhysicalCollideBits(std::uint32_t bits);
  std::uint32_t getPhysicalCategoryBits() const;
  std::uint32_t getPhysicalCollideBits() const;
  // The body's linear velocity; without a body the argument is left unchanged.
  void getPhysicalSpeed(Vect3& out) const;
  void setPhysicalSpeed(const Vect3& speed);
  // Queues an impulse; the scene applies the queue at its next frame.
  void physicalImpulse(float x, float y, float z);
  // The physics record (body, geometry, mass, pending impulses); owned by the object.
  PhysicalInfo* getPhysicalInfo() const { return physicalInfo.get(); }

  // Listeners stay owned by the caller; not thread-safe (render thread only).
  void addListener(ObjectListener* listener);
  void removeListener(ObjectListener* listener);
  void removeAllListeners();

  // Animators. The object owns them: a new one deletes the running ones whose property mask
  // shares a bit with its own; each is deleted after the update that finished it.
  void addAnimator(Animator* animator);
  void removeAllAnimators();
  // Steer to the point at a speed (units per second) turning at most turnSpeed (radians per
  // second); reachObject takes the target's world position once.
  void reachPoint(const Vect3& point, float speed, float turnSpeed);
  // Straight to the point in the given time, facing along the way.
  void reachPoint(const Vect3& point, float time);
  void reachObject(SceneObject* target, float speed, float turnSpeed);
  // Along a spline through the path's points: at a speed, turning onto the spline; or in a given
  // time without turning.
  void followSpline(PathObject* path, float speed);
  void translateOverSpline(PathObject* path, float time);
  void translateTo(const Vect3& position, float time, bool smooth);
  void rotateTo(const Rotation& rotation, float time, bool smooth);
  // Steers through the path's points in order.
  void followPath(PathObject* path, float speed, float turnSpeed);
  // Keeps turning towards the target, never finishing.
  void smoothLookAt(SceneObject* target, float maxTurnSpeed, float gain);
  int getAnimatorCount() const { return static_cast<int>(animators.size()); }

  // Positional sounds on the viewer's moving sources; the sources stay the viewer's. A sound
  // that stops is dropped from the object's list in the next frame.
  void playSound(const AudioFile& file, bool loop);
  void playSound(const std::string& file, AudioFile::AudioLoadMode mode, bool loop);
  // Gain and roll-off of the sounds started from now on.
  float getAudioGain() const { return audioGain; }
  float getAudioRollOff() const { return audioRollOff; }
  void setAudioGain(float gain) { audioGain = gain; }
  void setAudioRollOff(float rollOff) { audioRollOff = rollOff; }
  void stopSounds();
  int getSoundCount() const { return static_cast<int>(sounds.size()); }

  // What the object reaches the engine through.
  EngineContext* getEngineContext() const { return context; }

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
  void setShaderMaterialTS(const std::string& material);
  void forceFaceCullingModeTS(FaceCullingMode mode);
  void reloadMaterialsTS(bool followImports);
  void getAnimationListTS(std::vector<std::string>& out);
  float getAnimationLengthTS(const std::string& animation);
  void getAnimationLenghtTS(std::vector<float>& out);
  void playAnimationTS(const std::string& animation, bool loop);
  void stopAllAnimationsTS();
  void exportMeshAnimationsTS(const std::string& file);
  void importMeshAnimationsTS(const std::string& file);
  void deleteAllMeshAnimationsTS();
  void deleteMeshAnimationTS(const std::string& animation);
  std::string dumpSkeletonHierarchyTS();
  std::string dumpPoseListTS();
  void enablePhysicsTS();
  void disablePhysicsTS();
  bool isPhysicsEnabledTS();
  void setPhysicalShapeTS(PhysicalShape shape);
  void setPhysicalMassTS(float mass);
  void setPhysicalSphereDataTS(float radius);
  void setPhysicalCapsuleDataTS(float radius, float length, PhysicalOrientation orientation);
  void setPhysicalBoxDataTS(float x, float y, float z);
  void setPhysicalPlaneDataTS(float a, float b, float c, float d);
  void setPhysicalCategoryBitsTS(std::uint32_t bits);
  void setPhysicalCollideBitsTS(std::uint32_t bits);
  std::uint32_t getPhysicalCategoryBitsTS();
  std::uint32_t getPhysicalCollideBitsTS();
  void getPhysicalSpeedTS(Vect3& out);
  void setPhysicalSpeedTS(const Vect3& speed);
  void physicalImpulseTS(float x, float y, float z);
  void reachPointTS(const Vect3& point, float speed, float turnSpeed);
  void reachPointTS(const Vect3& point, float time);
  void reachObjectTS(SceneObject* target, float speed, float turnSpeed);
  void followSplineTS(PathObject* path, float speed);
  void translateOverSplineTS(PathObject* path, float time);
  void translateToTS(const Vect3& position, float time, bool smooth);
  void rotateToTS(const Rotation& rotation, float time, bool smooth);
  void followPathTS(PathObject* path, float speed, float turnSpeed);
  void smoothLookAtTS(SceneObject* target, float maxTurnSpeed, float gain);
  void playSoundTS(const std::string& file, AudioFile::AudioLoadMode mode, bool loop);
  float getAudioGainTS();
  float getAudioRollOffTS();
  void setAudioGainTS(float gain);
  void setAudioRollOffTS(float rollOff);
  void stopSoundsTS();

 protected:
  SceneObject(EngineContext* context, const std::string& name);

  // The node that carries the entity.
  virtual Ogre::SceneNode* getLowestAttachNode();
  // One frame: listeners, then tracking. The scene calls it for every object, parents first.
  virtual void update(float time, float dt);

  // An entity for the mesh file, not attached. Throws PelmoException.
  Ogre::Entity* createOgreEntity(const std::string& file);
  // importMeshAnimations; with entityRemade the caller makes the entity again afterwards, so the
  // mesh may gain its first pose animations.
  void readMeshAnimations(const std::string& file, bool entityRemade);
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
  friend class SceneFile;             // rebuilds the physics of the objects it loads
  friend class SmoothLookAtAnimator;  // pushes the turned pose to the physics body
  friend class EngineContext;
  friend class PelmoViewer;

  void setName(const std::string& name);
  void removeChild(SceneObject* child);
  void applyEntitySettings();
  // Enables the entity's "dummy_default" pose animation state when it has one.
  void keepDummyPoseStateEnabled();
  // World position of the node, or of a bone of the entity on that node.
  static Vect3 calcTargetPosition(Ogre::SceneNode* node, Ogre::Bone* bone);
  // The bone of the target's skeleton; throws PelmoException as the bone forms of lookAt say.
  static Ogre::Bone* findTargetBone(SceneObject* target, const std::string& boneName);
  void fireUpdating(float time, float dt);
  // Runs the animators, deleting those that finish.
  void updateAnimators(float time, float dt);
  // Drops the sounds that stopped and places the playing ones at the object.
  void updateSound();
  void disposeAnimator(Animator* animator);
  // Ends the smooth look-at animators of this object that turn towards the target.
  void forgetLookTarget(SceneObject* target);
  void fireDestroying();

  // Advances every played mesh animation by dt.
  void updateMeshAnimations(float dt);
  // Drops played animation states that the entity no longer has an animation for.
  void forgetStaleAnimations();
  // The entity's animation states after its mesh's animations changed, then forgetStaleAnimations.
  void refreshAnimationStates();
  // Rebuilds body and geometry from the settings (destroying the old ones), when the object is
  // in a physics world and physics is enabled.
  void updatePhysicalInfo();
  // Copies the physics geometry's pose to the node, and the node's local pose to the geometry.
  void positionFromPhysics();
  void positionToPhysics();
  // Gives this object and its descendants the physics world and space of the source (none for
  // null); rebuilds those whose world changes, and this object always when rebuildSelf is set.
  void adoptPhysicsWorld(const SceneObject* source, bool rebuildSelf);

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
  // Mesh animations started by playAnimation, advanced every frame.
  std::set<Ogre::AnimationState*> playedAnimations;

  bool physicsEnabled;
  PhysicalShape physicalShape;
  float physicalMass;
  float sphereRadius;
  float capsuleRadius;
  float capsuleLength;
  PhysicalOrientation capsuleOrientation;
  float boxSize[3];
  float plane[4];
  std::uint32_t categoryBits;
  std::uint32_t collideBits;
  std::unique_ptr<PhysicalInfo> physicalInfo;
  std::vector<Animator*> animators;
  // Objects whose smooth look-at animators turn towards this one.
  std::vector<SceneObject*> lookers;
  std::vector<AudioSource*> sounds;
  float audioGain;
  float audioRollOff;

  static int s_uniqueEntityNameCounter;
  static int s_uniqueMeshNameCounter;
  static int s_uniqueMeshAnimationNameCounter;
};

}  // namespace Pelmo
