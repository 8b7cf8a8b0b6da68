/*
 * Turns Ogre key-frame animations into the maps of a pose and works on the result. The two
 * samplers write to different maps, so one pose can take bones from one animation and blend shapes
 * from another. Sampled rotations are relative to the binding state; addInitialState makes them
 * relative to the parent bone, which is the form getBonePositionInPose needs. The order is
 * therefore to sample, add the initial state once, and then ask for positions.
 */
#include "animation/Pose.h"

#include <OgreAnimation.h>
#include <OgreAnimationTrack.h>
#include <OgreBone.h>
#include <OgreKeyFrame.h>
#include <OgreSkeleton.h>
#include <OgreStringConverter.h>

#include <limits>
#include <sstream>

#include "core/PelmoException.h"

namespace Pelmo {

namespace {

const float kNotSet = std::numeric_limits<float>::max();

// Copies the influences of one key frame without interpolation; weights of poses that the frame
// does not reference stay as they were.
void applyPoseReferences(const Ogre::VertexPoseKeyFrame* keyFrame, Pose& pose) {
  for (const Ogre::VertexPoseKeyFrame::PoseRef& ref : keyFrame->getPoseReferences())
    pose.blendShapeWeights[ref.poseIndex] = ref.influence;
}

}  // namespace

// Only x carries the mark, so code that fills in a translation must write x for hasRootTranslation
// to see it.
Pose::Pose() : rootTranslation(kNotSet, 0.0f, 0.0f) {}

bool Pose::hasRootTranslation() const { return rootTranslation.x != kNotSet; }

void Pose::sampleSkeletalAnimation(const Ogre::Animation* animation, unsigned short rootHandle,
                                   float time, Pose& pose) {
  const Ogre::TimeIndex timeIndex(time);
  // A free-standing key frame that belongs to no track; it is the output buffer that each
  // interpolation below overwrites.
  Ogre::TransformKeyFrame keyFrame(nullptr, 0.0f);

  // A track without key frames has nothing to sample and is skipped.
  if (animation->hasNodeTrack(rootHandle) &&
      animation->getNodeTrack(rootHandle)->getNumKeyFrames() > 0) {
    animation->getNodeTrack(rootHandle)->getInterpolatedKeyFrame(timeIndex, &keyFrame);
    pose.rootTranslation = keyFrame.getTranslate();
  } else {
    // Resets a translation left by an earlier sample into the same pose, which would otherwise
    // pass for a current one.
    pose.rootTranslation = Ogre::Vector3(kNotSet, 0.0f, 0.0f);
  }

  for (const auto& entry : animation->_getNodeTrackList()) {
    const Ogre::NodeAnimationTrack* track = entry.second;
    if (track->getNumKeyFrames() == 0) continue;
    if (animation->getLength() != 0.0f) {
      track->getInterpolatedKeyFrame(timeIndex, &keyFrame);
      pose.boneRotations[entry.first] = keyFrame.getRotation();
    } else {
      pose.boneRotations[entry.first] = track->getNodeKeyFrame(0)->getRotation();
    }
  }
}

void Pose::sampleBlendShapeAnimation(const Ogre::Animation* animation, float time, Pose& pose) {
  if (!animation->hasVertexTrack(0)) return;
  const Ogre::VertexAnimationTrack* track = animation->getVertexTrack(0);
  // Only pose tracks carry blend-shape references; morph tracks and empty tracks give nothing.
  if (track->getAnimationType() != Ogre::VAT_POSE || track->getNumKeyFrames() == 0) return;

  const float length = animation->getLength();
  if (length == 0.0f) {
    applyPoseReferences(track->getVertexPoseKeyFrame(0), pose);
    return;
  }
  // At exactly the end the last key frame is taken as it is, so no pair of frames is looked up.
  if (time == length) {
    applyPoseReferences(track->getVertexPoseKeyFrame(track->getNumKeyFrames() - 1), pose);
    return;
  }

  Ogre::KeyFrame* before = nullptr;
  Ogre::KeyFrame* after = nullptr;
  const float t = track->getKeyFramesAtTime(Ogre::TimeIndex(time), &before, &after);
  const auto& refs1 = static_cast<Ogre::VertexPoseKeyFrame*>(before)->getPoseReferences();
  const auto& refs2 = static_cast<Ogre::VertexPoseKeyFrame*>(after)->getPoseReferences();
  // References are paired by their place in the two lists and the pose index comes from the
  // earlier frame, so neighbouring key frames must list the same poses in the same order. Weights
  // of 0.2 and 0.6 at t = 0.25 give 0.3.
  for (size_t i = 0; i < refs1.size() && i < refs2.size(); ++i) {
    const float w1 = refs1[i].influence;
    const float w2 = refs2[i].influence;
    pose.blendShapeWeights[refs1[i].poseIndex] = w1 + (w2 - w1) * t;
  }
}

// Multiplies the binding orientation in front of each rotation, so a second call on the same pose
// would apply it twice. An unset root translation stays unset.
void Pose::addInitialState(Pose& pose, const Ogre::Skeleton* skeleton) {
  if (pose.hasRootTranslation())
    pose.rootTranslation += skeleton->getRootBones().front()->getInitialPosition();
  for (auto& entry : pose.boneRotations)
    entry.second = skeleton->getBone(entry.first)->getInitialOrientation() * entry.second;
}

Ogre::Vector3 Pose::getBonePositionInPose(const Ogre::Skeleton* skeleton,
                                          const std::string& boneName, const Pose& pose) {
  if (!skeleton->hasBone(boneName))
    throw PelmoException("No bone in the skeleton with this name: " + boneName);
  const Ogre::Node* node = skeleton->getBone(boneName);
  Ogre::Vector3 p = node->getPosition();
  // Climbs from the bone to its root, taking p from each parent's space into the next one up:
  // rotate first, then add the parent's position. With p = (1, 0, 0) and a parent at (0, 2, 0)
  // turned 90 degrees about z, p becomes (0, 1, 0) and then (0, 3, 0). The bone's own rotation
  // plays no part, and an ancestor without an entry in the pose adds only its position.
  while (node->getParent() != nullptr) {
    const Ogre::Bone* parent = dynamic_cast<const Ogre::Bone*>(node->getParent());
    if (parent == nullptr)
      throw PelmoException(
          "Skeleton finished before finding specified ancestor. Parent of Bone is not a Bone!!!");
    const auto rotation = pose.boneRotations.find(parent->getHandle());
    if (rotation != pose.boneRotations.end())
      p = parent->getPosition() + rotation->second * p;
    else
      p = parent->getPosition() + p;
    node = parent;
  }
  return p;
}

std::string Pose::dump() const {
  std::ostringstream out;
  out << "Pelmo::Pose data:\n";
  out << "\tRoot Translation"
      << (hasRootTranslation() ? Ogre::StringConverter::toString(rootTranslation) : "not_set")
      << "\n";
  out << "\tSkeleton Bone Rotations:\n";
  for (const auto& entry : boneRotations)
    out << "\t\t" << entry.first << " - " << Ogre::StringConverter::toString(entry.second) << "\n";
  out << "\tBlend Shape Weights:\n";
  for (const auto& entry : blendShapeWeights)
    out << "\t\t" << entry.first << " - " << entry.second << "\n";
  return out.str();
}

}  // namespace Pelmo
