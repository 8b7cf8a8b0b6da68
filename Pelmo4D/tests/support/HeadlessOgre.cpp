/*
 * Runs the part of OGRE that skeletons need and compares rotations. The constructor brings up the
 * singletons that the skeleton methods use, so the object must outlive the skeletons it hands out.
 * The upper body starts as an empty skeleton from the same class and is filled from the root bone
 * outwards.
 */
#include "support/HeadlessOgre.h"

#include <OgreBone.h>
#include <OgreLogManager.h>
#include <OgreRoot.h>
#include <OgreSkeletonManager.h>

#include <cmath>

namespace pelmo_test {

// Root creates a log manager of its own when none exists, so this one has to come first.
HeadlessOgre::HeadlessOgre() : m_logs(new Ogre::LogManager()) {
  m_logs->createLog("headless.log", true, false, true);  // no console, no file
  m_root.reset(new Ogre::Root("", "", ""));
}

HeadlessOgre::~HeadlessOgre() {
  // Root still logs while it shuts down, so the log manager goes last.
  m_root.reset();
  m_logs.reset();
}

Ogre::SkeletonPtr HeadlessOgre::createSkeleton(const std::string& name) {
  Ogre::SkeletonPtr skeleton = Ogre::SkeletonManager::getSingleton().create(
      name, Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME, true);
  // Marked loaded: the renderer frees the bones and animations of loaded skeletons only.
  skeleton->load();
  return skeleton;
}

Ogre::SkeletonPtr HeadlessOgre::createUpperBody(const std::string& name) {
  Ogre::SkeletonPtr skeleton = createSkeleton(name);
  // Positions are relative to the parent, which must already exist because it is looked up by
  // name. Adding up the chain puts the right hand at x = -0.70, y = 1.47.
  auto add = [&](const char* bone, const char* parent, float x, float y, float z) {
    Ogre::Bone* b = skeleton->createBone(bone);
    b->setPosition(x, y, z);
    if (parent != nullptr) skeleton->getBone(parent)->addChild(b);
  };
  add("Hips", nullptr, 0.0f, 1.0f, 0.0f);
  add("spine1", "Hips", 0.0f, 0.1f, 0.0f);
  add("spine2", "spine1", 0.0f, 0.1f, 0.0f);
  add("spine3", "spine2", 0.0f, 0.15f, 0.0f);
  for (const char* side : {"Right", "Left"}) {
    const float s = std::string(side) == "Right" ? -1.0f : 1.0f;
    const std::string p = side;
    add((p + "Shoulder").c_str(), "spine3", s * 0.05f, 0.12f, 0.0f);
    add((p + "Arm").c_str(), (p + "Shoulder").c_str(), s * 0.12f, 0.0f, 0.0f);
    add((p + "ArmRoll").c_str(), (p + "Arm").c_str(), s * 0.14f, 0.0f, 0.0f);
    add((p + "ForeArm").c_str(), (p + "ArmRoll").c_str(), s * 0.14f, 0.0f, 0.0f);
    add((p + "ForeArmRoll").c_str(), (p + "ForeArm").c_str(), s * 0.13f, 0.0f, 0.0f);
    add((p + "Hand").c_str(), (p + "ForeArmRoll").c_str(), s * 0.12f, 0.0f, 0.0f);
  }
  // Taken once all bones are placed, since this records their current transforms as the pose a
  // reset returns to.
  skeleton->setBindingPose();
  return skeleton;
}

}  // namespace pelmo_test

namespace pelmo_test {

bool sameRotation(const Ogre::Quaternion& a, const Ogre::Quaternion& b, float tolerance) {
  // For b = -a the dot product is negative, so b is negated back and every difference becomes 0.
  const float sign = a.Dot(b) < 0.0f ? -1.0f : 1.0f;
  return std::fabs(a.w - sign * b.w) <= tolerance && std::fabs(a.x - sign * b.x) <= tolerance &&
         std::fabs(a.y - sign * b.y) <= tolerance && std::fabs(a.z - sign * b.z) <= tolerance;
}

}  // namespace pelmo_test
