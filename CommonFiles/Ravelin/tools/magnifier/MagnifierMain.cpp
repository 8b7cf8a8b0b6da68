// vantor-magnifier: a screen magnifier for the modality tools' magnifier module.
//   vantor-magnifier [INI file]            shows the lens until it is ended
//   vantor-magnifier INI --snapshot X Y F  writes the lens for the pointer at (X, Y) to F and ends
// Without an INI file the lens has its default settings (2x, 320 x 224, not inverted).
#include <QApplication>
#include <QStringList>

#include "CommandLineHelp.h"
#include "MagnifierWindow.h"

namespace {

const char* const kUsage =
    "usage: vantor-magnifier [INI file]\n"
    "       vantor-magnifier INI --snapshot X Y FILE\n"
    "Shows a lens that follows the pointer with the zoom, size and inversion of the INI file\n"
    "(without one: 2x, 320 x 224, not inverted) until it is ended; with --snapshot it writes the\n"
    "lens for the pointer at (X, Y) to FILE and ends. -h or --help prints this.\n";

}  // namespace

int main(int argc, char** argv) {
  if (platform::AnswerHelp(argc, argv, kUsage)) return 0;
  QApplication app(argc, argv);
  const QStringList arguments = app.arguments();
  const MagnifierSettings settings =
      arguments.size() > 1 ? MagnifierSettings::FromIniFile(arguments[1]) : MagnifierSettings();
  MagnifierWindow window(settings);
  if (arguments.size() == 6 && arguments[2] == "--snapshot")
    return window.Magnify(arguments[3].toInt(), arguments[4].toInt()).save(arguments[5]) ? 0 : 1;
  window.show();
  return app.exec();
}
