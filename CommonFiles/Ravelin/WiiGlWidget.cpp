/*
 * Draws the remote's infrared dots from display lists compiled once when the GL context is set up.
 * A timer drives everything: each tick either tries to connect or refreshes the module and
 * repaints at once, so painting shows the state just read. The list numbers link initializeGL to
 * paintGL: 1 to 4 belong to the dots, 5 to the tracked point.
 */
#include "WiiGlWidget.h"

#include <cmath>

#include <QTimer>

#include "ModuleWiiHeadTracking.h"
#include "WiiRemote/WiiRemote.h"

namespace {

// A filled regular polygon as one triangle fan, its first vertex pointing up.
void filledPolygon(double radius, int sides) {
  const double kTwoPi = 6.283185307179586;
  glBegin(GL_TRIANGLE_FAN);
  glVertex2d(0.0, 0.0);
  // Runs to sides inclusive, repeating the first rim vertex to close the fan: a pentagon takes the
  // centre and six rim vertices.
  for (int k = 0; k <= sides; ++k) {
    const double a = k * kTwoPi / sides;
    glVertex2d(radius * std::sin(a), radius * std::cos(a));
  }
  glEnd();
}

}  // namespace

WiiGlWidget::WiiGlWidget(Ravelix::ModuleWiiHeadTracking* module)
    : QGLWidget(static_cast<QWidget*>(nullptr)), m_module(module), m_timer(new QTimer(this)) {
  connect(m_timer, SIGNAL(timeout()), this, SLOT(slot_onIdle()));
  m_timer->start(0);
}

void WiiGlWidget::initializeGL() {
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_COLOR_MATERIAL);
  glEnable(GL_BLEND);
  glEnable(GL_POLYGON_SMOOTH);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glClearColor(0.1f, 0.1f, 0.1f, 0.0f);
  glDeleteLists(0, 100);
  glGenLists(4);
  for (GLuint list = 1; list <= 4; ++list) {
    glNewList(list, GL_COMPILE);
    glColor3d(0.5, 0.0, 0.5);
    filledPolygon(0.02, 5);
    glEndList();
  }
  glNewList(5, GL_COMPILE);
  glColor3d(1.0, 0.0, 0.0);
  filledPolygon(0.04, 3);
  glEndList();
}

void WiiGlWidget::resizeGL(int width, int height) {
  glViewport(0, 0, width, height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // One unit each way with the origin in the middle, whatever the widget's shape, so a window that
  // is not square stretches the picture.
  glOrtho(-0.5, 0.5, -0.5, 0.5, -1.0, 1.0);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

void WiiGlWidget::paintGL() {
  glClear(GL_COLOR_BUFFER_BIT);
  glLoadIdentity();
  // Tested after the clear, so a disconnected view is blank.
  if (!m_module->IsConnected()) return;
  const platform::WiiIrDots& dots = m_module->GetWiiMote()->GetState().dots;
  for (GLuint i = 0; i < 4; ++i) {
    if (!dots[i].visible || dots[i].size == 0) continue;
    glPushMatrix();
    // Moves the camera's 0..1 range onto the centred view: x = 0.75 is drawn at 0.25.
    glTranslated(dots[i].x - 0.5, dots[i].y - 0.5, 0.0);
    glCallList(i + 1);
    glPopMatrix();
  }
  if (!m_module->IsCalibrated()) return;
  double tracked[2];
  if (m_module->GetDotPosCentered(tracked) == 0) return;
  glPushMatrix();
  // No shift by 0.5 here, since the position is already relative to the centre.
  glTranslated(tracked[0], tracked[1], 0.0);
  glCallList(5);
  glPopMatrix();
}

void WiiGlWidget::slot_onIdle() {
  if (!m_module->IsConnected()) {
    m_module->TryToConnect();
    return;
  }
  m_module->Refresh();
  updateGL();
}

// Also ends the connection attempts, which run on the same timer.
void WiiGlWidget::slot_onClose() { m_timer->stop(); }
