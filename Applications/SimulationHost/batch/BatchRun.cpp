#include "batch/BatchRun.h"

#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iomanip>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <opencv2/core/utility.hpp>

#include "Foundation/KestrumObject.h"
#include "Foundation/LibraryLogFile.h"
#include "Foundation/PrintableText.h"
#include "Foundation/SimRandom.h"
#include "Foundation/SimXml.h"
#include "Human/Model/HumanModel.h"
#include "Simulation/CVantorLibrary.h"
#include "Simulation/Reports/DesignReport.h"
#include "Simulation/Reports/ScenarioReport.h"
#include "Simulation/Reports/SimulationReport.h"
#include "Simulation/Simulation.h"
#include "Simulation/SimulationCascade.h"
#include "batch/BatchSteps.h"
#include "batch/BatchWorkers.h"
#include "batch/EndingSignals.h"
#include "batch/UserEndings.h"
#include "batch/UserModelCheck.h"
#include "batch/UserModelFolders.h"
#include "cli/HostErrors.h"
#include "cli/HostOutputs.h"
#include "cli/LibraryConsole.h"
#include "cli/LibraryLog.h"
#include "cli/NumberArguments.h"
#include "outputs/BatchAnalysis.h"
#include "outputs/PopulationShares.h"
#include "outputs/ResultsPage.h"
#include "outputs/ResultsTable.h"
#include "results/BatchPartial.h"
#include "results/JointStatsSpool.h"
#include "results/KeptResults.h"
#include "results/PackedFile.h"
#include "results/ReportedUsers.h"
#include "results/TextSpool.h"
#include "results/WholeFile.h"
#include "sweep/SweepRuns.h"

namespace {

const char* const kUserModelFolder = "Data/UserModels";
// The library's default human files (what the facade's Init reads).
const char* const kHumanoidFile = "Data/Humanoid.xml";
const char* const kDefaultUserModel = "Data/UserModels/UserModel6 - Default.usi";

using host::batch::BatchOptions;

// Keeps the first of the user models given more than once (the same file): the design report
// holds one result per user name. False, with the message, for two files of one name.
bool distinctUsers(std::vector<std::string>& users) {
  std::vector<std::string> kept;
  kept.reserve(users.size());
  std::set<std::filesystem::path> files;
  std::map<std::string, std::string> names;
  for (const std::string& user : users) {
    std::error_code error;
    std::filesystem::path file = std::filesystem::weakly_canonical(user, error);
    // A path that cannot be resolved stands for itself, not for an empty path shared with others.
    if (error) file = user;
    if (files.count(file)) {
      std::cerr << "The user model " << user << " is given again: it runs once.\n";
      continue;
    }
    const std::string name = SimulationCascade::UserName(user);
    const auto other = names.emplace(name, user);
    if (!other.second) {
      std::cerr << "The user models " << other.first->second << " and " << user
                << " share the name \"" << name
                << "\" that the reports know a user by: rename one.\n";
      return false;
    }
    kept.push_back(user);
    files.insert(file);
  }
  users.swap(kept);
  return true;
}

// --jobs N, --shard K/N and --partial file; false, with the message, for a wrong value.
bool parseWorkOption(const std::string& option, const std::string& value, BatchOptions& options) {
  if (option == "--partial") {
    options.partialFile = value;
    return true;
  }
  if (option == "--jobs") {
    if (host::ParseWholeNumber(value, 4096, options.jobs) && options.jobs >= 1) return true;
    std::cerr << "vantor-sim: --jobs \"" << value
              << "\" is not a number of workers from 1 to 4096\n";
    return false;
  }
  const std::size_t slash = value.find('/');
  if (slash != std::string::npos &&
      host::ParseWholeNumber(value.substr(0, slash), 100000, options.shard) &&
      host::ParseWholeNumber(value.substr(slash + 1), 100000, options.shards) &&
      options.shard >= 1 && options.shard <= options.shards)
    return true;
  std::cerr << "vantor-sim: --shard \"" << value << "\" is not K/N with K from 1 to N\n";
  return false;
}

// Why an option of the batch's command line is refused: one the batch does not know, or one given
// without its value.
std::string optionFault(const std::string& option, bool hasValue) {
  if (option == "--target")
    return "--target goes with --vary: it names the share a sweep's curve is to accommodate";
  static const std::set<std::string> valued = {
      "--limit", "--wall-limit", "--level",       "--report", "--design", "--html",
      "--csv",   "--jobs",       "--design-name", "--shard",  "--partial"};
  if (valued.count(option) && !hasValue) return option + " needs a value";
  return option + " is no option of vantor-sim --batch";
}

// False for a wrong command line.
bool parseBatch(int argc, char** argv, BatchOptions& options) {
  std::vector<std::string> positional;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--avoidance") {
      options.avoidance = true;
    } else if (arg == "--verbose") {
      options.verbose = true;
    } else if (arg == "--limit" && hasValue) {
      if (!host::ParsePositiveNumber(argv[++i], options.limit)) {
        std::cerr << "vantor-sim: --limit \"" << argv[i]
                  << "\" is not a number of seconds above 0\n";
        return false;
      }
    } else if (arg == "--wall-limit" && hasValue) {
      if (!host::ParsePositiveNumber(argv[++i], options.wallLimit)) {
        std::cerr << "vantor-sim: --wall-limit \"" << argv[i]
                  << "\" is not a number of seconds above 0\n";
        return false;
      }
    } else if (arg == "--level" && hasValue) {
      unsigned long level = 0;
      if (!host::ParseWholeNumber(argv[++i], 2, level) || level < 1) {
        std::cerr << "vantor-sim: --level \"" << argv[i] << "\" is neither 1 nor 2\n";
        return false;
      }
      options.level = static_cast<int>(level);
    } else if (arg == "--report" && hasValue) {
      options.reportFile = argv[++i];
    } else if (arg == "--design" && hasValue) {
      options.designFile = argv[++i];
    } else if (arg == "--html" && hasValue) {
      options.pageFile = argv[++i];
    } else if (arg == "--csv" && hasValue) {
      options.tableFile = argv[++i];
    } else if (arg == "--design-name" && hasValue) {
      // Shown in every output as the names of files are (PrintableText).
      options.designName = PrintableText(argv[++i]);
    } else if ((arg == "--jobs" || arg == "--shard" || arg == "--partial") && hasValue) {
      if (!parseWorkOption(arg, argv[++i], options)) return false;
    } else if (arg.compare(0, 2, "--") == 0) {
      std::cerr << "vantor-sim: " << optionFault(arg, hasValue) << "\n";
      return false;
    } else {
      positional.push_back(arg);
    }
  }
  if (positional.size() < 2) return false;
  options.scene = positional[0];
  options.scenario = positional[1];
  options.users.assign(positional.begin() + 2, positional.end());
  if (options.sceneName.empty()) options.sceneName = options.scene;
  if (options.scenarioName.empty()) options.scenarioName = options.scenario;
  if (options.users.empty()) options.users = host::UserModelsIn(kUserModelFolder, std::cerr);
  if (options.designName.empty())
    options.designName = SimulationCascade::UserName(options.sceneName);
  if (options.shards > 1 && options.partialFile.empty()) {
    std::cerr << "vantor-sim: --shard needs --partial: a shard's users are merged with "
                 "vantor-sim --merge\n";
    return false;
  }
  // A run that writes a partial writes nothing else: the page and the table come from the merge.
  if (!options.partialFile.empty() && (!options.pageFile.empty() || !options.tableFile.empty())) {
    std::cerr << "vantor-sim: --html and --csv go with vantor-sim --merge: a run with --partial "
                 "writes only its partial\n";
    return false;
  }
  return !options.users.empty() && host::ExpandUserFolders(options.users, std::cerr) &&
         distinctUsers(options.users);
}

