// vantor-sim: starts the simulation core the way the library facade does, creates the
// simulation and reports its state.
//
//   vantor-sim [scene file]
//   vantor-sim --human [user model file [humanoid file]]
//   vantor-sim --run seconds [3-D configuration file]
//   vantor-sim --batch scene scenario [user model ...] [options]   (see BatchRun.h)
//   vantor-sim --batch scene scenario [user model ...] --vary name@attribute=v,... [options]
//   vantor-sim --batch scenario [user model ...] --vary scene=file,file,... [options]
//                                                                   (see VariantSweep.h)
//   vantor-sim --merge partial [partial ...] [--report file] [--design file]  (see BatchRun.h)
//   vantor-sim --compare design-report design-report
//   vantor-sim --interface (cascade|input) scenario file [user model file]
//
// Every form takes "--seed N": the library's random generator starts from N (default
// SimRandom::kDefaultSeed), so two runs with one seed give the same results. A batch starts every
// user's run from N, so a user's results are the same alone as in any batch, at any place.
//
// With a scene file the simulation loads it and the host lists what the scene holds: its
// objects, dof chains with their configurations, and rules. With --human the host builds the
// virtual human from Data/ (the default user model, or the one given, over the default one) and
// prints its summary: bones, joints, chains, mass, height, and the ranges of motion and torques
// it ended with. With --run the host starts the library through its facade (the default human),
// loads the set-up a 3-D configuration file names, and steps the simulation for the given
// simulated time, printing the time and the status every simulated second and the steps per
// second of wall time at the end; a time of more steps than a long holds is a wrong command line.
// With --interface the host runs an interface-use scenario
// (simulation mode 2, the default human or the given user model): "cascade" replays it without
// real input, "input" moves the real pointer and presses real keys of the X display. It prints
// the feedback, every task's outcome and simulated time as the batch run does (with the reason
// of a failed task) and the path of the log it writes under SimulationReports (in the folder it
// was started in, HostOutputs.h); a fatal error during the replay still writes the log of what
// was recorded until then and prints the tasks' outcomes until then, then ends with status 1;
// status 0 when all tasks completed, 3 when one failed or the run did not end within ten minutes
// of simulated time. A malformed file ends the host with its numbered error and status 1. A file
// of the command line that is the library's log ("Kestrum.log" in the working folder, truncated
// when the library starts) is refused with status 2.
#include <cstdlib>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <limits>
#include <string>
#include <vector>

#include "Body/BoneJointManager.h"
#include "CommandLineHelp.h"
#include "CopyPolicy.h"
#include "Foundation/KestrumObject.h"
#include "Foundation/SimMath.h"
#include "Foundation/SimRandom.h"
#include "Human/Model/HumanModel.h"
#include "InterfaceUse/GUITask.h"
#include "InterfaceUse/GUITaskManager.h"
#include "InterfaceUse/GUITaskRule.h"
#include "Motion/IK/BoneIKManager.h"
#include "RunFolder/RunFolder.h"
#include "Scene/MoveableObject.h"
#include "Scene/ObjectConfiguration.h"
#include "Scene/ObjectDof.h"
#include "Scene/ObjectDofChain.h"
#include "Scene/SceneModel.h"
#include "Scene/SceneModelRule.h"
#include "Scene/StaticObject.h"
#include "Simulation/CVantorLibrary.h"
#include "Simulation/InterfaceUseEngine.h"
#include "Simulation/SimpleTimer.h"
#include "Simulation/Simulation.h"
#include "SyntheticInput/SyntheticInput.h"
#include "batch/BatchRun.h"
#include "batch/LeftoverWatch.h"
#include "cli/HostErrors.h"
#include "cli/HostOutputs.h"
#include "cli/LibraryLog.h"
#include "cli/NumberArguments.h"
#include "cli/SafeTerminal.h"
#include "sweep/SweepMerge.h"
#include "sweep/VariantSweep.h"

