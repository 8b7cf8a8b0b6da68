#pragma once
#include <string>
#include "Support/CopyPolicy.h"

#include "animation/AnimationTrack.h"

namespace Ogre {
class Animation;
}

namespace Pelmo {

// The leaf track: plays one animation of an animated object's mesh, skeletal, blend-shape or
// both, once or looping. A non-looping clip holds its first frame while it blends in, plays when
// fully blended in, and stays on its last frame (paused) at its end or once it blends out. A clip
// of length 0 counts as ended at once. The animations belong to the mesh; at least one is given.
// The clip keeps no animation that the engine deletes (animationRemoved): clips live in a list,
// under a lock, from construction to destruction, on any thread.
// Made by AnimatedObject::newClipAnimationTrack. Raises nothing.
class ClipTrack : public AnimationTrack {
 public:
  // A copy would run and delete the destruction hook twice.
  VANTOR_NO_COPY_NO_MOVE(ClipTrack);
  enum ClipState { PLAY = 0, PAUSE = 1 };

  // rootBoneHandle: the skeleton's root bone, 0xFFFF without a skeleton.
  ClipTrack(Ogre::Animation* skeletalAnimation, unsigned short rootBoneHandle,
            Ogre::Animation* blendShapeAnimation);
  ~ClipTrack() override;

  void firstUpdate(float time) override;
  void updateTrack(float time, float dt, const Pose& input, Pose& output) override;
  void getBoneSet(std::set<unsigned short>& bones) override;
  void getBlendShapeSet(std::set<unsigned short>& blendShapes) override;
  // "ClipTrack[<base>,animName=..,playState=PLAY|PAUSE,loop=1|0,dieAtFirstLoop=1|0]".
  std::string toString() const override;
  virtual void setClipState(ClipState state);

  // Samples the clip's animations at `time` into the pose (skeletal, then blend shapes).
  void samplePose(Pose& pose, float time) const;

  // To be called before the renderer frees an animation: every clip track that plays it lets go
  // of it, and a clip left without animation pauses and adds nothing to the pose from then on.
  static void animationRemoved(const Ogre::Animation* animation);

  ClipState getClipState() const { return playState; }
  float getClipTime() const { return clipTime; }
  float getClipLength() const { return clipLength; }
  const std::string& getAnimName() const { return animName; }
  bool getLoop() const { return loop; }
  void setLoop(bool on) { loop = on; }
  bool getDieAtFirstLoop() const { return dieAtFirstLoop; }
  void setDieAtFirstLoop(bool on) { dieAtFirstLoop = on; }

 private:
  Ogre::Animation* skeletalAnimation;
  Ogre::Animation* blendShapeAnimation;
  unsigned short rootBoneHandle;
  ClipState playState;
  bool loop;
  bool dieAtFirstLoop;
  float clipTime;
  TrackState lastTrackState;
  float clipLength;
  std::string animName;
};

}  // namespace Pelmo
