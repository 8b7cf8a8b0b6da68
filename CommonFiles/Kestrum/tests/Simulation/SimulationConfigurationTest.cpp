/*
 * Turns small key=value texts into configuration files and checks what a Simulation loads from
 * them, what it merely names, and which texts end the process. ConfigFixture writes the text to
 * setup.cfg in a scratch working directory and hands that name to its simulation, while the
 * reading test calls the static reader and needs no simulation. Inputs whose load may exit, or
 * whose global state must start fresh, run inside EXPECT_EXIT, where the exit code carries the
 * outcome back to the test.
 */
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Foundation/KestrumObject.h"
#include "Human/Model/HumanModel.h"
#include "Human/Model/HumanModelInfo.h"
#include "Motion/Wheelchair/WheelchairModel.h"
#include "Scene/SceneModel.h"
#include "Simulation/Simulation.h"
#include "Simulation/Tasks/TaskManager.h"
#include "TestSupport.h"
#include "tests/support/DefaultHumanFiles.h"

namespace {

const char* const kConfigKitchen = "Data/SceneModels/Kitchen.xml";
const char* const kConfigOlder = "Data/UserModels/UserModel7 - Older Adult.usi";

// A mode-0 simulation with the default human's files set, and a configuration file to write.
struct ConfigFixture {
  ConfigFixture() {
    KestrumObject::Initialize();
    sim.reset(new Simulation("MySim", 0));
    kestrumtest::UseDefaultHumanFiles(*sim);
  }
  bool Load(const std::string& text) {
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the load opens it. Binary mode keeps \n and \r\n just as the case wrote them.
    std::ofstream("setup.cfg", std::ios::binary) << text;
    return sim->LoadConfigurationFile3D("setup.cfg");
  }
  // Declared before sim, so the working directory is in place before the simulation is made and
  // outlives it on destruction.
  vantor::test::ScopedWorkDir dir;
  std::unique_ptr<Simulation> sim;
};

struct ConfigCase {
  const char* text;
  bool scene;        // a scene is loaded afterwards
  bool human;        // a human is built afterwards
  const char* user;  // its current user model, when built
};

}  // namespace

TEST(SimulationConfiguration, LoadsWhatItsLinesName) {
  const std::string longComment = "#" + std::string(5000, 'x') + "\n";
  // A key must match exactly: "Scene =" with a space is passed over like the unknown key, and an
  // empty value loads nothing. The \r of a \r\n ending is not part of the value. An avatar alone
  // is enough to build a human, which then gets the default user model.
  const ConfigCase cases[] = {
      {"\n# only comments\n\n", false, false, ""},
      {"Scene=Data/SceneModels/Kitchen.xml\n", true, false, ""},
      {"Scene =Data/SceneModels/Kitchen.xml\nUnknown=1\n", false, false, ""},
      {"Scene=\n", false, false, ""},
      {"VirtualUserModel=Data/UserModels/UserModel7 - Older Adult.usi\r\n", false, true,
       kConfigOlder},
      {"Avatar=Data/Avatars/ManModel_Marine/Man.xml\nAvatarType=Nobody\n", false, true,
       "Data/UserModels/UserModel6 - Default.usi"},
  };
  for (const ConfigCase& c : cases) {
    SCOPED_TRACE(c.text);
    // Each case runs in a child process, so a loaded scene or human cannot reach the next one.
    // Codes 2 to 7 tell which check failed. The clock is set to 1.0 first, so that code 7 can show
    // whether loading put it back to 0.
    EXPECT_EXIT(
        {
          ConfigFixture f;
          KestrumObject::SetGlobalTime(1.0);
          if (!f.Load(c.text)) std::exit(2);
          if ((f.sim->GetSceneModel() != nullptr) != c.scene) std::exit(3);
          if ((f.sim->GetHumanModel() != nullptr) != c.human) std::exit(4);
          if (c.human && f.sim->GetHumanModel()->GetInfo()->m_strUserModelFile != c.user)
            std::exit(5);
          if (f.sim->GetHumanAvatarType() != Cal3DModule::MT_RamsisMan) std::exit(6);
          if (KestrumObject::GetGlobalTime() != 0.0) std::exit(7);
          std::exit(0);
        },
        testing::ExitedWithCode(0), "");
  }
  // A line of any length is read whole and the lines after it still count.
  ConfigFixture f;
  // The scene is named after a comment of 5001 characters, so it is found only if the reader gets
  // past that whole line.
  EXPECT_TRUE(f.Load(longComment + "Scene=" + kConfigKitchen + "\nAvatarType=QUELP_Boy\n"));
  EXPECT_NE(f.sim->GetSceneModel(), nullptr);
}

