#include "Foundation/OSGTrackballManipulatorFixed.h"

#include <cmath>

#include <osg/ApplicationUsage>
#include <osg/BoundingSphere>
#include <osg/Matrixd>
#include <osg/Notify>
#include <osgGA/GUIActionAdapter>

namespace {

const double kPi = 3.141592653589793;
// Releases later than this after the last recorded event start from an empty stack.
const double kReleaseRecordTime = 0.02;
// Normalised mouse speed above which a release throws the camera.
const float kThrowVelocity = 0.1f;

}  // namespace

OSGTrackballManipulatorFixed::OSGTrackballManipulatorFixed()
    : m_modelScale(0.01f),
      m_minimumZoomScale(0.05f),
      m_thrown(false),
      m_center(0.0, 0.0, 0.0),
      m_rotation(0.0, 0.0, 0.0, 1.0),
      m_distance(1.0),
      m_trackballSize(0.8f),
      m_rotationThrownable(false),
      m_verticalAxisFixed(true) {}

OSGTrackballManipulatorFixed::OSGTrackballManipulatorFixed(
    const OSGTrackballManipulatorFixed& other)
    : osg::Object(other),
      osg::Callback(other),
      osgGA::CameraManipulator(other),
      m_gaPrevious(other.m_gaPrevious),
      m_gaLatest(other.m_gaLatest),
      m_node(other.m_node),
      m_modelScale(other.m_modelScale),
      m_minimumZoomScale(other.m_minimumZoomScale),
      m_thrown(other.m_thrown),
      m_center(other.m_center),
      m_rotation(other.m_rotation),
      m_distance(other.m_distance),
      m_trackballSize(other.m_trackballSize),
      m_rotationThrownable(other.m_rotationThrownable),
      m_verticalAxisFixed(other.m_verticalAxisFixed) {}

OSGTrackballManipulatorFixed::~OSGTrackballManipulatorFixed() {
  m_gaPrevious = nullptr;
  m_gaLatest = nullptr;
  m_node = nullptr;
}

void OSGTrackballManipulatorFixed::setNode(osg::Node* node) {
  m_node = node;
  if (m_node.valid()) m_modelScale = m_node->getBound().radius();
  if (getAutoComputeHomePosition()) computeHomePosition();
}

void OSGTrackballManipulatorFixed::home(double /*currentTime*/) {
  if (getAutoComputeHomePosition()) computeHomePosition();
  computePosition(osg::Vec3f(_homeEye), osg::Vec3f(_homeCenter), osg::Vec3f(_homeUp));
  m_thrown = false;
}

void OSGTrackballManipulatorFixed::home(const osgGA::GUIEventAdapter& ea,
                                        osgGA::GUIActionAdapter& us) {
  home(ea.getTime());
  us.requestRedraw();
  us.requestContinuousUpdate(false);
}

void OSGTrackballManipulatorFixed::init(const osgGA::GUIEventAdapter& /*ea*/,
                                        osgGA::GUIActionAdapter& /*us*/) {
  flushMouseEventStack();
}

void OSGTrackballManipulatorFixed::getUsage(osg::ApplicationUsage& usage) const {
  usage.addKeyboardMouseBinding("Trackball: Space", "Reset the viewing position to home");
  usage.addKeyboardMouseBinding("Trackball: +", "When in stereo, increase the fusion distance");
  usage.addKeyboardMouseBinding("Trackball: -", "When in stereo, reduce the fusion distance");
}

bool OSGTrackballManipulatorFixed::handle(const osgGA::GUIEventAdapter& ea,
                                          osgGA::GUIActionAdapter& us) {
  typedef osgGA::GUIEventAdapter GEA;
  if (ea.getEventType() == GEA::FRAME) {
    if (m_thrown && calcMovement()) us.requestRedraw();
    return false;
  }
  if (ea.getHandled()) return false;

  switch (ea.getEventType()) {
    case GEA::RELEASE:
      if (ea.getButtonMask() == 0) {
        if (!m_gaLatest.valid() || ea.getTime() - m_gaLatest->getTime() > kReleaseRecordTime)
          flushMouseEventStack();
        if (isMouseMoving()) {
          if (calcMovement()) {
            us.requestRedraw();
            us.requestContinuousUpdate(true);
            m_thrown = m_rotationThrownable;
          }
          return true;
        }
      }
      // A release that does not throw, or with buttons still down, starts afresh like a push.
      [[fallthrough]];
    case GEA::PUSH:
      flushMouseEventStack();
      [[fallthrough]];
    case GEA::DRAG:
      addMouseEvent(ea);
      if (calcMovement()) us.requestRedraw();
      us.requestContinuousUpdate(false);
      m_thrown = false;
      return true;
    case GEA::KEYDOWN:
      if (ea.getKey() == GEA::KEY_Space) {
        flushMouseEventStack();
        m_thrown = false;
        home(ea, us);
        return true;
      }
      return false;
    default:
      return false;
  }
}