// The files the run has read so far but its user models (options.users, which the refusals take
// as they are): those of the command line and every file the library read.
std::vector<host::RunFile> runReads(const BatchOptions& options) {
  std::vector<host::RunFile> library = host::LibraryReads();
  std::vector<host::RunFile> reads;
  // Made at its size: a host that runs its users itself has read every user model.
  reads.reserve(2 + options.partials.size() + library.size());
  reads.push_back({"the scene file", options.scene});
  reads.push_back({"the scenario file", options.scenario});
  for (const std::string& partial : options.partials) reads.push_back({"the partial", partial});
  for (host::RunFile& file : library) reads.push_back(std::move(file));
  return reads;
}

// False, with the refusal on standard error, when a file the batch writes (the library's log, the
// reports) would overwrite another of them or a file the run has read so far (those of the
// command line and every file the library read: the default human's, and once the scene and the
// scenario are loaded, the files they name), or when a report cannot be written (a folder, or a
// file in a folder that does not exist or may not be written in).
bool outputsOverwriteNothing(const BatchOptions& options) {
  std::vector<host::RunFile> outputs = {{"library's log", LibraryLogFile::GetName()}};
  if (options.partialFile.empty()) {
    outputs.push_back({"simulation report", options.reportFile});
    outputs.push_back({"design report", options.designFile});
    if (!options.pageFile.empty()) outputs.push_back({"results page", options.pageFile});
    if (!options.tableFile.empty()) outputs.push_back({"results table", options.tableFile});
  } else {
    outputs.push_back({"partial", options.partialFile});
  }
  std::string refusal = host::OverwriteRefusal(outputs, runReads(options), options.users);
  // The library's log (the first) is the library's to open.
  if (refusal.empty()) refusal = host::UnwritableRefusal({outputs.begin() + 1, outputs.end()});
  if (!refusal.empty()) std::cerr << refusal << std::endl;
  return refusal.empty();
}

// Reads every user model over the default human, as a user's run reads it, before the first user
// runs (UserModelCheck.h, in up to `jobs` processes): one that cannot be read ends the host with
// its numbered error naming the file (not the humanoid file, which the default human has shown to
// be sound), before any user's results exist to be lost. Each user's run builds a human of its own
// afterwards. The persons the user models [first, last) describe, as the reader gives them to the
// human.
std::vector<UserModelPerson> readUserModels(CVantorLibrary& facade,
                                            const std::vector<std::string>& users,
                                            std::size_t first, std::size_t last, unsigned jobs) {
  HumanModel* human = facade.GetSimulation()->GetHumanModel();
  if (!human) return std::vector<UserModelPerson>(last - first);
  host::SetInput(host::InputKind::Humanoid, "");
  std::vector<UserModelPerson> persons = host::CheckUserModels(
      users.size(), first, last, jobs, [&](std::size_t u, UserModelPerson* person) {
        host::SetInput(host::InputKind::UserModel, users[u]);
        human->ReadUserModel(users[u], person);
      });
  host::SetInput(host::InputKind::Humanoid, kHumanoidFile);
  return persons;
}

