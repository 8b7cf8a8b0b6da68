#include "sweep/SweepMerge.h"

#include <cerrno>
#include <cstring>
#include <iostream>
#include <vector>

#include "batch/BatchRun.h"
#include "cli/HostOutputs.h"
#include "results/BatchPartial.h"
#include "sweep/SweepRuns.h"

namespace {

const char* const kUsage =
    "usage: vantor-sim --merge partial [partial ...] [--report file] [--design file]"
    " [--html file] [--csv file] [--target percent]\n";

struct MergeLine {
  std::vector<std::string> partials;
  std::vector<std::string> outputs = std::vector<std::string>(host::SweepOutputs().size());
  bool targetGiven = false;
  double target = 0.95;
};

// False, with the message, for a wrong command line.
bool parseMerge(int argc, char** argv, MergeLine& line) {
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.compare(0, 2, "--") != 0) {
      line.partials.push_back(arg);
      continue;
    }
    if (i + 1 >= argc) {
      std::cerr << "vantor-sim: " << arg << " needs a value\n" << kUsage;
      return false;
    }
    const std::string value = argv[++i];
    if (arg == "--target") {
      line.targetGiven = true;
      if (!host::ParseTarget(value, line.target)) return false;
      continue;
    }
    bool output = false;
    for (std::size_t o = 0; o < host::SweepOutputs().size(); ++o)
      if (arg == host::SweepOutputs()[o].first) {
        line.outputs[o] = value;
        output = true;
      }
    if (!output) {
      std::cerr << kUsage;
      return false;
    }
  }
  if (line.partials.empty()) {
    std::cerr << kUsage;
    return false;
  }
  return true;
}

// What differs between the batches of two variants of one sweep; empty when only the variant.
std::string sweepDifference(const host::BatchIdentity& a, const host::BatchIdentity& b) {
  if (a.sweep.name != b.sweep.name) return "what the sweep varies";
  if (a.sweep.labels != b.sweep.labels) return "values";
  if (a.sweep.current != b.sweep.current || a.sweep.inScenario != b.sweep.inScenario)
    return "own value";
  if (a.sweep.name != host::kSceneListName && a.scene != b.scene) return "scene";
  if (a.scenario != b.scenario) return "scenario";
  if (a.seed != b.seed) return "seed";
  if (a.level != b.level) return "level";
  if (!(a.limit == b.limit)) return "time limit";
  if (a.avoidance != b.avoidance) return "collision avoidance";
  if (a.users != b.users) return "user list";
  if (a.version != b.version) return "program version";
  return std::string();
}

}  // namespace

bool MergesSweep(int argc, char** argv) {
  for (int i = 2; i < argc; ++i)
    if (std::string(argv[i]) == "--target") return true;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.compare(0, 2, "--") == 0) {
      ++i;
      continue;
    }
    host::Partial partial;
    std::string message;
    return host::ReadPartialIdentity(arg, partial, message) && !partial.batch.sweep.name.empty();
  }
  return false;
}

