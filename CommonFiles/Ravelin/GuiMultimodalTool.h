#pragma once
// The page that presents one module in the toolset dialog: a box "Tool Information" with the
// module's name, type and (when it has one) sub-type, a box "Tool Testing" that each page class
// fills with its test controls in a grid layout of its own, and the toolset's version line in the
// lower right corner. One page class per module class derives from it.
//
// The module is not owned (the module manager owns it) and must outlive the page. All widgets and
// layouts belong to the page through Qt's parent ownership. Raises no numbered message.
#include <QWidget>

#include "CopyPolicy.h"

class QGroupBox;
class QVBoxLayout;

namespace Ravelix {
class Module;
}  // namespace Ravelix

class GuiMultimodalTool : public QWidget {
  Q_OBJECT

 public:
  GuiMultimodalTool(Ravelix::Module* module, QWidget* parent);
  ~GuiMultimodalTool() override;
  // A copy would share the native window and the child widgets Qt deletes with it.
  VANTOR_NO_COPY_NO_MOVE(GuiMultimodalTool);

  Ravelix::Module* GetModuleGeneric() const { return m_module; }

 protected:
  Ravelix::Module* m_module;
  QVBoxLayout* m_mainLayout;
  QGroupBox* m_infoBox;
  // Left without a layout; each page class sets a grid layout on it.
  QGroupBox* m_testingBox;
  QVBoxLayout* m_infoLayout;
};