namespace {

std::string position(StaticObject* object) {
  const double* p = object->GetPosAbsPtr();
  return "(" + std::to_string(p[0]) + ", " + std::to_string(p[1]) + ", " + std::to_string(p[2]) +
         ")";
}

void printObject(StaticObject* object, std::ostream& out) {
  out << "  " << object->GetName() << ": " << object->GetNumGeometries() << " geometries, "
      << object->GetNumPoiSets() << " poi sets, at " << position(object);
  if (MoveableObject* moveable = object->AsMoveableObject())
    out << ", mass " << moveable->GetMass() << " kg";
  out << "\n";
}

void printChain(ObjectDofChain* chain, std::ostream& out) {
  out << "  " << chain->GetName() << ": " << chain->GetChainStart()->GetName() << " -> "
      << chain->GetChainEnd()->GetName() << (chain->IsEnabled() ? ", enabled" : ", disabled")
      << "\n";
  for (unsigned i = 0; i < chain->GetNumDof(); ++i) {
    ObjectDof* dof = chain->GetDof(i);
    const bool rotational = dof->GetType() == ObjectDof::DT_Rotational;
    const double scale = rotational ? 180.0 / SimMath::PI : 1.0;
    out << "    dof " << dof->GetName() << ": range " << dof->GetParam_rangeMin() * scale << " to "
        << dof->GetParam_rangeMax() * scale << (rotational ? " deg" : " m") << "\n";
  }
  for (unsigned c = 0; c < chain->GetNumPredefinedConfigurationsFromPool(); ++c) {
    ObjectConfiguration* configuration = chain->GetPredefinedConfigurationFromPool(c);
    out << "    configuration " << configuration->GetId() << ":";
    for (unsigned i = 0; i < configuration->GetNumValues(); ++i) {
      const bool rotational =
          i < chain->GetNumDof() && chain->GetDof(i)->GetType() == ObjectDof::DT_Rotational;
      out << " " << configuration->GetValue(i) * (rotational ? 180.0 / SimMath::PI : 1.0);
    }
    out << "\n";
  }
}

void printScene(SceneModel* scene, std::ostream& out) {
  out << "Scene \"" << scene->GetName() << "\" (" << scene->GetXmlFilename() << ")\n";
  out << "Static objects: " << scene->GetNumStaticObjects() << "\n";
  for (unsigned i = 0; i < scene->GetNumStaticObjects(); ++i)
    printObject(scene->GetStaticObject(i), out);
  out << "Moveable objects: " << scene->GetNumMoveableObjects() << "\n";
  for (unsigned i = 0; i < scene->GetNumMoveableObjects(); ++i)
    printObject(scene->GetMoveableObject(i), out);
  out << "Dof chains: " << scene->GetNumDofChains() << "\n";
  for (ObjectDofChain* chain : scene->GetDofChainList()) printChain(chain, out);
  out << "Rules: " << scene->GetNumRules() << "\n";
  for (unsigned i = 0; i < scene->GetNumRules(); ++i) {
    SceneModelRule* rule = scene->GetRule(i);
    out << "  " << rule->GetName() << " (" << SceneModelRule::s_vTypeToStr[rule->GetType()]
        << "): " << rule->GetNumConditions() << " conditions, " << rule->GetNumResults()
        << " results\n";
  }
}

const char* const kHumanoidFile = "Data/Humanoid.xml";
const char* const kAvatarFile = "Data/Avatars/ManModel_Marine/Man.xml";
const char* const kTrainerFile = "Data/humanoid_dynamicsTrainer.xml";
const char* const kDefaultUserModel = "Data/UserModels/UserModel6 - Default.usi";

void printHuman(HumanModel* human, std::ostream& out) {
  const HumanModelInfo* info = human->GetInfo();
  out << "Human of user model \"" << info->m_strUserModelFile << "\" (humanoid "
      << info->m_strHumanoidFile << ")\n";
  out << "Bones: " << info->m_numBones << "\n";
  out << "Joints: " << info->m_numJointsActive << " with " << info->m_numDofs << " DoFs\n";
  out << "IK chains: " << human->GetIKManager()->GetNumChains() << " numeric, "
      << human->GetIKManager()->GetNumChainsAnalytic() << " analytic\n";
  out << "Mass: " << info->m_totalMass << " kg\n";
  out << "Height: " << info->m_height << " m\n";
  out << "Ranges of motion:\n" << human->GetJointManager()->GetRoMReport();
  out << "Torques:\n" << human->GetJointManager()->GetTorqueReport();
}

// Builds the human; every failure on the way is a numbered error that ends the process.
int buildHuman(int argc, char** argv) {
  const std::string user = argc > 2 ? argv[2] : kDefaultUserModel;
  const std::string humanoid = argc > 3 ? argv[3] : kHumanoidFile;
  host::SetInput(host::InputKind::Humanoid, humanoid);
  host::SetInput(host::InputKind::UserModel, user);
  HumanModel* human = new HumanModel();
  human->Create(humanoid, kAvatarFile, kTrainerFile, kDefaultUserModel, user,
                Cal3DModule::MT_RamsisMan);
  printHuman(human, std::cout);
  return 0;
}

// Runs the default human (and the configured set-up) for the given simulated time.
int runSteps(int argc, char** argv) {
  const char* const usage = "usage: vantor-sim --run seconds [3-D configuration file]\n";
  double seconds = 0.0;
  if (argc < 3 || !host::ParsePositiveNumber(argv[2], seconds)) {
    std::cerr << usage;
    return 2;
  }
  CVantorLibrary facade;
  facade.Init(0);
  // The step count is a long: a time of more steps than it holds is refused before any step.
  const double step = KestrumObject::GetGlobalTimeStep();
  if (!(seconds / step + 0.5 < static_cast<double>(std::numeric_limits<long>::max()))) {
    std::cerr << "vantor-sim: --run \"" << argv[2]
              << "\" is more time than a run can step through (" << std::numeric_limits<long>::max()
              << " steps of " << step << " s)\n"
              << usage;
    return 2;
  }
  Simulation* simulation = facade.GetSimulation();
  if (argc > 3 && !simulation->LoadConfigurationFile3D(argv[3])) {
    std::cerr << "The configuration file " << argv[3] << " cannot be opened.\n";
    return 1;
  }
  const long steps = static_cast<long>(seconds / step + 0.5);
  const long perSecond = static_cast<long>(1.0 / step + 0.5);
  simulation->Update();
  std::cout << simulation->GetStatusText()->getText().createUTF8EncodedString() << "\n";
  SimpleTimer timer;
  for (long i = 1; i <= steps; ++i) {
    simulation->Update();
    simulation->RunStep(true);
    if (i % perSecond == 0 || i == steps)
      std::cout << "time: " << std::fixed << std::setprecision(2) << KestrumObject::GetGlobalTime()
                << " s\n"
                << std::defaultfloat << std::setprecision(6);
  }
  const double wall = timer.GetElapsedSeconds();
  std::cout << steps << " steps in " << wall << " s wall time";
  if (wall > 0)
    std::cout << " (" << steps / wall << " steps/s, " << seconds / wall << "x real time)";
  std::cout << "\n";
  return 0;
}

// The simulated seconds after which an interface-use run that has not ended is stopped.
const double kInterfaceTimeLimit = 600.0;

// When an interface-use task ended and how: its state then and the simulated time it took.
struct InterfaceTaskEnd {
  int state = GUITask::NotStarted;
  double duration = -1.0;
};

// Notes the tasks that have succeeded or failed since the last look.
void observeInterfaceTasks(GUITaskManager* manager, std::vector<InterfaceTaskEnd>& ends) {
  for (unsigned i = 0; i < manager->GetNumTasks(); ++i) {
    GUITask* task = manager->GetTask(i);
    const int state = task->GetCurrentState();
    if ((state != GUITask::Succeeded && state != GUITask::Failed) || ends[i].state == state)
      continue;
    ends[i].state = state;
    ends[i].duration = KestrumObject::GetGlobalTime() - task->GetStartTime();
  }
}

// Why an interface-use task failed: the manager's feedback, else the rule that failed it.
std::string interfaceFailureReason(GUITaskManager* manager, GUITask* task) {
  if (!manager->GetCurrentFeedback().empty()) return manager->GetCurrentFeedback();
  for (unsigned r = 0; r < task->GetNumRules(); ++r)
    if (task->GetRule(r)->GetCurrentState() == GUITaskRule::Failed)
      return "rule \"" + task->GetRule(r)->GetName() + "\" failed the task";
  return "no reason recorded";
}

// Each task with its outcome and time, as the batch run prints them, and why a task failed.
void printInterfaceTasks(GUITaskManager* manager, const std::vector<InterfaceTaskEnd>& ends,
                         bool stopped, std::ostream& out) {
  static const char* const texts[] = {"not started", "running", "succeeded", "failed"};
  for (unsigned i = 0; i < manager->GetNumTasks(); ++i) {
    GUITask* task = manager->GetTask(i);
    const int state = task->GetCurrentState();
    const bool known = state >= 0 && state < GUITask::NumStates;
    out << "  task " << task->GetId() << " (" << task->GetName()
        << "): " << (known ? texts[state] : "?");
    if (ends[i].duration >= 0.0)
      out << " in " << std::fixed << std::setprecision(2) << ends[i].duration << " s"
          << std::defaultfloat << std::setprecision(6);
    out << "\n";
    if (state == GUITask::Failed)
      out << "    reason: " << interfaceFailureReason(manager, task) << "\n";
    else if (stopped && state == GUITask::Running)
      out << "    reason: stopped at the time limit of " << kInterfaceTimeLimit << " s\n";
  }
}

// While it lives, the working folder is the folder given (an empty one: it stays where it is),
// then the one before.
class InFolder {
 public:
  explicit InFolder(const std::string& folder) {
    if (folder.empty()) return;
    std::error_code error;
    m_previous = std::filesystem::current_path(error);
    if (!error) std::filesystem::current_path(folder, error);
    m_entered = !error;
    if (error) m_previous.clear();
  }
  ~InFolder() {
    std::error_code error;
    if (!m_previous.empty()) std::filesystem::current_path(m_previous, error);
  }
  // A copy would go back to the previous folder a second time.
  VANTOR_NO_COPY_NO_MOVE(InFolder);