void OSGTrackballManipulatorFixed::flushMouseEventStack() {
  m_gaPrevious = nullptr;
  m_gaLatest = nullptr;
}

void OSGTrackballManipulatorFixed::addMouseEvent(const osgGA::GUIEventAdapter& ea) {
  m_gaPrevious = m_gaLatest;
  m_gaLatest = &ea;
}

bool OSGTrackballManipulatorFixed::isMouseMoving() {
  if (!m_gaPrevious.valid() || !m_gaLatest.valid()) return false;
  const float dx = m_gaLatest->getXnormalized() - m_gaPrevious->getXnormalized();
  const float dy = m_gaLatest->getYnormalized() - m_gaPrevious->getYnormalized();
  const float len = std::sqrt(dx * dx + dy * dy);
  const float dt = static_cast<float>(m_gaLatest->getTime() - m_gaPrevious->getTime());
  return len > dt * kThrowVelocity;
}

bool OSGTrackballManipulatorFixed::calcMovement() {
  if (!m_gaPrevious.valid() || !m_gaLatest.valid()) return false;
  const float px1 = m_gaPrevious->getXnormalized();
  const float py1 = m_gaPrevious->getYnormalized();
  const float px0 = m_gaLatest->getXnormalized();
  const float py0 = m_gaLatest->getYnormalized();
  const float dx = px0 - px1;
  const float dy = py0 - py1;
  const float distance = std::sqrt(dx * dx + dy * dy);
  if (distance > 0.5f || distance == 0.0f) return false;

  typedef osgGA::GUIEventAdapter GEA;
  const unsigned int buttonMask = m_gaPrevious->getButtonMask();
  if (buttonMask == GEA::LEFT_MOUSE_BUTTON) {
    if (m_verticalAxisFixed) {
      rotateYawPitch(m_rotation, dx, dy);
    } else {
      osg::Vec3f axis;
      float angle = 0.0f;
      trackball(axis, angle, px1, py1, px0, py0);
      osg::Quat turn;
      turn.makeRotate(angle, axis);
      m_rotation = m_rotation * turn;
    }
    return true;
  }
  if (buttonMask == GEA::MIDDLE_MOUSE_BUTTON) {
    const float factor = 1.0f + dy;
    if (m_distance * factor > m_modelScale * m_minimumZoomScale) {
      m_distance *= factor;
    } else {
      // Too close to shrink further: push the centre forward along the viewing direction.
      const float scale = static_cast<float>(-m_distance);
      const osg::Matrixd rotation(m_rotation);
      const osg::Vec3f dv = (osg::Vec3f(0.0f, 0.0f, -1.0f) * rotation) * (dy * scale);
      m_center += dv;
    }
    return true;
  }
  if (buttonMask == GEA::RIGHT_MOUSE_BUTTON ||
      buttonMask == (GEA::LEFT_MOUSE_BUTTON | GEA::MIDDLE_MOUSE_BUTTON)) {
    const float scale = static_cast<float>(-0.3 * m_distance);
    const osg::Matrixd rotation(m_rotation);
    const osg::Vec3f dv(dx * scale, dy * scale, 0.0f);
    m_center += osg::Vec3f(dv * rotation);
    return true;
  }
  return false;
}

void OSGTrackballManipulatorFixed::setTrackballSize(float size) {
  m_trackballSize = size;
  const float minimum = 0.1f, maximum = 1.0f;
  const char* valueName = "TrackballManipulator::setTrackballSize(float)";
  if (m_trackballSize < minimum) {
    osg::notify(osg::WARN) << "Warning: " << valueName << " of " << size
                           << " is below permitted minimum, clampping to " << minimum << "."
                           << std::endl;
    m_trackballSize = minimum;
  } else if (m_trackballSize > maximum) {
    osg::notify(osg::WARN) << "Warning: " << valueName << " of " << size
                           << " is above permitted maximum, clampping to " << maximum << "."
                           << std::endl;
    m_trackballSize = maximum;
  }
}

osg::Matrixd OSGTrackballManipulatorFixed::getMatrix() const {
  return osg::Matrixd::translate(0.0, 0.0, m_distance) * osg::Matrixd::rotate(m_rotation) *
         osg::Matrixd::translate(m_center);
}

osg::Matrixd OSGTrackballManipulatorFixed::getInverseMatrix() const {
  return osg::Matrixd::translate(-m_center) * osg::Matrixd::rotate(m_rotation.inverse()) *
         osg::Matrixd::translate(0.0, 0.0, -m_distance);
}

