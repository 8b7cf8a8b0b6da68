// The offset animation generator on the generated skinned body with an imported animation whose
// IK-bone tracks end at different times. Driven from the test's thread; needs an X display.
#include <gtest/gtest.h>

#include <OgreAnimation.h>
#include <OgreAnimationTrack.h>
#include <OgreBone.h>
#include <OgreEntity.h>
#include <OgreKeyFrame.h>
#include <OgreMesh.h>
#include <OgreSceneNode.h>
#include <OgreSkeleton.h>

#include <filesystem>
#include <limits>
#include <memory>
#include <regex>

#include "animation/ClipTrack.h"
#include "animation/OffsetAnimationGenerator.h"
#include "animation/Pose.h"
#include "ik/IKSystem.h"
#include "scene/AnimatedObject.h"
#include "scene/PelmoScene.h"
#include "support/CharacterFixtures.h"
#include "support/EngineTestSupport.h"
#include "support/ReasonOf.h"

using namespace Pelmo;
using pelmo_test::reasonOf;

namespace {

// Lists the key times in track order. The tests compare them exactly, which works because 0.25,
// 0.5, 1 and 2 have exact binary values.
std::vector<float> keyTimes(const Ogre::NodeAnimationTrack* track) {
  std::vector<float> times;
  for (unsigned short k = 0; k < track->getNumKeyFrames(); ++k)
    times.push_back(track->getKeyFrame(k)->getTime());
  return times;
}

// An IK system that counts its own destruction.
class CountedSystem : public IKSystem {
 public:
  // The counter is borrowed, so it must outlive the system. The test declares its int before the
  // generators, which are therefore destroyed first.
  explicit CountedSystem(int* destroyed) : m_destroyed(destroyed) {}
  ~CountedSystem() override { ++*m_destroyed; }
  std::vector<std::string> getEffectorNames() const override { return {"hand"}; }
  // No bones and empty solve and pose steps: the copy test looks only at who holds the system and
  // never bakes an animation with it.
  std::vector<std::string> getBoneNames() const override { return {}; }
  void solve(const std::vector<Ogre::Vector3>&) override {}
  void applyToPose(Pose&) override {}
  void readFromPose(const Pose&) override {}

 private:
  int* m_destroyed;
};

class OffsetAnimationGeneratorTest : public testing::Test {
 protected:
  // The order matters: the mesh, its animrefs list and the wave file are on disk before loadMesh,
  // because the tests look up "wave" on the loaded skeleton. The generator comes last, since
  // making one throws while the object has no mesh or no skeleton.
  OffsetAnimationGeneratorTest() : scene(viewer->createScene("offsets")) {
    pelmo_test::copyTestMeshes("chars");
    std::filesystem::create_directories("chars/anims");
    pelmo_test::writeTextFile("chars/anims/wave.xml", pelmo_test::unevenWaveAnimationsFile("wave"));
    pelmo_test::writeTextFile("chars/TestSkinned.animrefs", "anims/wave.xml\n");
    viewer->showScene(scene);
    body = viewer->createAnimatedObject("body");
    scene->attachObject(body);
    body->loadMesh("chars/TestSkinned.mesh");
    // The unchecked cast relies on the entity being the first object attached to the body's
    // highest attach node.
    entity = static_cast<Ogre::Entity*>(body->getHighestAttachNode()->getAttachedObject(0));
    skeleton = entity->getMesh()->getSkeleton().get();
    generator.reset(body->createJacobianOffsetGenerator());
  }

  // Samples first and composes the binding pose afterwards, because sampling replaces the
  // rotations in the pose. The position query ignores the root translation, so source and copy are
  // compared by their joint rotations alone.
  Ogre::Vector3 handAt(const std::string& animation, float time) {
    Pose pose;
    Pose::sampleSkeletalAnimation(skeleton->getAnimation(animation),
                                  skeleton->getRootBones().front()->getHandle(), time, pose);
    Pose::addInitialState(pose, skeleton);
    return Pose::getBonePositionInPose(skeleton, "RightHand", pose);
  }

