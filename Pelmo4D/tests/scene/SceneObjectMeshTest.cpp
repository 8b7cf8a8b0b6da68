// Scene object meshes with the generated test meshes: resource groups per folder, the pose
// meshes' "dummy_default", playing and stopping mesh animations, exporting, importing and
// deleting them, materials and face culling, the text dumps, and a rendered animated character.
// Driven from the test's thread; needs an X display.
#include <gtest/gtest.h>

#include <OgreAnimation.h>
#include <OgreAnimationState.h>
#include <OgreAnimationTrack.h>
#include <OgreEntity.h>
#include <OgreImage.h>
#include <OgreKeyFrame.h>
#include <OgreMaterial.h>
#include <OgreMesh.h>
#include <OgrePass.h>
#include <OgreResourceGroupManager.h>
#include <OgreSceneNode.h>
#include <OgreSkeleton.h>
#include <OgreSubEntity.h>
#include <OgreTechnique.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/PelmoException.h"
#include "math/Color3.h"
#include "scene/AnimatedObject.h"
#include "scene/PelmoScene.h"
#include "scene/SceneObject.h"
#include "support/EngineTestSupport.h"
#include "support/HeadlessOgre.h"
#include "support/ReasonOf.h"

using namespace Pelmo;
using pelmo_test::reasonOf;
namespace fs = std::filesystem;

namespace {

// The trailing slash matters: this exact string is also the name the tests expect for the folder's
// resource group. The path is relative, so the tests have to run from the directory that holds
// media.
const std::string kMeshes = "media/meshes/";
const std::string kBox = kMeshes + "TestBox.mesh";
const std::string kPoses = kMeshes + "TestPoses.mesh";
const std::string kSkinned = kMeshes + "TestSkinned.mesh";

class SceneObjectMeshTest : public testing::Test {
 protected:
  // The update at time 0 gives the clock its starting point, so the first frame of run() already
  // advances the animations by a whole dt.
  SceneObjectMeshTest() : scene(viewer->createScene("meshes")) {
    viewer->showScene(scene);
    viewer->update(0.0f);
  }

  // Frames of dt seconds each.
  void run(int count, float dt) {
    // The viewer takes absolute time, not a step, so the sum is kept across calls: run(6, 0.25f)
    // followed by run(4, 0.25f) ends at 2.5 s.
    for (int i = 0; i < count; ++i) {
      now += dt;
      viewer->update(static_cast<float>(now));
    }
  }

  SceneObject* withMesh(const std::string& name, const std::string& file) {
    SceneObject* object = scene->createObject(name);
    object->loadMesh(file);
    return object;
  }

  // Relies on the entity being the first object attached to the node, and does not check the cast.
  // Call it while the object has a mesh, and fetch the entity again after a load or removal, since
  // those replace it.
  static Ogre::Entity* entityOf(SceneObject* object) {
    return static_cast<Ogre::Entity*>(object->getHighestAttachNode()->getAttachedObject(0));
  }

  // Ogre throws for a name the entity has no state for, so a successful lookup also shows that the
  // state exists.
  static Ogre::AnimationState* state(SceneObject* object, const std::string& animation) {
    return entityOf(object)->getAnimationState(animation);
  }

  // Declared before scene because members are built in this order and the constructor's
  // initialiser for scene already uses the viewer.
  pelmo_test::HostedViewer viewer;
  PelmoScene* scene;
  double now = 0.0;
};

}  // namespace

