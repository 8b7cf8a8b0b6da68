// The animated object on the generated skinned body and pose box: the frame step with a master
// track, the ".animrefs" and ".bindings" files, clips and queries, IK, meshes on bones and pose
// recording. Driven from the test's thread; needs an X display.
#include <gtest/gtest.h>

#include <OgreAnimation.h>
#include <OgreAnimationTrack.h>
#include <OgreBone.h>
#include <OgreEntity.h>
#include <OgreMesh.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreSkeletonInstance.h>

#include <OgreKeyFrame.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "animation/ClipTrack.h"
#include "animation/ParallelTrack.h"
#include "core/PelmoException.h"
#include "scene/AnimatedObject.h"
#include "scene/PelmoScene.h"
#include "support/CharacterFixtures.h"
#include "support/EngineTestSupport.h"
#include "support/HeadlessOgre.h"
#include "support/ReasonOf.h"

using namespace Pelmo;
using pelmo_test::reasonOf;

namespace {

// The paths are relative to the working directory. The tests write their side files next to these
// meshes under the same base name, for example "chars/TestSkinned.animrefs", and loading a mesh
// picks them up.
const std::string kSkinned = "chars/TestSkinned.mesh";
const std::string kPoses = "chars/TestPoses.mesh";
const std::string kBox = "chars/TestBox.mesh";

class AnimatedObjectTest : public testing::Test {
 protected:
  // The meshes are copied before any test can load one. The update at time 0 puts the viewer's
  // clock where the member now starts, so the first run() advances by exactly its own dt.
  AnimatedObjectTest() : scene(viewer->createScene("characters")) {
    pelmo_test::copyTestMeshes("chars");
    viewer->showScene(scene);
    viewer->update(0.0f);
  }

  // The viewer makes the character, and the caller gets a borrowed pointer. Files that loading
  // should find beside the mesh must be written before this is called, because loadMesh reads
  // them.
  AnimatedObject* character(const std::string& name, const std::string& mesh) {
    AnimatedObject* object = viewer->createAnimatedObject(name);
    scene->attachObject(object);
    object->loadMesh(mesh);
    return object;
  }

  // The viewer expects the absolute time, not the length of a step. The sum is kept in a member so
  // that several calls in one test continue the same clock.
  void run(int count, float dt) {
    for (int i = 0; i < count; ++i) {
      now += dt;
      viewer->update(now);
    }
  }

  // Takes the first object attached to the node to be the mesh entity, and the cast is unchecked.
  // Use it only while the object has a mesh loaded.
  static Ogre::Entity* entityOf(SceneObject* object) {
    return static_cast<Ogre::Entity*>(object->getHighestAttachNode()->getAttachedObject(0));
  }
  static Ogre::Bone* bone(SceneObject* object, const std::string& name) {
    // This is the entity's own skeleton instance, so the pose read here belongs to this one
    // character even when others share its mesh.
    return entityOf(object)->getSkeleton()->getBone(name);
  }
  static std::string engineLog() { return vantor::test::ReadFile("pelmo.log"); }
  // A recording holds a pose animation: the skinned body's mesh gets one from its ".animrefs"
  // list as the first character loads it, so that its characters can take recordings back.
  static void givePoseAnimationsToSkinnedMesh() {
    std::filesystem::create_directories("chars/anims");
    pelmo_test::writeTextFile("chars/anims/wave.xml", pelmo_test::unevenWaveAnimationsFile("wave"));
    pelmo_test::writeTextFile("chars/TestSkinned.animrefs", "anims/wave.xml\n");
  }

  pelmo_test::HostedViewer viewer;
  PelmoScene* scene;
  float now = 0.0f;
};

}  // namespace

