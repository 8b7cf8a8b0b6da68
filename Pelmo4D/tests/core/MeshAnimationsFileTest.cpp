// The mesh animations file: its reader's errors and warnings in both versions, the writer's
// layout, a write and read round trip, and the copy of an animation. Uses the generated test
// meshes through a viewer driven from the test's thread; needs an X display.
#include <gtest/gtest.h>

#include <OgreAnimation.h>
#include <OgreAnimationTrack.h>
#include <OgreBone.h>
#include <OgreEntity.h>
#include <OgreKeyFrame.h>
#include <OgreMesh.h>
#include <OgreSceneNode.h>
#include <OgreSkeleton.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/OgreUtils.h"
#include "core/PelmoException.h"
#include "scene/PelmoScene.h"
#include "scene/SceneObject.h"
#include "support/EngineTestSupport.h"
#include "support/HeadlessOgre.h"
#include "support/ReasonOf.h"

using namespace Pelmo;
using pelmo_test::reasonOf;

namespace {

// Drives the reader, writer and copier of mesh animations against three meshes loaded through a
// viewer that the fixture owns. Each test builds a document as text, passes it to read, which
// returns the warnings or lets the exception through, and then inspects the mesh or its skeleton.
// Animations added by one read stay on the mesh for the rest of that test, so later steps build on
// earlier ones. The members depend on their order: viewer comes first because scene, the meshes
// and file are made from it, and it is destroyed last, after the mesh pointers have been released.
class MeshAnimationsFileTest : public testing::Test {
 protected:
  // The scene is made in the initializer list, so it exists before the body calls meshOf, which
  // creates its objects there.
  MeshAnimationsFileTest() : scene(viewer->createScene("animations")) {
    skinned = meshOf("media/meshes/TestSkinned.mesh");
    poses = meshOf("media/meshes/TestPoses.mesh");
    box = meshOf("media/meshes/TestBox.mesh");
  }

  // Loads the mesh through a scene object and takes it from the entity at index 0 of the highest
  // attach node. The cast is unchecked, so that first attached object has to be an entity. The
  // file path doubles as the object's name, which keeps the three names distinct.
  Ogre::MeshPtr meshOf(const std::string& meshFile) {
    SceneObject* object = scene->createObject(meshFile);
    object->loadMesh(meshFile);
    return static_cast<Ogre::Entity*>(object->getHighestAttachNode()->getAttachedObject(0))
        ->getMesh();
  }

  // Writes the text as a file and reads it into the mesh; returns what went to standard error.
  std::string read(const std::string& text, const Ogre::MeshPtr& mesh) {
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the loader opens it.
    std::ofstream(file) << text;
    testing::internal::CaptureStderr();
    try {
      loadMeshAnimationsFile(file, mesh);
    } catch (...) {
      // Ends the capture before the exception goes on. Google Test allows one capture of standard
      // error at a time, so a capture left open would abort the next call of read.
      testing::internal::GetCapturedStderr();
      throw;
    }
    return testing::internal::GetCapturedStderr();
  }

  // Returns the writer's output as a string, so that tests can compare it whole or feed it back to
  // read.
  static std::string written(const Ogre::MeshPtr& mesh) {
    std::ostringstream out;
    writeMeshAnimations(mesh, out);
    return out.str();
  }

  pelmo_test::HostedViewer viewer;
  PelmoScene* scene;
  Ogre::MeshPtr skinned, poses, box;
  const std::string file = viewer.dir.file("test.anims");
};

// A document of the version ("" for none) with the two sections' children.
std::string document(const std::string& version, const std::string& skeletal,
                     const std::string& pose) {
  // An empty version leaves the attribute out altogether instead of writing it empty, which is how
  // the tests reach the reader's default. Both sections are present even when their content is
  // empty, because the reader refuses a document that lacks either one.
  return "<mesh_animations" + (version.empty() ? "" : " version=\"" + version + "\"") +
         ">\n<skeletal_animations>" + skeletal + "</skeletal_animations>\n<pose_animations>" +
         pose + "</pose_animations>\n</mesh_animations>\n";
}

// A skeletal animation "Partial" whose second key frame has the attributes given.
std::string partialSkeletal(const std::string& secondKeyFrame) {
  // The first key frame is complete and therefore valid in both versions, so an error can come
  // only from the second one. By then the animation and its track have been started, which is the
  // state a failed read has to clean up.
  return "<skeletal_animation name=\"Partial\" length=\"1\"><node_track associated_node=\"spine2\">"
         "<node_keyframe time=\"0\" translate=\"0 0 0\" rotation=\"1 0 0 0\" scale=\"1 1 1\"/>"
         "<node_keyframe " +
         secondKeyFrame + "/></node_track></skeletal_animation>";
}

// A pose animation "Partial" whose first reference has the attributes given.
std::string partialPose(const std::string& reference) {
  // The reference sits at the deepest level, so the animation, track and key frame around it have
  // been read when its attributes are refused.
  return "<pose_animation name=\"Partial\" length=\"1\"><vertex_pose_track handle=\"0\">"
         "<vertex_pose_keyframe time=\"0\"><pose_reference " +
         reference + "/></vertex_pose_keyframe></vertex_pose_track></pose_animation>";
}

}  // namespace

