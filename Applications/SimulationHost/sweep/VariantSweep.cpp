#include "sweep/VariantSweep.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <vector>

#include "DesignDimension.h"
#include "Foundation/SimRandom.h"
#include "batch/BatchRun.h"
#include "batch/UserModelFolders.h"
#include "cli/HostOutputs.h"
#include "sweep/SweepRuns.h"
#include "sweep/SweepWorkers.h"

namespace {

const char* const kUsage =
    "usage: vantor-sim --batch scene scenario [user model or folder ...]"
    " --vary name@attribute[.part]=value,value,... [--target percent] [the batch's options]\n"
    "       vantor-sim --batch scenario [user model or folder ...]"
    " --vary scene=file,file,... [--target percent] [the batch's options]\n";

// Where the users come from when the command line names none.
const char* const kUserModelFolder = "Data/UserModels";

// The batch's options that take a value.
const std::set<std::string> kValued = {
    "--limit",       "--wall-limit", "--level", "--report",  "--design", "--html",  "--csv",
    "--design-name", "--jobs",       "--shard", "--partial", "--vary",   "--target"};

// The command line of a sweep, taken apart.
struct Sweep {
  std::string variation;
  double target = 0.95;
  // A list of whole scene files rather than a number of the scene: the command line then gives
  // no scene of its own.
  bool sceneList = false;
  std::string scene;
  std::string scenario;
  std::string designName;
  std::vector<std::string> outputs = std::vector<std::string>(host::SweepOutputs().size());
  // The shard's partial (each variant's beside it), for a sweep run in shards.
  std::string partial;
  bool sharded = false;
  // The user models and folders given.
  std::vector<std::string> users;
  // The batch's other arguments.
  std::vector<std::string> rest;
};

// False, with the message, for a wrong command line.
bool parseSweep(int argc, char** argv, Sweep& sweep) {
  for (int i = 2; i + 1 < argc; ++i)
    if (std::string(argv[i]) == "--vary")
      sweep.sceneList = std::string(argv[i + 1]).compare(0, 6, "scene=") == 0;
  std::size_t positional = sweep.sceneList ? 1 : 0;
  bool varied = false;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    if (kValued.count(arg) == 0) {
      if (arg.compare(0, 2, "--") == 0) {
        sweep.rest.push_back(arg);
      } else if (positional == 0) {
        sweep.scene = arg;
        ++positional;
      } else if (positional == 1) {
        sweep.scenario = arg;
        ++positional;
      } else {
        sweep.users.push_back(arg);
      }
      continue;
    }
    if (i + 1 >= argc) {
      std::cerr << "vantor-sim: " << arg << " needs a value\n" << kUsage;
      return false;
    }
    const std::string value = argv[++i];
    if (arg == "--partial") {
      sweep.partial = value;
      continue;
    }
    sweep.sharded = sweep.sharded || arg == "--shard";
    if (arg == "--vary") {
      if (varied) {
        std::cerr << "vantor-sim: --vary is given twice: a sweep varies one thing at a time\n";
        return false;
      }
      varied = true;
      sweep.variation = value;
      continue;
    }
    if (arg == "--target") {
      if (!host::ParseTarget(value, sweep.target)) return false;
      continue;
    }
    bool output = false;
    for (std::size_t o = 0; o < host::SweepOutputs().size(); ++o)
      if (arg == host::SweepOutputs()[o].first) {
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
  if (sweep.sharded && sweep.partial.empty()) {
    std::cerr << "vantor-sim: --shard needs --partial: a shard's users are merged with "
                 "vantor-sim --merge\n";
    return false;
  }
  // A shard writes its partials and nothing else: the outputs come from the merge.
  if (!sweep.partial.empty() && (!sweep.outputs[2].empty() || !sweep.outputs[3].empty())) {
    std::cerr << "vantor-sim: --html and --csv go with vantor-sim --merge: a run with --partial "
                 "writes only its partials\n";
    return false;
  }
  return true;
}

// Writes the variant's copy of the file it varies, `original`, into the sweep's folder, its
// references to other files leading to those the original names; false with the reason.
bool writeCopy(const populations::DesignDimension& dimension, std::size_t index,
               const std::string& original, const std::string& folder, std::string& file,
               std::string& reason) {
  namespace fs = std::filesystem;
  const std::string name = original.substr(original.find_last_of('/') + 1);
  const std::size_t dot = name.find_last_of('.');
  file = folder + "/" + host::FileStem(original) + "-" + std::to_string(index + 1) +
         (dot == std::string::npos || dot == 0 ? "" : name.substr(dot));
  // The loaders find the files a scene or a scenario names from its own folder: from the copy's,
  // the way leads back to the original's.
  std::error_code error;
  fs::path originalFolder = fs::path(original).parent_path();
  if (originalFolder.empty()) originalFolder = ".";
  const fs::path toOriginal =
      fs::canonical(originalFolder, error).lexically_relative(fs::path(folder));
  if (error || toOriginal.empty()) {
    reason = "its folder cannot be found" + (error ? ": " + error.message() : std::string());
    return false;
  }
  errno = 0;
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << dimension.VariantText(index, toOriginal.string() + "/");
  out.close();
  if (!out.fail()) return true;
  reason = errno ? std::strerror(errno) : "the text did not reach the file";
  return false;
}

// Runs the variant's batch on the arguments (as a batch's command line takes them) in this
// process, a fork of the sweep's.
int runVariant(const std::vector<std::string>& arguments, const host::VariantRun& run) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  // The batch's users start from the seed, as in a process of its own.
  SimRandom::Seed(SimRandom::GetSeed());
  return RunBatch(static_cast<int>(arguments.size()), argv.data(), std::string(), &run);
}

// Runs each variant's batch in a process of its own, one after the other, until one is refused
// (status 2); the sweep's status (0, 1 or 2), or -1 when a batch could not be started (said on
// standard error). A signal ends the sweep.
int runAlone(host::SweepFolder& folder, const std::vector<host::SweepBatch>& batches) {
  int status = 0;
  for (std::size_t v = 0; v < batches.size() && status != 2; ++v) {
    // The first variant's line is shown before the sweep starts its users.
    if (v > 0) std::cout << batches[v].line << std::endl;
    int bySignal = 0;
    const int ended =
        folder.Run([&]() { return runVariant(batches[v].arguments, batches[v].run); }, bySignal);
    if (bySignal != 0) folder.EndBySignal(bySignal);
    if (ended < 0) {
      std::cerr << "vantor-sim: the batch of the variant " << batches[v].run.sweep.labels.at(v)
                << " cannot be started: " << std::strerror(errno) << "\n";
      return -1;
    }
    if (ended != 0) status = ended == 2 ? 2 : 1;
  }
  return status;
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
  // The files of a list are named from the folder the sweep was started in.
  dimension.SetListFolder(outputFolder);
  if (!dimension.Read(sweep.variation, sweep.scene, sweep.scenario, refusal)) {
    std::cerr << "vantor-sim: " << refusal << "\n";
    return 2;
  }
  const std::vector<std::string>& labels = dimension.Labels();
  host::SweepVariant variant;
  variant.name = dimension.Name();
  variant.current = dimension.CurrentLabel();
  variant.inScenario = dimension.InScenario();
  variant.labels = labels;
  std::vector<std::string> read = {sweep.scenario};
  if (dimension.IsSceneList())
    read.insert(read.end(), dimension.Files().begin(), dimension.Files().end());
  else
    read.push_back(sweep.scene);
  for (const std::string& file : read)
    for (const auto& own : {std::make_pair("page", 2), std::make_pair("table", 3)})
      if (!sweep.outputs[own.second].empty() && host::Overwrites(sweep.outputs[own.second], file)) {
        std::cerr << "The sweep " << own.first << " " << sweep.outputs[own.second]
                  << " would overwrite " << file
                  << ", a file the sweep reads: name another file.\n";
        return 2;
      }
  // Variants' outputs of one name would overwrite each other.
  std::set<std::string> suffixes;
  for (std::size_t v = 0; v < labels.size(); ++v)
    if (!suffixes.insert(host::VariantSuffix(variant, v)).second) {
      std::cerr << "vantor-sim: --vary \"" << sweep.variation << "\": two scene files are named "
                << host::VariantSuffix(variant, v)
                << ", which each variant's outputs are named by: rename one.\n";
      return 2;
    }
  // The variants of one scene keep its name; whole scene files each their own.
  if (sweep.designName.empty() && !dimension.IsSceneList()) {
    sweep.designName = host::FileStem(sweep.scene);
    sweep.rest.push_back("--design-name");
    sweep.rest.push_back(sweep.designName);
  }
  if (sweep.partial.empty())
    for (std::size_t o = 0; o < host::SweepOutputs().size(); ++o)
      if (sweep.outputs[o].empty() && !host::SweepOutputs()[o].second.empty())
        sweep.outputs[o] = host::OutputPath(outputFolder, host::SweepOutputs()[o].second);
  // The users are those of the command line now, for every variant: a user model added to a
  // folder while the sweep runs is not run by the variants after it.
  if (sweep.users.empty()) sweep.users = host::UserModelsIn(kUserModelFolder, std::cerr);
  if (sweep.users.empty()) {
    std::cerr << "vantor-sim: " << kUserModelFolder << " holds no user model\n" << kUsage;
    return 2;
  }
  if (!host::ExpandUserFolders(sweep.users, std::cerr)) return 2;
  // The variants' copies and design reports go to the sweep's own folder, removed when it ends
  // however it ends.
  host::SweepFolder folder;
  std::string reason;
  if (!folder.Ready(reason)) {
    std::cerr << "vantor-sim: " << reason << "\n";
    return 1;
  }
  // Every variant's scene file (or scenario file) is written before any user runs.
  std::vector<std::string> sceneFiles(dimension.Files());
  std::vector<std::string> scenarioFiles(labels.size(), sweep.scenario);
  if (!dimension.IsSceneList()) sceneFiles.assign(labels.size(), sweep.scene);
  for (std::size_t v = 0; v < labels.size() && !dimension.IsSceneList(); ++v) {
    const std::string& original = dimension.InScenario() ? sweep.scenario : sweep.scene;
    std::string& file = dimension.InScenario() ? scenarioFiles[v] : sceneFiles[v];
    if (!writeCopy(dimension, v, original, folder.Path(), file, reason)) {
      std::cerr << "vantor-sim: the variant's copy " << file << " of " << original
                << " cannot be written: " << reason << "\n";
      return 1;
    }
  }
  // Each variant's batch: its line on the terminal, its command line and what the sweep hands it.
  std::vector<host::SweepBatch> batches;
  for (std::size_t v = 0; v < labels.size(); ++v) {
    host::SweepBatch batch;
    batch.line = "Variant " + std::to_string(v + 1) + " of " + std::to_string(labels.size()) +
                 ": " + dimension.Name() + " = " + labels[v] +
                 (dimension.IsSceneList() || dimension.Values()[v] != dimension.Current() ? ""
                  : dimension.InScenario() ? ", the scenario's own"
                                           : ", the scene's own");
    variant.variant = v;
    const std::string suffix = host::VariantSuffix(variant, v);
    batch.arguments = {argv[0], "--batch", sceneFiles[v], scenarioFiles[v]};
    batch.arguments.insert(batch.arguments.end(), sweep.users.begin(), sweep.users.end());
    batch.arguments.insert(batch.arguments.end(), sweep.rest.begin(), sweep.rest.end());
    for (std::size_t o = 0; o < host::SweepOutputs().size(); ++o)
      if (!sweep.outputs[o].empty()) {
        batch.arguments.push_back(host::SweepOutputs()[o].first);
        batch.arguments.push_back(host::VariantFile(sweep.outputs[o], suffix));
      }
    if (!sweep.partial.empty()) {
      batch.arguments.push_back("--partial");
      batch.arguments.push_back(host::VariantFile(sweep.partial, suffix));
    }
    // What the batch names and the copy of its design report are handed to it in its process,
    // never on a command line.
    batch.run = host::VariantRun{
        dimension.IsSceneList() ? sceneFiles[v] : sweep.scene, sweep.scenario, variant,
        sweep.partial.empty() ? folder.Path() + "/design-" + std::to_string(v + 1) + ".xml"
                              : std::string()};
    batches.push_back(batch);
  }
  std::vector<std::string> designs;
  for (const host::SweepBatch& batch : batches) designs.push_back(batch.run.designCopy);
  // The variants' users run in one pool of workers; when a variant's batch would end before its
  // users run, each variant's batch runs on its own, which says why.
  std::cout << batches.front().line << std::endl;
  int bySignal = 0;
  int status =
      folder.Run([&]() { return host::RunSweepInWorkers(batches, outputFolder); }, bySignal);
  if (bySignal != 0) folder.EndBySignal(bySignal);
  if (status < 0) {
    std::cerr << "vantor-sim: the batch of the variant " << labels[0]
              << " cannot be started: " << std::strerror(errno) << "\n";
    return 1;
  }
  if (status == host::kRunAlone) status = runAlone(folder, batches);
  if (status < 0) return 1;
  if (status == 2) return 2;
  // A shard's partials are merged with the other shards' before any curve is drawn.
  if (!sweep.partial.empty()) return status;
  variant.variant = 0;
  const int closed = host::CloseSweep(
      variant, designs, sweep.target, sweep.outputs[2], sweep.outputs[3],
      dimension.IsSceneList() ? host::SceneListText(labels) : sweep.scene, sweep.scenario);
  return status != 0 ? status : closed;
}
