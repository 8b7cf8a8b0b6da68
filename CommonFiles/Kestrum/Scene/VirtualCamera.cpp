/*
 * Places a sensor's viewing pyramid and interaction box in the scene, draws them and tests scene
 * points against them. The setters store a pose relative to the parent; Update chains it with the
 * parent transform, derives the box's transform from the result and passes that on to the
 * gestures. Point tests and path conversion read these cached matrices, so Update has to follow a
 * change of pose or parent before they are called. The drawings are built in local frames and
 * Update only moves them, so a new opening angle, clipping distance or box size shows after
 * Repaint.
 */
#include "Scene/VirtualCamera.h"

#include <algorithm>
#include <cmath>

#include <opencv2/core.hpp>

#include "Foundation/OSGShapeCreator.h"
#include "Foundation/SimMath.h"
#include "Foundation/SimPath.h"
#include "Scene/VirtualGesture.h"

namespace GestureRecognition {

namespace {

// Six times the signed volume of the tetrahedron whose corners are the four rows. The sign tells
// on which side of the other three a corner lies, which is what isInsideTetrahedron compares; a
// value of 0 means the four points share a plane.
double det4(const osg::Vec3d* rows) {
  cv::Matx44d m;
  for (int r = 0; r < 4; ++r) {
    m(r, 0) = rows[r].x();
    m(r, 1) = rows[r].y();
    m(r, 2) = rows[r].z();
    m(r, 3) = 1.0;
  }
  return cv::determinant(m);
}

}  // namespace

VirtualCamera::VirtualCamera(const std::string& name, const double* clip, const double* fov)
    : KestrumNode(CT_GestureRecognitionVirtualCamera),
      m_name(name),
      m_bClipRelativeToCameraAxis(true),
      m_fov{fov[0], fov[1]},
      m_clip{clip[0], clip[1]},
      m_posRel(0, 0, 0),
      m_interactionSpacePos(0, 0, 0),
      m_interactionSpaceSize(0, 0, 0),
      m_osgGraphics(new osg::Group),
      m_osgCamera(new osg::MatrixTransform),
      m_osgInteraction(new osg::MatrixTransform),
      m_osgGestures(new osg::Group) {
  m_osgGraphics->setName(name);
  m_osgCamera->setName(name + "_camera");
  m_osgInteraction->setName(name + "_interactionSpace");
  m_osgGestures->setName(name + "_gestures");
  m_osgGraphics->addChild(m_osgCamera.get());
  m_osgGraphics->addChild(m_osgInteraction.get());
  m_osgGraphics->addChild(m_osgGestures.get());
  // Needs the angles and distances set above. The box size is still zero here, so only the camera
  // part is drawn until a Repaint follows SetInteractionSpaceSize.
  createGraphics();
}

VirtualCamera::~VirtualCamera() { m_vGestures.clear(); }

void VirtualCamera::updateRelativeTransform() {
  // OSG multiplies row vectors, so the left factor acts first: points are turned about the
  // camera's own origin and then shifted. Swapping the factors would swing the position around the
  // parent's origin.
  m_relTransform = osg::Matrixd::rotate(m_quatRel) * osg::Matrixd::translate(m_posRel);
  m_relTransformInv = osg::Matrixd::inverse(m_relTransform);
}

void VirtualCamera::SetPosRel(const double* pos) {
  m_posRel.set(pos[0], pos[1], pos[2]);
  updateRelativeTransform();
}

void VirtualCamera::SetQuatRel(const osg::Quat& q) {
  m_quatRel = q;
  updateRelativeTransform();
}

void VirtualCamera::SetRotRel(const double& angle, const double* axis) {
  double w, x, y, z;
  SimMath::ConvertAxisAngleToQuaternion(angle, axis[0], axis[1], axis[2], w, x, y, z);
  // The conversion yields w first, while osg::Quat takes it last.
  SetQuatRel(osg::Quat(x, y, z, w));
}

double VirtualCamera::GetFOV(const unsigned int& i) {
  if (i > 1) SimLogError("0675");
  return m_fov[i];
}

void VirtualCamera::SetInteractionSpacePos(const double* pos) {
  m_interactionSpacePos.set(pos[0], pos[1], pos[2]);
}

void VirtualCamera::SetInteractionSpaceSize(const double* size) {
  m_interactionSpaceSize.set(size[0], size[1], size[2]);
}

void VirtualCamera::SetCameraVisible(bool visible) {
  // A node mask of 0 makes OSG traversals skip the node with everything below it. The node stays
  // in the graph and Update still moves it, so it reappears in the right place.
  m_osgCamera->setNodeMask(visible ? 0xFFFFFFFFu : 0u);
}

void VirtualCamera::SetInteractionVisible(bool visible) {
  m_osgInteraction->setNodeMask(visible ? 0xFFFFFFFFu : 0u);
}

void VirtualCamera::SetGesturesVisible(bool visible) {
  m_osgGestures->setNodeMask(visible ? 0xFFFFFFFFu : 0u);
}

void VirtualCamera::SetParentMat(const osg::Matrixd& m) {
  m_parentTransform = m;
  m_parentTransformInv = osg::Matrixd::inverse(m);
}

void VirtualCamera::Update() {
  // Relative first, then parent: a point goes from the camera frame to the object's frame and on
  // to the scene.
  m_absTransform = m_relTransform * m_parentTransform;
  m_absTransformInv = osg::Matrixd::inverse(m_absTransform);
  m_osgCamera->setMatrix(m_absTransform);

  // The box keeps the parent's orientation about the camera's tilt: only the turn of the
  // camera's z axis back onto z is applied before the box's offset.
  const double up[3] = {0, 0, 1};
  double a[3];
  SimMath::RotateVectorByQuaternion(up, m_quatRel.w(), m_quatRel.x(), m_quatRel.y(), m_quatRel.z(),
                                    a);
  // Example: a camera turned 90 degrees about x carries z to (0, -1, 0), and R turns that back to
  // (0, 0, 1), which cancels the turn in the absolute transform. The box then stands upright in
  // the parent's frame, while its offset is still measured along the camera's axes. An untilted
  // camera gives the identity.
  const osg::Matrixd R = osg::Matrixd::rotate(osg::Vec3d(a[0], a[1], a[2]), osg::Vec3d(0, 0, 1));
  m_interactionTransform = R * osg::Matrixd::translate(m_interactionSpacePos) * m_absTransform;
  m_interactionTransformInv = osg::Matrixd::inverse(m_interactionTransform);
  // The box node is a sibling of the camera node, not its child, so its matrix has to contain the
  // camera's absolute transform.
  m_osgInteraction->setMatrix(m_interactionTransform);

  for (VirtualGesture* gesture : m_vGestures) gesture->Update(m_interactionTransform);
}

void VirtualCamera::Repaint() {
  // With clipping measured straight down, the pyramid's shape depends on the tilt. After a pose
  // change Update alone would move the old shape; this rebuilds it from the stored relative and
  // parent transforms.
  createGraphics();
  Update();
}

// Corners come in the order left top, right top, left bottom, right bottom, seen along +y;
// isInsidePyramid and createGraphics rely on it. Example: d = 2 and both angles 90 degrees give
// tan(45) = 1, so the first corner is (-2, 2, 2).
void VirtualCamera::getTetraheadronBasePointsAt(double d, osg::Vec3d* out) {
  const double tx = d * std::tan(m_fov[0] / 2);
  const double tz = d * std::tan(m_fov[1] / 2);
  out[0].set(-tx, d, tz);
  out[1].set(tx, d, tz);
  out[2].set(-tx, d, -tz);
  out[3].set(tx, d, -tz);
  if (m_bClipRelativeToCameraAxis) return;
  // Measured straight down: each corner is moved along its ray so that its depth below the
  // camera equals d.
  const osg::Matrixd abs = m_relTransform * m_parentTransform;
  const osg::Vec3d camera = abs.getTrans();
  for (int k = 0; k < 4; ++k) {
    osg::Vec3d dir = out[k] * abs - camera;
    const double length = dir.length();
    const double cosAlpha = length > 0 ? (dir * osg::Vec3d(0, 0, -1)) / length : 0.0;
    // Length along the ray that reaches depth d: for d = 2 and a ray 60 degrees off the vertical,
    // 2 / 0.5 = 4. A nearly horizontal ray would need an endless length, so its corner is put
    // 0.001 from the camera.
    const double s = std::fabs(cosAlpha) < 0.0001 ? 0.001 : d / cosAlpha;
    out[k] = out[k] * (s / out[k].length());
  }
}

// Replaces each corner in turn by p and compares the signs of the volumes. A point inside keeps
// the orientation of the whole tetrahedron in all four cases; one that lies beyond a face flips
// the sign for the corner opposite that face.
bool VirtualCamera::isInsideTetrahedron(const osg::Vec3d& v0, const osg::Vec3d& v1,
                                        const osg::Vec3d& v2, const osg::Vec3d& v3,
                                        const osg::Vec3d& p) {
  osg::Vec3d rows[4] = {v0, v1, v2, v3};
  const double d0 = det4(rows);
  // A flat tetrahedron has no orientation to compare with and contains nothing.
  if (std::fabs(d0) < 0.00001) return false;
  for (int l = 0; l < 4; ++l) {
    osg::Vec3d replaced[4] = {v0, v1, v2, v3};
    replaced[l] = p;
    const double dl = det4(replaced);
    if (std::fabs(dl) < 0.00001) return true;
    if ((dl < 0) != (d0 < 0)) return false;
  }
  return true;
}

bool VirtualCamera::isInsidePyramid(const osg::Vec3d& q, double d) {
  osg::Vec3d base[4];
  getTetraheadronBasePointsAt(d, base);
  const osg::Vec3d apex(0, 0, 0);
  // The four-sided pyramid is cut along the diagonal between corners 1 and 2 into two tetrahedra
  // sharing the apex, the camera's origin.
  return isInsideTetrahedron(apex, base[0], base[1], base[2], q) ||
         isInsideTetrahedron(apex, base[3], base[1], base[2], q);
}

bool VirtualCamera::IsPointInsideObservationSpace(osg::Vec3d p) {
  const osg::Vec3d q = (osg::Matrixd::translate(p) * m_absTransformInv).getTrans();
  // Both pyramids have the same apex, so the near one is subtracted from the far one. A near
  // distance of 0 along the axis makes flat tetrahedra, and nothing is cut off.
  return !isInsidePyramid(q, m_clip[0]) && isInsidePyramid(q, m_clip[1]);
}

bool VirtualCamera::IsPointInsideInteractionSpace(osg::Vec3d p) {
  const osg::Vec3d q = (osg::Matrixd::translate(p) * m_interactionTransformInv).getTrans();
  for (int k = 0; k < 3; ++k)
    if (q[k] < -m_interactionSpaceSize[k] / 2 || q[k] > m_interactionSpaceSize[k] / 2) return false;
  return true;
}

void VirtualCamera::AddGesture(VirtualGesture* gesture) {
  // Names stay unique, so GetGesture by name has at most one match at the time of adding.
  if (GetGesture(gesture->GetName())) SimLogError("0686");
  m_vGestures.push_back(gesture);
  m_osgGestures->addChild(gesture->GetOsgGraphics());
}

void VirtualCamera::RemoveGesture(VirtualGesture* gesture, bool quiet) {
  std::vector<VirtualGesture*>::iterator it =
      std::find(m_vGestures.begin(), m_vGestures.end(), gesture);
  if (it == m_vGestures.end()) {
    if (quiet) return;
    // The erase below needs a valid iterator, so this call must not return.
    SimLogError("0685");
  }
  m_osgGestures->removeChild(gesture->GetOsgGraphics());
  m_vGestures.erase(it);
}

VirtualGesture* VirtualCamera::GetGesture(const std::string& name) {
  for (VirtualGesture* gesture : m_vGestures)
    if (gesture->GetName() == name) return gesture;
  return nullptr;
}

// Overwrites the points in place, from the box's frame to the scene's, with the matrix of the last
// Update. The paths are newly allocated by the gesture and pass to the caller.
std::vector<SimPath*> VirtualCamera::CreatePoiSetRawPaths(VirtualGesture* gesture, double step) {
  std::vector<SimPath*> paths = gesture->CreatePoiSetRawPaths(step);
  for (SimPath* path : paths) {
    for (unsigned i = 0; i < path->GetNumRawPoints(); ++i) {
      double* p = path->GetRawPoint(i);
      const osg::Vec3d scene =
          (osg::Matrixd::translate(p[0], p[1], p[2]) * m_interactionTransform).getTrans();
      p[0] = scene.x();
      p[1] = scene.y();
      p[2] = scene.z();
    }
  }
  return paths;
}

void VirtualCamera::createGraphics() {
  // Without clearing first, each Repaint would stack another set of shapes on the old ones.
  m_osgCamera->removeChildren(0, m_osgCamera->getNumChildren());
  OSGShapeCreator::AddShapeAxis(m_osgCamera.get(), 0.1, true, true, true);

  osg::Vec3d N[4], F[4], G[4];
  getTetraheadronBasePointsAt(m_clip[0], N);
  getTetraheadronBasePointsAt(m_clip[1], F);
  getTetraheadronBasePointsAt(2 * m_clip[1], G);
  const osg::Vec4d orange(1, 0.5, 0, 0.5);
  // Four side faces between the near and far corners; the near and far ends stay open. Corners are
  // listed around each outline, since another order would make the quad cross itself.
  m_osgCamera->addChild(
      OSGShapeCreator::CreateOSGQuad("Camera_Quad_UP", N[0], N[1], F[1], F[0], orange));
  m_osgCamera->addChild(
      OSGShapeCreator::CreateOSGQuad("Camera_Quad_UP", N[2], N[3], F[3], F[2], orange));
  m_osgCamera->addChild(
      OSGShapeCreator::CreateOSGQuad("Camera_Quad_UP", N[0], N[2], F[2], F[0], orange));
  m_osgCamera->addChild(
      OSGShapeCreator::CreateOSGQuad("Camera_Quad_UP", N[1], N[3], F[3], F[1], orange));
  // The dashed edges run from the camera to twice the far distance, beyond the faces.
  for (int k = 0; k < 4; ++k)
    m_osgCamera->addChild(OSGShapeCreator::CreateOSGLineDashed(
        "Camera_FovLine", osg::Vec3d(0, 0, 0), G[k], 0.05, 0.025, osg::Vec4d(1, 0.5, 0, 1),
        osg::Vec4d(1, 0.5, 0, 1)));

  m_osgInteraction->removeChildren(0, m_osgInteraction->getNumChildren());
  const double sx = m_interactionSpaceSize.x(), sy = m_interactionSpaceSize.y(),
               sz = m_interactionSpaceSize.z();
  // A box of almost no volume is not drawn: 0.2 x 0.2 x 0.02 = 0.0008 is left out, though the
  // point test still uses it. Only the four sides are drawn, not top and bottom.
  if (std::fabs(sx * sy * sz) > 0.001) {
    const double x = sx / 2, y = sy / 2, z = sz / 2;
    const osg::Vec4d green(0, 1, 0, 0);
    m_osgInteraction->addChild(OSGShapeCreator::CreateOSGQuad(
        "Interaction_Quad_A", osg::Vec3d(-x, -y, -z), osg::Vec3d(-x, -y, z), osg::Vec3d(x, -y, z),
        osg::Vec3d(x, -y, -z), green));
    m_osgInteraction->addChild(OSGShapeCreator::CreateOSGQuad(
        "Interaction_Quad_B", osg::Vec3d(-x, y, -z), osg::Vec3d(-x, y, z), osg::Vec3d(x, y, z),
        osg::Vec3d(x, y, -z), green));
    m_osgInteraction->addChild(OSGShapeCreator::CreateOSGQuad(
        "Interaction_Quad_C", osg::Vec3d(-x, -y, -z), osg::Vec3d(-x, -y, z), osg::Vec3d(-x, y, z),
        osg::Vec3d(-x, y, -z), green));
    m_osgInteraction->addChild(OSGShapeCreator::CreateOSGQuad(
        "Interaction_Quad_D", osg::Vec3d(x, -y, z), osg::Vec3d(x, -y, -z), osg::Vec3d(x, y, -z),
        osg::Vec3d(x, y, z), green));
  }
}

void VirtualCamera::connectPersonal() {
  SetNodeName(m_name);
  // Gestures become child nodes here, not in AddGesture, which attaches only the drawing.
  for (VirtualGesture* gesture : m_vGestures) gesture->SetNodeParent(this);
}

void VirtualCamera::validatePersonal(std::stringstream&, std::stringstream&) {}

// Drops the pointer to a gesture leaving the node tree, so that Update does not reach it
// afterwards. The class type is checked before the cast, and removal is quiet because the gesture
// may already be gone from the list.
void VirtualCamera::informRemovalOf(KestrumNode*& removed) {
  if (removed && removed->GetNodeClassType() == CT_GestureRecognitionVirtualGesture)
    RemoveGesture(static_cast<VirtualGesture*>(removed), true);
}

}  // namespace GestureRecognition