TEST_F(SceneObjectMeshTest, MeshesOfOneFolderShareAGroupAndFoldersKeepTheirOwnMeshes) {
  SceneObject* box = withMesh("box", kBox);
  SceneObject* poses = withMesh("poses", kPoses);
  Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
  // The group is named after the folder exactly as it was written in the mesh path.
  ASSERT_TRUE(groups.resourceGroupExists(kMeshes));
  EXPECT_EQ(kMeshes, entityOf(box)->getMesh()->getGroup());
  EXPECT_EQ(kMeshes, entityOf(poses)->getMesh()->getGroup());
  // The folder's material script came with its group.
  EXPECT_EQ("PelmoTest/Box", entityOf(box)->getSubEntity(0)->getMaterialName());

  // Another folder holding a different mesh under the same file name shows its own mesh.
  fs::create_directories(viewer.dir.file("other"));
  // The pose mesh takes the box's file name, so the pose count can tell the two apart below: 0 for
  // the real box, 2 for the copy. A lookup by file name alone would hand back the box again.
  fs::copy_file(kPoses, viewer.dir.file("other/TestBox.mesh"));
  fs::copy_file(kMeshes + "TestMeshes.material", viewer.dir.file("other/TestMeshes.material"));
  SceneObject* impostor = withMesh("impostor", viewer.dir.file("other/TestBox.mesh"));
  EXPECT_NE(entityOf(box)->getMesh(), entityOf(impostor)->getMesh());
  EXPECT_EQ(0u, entityOf(box)->getMesh()->getPoseList().size());
  EXPECT_EQ(2u, entityOf(impostor)->getMesh()->getPoseList().size());

  // A file name without a folder uses the default group.
  fs::copy_file(kBox, viewer.dir.file("TestBox.mesh"));
  // A bare file name has no folder to make a group from, so the default group must be given the
  // location before the load can find the file.
  groups.addResourceLocation(viewer.dir.path(), "FileSystem");
  SceneObject* plain = withMesh("plain", "TestBox.mesh");
  EXPECT_EQ(Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME,
            entityOf(plain)->getMesh()->getGroup());
}

TEST_F(SceneObjectMeshTest, PoseMeshesGetDummyDefaultOnceAtTheirFirstLoad) {
  SceneObject* one = withMesh("one", kPoses);
  // The second load gets the mesh that is already there. If it added the animation again, the
  // count of 1 checked below would be wrong.
  SceneObject* two = withMesh("two", kPoses);
  const Ogre::MeshPtr mesh = entityOf(one)->getMesh();
  EXPECT_EQ(mesh, entityOf(two)->getMesh());
  // Both entities sit in one scene manager, where names must be unique. Each name starts with the
  // mesh's file name, and what follows differs.
  EXPECT_NE(entityOf(one)->getName(), entityOf(two)->getName());
  EXPECT_EQ(0u, entityOf(two)->getName().find("TestPoses.mesh"));

  ASSERT_EQ(1u, mesh->getNumAnimations());
  const Ogre::Animation* dummy = mesh->getAnimation(0);
  EXPECT_EQ("dummy_default", dummy->getName());
  EXPECT_EQ(0.0f, dummy->getLength());
  ASSERT_EQ(1u, dummy->getNumVertexTracks());
  // Ogre uses the pose target as the track's handle: 0 is the shared geometry and n + 1 is submesh
  // n. Asking with the first pose's target therefore finds the track that drives both poses.
  const Ogre::VertexAnimationTrack* track =
      dummy->getVertexTrack(mesh->getPoseList()[0]->getTarget());
  EXPECT_EQ(Ogre::VAT_POSE, track->getAnimationType());
  ASSERT_EQ(1u, track->getNumKeyFrames());
  const auto& references = track->getVertexPoseKeyFrame(0)->getPoseReferences();
  ASSERT_EQ(2u, references.size());
  // The single key frame refers to each pose with influence 0, so the animation covers both of
  // them without changing the shape.
  for (unsigned short i = 0; i < 2; ++i) {
    EXPECT_EQ(i, references[i].poseIndex);
    EXPECT_EQ(0.0f, references[i].influence);
  }

  // A mesh without poses is left as it was and gets no animation.
  SceneObject* box = withMesh("box", kBox);
  EXPECT_EQ(0u, entityOf(box)->getMesh()->getNumAnimations());
}