TEST(SimulationConfiguration, BadLinesAreFatalAndAMissingFileIsReported) {
  // A line that is neither blank nor a comment needs exactly one equals sign: the first text has
  // none, the other two have two. The last also shows that a good line before it does not help.
  const char* const bad[] = {"Scene\n", "Scene=a=b\n", "# fine\nScene=x=\n"};
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    // The fixture is a temporary inside the statement, so it is built in the child that is
    // expected to exit.
    EXPECT_EXIT(ConfigFixture().Load(text), testing::ExitedWithCode(1), "0715");
  }
  ConfigFixture f;
  // Unlike a bad line, a missing file lets the process go on: the call returns false and the
  // message goes to the log.
  EXPECT_FALSE(f.sim->LoadConfigurationFile3D("no-such.cfg"));
  EXPECT_NE(vantor::test::ReadFile(f.dir.File("Kestrum.log")).find("0716"), std::string::npos);
  EXPECT_EQ(f.sim->GetSceneModel(), nullptr);
}

// Reading names the files without loading them: the last line of a key counts, an avatar type
// of an unknown name keeps the one before it, comments and unknown keys name nothing.
TEST(SimulationConfiguration, ReadingNamesTheLastValueOfEachKey) {
  using Named = Simulation::Configuration3D;
  const struct {
    const char* text;
    // The initialisers below follow the order avatar, user model, scene, scenario, wheelchair,
    // avatar type. In the last case "Scene=" comes after "Scene=s.xml", so the empty value wins.
    Named named;
  } cases[] = {
      {"# Avatar=a.xml\nWheelchairs=w.xml\nAvatarType=Nobody\n", Named()},
      {"Avatar=a.xml\r\nAvatar=b.xml\r\nAvatarType=QUELP_Boy\r\nAvatarType=Nobody\r\n",
       {"b.xml", "", "", "", "", Cal3DModule::MT_QuelpBoy}},
      {"VirtualUserModel=u.usi\nScene=s.xml\nScenario=t.xml\nWheelchair=w.xml\nScene=\n",
       {"", "u.usi", "", "t.xml", "w.xml", Cal3DModule::MT_Undefined}},
  };
  vantor::test::ScopedWorkDir dir;
  KestrumObject::Initialize();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::ofstream("setup.cfg", std::ios::binary) << c.text;
    Named named;
    // No case expects this text back, even where the file has no Scene line, so the reader must
    // clear the record before filling it.
    named.scene = "left from before";
    ASSERT_TRUE(Simulation::ReadConfigurationFile3D("setup.cfg", named));
    EXPECT_EQ(named.avatar, c.named.avatar);
    EXPECT_EQ(named.userModel, c.named.userModel);
    EXPECT_EQ(named.scene, c.named.scene);
    EXPECT_EQ(named.scenario, c.named.scenario);
    EXPECT_EQ(named.wheelchair, c.named.wheelchair);
    EXPECT_EQ(named.avatarType, c.named.avatarType);
  }
}

// The configuration's wheelchair is loaded after its human, which it disables; a scenario without a
// task model leaves an empty task manager.
TEST(SimulationConfiguration, LoadsTheWheelchairAndAScenarioWithoutTasks) {
  ConfigFixture f;
  std::ofstream("run.xml") << "<scenario taskModelUsi=\"\" />\n";
  EXPECT_TRUE(f.Load(std::string("Scene=") + kConfigKitchen + "\nVirtualUserModel=" + kConfigOlder +
                     "\nWheelchair=Data/Wheelchairs/Wheelchair.xml\nScenario=run.xml\n"));
  ASSERT_NE(f.sim->GetTaskManager(), nullptr);
  EXPECT_EQ(f.sim->GetTaskManager()->GetNumTasks(), 0u);
  EXPECT_EQ(f.sim->GetScenarioFile(), "run.xml");
  ASSERT_NE(f.sim->GetWheelchairModel(), nullptr);
  EXPECT_EQ(f.sim->GetWheelchairModel()->GetName(), "SampleWheelchair");
  ASSERT_NE(f.sim->GetHumanModel(), nullptr);
  EXPECT_FALSE(f.sim->GetHumanModel()->IsEnabled());
  f.sim->RemoveWheelchairModel();
  f.sim->SetScenarioFile("");
  // With the scenario name emptied there is nothing to load, and the call answers false instead of
  // ending the process.
  EXPECT_FALSE(f.sim->LoadScenarioFile());
  // The chair is already gone here; a second removal must be harmless.
  f.sim->RemoveWheelchairModel();
  Simulation::SetEnableCreationOfDebugElements(true);
  EXPECT_TRUE(KestrumObject::GetShowExtraDebugElements());
  // The switch is static and shared by the whole process, so it is turned off again for whatever
  // runs next.
  Simulation::SetEnableCreationOfDebugElements(false);
  const std::string after = vantor::test::ReadFile(f.dir.File("Kestrum.log"));
  EXPECT_NE(after.find("0655"), std::string::npos);
  EXPECT_LT(after.find("Enabling creation of debugging elements.\n"),
            after.find("Disabling creation of debugging elements.\n"));
}