// Each case fails at a different depth of the document and must give exactly one reason. A failure
// inside an animation must also leave nothing named Partial behind, neither on the mesh nor on its
// skeleton.
TEST_F(MeshAnimationsFileTest, ReaderErrorsNameTheirCauseAndDropThePartlyReadAnimation) {
  struct Case {
    std::string text;
    // True reads into the skinned mesh, false into the box. The box has no skeleton, which is what
    // the case about the missing skeleton needs, and the pose cases fail on their attributes
    // before a pose of the box would matter.
    bool skeletonMesh;
    std::string reason;
  };
  // A second key frame with every attribute, valid in either version, so that the case using it
  // can fail only because the mesh has no skeleton.
  const std::string all = "time=\"1\" translate=\"0 1 0\" rotation=\"1 0 0 0\" scale=\"1 1 1\"";
  // The version decides what is required. With "1_0" or no version a node key frame needs time,
  // translate, rotation and scale, and a pose reference needs pose_index. With "1_1" the key frame
  // needs only its time, and the reference needs pose_name. That is why the same kind of omission
  // appears under different versions here.
  const std::vector<Case> cases = {
      {"<scene/>", true, "Root element must be named 'mesh_animations': found 'scene'"},
      {"<mesh_animations version=\"1_2\"/>", true, "Unsupported mesh_animations version 1_2"},
      {"<mesh_animations><pose_animations/></mesh_animations>", true,
       "Missing skeletal_animations element."},
      {"<mesh_animations><skeletal_animations/></mesh_animations>", true,
       "Missing pose_animations element."},
      {document("1_1", partialSkeletal(all), ""), false, "Missing skeleton for this Mesh"},
      {document("1_1", "<skeletal_animation length=\"1\"/>", ""), true,
       "Missing 'name' attribute in 'skeletal_animation' element"},
      {document("1_1", "<skeletal_animation name=\"Partial\"/>", ""), true,
       "Missing 'length' attribute in 'skeletal_animation' element"},
      {document("1_1",
                "<skeletal_animation name=\"Partial\" length=\"1\"><node_track/>"
                "</skeletal_animation>",
                ""),
       true, "Missing 'associated_node' attribute in 'node_track' element"},
      {document("1_1", partialSkeletal("translate=\"0 1 0\""), ""), true,
       "Missing 'time' attribute in 'node_keyframe' element"},
      {document("1_0", partialSkeletal("time=\"1\" rotation=\"1 0 0 0\" scale=\"1 1 1\""), ""),
       true, "Missing 'translate' attribute in 'node_keyframe' element"},
      {document("", partialSkeletal("time=\"1\" translate=\"0 1 0\" scale=\"1 1 1\""), ""), true,
       "Missing 'rotation' attribute in 'node_keyframe' element"},
      {document("1_0", partialSkeletal("time=\"1\" translate=\"0 1 0\""), ""), true,
       "Missing 'rotation' attribute in 'node_keyframe' element"},
      {document("1_0", partialSkeletal("time=\"1\" translate=\"0 1 0\" rotation=\"1 0 0 0\""), ""),
       true, "Missing 'scale' attribute in 'node_keyframe' element"},
      {document("1_1", partialSkeletal("time=\"soon\""), ""), true,
       "Exception parsing string 'soon'"},
      {document("1_1", "", "<pose_animation length=\"1\"/>"), false,
       "Missing 'name' attribute in 'pose_animation' element"},
      {document("1_1", "", "<pose_animation name=\"Partial\"/>"), false,
       "Missing 'length' attribute in 'pose_animation' element"},
      {document("1_1", "",
                "<pose_animation name=\"Partial\" length=\"1\"><vertex_pose_track/>"
                "</pose_animation>"),
       false, "Missing 'handle' attribute in 'vertex_pose_track' element"},
      {document("1_1", "",
                "<pose_animation name=\"Partial\" length=\"1\"><vertex_pose_track handle=\"0\">"
                "<vertex_pose_keyframe/></vertex_pose_track></pose_animation>"),
       false, "Missing 'time' attribute in 'vertex_pose_keyframe' element"},
      {document("1_0", "", partialPose("pose_name=\"Raise\" influence=\"1\"")), false,
       "Missing 'pose_index' attribute in 'pose_reference' element"},
      {document("1_1", "", partialPose("pose_index=\"0\" influence=\"1\"")), false,
       "Missing 'pose_name' attribute in 'pose_reference' element"},
      {document("1_1", "", partialPose("pose_name=\"Raise\"")), false,
       "Missing 'influence' attribute in 'pose_reference' element"},
      {document("1_1", "", partialPose("pose_name=\"Raise\" influence=\"x\"")), false,
       "Exception parsing string 'x'"},
  };
  for (const Case& c : cases) {
    // Labels a failure with the case's reason, since all cases share the same expectations below.
    SCOPED_TRACE(c.reason);
    const Ogre::MeshPtr& mesh = c.skeletonMesh ? skinned : box;
    EXPECT_EQ(c.reason, reasonOf([&] { read(c.text, mesh); }));
    // The meshes are shared by all cases, so a leftover Partial would also disturb the cases that
    // follow.
    EXPECT_FALSE(mesh->hasAnimation("Partial"));
    // The box has no skeleton, so hasSkeleton has to be asked before getSkeleton is used.
    EXPECT_FALSE(mesh->hasSkeleton() && mesh->getSkeleton()->hasAnimation("Partial"));
  }
  const std::string reason = reasonOf([&] {
    read("<mesh_animations>\n<skeletal_animations></pose>\n</mesh_animations>\n", skinned);
  });
  // A find result of 0 means the reason starts with this prefix. What follows it is not compared.
  EXPECT_EQ(0u, reason.find("Exception loading '" + file + "' at line 2: ")) << reason;
}

