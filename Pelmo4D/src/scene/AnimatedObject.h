#pragma once
#include <OgreMatrix4.h>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include "Support/CopyPolicy.h"

#include "animation/Pose.h"
#include "scene/SceneObject.h"

namespace Ogre {
class Animation;
class AnimationState;
class Bone;
}  // namespace Ogre

namespace Pelmo {

class AnimationTrack;
class ClipTrack;
class IKSystem;
class OffsetAnimationGenerator;

// The engine's character: a scene object whose mesh has a skeleton, morph poses (blend shapes)
// or both. Every frame it asks its master track (a track tree the client builds and owns) for a
// pose and puts it on the bones, which are under manual control, and on the blend shapes, through
// a pose-control animation it adds to a mesh with poses. It loads the extra animations that a
// ".animrefs" list beside the mesh names and the wrinkle pose bindings of a ".bindings" file,
// makes clip tracks, applies single frames, finds animation centres, answers bone queries, owns
// installed IK systems, hangs further meshes on bones and records its poses into a mesh
// animations file.
//
// Plain operations run on the render thread. Other threads use the TS twins: the body-part
// operations, the bone position, the master track, clip tracks, recording and the offset
// generator. Errors are PelmoExceptions: "No Mesh loaded for this object", "No MESH for this
// Animated Object", "No Skeleton for this Animated Object Entity", "Exception retrieving
// AnimationState for '...'", "Nor skeletal neither blendshape animation for object '...'", "No
// Entity / No Skeleton / No animation named ... for AnimatedObject '...'", "No bone in the
// skeleton with this name: ...", "Skeleton finished before finding specified ancestor",
// "Exception attaching Mesh '...' to body part '...': ...", the ".bindings" file's errors,
// "No skeleton for Object '...'", "No mesh for Object '...'!!!\n", "Cannot open the recording
// file '...'" and the renderer's texts.
class AnimatedObject : public SceneObject {
 public:
  // A copy would delete the IK systems and destroy the mesh and scene node twice.
  VANTOR_NO_COPY_NO_MOVE(AnimatedObject);
  AnimatedObject(EngineContext* context, const std::string& name);
  // Deletes the IK systems and the recorded poses (nothing is written) and removes the
  // pose-control animation. The master track is the client's.
  ~AnimatedObject() override;

  // Loads the mesh, the ".animrefs" animations and the ".bindings" file (their errors are
  // logged), puts every bone under manual control and adds the pose-control animation.
  void loadMesh(const std::string& file) override;
  void removeMesh() override;

  AnimationTrack* getMasterTrack() const { return masterTrack; }
  // Not taken over; null stops pose evaluation.
  void setMasterTrack(AnimationTrack* track) { masterTrack = track; }
  // A new clip track for a skeletal and/or pose animation of the mesh, owned by the caller.
  ClipTrack* newClipAnimationTrack(const std::string& animation);
  ClipTrack* newClipAnimationTrack(const std::string& animation, bool loop, float blendTime,
                                   bool dieAtFirstLoop);
  // Puts the animation's pose at `time` on the character once.
  void applyPoseFromAnim(const std::string& animation, float time);
  std::string getCurrentPoseDump();
  // Centre of the box holding the bones at every key time of the skeletal animation.
  Vect3 calcAnimCenter(const std::string& animation, const std::vector<std::string>& bones) const;
  // The bone's derived position in the object's model space.
  void getBonePosition(const std::string& bone, Vect3& position);
  // Product of the binding transforms from bone up to ancestor.
  static Ogre::Matrix4 getTransformationBetweenBones(Ogre::Bone* bone, Ogre::Bone* ancestor);
  // Removes the node tracks whose rotations are all identity, printing their handles.
  static void purgeFlatNodeTracks(Ogre::Animation& animation);

  // Inverse kinematics.
  void installIKJacobianSystem();
  // Moves the handles of every IK system to the first two positions and applies the result.
  // Throws PelmoException for fewer than two positions.
  void setHandleBonePosition(const std::vector<Vect3>& positions);
  // Gives every IK system a target for one handle (the others stay where they are), solves and
  // applies the result.
  void setHandleBonePosition(const std::string& bone, const Vect3& position);
  // Identity orientation on every bone; deletes the IK systems.
  void resetAnimatedObject();
  // A generator on a new IK system of the skeleton; the caller owns the generator, which owns
  // the system.
  OffsetAnimationGenerator* createJacobianOffsetGenerator();

