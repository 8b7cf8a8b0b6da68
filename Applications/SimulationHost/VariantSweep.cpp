#include "VariantSweep.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <vector>

#include "CopyPolicy.h"
#include "DesignDimension.h"
#include "EndingSignals.h"
#include "Foundation/KestrumObject.h"
#include "Foundation/LibraryLogFile.h"
#include "Foundation/SimRandom.h"
#include "HostOutputs.h"
#include "LibraryConsole.h"
#include "NumberArguments.h"
#include "Simulation/Reports/DesignReport.h"
#include "Simulation/Reports/DesignReporter.h"
#include "SweepPage.h"
#include "VariantCurves.h"
#include "WholeFile.h"

extern char** environ;

namespace {

const char* const kUsage =
    "usage: vantor-sim --batch scene scenario [user model or folder ...]"
    " --vary name@attribute[.part]=value,value,... [--target percent] [the batch's options]\n";

// The batch's options that take a value.
const std::set<std::string> kValued = {
    "--limit",       "--wall-limit", "--level", "--report",  "--design", "--html",  "--csv",
    "--design-name", "--jobs",       "--shard", "--partial", "--vary",   "--target"};
// The outputs, each a file per variant, and their default names.
const std::vector<std::pair<std::string, std::string>> kOutputs = {
    {"--report", "SimulationReport.xml"},
    {"--design", "DesignReport.xml"},
    {"--html", ""},
    {"--csv", ""}};

// The command line of a sweep, taken apart.
struct Sweep {
  std::string specification;
  double target = 0.95;
  std::string scene;
  std::string scenario;
  std::string designName;
  std::vector<std::string> outputs = std::vector<std::string>(kOutputs.size());
  // The batch's other arguments, the scene's place left empty.
  std::vector<std::string> rest;
  std::size_t scenePlace = 0;
};

// False, with the message, for a wrong command line.
bool parseSweep(int argc, char** argv, Sweep& sweep) {
  std::size_t positional = 0;
  bool varied = false;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    if (kValued.count(arg) == 0) {
      if (arg.compare(0, 2, "--") != 0 && positional == 1) sweep.scenario = arg;
      if (arg.compare(0, 2, "--") != 0 && positional++ == 0) {
        sweep.scene = arg;
        sweep.scenePlace = sweep.rest.size();
      }
      sweep.rest.push_back(arg);
      continue;
    }
    if (i + 1 >= argc) {
      std::cerr << "vantor-sim: " << arg << " needs a value\n" << kUsage;
      return false;
    }
    const std::string value = argv[++i];
    if (arg == "--shard" || arg == "--partial") {
      std::cerr << "vantor-sim: --vary runs every variant here, in one sweep: --shard and "
                   "--partial go with a batch of one scene\n";
      return false;
    }
    if (arg == "--vary") {
      if (varied) {
        std::cerr << "vantor-sim: --vary is given twice: a sweep varies one number of the scene\n";
        return false;
      }
      varied = true;
      sweep.specification = value;
      continue;
    }
    if (arg == "--target") {
      double percent = 0.0;
      if (!host::ParsePositiveNumber(value, percent) || percent > 100.0) {
        std::cerr << "vantor-sim: --target \"" << value
                  << "\" is not a share in percent above 0 and at most 100\n";
        return false;
      }
      sweep.target = percent / 100.0;
      continue;
    }
    bool output = false;
    for (std::size_t o = 0; o < kOutputs.size(); ++o)
      if (arg == kOutputs[o].first) {
        sweep.outputs[o] = value;
        output = true;
      }
    if (output) continue;
    if (arg == "--design-name") sweep.designName = value;
    sweep.rest.push_back(arg);
    sweep.rest.push_back(value);
  }
  if (positional < 2) {
    std::cerr << kUsage;
    return false;
  }
  return true;
}

// The file name with "-<label>" before its extension.
std::string variantFile(const std::string& path, const std::string& label) {
  const std::size_t slash = path.find_last_of('/');
  const std::size_t name = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || dot <= name) return path + "-" + label;
  return path.substr(0, dot) + "-" + label + path.substr(dot);
}