void OSGTrackballManipulatorFixed::setByMatrix(const osg::Matrixd& matrix) {
  m_center = osg::Vec3f(0.0f, 0.0f, static_cast<float>(-m_distance)) * matrix;
  m_rotation = matrix.getRotate();
}

void OSGTrackballManipulatorFixed::setByInverseMatrix(const osg::Matrixd& matrix) {
  setByMatrix(osg::Matrixd::inverse(matrix));
}

void OSGTrackballManipulatorFixed::computePosition(const osg::Vec3f& eye, const osg::Vec3f& center,
                                                   const osg::Vec3f& up) {
  const osg::Vec3f lv(center - eye);
  osg::Vec3f f(lv);
  f.normalize();
  osg::Vec3f s(f ^ up);
  s.normalize();
  osg::Vec3f u(s ^ f);
  u.normalize();
  const osg::Matrixd rotation(s[0], u[0], -f[0], 0.0, s[1], u[1], -f[1], 0.0, s[2], u[2], -f[2],
                              0.0, 0.0, 0.0, 0.0, 1.0);
  m_center = center;
  m_distance = lv.length();
  m_rotation = rotation.getRotate().inverse();
}

void OSGTrackballManipulatorFixed::trackball(osg::Vec3f& axis, float& angle, float p1x, float p1y,
                                             float p2x, float p2y) {
  const osg::Matrixd rotation(m_rotation);
  const osg::Vec3f uv = osg::Vec3f(0.0f, 1.0f, 0.0f) * rotation;
  const osg::Vec3f sv = osg::Vec3f(1.0f, 0.0f, 0.0f) * rotation;
  const osg::Vec3f lv = osg::Vec3f(0.0f, 0.0f, -1.0f) * rotation;
  const osg::Vec3f p1 = sv * p1x + uv * p1y - lv * tb_project_to_sphere(m_trackballSize, p1x, p1y);
  const osg::Vec3f p2 = sv * p2x + uv * p2y - lv * tb_project_to_sphere(m_trackballSize, p2x, p2y);
  axis = p2 ^ p1;
  axis.normalize();
  float t = (p2 - p1).length() / (2.0f * m_trackballSize);
  if (t > 1.0f) t = 1.0f;
  if (t < -1.0f) t = -1.0f;
  angle = std::asin(t);
}

float OSGTrackballManipulatorFixed::tb_project_to_sphere(float r, float x, float y) {
  const float d = std::sqrt(x * x + y * y);
  if (d < r * 0.70710678118654752440f) return std::sqrt(r * r - d * d);  // inside the sphere
  const float t = r / 1.41421356237309504880f;                           // on the hyperbola
  return t * t / d;
}

void OSGTrackballManipulatorFixed::rotateYawPitch(osg::Quat& rotation, double yaw, double pitch) {
  const osg::Vec3d up(0.0, 0.0, 1.0);
  fixVerticalAxis(rotation, up, true);
  const osg::Quat rotateYaw(-yaw, up);
  const osg::Vec3d cameraRight(rotation * osg::Vec3d(1.0, 0.0, 0.0));
  double p = pitch;
  for (int i = 0; i < 20; ++i) {
    const osg::Quat rotatePitch(p, cameraRight);
    osg::Quat candidate = rotation * rotateYaw * rotatePitch;
    fixVerticalAxis(candidate, up, false);
    // Accept only a camera whose up vector stays within 90 degrees of the vertical axis.
    if ((candidate * osg::Vec3d(0.0, 1.0, 0.0)) * up > 0.0) {
      rotation = candidate;
      return;
    }
    p /= 2.0;
  }
  rotation = rotation * rotateYaw;
}

void OSGTrackballManipulatorFixed::fixVerticalAxis(osg::Quat& rotation, const osg::Vec3d& up,
                                                   bool keepUpright) {
  const osg::Vec3d cameraUp = rotation * osg::Vec3d(0.0, 1.0, 0.0);
  const osg::Vec3d cameraRight = rotation * osg::Vec3d(1.0, 0.0, 0.0);
  const osg::Vec3d cameraForward = rotation * osg::Vec3d(0.0, 0.0, -1.0);

  const osg::Vec3d right1 = cameraForward ^ up;
  const osg::Vec3d right2 = cameraUp ^ up;
  osg::Vec3d newRight = right1.length2() > right2.length2() ? right1 : right2;
  if (newRight * cameraRight < 0.0) newRight = -newRight;

  osg::Quat correction;
  correction.makeRotate(cameraRight, newRight);
  rotation *= correction;

  if (keepUpright) {
    const osg::Vec3d newUp = newRight ^ cameraForward;
    if (newUp * up < 0.0) rotation = osg::Quat(kPi, osg::Vec3d(0.0, 0.0, 1.0)) * rotation;
  }
}
