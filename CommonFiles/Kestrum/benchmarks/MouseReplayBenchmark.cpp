// The replay of one recorded mouse movement as the interface-use engine runs it in cascade mode
// (no real input): a "GUI_MoveMouseToPath" result applied once per step until its path is used
// up. The first step roughens the generated path and measures each of its points against the
// optimal path; every step then takes one point and logs it. The movement goes from where the
// sample form's window puts the pointer, (980, 824), to (150, 120), with the default user's
// transfer function, on a 1280 x 1024 screen of 19 inches, at the interface-use time step of
// 0.025 s; the paths are made as the scenario reader makes them for a movement of the argument's
// seconds (12.5 generated points and 40 optimal points a second).
//
// Counters: the points of the generated and of the optimal path, and the replay time per
// generated point, which stays about the same for every length when the replay grows linearly
// with the path. It runs in a temporary folder (BenchmarkFolder.h), where the library writes its
// log.
#include <benchmark/benchmark.h>

#include <memory>

#include "BenchmarkMain.h"
#include "Foundation/KestrumNode.h"
#include "Foundation/KestrumObject.h"
#include "Foundation/SimMath.h"
#include "InterfaceUse/GUIEvent.h"
#include "InterfaceUse/GUITask.h"
#include "InterfaceUse/GUITaskRule.h"
#include "InterfaceUse/GUITaskRuleResult.h"
#include "InterfaceUse/MousePathGenerator.h"
#include "Simulation/Simulation.h"
#include "tests/InterfaceUse/RecordingInputService.h"

namespace {

// The default user model's transfer function and Fitts' law.
InterfaceUseParameters defaultUser() {
  InterfaceUseParameters user;
  const double htf[InterfaceUseParameters::kNumHTF] = {0.1, 0.35, 4.0, 0.05, 0.7, 0.5};
  for (int i = 0; i < InterfaceUseParameters::kNumHTF; ++i) user.SetGUIParam_HTF(i, htf[i]);
  user.SetGUIParam_FITTS(InterfaceUseParameters::FITTS_A, 0.1);
  user.SetGUIParam_FITTS(InterfaceUseParameters::FITTS_B, 0.15);
  return user;
}

// n points of the straight segment from s to c at the fractions 1/n .. 1, truncated.
MousePath optimalPath(const double s[2], const double c[2], unsigned n) {
  MousePath path;
  for (double* p : SimMath::GetIntermediatePoints_Interpolation(s, c, n)) {
    path.emplace_back(static_cast<int>(p[0]), static_cast<int>(p[1]));
    delete[] p;
  }
  return path;
}

void BM_ReplayMouseMovement(benchmark::State& state) {
  KestrumObject::Initialize();
  interfaceusetest::RecordingInputService screen(1280, 1024);
  // A simulation of mode 2 sets the interface-use time step and keeps the log records.
  std::unique_ptr<Simulation> sim(new Simulation("replay", 2));
  const double seconds = static_cast<double>(state.range(0));
  const double s[2] = {980.0, 824.0}, c[2] = {150.0, 120.0};
  const InterfaceUseParameters user = defaultUser();
  MousePathGenerator generator(user);
  unsigned count = 0;
  const MousePath path = generator.calculateMousePathWexcombe(s, c, seconds, count);
  const unsigned n = static_cast<unsigned>(seconds / KestrumObject::GetGlobalTimeStep());
  const MousePath optimal = optimalPath(s, c, n);

  GUIEvent event(GUIEvent::ET_MouseMotion, "move");
  event.SetUserParameters(user);
  event.SetTargetPos(150, 120);
  event.SetAcceptableTargetROI(cv::Rect(100, 100, 100, 40));
  // The task owns the rule and its result; the event outlives them.
  GUITask* task = new GUITask("t", "t", "interaction");
  GUITaskRule* rule = new GUITaskRule("r", "t");
  GUITaskRuleResult* result = new GUITaskRuleResult(GUITaskRuleResult::GUI_MoveMouseToPath);
  rule->AddResult(result);
  result->SetElement(0, &event);
  result->setScreenDiagonal(19.0f);
  result->setCascadeMode(true);
  rule->setCascadeMode(true);
  task->AddRule(rule);
  task->SetCurrentState(GUITask::Running);

  for (auto _ : state) {
    state.PauseTiming();
    sim->Reset();
    event.Reset();
    event.SetMousePath(path);
    event.SetNumMouseSteps(static_cast<int>(count));
    event.SetOptimalMousePath(optimal);
    event.SetOptimalNumMouseSteps(static_cast<int>(n));
    state.ResumeTiming();
    for (unsigned step = 0; step < count; ++step) rule->ApplyResults();
  }
  KestrumNode::DeleteDetachedTree(task);
  state.counters["path_points"] = count;
  state.counters["optimal_points"] = n;
  state.counters["per_path_point"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * count,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ReplayMouseMovement)
    ->Arg(60)
    ->Arg(120)
    ->Arg(600)
    ->ArgName("seconds")
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return benchsupport::RunBenchmarksInTemporaryFolder("kestrum-mouse-replay-benchmark", argc, argv);
}
