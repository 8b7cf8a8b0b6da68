// The simulation host's command line as a user meets it: where the outputs go when the host is
// started outside its run folder, outputs that would overwrite another output or an input, numbers
// with junk, and the warnings about the files a batch run reads.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "HostRun.h"
#include "TestSupport.h"

namespace {

namespace fs = std::filesystem;
using vantor::test::CopyLookScenario;
using vantor::test::Count;
using Outcome = vantor::test::HostOutcome;
using vantor::test::ReadFile;
using vantor::test::RunHost;
using vantor::test::ScopedWorkDir;
using vantor::test::SourceDir;

const char* const kKitchen = "Data/SceneModels/Kitchen.xml";
const char* const kDefaultUser = "'Data/UserModels/UserModel6 - Default.usi'";

// Started in a folder without Data/, the host runs in the run folder of the build VANTOR_BUILD
// names, but the reports it writes without a path given, and the interface-use log, go where it
// was started, and it prints the paths it wrote. Nothing of them lands in the run folder.
TEST(SimulationHost, OutputsWithoutAPathAreWrittenWhereTheHostWasStarted) {
  ScopedWorkDir work;
  const fs::path root = fs::canonical(work.Path());
  const fs::path run = root / "build" / "run";
  const fs::path started = root / "started";
  fs::create_directories(run);
  fs::create_directories(started);
  fs::create_directory_symlink(fs::path(SourceDir()) / "Data", run / "Data");
  const std::string build = "VANTOR_BUILD='" + (root / "build").string() + "'";

  const Outcome batch = RunHost(
      std::string("--batch ") + kKitchen + " Data/Scenarios/LookAtObject.xml " + kDefaultUser,
      started, root, build);
  EXPECT_EQ(batch.status, 0) << batch.err;
  EXPECT_NE(batch.out.find("Simulation report: " + (started / "SimulationReport.xml").string() +
                           "\nDesign report: " + (started / "DesignReport.xml").string() + "\n"),
            std::string::npos)
      << batch.out;
  EXPECT_NE(ReadFile((started / "SimulationReport.xml").string()).find("<SimulationReport "),
            std::string::npos);
  EXPECT_NE(ReadFile((started / "DesignReport.xml").string()).find("<DesignReport "),
            std::string::npos);
  EXPECT_FALSE(fs::exists(run / "SimulationReport.xml"));
  EXPECT_FALSE(fs::exists(run / "DesignReport.xml"));
  EXPECT_TRUE(fs::exists(run / "Kestrum.log"));

  const Outcome form =
      RunHost("--interface cascade Data/Scenarios/FormEntry.xml Data/Scenarios/FormEntryUser.usi",
              started, root, build);
  EXPECT_EQ(form.status, 0) << form.err;
  const std::string logLine = "Log: " + (started / "SimulationReports").string() + "/";
  const std::size_t at = form.out.find(logLine);
  ASSERT_NE(at, std::string::npos) << form.out;
  const std::string log = form.out.substr(at + 5, form.out.find('\n', at) - at - 5);
  EXPECT_NE(ReadFile(log).find("<scenario "), std::string::npos) << log;
  EXPECT_TRUE(fs::exists(fs::path(log).replace_extension(".png"))) << log;
  EXPECT_FALSE(fs::exists(run / "SimulationReports"));
}

// An output that is another output or one of the files the run reads is refused before anything
// runs, with status 2 and a message that names both; "the same file" is the same file, however
// it is spelled. Outputs that are devices, and outputs apart from every input, pass (the missing
// scenario then ends the run with its numbered error).
TEST(SimulationHost, OutputsThatWouldOverwriteAFileAreRefused) {
  ScopedWorkDir work;
  const fs::path folder = work.Path();
  CopyLookScenario(folder / "mine");
  const fs::path user = fs::path(SourceDir()) / "Data" / "UserModels" / "UserModel6 - Default.usi";
  fs::copy_file(user, folder / "Me.usi");
  fs::create_hard_link(folder / "Me.usi", folder / "MeToo.usi");
  fs::copy_file(user, folder / "DesignReport.xml");
  const std::string scenario = ReadFile((folder / "mine" / "Look.xml").string());
  const std::string me = ReadFile((folder / "Me.usi").string());

  struct Case {
    const char* arguments;  // after "--batch <kitchen>"
    int status;
    std::vector<std::string> named;  // what the message names
  };
  const std::vector<Case> cases = {
      {"mine/Look.xml Me.usi --report same.xml --design same.xml", 2, {"same.xml"}},
      {"mine/Look.xml Me.usi --report ./same.xml --design same.xml", 2, {"./same.xml", "same.xml"}},
      {"mine/Look.xml Me.usi --report mine/Look.xml", 2, {"mine/Look.xml"}},
      {"mine/Look.xml Me.usi --report mine/../mine/Look.xml", 2, {"mine/../mine/Look.xml"}},
      {"mine/Look.xml Me.usi --design Me.usi", 2, {"Me.usi"}},
      {"mine/Look.xml Me.usi --design MeToo.usi", 2, {"MeToo.usi", "Me.usi"}},
      {"mine/Look.xml DesignReport.xml", 2, {"DesignReport.xml"}},
      {"nothere.xml Me.usi --report Data/SceneModels/Kitchen.xml", 2, {"Kitchen.xml"}},
      {"nothere.xml --design 'Data/UserModels/UserModel7 - Older Adult.usi'",
       2,
       {"UserModel7 - Older Adult.usi"}},
      {"nothere.xml Me.usi --report Data/Humanoid.xml", 2, {"Data/Humanoid.xml"}},
      {"nothere.xml Me.usi --report /dev/null --design /dev/null", 1, {"ERROR 0328"}},
      {"nothere.xml Me.usi --report r.xml --design d.xml", 1, {"ERROR 0328"}},
  };
  for (const Case& c : cases) {
    const Outcome outcome =
        RunHost(std::string("--batch ") + kKitchen + " " + c.arguments, folder, folder);
    EXPECT_EQ(outcome.status, c.status) << c.arguments << "\n" << outcome.out << outcome.err;
    for (const std::string& name : c.named)
      EXPECT_NE(outcome.err.find(name), std::string::npos) << c.arguments << "\n" << outcome.err;
    if (c.status == 2) {
      EXPECT_NE(outcome.err.find("would overwrite"), std::string::npos) << outcome.err;
      EXPECT_EQ(outcome.out.find("Batch:"), std::string::npos) << c.arguments;
    }
  }
  EXPECT_EQ(ReadFile((folder / "mine" / "Look.xml").string()), scenario);
  EXPECT_EQ(ReadFile((folder / "Me.usi").string()), me);
  EXPECT_EQ(ReadFile((folder / "DesignReport.xml").string()), me);
  EXPECT_FALSE(fs::exists(folder / "same.xml"));
}

// The files that the files of the command line name, the default human's files and the fonts are
// read by the run as well: an output that is one of them, or the library's log, or that reaches
// one of them or the other output through a symbolic link (a dangling one included), is refused
// before any user runs, with status 2 and a message naming both, and the file is left as it was;
// so is the library's log given as an input of any form.
// The host runs in a run folder of its own here, with a copy of Data/, so that a host that took
// such an output replaces none of the suite's own files. Outputs apart from every input pass.
TEST(SimulationHost, OutputsThatWouldOverwriteAFileTheInputsNameAreRefused) {
  ScopedWorkDir work;
  const fs::path folder = fs::canonical(work.Path());
  const fs::path data = fs::path(SourceDir()) / "Data";
  // The work folder's Data is a link to the suite's own: replaced by a copy.
  fs::remove(folder / "Data");
  fs::create_directories(folder / "Data");
  for (const char* part : {"Humanoid.xml", "humanoid_dynamicsTrainer.xml", "Avatars", "Fonts",
                           "UserModels", "SceneModels", "Scenarios"})
    fs::copy(data / part, folder / "Data" / part, fs::copy_options::recursive);
  CopyLookScenario(folder / "mine");
  fs::create_directories(folder / "kitchen");
  fs::create_directories(folder / "room");
  for (const char* file : {"Kitchen.xml", "Kitchen.osg"})
    fs::copy_file(data / "SceneModels" / file, folder / "kitchen" / file);
  for (const char* file : {"RoomWithTable.xml", "RoomWithTable.obj", "RoomWithTable.mtl"})
    fs::copy_file(data / "SceneModels" / file, folder / "room" / file);
  for (const char* file : {"WalkToTable.xml", "WalkToTable.usi"})
    fs::copy_file(data / "Scenarios" / file, folder / "room" / file);
  fs::copy_file(data / "UserModels" / "UserModel6 - Default.usi", folder / "Me.usi");
  fs::create_symlink("mine/LookAtObject.usi", folder / "task-link.xml");
  fs::create_symlink("target.xml", folder / "dangling.xml");

  const std::string look = "--batch kitchen/Kitchen.xml mine/Look.xml Me.usi";
  const std::string room = "--batch room/RoomWithTable.xml room/WalkToTable.xml Me.usi";
  struct Case {
    std::string arguments;
    std::vector<std::string> named;  // the output, then the file it would overwrite
  };
  const std::vector<Case> cases = {
      {look + " --report mine/LookAtObject.usi", {"mine/LookAtObject.usi"}},
      {look + " --design kitchen/Kitchen.osg", {"kitchen/Kitchen.osg"}},
      {room + " --report room/RoomWithTable.mtl", {"room/RoomWithTable.mtl"}},
      {look + " --design Data/Avatars/ManModel_Marine/Man.xml",
       {"Data/Avatars/ManModel_Marine/Man.xml"}},
      {look + " --report Data/Avatars/ManModel_Marine/Man.xsf",
       {"Data/Avatars/ManModel_Marine/Man.xsf"}},
      {look + " --report Data/Avatars/ManModel_Marine/Man_AvatarEditorInfo.xml",
       {"Man_AvatarEditorInfo.xml"}},
      {look + " --design Data/humanoid_dynamicsTrainer.xml", {"Data/humanoid_dynamicsTrainer.xml"}},
      {look + " --report Data/Fonts/LiberationMono-Bold.ttf", {"LiberationMono-Bold.ttf"}},
      {look + " --report Kestrum.log", {"Kestrum.log", "library's log"}},
      {"--batch kitchen/Kitchen.xml mine/Look.xml Kestrum.log", {"library's log", "Kestrum.log"}},
      {"--human Kestrum.log", {"library's log", "Kestrum.log"}},
      {"--run 2 Kestrum.log", {"library's log", "Kestrum.log"}},
      {look + " --design task-link.xml", {"task-link.xml", "mine/LookAtObject.usi"}},
      {look + " --report dangling.xml --design target.xml", {"target.xml", "dangling.xml"}},
  };
  std::map<fs::path, std::string> before;
  for (const fs::path& file : fs::recursive_directory_iterator(folder))
    if (fs::is_regular_file(fs::symlink_status(file))) before[file] = ReadFile(file.string());
  for (const Case& c : cases) {
    fs::copy_file(folder / "Me.usi", folder / "Kestrum.log", fs::copy_options::overwrite_existing);
    before[folder / "Kestrum.log"] = ReadFile((folder / "Kestrum.log").string());
    const Outcome outcome = RunHost(c.arguments, folder, folder);
    EXPECT_EQ(outcome.status, 2) << c.arguments << "\n" << outcome.out << outcome.err;
    EXPECT_NE(outcome.err.find("would overwrite"), std::string::npos) << c.arguments;
    for (const std::string& name : c.named)
      EXPECT_NE(outcome.err.find(name), std::string::npos) << c.arguments << "\n" << outcome.err;
    EXPECT_EQ(outcome.out.find("[1/1]"), std::string::npos) << c.arguments << "\n" << outcome.out;
    // The library truncates its log when it starts: named on the command line, the log is
    // refused before then.
    const bool logNamed = c.arguments.find("Kestrum.log") != std::string::npos;
    for (const auto& [file, text] : before) {
      if (file.filename() != "Kestrum.log" || logNamed) {
        EXPECT_EQ(ReadFile(file.string()), text) << c.arguments << ": " << file;
      }
    }
    EXPECT_FALSE(fs::exists(folder / "target.xml")) << c.arguments;
  }

  fs::remove(folder / "Kestrum.log");
  const Outcome apart = RunHost(look + " --report r.xml --design d.xml", folder, folder);
  EXPECT_EQ(apart.status, 0) << apart.out << apart.err;
  EXPECT_NE(apart.out.find("Design report: d.xml"), std::string::npos) << apart.out;
}

// Every number of the command line is the whole text of its argument: junk after it, a blank in
// front, nothing, or a value out of range (a --run time of more steps than a long holds) is a
// wrong command line (status 2 with the usage, and for --limit and --level a line naming the text
// given); good numbers pass (the missing scenario then ends the run with its numbered error).
TEST(SimulationHost, NumbersWithJunkAreRefused) {
  ScopedWorkDir work;
  const std::string batch = std::string("--batch ") + kKitchen + " nothere.xml " + kDefaultUser;
  struct Case {
    std::string arguments;
    int status;
  };
  const std::vector<Case> cases = {
      {batch + " --limit 10x", 2},
      {batch + " --limit x", 2},
      {batch + " --limit ''", 2},
      {batch + " --limit ' 10'", 2},
      {batch + " --limit 1e999", 2},
      {batch + " --limit 0", 2},
      {batch + " --limit -1", 2},
      {batch + " --limit nan", 2},
      {batch + " --level 2x", 2},
      {batch + " --level 1.5", 2},
      {batch + " --level 3", 2},
      {batch + " --level ''", 2},
      {batch + " --seed 7x", 2},
      {batch + " --seed -1", 2},
      {batch + " --seed 4294967296", 2},
      {"--run 2x", 2},
      {"--run x", 2},
      {"--run 0", 2},
      {"--run -1", 2},
      {"--run nan", 2},
      {"--run inf", 2},
      {"--run 1e300", 2},
      {"--run 1e19", 2},
      {"--run 9.3e16", 2},
      {batch + " --limit 10", 1},
      {batch + " --limit 2.5", 1},
      {batch + " --limit 1e1", 1},
      {batch + " --level 2", 1},
      {batch + " --seed 4294967295", 1},
      {"--run 0.01", 0},
  };
  for (const Case& c : cases) {
    const Outcome outcome = RunHost(c.arguments, work.Path(), work.Path());
    EXPECT_EQ(outcome.status, c.status) << c.arguments << "\n" << outcome.err;
    const char* said = c.status == 2 ? "usage:" : c.status == 1 ? "ERROR 0328" : "steps in";
    EXPECT_NE((outcome.err + outcome.out).find(said), std::string::npos) << c.arguments;
    // A refused --limit or --level is named with the text given for it.
    for (const char* option : {"--limit", "--level"}) {
      const size_t at = c.arguments.find(std::string(" ") + option + " ");
      if (c.status != 2 || at == std::string::npos) continue;
      EXPECT_NE(outcome.err.find(std::string("vantor-sim: ") + option + " \""), std::string::npos)
          << c.arguments << "\n"
          << outcome.err;
    }
  }
}

// An option the batch refuses is named with the reason before the usage: --target without --vary
// (it belongs to a sweep), an option given without its value, an option the batch does not know.
// The usage says how the users run: in workers that run user after user.
TEST(SimulationHost, ARefusedOptionIsNamedWithItsReason) {
  ScopedWorkDir work;
  const std::string batch = std::string("--batch ") + kKitchen + " nothere.xml " + kDefaultUser;
  const struct {
    std::string arguments;
    std::string reason;
  } cases[] = {
      {batch + " --target 90", "vantor-sim: --target goes with --vary: it names the share"},
      {batch + " --limit", "vantor-sim: --limit needs a value\n"},
      {batch + " --frobnicate", "vantor-sim: --frobnicate is no option of vantor-sim --batch\n"},
  };
  for (const auto& c : cases) {
    const Outcome outcome = RunHost(c.arguments, work.Path(), work.Path());
    EXPECT_EQ(outcome.status, 2) << c.arguments << "\n" << outcome.err;
    EXPECT_NE(outcome.err.find(c.reason), std::string::npos) << c.arguments << "\n" << outcome.err;
    EXPECT_NE(outcome.err.find("usage:"), std::string::npos) << outcome.err;
    EXPECT_LT(outcome.err.find(c.reason), outcome.err.find("usage:")) << outcome.err;
  }
  const Outcome help = RunHost("--help", work.Path(), work.Path());
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.find("of its own"), std::string::npos) << help.out;
  EXPECT_NE(help.out.find("worker processes that each run user after user"), std::string::npos)
      << help.out;
}

