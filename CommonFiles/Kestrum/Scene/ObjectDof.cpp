/*
 * Drives one joint of the rigid-body world together with the drawing of its limits. The
 * constructor makes the joint; AttachPrev and then one AttachNext tie it to its bodies, and
 * SetInitialParametersFromCurrent hands anchor and axis to the joint and builds the drawing. The
 * position has to be set before AttachNext, because the intermediate body and the remembered
 * anchor are taken from it. Afterwards Update moves the drawing with the two bodies, and Reset
 * brings back the intermediate body and the initial parameters.
 */
#include "Scene/ObjectDof.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include <ode/ode.h>
#include <osg/Quat>
#include <osg/Vec3d>
#include <osg/Vec4>
#include <osgText/Text>

#include "Foundation/OSGShapeCreator.h"
#include "Foundation/SimMath.h"
#include "Foundation/SimOsgText.h"
#include "Foundation/SimRandom.h"
#include "Scene/MoveableObject.h"
#include "Scene/StaticObject.h"

namespace {

const unsigned kNoIndex = UINT_MAX;

// Pose of a rigid body as a scene-graph matrix: rotated, then translated.
osg::Matrixd bodyTransform(dBodyID body) {
  // A side without a body, as before the dof is attached, yields the identity instead of a null
  // body being read.
  if (!body) return osg::Matrixd::identity();
  const dReal* q = dBodyGetQuaternion(body);
  const dReal* p = dBodyGetPosition(body);
  // ODE stores a quaternion as w, x, y, z and OSG takes x, y, z, w, hence the shifted indices. OSG
  // matrices act on row vectors, so the left factor is applied first.
  return osg::Matrixd::rotate(osg::Quat(q[1], q[2], q[3], q[0])) *
         osg::Matrixd::translate(p[0], p[1], p[2]);
}

// Two significant digits (rotational labels) or three (translational labels), in the stream's
// default notation.
template <class Stream>
void writeNumber(Stream& out, double value, int precision) {
  out.precision(precision);
  out << value;
}

}  // namespace

ObjectDof::ObjectDof(const DofType& type)
    : KestrumNode(CT_ObjectDof),
      m_idx(kNoIndex),
      m_type(type),
      m_odeJoint(nullptr),
      m_odeBodyPrev(nullptr),
      m_odeBodyNext(nullptr),
      m_nextKind(LK_None),
      m_prevKind(LK_None),
      m_prevElement(nullptr),
      m_nextElement(nullptr),
      m_rangeMin(-DBL_MAX),
      m_rangeMinInit(-DBL_MAX),
      m_rangeMax(DBL_MAX),
      m_rangeMaxInit(DBL_MAX),
      m_fResist(0),
      m_fResistInit(0),
      m_velocSpring(0),
      m_velocSpringInit(0) {
  SimMath::SetZeroVec3(m_posAbs);
  SimMath::SetZeroVec3(m_axis);
  SimMath::SetZeroVec3(m_posRelFromPrev);
  SimMath::SetZeroVec3(m_posRelFromNext);

  if (m_type == DT_Rotational)
    m_odeJoint = dJointCreateHinge(m_odeWorldGlobal, nullptr);
  else if (m_type == DT_Translational)
    m_odeJoint = dJointCreateSlider(m_odeWorldGlobal, nullptr);

  updateName();

  // Three branches that Update moves separately: the limits go with the next body, the pointer
  // with the previous body, and the connection spans both.
  m_osgGraphics = new osg::Group;
  m_osgBase = new osg::MatrixTransform;
  m_osgBase->setName("ObjectDof_BaseAxisAndLimits");
  m_osgPointer = new osg::MatrixTransform;
  m_osgPointer->setName("ObjectDof_Pointer");
  m_osgConnection = new osg::MatrixTransform;
  m_osgConnection->setName("ObjectDof_Connection");
  m_osgGraphics->addChild(m_osgBase.get());
  m_osgGraphics->addChild(m_osgPointer.get());
  m_osgGraphics->addChild(m_osgConnection.get());

  m_osgConnection->addChild(OSGShapeCreator::CreateOSGLineDashed(
                                "Dashed_line", osg::Vec3d(0, 0, 0), osg::Vec3d(0, 0, 1), 0.05, 0.05,
                                osg::Vec4d(0, 0, 1, 1), osg::Vec4d(1, 1, 1, 1))
                                .get());
  m_osgConnection->addChild(OSGShapeCreator::CreateOSGPyramid("Pyramid", 1.0, 1.0,
                                                              osg::Vec4d(0, 0, 1, 0.5),
                                                              osg::Vec4d(1, 1, 1, 0.5))
                                .get());
}