// Reading is not all or nothing: animations completed before the error stay, and the one being
// read is removed. That makes it possible to correct a file and read it again into the same mesh.
TEST_F(MeshAnimationsFileTest, AFailedReadKeepsTheWholeAnimationsBeforeItAndCanBeRepeated) {
  const std::string whole =
      "<skeletal_animation name=\"Whole\" length=\"1\"><node_track associated_node=\"spine3\">"
      "<node_keyframe time=\"0.5\"/></node_track></skeletal_animation>";
  // The second key frame of Partial has an attribute x but no time, so the read throws after Whole
  // is complete. Only the fact that it throws matters here; the reasons are covered by the test
  // above.
  EXPECT_NE("<nothing thrown>", reasonOf([&] {
              read(document("1_1", whole + partialSkeletal("x=\"1\""), ""), skinned);
            }));
  EXPECT_TRUE(skinned->getSkeleton()->hasAnimation("Whole"));
  EXPECT_FALSE(skinned->getSkeleton()->hasAnimation("Partial"));
  // The corrected file brings the animation in; the one already there is skipped with a warning.
  const std::string warnings =
      read(document("1_1", whole + partialSkeletal("time=\"1\""), ""), skinned);
  // Comparing the complete output also shows that Partial caused no warning, so nothing of it was
  // left from the failed read.
  EXPECT_EQ(
      "Warning! The mesh already has an animation named 'Whole'. Discarding skeletal "
      "animation...\n",
      warnings);
  const Ogre::Animation* partial = skinned->getSkeleton()->getAnimation("Partial");
  // Two key frames, at 0 and 1, and not more: the key frame read before the failure was not kept
  // and added to.
  EXPECT_EQ(2u, partial->getNodeTrack(skinned->getSkeleton()->getBone("spine2")->getHandle())
                    ->getNumKeyFrames());
}

