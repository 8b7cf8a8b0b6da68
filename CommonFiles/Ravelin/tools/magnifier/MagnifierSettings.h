#pragma once
// What vantor-magnifier is told: the lens settings of its INI file and its command line, each
// value checked against what a screen can have. A value outside its bounds is refused with a
// sentence that names it; the program then prints it and ends with status 1.
//
// Bounds: positions and sizes stay within what X addresses (coordinates of at most 32767
// pixels): the pointer's X and Y of a snapshot are whole numbers from 0 to 32767; the lens's
// xSquare and Square whole numbers of 32-pixel squares from 0 to 1023 (0 gives one square, as a
// lens narrower than 32 pixels is stored; a lens larger than the screen is cut to the screen);
// the zoom (iMagnification) a number from 1 to 64 (at 64 a lens of the screen's size still shows
// some pixels of it).
#include <QString>
#include <QStringList>

struct MagnifierSettings {
  double zoom = 2.0;
  int width = 320;
  int height = 224;
  bool invert = false;

  static constexpr double kMinZoom = 1.0;
  static constexpr double kMaxZoom = 64.0;
  static constexpr int kSquare = 32;
  static constexpr int kMaxSquares = 1023;
  static constexpr int kMaxCoordinate = 32767;

  // Reads the INI file's settings into settings (defaults for keys that are missing); false with
  // the problem when a value is out of bounds or no number.
  static bool FromIniFile(const QString& path, MagnifierSettings& settings, QString& problem);
};

// The command line: vantor-magnifier [INI file] [--snapshot X Y FILE].
struct MagnifierCommandLine {
  QString iniFile;  // empty: the default settings
  bool snapshot = false;
  int x = 0;
  int y = 0;
  QString snapshotFile;

  // Reads the arguments after the program's name; false with the problem when they are not of
  // that form or a position is out of bounds.
  static bool Parse(const QStringList& arguments, MagnifierCommandLine& line, QString& problem);
};