// The scene and the scenario, loaded as the cascade loads them, so that the files they name are
// known before the first user runs. False when the scenario does not load.
bool loadSceneAndScenario(CVantorLibrary& facade, const BatchOptions& options) {
  Simulation* simulation = facade.GetSimulation();
  simulation->LoadSceneModel(options.scene.c_str());
  simulation->SetScenarioFile(options.scenario.c_str());
  return simulation->LoadScenarioFile();
}

const char* stateText(SimulationCascade::State state) {
  static const char* const texts[] = {"not started", "running", "succeeded", "failed"};
  return texts[state];
}

std::string seconds(double value) {
  std::ostringstream text;
  text << std::fixed << std::setprecision(2) << value << " s";
  return text.str();
}

// The design report's scenario reports: the scenario as a whole, then each of its tasks in the
// order the users first give them, each with every user's time or failure in the order of the
// users' names, as a DesignReport holds them. Made from the users' outcomes as they are written,
// so that nothing is kept per user but each user's place in that order.
class DesignResults {
 public:
  // A user named twice, or a task listed twice in one user's outcome, is the fatal "0751" a
  // DesignReport raises for a result given twice.
  DesignResults(const BatchOptions& options,
                const std::vector<SimulationCascade::UserOutcome>& users)
      : m_users(users), m_scenario(SimulationCascade::UserName(options.scenarioName)) {
    m_parts.push_back({m_scenario, options.scenarioName, std::string()});
    std::set<std::string> seen;
    std::vector<std::string> names;
    names.reserve(users.size());
    for (const SimulationCascade::UserOutcome& user : users) {
      names.push_back(SimulationCascade::UserName(user.userModel));
      std::set<std::string> tasks;
      for (const SimulationCascade::TaskOutcome& task : user.tasks) {
        if (!tasks.insert(task.id).second) KestrumObject::SimLogError("0751");
        if (seen.insert(task.id).second)
          m_parts.push_back({m_scenario + "/" + task.id, task.name, task.id});
      }
    }
    m_order.resize(users.size());
    for (std::size_t u = 0; u < m_order.size(); ++u) m_order[u] = u;
    std::sort(m_order.begin(), m_order.end(),
              [&names](std::size_t a, std::size_t b) { return names[a] < names[b]; });
    for (std::size_t r = 1; r < m_order.size(); ++r)
      if (names[m_order[r - 1]] == names[m_order[r]]) KestrumObject::SimLogError("0751");
  }
  VANTOR_NO_COPY_NO_MOVE(DesignResults);

  // Writes the scenario reports, each user's result a line.
  void Write(std::ostream& out) const {
    for (const Part& part : m_parts) {
      out << "\t<ScenarioReport name=\"" << SimXml::EscapeXmlText(part.name) << "\" description=\""
          << SimXml::EscapeXmlText(part.description) << "\">\n";
      for (std::size_t u : m_order) {
        const SimulationCascade::UserOutcome& user = m_users[u];
        bool succeeded = false;
        double duration = -1.0;
        if (!resultIn(user, part.task, succeeded, duration)) continue;
        out << "\t\t<Result VUM=\""
            << SimXml::EscapeXmlText(SimulationCascade::UserName(user.userModel))
            << "\" duration=\"";
        if (succeeded)
          out << duration;
        else
          out << "Failed";
        out << "\"/>\n";
      }
      out << "\t</ScenarioReport>\n";
    }
  }

 private:
  struct Part {
    std::string name;
    std::string description;
    std::string task;  // empty for the scenario as a whole
  };
  // The user's result in the part; false when the user has none there (a task it does not list).
  static bool resultIn(const SimulationCascade::UserOutcome& user, const std::string& task,
                       bool& succeeded, double& duration) {
    if (task.empty()) {
      succeeded = user.state == SimulationCascade::Succeeded;
      duration = succeeded ? user.duration : -1.0;
      return true;
    }
    for (const SimulationCascade::TaskOutcome& outcome : user.tasks)
      if (outcome.id == task) {
        succeeded = outcome.state == SimulationCascade::Succeeded;
        duration = succeeded ? outcome.duration : -1.0;
        return true;
      }
    return false;
  }

  const std::vector<SimulationCascade::UserOutcome>& m_users;
  std::string m_scenario;
  std::vector<Part> m_parts;
  std::vector<std::size_t> m_order;
};

// Why a file could not be written, from errno as the failed call left it.
std::string writeFailure(int error) {
  return error ? std::strerror(error) : "the text did not reach the file";
}

// The note as an XML comment, which holds no "--", does not end in "-" and holds no character
// XML cannot.
std::string xmlComment(const std::string& note) {
  return "<!-- " + SimXml::XmlCommentText(note) + " -->\n";
}

