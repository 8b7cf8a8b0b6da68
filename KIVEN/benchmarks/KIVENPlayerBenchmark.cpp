// Real-time frame rate of the sign-language player while it signs, beside the engine's bare
// render of the same scene with the avatar only idling. Both draw into the engine's own 800 x 600
// window (ogre.cfg); run it under a virtual display with software GL, e.g. in the build folder:
//   xvfb-run -a -s "-screen 0 1280x1024x24" env LIBGL_ALWAYS_SOFTWARE=1 KIVEN/KIVENPlayerBenchmark
// items_per_second is the number of frames drawn per second of wall-clock time.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include "BenchmarkFolder.h"
#include "KIVENPlayer.h"
#include "animation/ClipTrack.h"
#include "core/PelmoViewer.h"
#include "scene/AnimatedObject.h"
#include "scene/ObjectListener.h"
#include "scene/PelmoScene.h"
#include "threading/SynchCall.h"

namespace {

constexpr int kFramesPerIteration = 25;

// Counts the frames in which the avatar is updated.
class FrameCounter : public Pelmo::ObjectListener {
 public:
  void updating(float, float) override { ++frames; }
  void destroying() override {}
  std::atomic<long> frames{0};
};

void listenTo(Pelmo::PelmoViewer& viewer, Pelmo::AnimatedObject& avatar, FrameCounter& counter) {
  Pelmo::callOnRenderThread(*viewer.getRenderThread(), [&] { avatar.addListener(&counter); });
}

void forget(Pelmo::PelmoViewer& viewer, Pelmo::AnimatedObject& avatar, FrameCounter& counter) {
  Pelmo::callOnRenderThread(*viewer.getRenderThread(), [&] { avatar.removeListener(&counter); });
}

void waitForFrames(const FrameCounter& counter, long count) {
  const long target = counter.frames + count;
  while (counter.frames < target) std::this_thread::sleep_for(std::chrono::microseconds(200));
}

void BM_PlayerSigning(benchmark::State& state) {
  KIVEN::KIVENPlayer player("");
  player.layoutForPCPlayer();
  FrameCounter counter;
  listenTo(player.getViewer(), *player.getAvatar(), counter);
  const char* sentence = "project/kiven/sentences/yes_tomorrow.xml";
  player.loadSingleSentence(sentence);
  player.play(0);
  for (auto _ : state) {
    if (player.getPlayTime() == -1) {  // the sentence ended: sign it again
      state.PauseTiming();
      player.loadSingleSentence(sentence);
      player.play(0);
      state.ResumeTiming();
    }
    waitForFrames(counter, kFramesPerIteration);
  }
  state.SetItemsProcessed(state.iterations() * kFramesPerIteration);
  forget(player.getViewer(), *player.getAvatar(), counter);
}

void BM_EngineIdleAvatar(benchmark::State& state) {
  auto viewer = std::make_unique<Pelmo::PelmoViewer>();
  viewer->startRendering(true, "");
  Pelmo::PelmoScene* scene = viewer->createSceneTS("Bare");
  scene->loadSceneTS(KIVEN::KIVENPlayer::SCENE_FILE);
  viewer->showSceneTS(scene);
  viewer->useCameraTS(scene->searchCameraTS("Camera1"));
  Pelmo::AnimatedObject* avatar = scene->searchAnimatedObjectTS("Brisala");
  std::unique_ptr<Pelmo::ClipTrack> idle(avatar->newClipAnimationTrackTS("idle", true, 0, false));
  avatar->setMasterTrackTS(idle.get());
  FrameCounter counter;
  listenTo(*viewer, *avatar, counter);
  for (auto _ : state) waitForFrames(counter, kFramesPerIteration);
  state.SetItemsProcessed(state.iterations() * kFramesPerIteration);
  forget(*viewer, *avatar, counter);
  avatar->setMasterTrackTS(nullptr);
  viewer->stopRendering();
}

BENCHMARK(BM_PlayerSigning)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_EngineIdleAvatar)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

int main(int argc, char** argv) {
  // The player reads its scene, avatar and catalogue relative to its working folder: a temporary
  // one with links to the run-time files, where the engine also writes its logs.
  benchsupport::TemporaryRunFolder folder("kiven-benchmark", argc, argv, {KIVEN_RUNTIME_DIR});
  setenv("ALSOFT_DRIVERS", "null", 0);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
