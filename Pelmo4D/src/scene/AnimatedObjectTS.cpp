// Thread-safe twins of the animated object: each runs its plain operation on the render thread.
#include "animation/ClipTrack.h"
#include "animation/OffsetAnimationGenerator.h"
#include "scene/AnimatedObject.h"
#include "threading/SynchCall.h"

namespace Pelmo {

// The lambda captures the arguments by reference and writes into the caller's variable, so the
// call may not return before the lambda has run. The same holds for the other twins below.
void AnimatedObject::getBonePositionTS(const std::string& bone, Vect3& position) {
  callOnRenderThread(getRenderThread(), [&] { getBonePosition(bone, position); });
}
// Creating the entity and attaching it both happen in one call, so no other render thread work can
// come between them.
std::string AnimatedObject::attachMeshToBodyPartTS(const std::string& file, std::string bodyPart) {
  return callOnRenderThread(getRenderThread(),
                            [&] { return attachMeshToBodyPart(file, bodyPart); });
}
void AnimatedObject::detachMeshesFromBodyPartTS(const std::string& bodyPart) {
  callOnRenderThread(getRenderThread(), [&] { detachMeshesFromBodyPart(bodyPart); });
}
void AnimatedObject::detachMeshTS(const std::string& attachmentName) {
  callOnRenderThread(getRenderThread(), [&] { detachMesh(attachmentName); });
}
void AnimatedObject::detachAllAttachedMeshesTS() {
  callOnRenderThread(getRenderThread(), [&] { detachAllAttachedMeshes(); });
}
// The caller's list is filled on the render thread and must not be touched by another thread
// meanwhile.
void AnimatedObject::listAttachedMeshesTS(std::vector<std::string>& names) {
  callOnRenderThread(getRenderThread(), [&] { listAttachedMeshes(names); });
}
// Only the fetching of the pointer is moved to the render thread. Whatever the caller then does
// with the track runs on the caller's own thread.
AnimationTrack* AnimatedObject::getMasterTrackTS() {
  return callOnRenderThread(getRenderThread(), [&] { return getMasterTrack(); });
}
void AnimatedObject::setMasterTrackTS(AnimationTrack* track) {
  callOnRenderThread(getRenderThread(), [&] { setMasterTrack(track); });
}
ClipTrack* AnimatedObject::newClipAnimationTrackTS(const std::string& animation) {
  return callOnRenderThread(getRenderThread(), [&] { return newClipAnimationTrack(animation); });
}
// Forwards all four arguments unchanged; the shorter overload leaves the last three to the plain
// method.
ClipTrack* AnimatedObject::newClipAnimationTrackTS(const std::string& animation, bool loop,
                                                   float blendTime, bool dieAtFirstLoop) {
  return callOnRenderThread(getRenderThread(), [&] {
    return newClipAnimationTrack(animation, loop, blendTime, dieAtFirstLoop);
  });
}
void AnimatedObject::applyPoseFromAnimTS(const std::string& animation, float time) {
  callOnRenderThread(getRenderThread(), [&] { applyPoseFromAnim(animation, time); });
}
void AnimatedObject::startAnimationRecordingTS(const std::string& file,
                                               const std::string& animationName) {
  callOnRenderThread(getRenderThread(), [&] { startAnimationRecording(file, animationName); });
}
// The whole file is written inside this call, so a long recording holds up the render thread until
// it is done.
void AnimatedObject::stopAnimationRecordingTS() {
  callOnRenderThread(getRenderThread(), [&] { stopAnimationRecording(); });
}
// The generator is built on the render thread because its construction reads the entity's
// skeleton.
OffsetAnimationGenerator* AnimatedObject::createJacobianOffsetGeneratorTS() {
  return callOnRenderThread(getRenderThread(), [&] { return createJacobianOffsetGenerator(); });
}
void AnimatedObject::installIKJacobianSystemTS() {
  callOnRenderThread(getRenderThread(), [&] { installIKJacobianSystem(); });
}
// Reading the pose, solving and applying form a single call, so no other render thread work sees a
// half finished step.
void AnimatedObject::setHandleBonePositionTS(const std::vector<Vect3>& positions) {
  callOnRenderThread(getRenderThread(), [&] { setHandleBonePosition(positions); });
}
void AnimatedObject::resetAnimatedObjectTS() {
  callOnRenderThread(getRenderThread(), [&] { resetAnimatedObject(); });
}

}  // namespace Pelmo