// False, with the reason, when the file cannot be opened or its text did not reach it. The users
// who ran it (ReportedUsers.h) follow the scenario reports, and a note follows the report as a
// comment.
bool writeDesignReport(const std::string& designName, const DesignResults& results,
                       const std::vector<SimulationCascade::UserOutcome>& users,
                       const std::string& path, host::Packing packing, std::string& reason,
                       const std::string& note = std::string()) {
  errno = 0;
  host::PackedFile file(path, packing);
  if (!file.IsOpen()) {
    reason = writeFailure(errno);
    return false;
  }
  std::ostream& out = file.Out();
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<DesignReport name=\"" << SimXml::EscapeXmlText(designName) << "\">\n";
  results.Write(out);
  // The users with the keys of their persons, where any user gives one.
  if (std::any_of(users.begin(), users.end(), [](const SimulationCascade::UserOutcome& user) {
        return !host::PersonKey(user.person).empty();
      })) {
    out << "\t<Users>\n";
    for (const SimulationCascade::UserOutcome& user : users)
      out << host::ReportedUserXml(SimulationCascade::UserName(user.userModel),
                                   host::PersonKey(user.person));
    out << "\t</Users>\n";
  }
  out << "</DesignReport>\n";
  if (!note.empty()) out << xmlComment(note);
  return file.Close(reason);
}

// Writes both reports of the users that ran (each output that would overwrite a file the runs
// read is refused alone, as WriteLateOutputs does), each whole or not at all (WholeFile.h); a
// note follows each report as a comment. The one place where a batch's outputs are written, for
// a batch on one machine and for a merge of partials alike. The design report also goes to a
// sweep's copy, if any. Returns WriteLateOutputs' status, or 1 when it is 0 and the copy cannot be
// written.
int writeReports(const BatchOptions& options, host::JointStatsSpool& stats,
                 const std::vector<SimulationCascade::UserOutcome>& users, std::ostream& terminal,
                 const std::string& note = std::string()) {
  const DesignResults design(options, users);
  // The analysis, once, for the page, the table and the terminal.
  const host::BatchAnalysis analysis = host::AnalyseBatch(users);
  std::vector<host::LateOutput> outputs = {
      {"simulation report", options.reportFile,
       [&](std::string& reason) {
         return host::WriteWhole(
             options.reportFile,
             [&](const std::string& file, std::string& why) {
               return stats.Write(file, why, note.empty() ? note : xmlComment(note));
             },
             reason);
       }},
      {"design report", options.designFile, [&](std::string& reason) {
         return host::WriteWhole(
             options.designFile,
             [&](const std::string& file, std::string& why) {
               return writeDesignReport(options.designName, design, users, file,
                                        host::PackingOfName(options.designFile), why, note);
             },
             reason);
       }}};
  if (!options.pageFile.empty())
    outputs.push_back({"results page", options.pageFile, [&](std::string& reason) {
                         const host::BatchFacts facts{options.sceneName,
                                                      options.scenarioName,
                                                      options.designName,
                                                      options.level,
                                                      options.avoidance,
                                                      SimRandom::GetSeed(),
                                                      note};
                         return host::WriteWholeFile(
                             options.pageFile,
                             host::BatchPage(facts, stats.Effort(), users, analysis), reason);
                       }});
  if (!options.tableFile.empty())
    outputs.push_back({"results table", options.tableFile, [&](std::string& reason) {
                         const host::SweepVariant& sweep = options.sweep;
                         return host::WriteBatchTable(
                             options.tableFile, SimulationCascade::UserName(options.scenarioName),
                             users, analysis, reason,
                             sweep.name.empty()
                                 ? std::string()
                                 : sweep.name + "=" + sweep.labels.at(sweep.variant));
                       }});
  int status =
      host::WriteLateOutputs(outputs, runReads(options), terminal, std::cerr, options.users);
  std::string reason;
  if (!options.designCopy.empty() &&
      !writeDesignReport(options.designName, design, users, options.designCopy, host::Packing::None,
                         reason, note)) {
    std::cerr << "vantor-sim: the sweep's copy " << options.designCopy
              << " of the design report cannot be written: " << reason << "\n";
    status = std::max(status, 1);
  }
  terminal << host::SharesText(SimulationCascade::UserName(options.scenarioName), analysis)
           << std::flush;
  return status;
}

// Runs user `user` of the batch in a worker forked from the prepared host, on the scene and the
// scenario the host loaded (a worker runs user after user: each run resets the scene and builds
// its user's own human), and writes its result to the file. A fatal numbered error ends the
// worker with status 1 once the result so far (the tasks that ended before it, and the error) is
// written.
int runOneUser(CVantorLibrary& facade, const BatchOptions& options, std::size_t user,
               const std::string& resultFile) {
  const auto keep = [&resultFile](const host::UserResult& result) {
    BatchWorkers::Keep(resultFile, host::UserResultText(result));
  };
  SimulationCascade cascade(facade.GetSimulation());
  cascade.SetSceneModel(options.scene.c_str());
  cascade.SetScenarioModel(options.scenario.c_str());
  cascade.SetSceneLoaded(true);
  cascade.AddVirtualUserModel(options.users[user].c_str());
  cascade.SetSimulationLevel(options.level);
  cascade.SetUseCollisionAvoidance(options.avoidance);
  cascade.SetUserTimeLimit(options.limit);
  SimulationReport report(SimulationCascade::UserName(options.scenarioName).c_str());
  cascade.SetReport(&report, 0.1);
  // A fatal error names the user model as the file it concerns.
  host::SetInput(host::InputKind::UserModel, options.users[user]);
  host::SetFatalErrorKeeper([&](const std::string& text) {
    host::UserResult result;
    result.outcome = SimulationCascade::UserOutcome(options.users[user]);
    if (!cascade.GetUserOutcomes().empty()) result.outcome = cascade.GetUserOutcomes().back();
    result.ended = "the fatal error " + host::FatalErrorSummary(text);
    keep(result);
  });
  const SimulationCascade::RetVal ran = cascade.Run();
  host::SetFatalErrorKeeper(nullptr);
  host::UserResult result;
  if (ran != SimulationCascade::AllUsersRun || cascade.GetUserOutcomes().empty()) {
    KestrumObject::GetSimLog().flush();
    return 3;
  }
  result.outcome = cascade.GetUserOutcomes().front();
  if (report.GetNumUserStats() > 0) result.stats.reset(new DataUserStats(report.GetUserStats(0)));
  keep(result);
  KestrumObject::GetSimLog().flush();
  return 0;
}