TEST_F(AnimatedObjectTest, ClipOnTheMasterTrackTurnsTheBonesEachFrame) {
  AnimatedObject* body = character("body", kSkinned);
  EXPECT_EQ(SceneObject::ANIMATED_OBJECT, body->getObjectType());
  EXPECT_TRUE(bone(body, "RightArm")->isManuallyControlled());

  // Without a master track nothing is applied, not even while recording.
  body->startAnimationRecording("unused.xml", "none");
  run(2, 0.1f);
  EXPECT_EQ(Ogre::Quaternion::IDENTITY, bone(body, "RightArm")->getOrientation());

  // The mixer stays with the test, and the character is handed a plain pointer to it. That is why
  // the master track is set back to null before the test ends: local variables are destroyed
  // before the fixture's viewer.
  std::unique_ptr<ParallelTrack> mixer(new ParallelTrack("mixer"));
  ClipTrack* clip = body->newClipAnimationTrack("Wave", false, 0.0f, false);
  EXPECT_EQ("Wave", clip->getAnimName());
  mixer->addTrack(clip, 0);
  body->setMasterTrack(mixer.get());
  run(1, 0.1f);  // blends in at once, then plays
  run(9, 0.1f);  // one second into "Wave": the arms are up
  const Ogre::Radian raised = bone(body, "RightArm")->getOrientation().getRoll();
  // Ten frames of 0.1 seconds make one second of "Wave". The arms mirror each other, so the right
  // one rolls by -1.2 rad and the left one by +1.2.
  EXPECT_NEAR(-1.2f, raised.valueRadians(), 0.05f);
  EXPECT_NEAR(1.2f, bone(body, "LeftArm")->getOrientation().getRoll().valueRadians(), 0.05f);
  Vect3 hand;
  body->getBonePosition("RightHand", hand);
  EXPECT_GT(hand.y, 1.5f);  // the hand went up from shoulder height (1.47)

  // Cleared master track: the last pose stays.
  body->setMasterTrack(nullptr);
  run(3, 0.1f);
  EXPECT_NEAR(raised.valueRadians(),
              bone(body, "RightArm")->getOrientation().getRoll().valueRadians(), 1e-5f);
  body->stopAnimationRecording();
}

TEST_F(AnimatedObjectTest, AnimrefsListLoadsItsFilesAndLogsTheFailingOne) {
  std::filesystem::create_directories("chars/anims");
  pelmo_test::writeTextFile("chars/anims/wave.xml", pelmo_test::unevenWaveAnimationsFile("wave"));
  pelmo_test::writeTextFile("chars/anims/sway.xml", pelmo_test::unevenWaveAnimationsFile("sway"));
  // The list mixes Windows line ends, blank lines, padding around a name and commented lines.
  // Names are taken relative to the mesh's folder, so "missing.xml" is looked for as
  // "chars/missing.xml". The last line comes after the failing one on purpose: finding "sway"
  // shows that loading went on.
  pelmo_test::writeTextFile("chars/TestSkinned.animrefs",
                            "# extra animations\r\n\r\n \t \r\n  anims/wave.xml\t\r\n"
                            "missing.xml\r\n#anims/sway.xml\r\nanims/sway.xml\r\n");
  AnimatedObject* body = character("body", kSkinned);
  std::vector<std::string> animations;
  body->getAnimationList(animations);
  EXPECT_NE(animations.end(), std::find(animations.begin(), animations.end(), "wave"));
  EXPECT_NE(animations.end(), std::find(animations.begin(), animations.end(), "sway"));

  const std::string log = engineLog();
  EXPECT_NE(std::string::npos, log.find("Loading animrefs file: chars/TestSkinned.animrefs"));
  EXPECT_NE(std::string::npos,
            log.find("Exception loading animations from file 'chars/missing.xml':"));
  EXPECT_NE(std::string::npos, log.find(". Skipping to next..."));
  // The mesh's steps in their order: bones under manual control, the pose-control name, done.
  const size_t manual =
      log.find("Setting all bones to manual control for skeleton 'TestSkinned.skeleton'");
  const size_t named = log.find("for AnimatedObject body");
  const size_t loaded = log.find("AnimatedObject body mesh loaded.");
  EXPECT_NE(std::string::npos, manual);
  EXPECT_NE(std::string::npos, loaded);
  EXPECT_LT(manual, named);
  // This also covers a missing middle message. npos is the largest size_t value, so if named were
  // not found it could not be less than loaded.
  EXPECT_LT(named, loaded);
  // No ".bindings" beside the skinned body: logged, loading goes on.
  EXPECT_NE(std::string::npos,
            log.find("Exception loading WrinkleSystem bindings for mesh 'chars/TestSkinned.mesh'"));
}

