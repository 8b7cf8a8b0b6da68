// vantor-magnifier: a screen magnifier for the modality tools' magnifier module.
//   vantor-magnifier [INI file]                     shows the lens until it is ended
//   vantor-magnifier [INI file] --snapshot X Y F    writes the lens for the pointer at (X, Y) to F
//                                                   and ends
// Without an INI file the lens has its default settings (2x, 320 x 224, not inverted). A value
// of the INI file or the command line outside what a screen can have (MagnifierSettings.h) is
// refused before anything is shown or written: its sentence on standard error, status 1. So is a
// snapshot file whose suffix names no image format the program writes, and one that is the INI
// file (after links are followed). A snapshot is written beside its file and takes the file's
// place only when it is complete: a snapshot that cannot be written leaves the file as it was
// and says why, status 1.
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>

#include <QApplication>
#include <QByteArray>
#include <QFileInfo>
#include <QImageWriter>
#include <QList>
#include <QSaveFile>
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
    "lens for the pointer at (X, Y) to FILE, in the image format its suffix names (.png, .jpg,\n"
    "...), and ends. X and Y are whole numbers from 0 to 32767;\n"
    "the INI file's iMagnification a number from 1 to 64, its xSquare and Square whole numbers\n"
    "of 32-pixel squares from 0 to 1023. -h or --help prints this.\n";

int refuse(const QString& problem) {
  std::cerr << "vantor-magnifier: " << problem.toStdString() << "\n" << kUsage;
  return 1;
}

// Whether the two names are one file, after links are followed: the same file when both exist,
// otherwise the same path.
bool sameFile(const QString& a, const QString& b) {
  namespace fs = std::filesystem;
  const fs::path first = a.toLocal8Bit().toStdString(), second = b.toLocal8Bit().toStdString();
  std::error_code error;
  if (fs::exists(first, error) && fs::exists(second, error))
    return fs::equivalent(first, second, error);
  const fs::path one = fs::weakly_canonical(fs::absolute(first, error), error);
  const fs::path other = fs::weakly_canonical(fs::absolute(second, error), error);
  return !error && one == other;
}

// The image format the snapshot file's suffix names, or false with the problem: the suffix names
// no format the program writes, or the file is the INI file the settings come from.
bool snapshotFormat(const MagnifierCommandLine& line, QByteArray& format, QString& problem) {
  const QString file = line.snapshotFile;
  if (!line.iniFile.isEmpty() && sameFile(file, line.iniFile)) {
    problem = "the snapshot \"" + file + "\" would replace the INI file \"" + line.iniFile + "\"";
    return false;
  }
  format = QFileInfo(file).suffix().toLower().toLatin1();
  const QList<QByteArray> formats = QImageWriter::supportedImageFormats();
  if (!format.isEmpty() && formats.contains(format)) return true;
  QStringList names;
  for (const QByteArray& name : formats) names << "." + QString::fromLatin1(name);
  problem = "the snapshot \"" + file + "\" has no suffix of an image format the program writes (" +
            names.join(", ") + ")";
  return false;
}

// Writes the image to the file in the format: into a temporary file beside it, which takes the
// file's place only when it is complete. False with the problem naming the file and why.
bool writeSnapshot(const QImage& image, const QString& file, const QByteArray& format,
                   QString& problem) {
  QSaveFile out(file);
  QString why;
  if (!out.open(QIODevice::WriteOnly)) {
    why = out.errorString();
  } else {
    QImageWriter writer(&out, format);
    if (!writer.write(image)) {
      why = writer.errorString();
      out.cancelWriting();
    } else if (!out.commit()) {
      why = out.errorString();
    }
  }
  if (why.isEmpty()) return true;
  problem = "cannot write the snapshot \"" + file + "\": " + why;
  return false;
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
  QByteArray format;
  if (line.snapshot && !snapshotFormat(line, format, problem)) return refuse(problem);

  QApplication app(argc, argv);
  MagnifierWindow window(settings);
  if (line.snapshot) {
    if (writeSnapshot(window.Magnify(line.x, line.y), line.snapshotFile, format, problem)) return 0;
    std::cerr << "vantor-magnifier: " << problem.toStdString() << "\n";
    return 1;
  }
  window.show();
  return app.exec();
}
