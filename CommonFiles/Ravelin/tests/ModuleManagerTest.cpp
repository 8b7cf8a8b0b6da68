/*
 * Tests how a ModuleManager turns an XML configuration into live modules, a log and standard
 * output. The fixture fills the shared ModuleFactory registry with entries that create recording
 * modules; each creation hook, initialisation and destruction adds a line to one journal, which
 * the tests compare with the expected order. A typical test writes a configuration, constructs a
 * manager on it, queries the modules, and then reads the journal or the log file. The registry
 * outlives a single test and its entries point back at the fixture, so registration has to happen
 * again before each test builds a manager.
 */
#include "ModuleManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <regex>

#include "ModuleFactory.h"
#include "ModuleSignLanguageSynthesis.h"
#include "ModuleWiiHeadTracking.h"
#include "XmlTools.h"
#include "support/RavelinTestSupport.h"

using ravelintest::RecordingModule;
using Ravelix::Module;
using Ravelix::ModuleFactory;
using Ravelix::ModuleManager;

namespace {

// Raw string, so the backslashes reach the regex engine, which reads \t as a tab: a stamp is date,
// underscore, time, a space and then a tab.
const char* const kStamp = R"(\d{4}/\d\d/\d\d_\d\d:\d\d:\d\d \t)";

// Registers recording modules for speech synthesis (two sub-types), symbolic (none) and screen
// reader (sub-type always 0); haptics and speech recognition stay unregistered, like types whose
// class is not built.
class RavelinModuleManager : public testing::Test {
 protected:
  // The running test's name becomes the stem of its configuration and log files, which keeps tests
  // that share a working folder from overwriting each other's.
  void SetUp() override {
    ravelintest::EnsureQtApplication();
    Register(Module::SpeechSynthesis, {"Festival_v2.1", "eSpeak_v1.45.04"});
    Register(Module::Symbolic, {});
    Register(Module::ScreenReader, {});
    ModuleFactory::Unregister(Module::Haptics);
    ModuleFactory::Unregister(Module::SpeechRecognition);
    m_name = testing::UnitTest::GetInstance()->current_test_info()->name();
    m_log = m_name + ".log";
  }

  // The lambdas run later, when a manager creates modules, so they copy type and subTypes instead
  // of referring to parameters that are gone by then. They also hold this, so the entries are
  // usable only while the fixture lives.
  void Register(Module::Type type, std::vector<std::string> subTypes) {
    ModuleFactory::Entry entry;
    entry.subTypeTexts = subTypes;
    // The sub-type is an index into the registered texts: for speech synthesis 0 is Festival and 1
    // is eSpeak. A type without texts gets an empty string, because at() would throw on the empty
    // list.
    entry.create = [this, type, subTypes](unsigned subType) -> Module* {
      return new RecordingModule(type, subType, subTypes.empty() ? "" : subTypes.at(subType),
                                 &m_journal);
    };
    // Records what the manager has already set on the module (name and data directory) before
    // initialisation. An absent executable element shows up as a bare "exe=".
    entry.beforeInitialize = [this](Module& module, XmlTools::DOMElement* element) {
      m_journal.push_back(
          "configure " + module.GetName() + " in " + module.GetDataDir() +
          " exe=" + XmlTools::GetElementValue(XmlTools::GetSubElement(element, "executable", 0)));
    };
    entry.afterInitialize = [this](Module& module, XmlTools::DOMElement*) {
      m_journal.push_back("set up " + module.GetName());
    };
    ModuleFactory::Register(type, entry);
  }

  // Writes the configuration and returns its path.
  std::string Configuration(const std::string& modules, const std::string& path = "") {
    // Without a path the file goes into the working folder, which is why the first test expects
    // data directories starting with "./".
    const std::string file = path.empty() ? m_name + ".xml" : path;
    ravelintest::WriteFile(file, "<toolset>" + modules + "</toolset>");
    return file;
  }

  // Reads the file afresh on each call, so a test can look at the log while the manager is still
  // alive and again after its destruction.
  std::string Log() const { return ravelintest::ReadFile(m_log); }

  std::string m_name;
  std::string m_log;
  // Modules write here through a pointer up to their deletion, so a manager must be gone before
  // the fixture is; the tests keep theirs as locals.
  std::vector<std::string> m_journal;
};

// The pieces are joined without XML escaping, and extra is placed verbatim after the type element,
// so callers must pass well-formed text.
std::string ModuleXml(const std::string& name, const std::string& type,
                      const std::string& extra = "") {
  return "<module name='" + name + "'><type>" + type + "</type>" + extra + "</module>";
}

}  // namespace