TEST_F(AnimatedObjectTest, BindingsFileBindsTheWrinkleSectionsPosesAndDrivesBlendShapes) {
  // Raise appears in two sections with different numbers: 3 must win over 7, since only the
  // WRINKLE_SYSTEM section counts. Tab, "=" and ":" all serve as separators. Ghost is a pose the
  // mesh lacks, so it is logged and left out, and as the third reference it also triggers the
  // warning about too many poses.
  pelmo_test::writeTextFile("chars/TestPoses.bindings",
                            "lead=1\n[OTHER]\nRaise=7\n[WRINKLE_SYSTEM]\nRaise\t3\nGhost=4\n"
                            "Widen:5\n");
  AnimatedObject* box = character("box", kPoses);
  EXPECT_EQ((std::map<std::string, int>{{"Raise", 3}, {"Widen", 5}}),
            box->getWrinklePoseBindings());
  const std::string log = engineLog();
  EXPECT_NE(std::string::npos,
            log.find("WARNING: more referenced poses in the 'WRINKLE_SYSTEM' definition than "
                     "available poses in the mesh!"));
  EXPECT_NE(std::string::npos,
            log.find("ERROR: 'Ghost' pose referenced in bindings file 'chars/TestPoses.bindings' "
                     "could not be found in mesh 'TestPoses.mesh'"));

  // Reloading reads the file again. When the section is missing the call throws, and the earlier
  // bindings must be gone as well instead of lingering from the previous file.
  pelmo_test::writeTextFile("chars/TestPoses.bindings", "[OTHER]\nRaise=1\n");
  EXPECT_EQ(
      "Exception loading Wrinkle System bindings file 'chars/TestPoses.bindings': cannot find a "
      "WRINKLE_SYSTEM section in it.",
      reasonOf([&] { box->loadWrinklePoseBindings(); }));
  EXPECT_TRUE(box->getWrinklePoseBindings().empty());

  // A mesh without skeleton: a master track drives blend shapes only.
  EXPECT_NE(std::string::npos, box->getCurrentPoseDump().find("\t\t1 - 0\n"));
  Ogre::Animation* raise = entityOf(box)->getMesh()->createAnimation("raise", 1.0f);
  // Track 0 addresses the mesh's shared vertex data. A single key frame at time 0 keeps the
  // weights constant over the whole animation, so the result does not depend on how far the clip
  // has played.
  Ogre::VertexPoseKeyFrame* key =
      raise->createVertexTrack(0, Ogre::VAT_POSE)->createVertexPoseKeyFrame(0.0f);
  key->addPoseReference(0, 0.75f);
  key->addPoseReference(1, 0.25f);
  // The entity built its set of animation states when it was created, before "raise" existed.
  // Without this refresh the clip would find no state of that name.
  entityOf(box)->refreshAvailableAnimationState();
  std::unique_ptr<ClipTrack> clip(box->newClipAnimationTrack("raise"));
  box->setMasterTrack(clip.get());
  run(1, 0.1f);
  EXPECT_NE(std::string::npos, box->getCurrentPoseDump().find("\t\t0 - 0.75\n\t\t1 - 0.25\n"));
  box->setMasterTrack(nullptr);
}

