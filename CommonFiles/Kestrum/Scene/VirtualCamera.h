#pragma once
// A virtual gesture sensor fixed to a scene object: a camera pose relative to the object, an
// observation volume (a four-sided pyramid between a near and a far clipping distance, opening
// by two field-of-view angles) and an interaction box placed relative to the camera. The camera
// looks along its +y axis; the first opening angle spreads across x, the second across z. It
// holds the named gestures performed inside its interaction box.
#include <sstream>
#include <string>
#include <vector>

#include <osg/Group>
#include <osg/MatrixTransform>
#include <osg/Matrixd>
#include <osg/Quat>
#include <osg/Vec3d>
#include <osg/ref_ptr>

#include "Foundation/KestrumNode.h"
#include "Foundation/KestrumObject.h"

class SimPath;

namespace GestureRecognition {

class VirtualGesture;

class VirtualCamera : public KestrumNode, public KestrumObject {
 public:
  // clip: near and far distance; fov: full opening angles in radians across x and across z.
  VirtualCamera(const std::string& name, const double* clip, const double* fov);
  // Member-wise: a copy holds the same gestures (which stay the source's node children) and
  // shares the drawings; it starts outside the node tree and frees nothing of them.
  VANTOR_DEFAULT_COPY_AND_MOVE(VirtualCamera);
  // The gestures are child nodes, released through the node tree.
  ~VirtualCamera() override;

  void SetPosRel(const double* pos);
  void SetQuatRel(const osg::Quat& q);
  void SetRotRel(const double& angle, const double* axis);
  void SetFOV(const unsigned int& i, double value) { m_fov[i] = value; }
  void SetClip(const unsigned int& i, double value) { m_clip[i] = value; }
  // i other than 0 or 1 is "0675".
  double GetFOV(const unsigned int& i);
  double GetClip(const unsigned int& i) { return m_clip[i]; }
  // When false, the clipping distances are measured straight down from the camera instead of
  // along its axis.
  void SetClipRelativeToCameraAxis(bool relative) { m_bClipRelativeToCameraAxis = relative; }
  void SetInteractionSpacePos(const double* pos);
  void SetInteractionSpaceSize(const double* size);
  void SetCameraVisible(bool visible);
  void SetInteractionVisible(bool visible);
  void SetGesturesVisible(bool visible);
  // The owning object's transform; Update places the camera with it.
  void SetParentMat(const osg::Matrixd& m);
  void Update();
  // Rebuilds the drawings, then updates.
  void Repaint();
  bool IsPointInsideObservationSpace(osg::Vec3d p);
  bool IsPointInsideInteractionSpace(osg::Vec3d p);
  // A gesture whose name the camera already holds is "0686".
  void AddGesture(VirtualGesture* gesture);
  // A gesture the camera does not hold is "0685" unless quiet.
  void RemoveGesture(VirtualGesture* gesture, bool quiet);
  VirtualGesture* GetGesture(const std::string& name);
  // The gesture's raw paths carried into the scene through the interaction box's transform.
  std::vector<SimPath*> CreatePoiSetRawPaths(VirtualGesture* gesture, double step);

  const std::string& GetName() const { return m_name; }
  const osg::Vec3d& GetPosRel() const { return m_posRel; }
  const osg::Quat& GetQuatRel() const { return m_quatRel; }
  bool IsClipRelativeToCameraAxis() const { return m_bClipRelativeToCameraAxis; }
  const osg::Vec3d& GetInteractionSpacePos() const { return m_interactionSpacePos; }
  const osg::Vec3d& GetInteractionSpaceSize() const { return m_interactionSpaceSize; }
  osg::Group* GetOsgGraphics() { return m_osgGraphics.get(); }
  unsigned GetNumGestures() const { return static_cast<unsigned>(m_vGestures.size()); }
  VirtualGesture* GetGesture(const unsigned int& i) { return m_vGestures[i]; }

 protected:
  void connectPersonal() override;
  void validatePersonal(std::stringstream& errors, std::stringstream& warnings) override;
  void informRemovalOf(KestrumNode*& removed) override;

 private:
  void updateRelativeTransform();
  void createGraphics();
  // The four corners of the pyramid's base at distance d, in the camera frame.
  void getTetraheadronBasePointsAt(double d, osg::Vec3d* out);
  bool isInsidePyramid(const osg::Vec3d& q, double d);
  static bool isInsideTetrahedron(const osg::Vec3d& v0, const osg::Vec3d& v1, const osg::Vec3d& v2,
                                  const osg::Vec3d& v3, const osg::Vec3d& p);

  std::string m_name;
  std::vector<VirtualGesture*> m_vGestures;
  bool m_bClipRelativeToCameraAxis;
  double m_fov[2];
  double m_clip[2];
  osg::Vec3d m_posRel;
  osg::Quat m_quatRel;
  osg::Matrixd m_relTransform, m_relTransformInv;
  osg::Matrixd m_parentTransform, m_parentTransformInv;
  osg::Matrixd m_absTransform, m_absTransformInv;
  osg::Vec3d m_interactionSpacePos;
  osg::Vec3d m_interactionSpaceSize;
  osg::Matrixd m_interactionTransform, m_interactionTransformInv;
  osg::ref_ptr<osg::Group> m_osgGraphics;
  osg::ref_ptr<osg::MatrixTransform> m_osgCamera;
  osg::ref_ptr<osg::MatrixTransform> m_osgInteraction;
  osg::ref_ptr<osg::Group> m_osgGestures;
};

}  // namespace GestureRecognition
