#pragma once
// Moves a camera on a sphere around a focal point: orbiting turns its heading and pitch, zooming
// changes its distance to the point, panning moves the point and the camera together. The camera
// always looks at the focal point. Input arrives as plain amounts (a host maps mouse or keys to
// them); the rates scale them. A disabled model ignores input. The model does not own its camera;
// the host keeps the camera alive while it is the target. A copy moves the same camera from the
// same heading, pitch and focal point, and goes on apart. Raises no numbered message.
#include <osg/Vec3d>

#include "CopyPolicy.h"

namespace platform {

class Camera;

class OrbitMotionModel {
 public:
  // The pitch stays this far inside straight up and straight down (degrees).
  static constexpr double kPitchLimit = 89.0;
  // The camera never comes closer to the focal point than this (metres).
  static constexpr double kMinDistance = 0.01;

  OrbitMotionModel() = default;
  VANTOR_DEFAULT_COPY_AND_MOVE(OrbitMotionModel);

  // The camera to move (null: none). The focal point becomes the point the camera looks at, at
  // the model's distance.
  void SetTarget(Camera* camera);
  Camera* GetTarget() const { return m_target; }
  void SetEnabled(bool enabled) { m_enabled = enabled; }
  bool IsEnabled() const { return m_enabled; }

  // Degrees of heading or pitch per unit of orbit input.
  void SetAngularRate(double degrees) { m_angularRate = degrees; }
  double GetAngularRate() const { return m_angularRate; }
  // Share of the distance per unit of zoom input; a negative rate brings the camera closer for
  // positive input. Panning moves by this rate times the distance per unit of input.
  void SetLinearRate(double rate) { m_linearRate = rate; }
  double GetLinearRate() const { return m_linearRate; }
  // Keeps the focal point and places the camera at the new distance (at least kMinDistance).
  void SetDistance(double distance);
  double GetDistance() const { return m_distance; }
  const osg::Vec3d& GetFocalPoint() const { return m_focalPoint; }
  void SetFocalPoint(const osg::Vec3d& point);

  // Heading grows by the angular rate times dx, pitch by the angular rate times dy.
  void Orbit(double dx, double dy);
  // The distance changes by the linear rate times the amount, as a share of itself.
  void Zoom(double amount);
  // The focal point and the camera move sideways (dx) and up (dy) in the camera's own frame.
  void Pan(double dx, double dy);

 private:
  // The camera's looking direction from its heading and pitch.
  osg::Vec3d forward() const;
  // Places the target at the focal point minus the distance along the looking direction.
  void apply();

  Camera* m_target = nullptr;
  bool m_enabled = false;
  double m_angularRate = 90.0;
  double m_linearRate = 1.0;
  double m_distance = 1.0;
  double m_heading = 0.0;
  double m_pitch = 0.0;
  osg::Vec3d m_focalPoint;
};

}  // namespace platform