  // Declared first because the scene initializer already uses it. Members are destroyed in reverse
  // order, so the generator goes before the viewer.
  pelmo_test::HostedViewer viewer;
  PelmoScene* scene;
  AnimatedObject* body;
  Ogre::Entity* entity;
  Ogre::Skeleton* skeleton;
  // createJacobianOffsetGenerator returns a raw pointer that the caller has to delete; this member
  // takes it over.
  std::unique_ptr<OffsetAnimationGenerator> generator;
};

}  // namespace

// Copies drive the same IK system; it goes once, with the last generator that holds it.
TEST(OffsetAnimationGeneratorCopies, DriveTheSameSystemWhichGoesWithTheLastOfThem) {
  int destroyed = 0;
  auto original =
      std::make_unique<OffsetAnimationGenerator>(std::make_unique<CountedSystem>(&destroyed));
  IKSystem* system = original->getIKSystem();
  {
    OffsetAnimationGenerator copy(*original);
    EXPECT_EQ(system, copy.getIKSystem());
    OffsetAnimationGenerator assigned(std::make_unique<CountedSystem>(&destroyed));
    // The assignment drops the last hold on the second system, which raises the count to 1.
    assigned = copy;
    EXPECT_EQ(1, destroyed) << "the system the assigned generator had alone";
    EXPECT_EQ(system, assigned.getIKSystem());
  }
  // Both copies are gone at the end of the block, but the count stays at 1 because the original
  // still holds the first system.
  EXPECT_EQ(1, destroyed);
  EXPECT_EQ(std::vector<std::string>{"hand"}, original->getIKSystem()->getEffectorNames());
  original.reset();
  EXPECT_EQ(2, destroyed);
}

TEST_F(OffsetAnimationGeneratorTest, RekeysTheIKBonesAtTheMergedKeyTimesOfUnequalTracks) {
  // One switch per effector, and this generator has two. Only the first is on, and the right hand
  // is the one measured below.
  const std::string name = generator->generateAnim(body, "wave", Vect3(0.0f, 0.1f, 0.05f),
                                                   std::vector<bool>{true, false});
  std::smatch number;
  // The number depends on what was generated before, so it is captured instead of fixed. The match
  // is asserted because the last part of the test computes the next name from number[1].
  ASSERT_TRUE(std::regex_match(name, number, std::regex("wave-offset-animation_(\\d+)"))) << name;
  const Ogre::Animation* copy = skeleton->getAnimation(name);
  EXPECT_FLOAT_EQ(2.0f, copy->getLength());
  for (const std::string& bone : generator->getIKSystem()->getBoneNames()) {
    const unsigned short h = skeleton->getBone(bone)->getHandle();
    ASSERT_TRUE(copy->hasNodeTrack(h)) << bone;
    // The hand's key at 0.25 is missing from this list: the merge takes in the tracks of the IK
    // bones only.
    EXPECT_EQ((std::vector<float>{0.0f, 0.5f, 1.0f, 2.0f}), keyTimes(copy->getNodeTrack(h)))
        << bone;
  }
  // The hand is outside the IK system: its track is copied as it was.
  const unsigned short hand = skeleton->getBone("RightHand")->getHandle();
  EXPECT_EQ((std::vector<float>{0.0f, 0.25f}), keyTimes(copy->getNodeTrack(hand)));
  EXPECT_TRUE(entity->getMesh()->hasAnimation(name));

  // The right hand follows the source moved by the offset (0.11 long), as near as the joint
  // limits let the IK come.
  for (float t : {0.0f, 1.0f}) {
    // Both sampled times, 0 and 1, are baked key times, so interpolation between keys adds no
    // error of its own.
    const Ogre::Vector3 wanted = handAt("wave", t) + Ogre::Vector3(0.0f, 0.1f, 0.05f);
    EXPECT_LT((handAt(name, t) - wanted).length(), 0.05f) << "at " << t;
    // A separate demand, not a result of the bound above: being within 0.05 of a target 0.112 away
    // only proves a move of about 0.062.
    EXPECT_GT((handAt(name, t) - handAt("wave", t)).length(), 0.07f) << "at " << t;
  }

  // The counter goes on; the new animation can be played at once.
  const std::string next =
      generator->generateAnim(body, "wave", Vect3(), std::vector<bool>{false, false});
  EXPECT_EQ("wave-offset-animation_" + std::to_string(std::stoi(number[1]) + 1), next);
  // The track belongs to the caller. It is made only to show that the new name can be played, then
  // deleted.
  delete body->newClipAnimationTrack(next);
}

