// The toolset dialog without a display: its empty state, the type buttons and tabs a
// configuration gives, the log in the working folder, reloading, its numbered messages and the
// guard that keeps it open while a screen reader runs. The sample configuration on an X display is
// in GuiMultimodalToolsetDisplayTest.cpp.
#include "GuiMultimodalToolsetDialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include <QFileDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedLayout>
#include <QTabWidget>
#include <QTimer>

#include "ModuleManager.h"
#include "ModuleScreenReader.h"
#include "ModuleSignLanguageSynthesis.h"
#include "support/ProgramFiles.h"
#include "support/RavelinTestSupport.h"

using Ravelix::Module;

namespace {

// The texts are inserted without escaping, so they must not hold XML special characters. For
// example, "Notes" and "Symbolic" give <module name="Notes"><type>Symbolic</type></module>; extra
// holds further elements placed after the type.
std::string moduleXml(const std::string& name, const std::string& type,
                      const std::string& extra = "") {
  return "  <module name=\"" + name + "\"><type>" + type + "</type>" + extra + "</module>\n";
}

// Each test gets its own folder, a unique configuration name and a fresh dialog. The unique name
// matters because the dialog writes its log into the working folder, which other tests may share.
class ToolsetDialogFixture : public ::testing::Test {
 protected:
  ToolsetDialogFixture()
      : folder("toolset-dialog"),
        configurationName(ravelintest::UniqueProgramName("toolset")),
        logName(configurationName + ".log") {
    ravelintest::EnsureQtApplication();
    // Starts before the dialog exists so that output from its construction is caught too.
    testing::internal::CaptureStdout();
    dialog = std::make_unique<GuiMultimodalToolsetDialog>(nullptr);
  }
  ~ToolsetDialogFixture() override {
    // The dialog goes first, while the capture is still open and before its log is deleted, so
    // that nothing it does on the way out is left behind.
    dialog.reset();
    testing::internal::GetCapturedStdout();
    // Removing a file that does not exist is no error, so tests that never load a configuration
    // need no special case.
    std::filesystem::remove(logName);
  }
  // Writes a configuration of the modules to the file name in the test's folder (by default
  // configurationName + ".xml"); returns its path.
  std::string Configuration(const std::string& modules, std::string name = "") {
    if (name.empty()) name = configurationName + ".xml";
    const std::string path = folder / name;
    ravelintest::WriteFile(path, "<toolset>\n" + modules + "</toolset>\n");
    return path;
  }
  // One flag per type button, in button order. The position is the type number used throughout
  // these tests: 2 is the screen reader, 3 sign language synthesis and 6 symbolic.
  std::vector<bool> Enabled() const {
    std::vector<bool> enabled;
    for (QRadioButton* button : dialog->GetTypeButtons()) enabled.push_back(button->isEnabled());
    return enabled;
  }
  // Takes the same type numbers as Enabled, from 0 to 7, without a range check.
  std::vector<std::string> TabLabels(unsigned type) const {
    std::vector<std::string> labels;
    QTabWidget* tabs = dialog->GetTabWidgets()[type];
    for (int i = 0; i < tabs->count(); ++i) labels.push_back(tabs->tabText(i).toStdString());
    return labels;
  }