TEST_F(RavelinModuleManager, ActiveModulesAreCreatedInOrderInitialisedAndDestroyedInOrder) {
  // Of the four modules two are created. Only the exact text 'false' switches one off, so 'False'
  // leaves Notes active, and Deep is passed over because it is nested in another element.
  const std::string config = Configuration(
      ModuleXml("Voice", "SpeechSynthesis",
                "<subType>eSpeak_v1.45.04</subType><dataDirectory>speech</dataDirectory>") +
      "<module name='Off' activate='false'><type>Symbolic</type></module>" +
      "<ignored><module name='Deep'><type>Symbolic</type></module></ignored>" +
      "<module name='Notes' activate='False'><type>Symbolic</type></module>");
  testing::internal::CaptureStdout();
  // Held by pointer so that the test can destroy the manager at a chosen moment and then inspect
  // the journal.
  auto manager = std::make_unique<ModuleManager>(config, m_log);
  const std::string out = testing::internal::GetCapturedStdout();

  ASSERT_EQ(manager->GetNumModules(), 2u);
  EXPECT_EQ(manager->GetModule(0u)->GetName(), "Voice");
  EXPECT_EQ(manager->GetModule(1u)->GetName(), "Notes");
  EXPECT_EQ(manager->GetModule(2u), nullptr);
  // eSpeak is the second registered text, hence index 1. The cast holds because the fixture's
  // entry for this type creates nothing but RecordingModule.
  EXPECT_EQ(static_cast<RecordingModule*>(manager->GetModule(0u))->m_subType, 1u);
  EXPECT_EQ(manager->GetModule(0u)->GetModuleManager(), manager.get());
  // The index passed with a type counts within that type: Notes is module 1 overall but symbolic
  // module 0.
  EXPECT_EQ(manager->GetModule("Notes"), manager->GetModule(Module::Symbolic, 0));
  EXPECT_EQ(manager->GetModule("Off"), nullptr);
  EXPECT_EQ(manager->GetModule(Module::Symbolic, 1), nullptr);
  EXPECT_EQ(manager->GetNumModules(Module::SpeechSynthesis), 1u);
  EXPECT_EQ(manager->GetNumModules(Module::Haptics), 0u);
  EXPECT_EQ(manager->GetModule(Module::Haptics, 0), nullptr);

  const std::string summary =
      "Activated Mulimodal Tool Modules:\n"
      "1. Voice\n"
      "2. Notes\n";
  // The whole log has to match, not just a part. The summary carries one stamp in front of its
  // heading and none on the numbered lines.
  EXPECT_TRUE(
      std::regex_match(Log(), std::regex(std::string("") + kStamp + "Initializing Modules...\n" +
                                         kStamp + "Initializing Module \"Voice\" ...\n" + kStamp +
                                         "Initializing Module \"Notes\" ...\n" + kStamp + summary)))
      << Log();
  EXPECT_EQ(out,
            "Initializing Modules...\nInitializing Module \"Voice\" ...\n"
            "Initializing Module \"Notes\" ...\n" +
                summary);

  // Runs the destructor now, so that the terminate and delete lines are in the journal before it
  // is compared.
  manager.reset();
  // Each module passes through configure, initialize and set up before the next one is begun.
  // Teardown is likewise finished per module, in creation order, rather than terminating all of
  // them first.
  const std::vector<std::string> journal = {"configure Voice in ./speech exe=",
                                            "initialize Voice",
                                            "set up Voice",
                                            "configure Notes in ./ exe=",
                                            "initialize Notes",
                                            "set up Notes",
                                            "terminate Voice",
                                            "delete Voice",
                                            "terminate Notes",
                                            "delete Notes"};
  EXPECT_EQ(m_journal, journal);
  EXPECT_NE(Log().find("Terminating Module \"Voice\"\n"), std::string::npos);
  EXPECT_LT(Log().find("Terminating Module \"Voice\""), Log().find("Terminating Module \"Notes\""));
}

