#pragma once
// What a design sweep (VariantSweep.h) and the merge of its partials (SweepMerge.h) share: the
// outputs each variant writes under its own name, the sweep's private folder and the variants'
// batches run as processes of their own forked from the sweep, and the sweep's last lines, page and
// table drawn from the variants' design reports. Raises no numbered message.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "CopyPolicy.h"
#include "results/BatchPartial.h"

namespace host {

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

// What a sweep hands the batch (or the merge) of one of its variants, in the process it runs it
// in: the scene and the scenario the outputs and the partial name (the files the sweep varies, not
// the copy), the variant, and the file in the sweep's folder the design report is written to as
// well, from which the sweep draws its curve: never from the outputs, which another run may write.
struct VariantRun {
  std::string scene;
  std::string scenario;
  SweepVariant sweep;
  std::string designCopy;
};

// The sweep's private folder (made by mkdtemp in $TMPDIR, else /tmp), which holds the variants'
// copies of the scene (or scenario) file and the copies of their design reports, and the signals
// that end a sweep. While one lives, SIGINT, SIGTERM, SIGHUP, SIGQUIT and SIGPIPE (but those the
// sweep was started with ignored, which stay ignored) are passed on to the variant's batch running
// (a process group of its own, which the terminal's Ctrl-C does not reach twice) and end the sweep
// by the same signal once it has ended, whatever its status; between batches they remove the folder
// (and the temporary file of an output being written) and end the sweep at once. A batch whose
// sweep is gone (SIGKILL) is sent SIGTERM. The folder is removed when it ends. One at a time.
class SweepFolder {
 public:
  SweepFolder();
  ~SweepFolder();
  VANTOR_NO_COPY_NO_MOVE(SweepFolder);

  // False, with the reason, when the folder could not be made.
  bool Ready(std::string& reason) const;
  // The folder's absolute path.
  const std::string& Path() const { return m_path; }

  // Runs `run` in a process forked from this one, which returns its exit status; the signals'
  // actions are in it those the sweep was started with. Its exit status, or 128 + the signal that
  // ended it or reached the sweep while it ran (`bySignal` set; also for a signal that came
  // between two), or -1 with errno when it could not be started.
  int Run(const std::function<int()>& run, int& bySignal);
  // Removes the folder and ends the sweep by the signal.
  [[noreturn]] void EndBySignal(int signal);

 private:
  std::string m_path;
  std::string m_error;
};

// The sweep's end, from each variant's design report: the curve's lines on the terminal (per
// scenario and task), where `page` is not empty the sweep page and where `table` is not empty the
// curve's table (CurveTable). `scene` and `scenario` are what the page names. Its status: 0, or 1
// when a report cannot be read or the page or the table written.
int CloseSweep(const SweepVariant& sweep, const std::vector<std::string>& designs, double target,
               const std::string& page, const std::string& table, const std::string& scene,
               const std::string& scenario);

}  // namespace host