TEST_F(MeshAnimationsFileTest, VersionsReadPosesByIndexOrNameAndDefaultTheTransforms) {
  // No version reads as "1_0": poses by index; an index at the pose count is skipped.
  const std::string byIndex =
      "<pose_animation name=\"ByIndex\" length=\"2\"><vertex_pose_track handle=\"0\">"
      "<vertex_pose_keyframe time=\"0.5\"><pose_reference pose_index=\"1\" influence=\"0.25\"/>"
      "<pose_reference pose_index=\"2\" influence=\"1\"/></vertex_pose_keyframe>"
      "</vertex_pose_track></pose_animation>";
  // The mesh has two poses, so the valid indices are 0 and 1. The reference to 1 is kept and the
  // one to 2 is dropped with this warning, while the rest of the animation is still read.
  EXPECT_EQ(
      "Warning! Cannot add a pose reference for index2. Pose count for this mesh is 2. "
      "Discarding pose reference...",
      read(document("", "", byIndex), poses));
  const auto& references = poses->getAnimation("ByIndex")
                               ->getVertexTrack(0)
                               ->getVertexPoseKeyFrame(0)
                               ->getPoseReferences();
  // Stops the test here if the count is wrong, because the next lines index into the list.
  ASSERT_EQ(1u, references.size());
  EXPECT_EQ(1u, references[0].poseIndex);
  EXPECT_EQ(0.25f, references[0].influence);

  const std::string byName =
      "<pose_animation name=\"ByName\" length=\"1\"><vertex_pose_track handle=\"0\">"
      "<vertex_pose_keyframe time=\"0\"><pose_reference pose_name=\"Widen\" influence=\"0.5\"/>"
      "<pose_reference pose_name=\"Shrink\" influence=\"1\"/></vertex_pose_keyframe>"
      "</vertex_pose_track></pose_animation>";
  // In "1_1" poses are looked up by name. Widen exists and is kept; Shrink does not, so that
  // reference alone is dropped.
  EXPECT_EQ("Warning! Pose named 'Shrink' not found. Discarding PoseReference...\n",
            read(document("1_1", "", byName), poses));
  // The name has been turned into the pose's index: Raise is 0 and Widen is 1.
  EXPECT_EQ(1u, poses->getAnimation("ByName")
                    ->getVertexTrack(0)
                    ->getVertexPoseKeyFrame(0)
                    ->getPoseReferences()[0]
                    .poseIndex);

  // "1_1" key frames may leave out what equals the binding state; missing bones are skipped.
  const std::string sparse =
      "<skeletal_animation name=\"Sparse\" length=\"1\">"
      "<node_track associated_node=\"Tail\"><node_keyframe time=\"0\"/></node_track>"
      "<node_track associated_node=\"LeftArm\"><node_keyframe time=\"1\"/></node_track>"
      "</skeletal_animation>";
  // An unknown bone costs only its own track, not the animation: Tail is reported and LeftArm is
  // still read.
  EXPECT_EQ(
      "Warning! Missing bone named 'Tail' while importing animation 'Sparse'. Discarding "
      "animation track...\n",
      read(document("1_1", sparse, ""), skinned));
  const Ogre::Animation* animation = skinned->getSkeleton()->getAnimation("Sparse");
  // Of the two tracks in the text only the one for LeftArm was created.
  ASSERT_EQ(1u, animation->getNumNodeTracks());
  // Tracks are keyed by bone handle, so the handle is looked up by the bone's name. The key
  // frame's index is 0 although its time is 1, because it is the track's only one.
  const Ogre::TransformKeyFrame* key =
      animation->getNodeTrack(skinned->getSkeleton()->getBone("LeftArm")->getHandle())
          ->getNodeKeyFrame(0);
  EXPECT_EQ(1.0f, key->getTime());
  // The key frame gave only its time. The values left out must become the neutral transform: no
  // translation, no rotation, and a scale of one rather than zero.
  EXPECT_EQ(Ogre::Vector3::ZERO, key->getTranslate());
  EXPECT_EQ(Ogre::Quaternion::IDENTITY, key->getRotation());
  EXPECT_EQ(Ogre::Vector3::UNIT_SCALE, key->getScale());

  // Empty sections load into any mesh and add nothing.
  const size_t before = box->getNumAnimations();
  // The box has no skeleton, yet an empty skeletal section is accepted. The missing skeleton is an
  // error only once there is an animation to read, as in the error cases above.
  EXPECT_EQ("", read(document("1_1", "", ""), box));
  EXPECT_EQ(before, box->getNumAnimations());
}

