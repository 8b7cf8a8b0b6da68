#pragma once
// The page of a symbolic-output module: the frame of GuiMultimodalTool with a notice that the
// module has no test controls. The module is not owned. Raises no numbered message.
#include "GuiMultimodalTool.h"

namespace Ravelix {
class ModuleSymbolic;
}  // namespace Ravelix

class GuiMultimodalTool_Symbolic : public GuiMultimodalTool {
  Q_OBJECT

 public:
  GuiMultimodalTool_Symbolic(Ravelix::ModuleSymbolic* module, QWidget* parent);
  // A copy would share the page's native window and the child widgets Qt deletes with it.
  VANTOR_NO_COPY_NO_MOVE(GuiMultimodalTool_Symbolic);

 private:
  Ravelix::ModuleSymbolic* m_moduleSymbolic;
};
