#pragma once
// The test page of a head-tracking module: the infrared-dot view, a calibration button, the
// pointer-movement chooser (starting at "4-Directional"), a velocity slider (20 per step) and the
// "Activate Tracker" box, enabled once a calibration succeeded, which locks the pointer to the
// head. Its 16 ms timer moves the pointer while the module is locked and unticks the box when the
// module has unlocked itself (the voice command that stops tracking).
//
// The module is not owned; the view and the timer belong to the page.
// Messages: ShowWarning "074: Could not detect IR Led. Please point the wii-remote towards the IR
// Led and retry." when a calibration fails.
#include "GuiMultimodalTool.h"

class QCheckBox;
class QComboBox;
class QSlider;
class QTimer;
class WiiGlWidget;

namespace Ravelix {
class ModuleWiiHeadTracking;
}  // namespace Ravelix

class GuiMultimodalTool_WiiHeadTracking : public GuiMultimodalTool {
  Q_OBJECT

 public:
  GuiMultimodalTool_WiiHeadTracking(Ravelix::ModuleWiiHeadTracking* module, QWidget* parent);
  // A copy would share the page's native window and the child widgets Qt deletes with it.
  VANTOR_NO_COPY_NO_MOVE(GuiMultimodalTool_WiiHeadTracking);

  WiiGlWidget* GetGLWidget() const { return m_view; }
  QCheckBox* GetTrackerBox() const { return m_trackerBox; }
  QComboBox* GetMovementChooser() const { return m_movementChooser; }
  QSlider* GetVelocitySlider() const { return m_velocitySlider; }
  QTimer* GetPointerTimer() const { return m_timer; }

 public slots:
  void slot_OnStopped();

 private slots:
  void slot_onMouseLock(int i);
  void slot_onIdle();
  void slot_onCalibrate();
  void slot_onSelectDirectional(int i);
  void slot_onSliderVelocityChange(int i);

 private:
  Ravelix::ModuleWiiHeadTracking* m_moduleWii;
  WiiGlWidget* m_view;
  QTimer* m_timer;
  QCheckBox* m_trackerBox;
  QComboBox* m_movementChooser;
  QSlider* m_velocitySlider;
};
