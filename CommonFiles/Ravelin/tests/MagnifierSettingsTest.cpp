#include "MagnifierSettings.h"

#include <gtest/gtest.h>

#include <string>

#include "support/ProgramFiles.h"
#include "support/RavelinTestSupport.h"

namespace {

// The INI file's values: those a screen can have are taken, the others refused by name.
TEST(MagnifierSettings, IniValuesOutsideWhatAScreenCanHaveAreRefusedByName) {
  ravelintest::TempFolder folder("magnifier-settings");
  struct Case {
    const char* ini;
    bool accepted;
    double zoom;
    int width, height;
    const char* named;  // in the problem of a refused value
  } const cases[] = {
      {"", true, 2.0, 320, 224, ""},
      {"[General]\nxSquare=4\nSquare=3\niMagnification=3\n", true, 3.0, 128, 96, ""},
      {"[General]\niMagnification=1\nxSquare=0\nSquare=0\n", true, 1.0, 32, 32, ""},
      {"[General]\niMagnification=64\nxSquare=1023\nSquare=1023\n", true, 64.0, 32736, 32736, ""},
      {"[General]\niMagnification=1.5\n", true, 1.5, 320, 224, ""},
      {"[General]\niMagnification=1e11\n", false, 0, 0, 0, "iMagnification \"1e11\""},
      {"[General]\niMagnification=64.5\n", false, 0, 0, 0, "\"64.5\""},
      {"[General]\niMagnification=0.5\n", false, 0, 0, 0, "\"0.5\""},
      {"[General]\niMagnification=-2\n", false, 0, 0, 0, "\"-2\""},
      {"[General]\niMagnification=nan\n", false, 0, 0, 0, "\"nan\""},
      {"[General]\niMagnification=inf\n", false, 0, 0, 0, "\"inf\""},
      {"[General]\niMagnification=lots\n", false, 0, 0, 0, "\"lots\""},
      {"[General]\niMagnification=\n", false, 0, 0, 0, "iMagnification \"\""},
      {"[General]\nxSquare=-5\n", false, 0, 0, 0, "xSquare \"-5\""},
      {"[General]\nSquare=-1\n", false, 0, 0, 0, "Square \"-1\""},
      {"[General]\nxSquare=1024\n", false, 0, 0, 0, "xSquare \"1024\""},
      {"[General]\nSquare=99999999999\n", false, 0, 0, 0, "Square \"99999999999\""},
      {"[General]\nxSquare=67108864\n", false, 0, 0, 0, "\"67108864\""},  // 2^31 pixels
      {"[General]\nxSquare=2.5\n", false, 0, 0, 0, "\"2.5\""},
      {"[General]\nxSquare=4,5\n", false, 0, 0, 0, "\"4,5\""},
  };
  int index = 0;
  for (const Case& c : cases) {
    // A file of its own for each case: QSettings keeps what it read of a file.
    const std::string file = folder / ("lens-" + std::to_string(index++) + ".ini");
    ravelintest::WriteFile(file, c.ini);
    MagnifierSettings settings;
    QString problem;
    const QString path = QString::fromStdString(file);
    const bool accepted = MagnifierSettings::FromIniFile(path, settings, problem);
    EXPECT_EQ(accepted, c.accepted) << c.ini << problem.toStdString();
    if (accepted) {
      EXPECT_DOUBLE_EQ(settings.zoom, c.zoom) << c.ini;
      EXPECT_EQ(settings.width, c.width) << c.ini;
      EXPECT_EQ(settings.height, c.height) << c.ini;
    } else {
      EXPECT_TRUE(problem.startsWith(path + ": ")) << problem.toStdString();
      EXPECT_TRUE(problem.contains(c.named)) << c.ini << problem.toStdString();
    }
  }
}

// The command line: [INI file] [--snapshot X Y FILE], positions within what X addresses.
TEST(MagnifierSettings, CommandLinePositionsOutsideTheScreenAreRefusedByName) {
  struct Case {
    QStringList arguments;
    bool accepted;
    const char* named;
  } const cases[] = {
      {{}, true, ""},
      {{"lens.ini"}, true, ""},
      {{"lens.ini", "--snapshot", "0", "32767", "out.png"}, true, ""},
      {{"--snapshot", "10", "20", "out.png"}, true, ""},
      {{"lens.ini", "--snapshot", "99999999999", "-5", "out.png"}, false, "\"99999999999\""},
      {{"lens.ini", "--snapshot", "10", "-5", "out.png"}, false, "Y \"-5\""},
      {{"lens.ini", "--snapshot", "32768", "0", "out.png"}, false, "X \"32768\""},
      {{"lens.ini", "--snapshot", "ten", "0", "out.png"}, false, "X \"ten\""},
      {{"lens.ini", "--snapshot", "1.5", "0", "out.png"}, false, "X \"1.5\""},
      {{"lens.ini", "--snapshot", "1", "2"}, false, "--snapshot"},
      {{"--snapshot", "99999999999", "-5"}, false, "--snapshot"},
      {{"lens.ini", "--zoom", "3"}, false, "\"--zoom\""},
      {{"lens.ini", "other.ini"}, false, "\"other.ini\""},
  };
  for (const Case& c : cases) {
    MagnifierCommandLine line;
    QString problem;
    const bool accepted = MagnifierCommandLine::Parse(c.arguments, line, problem);
    const std::string shown = c.arguments.join(" ").toStdString();
    EXPECT_EQ(accepted, c.accepted) << shown << ": " << problem.toStdString();
    if (!accepted) {
      EXPECT_TRUE(problem.contains(c.named)) << shown << ": " << problem.toStdString();
    }
  }
  MagnifierCommandLine line;
  QString problem;
  ASSERT_TRUE(
      MagnifierCommandLine::Parse({"lens.ini", "--snapshot", "7", "9", "out.png"}, line, problem));
  EXPECT_EQ(line.iniFile, "lens.ini");
  EXPECT_TRUE(line.snapshot);
  EXPECT_EQ(line.x, 7);
  EXPECT_EQ(line.y, 9);
  EXPECT_EQ(line.snapshotFile, "out.png");
}

}  // namespace
