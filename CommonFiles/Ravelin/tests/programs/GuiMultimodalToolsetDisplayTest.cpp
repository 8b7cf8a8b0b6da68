// The toolset dialog on the sample configuration, on an X display of the test's own: a tab per
// module type on screen, the sign page playing a phrase with the player to its end, and a reload
// while the head-tracking page's timers run.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedLayout>
#include <QTabWidget>
#include <QTimer>

#include "GuiMultimodalTool_SignLanguageSynthesis.h"
#include "GuiMultimodalTool_WiiHeadTracking.h"
#include "GuiMultimodalToolsetDialog.h"
#include "KIVENPlayer.h"
#include "ModuleManager.h"
#include "ModuleSignLanguageSynthesis.h"
#include "PrivateDisplay.h"
#include "WiiGlWidget.h"
#include "WiiRemote/WiiRemote.h"
#include "support/ProgramFiles.h"
#include "support/RavelinTestSupport.h"
#include "support/ScreenGrab.h"

namespace fs = std::filesystem;

namespace {

class SampleToolsetFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!display.Started()) GTEST_SKIP() << "the toolset's pages need an X display (Xvfb)";
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    ::setenv("ALSOFT_DRIVERS", "null", 1);
    ravelintest::EnsureQtApplication();
    platform::UnplugAllWiiRemotes();
    remote = platform::PlugInSimulatedWiiRemote();
    // The player reads its scene, avatar and catalogue from the working folder; the sample's
    // data folders follow the configuration's absolute path.
    configuration = fs::absolute("Data/Ravelin/ToolsetConfiguration.xml").string();
    previousFolder = fs::current_path();
    fs::current_path(RAVELIN_KIVEN_RUNTIME_DIR);
    testing::internal::CaptureStdout();
    dialog = std::make_unique<GuiMultimodalToolsetDialog>(nullptr);
    dialog->LoadConfiguration(configuration);
  }
  void TearDown() override {
    if (!dialog) return;
    dialog->reject();
    dialog.reset();
    testing::internal::GetCapturedStdout();
    // The run-time files are written into the working folder, never beside the configuration.
    fs::remove("ToolsetConfiguration.log");
    ravelintest::RemoveMagnifierWorkingFiles(".", "magnifier");
    fs::current_path(previousFolder);
  }
  // Lets the event loop run for the milliseconds.
  static void RunEvents(int milliseconds) {
    QTimer::singleShot(milliseconds, [] { QApplication::exit(0); });
    QApplication::exec();
  }

  vantortest::PrivateDisplay display;
  std::shared_ptr<platform::SimulatedWiiRemote> remote;
  std::string configuration;
  fs::path previousFolder;
  ravelintest::BoxRecorder boxes;
  std::unique_ptr<GuiMultimodalToolsetDialog> dialog;
};

TEST_F(SampleToolsetFixture, EveryTypeHasATabAndTheSignPagePlaysAPhraseToItsEnd) {
  for (unsigned t = 0; t < 8; ++t) {
    EXPECT_TRUE(dialog->GetTypeButtons()[t]->isEnabled()) << t;
    EXPECT_GE(dialog->GetTabWidgets()[t]->count(), 1) << t;
  }
  EXPECT_TRUE(dialog->GetTypeButtons()[0]->isChecked());
  dialog->show();
  dialog->move(0, 0);
  RunEvents(300);
  const cv::Mat screen = ravelintest::GrabScreen();
  ASSERT_FALSE(screen.empty());
  cv::Scalar mean, deviation;
  cv::meanStdDev(screen(cv::Rect(0, 0, 640, 480)), mean, deviation);
  EXPECT_GT(deviation[0] + deviation[1] + deviation[2], 10.0);  // widgets drawn, not one colour

  dialog->GetTypeButtons()[3]->setChecked(true);
  EXPECT_EQ(dialog->GetPageStack()->currentIndex(), 3);
  auto* page =
      qobject_cast<GuiMultimodalTool_SignLanguageSynthesis*>(dialog->GetTabWidgets()[3]->widget(0));
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->GetPhraseChooser()->count(), 4);
  auto* module = dialog->GetModuleManager()->GetSignLanguageSynthesisModule(0);

  page->GetStartButton()->click();
  ASSERT_TRUE(module->HasPlayer());
  KIVEN::KIVENPlayer* player = module->GetPlayer();
  page->GetStartButton()->click();  // a second press keeps the player
  EXPECT_EQ(module->GetPlayer(), player);

  // "Where is the water?" lasts about two seconds; Play returns when the player has finished.
  page->GetPhraseChooser()->setCurrentIndex(0);
  const auto started = std::chrono::steady_clock::now();
  page->GetPlayButton()->click();
  const auto played = std::chrono::steady_clock::now() - started;
  EXPECT_GT(played, std::chrono::milliseconds(1500));
  EXPECT_EQ(player->getPlayTime(), -1);
  EXPECT_TRUE(boxes.boxes.empty());

  page->slot_onStop();
  EXPECT_FALSE(module->HasPlayer());
  EXPECT_FALSE(module->Play(module->GetAnnotatedPhrasesVector()[0]));
}

TEST_F(SampleToolsetFixture, ReloadingLeavesNoTimerOfAnOldPageRunning) {
  auto* page =
      qobject_cast<GuiMultimodalTool_WiiHeadTracking*>(dialog->GetTabWidgets()[7]->widget(0));
  ASSERT_NE(page, nullptr);
  dialog->show();
  RunEvents(100);
  // Every timer of every page, the head tracker's pointer timer and view refresh among them.
  std::vector<QPointer<QTimer>> timers;
  for (QTabWidget* tabs : dialog->GetTabWidgets())
    for (int i = 0; i < tabs->count(); ++i)
      for (QTimer* timer : tabs->widget(i)->findChildren<QTimer*>()) timers.emplace_back(timer);
  ASSERT_TRUE(page->GetPointerTimer()->isActive());
  ASSERT_TRUE(page->GetGLWidget()->GetRefreshTimer()->isActive());
  ASSERT_GE(timers.size(), 2u);

  dialog->LoadConfiguration(configuration);
  for (const QPointer<QTimer>& timer : timers) EXPECT_TRUE(timer.isNull() || !timer->isActive());
  RunEvents(100);  // the new pages' timers run on the new modules

  dialog->reject();
  EXPECT_EQ(dialog->GetModuleManager(), nullptr);
  for (QTabWidget* tabs : dialog->GetTabWidgets()) EXPECT_EQ(tabs->count(), 0);
}

}  // namespace
