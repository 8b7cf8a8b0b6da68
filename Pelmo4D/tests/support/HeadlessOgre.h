#pragma once
#include <OgreSkeleton.h>

#include <memory>
#include <string>

namespace Ogre {
class LogManager;
class Root;
}  // namespace Ogre

namespace pelmo_test {

// An OGRE root without a render system or window: enough for skeletons, animations and maths.
class HeadlessOgre {
 public:
  HeadlessOgre();
  ~HeadlessOgre();

  // A manual skeleton of the given name: created, empty.
  Ogre::SkeletonPtr createSkeleton(const std::string& name);

  // The upper body of a humanoid facing +z (right arm along -x), in metres, with identity bone
  // orientations: "Hips" (root) > "spine1" > "spine2" > "spine3" > per side "...Shoulder",
  // "...Arm", "...ArmRoll", "...ForeArm", "...ForeArmRoll", "...Hand".
  Ogre::SkeletonPtr createUpperBody(const std::string& name = "upper_body");

 private:
  std::unique_ptr<Ogre::LogManager> m_logs;
  std::unique_ptr<Ogre::Root> m_root;
};

}  // namespace pelmo_test

namespace pelmo_test {

// Same orientation (q and -q are the same), component by component within the tolerance.
bool sameRotation(const Ogre::Quaternion& a, const Ogre::Quaternion& b, float tolerance = 1e-5f);

}  // namespace pelmo_test