  ravelintest::TempFolder folder;
  // Must stay declared before logName, which the constructor builds from it.
  std::string configurationName;
  std::string logName;
  // Declared before the dialog so that it is already recording when the dialog is made and
  // outlives it.
  ravelintest::BoxRecorder boxes;
  std::unique_ptr<GuiMultimodalToolsetDialog> dialog;
};

TEST_F(ToolsetDialogFixture, BeforeLoadingEveryTypeButtonIsDisabledAndThePlaceholderShows) {
  EXPECT_EQ(dialog->windowTitle(), "Zelvik - HALVORA Multimodal Interfaces Manager");
  EXPECT_EQ(dialog->GetModuleManager(), nullptr);
  // An assertion rather than an expectation, because the loop below indexes up to 7.
  ASSERT_EQ(dialog->GetTypeButtons().size(), 8u);
  const char* const captions[] = {"Haptics",
                                  "Screen Magnifier",
                                  "Screen Reader",
                                  "Sign Language Synthesis",
                                  "Speech Recognition",
                                  "Speech Synthesis",
                                  "Symbolic",
                                  "Wii Head Tracker"};
  for (unsigned t = 0; t < 8; ++t) {
    EXPECT_EQ(dialog->GetTypeButtons()[t]->text().toStdString(), captions[t]);
    EXPECT_FALSE(dialog->GetTypeButtons()[t]->isEnabled());
    EXPECT_FALSE(dialog->GetTypeButtons()[t]->isChecked());
    // Each type's tab widget sits at the stack index equal to its type number, so a button's
    // number can select its page.
    EXPECT_EQ(dialog->GetPageStack()->indexOf(dialog->GetTabWidgets()[t]), static_cast<int>(t));
  }
  EXPECT_EQ(dialog->GetPageStack()->currentWidget(), dialog->GetPlaceholderPage());
  // The eight tab widgets take indexes 0 to 7 and the placeholder follows them.
  EXPECT_EQ(dialog->GetPageStack()->currentIndex(), 8);
  EXPECT_EQ(dialog->GetPlaceholderPage()->findChild<QLabel*>()->text(),
            "\n\n\n\nPlease, load a configuration file first...");
  EXPECT_TRUE(dialog->GetPathField()->isReadOnly());
  EXPECT_TRUE(dialog->GetPathField()->text().isEmpty());
}

TEST_F(ToolsetDialogFixture, TypesWithModulesGetTabsAndTheFirstOfThemIsShown) {
  // The file names a symbolic module first, yet page 3 is expected: the page shown is the lowest
  // type number that has modules, not the first module in the file.
  const std::string path = Configuration(
      moduleXml("Notes A", "Symbolic") +
      moduleXml("Signs", "SignLanguageSynthesis", "<subType>KIVENPlayerDemo</subType>") +
      moduleXml("Notes B", "Symbolic"));
  dialog->LoadConfiguration(path);
  ASSERT_NE(dialog->GetModuleManager(), nullptr);
  EXPECT_EQ(dialog->GetPathField()->text().toStdString(), path);
  EXPECT_EQ(Enabled(), (std::vector<bool>{false, false, false, true, false, false, true, false}));
  EXPECT_TRUE(dialog->GetTypeButtons()[3]->isChecked());
  EXPECT_EQ(dialog->GetPageStack()->currentIndex(), 3);
  // One module: the bare display name; two: each with its name in brackets.
  EXPECT_EQ(TabLabels(3), std::vector<std::string>{"Sign Language Synthesis"});
  // Within a type the tabs keep the order of the file.
  EXPECT_EQ(TabLabels(6), (std::vector<std::string>{"Symbolic [Notes A]", "Symbolic [Notes B]"}));
  EXPECT_TRUE(boxes.boxes.empty());

  // Checking a radio button by code is enough to switch the page, and it also unchecks the button
  // that was on before.
  dialog->GetTypeButtons()[6]->setChecked(true);
  EXPECT_EQ(dialog->GetPageStack()->currentIndex(), 6);
  EXPECT_FALSE(dialog->GetTypeButtons()[3]->isChecked());
  // The manager's log is in the working folder, named after the configuration; nothing is
  // written beside the configuration.
  EXPECT_TRUE(std::filesystem::exists(logName));
  EXPECT_FALSE(std::filesystem::exists(folder / (configurationName + ".log")));
}

TEST_F(ToolsetDialogFixture, TheLogIsNamedAfterTheConfigurationInTheWorkingFolder) {
  // The folder part is dropped and only the last extension is replaced, so "my.toolset.xml" keeps
  // its first dot and becomes "my.toolset.log".
  struct Case {
    const char* configuration;
    const char* log;
  } const cases[] = {
      {"Data/Ravelin/ToolsetConfiguration.xml", "ToolsetConfiguration.log"},
      {"/opt/tools.d/toolset", "toolset.log"},  // a dot only in a folder name
      {"toolset", "toolset.log"},               // no dot at all
      {"my.toolset.xml", "my.toolset.log"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GuiMultimodalToolsetDialog::LogPathOf(c.configuration), c.log) << c.configuration;

  // Nothing is written into the configuration's folder, which may be the read-only data folder.
  const std::string dotted = folder / "tools.d";
  std::filesystem::create_directories(dotted);
  // A name without an extension inside a folder with a dot. Cutting the whole path at its last dot
  // would give a file named tools.log; the right result is logName in the working folder.
  ravelintest::WriteFile(dotted + "/" + configurationName,
                         "<toolset>\n" + moduleXml("Notes", "Symbolic") + "</toolset>\n");
  dialog->LoadConfiguration(dotted + "/" + configurationName);
  EXPECT_EQ(std::filesystem::directory_iterator(dotted)->path().filename(), configurationName);
  // A default-constructed directory_iterator is the end position, so the distance is the number of
  // entries. With exactly one, the entry checked above is the configuration itself.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dotted),
                          std::filesystem::directory_iterator()),
            1);
  // The text has to match the log letter for letter, spelling included.
  EXPECT_NE(ravelintest::ReadFile(logName).find("Activated Mulimodal Tool Modules"),
            std::string::npos);
}