// The source is skeletal only (no pose animation of its name): so is the playable copy.
TEST_F(OffsetAnimationGeneratorTest, AnimationWithoutIKBoneTracksGetsOneKeyAtTheLargestFloat) {
  Ogre::Animation* handOnly = skeleton->createAnimation("handonly", 1.0f);
  const unsigned short hand = skeleton->getBone("RightHand")->getHandle();
  // The hand is not an IK bone, so this animation leaves the merged walk with no key time at all.
  handOnly->createNodeTrack(hand, skeleton->getBone(hand))->createNodeKeyFrame(0.0f);
  // An entity keeps its own set of animation states, which does not learn of an animation added to
  // the skeleton later until it is refreshed.
  entity->refreshAvailableAnimationState();
  const std::string name =
      generator->generateAnim(body, "handonly", Vect3(), std::vector<bool>{false, false});
  const Ogre::Animation* copy = skeleton->getAnimation(name);
  const unsigned short spine = skeleton->getBone("spine2")->getHandle();
  // The value the key time walk reports when no track has a key becomes the time of the single
  // baked key.
  EXPECT_EQ((std::vector<float>{std::numeric_limits<float>::max()}),
            keyTimes(copy->getNodeTrack(spine)));
  EXPECT_FALSE(entity->getMesh()->hasAnimation(name));
  delete body->newClipAnimationTrack(name);
}

TEST_F(OffsetAnimationGeneratorTest, RefusesWhatItCannotBake) {
  EXPECT_EQ("The number of effectors (2) doesn't match the number of apply switches provided (3)",
            reasonOf([&] {
              generator->generateAnim(body, "wave", Vect3(), std::vector<bool>{true, true, true});
            }));
  EXPECT_EQ("No animation named 'nope' for AnimatedObject 'body'", reasonOf([&] {
              generator->generateAnim(body, "nope", Vect3(), std::vector<bool>{true, true});
            }));
  // One object passes through two stages, first without an entity and then with a mesh that has no
  // skeleton. The expectations for the first stage must therefore stand before loadMesh.
  AnimatedObject* empty = viewer->createAnimatedObject("empty");
  EXPECT_EQ("No Entity for AnimatedObject 'empty'", reasonOf([&] {
              generator->generateAnim(empty, "wave", Vect3(), std::vector<bool>{true, true});
            }));
  // The delete frees the generator if the call returns one instead of throwing, so a failing test
  // does not leak it.
  EXPECT_EQ("No MESH for this Animated Object",
            reasonOf([&] { delete empty->createJacobianOffsetGenerator(); }));
  empty->loadMesh("chars/TestBox.mesh");
  EXPECT_EQ("No Skeleton for this Animated Object Entity",
            reasonOf([&] { delete empty->createJacobianOffsetGenerator(); }));
  EXPECT_EQ("No Skeleton for AnimatedObject 'empty'", reasonOf([&] {
              generator->generateAnim(empty, "wave", Vect3(), std::vector<bool>{true, true});
            }));
  viewer->destroyObject(empty);
}
