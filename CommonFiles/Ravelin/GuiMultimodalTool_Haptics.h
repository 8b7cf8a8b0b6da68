#pragma once
// The test page of a haptics module: three buttons that run the demonstration programs installed
// in the module's data directory ("20-map", "40-ODE-cube", "52-GEL-duck"), and a slot without a
// control that runs the module's magnetic-field demonstration. A demonstration is started with an
// argument list (no command interpreter) and the page waits until it ends; its status is ignored.
//
// The module is not owned. Raises no numbered message.
#include <string>

#include "GuiMultimodalTool.h"

namespace Ravelix {
class ModuleHaptics;
}  // namespace Ravelix

class GuiMultimodalTool_Haptics : public GuiMultimodalTool {
  Q_OBJECT

 public:
  GuiMultimodalTool_Haptics(Ravelix::ModuleHaptics* module, QWidget* parent);
  // A copy would share the page's native window and the child widgets Qt deletes with it.
  VANTOR_NO_COPY_NO_MOVE(GuiMultimodalTool_Haptics);

  // The path a demonstration is run from: the data directory + "/" + the program's file name.
  std::string DemoPath(const std::string& fileName) const;

 public slots:
  void slot_onStartDemoA();
  void slot_onStartDemoB();
  void slot_onStartDemoC();
  void slot_onStartTestMagneticField();

 private:
  void runDemo(const std::string& fileName) const;

  Ravelix::ModuleHaptics* m_moduleHaptics;
};