// A number that is not finite in a file the batch run reads is read as 0 with the warning 0891:
// the terminal shows that warning once, although the scenario is read again for the user, while
// the library's other lines stay in its log; with --verbose the log is shown as before.
TEST(SimulationHost, BatchRunShowsTheWarningsAboutItsFilesOnce) {
  ScopedWorkDir work;
  CopyLookScenario(fs::path(work.Path()) / "mine", "<joint name=\"Head_joint\" Flexion=\"0\" />",
                   "<joint name=\"Head_joint\" Flexion=\"inf\" />");
  const std::string run = std::string("--batch ") + kKitchen + " mine/Look.xml " + kDefaultUser;
  const Outcome quiet = RunHost(run, work.Path(), work.Path());
  EXPECT_EQ(quiet.status, 0) << quiet.err;
  const std::string terminal = quiet.out + quiet.err;
  EXPECT_EQ(Count(terminal, "WARNING 0891: \""), 1) << terminal;
  EXPECT_NE(terminal.find("mine/Look.xml\": the attribute \"Flexion\""), std::string::npos)
      << terminal;
  EXPECT_EQ(terminal.find("Starting cascading"), std::string::npos) << terminal;
  const std::string log = ReadFile(work.File("Kestrum.log"));
  EXPECT_GE(Count(log, "WARNING 0891: \""), 2) << log;

  const Outcome verbose = RunHost(run + " --verbose", work.Path(), work.Path());
  EXPECT_EQ(verbose.status, 0) << verbose.err;
  EXPECT_NE(verbose.out.find("Starting cascading"), std::string::npos);
  EXPECT_EQ(Count(verbose.out + verbose.err, "WARNING 0891: \""),
            Count(ReadFile(work.File("Kestrum.log")), "WARNING 0891: \""));
}