TEST_F(SceneObjectMeshTest, AnimationListsAndLengthsAppendInNameOrder) {
  SceneObject* body = withMesh("body", kSkinned);
  std::vector<std::string> names;
  std::vector<float> lengths;
  // Two rounds into the same vectors show that the calls append and do not clear: two animations
  // twice over make four entries, with each length at the same index as its name.
  for (int round = 0; round < 2; ++round) {
    body->getAnimationList(names);
    body->getAnimationLenght(lengths);
  }
  EXPECT_EQ((std::vector<std::string>{"Bow", "Wave", "Bow", "Wave"}), names);
  EXPECT_EQ((std::vector<float>{1.0f, 2.0f, 1.0f, 2.0f}), lengths);
  EXPECT_EQ(2.0f, body->getAnimationLength("Wave"));
  // The rest of the message after the colon is left open, so the test checks just the beginning.
  const std::string reason = reasonOf([&] { body->getAnimationLength("Run"); });
  EXPECT_EQ(0u, reason.find("No animation named 'Run' for object 'body': ")) << reason;

  SceneObject* bare = scene->createObject("bare");
  // Without an entity the listing adds nothing and stays quiet, which keeps the four earlier
  // names, whereas asking for a length throws.
  bare->getAnimationList(names);
  EXPECT_EQ(4u, names.size());
  EXPECT_EQ("No Entity for this object.", reasonOf([&] { bare->getAnimationLength("Wave"); }));
}

TEST_F(SceneObjectMeshTest, PlayedAnimationsAdvanceEachFrameUntilStopped) {
  SceneObject* body = withMesh("body", kSkinned);
  body->playAnimation("Wave", false);
  body->playAnimation("Bow", true);
  // Were the state held twice, each frame would advance it by 0.5 s, and after six frames it would
  // stand at 3.0, which wraps to 0.0 and not to the 0.5 expected below.
  body->playAnimation("Bow", true);  // once in the played set
  // Six frames make 1.5 s. Wave is 2 s long and stands at 1.5, while Bow is 1 s long and has
  // wrapped to 0.5.
  run(6, 0.25f);
  EXPECT_FLOAT_EQ(1.5f, state(body, "Wave")->getTimePosition());
  EXPECT_FLOAT_EQ(0.5f, state(body, "Bow")->getTimePosition());  // looped once
  // The total is now 2.5 s, past the end of Wave. Without looping it is clamped to 2.0 and stays
  // enabled, so the figure keeps its last pose.
  run(4, 0.25f);
  EXPECT_FLOAT_EQ(2.0f, state(body, "Wave")->getTimePosition());  // held at its end
  EXPECT_TRUE(state(body, "Wave")->getEnabled());

  // Stopping disables the states and rewinds them, and also takes them out of the played set: the
  // two further frames below leave Bow at 0.
  body->stopAllAnimations();
  for (const char* animation : {"Wave", "Bow"}) {
    EXPECT_FALSE(state(body, animation)->getEnabled());
    EXPECT_EQ(0.0f, state(body, animation)->getTimePosition());
  }
  run(2, 0.25f);
  EXPECT_EQ(0.0f, state(body, "Bow")->getTimePosition());

  SceneObject* bare = scene->createObject("bare");
  bare->playAnimation("Wave", true);  // no entity: nothing happens
  // With an entity, an unknown name is an error, unlike the call on the bare object above.
  const std::string reason = reasonOf([&] { body->playAnimation("Run", true); });
  EXPECT_EQ(0u, reason.find("Exception playing animation 'Run': ")) << reason;
}

TEST_F(SceneObjectMeshTest, PlayedAnimationsGoWithTheirEntity) {
  SceneObject* body = withMesh("body", kSkinned);
  body->playAnimation("Wave", true);
  body->playAnimation("Bow", true);
  run(2, 0.25f);
  // Both states are still playing here, so the object must forget them together with the entity
  // that owns them.
  body->removeMesh();
  // The memory freed with the entity is taken and scribbled over: a state that is still
  // advanced once the object has an entity again reads garbage.
  std::vector<void*> scribbled;
  // Blocks of the size of one state make it likely that the allocator hands out the freed memory
  // again; 64 of them raise the odds. They are released only after the frames have run, so the
  // pattern stays in place meanwhile.
  for (int i = 0; i < 64; ++i) {
    scribbled.push_back(std::malloc(sizeof(Ogre::AnimationState)));
    std::memset(scribbled.back(), 0xFF, sizeof(Ogre::AnimationState));
  }
  body->loadMesh(kSkinned);
  run(2, 0.25f);
  for (void* block : scribbled) std::free(block);
  // The new entity has states of its own, which start disabled at 0. Any other value would mean
  // that playing had carried over from the old entity.
  for (const char* animation : {"Bow", "Wave"}) {
    EXPECT_EQ(0.0f, state(body, animation)->getTimePosition()) << animation;
    EXPECT_FALSE(state(body, animation)->getEnabled()) << animation;
  }

  // Replacing the entity drops its played states as well.
  body->playAnimation("Bow", true);
  // Loading over an existing mesh, even from the same file, makes a new entity, so Bow has to be
  // played again before it moves.
  body->loadMesh(kSkinned);
  run(2, 0.25f);
  EXPECT_EQ(0.0f, state(body, "Bow")->getTimePosition());
}

