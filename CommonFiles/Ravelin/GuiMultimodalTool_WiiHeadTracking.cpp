/*
 * Drives a head-tracking module from one page, where calibration comes first, then locking, then
 * movement. A successful calibration enables the tracker box, ticking the box locks the pointer,
 * and a periodic timer moves the pointer while the lock holds. The module's lock state decides
 * what each tick does, and the box is brought back in line with it when the lock is gone.
 */
#include "GuiMultimodalTool_WiiHeadTracking.h"

#include <iostream>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

#include "ModuleWiiHeadTracking.h"
#include "MultimodalMessages.h"
#include "WiiGlWidget.h"

using Ravelix::ModuleWiiHeadTracking;

namespace {

// The wait cursor while it lives.
struct WaitCursor {
  // Qt keeps override cursors on a stack, so each construction needs exactly one restore.
  WaitCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
  // A copy would restore the override cursor a second time.
  VANTOR_NO_COPY_NO_MOVE(WaitCursor);
};

}  // namespace

GuiMultimodalTool_WiiHeadTracking::GuiMultimodalTool_WiiHeadTracking(ModuleWiiHeadTracking* module,
                                                                     QWidget* parent)
    : GuiMultimodalTool(module, parent),
      m_moduleWii(module),
      m_view(new WiiGlWidget(module)),
      m_timer(new QTimer(this)),
      m_trackerBox(new QCheckBox(tr("Activate Tracker"))),
      m_movementChooser(new QComboBox),
      m_velocitySlider(new QSlider(Qt::Horizontal)) {
  auto* grid = new QGridLayout;
  m_testingBox->setLayout(grid);
  grid->addWidget(m_view, 0, 0, 5, 1);
  m_view->resize(300, 300);

  auto* calibrate = new QPushButton(tr("Calibrate"));
  grid->addWidget(calibrate, 0, 1, Qt::AlignCenter);
  connect(calibrate, SIGNAL(clicked()), this, SLOT(slot_onCalibrate()));

  grid->addWidget(new QLabel(tr("Mouse movement type:")), 1, 1, Qt::AlignBottom);
  // The entry index is later cast to MouseMoveType, so the entries must stay in the order of that
  // enumeration.
  for (int i = 0; i < 3; ++i)
    m_movementChooser->insertItem(
        i, QString::fromStdString(ModuleWiiHeadTracking::s_vStrMouseMoveType2Str[i]));
  grid->addWidget(m_movementChooser, 2, 1, Qt::AlignTop);
  connect(m_movementChooser, SIGNAL(activated(int)), this, SLOT(slot_onSelectDirectional(int)));
  // Setting the index does not emit activated, so the module has to be told its starting type
  // separately.
  m_movementChooser->setCurrentIndex(2);
  module->SetMouseMoveType(ModuleWiiHeadTracking::FourDirectional);

  // The value is set before the slider is connected: the module keeps its own velocity.
  m_velocitySlider->setTickPosition(QSlider::TicksBelow);
  m_velocitySlider->setTickInterval(1);
  m_velocitySlider->setRange(1, 10);
  m_velocitySlider->setSingleStep(1);
  m_velocitySlider->setPageStep(1);
  m_velocitySlider->setValue(5);
  grid->addWidget(new QLabel(tr("Mouse velocity:")), 3, 1, Qt::AlignBottom);
  grid->addWidget(m_velocitySlider, 4, 1, Qt::AlignTop);
  connect(m_velocitySlider, SIGNAL(valueChanged(int)), this,
          SLOT(slot_onSliderVelocityChange(int)));

  grid->addWidget(m_trackerBox, 5, 0, 1, 4, Qt::AlignCenter);
  m_trackerBox->setEnabled(false);
  connect(m_trackerBox, SIGNAL(stateChanged(int)), this, SLOT(slot_onMouseLock(int)));

  connect(m_timer, SIGNAL(timeout()), this, SLOT(slot_onIdle()));
  m_timer->start(16);
}

void GuiMultimodalTool_WiiHeadTracking::slot_OnStopped() { m_timer->stop(); }

// i is a Qt::CheckState, 0 when unticked and 2 when ticked. The lock is read back from the module,
// so the pointer is centred only if the module reports itself locked.
void GuiMultimodalTool_WiiHeadTracking::slot_onMouseLock(int i) {
  WaitCursor cursor;
  m_moduleWii->SetMouseLocked(i != 0);
  if (m_moduleWii->IsMouseLocked()) m_moduleWii->CenterMouse();
}

void GuiMultimodalTool_WiiHeadTracking::slot_onIdle() {
  if (m_moduleWii->IsMouseLocked()) {
    // MoveMouseIR gets the timer's nominal interval in seconds, 16 / 1000.0 = 0.016, not the
    // measured time since the last tick.
    m_moduleWii->MoveMouseIR(m_timer->interval() / 1000.0);
    m_moduleWii->UpdateMouse();
  } else {
    // On a ticked box this emits stateChanged and so runs slot_onMouseLock(0). On an unticked one
    // it emits nothing, so repeating it every tick costs little.
    m_trackerBox->setChecked(false);
  }
}

void GuiMultimodalTool_WiiHeadTracking::slot_onCalibrate() {
  bool calibrated = false;
  {
    // The inner scope restores the normal cursor before a warning can appear.
    WaitCursor cursor;
    calibrated = m_moduleWii->Calibrate(1000);
  }
  if (calibrated)
    m_trackerBox->setEnabled(true);
  else
    ShowWarning(
        "074: Could not detect IR Led. Please point the wii-remote towards the IR Led "
        "and retry.");
}

void GuiMultimodalTool_WiiHeadTracking::slot_onSelectDirectional(int i) {
  m_moduleWii->SetMouseMoveType(static_cast<ModuleWiiHeadTracking::MouseMoveType>(i));
}

void GuiMultimodalTool_WiiHeadTracking::slot_onSliderVelocityChange(int i) {
  // Slider values 1 to 10 give 20 to 200; for example 5 gives 5 / 10.0 * 100.0 * 2.0 = 100.
  const double velocity = i / 10.0 * 100.0 * 2.0;
  std::cout << "Mouse velocity changed to: " << velocity << "\n" << std::flush;
  m_moduleWii->SetMouseVelocity(velocity);
}
