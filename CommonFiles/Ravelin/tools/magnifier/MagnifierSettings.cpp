/*
 * Turns the magnifier's INI file and command-line arguments into checked values. Both parsers
 * first reset their output to its defaults, then overwrite only what the input gives, and stop at
 * the first value they refuse with a sentence in problem. The output can be partly filled at that
 * point, so it counts only when the result is true. Whole numbers from both sources pass through
 * one shared range check.
 */
#include "MagnifierSettings.h"

#include <algorithm>

#include <QSettings>
#include <QVariant>

namespace {

// The value's text as the file holds it (a value with commas reads as a list).
QString textOf(const QVariant& value) {
  // An unquoted 1,5 arrives as the list "1" and "5"; joining it gives "1,5" again, so a refusal
  // can quote it.
  return value.type() == QVariant::StringList ? value.toStringList().join(",") : value.toString();
}

// A whole number from low to high, or false with the problem naming the text.
bool wholeNumber(const QString& text, int low, int high, const QString& what, int& value,
                 QString& problem) {
  bool ok = false;
  const int number = text.trimmed().toInt(&ok);
  // Text that is empty, no number or too large for an int leaves ok false. value is written only
  // after the check, so a refusal keeps what it held.
  if (!ok || number < low || number > high) {
    problem = what + " \"" + text + "\" is not a whole number from " + QString::number(low) +
              " to " + QString::number(high);
    return false;
  }
  value = number;
  return true;
}

// A lens side of the INI key, in squares, as pixels.
bool lensSide(const QSettings& ini, const char* key, int defaultSquares, int& pixels,
              QString& problem) {
  int squares = defaultSquares;
  if (ini.contains(key) && !wholeNumber(textOf(ini.value(key)), 0, MagnifierSettings::kMaxSquares,
                                        QString("the lens size ") + key, squares, problem))
    return false;
  // 10 squares give 320 pixels, 0 counts as one square (32), and the largest, 1023, gives 32736,
  // still below 32767.
  pixels = std::max(1, squares) * MagnifierSettings::kSquare;
  return true;
}

}  // namespace

bool MagnifierSettings::FromIniFile(const QString& path, MagnifierSettings& settings,
                                    QString& problem) {
  settings = MagnifierSettings();
  // Keys of the INI file's [General] section are the top-level keys here.
  QSettings ini(path, QSettings::IniFormat);
  if (ini.contains("iMagnification")) {
    const QString text = textOf(ini.value("iMagnification"));
    bool ok = false;
    const double zoom = text.trimmed().toDouble(&ok);
    // Written as a negated range so that a NaN, for which both comparisons are false, is refused
    // too.
    if (!ok || !(zoom >= kMinZoom && zoom <= kMaxZoom)) {
      problem = path + ": the zoom iMagnification \"" + text + "\" is not a number from " +
                QString::number(kMinZoom) + " to " + QString::number(kMaxZoom);
      return false;
    }
    settings.zoom = zoom;
  }
  // The sides still hold their defaults here, so a missing key gets 320 / 32 = 10 or 224 / 32 = 7
  // squares.
  if (!lensSide(ini, "xSquare", settings.width / kSquare, settings.width, problem) ||
      !lensSide(ini, "Square", settings.height / kSquare, settings.height, problem)) {
    problem = path + ": " + problem + " (squares of " + QString::number(kSquare) + " pixels)";
    return false;
  }
  settings.invert = textOf(ini.value("InvertColors", "0")) != "0";
  return true;
}

bool MagnifierCommandLine::Parse(const QStringList& arguments, MagnifierCommandLine& line,
                                 QString& problem) {
  line = MagnifierCommandLine();
  bool haveIni = false;
  for (int i = 0; i < arguments.size(); ++i) {
    const QString& argument = arguments[i];
    if (argument == "--snapshot") {
      // Three values must follow: with four arguments and the option first, 0 + 3 < 4 passes; with
      // three it is refused.
      if (line.snapshot || i + 3 >= arguments.size()) {
        problem = "--snapshot takes the pointer's X and Y and a file, once";
        return false;
      }
      line.snapshot = true;
      if (!wholeNumber(arguments[i + 1], 0, MagnifierSettings::kMaxCoordinate, "the pointer's X",
                       line.x, problem) ||
          !wholeNumber(arguments[i + 2], 0, MagnifierSettings::kMaxCoordinate, "the pointer's Y",
                       line.y, problem))
        return false;
      line.snapshotFile = arguments[i + 3];
      // Skips the three values, so a negative position meets the range check above and not the
      // test for unexpected options.
      i += 3;
    } else if (argument.startsWith("-") || haveIni) {
      problem = "unexpected argument \"" + argument + "\"";
      return false;
    } else {
      line.iniFile = argument;
      haveIni = true;
    }
  }
  return true;
}