ObjectDof::~ObjectDof() {
  if (m_odeJoint) dJointDestroy(m_odeJoint);
  destroyIntermediateBody();
  // The labels are plain pointers owned here, while the OSG nodes are released by their ref_ptr
  // members.
  for (SimOsgText* label : m_vLabels) delete label;
  m_vLabels.clear();
}

// ---------------------------------------------------------------------------------------------
// Attachment

void ObjectDof::AttachPrev(MoveableObject* object) {
  if (!object) SimLogError("0298");
  m_odeBodyPrev = object->GetOdeBody();
  m_prevKind = LK_Moveable;
  m_prevElement = object;
}

void ObjectDof::AttachNext(StaticObject* object) {
  if (!m_odeBodyPrev) SimLogError("0295");
  // Has to run while m_nextKind still describes the old link: once LK_Dof is overwritten, the
  // intermediate body of an earlier attachment would no longer be recognised and destroyed.
  destroyIntermediateBody();
  m_odeBodyNext = nullptr;
  m_nextKind = LK_Static;
  m_nextElement = object;
  if (m_odeJoint) dJointAttach(m_odeJoint, m_odeBodyPrev, nullptr);
  takeAnchorRelativeToNext();
}

void ObjectDof::AttachNext(MoveableObject* object) {
  if (!m_odeBodyPrev) SimLogError("0295");
  if (!object) SimLogError("0296");
  destroyIntermediateBody();
  m_odeBodyNext = object->GetOdeBody();
  m_nextKind = LK_Moveable;
  m_nextElement = object;
  if (m_odeJoint) dJointAttach(m_odeJoint, m_odeBodyPrev, m_odeBodyNext);
  takeAnchorRelativeToNext();
}

// Links this dof to the following one through a body made here and fills in the previous side of
// that dof too. That lets its own AttachNext pass the "0295" check, so a chain is attached from
// front to back.
void ObjectDof::AttachNext(ObjectDof* dof) {
  if (!m_odeBodyPrev) SimLogError("0295");
  if (!dof) SimLogError("0297");
  destroyIntermediateBody();

  dBodyID body = dBodyCreate(m_odeWorldGlobal);
  dMass mass;
  // A small sphere with total mass 0.01 and radius 0.1: the body is there to carry joints, but ODE
  // needs a positive mass.
  dMassSetZero(&mass);
  dMassSetSphereTotal(&mass, 0.01, 0.1);
  dBodySetMass(body, &mass);
  dBodySetPosition(body, m_posAbs[0], m_posAbs[1], m_posAbs[2]);

  m_odeBodyNext = body;
  m_nextKind = LK_Dof;
  m_nextElement = dof;
  dof->m_odeBodyPrev = body;
  dof->m_prevKind = LK_Dof;
  dof->m_prevElement = this;
  if (m_odeJoint) dJointAttach(m_odeJoint, m_odeBodyPrev, body);
  takeAnchorRelativeToNext();
}