// The user's lines, whole: its start, what its run wrote, each task that ended with its time and
// why it failed, and its result with the share of the users shown so far.
void printUser(const host::UserResult& result, const std::string& tag, double progress,
               std::ostream& terminal) {
  const SimulationCascade::UserOutcome& outcome = result.outcome;
  for (const SimulationCascade::TaskOutcome& task : outcome.tasks) {
    const bool ended =
        task.state == SimulationCascade::Succeeded || task.state == SimulationCascade::Failed;
    // The tasks that had not ended when a fatal error or a signal ended the run are left out.
    if (!result.ended.empty() && !ended) continue;
    terminal << "  task " << task.id << " (" << task.name << "): " << stateText(task.state);
    if (task.duration >= 0.0) terminal << " in " << seconds(task.duration);
    terminal << "\n";
    if (task.state == SimulationCascade::Failed) terminal << "    reason: " << task.reason << "\n";
  }
  if (!result.ended.empty()) {
    terminal << tag << ": ended by " << result.ended << std::endl;
    return;
  }
  if (!outcome.reason.empty()) terminal << "  reason: " << outcome.reason << "\n";
  terminal << tag << ": " << stateText(outcome.state) << " in " << seconds(outcome.duration)
           << (outcome.stoppedAtLimit ? " (stopped at the time limit)" : "") << ", progress "
           << static_cast<int>(progress * 100.0 + 0.5) << "%" << std::endl;
}

// Passes a worker's standard error on, but for the warnings already shown (each once, as the
// library console shows them in one process).
void relayErrors(const std::string& text, std::set<std::string>& shown) {
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.compare(0, 20, "vantor-sim: WARNING ") == 0 && !shown.insert(line).second) continue;
    std::cerr << line << "\n";
  }
  std::cerr.flush();
}

// The closing note of the reports naming every user that a fatal error or a signal ended; empty
// when none was.
std::string endedNote(const host::KeptResults& results) {
  std::string note;
  for (const auto& run : results.Ended()) {
    const std::string& path = results.Outcomes()[run.first].userModel;
    note += std::string(note.empty() ? "" : "; ") + "the run of the user \"" +
            SimulationCascade::UserName(path) + "\" (" + path + ") ended with " + run.second;
  }
  if (note.empty()) return note;
  note[0] = 'T';
  return note + "; that user counts as failed, the other users ran.";
}

// Writes both reports of the users' results, in the batch's order, with their joint statistics
// kept in the spool; returns the batch's status: the reports' own, else 1 when a fatal error or a
// signal ended a user's run.
int reportResults(const BatchOptions& options, const host::KeptResults& results,
                  host::JointStatsSpool& stats, std::ostream& terminal) {
  const int status = writeReports(options, stats, results.Outcomes(), terminal, endedNote(results));
  return status != 0 ? status : results.Ended().empty() ? 0 : 1;
}

// The batch a partial of these options belongs to.
host::BatchIdentity identityOf(const BatchOptions& options) {
  host::BatchIdentity batch;
  batch.scene = options.sceneName;
  batch.scenario = options.scenarioName;
  batch.designName = options.designName;
  batch.seed = SimRandom::GetSeed();
  batch.level = options.level;
  batch.limit = options.limit;
  batch.avoidance = options.avoidance;
  batch.users = options.users;
  batch.sweep = options.sweep;
  return batch;
}

// The head of the shard's partial, for its `results` users.
std::string partialHead(const BatchOptions& options, std::size_t results) {
  host::Partial partial;
  partial.batch = identityOf(options);
  partial.shard = options.shard;
  partial.shards = options.shards;
  return host::PartialHead(partial, results);
}

// Writes the shard's partial whole: the head and the users' records kept in the spool as they
// ended, in the batch's order; its status: 1 when it cannot be written or a user's run was ended
// by a fatal error or a signal.
int writePartial(const BatchOptions& options, const host::KeptResults& results,
                 host::TextSpool& records, std::ostream& terminal) {
  records.Append(host::PartialEnd());
  std::string reason;
  const bool written = host::WriteWhole(
      options.partialFile,
      [&](const std::string& file, std::string& why) {
        errno = 0;
        host::PackedFile out(file, host::PackingOfName(options.partialFile));
        if (!records.CopyTo(out.Out(), why)) return false;
        out.Out() << host::PartialChecksumLine(records.Checksum());
        return out.Close(why);
      },
      reason);
  if (!written) {
    std::cerr << "The partial " << options.partialFile << " cannot be written: " << reason << "\n";
    return 1;
  }
  terminal << "Partial: " << options.partialFile << std::endl;
  return results.Ended().empty() ? 0 : 1;
}

}  // namespace