// Every user model is read before the first user runs: one that cannot be read (a report named as
// a user, a missing file) ends the host with its numbered error naming that file alone (the
// humanoid file is not at fault), before any user has run or any report is written. Without a
// user list, a report left among the bundled user models is one of them, refused the same way. A
// body size without its unit is refused as any bad value of a user model is.
// The interface-use replay names the user model alone as well.
TEST(SimulationHost, AUserModelThatCannotBeReadIsRefusedBeforeAnyUserRuns) {
  ScopedWorkDir work;
  const fs::path folder = fs::canonical(work.Path());
  const fs::path data = fs::path(SourceDir()) / "Data";
  // The work folder's Data is a link to the suite's own: a folder of links, with user models of
  // its own.
  fs::remove(folder / "Data");
  fs::create_directories(folder / "Data" / "UserModels");
  for (const char* part : {"Humanoid.xml", "humanoid_dynamicsTrainer.xml", "Avatars", "Fonts",
                           "SceneModels", "Scenarios"})
    fs::create_symlink(data / part, folder / "Data" / part);
  for (const fs::directory_entry& user : fs::directory_iterator(data / "UserModels"))
    fs::copy_file(user.path(), folder / "Data" / "UserModels" / user.path().filename());
  const std::string report = "<?xml version=\"1.0\"?>\n<DesignReport name=\"Kitchen\"/>\n";
  std::ofstream(folder / "Data" / "UserModels" / "Kitchen.usi") << report;
  std::ofstream(folder / "Report.usi") << report;
  fs::copy_file(data / "UserModels" / "UserModel6 - Default.usi", folder / "Me.usi");
  std::string unitless = ReadFile((data / "UserModels" / "UserModel6 - Default.usi").string());
  unitless.replace(unitless.find("<uiModel>"), 9,
                   "<uiModel><person><stature value=\"1.8\"/></person>");
  std::ofstream(folder / "Unitless.usi") << unitless;
  std::string plus = ReadFile((data / "UserModels" / "UserModel6 - Default.usi").string());
  plus.replace(plus.find("<uiModel>"), 9,
               "<uiModel><person age=\"40.0\"><stature value=\"+1.5\" unit=\"m\"/></person>");
  std::ofstream(folder / "Plus.usi") << plus;

  const std::string look = std::string("--batch ") + kKitchen +
                           " Data/Scenarios/LookAtObject.xml --report r.xml --design d.xml";
  struct Case {
    std::string arguments;
    std::string said;  // on standard error, in this order
    std::string named;
  };
  const std::vector<Case> cases = {
      {look + " Me.usi Report.usi", "ERROR 0294", "\n  user model file \"Report.usi\"\n"},
      {look + " Me.usi Nothere.usi", "ERROR 0293",
       "\n  user model file \"Nothere.usi\": no such file\n"},
      {look, "ERROR 0294", "\n  user model file \"Data/UserModels/Kitchen.usi\"\n"},
      {look + " Me.usi Unitless.usi",
       "ERROR H0008: the user model's stature \"1.8\" has no unit (\"m\" or \"cm\" or \"mm\") in "
       "\"Unitless.usi\"",
       "\n  user model file \"Unitless.usi\"\n"},
      // A number the analysis would read otherwise than the simulation.
      {look + " Me.usi Plus.usi",
       "ERROR H0008: the user model's stature \"+1.5\" is not a number in plain decimals in "
       "\"Plus.usi\"",
       "\n  user model file \"Plus.usi\"\n"},
      {"--interface cascade Data/Scenarios/FormEntry.xml Report.usi", "ERROR 0294",
       "\n  user model file \"Report.usi\"\n"},
  };
  for (const Case& c : cases) {
    const Outcome outcome = RunHost(c.arguments, folder, folder);
    EXPECT_EQ(outcome.status, 1) << c.arguments << "\n" << outcome.out << outcome.err;
    const std::size_t said = outcome.err.find(c.said);
    EXPECT_NE(said, std::string::npos) << c.arguments << "\n" << outcome.err;
    EXPECT_NE(outcome.err.find(c.named, said), std::string::npos) << c.arguments << "\n"
                                                                  << outcome.err;
    EXPECT_EQ(outcome.err.find("humanoid file"), std::string::npos) << outcome.err;
    EXPECT_EQ(outcome.out.find("running"), std::string::npos) << c.arguments << "\n" << outcome.out;
    EXPECT_FALSE(fs::exists(folder / "r.xml")) << c.arguments;
    EXPECT_FALSE(fs::exists(folder / "d.xml")) << c.arguments;
  }
}

