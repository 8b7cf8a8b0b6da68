// Loading and tearing down a scene whose one object holds many box geometries (5k to 40k): both
// should grow linearly with the number of boxes. Each iteration loads the scene file into the
// simulation (timed as "load"), then replaces it by an empty scene (timed as "teardown"). The scene
// files and the library's log are written in a temporary folder (BenchmarkFolder.h).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>

#include <osg/Group>
#include <osgDB/WriteFile>

#include "BenchmarkMain.h"
#include "Foundation/KestrumObject.h"
#include "Simulation/Simulation.h"

namespace {

// A scene file of one static object with `boxes` boxes, beside an empty graphics file.
std::string writeScene(const std::string& folder, long boxes) {
  osg::ref_ptr<osg::Group> empty = new osg::Group;
  osgDB::writeNodeFile(*empty, folder + "/Empty.osg");
  const std::string path = folder + "/Boxes" + std::to_string(boxes) + ".xml";
  std::ofstream out(path);
  out << "<scene name=\"Boxes\" osgSceneFile=\"Empty.osg\"><compoundObjects>"
         "<compoundObject name=\"many\" type=\"static\" posAbs=\"0,0,0\"><objects>\n";
  for (long i = 0; i < boxes; ++i)
    out << "<object geometry=\"box\" posRel=\"" << (i % 200) * 0.02 << "," << (i / 200) * 0.02
        << ",0\" boxSize=\"0.01,0.01,0.01\"/>\n";
  out << "</objects></compoundObject></compoundObjects></scene>\n";
  return path;
}

void BM_SceneOfManyBoxes(benchmark::State& state) {
  const std::string folder = ".";
  const std::string many = writeScene(folder, state.range(0));
  const std::string none = writeScene(folder, 0);
  KestrumObject::Initialize();
  Simulation simulation("SceneGeometriesBenchmark", 0);
  using Clock = std::chrono::steady_clock;
  double load = 0.0, teardown = 0.0;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    if (!simulation.LoadSceneModel(many.c_str())) {
      state.SkipWithError("the scene did not load");
      return;
    }
    const Clock::time_point loaded = Clock::now();
    simulation.LoadSceneModel(none.c_str());
    const Clock::time_point replaced = Clock::now();
    load += std::chrono::duration<double>(loaded - start).count();
    teardown += std::chrono::duration<double>(replaced - loaded).count();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["load_s"] = load / n;
  state.counters["teardown_s"] = teardown / n;
  state.counters["boxes"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_SceneOfManyBoxes)
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(20000)
    ->Arg(40000)
    ->ArgName("boxes")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  return benchsupport::RunBenchmarksInTemporaryFolder("kestrum-scene-benchmark", argc, argv);
}