namespace host {
namespace batch {

int TakeCommandLine(int argc, char** argv, const std::string& outputFolder,
                    const host::VariantRun* variant, BatchOptions& options) {
  options.reportFile = host::OutputPath(outputFolder, "SimulationReport.xml");
  options.designFile = host::OutputPath(outputFolder, "DesignReport.xml");
  if (variant) {
    options.sceneName = variant->scene;
    options.scenarioName = variant->scenario;
    options.sweep = variant->sweep;
    options.designCopy = variant->designCopy;
  }
  if (!parseBatch(argc, argv, options)) {
    std::cerr
        << "usage: vantor-sim --batch scene scenario [user model or folder ...] [--limit seconds]"
           " [--level 1|2] [--avoidance] [--report file] [--design file]"
           " [--design-name name] [--html file] [--csv file] [--seed N] [--jobs N]"
           " [--shard K/N --partial file] [--wall-limit seconds] [--verbose]\n";
    return 2;
  }
  // The shards of a cluster run may share one working folder: each writes a log of its own.
  if (options.shards > 1)
    LibraryLogFile::SetName("Kestrum-" + std::to_string(options.shard) + "of" +
                            std::to_string(options.shards) + ".log");
  host::CleanUpOutputOnSignals();
  if (!outputsOverwriteNothing(options)) return 2;
  // Claimed once the outputs are known to be sound; a log of a name of its own is checked again.
  const std::string log = LibraryLogFile::GetName();
  if (host::ClaimLibraryLog(log) != log && !outputsOverwriteNothing(options)) return 2;
  return -1;
}

std::unique_ptr<LibraryConsole> BatchConsole(const BatchOptions& options) {
  // The terminal shows the progress and the library's warnings; the rest of the library's log
  // stays in its file unless verbose. So do the warnings that taking one user's run apart before
  // the next raises (a rule, task, scene object, poi-set or dof chain left empty as its parts are
  // removed) and those of a user the progress lines already report as failed (stopped at the
  // time limit, a human that cannot be built).
  return std::unique_ptr<LibraryConsole>(new LibraryConsole(
      options.verbose ? LibraryConsole::Shows::Everything : LibraryConsole::Shows::WarningsOnce,
      "vantor-sim",
      {"0446", "0463", "0464", "0465", "0472", "0474", "0476", "0479", "0760", "0761"}));
}

void StartLibrary(CVantorLibrary& facade) {
  // The users run in worker processes forked from this one, which must then run no thread but its
  // own: a forked worker has none of the others, only their locks and state, and could wait for
  // them for ever. The image library would start a pool of threads (one per core) at its first
  // parallel loop, such as the masks of a user model with blind spots; here its loops run in the
  // calling thread, in the host and in every worker (the workers use the cores).
  cv::setNumThreads(0);
  host::SetInput(host::InputKind::Humanoid, kHumanoidFile);
  host::SetInput(host::InputKind::UserModel, kDefaultUserModel);
  facade.Init(0);
}

bool OutputsOverwriteNothing(const BatchOptions& options) {
  return outputsOverwriteNothing(options);
}

std::vector<UserModelPerson> ReadUserModels(CVantorLibrary& facade,
                                            const std::vector<std::string>& users,
                                            std::size_t first, std::size_t last, unsigned jobs) {
  return readUserModels(facade, users, first, last, jobs);
}

unsigned CheckJobs(const BatchOptions& options, std::size_t count) {
  return options.jobs ? static_cast<unsigned>(options.jobs) : BatchWorkers::DefaultJobs(count);
}

void ShardOf(const BatchOptions& options, std::size_t& first, std::size_t& last) {
  host::ShardUsers(options.users.size(), options.shard, options.shards, first, last);
}

bool LoadSceneAndScenario(CVantorLibrary& facade, const BatchOptions& options) {
  host::SetInput(host::InputKind::Scene, options.scene);
  host::SetInput(host::InputKind::Scenario, options.scenario);
  return loadSceneAndScenario(facade, options);
}

int LoadBatch(CVantorLibrary& facade, const BatchOptions& options, std::ostream& terminal,
              LoadedBatch& loaded) {
  if (!LoadSceneAndScenario(facade, options)) {
    std::cerr << "The scenario " << options.scenario << " did not load.\n";
    return 1;
  }
  // Before the first user runs: an output that would overwrite a file the scene or the scenario
  // names is refused while nothing has run.
  if (!outputsOverwriteNothing(options)) return 2;

  std::size_t first = 0, last = 0;
  ShardOf(options, first, last);
  std::ostringstream banner;
  banner << "Batch: scene " << options.sceneName << ", scenario " << options.scenarioName << ", "
         << options.users.size() << " users, level " << options.level << ", collision avoidance "
         << (options.avoidance ? "on" : "off") << ", seed " << SimRandom::GetSeed();
  if (options.shards > 1)
    banner << ", shard " << options.shard << " of " << options.shards << ": " << last - first
           << " users";
  terminal << banner.str() << std::endl;
  KestrumObject::SimLog(banner.str() + "\n");

  const TaskManager* manager = facade.GetSimulation()->GetTaskManager();
  loaded.wallLimit =
      options.wallLimit > 0.0
          ? options.wallLimit
          : host::DefaultWallLimit(options.limit > 0.0
                                       ? options.limit
                                       : SimulationCascade::GetScenarioTimeLimit(manager));
  KestrumObject::SimLog("Each user's run may take " + host::WallSeconds(loaded.wallLimit) +
                        " of wall time before its worker is ended.\n");
  loaded.tasks = host::ScenarioTasks(manager);
  return -1;
}

int RunOneUser(CVantorLibrary& facade, const BatchOptions& options, std::size_t user,
               const std::string& resultFile) {
  return runOneUser(facade, options, user, resultFile);
}

UserRuns::UserRuns(const BatchOptions& options, std::size_t first, std::size_t count,
                   const LoadedBatch& loaded, std::function<UserModelPerson(std::size_t)> personOf)
    : m_options(options),
      m_first(first),
      m_count(count),
      m_loaded(loaded),
      m_personOf(std::move(personOf)),
      // The users' joint statistics leave memory as each user ends: into the simulation report's
      // spool, or, for a shard, with the user's whole record into the partial's.
      m_stats(SimulationCascade::UserName(options.scenarioName),
              host::PackingOfName(options.reportFile)) {
  m_results.Reserve(count);
  if (!options.partialFile.empty()) m_records.Append(partialHead(options, count));
}

bool UserRuns::Ready(std::string& reason) const {
  return m_stats.Ready(reason) && m_records.Ready(reason);
}

std::string UserRuns::Tag(std::size_t user) const {
  return "[" + std::to_string(m_first + user + 1) + "/" + std::to_string(m_options.users.size()) +
         "] " + SimulationCascade::UserName(m_options.users[m_first + user]);
}

void UserRuns::Take(const BatchWorkers::Ending& ending, std::ostream& terminal) {
  const std::string& path = m_options.users[m_first + ending.user];
  const std::string tag = Tag(ending.user);
  terminal << tag << ": running\n" << ending.out << std::flush;
  relayErrors(ending.err, m_shownWarnings);
  host::UserResult result = host::ResultOf(ending, path, m_loaded.wallLimit);
  // A run that ended before its human was built (a signal, the wall-time limit) read no
  // person: the user is reported with the one the same reader gave before any user ran.
  SimulationCascade::UserOutcome& outcome = result.outcome;
  UserModelPerson read = m_personOf(ending.user);
  if (!outcome.person.IsGiven()) outcome.person = std::move(read);
  printUser(result, tag, static_cast<double>(m_results.Size() + 1) / static_cast<double>(m_count),
            terminal);
  host::EndTasksWithRun(result, m_loaded.tasks);
  if (!m_options.partialFile.empty()) {
    // The partial keeps what the reports need of the user's statistics.
    if (result.stats) result.stats = host::JointStatsSpool::Finish(*result.stats, result.reportXml);
    try {
      m_records.Append(host::UserResultText(result));
    } catch (const std::runtime_error& failure) {
      m_records.Fail("the record of " + SimulationCascade::UserName(path) +
                     " cannot be made: " + failure.what());
    }
  } else if (result.stats) {
    m_stats.Add(std::move(result.stats), outcome.person);
  }
  m_results.Keep(std::move(result));
  if (ending.unfinished.empty()) ++m_kept;
}

int UserRuns::Close(const BatchWorkers::Stop& stop, std::ostream& terminal) {
  terminal << host::FinishedLine(m_results) << std::endl;
  // A batch that a signal interrupted, or that stopped because workers could not run, keeps what
  // the users whose run ended gave (the others count as failed, ended by the stop), then ends by
  // the signal, or with status 1.
  const bool stopped = stop.signal != 0 || !stop.error.empty();
  if (stopped) {
    std::cerr << "vantor-sim: " << BatchWorkers::StopText(stop) << ": "
              << (m_kept == 0 ? "no user's run had ended, no output is written"
                              : std::to_string(m_kept) + " of " + std::to_string(m_count) +
                                    " users' runs had ended, the outputs keep them")
              << std::endl;
    KestrumObject::GetSimLog().flush();
    if (m_kept == 0 && stop.signal != 0) host::EndBySignal(stop.signal);
    if (m_kept == 0) return 1;
  }
  // The users' runs may have read more: an output that would overwrite a file first read by then
  // is refused alone, and the other keeps what the batch found.
  const int status = m_options.partialFile.empty()
                         ? reportResults(m_options, m_results, m_stats, terminal)
                         : writePartial(m_options, m_results, m_records, terminal);
  if (stop.signal != 0) {
    KestrumObject::GetSimLog().flush();
    host::EndBySignal(stop.signal);
  }
  return stopped ? std::max(status, 1) : status;
}

}  // namespace batch
}  // namespace host