void ObjectDof::destroyIntermediateBody() {
  // Only the body this dof made itself; a moveable object's body is never destroyed here.
  if (m_nextKind == LK_Dof && m_odeBodyNext) {
    dBodyDestroy(m_odeBodyNext);
    // m_nextKind stays LK_Dof, so the cleared pointer is what keeps a second call from destroying
    // the body again.
    m_odeBodyNext = nullptr;
  }
}

// Expresses the anchor in the frame of the next element so that Update can carry it along. With
// that element unrotated at (1,0,0) and m_posAbs at (3,0,0) the result is a shift of (2,0,0); if
// the element moves to (5,0,0), the anchor appears at (7,0,0). At attachment the two combine to a
// pure translation, so drawings below m_osgBase can use world directions such as m_axis.
void ObjectDof::takeAnchorRelativeToNext() {
  m_nextTransformAtAttachment = getNextTransform();
  m_anchorRelativeToNext = osg::Matrixd::translate(m_posAbs[0], m_posAbs[1], m_posAbs[2]) *
                           osg::Matrixd::inverse(m_nextTransformAtAttachment);
}

osg::Matrixd ObjectDof::getNextTransform() {
  // A static end has no body attached, so the pose comes from the object's own data: r holds an
  // angle followed by its axis, and the initial position is preferred over the current one.
  if (m_nextKind == LK_Static) {
    StaticObject* object = m_nextElement ? m_nextElement->AsStaticObject() : nullptr;
    if (!object) return osg::Matrixd::identity();
    const double* r = object->GetRotAbsPtr();
    const double* p =
        object->GetPosAbsInitPtr() ? object->GetPosAbsInitPtr() : object->GetPosAbsPtr();
    return osg::Matrixd::rotate(osg::Quat(r[0], osg::Vec3d(r[1], r[2], r[3]))) *
           osg::Matrixd::translate(p[0], p[1], p[2]);
  }
  return bodyTransform(m_odeBodyNext);
}

osg::Matrixd ObjectDof::getPrevTransform() { return bodyTransform(m_odeBodyPrev); }

