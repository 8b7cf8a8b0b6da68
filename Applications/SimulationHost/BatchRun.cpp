#include "BatchRun.h"

#include <dirent.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iomanip>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Foundation/KestrumObject.h"
#include "Foundation/SimRandom.h"
#include "Foundation/SimXml.h"
#include "HostErrors.h"
#include "HostOutputs.h"
#include "Human/Model/HumanModel.h"
#include "LibraryConsole.h"
#include "NumberArguments.h"
#include "ResultsPage.h"
#include "ResultsTable.h"
#include "Simulation/CVantorLibrary.h"
#include "Simulation/Reports/DesignReport.h"
#include "Simulation/Reports/ScenarioReport.h"
#include "Simulation/Reports/SimulationReport.h"
#include "Simulation/Simulation.h"
#include "Simulation/SimulationCascade.h"

namespace {

const char* const kUserModelFolder = "Data/UserModels";
// The library's default human files (what the facade's Init reads).
const char* const kHumanoidFile = "Data/Humanoid.xml";
const char* const kDefaultUserModel = "Data/UserModels/UserModel6 - Default.usi";

struct BatchOptions {
  std::string scene;
  std::string scenario;
  std::vector<std::string> users;
  double limit = 0.0;
  int level = 1;
  bool avoidance = false;
  std::string reportFile;
  std::string designFile;
  std::string designName;
  std::string pageFile;
  std::string tableFile;
  bool verbose = false;
};

// The number in a user model's name ("UserModel7 - ..." gives 7), for ordering; names without
// one sort after those with one.
long userNumber(const std::string& name) {
  const std::size_t digit = name.find_first_of("0123456789");
  return digit == std::string::npos ? 1L << 30 : std::atol(name.c_str() + digit);
}

std::vector<std::string> bundledUserModels() {
  std::vector<std::string> names;
  if (DIR* folder = opendir(kUserModelFolder)) {
    while (dirent* entry = readdir(folder)) {
      const std::string name = entry->d_name;
      if (name.size() > 4 && name.compare(name.size() - 4, 4, ".usi") == 0) names.push_back(name);
    }
    closedir(folder);
  }
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    const long na = userNumber(a), nb = userNumber(b);
    return na != nb ? na < nb : a < b;
  });
  for (std::string& name : names) name = std::string(kUserModelFolder) + "/" + name;
  return names;
}

// Keeps the first of the user models given more than once (the same file): the design report
// holds one result per user name. False, with the message, for two files of one name.
bool distinctUsers(std::vector<std::string>& users) {
  std::vector<std::string> kept;
  std::vector<std::filesystem::path> files;
  for (const std::string& user : users) {
    std::error_code error;
    const std::filesystem::path file = std::filesystem::weakly_canonical(user, error);
    const std::string name = SimulationCascade::UserName(user);
    const auto same = std::find(files.begin(), files.end(), file);
    if (same != files.end()) {
      std::cerr << "The user model " << user << " is given again: it runs once.\n";
      continue;
    }
    for (const std::string& other : kept)
      if (SimulationCascade::UserName(other) == name) {
        std::cerr << "The user models " << other << " and " << user << " share the name \"" << name
                  << "\" that the reports know a user by: rename one.\n";
        return false;
      }
    kept.push_back(user);
    files.push_back(file);
  }
  users = kept;
  return true;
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
      options.designName = argv[++i];
    } else if (arg.compare(0, 2, "--") == 0) {
      return false;
    } else {
      positional.push_back(arg);
    }
  }
  if (positional.size() < 2) return false;
  options.scene = positional[0];
  options.scenario = positional[1];
  options.users.assign(positional.begin() + 2, positional.end());
  if (options.users.empty()) options.users = bundledUserModels();
  if (options.designName.empty()) options.designName = SimulationCascade::UserName(options.scene);
  return !options.users.empty() && distinctUsers(options.users);
}

