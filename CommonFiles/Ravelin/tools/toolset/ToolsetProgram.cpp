/*
 * Sets up what the toolset dialog relies on, shows it and runs the Qt event loop until it ends.
 * Messages raised through the platform layer come back to this code as modal boxes.
 */
#include "ToolsetProgram.h"

#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include <QApplication>
#include <QMessageBox>
#include <QString>

#include "GuiMultimodalToolsetDialog.h"
#include "HapticDevice/HapticDevice.h"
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

int RunToolset(int argc, char** argv) {
  std::unique_ptr<QApplication> ownApplication;
  // Owned only when created here; declared before the dialog, so it is destroyed after it, as
  // widgets need.
  if (!QApplication::instance()) ownApplication = std::make_unique<QApplication>(argc, argv);
  // Set before the dialog exists, so messages raised while it is built or loads its configuration
  // are shown too.
  platform::SetMessagePresenter(&showBox);
  if (platform::ConnectedHapticDevices().empty()) platform::ConnectSimulatedHapticDevice();
  GuiMultimodalToolsetDialog dialog(nullptr);
  if (argc > 1) dialog.LoadConfiguration(std::filesystem::absolute(argv[1]).string());
  dialog.show();
  // An error that a page lets through (a sign player that cannot start, say) ends the program
  // with its reason rather than through an uncaught exception.
  try {
    return QApplication::exec();
  } catch (const std::exception& e) {
    std::cerr << "vantor-toolset: " << e.what() << std::endl;
    return 1;
  }
}