  // False when the folder could not be entered.
  bool Entered() const { return m_entered; }

 private:
  std::filesystem::path m_previous;
  bool m_entered = true;
};

// Replays an interface-use scenario and writes its log under "SimulationReports" in the output
// folder: the library makes that folder and names the log relative to the working folder, so the
// host enters the output folder while the log is named and while it is written.
int runInterfaceUse(int argc, char** argv, const std::string& outputFolder) {
  const std::string how = argc > 2 ? argv[2] : "";
  if (argc < 4 || (how != "cascade" && how != "input")) {
    std::cerr << "usage: vantor-sim --interface (cascade|input) scenario file [user model file]\n";
    return 2;
  }
  CVantorLibrary facade;
  host::SetInput(host::InputKind::Humanoid, kHumanoidFile);
  host::SetInput(host::InputKind::UserModel, kDefaultUserModel);
  facade.Init(2);
  Simulation* simulation = facade.GetSimulation();
  // The default human was built from the humanoid file: a numbered error while the named user's
  // human is built is about the user model.
  if (argc > 4) {
    host::SetInput(host::InputKind::Humanoid, "");
    host::SetInput(host::InputKind::UserModel, argv[4]);
  }
  host::SetInput(host::InputKind::Scenario, argv[3]);
  // Building a human draws from the random generator: the named user's human is built from the
  // seed, as the default human was, so that a user's results do not depend on whether it was
  // named (the default user model named gives the default user's results).
  if (argc > 4) SimRandom::Seed(SimRandom::GetSeed());
  if (argc > 4 && !facade.LoadUserModel(argv[4])) {
    std::cerr << "The user model " << argv[4] << " cannot be loaded.\n";
    return 1;
  }
  if (!facade.LoadSimScenario(argv[3])) {
    std::cerr << "The scenario " << argv[3] << " names a task its task model lacks.\n";
    return 1;
  }
  auto* manager = static_cast<GUITaskManager*>(simulation->GetGuiTaskManager());
  // Real input goes to whatever lies under the pointer: the application the scenario was
  // recorded on must be shown where the recording had it.
  const int* window = manager->GetWindowRect();
  if (how == "input" && !platform::WindowShownAt(window[0], window[1], window[2], window[3])) {
    std::cerr << "vantor-sim: no window of " << window[2] << " x " << window[3]
              << " pixels is shown at (" << window[0] << ", " << window[1]
              << ") of the display, where the scenario " << argv[3]
              << " expects its application: start the application first (the sample form of "
                 "FormEntry.xml is vantor-sample-form).\n";
    return 1;
  }
  simulation->SetCascadeMode(how == "cascade");
  simulation->setScreenDiagonal(manager->GetScreenDiagonal());
  bool named = false;
  {
    InFolder output(outputFolder);
    named = output.Entered() && simulation->InitializeLogFile();
  }
  if (!named) {
    std::cerr << "The folder " << host::OutputPath(outputFolder, "SimulationReports")
              << " cannot be made.\n";
    return 1;
  }
  manager->SetCurrentState(GUITaskManager::Running);
  std::vector<InterfaceTaskEnd> ends(manager->GetNumTasks());
  // A fatal error during the replay ends the process; the actions recorded until then are still
  // written to the log, and the tasks' outcomes until then printed.
  host::SetFatalErrorKeeper([&](const std::string& text) {
    observeInterfaceTasks(manager, ends);
    simulation->simulationEnded();
    bool kept = false;
    {
      InFolder output(outputFolder);
      kept = output.Entered() && simulation->saveLogToFile();
    }
    simulation->UninitializeLogFile();
    printInterfaceTasks(manager, ends, false, std::cout);
    if (kept)
      std::cout << "Log: " << host::OutputPath(outputFolder, simulation->GetLogFilePath()) << "\n";
    std::cout << "Replay stopped by the fatal error " << host::FatalErrorSummary(text) << std::endl;
  });
  const long limit = static_cast<long>(kInterfaceTimeLimit / KestrumObject::GetGlobalTimeStep());
  for (long i = 0; i < limit && manager->GetCurrentState() == GUITaskManager::Running; ++i) {
    simulation->Update();
    observeInterfaceTasks(manager, ends);
    simulation->RunStep(false);
  }
  host::SetFatalErrorKeeper(nullptr);
  const bool stopped = manager->GetCurrentState() == GUITaskManager::Running;
  simulation->simulationEnded();
  bool saved = false;
  {
    InFolder output(outputFolder);
    saved = output.Entered() && simulation->saveLogToFile();
  }
  simulation->UninitializeLogFile();
  std::cout << "Feedback: " << manager->GetCurrentFeedback() << "\n";
  printInterfaceTasks(manager, ends, stopped, std::cout);
  if (saved)
    std::cout << "Log: " << host::OutputPath(outputFolder, simulation->GetLogFilePath()) << "\n";
  return manager->GetCurrentState() == GUITaskManager::Succeeded && saved ? 0 : 3;
}

// Takes "--seed N" out of the arguments and starts the library's random generator from N, or
// from the default seed without one. False for a seed that is missing or not a whole number.
bool takeSeed(int& argc, char** argv) {
  unsigned long seed = SimRandom::kDefaultSeed;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) != "--seed") continue;
    if (i + 1 >= argc || !host::ParseWholeNumber(argv[i + 1], 0xFFFFFFFFul, seed)) return false;
    for (int j = i; j + 2 <= argc; ++j) argv[j] = argv[j + 2];
    argc -= 2;
    break;
  }
  SimRandom::Seed(static_cast<unsigned>(seed));
  return true;
}

