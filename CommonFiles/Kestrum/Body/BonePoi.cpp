/*
 * Represents a named point fixed to a bone, optionally with a look-at and an up direction, and
 * draws it. Point and directions are stored relative to the parent bone and turned into world
 * values on each request, so they follow the bone without being updated. The type given to the
 * constructor decides which directions exist, and a null pointer stands for a missing one in
 * setters, getters and graphics alike. Update serves the label and the tracker; UpdateGraphics
 * rebuilds the shapes and has to be called again after a point or direction changes.
 */
#include "Body/BonePoi.h"

#include <osg/Camera>
#include <osg/MatrixTransform>

#include "Body/Bone.h"
#include "Body/BoneTracker.h"
#include "Camera/Camera.h"
#include "Foundation/NodeMask.h"
#include "Foundation/OSGShapeCreator.h"
#include "Foundation/SimMath.h"
#include "Foundation/SimOsgText.h"
#include "Foundation/ViewContext.h"

namespace {

const osg::Vec4d kMarkerColour(1.0, 0.0, 1.0, 0.5);

}  // namespace

// The position of a name is its id, and both conversions rely on it: "LeftEye" at index 1 is the
// id with value 1. A new name must be inserted at the same place here and in the enumeration.
const std::string BonePoi::s_vIdToStr[BonePoi::NumIds] = {"Unknown",
                                                          "LeftEye",
                                                          "LeftEar",
                                                          "RightEye",
                                                          "RightEar",
                                                          "Mouth",
                                                          "LeftPalm",
                                                          "LeftIndexFingertip",
                                                          "LeftMiddleFingertip",
                                                          "LeftRingFingertip",
                                                          "LeftPinkyFingertip",
                                                          "LeftThumbFingertip",
                                                          "RightPalm",
                                                          "RightIndexFingertip",
                                                          "RightMiddleFingertip",
                                                          "RightRingFingertip",
                                                          "RightPinkyFingertip",
                                                          "RightThumbFingertip",
                                                          "LeftHeel",
                                                          "LeftFootCenter",
                                                          "LeftToes",
                                                          "RightHeel",
                                                          "RightFootCenter",
                                                          "RightToes",
                                                          "LeftButtock",
                                                          "RightButtock",
                                                          "BodyCenter"};

BonePoi::BonePoi(const std::string& name, Bone* parent, Type type)
    : KestrumNode(CT_BonePoi),
      m_name(name),
      m_id(ConvertStringToId(name)),
      m_parent(parent),
      m_type(type),
      m_point{0.0, 0.0, 0.0},
      m_lookAt(nullptr),
      m_upVector(nullptr),
      m_tracker(nullptr) {
  // A parent is required because the position and direction getters use it without a test.
  if (!parent) SimLogError("0401");
  // The comparison depends on the order of the types: one numbered at or above PointLookAt gets a
  // look-at vector, so a new type must be placed with that in mind.
  if (type >= PointLookAt) m_lookAt = new double[3]{0.0, 0.0, 0.0};
  if (type == PointLookAtUp) m_upVector = new double[3]{0.0, 0.0, 0.0};
  m_tracker = new BoneTracker(this);
  m_osgGraphics = new osg::Group;
  m_osgGraphics->setName(name);
}

BonePoi::~BonePoi() { releaseParts(); }

void BonePoi::releaseParts() {
  delete[] m_lookAt;
  delete[] m_upVector;
  delete m_tracker;
  // The pointers are cleared so that a second call deletes nothing again.
  m_lookAt = nullptr;
  m_upVector = nullptr;
  m_tracker = nullptr;
}

std::string BonePoi::ConvertIdToString(Id id) {
  if (id < 0 || id >= NumIds) return "";
  return s_vIdToStr[id];
}

BonePoi::Id BonePoi::ConvertStringToId(const std::string& name) {
  for (int i = 0; i < NumIds; ++i)
    if (s_vIdToStr[i] == name) return static_cast<Id>(i);
  // The comparison is exact, including case. A name outside the table is still accepted by the
  // constructor; it stays in m_name while the id becomes Unknown.
  return Unknown;
}

void BonePoi::SetPoint(const double* p) { SimMath::Copy3DPoint(p, m_point); }

void BonePoi::SetLookAt(const double* v) {
  // On a point whose type has no look-at the call does nothing; the vector is not created later.
  if (m_lookAt) SimMath::Copy3DPoint(v, m_lookAt);
}

void BonePoi::SetUpVector(const double* v) {
  if (m_upVector) SimMath::Copy3DPoint(v, m_upVector);
}

void BonePoi::GetPosAbs(double* out) const {
  m_parent->GetPosAbsOfRelPoint(m_point[0], m_point[1], m_point[2], out);
}

