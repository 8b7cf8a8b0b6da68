/*
 * Ties the lens controls to the parameter object of the magnifier module. The choosers carry
 * numbers as item data; a change slot looks its number up by index and writes it to the
 * parameters, while the constructor gives controls and parameters the same start values. The
 * parameter object is fetched again at each change, and when it is null the control moves without
 * any effect on the module. The start button leaves the work to the module and then refreshes the
 * status line.
 */
#include "GuiMultimodalTool_ScreenMagnifier.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "ModuleScreenMagnifier.h"
#include "ProgramStatusLabel.h"

namespace {

// A chooser whose entries show the pixel sizes and carry them as data.
QComboBox* sizeChooser(std::initializer_list<int> sizes) {
  // Created without a parent; the chooser gets the testing box as its parent when the constructor
  // adds it to the layout already set there.
  auto* chooser = new QComboBox;
  for (int size : sizes) chooser->addItem(QString::number(size), size);
  return chooser;
}

QLabel* rightLabel(const QString& text) { return new QLabel(text); }

}  // namespace

// The module must not be null, since its parameters are read here. The two lambdas given to the
// status label keep the raw module pointer, so the label may call them only while the module
// lives.
GuiMultimodalTool_ScreenMagnifier::GuiMultimodalTool_ScreenMagnifier(
    Ravelix::ModuleScreenMagnifier* module, QWidget* parent)
    : GuiMultimodalTool(module, parent),
      m_moduleMagnifier(module),
      m_testLayout(new QGridLayout),
      m_startButton(new QPushButton("Start Magnifier Tool")),
      m_zoomChooser(new QComboBox),
      m_widthChooser(
          sizeChooser({64, 96, 128, 192, 256, 320, 416, 512, 640, 768, 1024, 1280, 1600})),
      m_heightChooser(sizeChooser({64, 96, 128, 160, 192, 256, 320, 512, 768, 1024})),
      m_invertBox(new QCheckBox),
      m_statusLabel(new ProgramStatusLabel([module] { return module->IsRunning(); },
                                           [module] { return module->GetProgramProblem(); },
                                           tr("The magnifier is running."))) {
  m_testingBox->setLayout(m_testLayout);
  Ravelix::VirtualMagnifyingGlassParameters* params = module->GetParams();

  const std::pair<const char*, double> zooms[] = {{"1.0x", 1.0},  {"1.5x", 1.5}, {"2.0x", 2.0},
                                                  {"3.0x", 3.0},  {"4.0x", 4.0}, {"8.0x", 8.0},
                                                  {"16.0x", 16.0}};
  for (const auto& zoom : zooms) m_zoomChooser->addItem(zoom.first, zoom.second);
  m_testLayout->addWidget(rightLabel(tr("Select Zoom factor:")), 0, 0, Qt::AlignRight);
  m_testLayout->addWidget(m_zoomChooser, 0, 1, Qt::AlignLeft);
  connect(m_zoomChooser, SIGNAL(activated(int)), this, SLOT(slot_onChangeZoomFactor(int)));
  // Index 2 is the entry "2.0x". Qt emits activated only for a choice made by the user, so this
  // call does not run the slot, and the parameter has to be set separately on the next line. Width
  // and height below follow the same pattern.
  m_zoomChooser->setCurrentIndex(2);
  if (params) params->m_magnification = 2.0f;

  m_testLayout->addWidget(rightLabel(tr("Select Lens width (px):")), 1, 0, Qt::AlignRight);
  m_testLayout->addWidget(m_widthChooser, 1, 1, Qt::AlignLeft);
  connect(m_widthChooser, SIGNAL(activated(int)), this, SLOT(slot_onChangeLensWidth(int)));
  // Counted from 0, index 8 of the width list is 640, the value written to the parameters next;
  // inserting a smaller size in the list would shift it.
  m_widthChooser->setCurrentIndex(8);
  if (params) params->SetWidth(640);

  m_testLayout->addWidget(rightLabel(tr("Select Magnifier height:")), 2, 0, Qt::AlignRight);
  m_testLayout->addWidget(m_heightChooser, 2, 1, Qt::AlignLeft);
  connect(m_heightChooser, SIGNAL(activated(int)), this, SLOT(slot_onChangeLensHeight(int)));
  // Index 7 is 512 in the height list, which differs from the width list: index 3 is 160 here but
  // 192 there.
  m_heightChooser->setCurrentIndex(7);
  if (params) params->SetHeight(512);

  m_testLayout->addWidget(rightLabel(tr("Invert colors:")), 3, 0, Qt::AlignRight);
  m_testLayout->addWidget(m_invertBox, 3, 1, Qt::AlignLeft);
  connect(m_invertBox, SIGNAL(stateChanged(int)), this, SLOT(slot_onChangeInvert(int)));
  // Set directly, because the new check box is already unchecked: setChecked(false) changes
  // nothing, so stateChanged is not emitted and the slot does not run.
  if (params) params->m_invertColors = false;
  m_invertBox->setChecked(false);

  m_testLayout->addWidget(m_startButton, 4, 0, 1, 2, Qt::AlignCenter);
  connect(m_startButton, SIGNAL(clicked()), this, SLOT(slot_onPressStartButton()));
  m_testLayout->addWidget(m_statusLabel, 5, 0, 1, 2, Qt::AlignCenter);
}

void GuiMultimodalTool_ScreenMagnifier::slot_onPressStartButton() {
  m_moduleMagnifier->Start();
  // Refreshed right after the call, so that the line shows the outcome of this press at once.
  m_statusLabel->slot_onRefresh();
}

void GuiMultimodalTool_ScreenMagnifier::slot_onPressStopButton() {
  m_moduleMagnifier->Stop();
  m_statusLabel->slot_onRefresh();
}

// idx is the position in the list, not the factor: index 3 stands for 3.0. An index without an
// entry yields an invalid value, the conversion reports failure and 0.0 is written.
void GuiMultimodalTool_ScreenMagnifier::slot_onChangeZoomFactor(int idx) {
  bool ok = false;
  double zoom = m_zoomChooser->itemData(idx).toDouble(&ok);
  if (!ok) zoom = 0.0;
  if (auto* params = m_moduleMagnifier->GetParams())
    params->m_magnification = static_cast<float>(zoom);
}

void GuiMultimodalTool_ScreenMagnifier::slot_onChangeLensWidth(int idx) {
  bool ok = false;
  const int width = m_widthChooser->itemData(idx).toInt(&ok);
  // Index 4 writes 256; an index without an entry writes 0 rather than keeping the previous width.
  if (auto* params = m_moduleMagnifier->GetParams()) params->SetWidth(ok ? width : 0);
}

void GuiMultimodalTool_ScreenMagnifier::slot_onChangeLensHeight(int idx) {
  bool ok = false;
  const int height = m_heightChooser->itemData(idx).toInt(&ok);
  // Index 4 writes 192 here, as the height list has its own steps; a failed conversion writes 0.
  if (auto* params = m_moduleMagnifier->GetParams()) params->SetHeight(ok ? height : 0);
}

void GuiMultimodalTool_ScreenMagnifier::slot_onChangeInvert(int iState) {
  // Qt reports a checked box as 2, not 1, so the state is compared with 0.
  if (auto* params = m_moduleMagnifier->GetParams()) params->m_invertColors = iState != 0;
}