TEST_F(AnimatedObjectTest, ClipLookupQueriesAndTheirErrors) {
  AnimatedObject* body = character("body", kSkinned);
  AnimatedObject* empty = viewer->createAnimatedObject("empty");
  scene->attachObject(empty);
  EXPECT_EQ("No Mesh loaded for this object", reasonOf([&] { empty->newClipAnimationTrack("x"); }));
  EXPECT_EQ("No MESH for this Animated Object", reasonOf([&] {
              Vect3 v;
              empty->getBonePosition("spine2", v);
            }));
  EXPECT_EQ("No Entity for AnimatedObject 'empty'",
            reasonOf([&] { empty->calcAnimCenter("Wave", {}); }));
  // Only the start of the message is compared, by asking that the text be found at position 0.
  // What follows is the detail of the underlying error, which the test leaves open.
  EXPECT_EQ(0u, reasonOf([&] {
                  body->newClipAnimationTrack("Nope");
                }).find("Exception retrieving AnimationState for 'Nope': "));
  EXPECT_EQ("No animation named 'Nope' for AnimatedObject 'body'",
            reasonOf([&] { body->calcAnimCenter("Nope", {}); }));
  EXPECT_EQ("No bone in the skeleton with this name: Tail",
            reasonOf([&] { body->calcAnimCenter("Bow", {"Tail"}); }));

  // The empty bone list gives the centre of the empty box.
  const Vect3 none = body->calcAnimCenter("Bow", {});
  EXPECT_EQ(0.0f, none.x);
  // spine3 leans forward (about x) and back in "Bow": the box of the shoulders spans the lean.
  const Vect3 centre = body->calcAnimCenter("Bow", {"RightShoulder", "LeftShoulder"});
  EXPECT_NEAR(0.0f, centre.x, 1e-4f);
  EXPECT_GT(centre.z, 0.01f);

  body->applyPoseFromAnim("Bow", 0.5f);
  EXPECT_NEAR(0.6f, bone(body, "spine3")->getOrientation().getPitch().valueRadians(), 1e-3f);

  Ogre::Bone* hand = bone(body, "RightHand");
  Ogre::Bone* spine3 = bone(body, "spine3");
  EXPECT_EQ(Ogre::Matrix4::IDENTITY, AnimatedObject::getTransformationBetweenBones(hand, hand));
  const Ogre::Matrix4 up = AnimatedObject::getTransformationBetweenBones(hand, spine3);
  // The six numbers are the x offsets of the bones on the way from the hand up to spine3, 0.70 in
  // total. The result places the hand in the frame of spine3.
  EXPECT_NEAR(-0.05f - 0.12f - 0.14f - 0.14f - 0.13f - 0.12f, up.getTrans().x, 1e-5f);
  // The left hand is not an ancestor of the right one, so the walk up the parents runs past the
  // root without meeting it and must end in an error.
  EXPECT_EQ("Skeleton finished before finding specified ancestor", reasonOf([&] {
              AnimatedObject::getTransformationBetweenBones(hand, bone(body, "LeftHand"));
            }));
  viewer->destroyObject(empty);
}

TEST_F(AnimatedObjectTest, IKMovesTheHandsAndResetClearsTheSystems) {
  AnimatedObject* body = character("body", kSkinned);
  Vect3 right, left;
  body->getBonePosition("RightHand", right);
  body->getBonePosition("LeftHand", left);
  // Without a system the current pose is applied unchanged.
  body->setHandleBonePosition({right, left, Vect3(9, 9, 9)});
  EXPECT_EQ(Ogre::Quaternion::IDENTITY, bone(body, "RightArm")->getOrientation());

  body->installIKJacobianSystem();
  const Vect3 target(right.x + 0.15f, right.y + 0.2f, right.z + 0.2f);
  body->setHandleBonePosition({target, left});
  Vect3 reached;
  body->getBonePosition("RightHand", reached);
  // Joint limits keep the hand from reaching exactly: it closes most of the 0.32 gap, and the
  // other hand stays near its place.
  const auto distance = [](const Vect3& a, const Vect3& b) {
    return (Ogre::Vector3(a.x, a.y, a.z) - Ogre::Vector3(b.x, b.y, b.z)).length();
  };
  // The target is sqrt(0.15² + 0.2² + 0.2²), about 0.32, away from the start, so the hand has to
  // end within about 0.08 of it.
  EXPECT_LT(distance(reached, target), distance(right, target) / 4);
  Vect3 otherHand;
  body->getBonePosition("LeftHand", otherHand);
  EXPECT_LT(distance(otherHand, left), 0.05f);
  EXPECT_EQ("Two target positions are needed, got 1",
            reasonOf([&] { body->setHandleBonePosition(std::vector<Vect3>{target}); }));

  body->resetAnimatedObject();
  body->resetAnimatedObject();  // no system left: identities again
  EXPECT_EQ(Ogre::Quaternion::IDENTITY, bone(body, "RightArm")->getOrientation());
  // Asks for the same targets that moved the arm before. The arm staying at identity shows that
  // the reset removed the IK system itself and not just the pose it had produced.
  body->setHandleBonePosition({target, left});
  EXPECT_EQ(Ogre::Quaternion::IDENTITY, bone(body, "RightArm")->getOrientation());
}