  // Meshes hung on bones; known by their entity names.
  std::string attachMeshToBodyPart(const std::string& meshFile, std::string bodyPart);
  void detachMeshesFromBodyPart(const std::string& bodyPart);
  void detachMesh(const std::string& name);
  void detachAllAttachedMeshes();
  // Appends the attachments' names in ascending order.
  void listAttachedMeshes(std::vector<std::string>& names);

  // Reads the ".bindings" file beside the mesh into the wrinkle pose bindings.
  void loadWrinklePoseBindings();
  const std::map<std::string, int>& getWrinklePoseBindings() const { return wrinklePoseBindings; }

  // Recording of every frame's pose; stopping writes them as one skeletal and one pose
  // animation. A file that cannot be opened throws and leaves the recording running.
  void startAnimationRecording(const std::string& file, const std::string& animationName);
  void stopAnimationRecording();
  bool isRecording() const { return recording; }
  // Writes poses (absolute, by seconds) as a mesh animations file of version "1_1"; bones and
  // blend shapes that this object's skeleton and mesh lack are left out.
  void storeAnimation(std::ostream& stream, const std::string& animationName,
                      const std::map<float, Pose>& poses);

  // Thread-safe twins.
  void getBonePositionTS(const std::string& bone, Vect3& position);
  std::string attachMeshToBodyPartTS(const std::string& meshFile, std::string bodyPart);
  void detachMeshesFromBodyPartTS(const std::string& bodyPart);
  void detachMeshTS(const std::string& name);
  void detachAllAttachedMeshesTS();
  void listAttachedMeshesTS(std::vector<std::string>& names);
  AnimationTrack* getMasterTrackTS();
  void setMasterTrackTS(AnimationTrack* track);
  ClipTrack* newClipAnimationTrackTS(const std::string& animation);
  ClipTrack* newClipAnimationTrackTS(const std::string& animation, bool loop, float blendTime,
                                     bool dieAtFirstLoop);
  void applyPoseFromAnimTS(const std::string& animation, float time);
  void startAnimationRecordingTS(const std::string& file, const std::string& animationName);
  void stopAnimationRecordingTS();
  OffsetAnimationGenerator* createJacobianOffsetGeneratorTS();
  void installIKJacobianSystemTS();
  void setHandleBonePositionTS(const std::vector<Vect3>& positions);
  void resetAnimatedObjectTS();

 protected:
  void update(float time, float dt) override;

 private:
  friend class OffsetAnimationGenerator;

  // What an animation name stands for on this mesh.
  struct AnimationLookup {
    Ogre::Animation* skeletal = nullptr;
    unsigned short rootHandle = 0xFFFF;
    Ogre::Animation* blendShape = nullptr;
  };
  // `noSkeletonWarning`: the standard-error line written when the entity has no skeleton.
  AnimationLookup lookUpAnimation(const std::string& animation,
                                  const std::string& noSkeletonWarning);
  Ogre::AnimationState* getAnimationStateFromName(const std::string& animation);
  void getCurrentPose(Pose& pose);
  void applyPose(const Pose& pose);
  void loadAnimations();
  // The vertex-data handle the mesh pose acts on; -1 without an entity.
  int getPoseTargetIndex(int poseIndex);
  // Throws the "No MESH" / "No Skeleton" errors of the IK and bone operations.
  void requireSkeleton() const;
  // The mesh file name with its ".mesh" ending replaced.
  std::string siblingFile(const std::string& extension) const;
  // Every bone of the entity's skeleton (if any) under manual control, announced in the log.
  void putBonesUnderManualControl(bool announce);

  bool recording;
  float recordStartTime;
  std::map<float, Pose> recordedPoses;
  std::string recordFile;
  std::string recordAnimationName;
  std::map<std::string, int> wrinklePoseBindings;
  Ogre::Animation* poseControlAnimation;
  AnimationTrack* masterTrack;
  std::vector<std::unique_ptr<IKSystem>> ikSystems;
};

}  // namespace Pelmo