TEST_F(MeshAnimationsFileTest, TheWriterLaysOutOneElementPerLineInVersionOneOne) {
  // The whole text is compared, so the order of elements and attributes, the spacing and the line
  // breaks are all fixed by this test. The skeletal section is written even when empty, because
  // the reader requires both sections. Poses are written by name, as "1_1" expects.
  EXPECT_EQ(
      "<mesh_animations version=\"1_1\">\n"
      "<skeletal_animations />\n"
      "<pose_animations>\n"
      "<pose_animation name=\"dummy_default\" length=\"0\">\n"
      "<vertex_pose_track handle=\"0\">\n"
      "<vertex_pose_keyframe time=\"0\">\n"
      "<pose_reference pose_name=\"Raise\" influence=\"0\" />\n"
      "<pose_reference pose_name=\"Widen\" influence=\"0\" />\n"
      "</vertex_pose_keyframe>\n"
      "</vertex_pose_track>\n"
      "</pose_animation>\n"
      "</pose_animations>\n"
      "</mesh_animations>\n",
      written(poses));
  // Key frames in the binding state are written with their time only.
  const std::string text = written(skinned);
  // Quaternions are written with w first. Here w is cos(0.6) = 0.825336 and z is -sin(0.6) =
  // -0.564642, a turn of 1.2 radians about the negative z axis. The zeros keep their minus sign in
  // the text. Translation and scale equal the binding state at both times, so they are left out.
  EXPECT_NE(std::string::npos, text.find("<node_track associated_node=\"RightArm\">\n"
                                         "<node_keyframe time=\"0\" />\n"
                                         "<node_keyframe time=\"1\" rotation=\"0.825336 -0 -0 "
                                         "-0.564642\" />\n"))
      << text;
}