TEST_F(ToolsetDialogFixture, ReloadingReplacesEveryPageAndModule) {
  const std::string path = Configuration(
      moduleXml("Signs", "SignLanguageSynthesis", "<subType>KIVENPlayerDemo</subType>") +
      moduleXml("Notes", "Symbolic"));
  dialog->LoadConfiguration(path);
  Ravelix::ModuleManager* first = dialog->GetModuleManager();
  // A QPointer turns null when its object is destroyed. That tells a deleted page from one merely
  // taken off its tab, which Qt leaves alive.
  QPointer<QWidget> oldSignPage = dialog->GetTabWidgets()[3]->widget(0);
  QPointer<QWidget> oldSymbolicPage = dialog->GetTabWidgets()[6]->widget(0);
  // Without this check, pointers that were null from the start would pass as deleted pages below.
  ASSERT_TRUE(oldSignPage && oldSymbolicPage);

  dialog->LoadConfiguration(path);
  // The old pages are gone (not only taken off their tabs) and new ones shown in their place.
  EXPECT_TRUE(oldSignPage.isNull());
  EXPECT_TRUE(oldSymbolicPage.isNull());
  EXPECT_EQ(TabLabels(3), std::vector<std::string>{"Sign Language Synthesis"});
  EXPECT_EQ(TabLabels(6), std::vector<std::string>{"Symbolic"});
  ASSERT_NE(dialog->GetModuleManager(), nullptr);
  (void)first;

  // A configuration without modules warns, disables every button and keeps the shown page.
  const std::string empty = Configuration(
      "  <module name=\"Off\" activate=\"false\"><type>Symbolic</type></module>\n", "empty.xml");
  // Read before the load, since the check below compares against the page that was visible then.
  const int shown = dialog->GetPageStack()->currentIndex();
  dialog->LoadConfiguration(empty);
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text,
            "WARNING M0025: The loaded configuration does not contain any activated and valid "
            "modules.\n");
  EXPECT_EQ(Enabled(), std::vector<bool>(8, false));
  EXPECT_EQ(dialog->GetPageStack()->currentIndex(), shown);
  EXPECT_EQ(dialog->GetTabWidgets()[3]->count(), 0);
  // A manager exists even when no module was accepted; it is simply empty. Code that asks whether
  // something is loaded cannot go by a null manager alone.
  EXPECT_EQ(dialog->GetModuleManager()->GetNumModules(), 0u);
}