int MergeSweep(int argc, char** argv, const std::string& outputFolder) {
  MergeLine line;
  if (!parseMerge(argc, argv, line)) return 2;
  // Every partial is read through and checked before any variant is merged.
  std::vector<host::BatchIdentity> batches(line.partials.size());
  for (std::size_t f = 0; f < line.partials.size(); ++f) {
    host::Partial partial;
    std::string message;
    if (!host::ReadPartialIdentity(line.partials[f], partial, message)) {
      std::cerr << "vantor-sim: " << message << " No report is written.\n";
      return 2;
    }
    batches[f] = partial.batch;
    if (batches[f].sweep.name.empty()) {
      std::cerr << "vantor-sim: The partial " << line.partials[f]
                << " is of a batch of one scene, not of a design sweep"
                << (f > 0 ? " as " + line.partials[0] + " is"
                          : std::string(": --target goes with "
                                        "a sweep's partials"))
                << ". No report is written.\n";
      return 2;
    }
    const std::string difference = sweepDifference(batches[f], batches[0]);
    if (!difference.empty()) {
      std::cerr << "vantor-sim: The partial " << line.partials[f]
                << " is of another design sweep than " << line.partials[0] << ": its " << difference
                << " differ" << (difference == "values" ? "" : "s") << ". No report is written.\n";
      return 2;
    }
  }
  host::SweepVariant sweep = batches[0].sweep;
  std::vector<std::vector<std::string>> files(sweep.labels.size());
  for (std::size_t f = 0; f < line.partials.size(); ++f)
    files[batches[f].sweep.variant].push_back(line.partials[f]);
  for (std::size_t v = 0; v < files.size(); ++v)
    if (files[v].empty()) {
      std::cerr << "vantor-sim: The variant " << sweep.name << " = " << sweep.labels[v] << " ("
                << v + 1 << " of " << sweep.labels.size()
                << ") is missing: none of the partials given holds it. No report is written.\n";
      return 2;
    }
  // Each variant's partials make one whole batch, checked before any variant's reports are
  // written.
  for (std::size_t v = 0; v < files.size(); ++v) {
    host::BatchIdentity batch;
    std::string message;
    if (!host::MergePartials(files[v], batch, std::function<void(host::UserResult&)>(), message)) {
      std::cerr << "vantor-sim: The partials of the variant " << sweep.name << " = "
                << sweep.labels[v] << " (" << v + 1 << " of " << sweep.labels.size()
                << ") do not make one whole batch: " << message << " No report is written.\n";
      return 2;
    }
  }
  for (const auto& own : {std::make_pair("page", 2), std::make_pair("table", 3)})
    if (!line.outputs[own.second].empty())
      for (const std::string& partial : line.partials)
        if (host::Overwrites(line.outputs[own.second], partial)) {
          std::cerr << "The sweep " << own.first << " " << line.outputs[own.second]
                    << " would overwrite the partial " << partial << ": name another file.\n";
          return 2;
        }
  for (std::size_t o = 0; o < host::SweepOutputs().size(); ++o)
    if (line.outputs[o].empty() && !host::SweepOutputs()[o].second.empty())
      line.outputs[o] = host::OutputPath(outputFolder, host::SweepOutputs()[o].second);
  // Each variant's partials merged by a process of its own into the variant's outputs, its design
  // report copied into the merge's own folder, from which the curve is drawn.
  host::SweepFolder folder;
  std::string reason;
  if (!folder.Ready(reason)) {
    std::cerr << "vantor-sim: " << reason << "\n";
    return 1;
  }
  int status = 0;
  std::vector<std::string> designs;
  for (std::size_t v = 0; v < files.size() && status != 2; ++v) {
    std::cout << "Variant " << v + 1 << " of " << files.size() << ": " << sweep.name << " = "
              << sweep.labels[v] << std::endl;
    const std::string suffix = host::VariantSuffix(sweep, v);
    std::vector<std::string> arguments = {argv[0], "--merge"};
    arguments.insert(arguments.end(), files[v].begin(), files[v].end());
    for (std::size_t o = 0; o < host::SweepOutputs().size(); ++o)
      if (!line.outputs[o].empty()) {
        arguments.push_back(host::SweepOutputs()[o].first);
        arguments.push_back(host::VariantFile(line.outputs[o], suffix));
      }
    const std::string design = folder.Path() + "/design-" + std::to_string(v + 1) + ".xml";
    int bySignal = 0;
    const int ended = folder.Run(
        [&]() {
          std::vector<char*> args;
          for (const std::string& argument : arguments)
            args.push_back(const_cast<char*>(argument.c_str()));
          args.push_back(nullptr);
          return MergePartials(static_cast<int>(arguments.size()), args.data(), std::string(),
                               design);
        },
        bySignal);
    if (bySignal != 0) folder.EndBySignal(bySignal);
    if (ended < 0) {
      std::cerr << "vantor-sim: the merge of the variant " << sweep.labels[v]
                << " cannot be started: " << std::strerror(errno) << "\n";
      return 1;
    }
    if (ended != 0) status = ended == 2 ? 2 : 1;
    designs.push_back(design);
  }
  if (status == 2) return 2;
  sweep.variant = 0;
  const int closed = host::CloseSweep(
      sweep, designs, line.target, line.outputs[2], line.outputs[3],
      sweep.name == host::kSceneListName ? host::SceneListText(sweep.labels) : batches[0].scene,
      batches[0].scenario);
  return status != 0 ? status : closed;
}
