#pragma once
// Camera manipulator of the editor's 3-D view. The camera orbits a centre point at a distance
// with a rotation: the left mouse button turns it, the middle button zooms, the right button (or
// left and middle together) pans, and the space bar returns it to its home position. With the
// vertical axis fixed (the default) the camera turns about the world z axis and tilts about its
// own horizontal axis without rolling or passing over the top.
//
// Reference counted; all work happens in the view's event traversal on the GUI thread.
#include <osg/Node>
#include <osg/Quat>
#include <osg/Vec3d>
#include <osg/Vec3f>
#include <osg/ref_ptr>
#include <osgGA/CameraManipulator>
#include <osgGA/GUIEventAdapter>

class OSGTrackballManipulatorFixed : public osgGA::CameraManipulator {
 public:
  OSGTrackballManipulatorFixed();
  // Copies every field; the copy shares the stored mouse events and the node.
  OSGTrackballManipulatorFixed(const OSGTrackballManipulatorFixed& other);

  const char* className() const override { return "TrackballFixed"; }

  void SetVerticalAxisFixed(bool fixed) { m_verticalAxisFixed = fixed; }
  void SetCameraRotationThrownable(bool thrownable) { m_rotationThrownable = thrownable; }

  void setByMatrix(const osg::Matrixd& matrix) override;
  void setByInverseMatrix(const osg::Matrixd& matrix) override;
  osg::Matrixd getMatrix() const override;
  osg::Matrixd getInverseMatrix() const override;

  osgUtil::SceneView::FusionDistanceMode getFusionDistanceMode() const override {
    return osgUtil::SceneView::USE_FUSION_DISTANCE_VALUE;
  }
  float getFusionDistanceValue() const override { return static_cast<float>(m_distance); }

  void setNode(osg::Node* node) override;
  const osg::Node* getNode() const override { return m_node.get(); }
  osg::Node* getNode() override { return m_node.get(); }

  void home(double currentTime) override;
  void home(const osgGA::GUIEventAdapter& ea, osgGA::GUIActionAdapter& us) override;
  void init(const osgGA::GUIEventAdapter& ea, osgGA::GUIActionAdapter& us) override;
  using osgGA::CameraManipulator::handle;
  bool handle(const osgGA::GUIEventAdapter& ea, osgGA::GUIActionAdapter& us) override;
  void getUsage(osg::ApplicationUsage& usage) const override;

  void setMinimumZoomScale(double scale) { m_minimumZoomScale = scale; }
  double getMinimumZoomScale() const { return m_minimumZoomScale; }
  void setCenter(const osg::Vec3d& center) { m_center = center; }
  const osg::Vec3d& getCenter() const { return m_center; }
  void setRotation(const osg::Quat& rotation) { m_rotation = rotation; }
  const osg::Quat& getRotation() const { return m_rotation; }
  void setDistance(double distance) { m_distance = distance; }
  double getDistance() const { return m_distance; }
  // Stores the size clamped to [0.1, 1.0], with a warning when it clamps.
  void setTrackballSize(float size);
  float getTrackballSize() const { return m_trackballSize; }

 protected:
  ~OSGTrackballManipulatorFixed() override;

  void flushMouseEventStack();
  void addMouseEvent(const osgGA::GUIEventAdapter& ea);
  bool isMouseMoving();
  bool calcMovement();
  void computePosition(const osg::Vec3f& eye, const osg::Vec3f& center, const osg::Vec3f& up);
  void trackball(osg::Vec3f& axis, float& angle, float p1x, float p1y, float p2x, float p2y);
  float tb_project_to_sphere(float r, float x, float y);
  void rotateYawPitch(osg::Quat& rotation, double yaw, double pitch);
  void fixVerticalAxis(osg::Quat& rotation, const osg::Vec3d& up, bool keepUpright);

  osg::ref_ptr<const osgGA::GUIEventAdapter> m_gaPrevious;
  osg::ref_ptr<const osgGA::GUIEventAdapter> m_gaLatest;
  osg::ref_ptr<osg::Node> m_node;
  double m_modelScale;
  double m_minimumZoomScale;
  bool m_thrown;
  osg::Vec3d m_center;
  osg::Quat m_rotation;
  double m_distance;
  float m_trackballSize;
  bool m_rotationThrownable;
  bool m_verticalAxisFixed;
};