std::string stem(const std::string& path) {
  std::string name = path.substr(path.find_last_of('/') + 1);
  const std::size_t dot = name.find_last_of('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name;
}

// The variants' scene files, removed when the sweep ends.
class VariantScenes {
 public:
  VariantScenes() = default;
  ~VariantScenes() { RemoveAll(); }
  VANTOR_NO_COPY_NO_MOVE(VariantScenes);

  void RemoveAll() {
    for (const std::string& file : m_files) std::remove(file.c_str());
    m_files.clear();
  }

  // Writes one beside the scene (so that the files it names are found); false with the reason.
  bool Write(const std::string& scene, std::size_t index, const std::string& text,
             std::string& file, std::string& reason) {
    const std::size_t slash = scene.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "" : scene.substr(0, slash + 1);
    const std::string name = scene.substr(folder.size());
    const std::size_t dot = name.find_last_of('.');
    file = folder + "." + stem(scene) + "-variant-" + std::to_string(getpid()) + "-" +
           std::to_string(index + 1) + (dot == std::string::npos ? "" : name.substr(dot));
    m_files.push_back(file);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    out.flush();
    if (out) return true;
    reason = std::strerror(errno);
    return false;
  }

 private:
  std::vector<std::string> m_files;
};

// The variant's batch running now, which SIGTERM and SIGHUP sent to the sweep reach as well.
volatile pid_t g_variant = 0;

// A signal that came while no batch ran, which ends the sweep before the next.
volatile sig_atomic_t g_ending = 0;

void passOn(int received) {
  if (g_variant > 0)
    kill(g_variant, received);
  else
    g_ending = received;
}

// Runs this program on the arguments; its exit status, or 128 + the signal that ended it
// (signal set), or -1 when it could not be started.
int runVariant(const std::vector<std::string>& arguments, int& bySignal) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t child = 0;
  std::cout.flush();
  // The batch starts with the signals the sweep ignores while it runs at their default action.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGQUIT);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  const int refused =
      posix_spawn(&child, "/proc/self/exe", nullptr, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  if (refused != 0) {
    errno = refused;
    return -1;
  }
  g_variant = child;
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  g_variant = 0;
  bySignal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + bySignal;
}

}  // namespace

bool AsksForSweep(int argc, char** argv) {
  for (int i = 2; i < argc; ++i)
    if (std::string(argv[i]) == "--vary") return true;
  return false;
}

