#pragma once
// The page of the GestureRecognition placeholder module: the frame of GuiMultimodalTool with an
// empty testing box. The module is not owned. Raises no numbered message.
#include "GuiMultimodalTool.h"

namespace Ravelix {
class ModuleGestureRecognition;
}  // namespace Ravelix

class GuiMultimodalTool_GestureRecognition : public GuiMultimodalTool {
  Q_OBJECT

 public:
  GuiMultimodalTool_GestureRecognition(Ravelix::ModuleGestureRecognition* module, QWidget* parent);
  // A copy would share the page's native window and the child widgets Qt deletes with it.
  VANTOR_NO_COPY_NO_MOVE(GuiMultimodalTool_GestureRecognition);

 private:
  Ravelix::ModuleGestureRecognition* m_moduleGestureRecognition;
};
