#pragma once
// What a design sweep (VariantSweep.h) and the merge of its partials (SweepMerge.h) share: the
// outputs each variant writes under its own name, the argument that tells a variant's batch which
// variant it runs, the variants' batches run as processes of this program, and the sweep's last
// lines and page drawn from the variants' design reports. Raises no numbered message.
#include <string>
#include <utility>
#include <vector>

#include "BatchPartial.h"
#include "CopyPolicy.h"

namespace host {

// The batch's option that names the variant of a sweep it runs (given by the sweep alone).
extern const char* const kSweepVariantOption;
// The name a sweep of a list of whole scene files varies.
extern const char* const kSceneListName;

// The outputs a variant writes, each a file of its own, and their default names:
// --report, --design, --html, --csv in that order.
const std::vector<std::pair<std::string, std::string>>& SweepOutputs();

// --target's value, a share in percent above 0 and at most 100, as a fraction; false, with the
// refusal on standard error, for another.
bool ParseTarget(const std::string& value, double& target);
// How the page names the scene files of a list ("a.xml, b.xml").
std::string SceneListText(const std::vector<std::string>& files);

// The file's name without its folder and extension.
std::string FileStem(const std::string& path);
// The file name with "-<suffix>" before its extension (DesignReport-2.04.xml).
std::string VariantFile(const std::string& path, const std::string& suffix);
// What a variant's files are named with: its value as given, or for a list of scene files the
// file's name without its folder and extension.
std::string VariantSuffix(const SweepVariant& sweep, std::size_t variant);

// The option's text for a variant's batch, and what the batch reads back of it: the scene and the
// scenario its outputs name, and the variant. False for a text the sweep did not write.
std::string SweepVariantArgument(const std::string& scene, const std::string& scenario,
                                 const SweepVariant& sweep);
bool ReadSweepVariantArgument(const std::string& text, std::string& scene, std::string& scenario,
                              SweepVariant& sweep);

// While one lives, Ctrl-C and Ctrl-\ reach only the variant's batch running (which ends by them),
// and SIGTERM and SIGHUP sent to the sweep are passed on to it.
class VariantSignals {
 public:
  VariantSignals();
  ~VariantSignals();
  VANTOR_NO_COPY_NO_MOVE(VariantSignals);

  // Runs this program on the arguments; its exit status, or 128 + the signal that ended it
  // (`bySignal` set, also for a signal that came between two batches), or -1 with errno when it
  // could not be started.
  int Run(const std::vector<std::string>& arguments, int& bySignal);
};

// The sweep's end, from each variant's design report: the curve's lines on the terminal (per
// scenario and task) and, where `page` is not empty, the sweep page. `scene` and `scenario` are
// what the page names. Its status: 0, or 1 when a report cannot be read or the page written.
int CloseSweep(const SweepVariant& sweep, const std::vector<std::string>& designs, double target,
               const std::string& page, const std::string& scene, const std::string& scenario);

}  // namespace host