TEST_F(AnimatedObjectTest, MeshesHangOnBonesUntilDetached) {
  AnimatedObject* body = character("body", kSkinned);
  // Counts the entities of the whole scene manager, the character's own included. Comparing with
  // this baseline later reveals any entity that a failed attach or a detach leaves behind.
  const size_t entitiesBefore = viewer->getSceneManager()->getMovableObjects("Entity").size();
  const std::string a = body->attachMeshToBodyPart(kBox, "RightHand");
  const std::string b = body->attachMeshToBodyPart(kBox, "RightHand");
  const std::string c = body->attachMeshToBodyPart(kBox, "LeftHand");
  std::vector<std::string> names = {"kept"};
  body->listAttachedMeshes(names);
  // The names are appended to what the caller's list already holds, hence "kept" at the front, and
  // they come in sorted order. The generated names are not known beforehand, so the expectation is
  // sorted the same way.
  std::vector<std::string> expected = {a, b, c};
  std::sort(expected.begin(), expected.end());
  expected.insert(expected.begin(), "kept");
  EXPECT_EQ(expected, names);

  const std::string failed = reasonOf([&] { body->attachMeshToBodyPart(kBox, "Tail"); });
  EXPECT_EQ(0u, failed.find("Exception attaching Mesh 'chars/TestBox.mesh' to body part 'Tail': "));
  // The attach to an unknown bone must clean up after itself: still three entities above the
  // baseline, none left from the failed call.
  EXPECT_EQ(entitiesBefore + 3, viewer->getSceneManager()->getMovableObjects("Entity").size());

  body->detachMesh("not-attached");
  body->detachMeshesFromBodyPart("RightHand");
  names.clear();
  body->listAttachedMeshes(names);
  EXPECT_EQ(std::vector<std::string>{c}, names);
  body->detachMesh(c);
  names.clear();
  body->listAttachedMeshes(names);
  EXPECT_TRUE(names.empty());
  EXPECT_EQ(entitiesBefore, viewer->getSceneManager()->getMovableObjects("Entity").size());

  // Meshes still attached go with the character's mesh.
  body->attachMeshToBodyPart(kBox, "LeftHand");
  body->removeMesh();
  // One below the baseline, because the character's own entity was part of that count. The mesh on
  // the left hand must have gone along with it, or the number would equal the baseline.
  EXPECT_EQ(entitiesBefore - 1, viewer->getSceneManager()->getMovableObjects("Entity").size());
}