// The files the run has read so far: those of the command line and every file the library read.
std::vector<host::RunFile> runReads(const BatchOptions& options) {
  std::vector<host::RunFile> reads = {{"the scene file", options.scene},
                                      {"the scenario file", options.scenario}};
  for (const std::string& user : options.users) reads.push_back({"the user model", user});
  for (const host::RunFile& file : host::LibraryReads()) reads.push_back(file);
  return reads;
}

// False, with the refusal on standard error, when a file the batch writes (the library's log, the
// reports) would overwrite another of them or a file the run has read so far: those of the
// command line and every file the library read (the default human's, and once the scene and the
// scenario are loaded, the files they name).
bool outputsOverwriteNothing(const BatchOptions& options) {
  std::vector<host::RunFile> outputs = {{"library's log", host::kLibraryLog},
                                        {"simulation report", options.reportFile},
                                        {"design report", options.designFile}};
  if (!options.pageFile.empty()) outputs.push_back({"results page", options.pageFile});
  if (!options.tableFile.empty()) outputs.push_back({"results table", options.tableFile});
  const std::string refusal = host::OverwriteRefusal(outputs, runReads(options));
  if (!refusal.empty()) std::cerr << refusal << std::endl;
  return refusal.empty();
}

// Reads every user model over the default human, as a user's run reads it, before the first user
// runs: one that cannot be read ends the host with its numbered error naming the file (not the
// humanoid file, which the default human has shown to be sound), before any user's results exist
// to be lost. Each user's run builds a human of its own afterwards.
void readUserModels(CVantorLibrary& facade, const std::vector<std::string>& users) {
  HumanModel* human = facade.GetSimulation()->GetHumanModel();
  if (!human) return;
  host::SetInput(host::InputKind::Humanoid, "");
  for (const std::string& user : users) {
    host::SetInput(host::InputKind::UserModel, user);
    human->ReadUserModel(user);
  }
  host::SetInput(host::InputKind::Humanoid, kHumanoidFile);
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

// Prints a line when a user starts, and the user's tasks and result when it ends.
struct Progress {
  const SimulationCascade* cascade;
  std::ostream& out;
};

void printProgress(void* data, unsigned code, double progress,
                   std::vector<SimulationCascade::State>& states) {
  Progress& p = *static_cast<Progress*>(data);
  if (code != SimulationCascade::CodeProgress) return;
  std::size_t user = 0;
  for (std::size_t i = 0; i < states.size(); ++i)
    if (states[i] != SimulationCascade::Waiting) user = i;
  const std::string name = SimulationCascade::UserName(p.cascade->GetVirtualUserModels()[user]);
  const std::string tag =
      "[" + std::to_string(user + 1) + "/" + std::to_string(states.size()) + "] " + name;
  if (states[user] == SimulationCascade::Running) {
    host::SetInput(host::InputKind::UserModel, p.cascade->GetVirtualUserModels()[user]);
    p.out << tag << ": running" << std::endl;
    return;
  }
  const SimulationCascade::UserOutcome& outcome = p.cascade->GetUserOutcomes().at(user);
  for (const SimulationCascade::TaskOutcome& task : outcome.tasks) {
    p.out << "  task " << task.id << " (" << task.name << "): " << stateText(task.state);
    if (task.duration >= 0.0) p.out << " in " << seconds(task.duration);
    p.out << "\n";
    if (task.state == SimulationCascade::Failed) p.out << "    reason: " << task.reason << "\n";
  }
  if (!outcome.reason.empty()) p.out << "  reason: " << outcome.reason << "\n";
  p.out << tag << ": " << stateText(outcome.state) << " in " << seconds(outcome.duration)
        << (outcome.stoppedAtLimit ? " (stopped at the time limit)" : "") << ", progress "
        << static_cast<int>(progress * 100.0 + 0.5) << "%" << std::endl;
}

// The scenario and each of its tasks, with every user's time or failure.
std::unique_ptr<DesignReport> designReport(
    const BatchOptions& options, const std::vector<SimulationCascade::UserOutcome>& users) {
  std::unique_ptr<DesignReport> design(new DesignReport(options.designName));
  const std::string scenario = SimulationCascade::UserName(options.scenario);
  ScenarioReport* whole = new ScenarioReport(scenario, options.scenario);
  design->AddScenarioReport(whole);
  for (const SimulationCascade::UserOutcome& user : users) {
    const std::string vum = SimulationCascade::UserName(user.userModel);
    const bool succeeded = user.state == SimulationCascade::Succeeded;
    whole->AddDurationResult(vum, succeeded ? user.duration : -1.0, succeeded);
    for (const SimulationCascade::TaskOutcome& task : user.tasks) {
      const std::string name = scenario + "/" + task.id;
      ScenarioReport* report = design->GetScenarioReport(name);
      if (!report) {
        report = new ScenarioReport(name, task.name);
        design->AddScenarioReport(report);
      }
      const bool done = task.state == SimulationCascade::Succeeded;
      report->AddDurationResult(vum, done ? task.duration : -1.0, done);
    }
  }
  return design;
}

// Why a file could not be written, from errno as the failed call left it.
std::string writeFailure(int error) {
  return error ? std::strerror(error) : "the text did not reach the file";
}

// The note as an XML comment, which holds no "--" and does not end in "-".
std::string xmlComment(std::string note) {
  for (std::size_t at = note.find("--"); at != std::string::npos; at = note.find("--", at))
    note.replace(at, 2, "- -");
  if (!note.empty() && note.back() == '-') note += ' ';
  return "<!-- " + note + " -->\n";
}

// False, with the reason, when the file cannot be opened or its text did not reach it. A note
// follows the report as a comment.
bool writeDesignReport(const DesignReport& design, const std::string& path, std::string& reason,
                       const std::string& note = std::string()) {
  errno = 0;
  std::ofstream out(path.c_str(), std::ios::out | std::ios::trunc);
  if (!out) {
    reason = writeFailure(errno);
    return false;
  }
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<DesignReport name=\"" << SimXml::EscapeXmlText(design.GetDesignName()) << "\">\n";
  for (unsigned s = 0; s < design.GetNumScenarios(); ++s) {
    const ScenarioReport* report = design.GetScenarioReport(s);
    out << "\t<ScenarioReport name=\"" << SimXml::EscapeXmlText(report->GetScenarioName())
        << "\" description=\"" << SimXml::EscapeXmlText(report->GetScenarioDescription())
        << "\">\n";
    for (const std::string& vum : report->GetVUMList()) {
      double duration = -1.0;
      report->GetDurationResult(vum, duration);
      out << "\t\t<Result VUM=\"" << SimXml::EscapeXmlText(vum) << "\" duration=\"";
      if (report->HasSucceeded(vum))
        out << duration;
      else
        out << "Failed";
      out << "\"/>\n";
    }
    out << "\t</ScenarioReport>\n";
  }
  out << "</DesignReport>\n";
  if (!note.empty()) out << xmlComment(note);
  // A full disk shows only when the buffered text is written out.
  out.close();
  if (out.fail()) reason = writeFailure(errno);
  return !out.fail();
}

// Writes both reports of the users that ran (each output that would overwrite a file the runs
// read is refused alone, as WriteLateOutputs does); a note follows each report as a comment.
// Returns WriteLateOutputs' status.
int writeReports(const BatchOptions& options, SimulationReport& report,
                 const std::vector<SimulationCascade::UserOutcome>& users, std::ostream& terminal,
                 const std::string& note = std::string()) {
  const std::unique_ptr<DesignReport> design = designReport(options, users);
  std::vector<host::LateOutput> outputs = {
      {"simulation report", options.reportFile,
       [&](std::string& reason) {
         report.Finalize();
         if (!report.SaveToXmlFile(options.reportFile.c_str())) {
           reason = writeFailure(errno);
           return false;
         }
         if (note.empty()) return true;
         errno = 0;
         std::ofstream out(options.reportFile.c_str(), std::ios::out | std::ios::app);
         out << xmlComment(note);
         out.close();
         if (out.fail()) reason = writeFailure(errno);
         return !out.fail();
       }},
      {"design report", options.designFile, [&](std::string& reason) {
         return writeDesignReport(*design, options.designFile, reason, note);
       }}};
  if (!options.pageFile.empty())
    outputs.push_back({"results page", options.pageFile, [&](std::string& reason) {
                         report.Finalize();
                         const host::BatchFacts facts{
                             options.scene, options.scenario,  options.designName,
                             options.level, options.avoidance, SimRandom::GetSeed(),
                             note};
                         return host::WriteWholeFile(options.pageFile,
                                                     host::BatchPage(facts, report, users), reason);
                       }});
  if (!options.tableFile.empty())
    outputs.push_back({"results table", options.tableFile, [&](std::string& reason) {
                         return host::WriteBatchTable(options.tableFile,
                                                      SimulationCascade::UserName(options.scenario),
                                                      users, reason);
                       }});
  return host::WriteLateOutputs(outputs, runReads(options), terminal, std::cerr);
}

// What the batch keeps when a fatal numbered error ends a user's run (the library then ends the
// process with status 1): the running user counts as failed and is named on the terminal with the
// error; both reports are written with every user that finished and that user, each with a note
// naming the user and the error; the terminal's last line says that the batch stopped and how
// many users finished. The users after it do not run.
void keepFinishedUsers(const BatchOptions& options, const SimulationCascade& cascade,
                       SimulationReport& report, std::ostream& terminal, const std::string& text) {
  const std::string error = host::FatalErrorSummary(text);
  const std::string code = error.substr(0, error.find(':'));
  const std::vector<std::string>& paths = cascade.GetVirtualUserModels();
  const std::vector<SimulationCascade::State>& states = cascade.GetStates();
  std::vector<SimulationCascade::UserOutcome> users = cascade.GetUserOutcomes();
  const auto finishedUser = [](const SimulationCascade::UserOutcome& user) {
    return user.state == SimulationCascade::Succeeded || user.state == SimulationCascade::Failed;
  };
  const long finished = std::count_if(users.begin(), users.end(), finishedUser);
  const long succeeded =
      std::count_if(users.begin(), users.end(), [](const SimulationCascade::UserOutcome& user) {
        return user.state == SimulationCascade::Succeeded;
      });
  std::string stopped = "the fatal error " + error + " ended the batch";
  const auto running = std::find(states.begin(), states.end(), SimulationCascade::Running);
  std::string last = "Batch stopped by the fatal error " + code;
  std::string after = ".";
  if (running != states.end()) {
    const std::size_t i = static_cast<std::size_t>(running - states.begin());
    const std::string name = SimulationCascade::UserName(paths[i]);
    if (users.empty() || finishedUser(users.back()) || users.back().userModel != paths[i])
      users.emplace_back(paths[i]);
    // The tasks that ended before the error are printed as usual; the design report counts the
    // others as failed, as it does for any user that failed.
    SimulationCascade::UserOutcome& user = users.back();
    user.state = SimulationCascade::Failed;
    if (user.reason.empty()) user.reason = "ended by the fatal error " + error;
    for (const SimulationCascade::TaskOutcome& task : user.tasks) {
      if (task.state != SimulationCascade::Succeeded && task.state != SimulationCascade::Failed)
        continue;
      terminal << "  task " << task.id << " (" << task.name << "): " << stateText(task.state)
               << " in " << seconds(task.duration) << "\n";
      if (task.state == SimulationCascade::Failed)
        terminal << "    reason: " << task.reason << "\n";
    }
    terminal << "[" << i + 1 << "/" << paths.size() << "] " << name << ": ended by the fatal error "
             << error << std::endl;
    stopped = "the run of the user \"" + name + "\" (" + paths[i] +
              ") ended with the fatal error " + error;
    last += " in the run of " + name;
    if (i + 1 < paths.size()) after = ", the users after it did not run.";
  }
  const std::string count =
      std::to_string(finished) + " of " + std::to_string(paths.size()) + " users finished";
  writeReports(options, report, users, terminal,
               "The batch stopped: " + stopped + "; " + count + after);
  terminal << last << ": " << count << ", " << succeeded << " succeeded" << std::endl;
}

}  // namespace

