// vantor-magnifier: a screen magnifier for the modality tools' magnifier module.
//   vantor-magnifier [INI file]                     shows the lens until it is ended
//   vantor-magnifier [INI file] --snapshot X Y F    writes the lens for the pointer at (X, Y) to F
//                                                   and ends
// Without an INI file the lens has its default settings (2x, 320 x 224, not inverted). A value
// of the INI file or the command line outside what a screen can have (MagnifierSettings.h) is
// refused before anything is shown or written: its sentence on standard error, status 1.
#include <iostream>

#include <QApplication>
#include <QStringList>

#include "CommandLineHelp.h"
#include "MagnifierSettings.h"
#include "MagnifierWindow.h"

namespace {

const char* const kUsage =
    "usage: vantor-magnifier [INI file]\n"
    "       vantor-magnifier [INI file] --snapshot X Y FILE\n"
    "Shows a lens that follows the pointer with the zoom, size and inversion of the INI file\n"
    "(without one: 2x, 320 x 224, not inverted) until it is ended; with --snapshot it writes the\n"
    "lens for the pointer at (X, Y) to FILE and ends. X and Y are whole numbers from 0 to 32767;\n"
    "the INI file's iMagnification a number from 1 to 64, its xSquare and Square whole numbers\n"
    "of 32-pixel squares from 0 to 1023. -h or --help prints this.\n";

int refuse(const QString& problem) {
  std::cerr << "vantor-magnifier: " << problem.toStdString() << "\n" << kUsage;
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (platform::AnswerHelp(argc, argv, kUsage)) return 0;
  // Checked before a display is opened, so that a refusal needs none.
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  MagnifierCommandLine line;
  MagnifierSettings settings;
  QString problem;
  if (!MagnifierCommandLine::Parse(arguments, line, problem)) return refuse(problem);
  if (!line.iniFile.isEmpty() && !MagnifierSettings::FromIniFile(line.iniFile, settings, problem))
    return refuse(problem);

  QApplication app(argc, argv);
  MagnifierWindow window(settings);
  if (line.snapshot) return window.Magnify(line.x, line.y).save(line.snapshotFile) ? 0 : 1;
  window.show();
  return app.exec();
}