TEST_F(AnimatedObjectTest, RecordedFramesReimportAndAnUnwritableFileKeepsTheRecording) {
  givePoseAnimationsToSkinnedMesh();
  AnimatedObject* body = character("body", kSkinned);
  std::unique_ptr<ClipTrack> clip(body->newClipAnimationTrack("Wave", false, 0.0f, false));
  body->setMasterTrack(clip.get());
  body->startAnimationRecording("no/such/folder/rec.xml", "recorded");
  run(3, 0.25f);
  // The unusable path shows up when the recording is stopped, not when it is started. The
  // recording must stay active after the failure, since its poses would otherwise be lost.
  EXPECT_EQ(0u, reasonOf([&] {
                  body->stopAnimationRecording();
                }).find("Cannot open the recording file 'no/such/folder/rec.xml'"));
  EXPECT_TRUE(body->isRecording());

  // Starting again while a recording is active changes the target file and keeps the poses
  // gathered so far. The three key frames found further down come from the frames run before this
  // call.
  body->startAnimationRecording("rec.xml", "recorded");  // same poses, another file
  body->setMasterTrack(nullptr);
  body->stopAnimationRecording();
  EXPECT_FALSE(body->isRecording());
  const std::string text = vantor::test::ReadFile("rec.xml");
  // Times are counted from the first recorded frame: three frames 0.25 apart lie at 0, 0.25 and
  // 0.5, so the length is 0.5 and not 0.75.
  EXPECT_EQ(0u, text.find("<mesh_animations version=\"1_1\">\n<skeletal_animations>\n"
                          "<skeletal_animation name=\"recorded\" length=\"0.5\">\n"));
  EXPECT_EQ(std::string::npos, text.find("translate="));  // the root never moved

  AnimatedObject* copy = character("copy", kSkinned);
  copy->importMeshAnimations("rec.xml");
  const Ogre::Animation* recorded = entityOf(copy)->getSkeleton()->getAnimation("recorded");
  EXPECT_FLOAT_EQ(0.5f, recorded->getLength());
  const unsigned short arm = bone(copy, "RightArm")->getHandle();
  ASSERT_TRUE(recorded->hasNodeTrack(arm));
  EXPECT_EQ(3u, recorded->getNodeTrack(arm)->getNumKeyFrames());
  // A bone that never turned has key frames with only their time.
  EXPECT_NE(std::string::npos, text.find("<node_track associated_node=\"RightHand\">\n"
                                         "<node_keyframe time=\"0\" />\n"));

  // Stopping without a start writes nothing.
  body->stopAnimationRecording();
}

// Poses handed in directly may come from a larger skeleton: bones and blend shapes this mesh
// lacks are left out of the file.
TEST_F(AnimatedObjectTest, StoredPosesSkipBonesAndBlendShapesTheMeshLacks) {
  AnimatedObject* body = character("body", kSkinned);
  Ogre::SkeletonInstance* skeleton = entityOf(body)->getSkeleton();
  const unsigned short arm = bone(body, "RightArm")->getHandle();
  const Ogre::Quaternion turn(Ogre::Degree(30), Ogre::Vector3::UNIT_X);
  std::map<float, Pose> poses;
  // Handles run from 0 to getNumBones() - 1, so the first value is one past the end and the second
  // lies far outside. Each also serves as the time of its pose, simply to give the map two
  // different keys.
  for (const unsigned short missing :
       {skeleton->getNumBones(), static_cast<unsigned short>(skeleton->getNumBones() + 5000)}) {
    Pose& pose = poses[static_cast<float>(missing)];
    // Stored rotations are full local orientations, so the turn is applied on top of the bone's
    // initial orientation. The arm is in both poses but must produce a single track.
    pose.boneRotations[arm] = bone(body, "RightArm")->getInitialOrientation() * turn;
    pose.boneRotations[missing] = turn;
    pose.blendShapeWeights[missing] = 0.5f;
  }
  std::ostringstream out;
  body->storeAnimation(out, "foreign", poses);
  const std::string text = out.str();
  size_t tracks = 0;
  // The space after "node_track" is part of the search text, so a longer tag that begins with the
  // same letters is not counted.
  for (size_t at = text.find("<node_track "); at != std::string::npos;
       at = text.find("<node_track ", at + 1))
    ++tracks;
  EXPECT_EQ(1u, tracks);
  EXPECT_NE(std::string::npos, text.find("<node_track associated_node=\"RightArm\">"));
  EXPECT_EQ(std::string::npos, text.find("<pose_reference"));
}