// Writes each mesh, empties it, reads the text back and compares the result with clones of the
// originals. A second read of the same text then has to change nothing.
TEST_F(MeshAnimationsFileTest, WrittenAnimationsReadBackToSixDigits) {
  // A pose animation with odd values, and the skeleton's own animations.
  Ogre::Animation* smile = poses->createAnimation("Smile", 1.2345678f);
  Ogre::VertexPoseKeyFrame* key =
      smile->createVertexTrack(0, Ogre::VAT_POSE)->createVertexPoseKeyFrame(0.333333343f);
  // The references are added with pose 1 before pose 0, so the comparison by position below would
  // notice a writer or reader that sorted them.
  key->addPoseReference(1, 0.123456789f);
  key->addPoseReference(0, 0.9f);
  Ogre::TransformKeyFrame* odd =
      skinned->getSkeleton()
          ->createAnimation("Odd", 3.0f)
          ->createNodeTrack(skinned->getSkeleton()->getBone("LeftHand")->getHandle())
          ->createNodeKeyFrame(2.5f);
  odd->setTranslate(Ogre::Vector3(0.1234567f, -2.0f, 1e-3f));
  // The axis is normalised because a quaternion built from an angle and an axis is a unit
  // quaternion only for a unit axis.
  odd->setRotation(Ogre::Quaternion(Ogre::Radian(0.3f), Ogre::Vector3(1, 1, 0).normalisedCopy()));
  odd->setScale(Ogre::Vector3(1.5f, 1.0f, 1.0f));

  for (const Ogre::MeshPtr& mesh : {poses, skinned}) {
    // The text has to be taken before the animations are removed below.
    const std::string text = written(mesh);
    // Read into the same meshes once their animations are gone.
    std::vector<std::string> names;
    // The names are collected first, because removing animations while going through them by index
    // would shift the indices and skip some.
    for (unsigned short i = 0; i < mesh->getNumAnimations(); ++i)
      names.push_back(mesh->getAnimation(i)->getName());
    std::vector<Ogre::Animation*> originals;
    for (const std::string& name : names) {
      // Removing an animation destroys it, so a clone is kept for the comparison. The clone
      // belongs to no mesh, so this test has to delete it.
      originals.push_back(mesh->getAnimation(name)->clone(name));
      mesh->removeAnimation(name);
    }
    std::vector<Ogre::Animation*> skeletal;
    if (mesh->hasSkeleton()) {
      Ogre::Skeleton* skeleton = mesh->getSkeleton().get();
      // Takes the animation at index 0 until none is left, since each removal moves the others
      // down.
      while (skeleton->getNumAnimations() > 0) {
        skeletal.push_back(skeleton->getAnimation(0)->clone(skeleton->getAnimation(0)->getName()));
        skeleton->removeAnimation(skeleton->getAnimation(0)->getName());
      }
    }
    // No output means that every name was free again and every bone and pose was found.
    EXPECT_EQ("", read(text, mesh));

    for (Ogre::Animation* original : originals) {
      SCOPED_TRACE(original->getName());
      const Ogre::Animation* back = mesh->getAnimation(original->getName());
      // Six significant digits give a relative error of at most 5e-6, so the tolerance grows with
      // the length. For a length of 0, as in dummy_default, it is 0 and the value must match
      // exactly.
      EXPECT_NEAR(original->getLength(), back->getLength(), 5e-6f * original->getLength());
      for (const auto& entry : original->_getVertexTrackList()) {
        const Ogre::VertexAnimationTrack* track = back->getVertexTrack(entry.first);
        // Stops at a different count, because the loop below uses the same index on both tracks.
        ASSERT_EQ(entry.second->getNumKeyFrames(), track->getNumKeyFrames());
        for (unsigned short k = 0; k < track->getNumKeyFrames(); ++k) {
          const auto* a = entry.second->getVertexPoseKeyFrame(k);
          const auto* b = track->getVertexPoseKeyFrame(k);
          EXPECT_NEAR(a->getTime(), b->getTime(), 1e-6f);
          ASSERT_EQ(a->getPoseReferences().size(), b->getPoseReferences().size());
          for (size_t r = 0; r < a->getPoseReferences().size(); ++r) {
            // The file holds pose names, so equal indices show that each name was resolved to the
            // pose it was written from.
            EXPECT_EQ(a->getPoseReferences()[r].poseIndex, b->getPoseReferences()[r].poseIndex);
            EXPECT_NEAR(a->getPoseReferences()[r].influence, b->getPoseReferences()[r].influence,
                        1e-6f);
          }
        }
      }
      OGRE_DELETE original;
    }
    for (Ogre::Animation* original : skeletal) {
      SCOPED_TRACE(original->getName());
      const Ogre::Animation* back = mesh->getSkeleton()->getAnimation(original->getName());
      ASSERT_EQ(original->getNumNodeTracks(), back->getNumNodeTracks());
      for (const auto& entry : original->_getNodeTrackList()) {
        // Found by bone handle, so the bone's name in the file must have led back to the same
        // bone.
        const Ogre::NodeAnimationTrack* track = back->getNodeTrack(entry.first);
        ASSERT_EQ(entry.second->getNumKeyFrames(), track->getNumKeyFrames());
        for (unsigned short k = 0; k < track->getNumKeyFrames(); ++k) {
          const auto* a = entry.second->getNodeKeyFrame(k);
          const auto* b = track->getNodeKeyFrame(k);
          EXPECT_NEAR(a->getTime(), b->getTime(), 1e-6f);
          EXPECT_TRUE(a->getTranslate().positionEquals(b->getTranslate(), 1e-6f));
          EXPECT_TRUE(pelmo_test::sameRotation(a->getRotation(), b->getRotation(), 1e-6f));
          EXPECT_TRUE(a->getScale().positionEquals(b->getScale(), 1e-6f));
        }
      }
      OGRE_DELETE original;
    }
    // Reading the same file again skips every animation, once each, and changes nothing.
    const std::string warnings = read(text, mesh);
    size_t count = 0;
    // The first search looks for the full message, the later ones for any "Warning!". A warning of
    // another kind after the first would therefore raise the count and fail the comparison.
    for (size_t at = warnings.find("Warning! The mesh already has an animation named");
         at != std::string::npos; at = warnings.find("Warning!", at + 1))
      ++count;
    // One warning for each animation of the mesh and of its skeleton. For the poses mesh these are
    // dummy_default and Smile, so two.
    EXPECT_EQ(names.size() + skeletal.size(), count) << warnings;
    // Numbers already rounded to six digits are written the same way again, so the text must match
    // exactly, without a tolerance.
    EXPECT_EQ(text, written(mesh));
  }
}