TEST_F(SceneObjectMeshTest, ExportedAnimationsImportBackAfterDeletion) {
  SceneObject* body = withMesh("body", kSkinned);
  // The animations belong to the skeleton of the mesh, not to the object, so deleting and
  // importing are checked there. Other entities using the same mesh would see the change too.
  const Ogre::MeshPtr mesh = entityOf(body)->getMesh();
  const std::string file = viewer.dir.file("body.anims");
  // The export comes before the deletions because the file is the sole source from which both
  // animations are brought back later.
  body->exportMeshAnimations(file);
  ASSERT_TRUE(fs::exists(file));

  body->deleteMeshAnimation("Nothing");  // only refreshes
  EXPECT_EQ(2u, mesh->getSkeleton()->getNumAnimations());
  body->playAnimation("Wave", true);
  // Deleted while it is playing, so the object must also drop it from the played set before the
  // next frame.
  body->deleteMeshAnimation("Wave");
  EXPECT_FALSE(mesh->getSkeleton()->hasAnimation("Wave"));
  run(2, 0.25f);  // the deleted animation is no longer advanced
  // The entity still answers for the name after the skeleton has lost the animation, and its time
  // remains at 0.
  EXPECT_EQ(0.0f, state(body, "Wave")->getTimePosition());
  body->deleteAllMeshAnimations();
  EXPECT_EQ(0u, mesh->getSkeleton()->getNumAnimations());

  body->importMeshAnimations(file);
  ASSERT_EQ(2u, mesh->getSkeleton()->getNumAnimations());
  EXPECT_FLOAT_EQ(2.0f, body->getAnimationLength("Wave"));
  // Ogre files a node track under the handle of the bone it moves, so the bone's handle leads to
  // the right arm's track.
  const Ogre::NodeAnimationTrack* track = mesh->getSkeleton()->getAnimation("Wave")->getNodeTrack(
      mesh->getSkeleton()->getBone("RightArm")->getHandle());
  ASSERT_EQ(3u, track->getNumKeyFrames());
  // Key frame 1 is the middle one of three. Its turn of -1.2 radians about Z has to survive the
  // trip through the file, within a small tolerance for rounding.
  const Ogre::Quaternion expected(Ogre::Radian(-1.2f), Ogre::Vector3::UNIT_Z);
  EXPECT_TRUE(pelmo_test::sameRotation(expected, track->getNodeKeyFrame(1)->getRotation(), 1e-5f));
  // Playing it again shows that the import has made the animation known to the entity and not just
  // to the skeleton: one frame of 0.5 s moves it to 0.5.
  body->playAnimation("Wave", false);
  run(1, 0.5f);
  EXPECT_FLOAT_EQ(0.5f, state(body, "Wave")->getTimePosition());
}