TEST_F(AnimatedObjectTest, RecordedNamesAreEscapedAndReadBack) {
  givePoseAnimationsToSkinnedMesh();
  AnimatedObject* body = character("body", kSkinned);
  std::unique_ptr<ClipTrack> clip(body->newClipAnimationTrack("Wave", false, 0.0f, false));
  body->setMasterTrack(clip.get());
  // Holds each character that matters inside a double-quoted XML attribute. The apostrophe needs
  // no escape there and is expected unchanged in the file.
  const std::string name = "say <\"hi\"> & 'bye'";
  body->startAnimationRecording("names.xml", name);
  run(2, 0.25f);
  body->setMasterTrack(nullptr);
  body->stopAnimationRecording();
  EXPECT_NE(
      std::string::npos,
      vantor::test::ReadFile("names.xml").find("name=\"say &lt;&quot;hi&quot;&gt; &amp; 'bye'\""));

  AnimatedObject* copy = character("copy", kSkinned);
  copy->importMeshAnimations("names.xml");
  // The name must survive the round trip in two places, because the file carries a skeletal
  // animation for the skeleton and a pose animation for the mesh.
  EXPECT_TRUE(entityOf(copy)->getMesh()->getSkeleton()->hasAnimation(name));
  EXPECT_TRUE(entityOf(copy)->getMesh()->hasAnimation(name));
}

TEST_F(AnimatedObjectTest, DeletingAnAnimationStopsEveryClipThatPlaysIt) {
  AnimatedObject* body = character("body", kSkinned);
  AnimatedObject* twin = character("twin", kSkinned);  // the same mesh: its animations too
  std::unique_ptr<ParallelTrack> mixer(new ParallelTrack("mixer"));
  ClipTrack* wave = body->newClipAnimationTrack("Wave", true, 0.0f, false);
  ClipTrack* bow = body->newClipAnimationTrack("Bow", true, 0.0f, false);
  mixer->addTrack(wave, 0);
  mixer->addTrack(bow, 1);
  body->setMasterTrack(mixer.get());
  std::unique_ptr<ClipTrack> twinWave(twin->newClipAnimationTrack("Wave", true, 0.0f, false));
  twin->setMasterTrack(twinWave.get());
  run(10, 0.1f);
  // Makes sure that the clip is really moving the arm before its animation is deleted. Without
  // this, the check for the binding pose at the end could pass with nothing ever having played.
  ASSERT_NEAR(-1.2f, bone(body, "RightArm")->getOrientation().getRoll().valueRadians(), 0.05f);

  body->deleteMeshAnimation("Wave");
  // The freed memory is taken and scribbled over: a clip still reading it reads garbage.
  std::vector<void*> scribbled;
  // Taking many blocks of exactly the size of an animation makes it likely that the allocator
  // hands out the freed one. Bytes of 0xFF read as NaN in floating point fields, so a stale read
  // would spoil the pose. The blocks are released after the frames have run, so the memory stays
  // overwritten meanwhile.
  for (int i = 0; i < 64; ++i) {
    scribbled.push_back(std::malloc(sizeof(Ogre::Animation)));
    std::memset(scribbled.back(), 0xFF, sizeof(Ogre::Animation));
  }
  run(3, 0.1f);
  for (void* block : scribbled) std::free(block);
  // The deletion went through one character, yet the twin's clip must be paused too, as both play
  // animations of the same mesh. The "Bow" clip in the same mixer has to go on playing.
  for (ClipTrack* clip : {wave, twinWave.get()}) EXPECT_EQ(ClipTrack::PAUSE, clip->getClipState());
  EXPECT_EQ(ClipTrack::PLAY, bow->getClipState());
  // Nothing moves the arms any more: they are back in the binding pose.
  EXPECT_TRUE(pelmo_test::sameRotation(Ogre::Quaternion::IDENTITY,
                                       bone(body, "RightArm")->getOrientation(), 1e-5f));

  // Deleting them all stops the rest; a clip made before stays paused.
  body->deleteAllMeshAnimations();
  run(2, 0.1f);
  EXPECT_EQ(ClipTrack::PAUSE, bow->getClipState());
  // Both tracks are local to the test and are destroyed before the viewer, so neither character
  // may keep a pointer to them.
  body->setMasterTrack(nullptr);
  twin->setMasterTrack(nullptr);
}
