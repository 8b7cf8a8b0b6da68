/*
 * Connects three buttons to slots: two of them call the module and then refresh the status line,
 * the third launches an external program on the sample text. The name of that program is a single
 * string shared by the pages of the process, not a member of one page. The status label gets its
 * answers from the module through two lambdas that hold the raw pointer, so the module must
 * outlive their use.
 */
#include "GuiMultimodalTool_ScreenReader.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "ModuleScreenReader.h"
#include "Process/Process.h"
#include "ProgramStatusLabel.h"

namespace {

// The local static is built on the first call, so a host can set the name before any page exists.
// Returning a reference lets the setter and the sample button work on the same string.
std::string& editorProgram() {
  static std::string program = "xdg-open";
  return program;
}

}  // namespace

const char* const GuiMultimodalTool_ScreenReader::kSampleTextFile =
    "Data_MultimodalInterfaces/Penguin.txt";

void GuiMultimodalTool_ScreenReader::SetTextEditorProgram(const std::string& program) {
  editorProgram() = program;
}

GuiMultimodalTool_ScreenReader::GuiMultimodalTool_ScreenReader(Ravelix::ModuleScreenReader* module,
                                                               QWidget* parent)
    : GuiMultimodalTool(module, parent),
      m_moduleReader(module),
      m_testLayout(new QGridLayout),
      m_startButton(new QPushButton("Start Screen Reader")),
      m_stopButton(new QPushButton("Stop Screen Reader")),
      m_sampleButton(new QPushButton(tr("Open sample text file"))),
      m_statusLabel(new ProgramStatusLabel([module] { return module->IsReading(); },
                                           [module] { return module->GetProgramProblem(); },
                                           tr("The screen reader is running."))) {
  // The layout goes onto the box first, so the widgets added afterwards get the box as their
  // parent straight away.
  m_testingBox->setLayout(m_testLayout);
  m_testLayout->addWidget(new QLabel(tr("Open a sample text file:")), 0, 0, Qt::AlignRight);
  m_testLayout->addWidget(m_sampleButton, 0, 1, Qt::AlignLeft);
  connect(m_sampleButton, SIGNAL(clicked()), this, SLOT(slot_onPressTest()));
  m_testLayout->addWidget(new QLabel(tr("Start Screen Reading:")), 1, 0, Qt::AlignRight);
  m_testLayout->addWidget(m_startButton, 1, 1, Qt::AlignLeft);
  connect(m_startButton, SIGNAL(clicked()), this, SLOT(slot_onPressStart()));
  m_testLayout->addWidget(new QLabel(tr("Stop Screen Reading:")), 2, 0, Qt::AlignRight);
  m_testLayout->addWidget(m_stopButton, 2, 1, Qt::AlignLeft);
  connect(m_stopButton, SIGNAL(clicked()), this, SLOT(slot_onPressStop()));
  m_testLayout->addWidget(m_statusLabel, 3, 0, 1, 2, Qt::AlignCenter);
}

void GuiMultimodalTool_ScreenReader::slot_onPressStart() {
  m_moduleReader->StartReading();
  // Queries the module straight after the call, so a start that failed shows its reason without a
  // further press.
  m_statusLabel->slot_onRefresh();
}

void GuiMultimodalTool_ScreenReader::slot_onPressStop() {
  m_moduleReader->StopReading();
  m_statusLabel->slot_onRefresh();
}

void GuiMultimodalTool_ScreenReader::slot_onPressTest() {
  // A new editor every time; neither its start nor its end is watched.
  platform::Process editor;
  // The name is read at each press, so a call of SetTextEditorProgram also affects pages already
  // open. With the default this runs xdg-open with Data_MultimodalInterfaces/Penguin.txt as its
  // one argument.
  editor.Start(editorProgram(), {kSampleTextFile});
}