int RunBatch(int argc, char** argv, const std::string& outputFolder) {
  BatchOptions options;
  options.reportFile = host::OutputPath(outputFolder, "SimulationReport.xml");
  options.designFile = host::OutputPath(outputFolder, "DesignReport.xml");
  if (!parseBatch(argc, argv, options)) {
    std::cerr << "usage: vantor-sim --batch scene scenario [user model ...] [--limit seconds]"
                 " [--level 1|2] [--avoidance] [--report file] [--design file]"
                 " [--design-name name] [--html file] [--csv file] [--seed N] [--verbose]\n";
    return 2;
  }
  if (!outputsOverwriteNothing(options)) return 2;
  // The terminal shows the progress and the library's warnings; the rest of the library's log
  // stays in its file unless verbose. So do the warnings that taking one user's run apart before
  // the next raises (a rule, task, scene object, poi-set or dof chain left empty as its parts are
  // removed) and those of a user the progress lines already report as failed (stopped at the
  // time limit, a human that cannot be built).
  LibraryConsole console(
      options.verbose ? LibraryConsole::Shows::Everything : LibraryConsole::Shows::WarningsOnce,
      "vantor-sim",
      {"0446", "0463", "0464", "0465", "0472", "0474", "0476", "0479", "0760", "0761"});
  std::ostream terminal(console.Terminal());
  CVantorLibrary facade;
  host::SetInput(host::InputKind::Humanoid, kHumanoidFile);
  host::SetInput(host::InputKind::UserModel, kDefaultUserModel);
  facade.Init(0);
  if (!outputsOverwriteNothing(options)) return 2;
  readUserModels(facade, options.users);
  host::SetInput(host::InputKind::Scene, options.scene);
  host::SetInput(host::InputKind::Scenario, options.scenario);
  if (!loadSceneAndScenario(facade, options)) {
    std::cerr << "The scenario " << options.scenario << " did not load.\n";
    return 1;
  }
  // Before the first user runs: an output that would overwrite a file the scene or the scenario
  // names is refused while nothing has run.
  if (!outputsOverwriteNothing(options)) return 2;
  SimulationCascade cascade(facade.GetSimulation());
  cascade.SetSceneModel(options.scene.c_str());
  cascade.SetScenarioModel(options.scenario.c_str());
  for (const std::string& user : options.users) cascade.AddVirtualUserModel(user.c_str());
  cascade.SetSimulationLevel(options.level);
  cascade.SetUseCollisionAvoidance(options.avoidance);
  cascade.SetUserTimeLimit(options.limit);
  SimulationReport report(SimulationCascade::UserName(options.scenario).c_str());
  cascade.SetReport(&report, 0.1);
  Progress progress{&cascade, terminal};
  cascade.SetGuiCallback(&progress, printProgress);

  std::ostringstream banner;
  banner << "Batch: scene " << options.scene << ", scenario " << options.scenario << ", "
         << options.users.size() << " users, level " << options.level << ", collision avoidance "
         << (options.avoidance ? "on" : "off") << ", seed " << SimRandom::GetSeed();
  terminal << banner.str() << std::endl;
  KestrumObject::SimLog(banner.str() + "\n");
  // A fatal error while the users run ends the process; the batch keeps what finished.
  host::SetFatalErrorKeeper([&](const std::string& text) {
    keepFinishedUsers(options, cascade, report, terminal, text);
  });
  const SimulationCascade::RetVal ran = cascade.Run();
  host::SetFatalErrorKeeper(nullptr);
  if (ran != SimulationCascade::AllUsersRun) {
    std::cerr << "The scenario " << options.scenario << " did not load.\n";
    return 1;
  }
  // The users that ran, each once.
  const std::vector<SimulationCascade::UserOutcome>& users = cascade.GetUserOutcomes();
  terminal << "Batch finished: "
           << std::count_if(users.begin(), users.end(),
                            [](const SimulationCascade::UserOutcome& user) {
                              return user.state == SimulationCascade::Succeeded;
                            })
           << " of " << users.size() << " users succeeded\n";

  // The users' runs may have read more: an output that would overwrite a file first read by then
  // is refused alone, and the other keeps what the batch found.
  return writeReports(options, report, users, terminal);
}