TEST_F(SceneObjectMeshTest, PoseAnimationsForAnEntityMadeWithoutThemAreRefusedAndPoseMeshesDraw) {
  // A recording's layout: a skeletal animation and an empty pose animation of the same name.
  const std::string recording = viewer.dir.file("recording.anims");
  // The temporary stream is closed at the end of the statement, so the file is complete before an
  // import reads it.
  std::ofstream(recording)
      << "<mesh_animations version=\"1_1\"><skeletal_animations>"
         "<skeletal_animation name=\"Extra\" length=\"1\"><node_track associated_node=\"spine2\">"
         "<node_keyframe time=\"0\"/></node_track></skeletal_animation></skeletal_animations>"
         "<pose_animations><pose_animation name=\"Extra\" length=\"1\"/></pose_animations>"
         "</mesh_animations>";
  const std::string grow = viewer.dir.file("grow.anims");
  // Handle 0 aims the track at the shared geometry, and the pose is referred to by its name,
  // Raise, which the pose mesh has.
  std::ofstream(grow)
      << "<mesh_animations version=\"1_1\"><skeletal_animations/><pose_animations>"
         "<pose_animation name=\"Grow\" length=\"1\"><vertex_pose_track "
         "handle=\"0\"><vertex_pose_keyframe time=\"1\"><pose_reference "
         "pose_name=\"Raise\" influence=\"1\"/></vertex_pose_keyframe>"
         "</vertex_pose_track></pose_animation></pose_animations></mesh_animations>";
  struct Case {
    std::string mesh;
    bool animated;
    std::string file;
    bool refused;
  };
  // What decides is whether the mesh had pose animations when the entity was made. A skeleton does
  // not help, and neither does the kind of object. Recording also adds a skeletal animation, so a
  // refusal has to take back that half too.
  const Case cases[] = {
      {kBox, false, grow, true},           // no skeleton, no animation states at all
      {kSkinned, false, recording, true},  // a skeleton, but no pose animations
      {kSkinned, true, recording, true},   // a character without blend shapes alike
      {kPoses, false, grow, false},        // made with "dummy_default": it takes them
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mesh + (c.animated ? " (animated)" : ""));
    SceneObject* object = c.animated ? scene->createAnimated("figure") : scene->createObject("it");
    object->loadMesh(c.mesh);
    run(3, 0.1f);  // drawn with no animation enabled (a pose mesh failed here)
    const Ogre::MeshPtr mesh = entityOf(object)->getMesh();
    // Counted before the import, so a refused file can be shown to leave the number unchanged.
    const unsigned short meshAnimations = mesh->getNumAnimations();
    const std::string reason = reasonOf([&] { object->importMeshAnimations(c.file); });
    if (c.refused) {
      EXPECT_EQ("Cannot import the animations of '" + c.file + "' into object '" +
                    object->getName() +
                    "': the file adds pose animations to a mesh that had none when the object's "
                    "entity was made",
                reason);
      // Nothing of the file stays, the skeletal half neither.
      EXPECT_EQ(meshAnimations, mesh->getNumAnimations());
      if (mesh->hasSkeleton()) {
        EXPECT_FALSE(mesh->getSkeleton()->hasAnimation("Extra"));
      }
    } else {
      // This text is what reasonOf returns when the call throws nothing.
      EXPECT_EQ("<nothing thrown>", reason);
      object->playAnimation("Grow", false);
    }
    // Three frames make 1.5 s, more than the 1 s of Grow, so the accepted case is drawn on the way
    // to its end and held there. The refused objects are drawn as well, because a refusal must
    // leave them usable.
    run(3, 0.5f);  // the renderer draws the object (it crashed here)
    object->stopAllAnimations();
    run(2, 0.1f);
    // Each case ends by destroying its object, so the next one is drawn alone.
    scene->destroyObject(object);
  }
}

