// The engine's logs: messages stay in "pelmo.log" (and the renderer's "Ogre.log"); only warnings
// and errors reach the terminal, on standard error, without colour codes when that is not a
// terminal; the ambient light set before any scene is shown is logged, not printed.
#include <gtest/gtest.h>

#include <OgreLog.h>
#include <OgreLogManager.h>

#include <string>

#include "TestSupport.h"
#include "core/PelmoViewer.h"
#include "math/Color3.h"
#include "scene/PelmoScene.h"
#include "support/EngineTestSupport.h"

namespace {

TEST(EngineLog, MessagesStayInTheLogFilesAndOnlyWarningsAndErrorsReachTheTerminal) {
  pelmo_test::EngineWorkDir dir;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  {
    Pelmo::PelmoViewer viewer;
    viewer.init(true, "");
    viewer.logPrint("a normal message");
    Ogre::LogManager::getSingleton()
        .getLog("pelmo.log")
        ->logMessage("an engine warning", Ogre::LML_WARNING);
    Ogre::LogManager::getSingleton().logMessage("a renderer error", Ogre::LML_CRITICAL);
    // Expected while a scene file is read: stored, and applied once the scene is shown.
    viewer.createScene("unshown")->setAmbientLightColor(Pelmo::Color3(0.5f, 0.5f, 0.5f));
    viewer.shutdown();
  }
  const std::string out = testing::internal::GetCapturedStdout();
  const std::string err = testing::internal::GetCapturedStderr();
  for (const char* quiet : {"a normal message", "Initializing Pelmo4D", "has been deleted",
                            "Context created", "not an active scene"}) {
    EXPECT_EQ(out.find(quiet), std::string::npos) << quiet << "\n" << out;
    EXPECT_EQ(err.find(quiet), std::string::npos) << quiet << "\n" << err;
  }
  EXPECT_NE(err.find("an engine warning\n"), std::string::npos) << err;
  EXPECT_NE(err.find("a renderer error\n"), std::string::npos) << err;
  EXPECT_EQ(err.find('\x1b'), std::string::npos) << err;

  const std::string log = vantor::test::ReadFile(dir.file("pelmo.log"));
  for (const char* kept :
       {"a normal message", "an engine warning", "Initializing Pelmo4D", "Context created.",
        "has been deleted.", "Exception: There is not an active scene"})
    EXPECT_NE(log.find(kept), std::string::npos) << kept;
  EXPECT_NE(vantor::test::ReadFile(dir.file("Ogre.log")).find("a renderer error"),
            std::string::npos);
}

}  // namespace
