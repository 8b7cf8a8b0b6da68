#include "Motion/Wheelchair/WheelchairState.h"

#include <atomic>
#include <iomanip>
#include <sstream>

#include <ode/ode.h>
#include <ompl/base/spaces/RealVectorStateSpace.h>
#include <ompl/base/spaces/SO2StateSpace.h>
#include <osg/Matrixd>

#include "Foundation/KestrumObject.h"
#include "Foundation/SimMath.h"
#include "Scene/MoveableObject.h"
#include "Scene/ObjectDof.h"
#include "Scene/ObjectDofChain.h"

namespace {

std::atomic<long> s_liveStates{0};

using RealVector = ompl::base::RealVectorStateSpace::StateType;
using SO2 = ompl::base::SO2StateSpace::StateType;

void copy3(const dReal* from, double* to) {
  for (int i = 0; i < 3; ++i) to[i] = from[i];
}

// The first dof of the part's first chain, read from its joint; 0 without one.
double wheelchairJointValue(MoveableObject* part) {
  if (part->GetNumDofChains() == 0) return 0;
  ObjectDofChain* chain = part->GetDofChain(0u);
  if (chain->GetNumDof() == 0) return 0;
  ObjectDof* dof = chain->GetDof(0);
  dJointID joint = dof->GetOdeJoint();
  if (!joint) return 0;
  if (dof->GetType() == ObjectDof::DT_Rotational && dJointGetType(joint) == dJointTypeHinge)
    return dJointGetHingeAngle(joint);
  if (dof->GetType() == ObjectDof::DT_Translational && dJointGetType(joint) == dJointTypeSlider)
    return dJointGetSliderPosition(joint);
  return 0;
}

}  // namespace

WheelchairState::WheelchairState(const WheelchairModel::DofType& type) : m_dofType(type) {
  ++s_liveStates;
}

WheelchairState::~WheelchairState() { --s_liveStates; }

long WheelchairState::GetNumLive() { return s_liveStates; }

double* WheelchairState::vector(unsigned index) const {
  return components[index]->as<RealVector>()->values;
}

void WheelchairState::ReadFrom(WheelchairModel* chair) {
  if (m_dofType != WheelchairModel::DT_12_7_7_7_7_7_7) KestrumObject::SimLogError("0659");
  const dBodyID base = chair->GetPartBase()->GetOdeBody();
  copy3(dBodyGetPosition(base), vector(0));
  const dReal* q = dBodyGetQuaternion(base);
  auto& rot = QuatAbs();
  rot.w = q[0];
  rot.x = q[1];
  rot.y = q[2];
  rot.z = q[3];
  copy3(dBodyGetLinearVel(base), vector(2));
  copy3(dBodyGetAngularVel(base), vector(3));
  unsigned j = 0;
  for (unsigned i = 0; i < chair->GetNumParts(); ++i) {
    if (i == chair->GetPartBaseIdx()) continue;
    MoveableObject* part = chair->GetPart(i);
    components[4 + 3 * j]->as<SO2>()->value = wheelchairJointValue(part);
    copy3(dBodyGetLinearVel(part->GetOdeBody()), vector(5 + 3 * j));
    copy3(dBodyGetAngularVel(part->GetOdeBody()), vector(6 + 3 * j));
    ++j;
  }
}

void WheelchairState::WriteTo(WheelchairModel* chair) const {
  if (m_dofType != WheelchairModel::DT_12_7_7_7_7_7_7)
    KestrumObject::SimLogError("0659: Invalid type declaration of Wheelchair State");
  const auto& rot = GetQuatAbs();
  const double* p = vector(0);
  const osg::Matrixd m = osg::Matrixd::rotate(osg::Quat(rot.x, rot.y, rot.z, rot.w)) *
                         osg::Matrixd::translate(p[0], p[1], p[2]);
  const dBodyID base = chair->GetPartBase()->GetOdeBody();
  const double* v = vector(2);
  const double* w = vector(3);
  dBodySetLinearVel(base, v[0], v[1], v[2]);
  dBodySetAngularVel(base, w[0], w[1], w[2]);
  unsigned j = 0;
  for (unsigned i = 0; i < chair->GetNumParts(); ++i) {
    if (i == chair->GetPartBaseIdx()) continue;
    MoveableObject* part = chair->GetPart(i);
    WheelchairModel::PartInfo* info = chair->GetPartInfo(part);
    info->rotation = osg::Quat(components[4 + 3 * j]->as<SO2>()->value, info->localAxis);
    const double* pv = vector(5 + 3 * j);
    const double* pw = vector(6 + 3 * j);
    dBodySetLinearVel(part->GetOdeBody(), pv[0], pv[1], pv[2]);
    dBodySetAngularVel(part->GetOdeBody(), pw[0], pw[1], pw[2]);
    ++j;
  }
  chair->GetPartInfo(chair->GetPartBase())->ApplyTransform(m);
}

