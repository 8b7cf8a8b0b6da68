#pragma once
// The page of the Touchscreen placeholder module: the frame of GuiMultimodalTool with an empty
// testing box. The module is not owned. Raises no numbered message.
#include "GuiMultimodalTool.h"

namespace Ravelix {
class ModuleTouchscreen;
}  // namespace Ravelix

class GuiMultimodalTool_Touchscreen : public GuiMultimodalTool {
  Q_OBJECT

 public:
  GuiMultimodalTool_Touchscreen(Ravelix::ModuleTouchscreen* module, QWidget* parent);
  // A copy would share the page's native window and the child widgets Qt deletes with it.
  VANTOR_NO_COPY_NO_MOVE(GuiMultimodalTool_Touchscreen);

 private:
  Ravelix::ModuleTouchscreen* m_moduleTouchscreen;
};