// One call copies under the new name whichever of the two kinds exists: the skeletal animation,
// the pose animation, or both.
TEST_F(MeshAnimationsFileTest, CopiesDuplicateTheSkeletalAndThePoseAnimationThatExist) {
  copyMeshAnimation("DummyCopy", poses, "dummy_default");
  // The copy must keep the track's type and the references in its key frame, not just the
  // animation's name and length.
  const Ogre::VertexAnimationTrack* track = poses->getAnimation("DummyCopy")->getVertexTrack(0);
  EXPECT_EQ(Ogre::VAT_POSE, track->getAnimationType());
  EXPECT_EQ(2u, track->getVertexPoseKeyFrame(0)->getPoseReferences().size());

  // A skeletal animation without a pose animation of its name is copied alone.
  copyMeshAnimation("WaveAlone", skinned, "Wave");
  EXPECT_TRUE(skinned->getSkeleton()->hasAnimation("WaveAlone"));
  EXPECT_FALSE(skinned->hasAnimation("WaveAlone"));
  skinned->getSkeleton()->removeAnimation("WaveAlone");
  // The source must exist: the skeletal one with a skeleton, the pose one without.
  EXPECT_THROW(copyMeshAnimation("NoCopy", skinned, "NoSuch"), Ogre::Exception);
  // A failed lookup surfaces as the renderer's own exception, not as a PelmoException.
  EXPECT_THROW(copyMeshAnimation("NoCopy", poses, "NoSuch"), Ogre::Exception);
  EXPECT_FALSE(skinned->getSkeleton()->hasAnimation("NoCopy"));

  // Ogre's default is linear interpolation, so a copy that dropped the mode would go unnoticed
  // without this change.
  skinned->getSkeleton()->getAnimation("Wave")->setInterpolationMode(Ogre::Animation::IM_SPLINE);
  // Gives the mesh an animation with the skeletal one's name, so that this time both have to be
  // copied.
  skinned->createAnimation("Wave", 2.0f);
  copyMeshAnimation("WaveCopy", skinned, "Wave");
  const Ogre::Animation* source = skinned->getSkeleton()->getAnimation("Wave");
  const Ogre::Animation* copy = skinned->getSkeleton()->getAnimation("WaveCopy");
  EXPECT_EQ(Ogre::Animation::IM_SPLINE, copy->getInterpolationMode());
  EXPECT_EQ(source->getLength(), copy->getLength());
  ASSERT_EQ(source->getNumNodeTracks(), copy->getNumNodeTracks());
  const unsigned short arm = skinned->getSkeleton()->getBone("RightArm")->getHandle();
  // The copied track must be tied to the bone itself and not merely carry its handle.
  EXPECT_EQ(skinned->getSkeleton()->getBone(arm), copy->getNodeTrack(arm)->getAssociatedNode());
  // Key frame 1 of RightArm is the one with a rotation; key frame 0 is in the binding state and
  // would show nothing.
  EXPECT_EQ(source->getNodeTrack(arm)->getNodeKeyFrame(1)->getRotation(),
            copy->getNodeTrack(arm)->getNodeKeyFrame(1)->getRotation());
  EXPECT_TRUE(skinned->hasAnimation("WaveCopy"));
}

TEST_F(MeshAnimationsFileTest, FilesThatCannotBeReadAreRefusedNamingThePath) {
  const pelmo_test::UnreadableFiles files = pelmo_test::makeUnreadableFiles(
      viewer.dir, "<mesh_animations><skeletal_animations><skeletal_animation name=\"caf");
  for (const std::string& path : {files.folder, files.failingReads})
    EXPECT_EQ("Exception loading '" + path + "' at line 0: Failed to open file",
              reasonOf([&] { loadMeshAnimationsFile(path, skinned); }));
  EXPECT_EQ(0u, reasonOf([&] {
                  loadMeshAnimationsFile(files.cutCharacter, skinned);
                }).find("Exception loading '" + files.cutCharacter + "' at line 1: "));
  // The cut text had already opened a skeletal animation, so the count shows that nothing of it
  // reached the skeleton.
  EXPECT_EQ(2u, skinned->getSkeleton()->getNumAnimations());  // Bow and Wave only
}