// A walk in a scene without a floor (the room with its room object taken out, only the table
// left) ends the batch with 0284, which says what it means and names the scene and the scenario.
TEST(SimulationHost, AWalkWithoutAFloorSaysWhatWentWrongAndWhere) {
  ScopedWorkDir work;
  const fs::path folder = work.Path();
  const fs::path data = fs::path(SourceDir()) / "Data";
  fs::create_directories(folder / "room");
  for (const char* file : {"RoomWithTable.obj", "RoomWithTable.mtl"})
    fs::copy_file(data / "SceneModels" / file, folder / "room" / file);
  for (const char* file : {"WalkToTable.xml", "WalkToTable.usi"})
    fs::copy_file(data / "Scenarios" / file, folder / "room" / file);
  std::string scene = ReadFile((data / "SceneModels" / "RoomWithTable.xml").string());
  const std::size_t room = scene.find("<compoundObject name=\"room\"");
  ASSERT_NE(room, std::string::npos);
  const std::string end = "</compoundObject>";
  scene.erase(room, scene.find(end, room) + end.size() - room);
  std::ofstream(folder / "room" / "NoFloor.xml") << scene;

  const Outcome outcome = RunHost(
      std::string("--batch room/NoFloor.xml room/WalkToTable.xml ") + kDefaultUser, folder, folder);
  EXPECT_EQ(outcome.status, 1) << outcome.out << outcome.err;
  EXPECT_NE(outcome.err.find("vantor-sim: ERROR 0284: a walk's path has fewer than two points"),
            std::string::npos)
      << outcome.err;
  EXPECT_NE(outcome.err.find("\n  scene file \"room/NoFloor.xml\"\n"), std::string::npos)
      << outcome.err;
  EXPECT_NE(outcome.err.find("\n  scenario file \"room/WalkToTable.xml\"\n"), std::string::npos)
      << outcome.err;
}