void WheelchairState::SetZeroTransform(WheelchairModel* chair) {
  if (m_dofType != WheelchairModel::DT_12_7_7_7_7_7_7) KestrumObject::SimLogError("0667");
  m_flags = 0;
  double* p = vector(0);
  p[0] = p[1] = 0;
  p[2] = chair->GetDistanceFromLowerPoint();
  QuatAbs().setIdentity();
  for (unsigned c = 2; c < 22; ++c) {
    if (c >= 4 && (c - 4) % 3 == 0) {
      components[c]->as<SO2>()->value = 0;
      continue;
    }
    double* values = vector(c);
    values[0] = values[1] = values[2] = 0;
  }
}

void WheelchairState::Fix(WheelchairModel* chair) {
  if (m_dofType != WheelchairModel::DT_12_7_7_7_7_7_7) KestrumObject::SimLogError("0672");
  auto& rot = QuatAbs();
  double q[4] = {rot.w, rot.x, rot.y, rot.z};
  chair->ConvertTransformBaseToValid(PosAbs(), q, false);
  rot.w = q[0];
  rot.x = q[1];
  rot.y = q[2];
  rot.z = q[3];
}

double* WheelchairState::PosAbs() {
  if (m_dofType != WheelchairModel::DT_12_7_7_7_7_7_7) KestrumObject::SimLogError("0665");
  return vector(0);
}

ompl::base::SO3StateSpace::StateType& WheelchairState::QuatAbs() {
  if (m_dofType != WheelchairModel::DT_12_7_7_7_7_7_7) KestrumObject::SimLogError("0666");
  return *components[1]->as<ompl::base::SO3StateSpace::StateType>();
}

void WheelchairState::GetQuatAbs(double* out) const {
  if (m_dofType != WheelchairModel::DT_12_7_7_7_7_7_7) {
    out[0] = 1;
    out[1] = out[2] = out[3] = 0;
    return;
  }
  const auto& rot = GetQuatAbs();
  out[0] = rot.w;
  out[1] = rot.x;
  out[2] = rot.y;
  out[3] = rot.z;
}

void WheelchairState::GetForwardDirection(double* out) const {
  if (m_dofType != WheelchairModel::DT_12_7_7_7_7_7_7) {
    out[0] = out[1] = out[2] = 0;
    return;
  }
  const double forward[3] = {0, -1, 0};
  const auto& rot = GetQuatAbs();
  SimMath::RotateVectorByQuaternion(forward, rot.w, rot.x, rot.y, rot.z, out);
}

double* WheelchairState::VelocityLinear(const unsigned& i) {
  if (m_dofType != WheelchairModel::DT_12_7_7_7_7_7_7) KestrumObject::SimLogError("0668");
  return vector(3 * i + 2);
}

double* WheelchairState::VelocityAngular(const unsigned& i) {
  if (m_dofType != WheelchairModel::DT_12_7_7_7_7_7_7) KestrumObject::SimLogError("0668");
  return vector(3 * i + 3);
}

double& WheelchairState::LocalAngle(const unsigned& j) {
  if (m_dofType != WheelchairModel::DT_12_7_7_7_7_7_7) KestrumObject::SimLogError("0668");
  return components[4 + 3 * j]->as<SO2>()->value;
}

std::string WheelchairState::Print() const {
  if (m_dofType != WheelchairModel::DT_12_7_7_7_7_7_7) return "";
  std::ostringstream out;
  out << std::setprecision(6);
  auto triple = [&out](const char* label, const double* v) {
    out << label << " (" << v[0] << ", " << v[1] << ", " << v[2] << ")";
  };
  double q[4];
  GetQuatAbs(q);
  triple("position", vector(0));
  out << " orientation (" << q[0] << ", " << q[1] << ", " << q[2] << ", " << q[3] << ")";
  triple(" linear velocity", vector(2));
  triple(" angular velocity", vector(3));
  out << "\n";
  for (unsigned j = 0; j < 6; ++j) {
    out << "part " << j + 1 << ": angle " << components[4 + 3 * j]->as<SO2>()->value;
    triple(" linear velocity", vector(5 + 3 * j));
    triple(" angular velocity", vector(6 + 3 * j));
    out << "\n";
  }
  return out.str();
}