int RunBatch(int argc, char** argv, const std::string& outputFolder,
             const host::VariantRun* variant) {
  namespace batch = host::batch;
  BatchOptions options;
  const int refused = batch::TakeCommandLine(argc, argv, outputFolder, variant, options);
  if (refused >= 0) return refused;
  const std::unique_ptr<LibraryConsole> console = batch::BatchConsole(options);
  std::ostream terminal(console->Terminal());
  CVantorLibrary facade;
  batch::StartLibrary(facade);
  if (!outputsOverwriteNothing(options)) return 2;
  std::size_t first = 0, last = 0;
  batch::ShardOf(options, first, last);
  // Each person read apart, so that it leaves memory as its user is taken and its outcome,
  // which carries the person, comes in its place.
  std::vector<std::unique_ptr<UserModelPerson>> persons;
  {
    std::vector<UserModelPerson> read =
        readUserModels(facade, options.users, first, last, batch::CheckJobs(options, last - first));
    persons.reserve(read.size());
    for (UserModelPerson& person : read)
      persons.emplace_back(new UserModelPerson(std::move(person)));
  }
  batch::LoadedBatch loaded;
  const int unloaded = batch::LoadBatch(facade, options, terminal, loaded);
  if (unloaded >= 0) return unloaded;

  // Every user runs in a worker forked from the host as it stands now; the host shows each
  // user's lines whole, in the batch's order.
  const std::size_t count = last - first;
  batch::UserRuns runs(options, first, count, loaded, [&persons](std::size_t user) {
    const std::unique_ptr<UserModelPerson> person = std::move(persons[user]);
    return person ? std::move(*person) : UserModelPerson();
  });
  BatchWorkers::Stop stop;
  {
    BatchWorkers workers(
        count,
        options.jobs ? static_cast<unsigned>(options.jobs) : BatchWorkers::DefaultJobs(count),
        loaded.wallLimit);
    std::string reason;
    if (!workers.Ready(reason) || !runs.Ready(reason)) {
      std::cerr << "vantor-sim: " << reason << "\n";
      return 1;
    }
    stop = workers.Run(
        [&](std::size_t user, const std::string& resultFile) {
          return runOneUser(facade, options, first + user, resultFile);
        },
        [&](const BatchWorkers::Ending& ending) { runs.Take(ending, terminal); },
        [&](std::size_t user) { return runs.Tag(user); });
  }
  // Every user is taken: each outcome carries its person, and what is left of the persons read
  // before the users ran leaves memory before the outputs are written.
  std::vector<std::unique_ptr<UserModelPerson>>().swap(persons);
  return runs.Close(stop, terminal);
}