TEST_F(SceneObjectMeshTest, AnimationFileOperationsNeedAnEntityAndAWritableFile) {
  SceneObject* bare = scene->createObject("bare");
  const std::string file = viewer.dir.file("out.anims");
  // These three throw when there is no entity, while deleting a single animation by name, below,
  // returns quietly.
  for (const auto& call : std::vector<std::function<void()>>{
           [&] { bare->exportMeshAnimations(file); }, [&] { bare->importMeshAnimations(file); },
           [&] { bare->deleteAllMeshAnimations(); }})
    EXPECT_EQ("No Entity for this object.", reasonOf(call));
  bare->deleteMeshAnimation("Wave");  // nothing without an entity

  SceneObject* body = withMesh("body", kSkinned);
  // The parent folders do not exist, so the file cannot be opened. The export reports that and
  // creates neither folders nor file.
  const std::string unwritable = viewer.dir.file("no/such/folder/out.anims");
  EXPECT_EQ("Cannot write the mesh animations file '" + unwritable + "'",
            reasonOf([&] { body->exportMeshAnimations(unwritable); }));
  EXPECT_FALSE(fs::exists(unwritable));
  const std::string reason = reasonOf([&] { body->importMeshAnimations(unwritable); });
  EXPECT_EQ(0u, reason.find("Exception loading '" + unwritable + "' at line 0: ")) << reason;
}

TEST_F(SceneObjectMeshTest, FaceCullingIsForcedOnEveryMaterialOfTheEntity) {
  SceneObject* box = withMesh("box", kBox);
  // The pass is fetched once and read after each call, so the test expects the mode to be changed
  // in the existing material and not in a copy.
  Ogre::Pass* pass = entityOf(box)->getSubEntity(0)->getMaterial()->getTechnique(0)->getPass(0);
  struct Case {
    // Held as int so that the table can include 3, which is none of the named modes.
    int mode;
    Ogre::CullingMode culling;
  };
  // The order matters: the out-of-range mode follows ANTICLOCKWISE, so the expected value is the
  // one set just before it.
  for (const Case& c : {Case{SceneObject::CULLING_NONE, Ogre::CULL_NONE},
                        Case{SceneObject::CULLING_ANTICLOCKWISE, Ogre::CULL_ANTICLOCKWISE},
                        Case{3, Ogre::CULL_ANTICLOCKWISE},  // out of range: unchanged
                        Case{SceneObject::CULLING_CLOCKWISE, Ogre::CULL_CLOCKWISE}}) {
    box->forceFaceCullingMode(static_cast<SceneObject::FaceCullingMode>(c.mode));
    EXPECT_EQ(c.culling, pass->getCullingMode()) << c.mode;
  }
  SceneObject* bare = scene->createObject("bare");
  // With no entity the call throws nothing and leaves a line in the log, which is where the test
  // looks for it.
  bare->forceFaceCullingMode(SceneObject::CULLING_NONE);
  EXPECT_NE(std::string::npos, vantor::test::ReadFile(viewer.dir.file("pelmo.log"))
                                   .find("forceFaceCullingMode: No entity loaded for object bare"));
}

TEST_F(SceneObjectMeshTest, MaterialsAreSetAndReloadedFromTheirScript) {
  SceneObject* box = withMesh("box", kBox);
  box->setShaderMaterial("PelmoTest/Skin");
  EXPECT_EQ("PelmoTest/Skin", entityOf(box)->getSubEntity(0)->getMaterialName());
  box->setShaderMaterial("PelmoTest/Box");
  // Kept just as an address to compare with. The reload puts a new material in its place under the
  // same name, so do not read through this pointer afterwards.
  const Ogre::Material* before = entityOf(box)->getSubEntity(0)->getMaterial().get();
  box->reloadMaterials(false);
  EXPECT_EQ("PelmoTest/Box", entityOf(box)->getSubEntity(0)->getMaterialName());
  EXPECT_NE(before, entityOf(box)->getSubEntity(0)->getMaterial().get());
  // The log line names the script without its folder; the folder appears as the resource group.
  EXPECT_NE(std::string::npos,
            vantor::test::ReadFile(viewer.dir.file("pelmo.log"))
                .find("Material PelmoTest/Box from file 'TestMeshes.material' was reloaded. "
                      "Resource group: " +
                      kMeshes));
}