const char* const kUsage =
    "usage: vantor-sim [scene file]\n"
    "       vantor-sim --human [user model file [humanoid file]]\n"
    "       vantor-sim --run seconds [3-D configuration file]\n"
    "       vantor-sim --batch scene scenario [user model ...] [--limit seconds] [--level 1|2]\n"
    "                  [--avoidance] [--report file] [--design file] [--design-name name]\n"
    "                  [--html file] [--csv file] [--jobs N] [--shard K/N --partial file]\n"
    "                  [--wall-limit seconds] [--verbose]\n"
    "                  [--vary name@attribute[.part]=value,... [--target percent]]\n"
    "       vantor-sim --merge partial [partial ...] [--report file] [--design file] [--html "
    "file]\n"
    "                  [--csv file] [--target percent]\n"
    "       vantor-sim --compare design-report design-report [...] [--html file] [--csv file]\n"
    "                  [--verbose]\n"
    "       vantor-sim --interface (cascade|input) scenario file [user model file]\n"
    "A scene file alone lists what the scene holds; --human builds the virtual human and prints\n"
    "it; --run steps the default human for the given simulated seconds; --batch runs the\n"
    "scenario for each user model (default: every user model of Data/UserModels), printing each\n"
    "task's outcome and time and why a task failed, and writes the simulation report and the\n"
    "design report, the users running in worker processes that each run user after user\n"
    "(--jobs: how many workers, default one per core; --wall-limit: the wall-clock seconds a\n"
    "user's run may take); --shard runs one shard of the users into a --partial file, which\n"
    "--merge turns into the reports of the whole batch; --vary runs the users against each\n"
    "value of one number of the scene or the scenario (or each scene file of a list) and gives\n"
    "the share accommodated at each value (names joined by + move together: shelf+jar@posAbs.z\n"
    "gives the first the value and moves the others by its change); --compare prints design\n"
    "reports side by side;\n"
    "--html and --csv write the results as a page with charts and as a table as well;\n"
    "--interface replays an interface-use scenario without (cascade) or with (input) real\n"
    "pointer and key input.\n"
    "Every form takes --seed N: the random generator's seed (default 1); two runs with one seed\n"
    "give the same results. -h or --help prints this.\n"
    "The host reads Data/ from its working folder; started elsewhere it runs in the run folder\n"
    "of the build named by VANTOR_BUILD, or else of the build it lies in (build/run), and writes\n"
    "the reports and the interface-use log that no path is given for where it was started.\n";

}  // namespace