TEST_F(RavelinModuleManager, DataDirectoriesLieBesideTheConfiguration) {
  namespace fs = std::filesystem;
  fs::create_directories(m_name + "/inner");
  // Where a backslash is an ordinary file name character, this makes one folder whose name
  // contains it, not a nested pair.
  fs::create_directories(m_name + "\\win");
  struct Case {
    std::string path;
    std::string dataDir;
  };
  const Case cases[] = {
      {m_name + "/inner/cfg.xml", m_name + "/inner/D"},
      {m_name + "/cfg.xml", m_name + "/D"},
      {m_name + "\\cfg.xml", m_name + "/D"},           // a backslash separates when there is no '/'
      {m_name + "\\win/cfg.xml", m_name + "\\win/D"},  // any '/' wins over a backslash
      {m_name + "-bare.xml", "./D"},                   // no folder: the current one, never the root
  };
  for (const Case& c : cases) {
    // The check below looks at the first entry, which would otherwise still be the previous
    // case's.
    m_journal.clear();
    Configuration(ModuleXml("Reader", "ScreenReader",
                            "<subType>ignored</subType><dataDirectory>D</dataDirectory>"
                            "<executable>nvda</executable>"),
                  c.path);
    ModuleManager manager(c.path, m_log);
    ASSERT_EQ(manager.GetNumModules(), 1u) << c.path;
    EXPECT_EQ(manager.GetModule(0u)->GetDataDir(), c.dataDir) << c.path;
    EXPECT_EQ(m_journal.front(), "configure Reader in " + c.dataDir + " exe=nvda");
  }
}

TEST_F(RavelinModuleManager, EmptyOrRepeatedNamesAreLoggedButStillCreated) {
  const std::string config =
      Configuration(ModuleXml("Twin", "Symbolic") +
                    ModuleXml("Twin", "SpeechSynthesis", "<subType>Festival_v2.1</subType>") +
                    ModuleXml("", "Symbolic"));
  ModuleManager manager(config, m_log);
  ASSERT_EQ(manager.GetNumModules(), 3u);
  // A repeated name finds the earlier module, here the symbolic one; the second Twin remains
  // reachable by index or type.
  EXPECT_EQ(manager.GetModule("Twin"), manager.GetModule(0u));
  EXPECT_EQ(manager.GetModule("Twin")->GetType(), Module::Symbolic);
  const std::string log = Log();
  std::size_t count = 0;
  // Counts occurrences by searching on from one past the last hit. Two are expected: one for the
  // second Twin, one for the empty name.
  for (std::size_t at = log.find("ERROR 010: invalid module name\n"); at != std::string::npos;
       at = log.find("ERROR 010: invalid module name\n", at + 1))
    ++count;
  EXPECT_EQ(count, 2u);
  EXPECT_NE(log.find("1. Twin\n2. Twin\n3. \n"), std::string::npos);
}

TEST_F(RavelinModuleManager, NameListSelectsModules) {
  const std::string config =
      Configuration(ModuleXml("Voice", "SpeechSynthesis", "<subType>Festival_v2.1</subType>") +
                    ModuleXml("Notes", "Symbolic"));
  {
    // A listed name that the configuration lacks is simply without effect, and Voice is left out
    // because it is not listed.
    ModuleManager manager(config, m_log, {"Notes", "Absent"});
    ASSERT_EQ(manager.GetNumModules(), 1u);
    EXPECT_EQ(manager.GetModule(0u)->GetName(), "Notes");
  }
  // An empty list selects nothing, unlike leaving the argument out, which takes every active
  // module. The pattern's final $ checks that no numbered line follows the heading.
  ModuleManager none(config, m_log, {});
  EXPECT_EQ(none.GetNumModules(), 0u);
  EXPECT_TRUE(std::regex_search(
      Log(), std::regex(std::string(kStamp) + "Activated Mulimodal Tool Modules:\n$")));
}

