// Reading time of the model readers on wide files: an ICF tree whose root holds N sibling nodes,
// a task model whose root task holds N sub-tasks, and an interface list of N interfaces. Each
// argument is the number of siblings; a reader that walks a node's children one by one from the
// first child again for each of them takes time growing with the square of N. The files are
// written once per size into the program's temporary working folder.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

#include "BenchmarkFolder.h"
#include "ICFParser.h"
#include "MInteractionModel.h"
#include "MInterfaceManager.h"

namespace {

// Writes the file once per name and returns its path.
const std::string& WrittenFile(const std::string& name, std::string (*make)(int), int n) {
  static std::map<std::string, std::string> written;
  const std::string path = name + "-" + std::to_string(n) + ".xml";
  auto found = written.find(path);
  if (found != written.end()) return found->second;
  std::ofstream(path, std::ios::binary) << make(n);
  return written[path] = path;
}

std::string IcfText(int n) {
  std::ostringstream out;
  out << "<?xml version=\"1.0\"?>\n<Tree code=\"b\" name=\"Body\" modality=\"all\">\n";
  for (int i = 0; i < n; ++i)
    out << "<ICF code=\"b" << i << "\" name=\"Node " << i << "\" modality=\"Vision\"/>\n";
  out << "</Tree>\n";
  return out.str();
}

std::string TaskModelText(int n) {
  std::ostringstream out;
  out << "<?xml version=\"1.0\"?>\n<taskModel>\n<task id=\"r\" name=\"Root\" "
         "type=\"abstraction\">\n";
  for (int i = 0; i < n; ++i)
    out << "<task id=\"t" << i << "\" name=\"T" << i << "\" type=\"interaction\"/>\n";
  out << "</task>\n</taskModel>\n";
  return out.str();
}

std::string InterfaceListText(int n) {
  std::ostringstream out;
  out << "<?xml version=\"1.0\"?>\n<Interfaces>\n";
  for (int i = 0; i < n; ++i)
    out << "<Interface name=\"Interface " << i
        << "\"><InputModality type=\"vision\"/><AddressedModality type=\"hearing\"/></Interface>\n";
  out << "</Interfaces>\n";
  return out.str();
}

void BM_ICFWide(benchmark::State& state) {
  const std::string& path = WrittenFile("icf", &IcfText, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    Ravelix::ICFParser parser(path);
    benchmark::DoNotOptimize(parser.SearchICFElementByCode("b1"));
    Ravelix::ICFParser::ReleaseKeptTrees();
  }
}

void BM_TaskModelWide(benchmark::State& state) {
  const std::string& path = WrittenFile("tasks", &TaskModelText, static_cast<int>(state.range(0)));
  // The reader writes its next-task trace to the standard output.
  std::cout.setstate(std::ios::failbit);
  for (auto _ : state) {
    Ravelix::MInteractionModel model;
    benchmark::DoNotOptimize(model.ParseFromUsiFile(path));
  }
  std::cout.clear();
}

void BM_InterfaceListWide(benchmark::State& state) {
  const std::string& path =
      WrittenFile("interfaces", &InterfaceListText, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    Ravelix::MInterfaceManager manager;
    benchmark::DoNotOptimize(manager.ParseXmlFile(path));
  }
}

}  // namespace

BENCHMARK(BM_ICFWide)
    ->Arg(10000)
    ->Arg(20000)
    ->Arg(100000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TaskModelWide)->Arg(10000)->Arg(20000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InterfaceListWide)->Arg(10000)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  benchsupport::TemporaryRunFolder folder("ravelin-readers", argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
