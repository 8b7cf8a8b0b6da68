#include "SweepRuns.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "Foundation/KestrumObject.h"
#include "Foundation/LibraryLogFile.h"
#include "LibraryConsole.h"
#include "NumberArguments.h"
#include "Simulation/Reports/DesignReport.h"
#include "Simulation/Reports/DesignReporter.h"
#include "SweepPage.h"
#include "VariantCurves.h"
#include "WholeFile.h"

extern char** environ;

namespace host {

const char* const kSweepVariantOption = "--sweep-variant";
const char* const kSceneListName = "scene";

namespace {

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

struct sigaction g_oldInterrupt, g_oldQuit, g_oldTerm, g_oldHangUp;

// Texts as their length, a colon and their bytes, each followed by a blank.
void putText(std::string& out, const std::string& text) {
  out += std::to_string(text.size()) + ":" + text + " ";
}

bool takeText(const std::string& in, std::size_t& at, std::string& text) {
  const std::size_t colon = in.find(':', at);
  if (colon == std::string::npos || colon == at || colon - at > 9) return false;
  std::size_t length = 0;
  for (std::size_t i = at; i < colon; ++i) {
    if (in[i] < '0' || in[i] > '9') return false;
    length = length * 10 + static_cast<std::size_t>(in[i] - '0');
  }
  if (length > in.size() - colon - 1 || colon + 1 + length >= in.size() ||
      in[colon + 1 + length] != ' ')
    return false;
  text = in.substr(colon + 1, length);
  at = colon + length + 2;
  return true;
}

}  // namespace

std::string FileStem(const std::string& path) {
  std::string name = path.substr(path.find_last_of('/') + 1);
  const std::size_t dot = name.find_last_of('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name;
}

const std::vector<std::pair<std::string, std::string>>& SweepOutputs() {
  static const std::vector<std::pair<std::string, std::string>> outputs = {
      {"--report", "SimulationReport.xml"},
      {"--design", "DesignReport.xml"},
      {"--html", ""},
      {"--csv", ""}};
  return outputs;
}

bool ParseTarget(const std::string& value, double& target) {
  double percent = 0.0;
  if (!ParsePositiveNumber(value, percent) || percent > 100.0) {
    std::cerr << "vantor-sim: --target \"" << value
              << "\" is not a share in percent above 0 and at most 100\n";
    return false;
  }
  target = percent / 100.0;
  return true;
}

std::string SceneListText(const std::vector<std::string>& files) {
  std::string text;
  for (const std::string& file : files) text += (text.empty() ? "" : ", ") + file;
  return text;
}

std::string VariantFile(const std::string& path, const std::string& suffix) {
  const std::size_t slash = path.find_last_of('/');
  const std::size_t name = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || dot <= name) return path + "-" + suffix;
  return path.substr(0, dot) + "-" + suffix + path.substr(dot);
}

std::string VariantSuffix(const SweepVariant& sweep, std::size_t variant) {
  const std::string& label = sweep.labels.at(variant);
  return sweep.name == kSceneListName ? FileStem(label) : label;
}

std::string SweepVariantArgument(const std::string& scene, const std::string& scenario,
                                 const SweepVariant& sweep) {
  std::string text;
  for (const std::string& part :
       {scene, scenario, sweep.name, sweep.current, std::string(sweep.inScenario ? "1" : "0")})
    putText(text, part);
  putText(text, std::to_string(sweep.variant));
  for (const std::string& label : sweep.labels) putText(text, label);
  return text;
}

bool ReadSweepVariantArgument(const std::string& text, std::string& scene, std::string& scenario,
                              SweepVariant& sweep) {
  std::size_t at = 0;
  std::string variant, inScenario;
  if (!takeText(text, at, scene) || !takeText(text, at, scenario) ||
      !takeText(text, at, sweep.name) || !takeText(text, at, sweep.current) ||
      !takeText(text, at, inScenario) || (inScenario != "0" && inScenario != "1") ||
      !takeText(text, at, variant) || variant.empty() || variant.size() > 6 ||
      variant.find_first_not_of("0123456789") != std::string::npos)
    return false;
  sweep.inScenario = inScenario == "1";
  sweep.variant = std::strtoul(variant.c_str(), nullptr, 10);
  sweep.labels.clear();
  for (std::string label; at < text.size();) {
    if (!takeText(text, at, label)) return false;
    sweep.labels.push_back(label);
  }
  return !scene.empty() && !scenario.empty() && !sweep.name.empty() &&
         sweep.variant < sweep.labels.size();
}

VariantSignals::VariantSignals() {
  struct sigaction ignore;
  struct sigaction forward;
  std::memset(&ignore, 0, sizeof ignore);
  std::memset(&forward, 0, sizeof forward);
  ignore.sa_handler = SIG_IGN;
  forward.sa_handler = passOn;
  sigaction(SIGINT, &ignore, &g_oldInterrupt);
  sigaction(SIGQUIT, &ignore, &g_oldQuit);
  sigaction(SIGTERM, &forward, &g_oldTerm);
  sigaction(SIGHUP, &forward, &g_oldHangUp);
}

VariantSignals::~VariantSignals() {
  sigaction(SIGINT, &g_oldInterrupt, nullptr);
  sigaction(SIGQUIT, &g_oldQuit, nullptr);
  sigaction(SIGTERM, &g_oldTerm, nullptr);
  sigaction(SIGHUP, &g_oldHangUp, nullptr);
}

int VariantSignals::Run(const std::vector<std::string>& arguments, int& bySignal) {
  bySignal = g_ending;
  if (bySignal != 0) return 128 + bySignal;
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
  if (bySignal == 0) bySignal = g_ending;
  return WIFEXITED(status) && bySignal == 0 ? WEXITSTATUS(status) : 128 + bySignal;
}

int CloseSweep(const SweepVariant& sweep, const std::vector<std::string>& designs, double target,
               const std::string& page, const std::string& scene, const std::string& scenario) {
  const bool scenes = sweep.name == kSceneListName;
  std::vector<double> values;
  for (std::size_t v = 0; v < sweep.labels.size(); ++v)
    values.push_back(scenes ? static_cast<double>(v + 1) : std::atof(sweep.labels[v].c_str()));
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
      std::cerr << "vantor-sim: the design report " << designs[v] << " of the variant "
                << sweep.labels[v] << " cannot be read.\n";
      KestrumObject::EndSimulation();
      return 1;
    }
    reporter.AddReport(RelabelledReport(*one.GetReport(0u), sweep.labels[v]));
  }
  const std::vector<PartCurve> curves = VariantCurvesOf(reporter, sweep.labels, values, target);
  PrintVariantCurves(
      curves,
      scenes
          ? VariantWording{"Accommodated with each scene file, with the 95 % band (Wilson):",
                           "no scene file accommodates", "first scene file to accommodate", ": ",
                           "with", true}
          : VariantWording{"Accommodated at each value of " + sweep.name + " (the " +
                               (sweep.inScenario ? "scenario" : "scene") + " gives " +
                               sweep.current + "), with the 95 % band (Wilson):",
                           "no value accommodates", "first value to accommodate", ": ", "at", true},
      out);
  int status = 0;
  // The curves' page where the sweep's --html names it (each variant's page beside it).
  if (!page.empty()) {
    std::string reason;
    if (WriteWholeFile(page, SweepPage(sweep.name, scene, scenario, curves), reason)) {
      out << "Sweep page: " << page << "\n";
    } else {
      out.flush();
      std::cerr << "The sweep page " << page << " cannot be written: " << reason << "\n";
      status = 1;
    }
  }
  out.flush();
  KestrumObject::EndSimulation();
  return status;
}

}  // namespace host