TEST_F(RavelinModuleManager, MalformedConfigurationsGiveTheirMessagesNeverACrash) {
  struct Case {
    const char* what;
    std::string file;  // empty: the file does not exist
    // Modules really created, which can be fewer than the summary lists: an entry whose type or
    // sub-type cannot be built is still listed by name. For "empty type" the summary shows E and
    // First, but the count is 1.
    unsigned modules;
    std::string errorBox;
    // Text expected right after the summary heading; empty skips the check, as for the fatal
    // error.
    std::string summary;
  };
  const std::string before = ModuleXml("First", "Symbolic");
  const Case cases[] = {
      {"missing file", "", 0, "", ":\n"},
      {"not XML", "<toolset><module>", 0, "", ":\n"},
      {"display text as type",
       "<t>" + ModuleXml("A", "Speech Synthesis", "<subType>Festival_v2.1</subType>") + "</t>", 0,
       "", ":\n1. A\n"},
      {"unknown sub-type",
       "<t>" + ModuleXml("A", "SpeechSynthesis", "<subType>Festival_v9</subType>") + "</t>", 0, "",
       ":\n1. A\n"},
      {"type of no built class", "<t>" + ModuleXml("H", "Haptics") + "</t>", 0, "", ":\n1. H\n"},
      {"empty type", "<t>" + ModuleXml("E", "") + before + "</t>", 1, "", ":\n1. E\n2. First\n"},
      {"no type element", "<t>" + before + "<module name='Bad'><subType>x</subType></module></t>",
       0, "ERROR M001: invalid type declaration in <module> xlm element of configuration xml.\n",
       ""},
  };
  for (const Case& c : cases) {
    // The reference points into the array, so the subtraction gives the case's index and with it a
    // separate file per case.
    const std::string path = m_name + "-" + std::to_string(&c - cases) + ".xml";
    // Clears a file left by an earlier run; otherwise the missing file case could find one.
    std::filesystem::remove(path);
    if (!c.file.empty()) ravelintest::WriteFile(path, c.file);
    m_journal.clear();
    // Declared outside the lambda to outlive it. It stays null if construction does not complete,
    // which the count below treats as no modules.
    std::unique_ptr<ModuleManager> manager;
    const std::string box =
        ravelintest::ErrorBoxOf([&] { manager = std::make_unique<ModuleManager>(path, m_log); });
    EXPECT_EQ(box, c.errorBox) << c.what;
    EXPECT_EQ(manager ? manager->GetNumModules() : 0u, c.modules) << c.what;
    if (!c.summary.empty()) {
      EXPECT_NE(Log().find("Activated Mulimodal Tool Modules" + c.summary), std::string::npos)
          << c.what << "\n"
          << Log();
    }
    // Modules must be released before initialisations and deletions of First are compared; the two
    // are equal, 0 and 0, when it was never created.
    manager.reset();
    // Whatever was created before a fatal error is still terminated and released.
    EXPECT_EQ(std::count(m_journal.begin(), m_journal.end(), "initialize First"),
              std::count(m_journal.begin(), m_journal.end(), "delete First"))
        << c.what;
  }
}

TEST_F(RavelinModuleManager, AnUnwritableLogStillReachesStandardOutput) {
  const std::string config = Configuration(ModuleXml("Notes", "Symbolic"));
  testing::internal::CaptureStdout();
  {
    // The inner scope ends the manager while output is still being captured, since the terminating
    // line is written on destruction.
    ModuleManager manager(config, "no/such/folder/manager.log");
    EXPECT_EQ(manager.GetNumModules(), 1u);
  }
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Activated Mulimodal Tool Modules:\n1. Notes\n"), std::string::npos);
  EXPECT_NE(out.find("Terminating Module \"Notes\"\n"), std::string::npos);
}

TEST_F(RavelinModuleManager, SampleToolsetCreatesTheRegisteredTypesAndListsEveryActiveModule) {
  // The real magnifier module would end every running copy of the sample's magnifier on this
  // machine, the copies of the tests that run it included: a recording one stands in for it.
  Register(Module::ScreenMagnifier, {});
  ModuleManager manager("Data/Ravelin/ToolsetConfiguration.xml", m_log);
  // Nine modules are listed but seven exist, because the fixture unregistered speech recognition
  // and haptics.
  ASSERT_EQ(manager.GetNumModules(), 7u);
  ASSERT_NE(manager.GetWiiHeadTrackingModule(0), nullptr);
  ASSERT_NE(manager.GetSignLanguageSynthesisModule(0), nullptr);
  EXPECT_EQ(manager.GetSignLanguageSynthesisModule(0)->GetAnnotatedPhrasesVector().size(), 4u);
  EXPECT_EQ(manager.GetNumModules(Module::ScreenMagnifier), 1u);
  EXPECT_EQ(manager.GetNumModules(Module::ScreenReader), 1u);
  // With no speech recognition module created, head tracking has none to be linked to.
  EXPECT_EQ(manager.GetWiiHeadTrackingModule(0)->GetSpeechRecogniser(), nullptr);
  EXPECT_EQ(manager.GetNumModules(Module::SpeechSynthesis), 2u);
  // Position follows the configuration, not the registration: Festival is sub-type 0 in the
  // factory but the second synthesis module here.
  EXPECT_EQ(manager.GetModule(Module::SpeechSynthesis, 1)->GetSubTypeStr(), "Festival_v2.1");
  EXPECT_EQ(manager.GetModule(Module::Symbolic, 0)->GetDataDir(), "Data/Ravelin/Symbolic");
  EXPECT_NE(Log().find("Activated Mulimodal Tool Modules:\n"
                       "1. Speech Synthesis (eSpeak)\n"
                       "2. Speech Synthesis (Festival)\n"
                       "3. Speech Recognition\n"
                       "4. Haptics\n"
                       "5. Sign Language\n"
                       "6. Symbolic Output\n"
                       "7. Screen Reader\n"
                       "8. Screen Magnifier\n"
                       "9. Head Tracking\n"),
            std::string::npos);
}
