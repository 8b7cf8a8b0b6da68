// What the sign player does from its own thread while the engine's render thread runs frames:
// clip tracks, the mixer's child table, recording and offset animations, all through the TS
// twins and the mixer's locks. Build it under the thread sanitizer with
// scripts/tsan-engine-test.sh; a plain build checks the results. Needs an X display.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "Threads/Sleep.h"
#include "animation/ClipTrack.h"
#include "animation/OffsetAnimationGenerator.h"
#include "animation/ParallelTrack.h"
#include "animation/SpeedModulatedTrack.h"
#include "core/PelmoViewer.h"
#include "math/Vect3.h"
#include "scene/AnimatedObject.h"
#include "scene/PelmoScene.h"
#include "support/CharacterFixtures.h"
#include "support/EngineTestSupport.h"

using namespace Pelmo;

TEST(AnimatedObjectThreadTest, PlayerCallsFromAnotherThreadRunBesideTheFrames) {
  pelmo_test::EngineWorkDir dir;
  pelmo_test::copyTestMeshes("chars");
  std::filesystem::create_directories("chars/anims");
  pelmo_test::writeTextFile("chars/anims/wave.xml", pelmo_test::unevenWaveAnimationsFile("wave"));
  pelmo_test::writeTextFile("chars/TestSkinned.animrefs", "anims/wave.xml\n");

  // The mixer and master track outlive the viewer's frames: declared before it.
  auto* mixer = new ParallelTrack("Mixing ParallelTrack");
  std::unique_ptr<SpeedModulatedTrack> master(
      new SpeedModulatedTrack("Master SpeedModulatedTrack", mixer));
  std::unique_ptr<OffsetAnimationGenerator> generator;
  PelmoViewer viewer;
  viewer.startRendering(true);
  PelmoScene* scene = viewer.createSceneTS("player");
  viewer.showSceneTS(scene);
  AnimatedObject* avatar = viewer.createAnimatedObjectTS("avatar");
  scene->attachObjectTS(avatar);
  avatar->loadMeshTS("chars/TestSkinned.mesh");
  avatar->setMasterTrackTS(master.get());
  EXPECT_EQ(master.get(), avatar->getMasterTrackTS());
  generator.reset(avatar->createJacobianOffsetGeneratorTS());

  avatar->startAnimationRecordingTS("recorded.xml", "recorded");
  const char* const animations[] = {"Bow", "Wave", "wave"};
  for (int i = 0; i < 12; ++i) {
    ClipTrack* clip = avatar->newClipAnimationTrackTS(animations[i % 3], i % 2 == 0, 0.05f, false);
    mixer->blendClipTracksTo(clip, 0.05f, i % 2);
    mixer->setPriorityBlendOp(1, ParallelTrack::INTERPOLATE);
    mixer->areStarving(0);
    std::vector<AnimationTrack*> listed;
    mixer->listTracks(listed, 0);
    platform::SleepMillis(15);
  }
  const std::string offset =
      generator->generateAnimTS(avatar, "wave", Vect3(0.0f, 0.05f, 0.0f), {true, false});
  EXPECT_TRUE(std::regex_match(offset, std::regex("wave-offset-animation_\\d+"))) << offset;
  mixer->blendClipTracksTo(avatar->newClipAnimationTrackTS(offset, true, 0.05f, false), 0.05f, 0);
  platform::SleepMillis(60);
  mixer->blendOutAllTracks(0.0f);
  avatar->stopAnimationRecordingTS();
  EXPECT_FALSE(avatar->isRecording());

  avatar->setMasterTrackTS(nullptr);
  viewer.stopRendering();
  const std::string recorded = vantor::test::ReadFile("recorded.xml");
  EXPECT_NE(std::string::npos, recorded.find("<skeletal_animation name=\"recorded\" length=\""));
  EXPECT_NE(std::string::npos, recorded.find("<node_track associated_node=\"spine3\">"));
}