// One user gives one result: the interface-use replay with the default user model named gives
// the times it gives with no user model named, at each seed.
TEST(SimulationHost, TheDefaultUserNamedOrNotGivesTheSameResults) {
  ScopedWorkDir work;
  const std::string replay = "--interface cascade Data/Scenarios/FormEntry.xml";
  // The lines of the tasks' outcomes and times.
  const auto tasks = [](const std::string& out) {
    std::istringstream lines(out);
    std::string kept;
    for (std::string line; std::getline(lines, line);)
      if (line.rfind("  task ", 0) == 0) kept += line + "\n";
    return kept;
  };
  for (const char* seed : {"1", "7"}) {
    const Outcome unnamed = RunHost(replay + " --seed " + seed, work.Path(), work.Path());
    const Outcome named =
        RunHost(replay + " " + kDefaultUser + " --seed " + seed, work.Path(), work.Path());
    EXPECT_EQ(unnamed.status, 0) << unnamed.out << unnamed.err;
    EXPECT_EQ(Count(tasks(unnamed.out), " s\n"), 4) << unnamed.out;
    EXPECT_EQ(tasks(named.out), tasks(unnamed.out)) << "seed " << seed;
    EXPECT_EQ(named.status, unnamed.status) << "seed " << seed;
  }
}

}  // namespace