TEST_F(ToolsetDialogFixture, CancellingTheFileChooserChangesNothing) {
  const std::string path = Configuration(moduleXml("Notes", "Symbolic"));
  dialog->LoadConfiguration(path);
  Ravelix::ModuleManager* manager = dialog->GetModuleManager();
  // Together with the manager's address this shows that nothing was rebuilt: a reload would have
  // destroyed the page and cleared this pointer.
  QPointer<QWidget> page = dialog->GetTabWidgets()[6]->widget(0);
  bool chooserShown = false;
  // Queued before the click because click() does not return while the chooser is open; the timer
  // fires inside the chooser's own event loop. The captured locals are still alive at that point.
  QTimer::singleShot(0, [&] {
    QWidget* chooser = QApplication::activeModalWidget();
    chooserShown = qobject_cast<QFileDialog*>(chooser) != nullptr;
    // Closes whatever modal window is up, even one of another kind, so that an unexpected box
    // fails the check on chooserShown instead of hanging the test.
    if (chooser) chooser->close();
  });
  dialog->GetLoadButton()->click();
  EXPECT_TRUE(chooserShown);
  EXPECT_EQ(dialog->GetModuleManager(), manager);
  EXPECT_FALSE(page.isNull());
  EXPECT_EQ(dialog->GetPathField()->text().toStdString(), path);
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(ToolsetDialogFixture, AnEmptyPathIsAFatalError) {
  EXPECT_EQ(ravelintest::ErrorBoxOf([&] { dialog->LoadConfiguration(""); }),
            "ERROR M0028: Error while loading configuration file.\n");
  // The failed load must not leave a half-made manager behind.
  EXPECT_EQ(dialog->GetModuleManager(), nullptr);
}

TEST_F(ToolsetDialogFixture, ClosingWaitsUntilTheScreenReaderHasBeenStopped) {
  // The name is unique so that the ProgramRuns check at the end cannot match a process of another
  // test.
  const std::string program = ravelintest::UniqueProgramName("toolset-reader");
  ravelintest::InstallStandIn(folder / ("reader/" + program));
  dialog->LoadConfiguration(Configuration(
      moduleXml("Reader", "ScreenReader",
                "<dataDirectory>reader</dataDirectory><executable>" + program + "</executable>") +
      moduleXml("Notes", "Symbolic")));
  dialog->show();
  // The module belongs to the manager. The pointer is good only until the second reject(), which
  // takes the manager away.
  Ravelix::ModuleScreenReader* reader =
      dialog->GetModuleManager()->GetModule(Module::ScreenReader, 0)->AsScreenReaderModule();
  reader->StartReading();
  ASSERT_TRUE(reader->IsReading());

  // QDialog sends both Escape and the window's close button through reject(), so a guard there
  // covers either way out.
  dialog->reject();
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text,
            "WARNING M0031: The screen reader is still running. Please stop the screen reader "
            "before exiting.\n");
  EXPECT_TRUE(dialog->isVisible());
  ASSERT_NE(dialog->GetModuleManager(), nullptr);
  // A refused close leaves the reader's tab in place, so the user can still reach the page.
  EXPECT_EQ(dialog->GetTabWidgets()[2]->count(), 1);

  reader->StopReading();
  // Taken before closing, because afterwards there is no tab to fetch it from.
  QPointer<QWidget> page = dialog->GetTabWidgets()[2]->widget(0);
  dialog->reject();
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(dialog->GetModuleManager(), nullptr);
  EXPECT_TRUE(page.isNull());  // no page is left on a destroyed module
  // Closing again finds no manager and closes without a word.
  dialog->reject();
  EXPECT_EQ(boxes.boxes.size(), 1u);
  EXPECT_FALSE(ravelintest::ProgramRuns(program));
}

}  // namespace