// Follows m_prevElement back to the dof whose previous link is a moveable object; from the third
// dof that is two steps. A missing link on the way is "0644", so the dofs before this one have to
// be attached first.
MoveableObject* ObjectDof::getChainStart() {
  ObjectDof* dof = this;
  while (dof->m_prevKind != LK_Moveable) {
    if (dof->m_prevKind != LK_Dof || !dof->m_prevElement) SimLogError("0644");
    dof = static_cast<ObjectDof*>(dof->m_prevElement);
  }
  return dof->m_prevElement ? dof->m_prevElement->AsMoveableObject() : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Parameters

void ObjectDof::updateName() {
  std::ostringstream name;
  if (m_idx == kNoIndex)
    name << "?";
  else
    name << m_idx;
  name << "_" << (m_type == DT_Translational ? "Translational" : "Rotational");
  m_name = name.str();
}

void ObjectDof::SetIdx(const unsigned& idx) {
  m_idx = idx;
  updateName();
}

void ObjectDof::SetPosition(double* position) { SimMath::Copy3DPoint(position, m_posAbs); }

// The unit length matters beyond the joint: createGraphicsTranslational multiplies the axis by the
// limits to get points in metres.
void ObjectDof::SetAxis(double* axis) {
  SimMath::Copy3DPoint(axis, m_axis);
  SimMath::MakeUnitVector(m_axis);
}

void ObjectDof::SetPositionRelative(double* fromPrev, double* fromNext) {
  SimMath::Copy3DPoint(fromPrev, m_posRelFromPrev);
  SimMath::Copy3DPoint(fromNext, m_posRelFromNext);
}

void ObjectDof::setJointParam(int parameter, double value) {
  if (!m_odeJoint) return;
  if (m_type == DT_Rotational)
    dJointSetHingeParam(m_odeJoint, parameter, value);
  else if (m_type == DT_Translational)
    dJointSetSliderParam(m_odeJoint, parameter, value);
}

void ObjectDof::SetValidRange(const double& min, const double& max) {
  m_rangeMin = min;
  m_rangeMax = max;
  setJointParam(dParamLoStop, min);
  setJointParam(dParamHiStop, max);
}

// A positive force with target velocity 0 makes the motor brake the joint like friction, up to
// that force; a force of 0 switches the motor off.
void ObjectDof::SetResistance(const double& fResist, const double& velocSpring) {
  m_fResist = fResist;
  m_velocSpring = velocSpring;
  setJointParam(dParamFMax, fResist);
  setJointParam(dParamVel, velocSpring);
}

double ObjectDof::GetValue() {
  if (!m_odeJoint) return 0;
  if (m_type == DT_Rotational) return dJointGetHingeAngle(m_odeJoint);
  if (m_type == DT_Translational) return dJointGetSliderPosition(m_odeJoint);
  return 0;
}

// Distances of a hinge value are taken around the circle. With the range 0 to 1 and the value 6,
// the low limit is 6 away directly but about 0.28 across a full turn, while the high limit is 5 or
// about 1.28 away, so the value becomes just above 0. Clamping as for a slider would have led to
// the high limit. Equal distances go to the high limit.
void ObjectDof::CorrectIfOutOfLimits(double& value) {
  if (value >= m_rangeMin && value <= m_rangeMax) return;
  const double twoPi = 2.0 * SimMath::PI;
  if (m_type == DT_Translational) {
    value = value < m_rangeMin ? m_rangeMin + SimMath::dVerySmallNumber
                               : m_rangeMax - SimMath::dVerySmallNumber;
  } else if (m_type == DT_Rotational) {
    auto distance = [&](double limit) {
      return std::min(std::fabs(value - limit),
                      std::min(std::fabs(value - limit + twoPi), std::fabs(value - limit - twoPi)));
    };
    value = distance(m_rangeMin) < distance(m_rangeMax) ? m_rangeMin + SimMath::dVerySmallNumber
                                                        : m_rangeMax - SimMath::dVerySmallNumber;
  }
}

double ObjectDof::GetRandomValue() {
  // The draw modulo 1001 gives 0 to 1000: in a range of -2 to 2 a draw of 250 gives -1. A range
  // has to be set first, since the width of the initial limits overflows to infinity.
  return m_rangeMin +
         static_cast<double>(SimRandom::Draw() % 1001) / 1000.0 * (m_rangeMax - m_rangeMin);
}

double ObjectDof::GetRandomValue(const double& centre, const double& spread) {
  if (centre > m_rangeMax) SimLogError("0312");
  if (centre < m_rangeMin) SimLogError("0312");
  // With the range 0 to 1, centre 0.9 and spread 0.3 the window is clipped to 0.6 to 1, and a draw
  // of 500 gives 0.8.
  const double low = std::max(m_rangeMin, centre - spread);
  const double high = std::min(m_rangeMax, centre + spread);
  return low + static_cast<double>(SimRandom::Draw() % 1001) / 1000.0 * (high - low);
}

// Switches the joint and the body after it, but not the body before it. Enabling also writes the
// stored range and resistance to the joint again.
void ObjectDof::SetEnable(const bool& enable) {
  if (enable) {
    if (m_odeJoint) dJointEnable(m_odeJoint);
    if (m_odeBodyNext) dBodyEnable(m_odeBodyNext);
    SetValidRange(m_rangeMin, m_rangeMax);
    SetResistance(m_fResist, m_velocSpring);
  } else {
    if (m_odeJoint) dJointDisable(m_odeJoint);
    if (m_odeBodyNext) dBodyDisable(m_odeBodyNext);
  }
}

// Needs the joint attached and the bodies in their initial pose, because ODE measures the joint's
// zero from the body poses at the moment anchor or axis is set. For the same reason the
// intermediate body is moved before the joint calls.
void ObjectDof::SetInitialParametersFromCurrent() {
  m_rangeMinInit = m_rangeMin;
  m_rangeMaxInit = m_rangeMax;
  m_fResistInit = m_fResist;
  m_velocSpringInit = m_velocSpring;
  if (m_nextKind == LK_Dof && m_odeBodyNext)
    dBodySetPosition(m_odeBodyNext, m_posAbs[0], m_posAbs[1], m_posAbs[2]);
  // The rigid-body library aborts the process on an axis it cannot normalise; a dof without a
  // direction (zero or not a number) keeps the joint's previous axis.
  const double axisLength = SimMath::GetLength(m_axis);
  const bool hasAxis = axisLength > 0 && std::isfinite(axisLength);
  if (m_type == DT_Rotational) {
    dJointSetHingeAnchor(m_odeJoint, m_posAbs[0], m_posAbs[1], m_posAbs[2]);
    if (hasAxis) dJointSetHingeAxis(m_odeJoint, m_axis[0], m_axis[1], m_axis[2]);
    createGraphicsRotational();
  } else if (m_type == DT_Translational) {
    if (hasAxis) dJointSetSliderAxis(m_odeJoint, m_axis[0], m_axis[1], m_axis[2]);
    createGraphicsTranslational();
  }
}

void ObjectDof::Reset() {
  if (m_nextKind == LK_Dof && m_odeBodyNext) {
    dBodySetPosition(m_odeBodyNext, m_posAbs[0], m_posAbs[1], m_posAbs[2]);
    dMatrix3 identity;
    dRSetIdentity(identity);
    dBodySetRotation(m_odeBodyNext, identity);
  }
  SetValidRange(m_rangeMinInit, m_rangeMaxInit);
  SetResistance(m_fResistInit, m_velocSpringInit);
}

// ---------------------------------------------------------------------------------------------
// Drawing

void ObjectDof::Update() {
  const osg::Matrixd next = getNextTransform();
  const osg::Matrixd prev = getPrevTransform();
  m_osgBase->setMatrix(m_anchorRelativeToNext * next);
  m_osgPointer->setMatrix(prev);

  const osg::Vec3d pNext = next.getTrans();
  const osg::Vec3d pPrev = prev.getTrans();
  const osg::Vec3d span = pPrev - pNext;
  const double length = span.length();
  // The distance becomes the length and a tenth of it the width factor: bodies 2 m apart give 0.2,
  // 0.2 and 2. Scaling has to come before the turn, while the line still lies along z.
  osg::Matrixd connection = osg::Matrixd::scale(0.1 * length, 0.1 * length, length);
  // Coinciding bodies leave no direction to turn the unit line onto.
  if (length > 0) connection *= osg::Matrixd::rotate(osg::Vec3d(0, 0, 1), span);
  connection *= osg::Matrixd::translate(pNext);
  m_osgConnection->setMatrix(connection);
}

void ObjectDof::SetVisible(const bool& visible) { m_osgGraphics->setNodeMask(visible ? ~0u : 0u); }

// The label belongs to m_vLabels until the destructor deletes it; the caller gets the pointer to
// set the text and must not delete it.
SimOsgText* ObjectDof::addLabel(osg::Group* parent, const osg::Vec4& colour,
                                const osg::Vec3d& position) {
  SimOsgText* label = new SimOsgText();
  m_vLabels.push_back(label);
  osgText::Text* text = label->GetOsgText();
  text->setColor(colour);
  text->setBackdropType(osgText::Text::OUTLINE);
  text->setBackdropColor(osg::Vec4(0.5f, 0.5f, 0.5f, 1.0f));
  label->GetMatrixTransform()->setMatrix(osg::Matrixd::translate(position));
  parent->addChild(label->GetMatrixTransform());
  return label;
}

// Draws the range as two arcs around the axis, one between 0 and each limit. The dof has to be
// attached, as getChainStart and getNextTransform are used.
void ObjectDof::createGraphicsRotational() {
  m_osgGraphics->setName("ObjectDof_rotational");
  if (m_type != DT_Rotational) SimLogError("0643");
  m_osgBase->removeChildren(0, m_osgBase->getNumChildren());
  m_osgPointer->removeChildren(0, m_osgPointer->getNumChildren());

  // Radius: the start object's distance from the axis, at least 0.2.
  double c[3];
  MoveableObject* start = getChainStart();
  if (start && start->GetPosAbsInitPtr())
    SimMath::Copy3DPoint(start->GetPosAbsInitPtr(), c);
  else
    SimMath::Copy3DPoint(m_posAbs, c);
  double onAxis[3];
  SimMath::GetAdd3D(m_posAbs, m_axis, onAxis);
  double r = SimMath::GetPointToLineDistance(m_posAbs, onAxis, c);
  // The negated comparison also turns a distance that is not a number into 0.2.
  if (!(r >= 0.2)) r = 0.2;

  osg::ref_ptr<osg::MatrixTransform> arcMax =
      OSGShapeCreator::CreateOSGArc("rotational_dof_arc_Max", r, 0, m_rangeMax,
                                    osg::Vec4d(1, 1, 0, 0.6), osg::Vec4d(1, 0, 0, 0.2), true);
  osg::ref_ptr<osg::MatrixTransform> arcMin =
      OSGShapeCreator::CreateOSGArc("rotational_dof_arc_Min", r, m_rangeMin, 0,
                                    osg::Vec4d(0, 1, 0, 0.2), osg::Vec4d(1, 1, 0, 0.6), true);
  m_osgBase->addChild(arcMax.get());
  m_osgBase->addChild(arcMin.get());

  const double degMin = SimMath::ToDeg(m_rangeMin);
  const double degMax = SimMath::ToDeg(m_rangeMax);
  std::wostringstream textMin, textMax;
  writeNumber(textMin, degMin, 2);
  writeNumber(textMax, degMax, 2);
  textMin << L"\u00BA";
  textMax << L"\u00BA";
  // The minimum's label hangs below arcMax too, which works because both arcs get the same matrix.
  // With r = 0.5 and a maximum of 90 degrees the maximum's label sits at (0, 0.5, 0).
  addLabel(arcMax.get(), osg::Vec4(1, 1, 0, 1), osg::Vec3d(r, 0, 0))
      ->GetOsgText()
      ->setText(std::wstring(L"0\u00BA").c_str());
  addLabel(arcMax.get(), osg::Vec4(0, 1, 0, 1),
           osg::Vec3d(r * std::cos(m_rangeMin), r * std::sin(m_rangeMin), 0))
      ->GetOsgText()
      ->setText(textMin.str().c_str());
  addLabel(arcMax.get(), osg::Vec4(1, 0, 0, 1),
           osg::Vec3d(r * std::cos(m_rangeMax), r * std::sin(m_rangeMax), 0))
      ->GetOsgText()
      ->setText(textMax.str().c_str());

  // The arcs lie in the plane normal to the axis through the foot of the start object's
  // position, with angle 0 pointing at the start object.
  double d[3], p[3];
  // h is the signed distance along the axis from m_posAbs to the foot of c. With m_posAbs at the
  // origin and the axis along z, c at (1,0,2) gives 2; c at (1,0,-2) projects against the axis and
  // gives -2.
  SimMath::GetDiff3D(c, m_posAbs, d);
  SimMath::GetProjectionOfAOnB(d, m_axis, p);
  double h = SimMath::GetLength(p);
  if (SimMath::GetAngleBetweenVectors(p, m_axis) > SimMath::PI / 2) h = -h;
  osg::Matrixd b = osg::Matrixd::translate(0, 0, h);
  const osg::Vec3d axis = SimMath::ToVec3d(m_axis);
  if (axis.length() > 0) b *= osg::Matrixd::rotate(osg::Vec3d(0, 0, 1), axis);
  // The world pose of the unturned arc, used to measure the angle below. When drawing, m_osgBase
  // contributes the last two factors itself.
  const osg::Matrixd placed = b * m_anchorRelativeToNext * getNextTransform();
  const osg::Vec3d zero = (osg::Matrixd::translate(r, 0, 0) * placed).getTrans();
  const osg::Vec3d centre = placed.getTrans();
  double toZero[3], toStart[3];
  SimMath::Copy3DPoint(zero - centre, toZero);
  SimMath::Copy3DPoint(SimMath::ToVec3d(c) - centre, toStart);
  // Signed angle about the axis from the arc's unturned zero point to the start object; with these
  // along x and y and the axis along z it is a quarter turn. It is applied about local z before b
  // shifts and tilts the arc.
  const double a = SimMath::GetAngleBetweenVectors_signed(toZero, toStart, m_axis);
  const osg::Matrixd arcMatrix = osg::Matrixd::rotate(a, osg::Vec3d(0, 0, 1)) * b;
  arcMax->setMatrix(arcMatrix);
  arcMin->setMatrix(arcMatrix);

  m_osgPointer->addChild(OSGShapeCreator::CreateOSGSphere("dof_object_rotational_pointer",
                                                          osg::Vec3d(0, 0, 0), 0.01 * r,
                                                          osg::Vec4d(1, 0, 0, 1))
                             .get());
}

void ObjectDof::createGraphicsTranslational() {
  m_osgGraphics->setName("ObjectDof_translational");
  if (m_type != DT_Translational) SimLogError("0642");
  m_osgBase->removeChildren(0, m_osgBase->getNumChildren());
  m_osgPointer->removeChildren(0, m_osgPointer->getNumChildren());

  const osg::Vec3d axis = SimMath::ToVec3d(m_axis);
  // Both points are relative to the anchor, the origin of m_osgBase: an axis along x with limits
  // -0.5 and 1.5 gives (-0.5,0,0) and (1.5,0,0).
  const osg::Vec3d pMin = axis * m_rangeMin;
  const osg::Vec3d pMax = axis * m_rangeMax;
  m_osgBase->addChild(OSGShapeCreator::CreateOSGLineGradient("gradient_line", osg::Vec3d(0, 0, 0),
                                                             pMin, osg::Vec4d(1, 1, 0, 1),
                                                             osg::Vec4d(0, 1, 0, 1))
                          .get());
  m_osgBase->addChild(OSGShapeCreator::CreateOSGLineGradient("gradient_line", osg::Vec3d(0, 0, 0),
                                                             pMax, osg::Vec4d(1, 1, 0, 1),
                                                             osg::Vec4d(1, 0, 0, 1))
                          .get());

  std::ostringstream textMin, textMax;
  writeNumber(textMin, m_rangeMin, 3);
  writeNumber(textMax, m_rangeMax, 3);
  textMin << "m";
  textMax << "m";
  addLabel(m_osgBase.get(), osg::Vec4(1, 1, 0, 1), osg::Vec3d(0, 0, 0))
      ->GetOsgText()
      ->setText("0m");
  addLabel(m_osgBase.get(), osg::Vec4(0, 1, 0, 1), pMin)->GetOsgText()->setText(textMin.str());
  addLabel(m_osgBase.get(), osg::Vec4(1, 0, 0, 1), pMax)->GetOsgText()->setText(textMax.str());

  m_osgPointer->addChild(
      OSGShapeCreator::CreateOSGBox("dof_object_translational_pointer", osg::Vec3d(0, 0, 0),
                                    osg::Vec3d(0.025, 0.025, 0.025), osg::Vec4d(1, 0, 0, 1))
          .get());
}

// ---------------------------------------------------------------------------------------------
// Node tree

void ObjectDof::connectPersonal() { SetNodeName(m_name); }

void ObjectDof::validatePersonal(std::stringstream&, std::stringstream&) {}

void ObjectDof::informRemovalOf(KestrumNode*&) {}