void BonePoi::getDirectionAbs(const double* direction, double* out) const {
  // A missing direction gives the zero vector, so GetPosAbs_LookAt and GetPosAbs_UpVector then
  // return the point itself.
  if (!direction) {
    SimMath::SetZeroVec3(out);
    return;
  }
  double angleAxis[4];
  m_parent->GetRotAbs(angleAxis);
  // The bone delivers the angle first and then the axis, the order that osg::Matrixd::rotate
  // takes.
  const osg::Matrixd r =
      osg::Matrixd::rotate(angleAxis[0], angleAxis[1], angleAxis[2], angleAxis[3]);
  // Only the rotation is applied, since a direction must not pick up the bone's position. The
  // direction goes in as a translation and is read back turned: (1, 0, 0) on a bone turned 90
  // degrees about z gives (0, 1, 0).
  const osg::Vec3d v =
      (osg::Matrixd::translate(direction[0], direction[1], direction[2]) * r).getTrans();
  SimMath::Copy3DPoint(v, out);
}

void BonePoi::GetLookAtAbs(double* out) const { getDirectionAbs(m_lookAt, out); }

void BonePoi::GetUpVectorAbs(double* out) const { getDirectionAbs(m_upVector, out); }

void BonePoi::GetPosAbs_LookAt(double* out) const {
  double p[3], d[3];
  GetPosAbs(p);
  GetLookAtAbs(d);
  // The direction is added at its stored length, not normalised, so that length sets how far the
  // result lies from the point.
  SimMath::GetAdd3D(p, d, out);
}

void BonePoi::GetPosAbs_UpVector(double* out) const {
  double p[3], d[3];
  GetPosAbs(p);
  GetUpVectorAbs(d);
  SimMath::GetAdd3D(p, d, out);
}

void BonePoi::Update(const osg::Matrixd& boneMatrix) {
  if (m_osgLabel) {
    osg::MatrixTransform* label = m_osgLabel->GetMatrixTransform();
    platform::Camera* camera = ViewContext::Current().GetCamera();
    osg::Camera* osgCamera = camera ? camera->GetOSGCamera() : nullptr;
    // The label follows the visibility of the points: it shows only while there is a camera whose
    // cull mask includes them. Otherwise its node mask is 0, which hides it, and its matrix is
    // left as it was.
    if (osgCamera && (osgCamera->getCullMask() & NM_BonePoi)) {
      label->setNodeMask(NM_Label);
      // The local offset is applied first and the bone's matrix after it; the other order would
      // not turn the offset with the bone.
      label->setMatrix(osg::Matrixd::translate(m_point[0], m_point[1], m_point[2]) * boneMatrix);
    } else {
      label->setNodeMask(0);
    }
  }
  m_tracker->Update();
}

void BonePoi::UpdateGraphics() {
  // The old shapes are removed first, so repeated calls replace them instead of stacking them up.
  m_osgGraphics->removeChildren(0, m_osgGraphics->getNumChildren());
  const osg::Matrixd atPoint = osg::Matrixd::translate(m_point[0], m_point[1], m_point[2]);

  osg::ref_ptr<osg::MatrixTransform> point = OSGShapeCreator::CreateOSGBox(
      m_name + "_Point", osg::Vec3d(0, 0, 0), osg::Vec3d(0.01, 0.01, 0.01), kMarkerColour);
  point->setName(m_name + "_Point");
  point->setMatrix(atPoint);
  m_osgGraphics->addChild(point.get());

  if (m_lookAt) {
    osg::ref_ptr<osg::MatrixTransform> arrow = OSGShapeCreator::CreateOSGArrow(
        m_name + "_LookAt", osg::Vec3d(0, 0, 0), 0.005, 0.1, kMarkerColour);
    arrow->setName(m_name + "_LookAt");
    // Turns the z axis onto the look-at direction and then moves the arrow to the point. Only the
    // direction counts in the rotation, not its length.
    arrow->setMatrix(osg::Matrixd::rotate(osg::Vec3d(0, 0, 1), SimMath::ToVec3d(m_lookAt)) *
                     atPoint);
    m_osgGraphics->addChild(arrow.get());
  }
  if (m_upVector) {
    double up[3];
    // Works on a copy because the next two calls change their argument in place, and the stored
    // vector must keep its length for GetUpVectorAbs. An up vector (0, 0, 2) becomes (0, 0, 1) and
    // then (0, 0, 0.1), so the line has the same length for every point.
    SimMath::Copy3DPoint(m_upVector, up);
    SimMath::MakeUnitVector(up);
    SimMath::MultiplyByScalar(up, 0.1);
    osg::ref_ptr<osg::MatrixTransform> line = OSGShapeCreator::CreateOSGLine(
        m_name + "_UpVector", osg::Vec3d(0, 0, 0), SimMath::ToVec3d(up), kMarkerColour, 1.0);
    line->setName(m_name + "_UpVector");
    line->setMatrix(atPoint);
    m_osgGraphics->addChild(line.get());
  }
}

// The node name comes from the id rather than from m_name, so a point with a name outside the
// table appears as "Unknown".
void BonePoi::connectPersonal() { SetNodeName(ConvertIdToString(m_id)); }

void BonePoi::validatePersonal(std::stringstream&, std::stringstream&) {}

void BonePoi::informRemovalOf(KestrumNode*&) {}