int RunVariantSweep(int argc, char** argv, const std::string& outputFolder) {
  Sweep sweep;
  if (!parseSweep(argc, argv, sweep)) return 2;
  populations::DesignDimension dimension;
  std::string refusal;
  if (!dimension.Read(sweep.specification, sweep.scene, refusal)) {
    std::cerr << "vantor-sim: " << refusal << "\n";
    return 2;
  }
  for (const std::string& read : {sweep.scene, sweep.scenario})
    if (!sweep.outputs[2].empty() && host::Overwrites(sweep.outputs[2], read)) {
      std::cerr << "The sweep page " << sweep.outputs[2] << " would overwrite " << read
                << ", a file the sweep reads: name another file.\n";
      return 2;
    }
  if (sweep.designName.empty()) {
    sweep.designName = stem(sweep.scene);
    sweep.rest.push_back("--design-name");
    sweep.rest.push_back(sweep.designName);
  }
  for (std::size_t o = 0; o < kOutputs.size(); ++o)
    if (sweep.outputs[o].empty() && !kOutputs[o].second.empty())
      sweep.outputs[o] = host::OutputPath(outputFolder, kOutputs[o].second);
  // Every variant's scene file is written before any user runs.
  const std::vector<std::string>& labels = dimension.Labels();
  VariantScenes scenes;
  std::vector<std::string> sceneFiles(labels.size());
  for (std::size_t v = 0; v < labels.size(); ++v) {
    std::string reason;
    if (!scenes.Write(sweep.scene, v, dimension.VariantText(v), sceneFiles[v], reason)) {
      std::cerr << "vantor-sim: the variant's scene file " << sceneFiles[v]
                << " cannot be written beside the scene: " << reason << "\n";
      return 1;
    }
  }
  // Ctrl-C reaches the variant's batch too, which ends by it; so does a signal sent to the sweep.
  struct sigaction ignore;
  struct sigaction forward;
  struct sigaction oldInterrupt, oldQuit, oldTerm, oldHangUp;
  std::memset(&ignore, 0, sizeof ignore);
  std::memset(&forward, 0, sizeof forward);
  ignore.sa_handler = SIG_IGN;
  forward.sa_handler = passOn;
  sigaction(SIGINT, &ignore, &oldInterrupt);
  sigaction(SIGQUIT, &ignore, &oldQuit);
  sigaction(SIGTERM, &forward, &oldTerm);
  sigaction(SIGHUP, &forward, &oldHangUp);
  int status = 0;
  std::vector<std::string> designs;
  for (std::size_t v = 0; v < labels.size() && status != 2; ++v) {
    std::cout << "Variant " << v + 1 << " of " << labels.size() << ": " << dimension.Name() << " = "
              << labels[v]
              << (dimension.Values()[v] == dimension.Current() ? ", the scene's own" : "")
              << std::endl;
    std::vector<std::string> arguments = {argv[0], "--batch"};
    for (std::size_t a = 0; a < sweep.rest.size(); ++a)
      arguments.push_back(a == sweep.scenePlace ? sceneFiles[v] : sweep.rest[a]);
    for (std::size_t o = 0; o < kOutputs.size(); ++o)
      if (!sweep.outputs[o].empty()) {
        arguments.push_back(kOutputs[o].first);
        arguments.push_back(variantFile(sweep.outputs[o], labels[v]));
      }
    arguments.push_back("--seed");
    arguments.push_back(std::to_string(SimRandom::GetSeed()));
    int bySignal = 0;
    const int ended = runVariant(arguments, bySignal);
    if (bySignal == 0) bySignal = g_ending;
    if (bySignal != 0) {
      scenes.RemoveAll();
      host::EndBySignal(bySignal);
    }
    if (ended < 0) {
      std::cerr << "vantor-sim: the batch of the variant " << labels[v]
                << " cannot be started: " << std::strerror(errno) << "\n";
      return 1;
    }
    if (ended != 0) status = ended == 2 ? 2 : 1;
    designs.push_back(variantFile(sweep.outputs[1], labels[v]));
  }
  sigaction(SIGINT, &oldInterrupt, nullptr);
  sigaction(SIGQUIT, &oldQuit, nullptr);
  sigaction(SIGTERM, &oldTerm, nullptr);
  sigaction(SIGHUP, &oldHangUp, nullptr);
  if (status == 2) return 2;
  // The curve from the variants' design reports; the library's log of the reading is kept apart
  // from the last variant's.
  LibraryLogFile::SetName("Kestrum-sweep.log");
  LibraryConsole console(LibraryConsole::Shows::WarningsOnce, "vantor-sim");
  std::ostream out(console.Terminal());
  KestrumObject::Initialize();
  DesignReporter reporter;
  for (std::size_t v = 0; v < designs.size(); ++v) {
    DesignReporter one;
    if (!one.ParseReportFromXml(designs[v]) || one.GetNumReports() != 1) {
      std::cerr << "vantor-sim: the design report " << designs[v] << " of the variant " << labels[v]
                << " cannot be read.\n";
      KestrumObject::EndSimulation();
      return 1;
    }
    reporter.AddReport(host::RelabelledReport(*one.GetReport(0u), labels[v]));
  }
  const std::vector<host::PartCurve> curves =
      host::VariantCurvesOf(reporter, labels, dimension.Values(), sweep.target);
  host::PrintVariantCurves(
      curves,
      {"Accommodated at each value of " + dimension.Name() + " (the scene gives " +
           dimension.CurrentLabel() + "), with the 95 % band (Wilson):",
       "no value accommodates", "first value to accommodate", ": ", "at", true},
      out);
  // The curves' page where the sweep's --html names it (each variant's page beside it).
  if (!sweep.outputs[2].empty()) {
    std::string reason;
    if (host::WriteWholeFile(sweep.outputs[2],
                             host::SweepPage(dimension.Name(), sweep.scene, sweep.scenario, curves),
                             reason)) {
      out << "Sweep page: " << sweep.outputs[2] << "\n";
    } else {
      out.flush();
      std::cerr << "The sweep page " << sweep.outputs[2] << " cannot be written: " << reason
                << "\n";
      status = 1;
    }
  }
  out.flush();
  KestrumObject::EndSimulation();
  return status;
}
