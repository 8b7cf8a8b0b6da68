#pragma once
// The page of the Braille placeholder module: the frame of GuiMultimodalTool with an empty testing
// box. The module is not owned. Raises no numbered message.
#include "GuiMultimodalTool.h"

namespace Ravelix {
class ModuleBraille;
}  // namespace Ravelix

class GuiMultimodalTool_Braille : public GuiMultimodalTool {
  Q_OBJECT

 public:
  GuiMultimodalTool_Braille(Ravelix::ModuleBraille* module, QWidget* parent);
  // A copy would share the page's native window and the child widgets Qt deletes with it.
  VANTOR_NO_COPY_NO_MOVE(GuiMultimodalTool_Braille);

 private:
  Ravelix::ModuleBraille* m_moduleBraille;
};
