/*
 * Shows a centred notice in the testing box in place of controls; the module pointer is stored but
 * not used by the page's own code.
 */
#include "GuiMultimodalTool_Symbolic.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

#include "ModuleSymbolic.h"

GuiMultimodalTool_Symbolic::GuiMultimodalTool_Symbolic(Ravelix::ModuleSymbolic* module,
                                                       QWidget* parent)
    : GuiMultimodalTool(module, parent), m_moduleSymbolic(module) {
  auto* layout = new QGridLayout;
  m_testingBox->setLayout(layout);
  layout->addWidget(
      new QLabel(tr("The Symbolic module graphical inteface has not been implemented yet.")), 0, 0,
      Qt::AlignCenter);
}
