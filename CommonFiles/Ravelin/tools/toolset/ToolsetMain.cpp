// vantor-toolset: the modality tools' own window.
//   vantor-toolset [configuration.xml]
// Opens the toolset dialog and, when a configuration is given, loads it (its path made absolute,
// so that the modules' data folders do not depend on the working folder). The sign-language
// player reads its scene and avatar from the working folder: run the program where those are.
// The modules' messages are shown as message boxes.
#include <filesystem>
#include <string>

#include <QApplication>
#include <QMessageBox>
#include <QString>

#include "GuiMultimodalToolsetDialog.h"
#include "MessageBox/MessageBox.h"

namespace {

void showBox(const std::string& caption, const std::string& text, platform::MessageIcon icon) {
  const QMessageBox::Icon shown = icon == platform::MessageIcon::Error ? QMessageBox::Critical
                                  : icon == platform::MessageIcon::Warning
                                      ? QMessageBox::Warning
                                      : QMessageBox::Information;
  QMessageBox box(shown, QString::fromStdString(caption), QString::fromStdString(text));
  box.exec();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  platform::SetMessagePresenter(&showBox);
  GuiMultimodalToolsetDialog dialog(nullptr);
  if (argc > 1) dialog.LoadConfiguration(std::filesystem::absolute(argv[1]).string());
  dialog.show();
  return app.exec();
}