TEST_F(SceneObjectMeshTest, SkeletonAndPoseDumps) {
  SceneObject* bare = scene->createObject("bare");
  EXPECT_EQ("no entity", bare->dumpSkeletonHierarchy());
  EXPECT_EQ("no entity", bare->dumpPoseList());

  SceneObject* body = withMesh("body", kSkinned);
  const std::string skeleton = body->dumpSkeletonHierarchy();
  // A bone's line is indented by two spaces per level below the root, followed by its handle and
  // its initial position, rotation and scale.
  EXPECT_EQ(0u, skeleton.find("Skeleton Name: TestSkinned.skeleton\n"
                              "spine2 (0) ipos:0 1.2 0 irot:1 0 0 0 iscale:1 1 1\n"
                              "  spine3 (1) ipos:0 0.15 0 irot:1 0 0 0 iscale:1 1 1\n"
                              "    RightShoulder (2) ipos:-0.05 0.12 0"))
      << skeleton;
  // Fourteen spaces put LeftHand seven levels below spine2, which checks the indentation deep in
  // the tree.
  EXPECT_NE(std::string::npos, skeleton.find("\n              LeftHand (13) ipos:0.12 0 0"));
  // One header line, 14 bones and the closing line make 16.
  EXPECT_EQ(16, std::count(skeleton.begin(), skeleton.end(), '\n'));  // 14 bones
  // The closing line is 13 characters long including its line break, and nothing may follow it.
  EXPECT_EQ("Skeleton END\n", skeleton.substr(skeleton.size() - 13));

  EXPECT_EQ("Poses are 2\n\t#\tname\ttarget\n\t0 - Raise\t0\n\t1 - Widen\t0\nPoses END\n",
            withMesh("poses", kPoses)->dumpPoseList());
  SceneObject* box = withMesh("box", kBox);
  // A mesh without poses still gets the header and the end line, whereas a missing skeleton is
  // answered with a short text.
  EXPECT_EQ("Poses are 0\n\t#\tname\ttarget\nPoses END\n", box->dumpPoseList());
  EXPECT_EQ("no skeleton", box->dumpSkeletonHierarchy());
}

TEST_F(SceneObjectMeshTest, ALitAnimatedCharacterChangesTheRenderedFrames) {
  scene->setSunLightEnabled(true);
  scene->setSunLightColor(Color3(1.0f, 1.0f, 1.0f));
  scene->setSunLightElevation(-0.6f);
  scene->setAmbientLightColor(Color3(0.3f, 0.3f, 0.3f));
  scene->setAmbientLightEnabled(true);
  // A plain black background leaves the figure as the thing that makes a picture non-uniform.
  viewer->setBackgroundColor(Color3(0.0f, 0.0f, 0.0f));
  SceneObject* body = withMesh("body", kSkinned);
  body->setTranslation(0.0f, -1.3f, 6.0f);  // in front of the default camera
  body->playAnimation("Wave", true);

  fs::create_directories(viewer.dir.file("frames"));
  viewer->startRecording(viewer.dir.file("frames"), "frame");
  // Each update while recording gives one picture, here with Wave at 0.3, 0.6 and 0.9 s, so the
  // arm stands differently in each.
  run(3, 0.3f);
  viewer->stopRecording();

  std::vector<Ogre::Image> images(3);
  for (int i = 0; i < 3; ++i) {
    const std::string file = viewer.dir.file("frames/frame-00000" + std::to_string(i) + ".png");
    ASSERT_TRUE(fs::exists(file)) << file;
    // More than half a percent of the picture has to differ, which an empty frame would not reach.
    EXPECT_GT(pelmo_test::nonUniformFraction(file), 0.005) << file;  // the figure is seen
    std::ifstream in(file, std::ios::binary);
    // The false tells Ogre not to delete the file stream, which lives on the stack here.
    Ogre::DataStreamPtr stream(new Ogre::FileStreamDataStream(&in, false));
    images[i].load(stream, "png");
  }
  // Each picture is compared with the one before it. More than 50 changed pixels are asked for, so
  // a few stray ones do not pass as movement.
  for (int i = 1; i < 3; ++i) {
    size_t changed = 0;
    for (size_t y = 0; y < images[0].getHeight(); ++y)
      for (size_t x = 0; x < images[0].getWidth(); ++x)
        if (images[i].getColourAt(x, y, 0) != images[i - 1].getColourAt(x, y, 0)) ++changed;
    EXPECT_GT(changed, 50u) << "frame " << i;
  }
}