int main(int argc, char** argv) {
  // Names reach the terminal as text, whatever bytes they hold.
  host::SafeTerminal terminal;
  if (platform::AnswerHelp(argc, argv, kUsage)) return 0;
  // While the host is small: the watcher is a copy of it.
  host::StartLeftoverWatch();
  // Started outside a folder holding Data/, the host runs in the build's run folder, and writes
  // the outputs its command line names no path for where it was started (the output folder).
  std::error_code error;
  const std::filesystem::path started = std::filesystem::current_path(error);
  std::vector<std::string> arguments = platform::ArgumentsOf(argc, argv);
  std::vector<std::size_t> outputs;
  for (std::size_t i = 0; i + 1 < arguments.size(); ++i)
    if (arguments[i] == "--report" || arguments[i] == "--design" || arguments[i] == "--html" ||
        arguments[i] == "--csv" || arguments[i] == "--partial")
      outputs.push_back(i + 1);
  std::string message;
  if (!platform::EnterRunFolder("vantor-sim", {{"Data/Humanoid.xml"}, "run", "../.."}, arguments,
                                outputs, message)) {
    std::cerr << message << "\n";
    return 1;
  }
  const std::string outputFolder =
      std::filesystem::current_path(error) == started ? std::string() : started.string();
  std::vector<char*> args = platform::ArgvOver(argv[0], arguments);
  argc = static_cast<int>(args.size()) - 1;
  argv = args.data();
  host::InstallFatalErrorHandler("vantor-sim");
  if (!takeSeed(argc, argv)) {
    std::cerr << "usage: vantor-sim ... --seed N (N a whole number)\n";
    return 2;
  }
  // The library truncates its log in the working folder when it starts: a file of the command line
  // that is the log is refused before then (the batch run checks its outputs in full).
  const bool batch = argc > 1 && std::string(argv[1]) == "--batch";
  if (argc > 1 && std::string(argv[1]) == "--merge")
    return MergesSweep(argc, argv) ? MergeSweep(argc, argv, outputFolder)
                                   : MergePartials(argc, argv, outputFolder);
  for (int i = 1; i < argc && !batch; ++i)
    if (host::Overwrites(host::kLibraryLog, argv[i])) {
      std::cerr << "The library's log " << host::kLibraryLog << " would overwrite " << argv[i]
                << ", a file of the command line: name another file.\n";
      return 2;
    }
  if (!batch) host::ClaimLibraryLog(host::kLibraryLog);
  if (argc > 1 && std::string(argv[1]) == "--run") return runSteps(argc, argv);
  if (batch && AsksForSweep(argc, argv)) return RunVariantSweep(argc, argv, outputFolder);
  if (batch) return RunBatch(argc, argv, outputFolder);
  if (argc > 1 && std::string(argv[1]) == "--compare") return CompareDesigns(argc, argv);
  if (argc > 1 && std::string(argv[1]) == "--interface")
    return runInterfaceUse(argc, argv, outputFolder);
  KestrumObject::Initialize();
  Simulation* simulation = new Simulation("MySim", 0);
  KestrumObject::SetSimulationLevel(1);
  KestrumObject::SetParam(KestrumObject::SP_BodyCollidesWithStatic, 0);
  KestrumObject::SetParam(KestrumObject::SP_BodyCollidesWithMoveable, 0);
  KestrumObject::SetParam(KestrumObject::SP_CollisionAvoidance, 0);

  std::cout << KestrumObject::GetParamsString();

  int status = 0;
  if (argc > 1 && std::string(argv[1]) == "--human") {
    status = buildHuman(argc, argv);
  } else if (argc > 1) {
    host::SetInput(host::InputKind::Scene, argv[1]);
    if (simulation->LoadSceneModel(argv[1])) {
      printScene(simulation->GetSceneModel(), std::cout);
    } else {
      std::cerr << "The scene file " << argv[1] << " names no graphics file.\n";
      status = 1;
    }
  }

  delete simulation;
  KestrumObject::EndSimulation();
  return status;
}
