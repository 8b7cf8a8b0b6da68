/*
 * Fills the testing box with a prompt and three buttons, each tied to a slot that passes one fixed
 * program name to runDemo. That method builds the path below the module's data directory, starts
 * the program and blocks the calling thread until it ends, so the page does not react meanwhile. A
 * program that fails to start is passed over without a message.
 */
#include "GuiMultimodalTool_Haptics.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "ModuleHaptics.h"
#include "Process/Process.h"

GuiMultimodalTool_Haptics::GuiMultimodalTool_Haptics(Ravelix::ModuleHaptics* module,
                                                     QWidget* parent)
    : GuiMultimodalTool(module, parent), m_moduleHaptics(module) {
  auto* grid = new QGridLayout;
  m_testingBox->setLayout(grid);
  grid->addWidget(
      new QLabel(tr("Press one of the following buttons to test the haptic interface:")), 0, 0,
      Qt::AlignLeft);
  const char* captions[] = {"Start Demo A", "Start Demo B", "Start Demo C"};
  // The loop pairs captions and targets by index, so both arrays need the same order and as many
  // entries as the loop bound. SLOT yields a string that Qt looks up at run time, so a misspelt
  // slot name still compiles.
  const char* targets[] = {SLOT(slot_onStartDemoA()), SLOT(slot_onStartDemoB()),
                           SLOT(slot_onStartDemoC())};
  for (int i = 0; i < 3; ++i) {
    auto* button = new QPushButton(tr(captions[i]));
    // Row 0 holds the prompt, so button i goes to row i + 1, which gives rows 1 to 3.
    grid->addWidget(button, i + 1, 0, Qt::AlignCenter);
    connect(button, SIGNAL(clicked()), this, targets[i]);
  }
}

std::string GuiMultimodalTool_Haptics::DemoPath(const std::string& fileName) const {
  return m_moduleHaptics->GetDataDir() + "/" + fileName;
}

void GuiMultimodalTool_Haptics::runDemo(const std::string& fileName) const {
  // The path is one argument: blanks or shell characters in the data directory stay part of it.
  platform::Process demo;
  if (demo.Start(DemoPath(fileName))) demo.WaitForExit();
}

void GuiMultimodalTool_Haptics::slot_onStartDemoA() { runDemo("20-map"); }

void GuiMultimodalTool_Haptics::slot_onStartDemoB() { runDemo("40-ODE-cube"); }

void GuiMultimodalTool_Haptics::slot_onStartDemoC() { runDemo("52-GEL-duck"); }

void GuiMultimodalTool_Haptics::slot_onStartTestMagneticField() {
  m_moduleHaptics->Test_CreateMagneticField();
}