int MergePartials(int argc, char** argv, const std::string& outputFolder,
                  const std::string& designCopy) {
  BatchOptions options;
  options.designCopy = designCopy;
  options.reportFile = host::OutputPath(outputFolder, "SimulationReport.xml");
  options.designFile = host::OutputPath(outputFolder, "DesignReport.xml");
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--report" && i + 1 < argc) {
      options.reportFile = argv[++i];
    } else if (arg == "--design" && i + 1 < argc) {
      options.designFile = argv[++i];
    } else if (arg == "--html" && i + 1 < argc) {
      options.pageFile = argv[++i];
    } else if (arg == "--csv" && i + 1 < argc) {
      options.tableFile = argv[++i];
    } else if (arg.compare(0, 2, "--") == 0) {
      options.partials.clear();
      break;
    } else {
      options.partials.push_back(arg);
    }
  }
  host::CleanUpOutputOnSignals();
  if (options.partials.empty()) {
    std::cerr << "usage: vantor-sim --merge partial [partial ...] [--report file] [--design file]"
                 " [--html file] [--csv file]\n";
    return 2;
  }
  if (!outputsOverwriteNothing(options)) return 2;
  // The partials are read a piece at a time: each user's statistics go to the simulation
  // report's spool as the user is read, and only its outcome stays.
  host::BatchIdentity batch;
  host::KeptResults results;
  std::unique_ptr<host::JointStatsSpool> stats;
  const auto spool = [&]() -> host::JointStatsSpool& {
    if (!stats)
      stats.reset(new host::JointStatsSpool(SimulationCascade::UserName(batch.scenario),
                                            host::PackingOfName(options.reportFile)));
    return *stats;
  };
  std::string message;
  const bool merged = host::MergePartials(
      options.partials, batch,
      [&](host::UserResult& user) {
        if (user.stats && !user.reportXml.empty())
          spool().AddFinished(std::move(user.stats), user.reportXml, user.outcome.person);
        else if (user.stats)
          spool().Add(std::move(user.stats), user.outcome.person);
        if (results.Size() == 0) results.Reserve(batch.users.size());
        results.Keep(std::move(user));
      },
      message);
  if (!merged) {
    std::cerr << "vantor-sim: " << message << " No report is written.\n";
    return 2;
  }
  std::string reason;
  if (!spool().Ready(reason)) {
    std::cerr << "vantor-sim: " << reason << "\n";
    return 1;
  }
  options.scene = options.sceneName = batch.scene;
  options.scenario = options.scenarioName = batch.scenario;
  options.sweep = batch.sweep;
  options.designName = batch.designName;
  options.users = batch.users;
  options.level = batch.level;
  options.limit = batch.limit;
  options.avoidance = batch.avoidance;
  // The results page names the batch's seed.
  SimRandom::Seed(static_cast<unsigned>(batch.seed));
  // The merged reports may not overwrite the batch's inputs either.
  if (!outputsOverwriteNothing(options)) return 2;
  std::cout << "Merge: scene " << batch.scene << ", scenario " << batch.scenario << ", "
            << batch.users.size() << " users, level " << batch.level << ", seed " << batch.seed
            << ", from " << options.partials.size() << " partials\n";
  for (const auto& run : results.Ended())
    std::cout << SimulationCascade::UserName(results.Outcomes()[run.first].userModel)
              << ": ended by " << run.second << "\n";
  std::cout << host::FinishedLine(results) << std::endl;
  return reportResults(options, results, spool(), std::cout);
}
