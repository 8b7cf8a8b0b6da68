#pragma once
// The infrared-dot view of the head-tracking page: draws the remote's visible infrared dots
// (purple pentagons) and, once the module is calibrated, the tracked point relative to the
// calibration centre (a red triangle) in an orthographic view of the camera's 0..1 square. Its
// refresh timer (interval 0: whenever the event loop is idle) connects the remote when it is not
// connected, otherwise refreshes the remote's state and repaints.
//
// The module is not owned. Needs an OpenGL context (a real or virtual X display). Raises no
// numbered message.
#include <QGLWidget>

#include "CopyPolicy.h"

class QTimer;

namespace Ravelix {
class ModuleWiiHeadTracking;
}  // namespace Ravelix

class WiiGlWidget : public QGLWidget {
  Q_OBJECT

 public:
  explicit WiiGlWidget(Ravelix::ModuleWiiHeadTracking* module);
  // A copy would share the widget's native window, its GL context and its timer.
  VANTOR_NO_COPY_NO_MOVE(WiiGlWidget);

  QSize sizeHint() const override { return QSize(1000, 1000); }
  QSize minimumSizeHint() const override { return QSize(50, 50); }
  QTimer* GetRefreshTimer() const { return m_timer; }

 public slots:
  void slot_onClose();

 protected:
  void initializeGL() override;
  void resizeGL(int width, int height) override;
  void paintGL() override;

 private slots:
  void slot_onIdle();

 private:
  Ravelix::ModuleWiiHeadTracking* m_module;
  QTimer* m_timer;
};
