#include "Motion/Wheelchair/WheelchairStateSpace.h"

#include <cmath>
#include <memory>
#include <mutex>

#include <ode/ode.h>
#include <ompl/base/spaces/RealVectorStateSpace.h>
#include <ompl/base/spaces/SO2StateSpace.h>
#include <ompl/base/spaces/SO3StateSpace.h>

#include "Foundation/KestrumObject.h"
#include "Motion/Wheelchair/WheelchairEnvironment.h"
#include "Motion/Wheelchair/WheelchairModel.h"
#include "Motion/Wheelchair/WheelchairProjectionEvaluator.h"
#include "Motion/Wheelchair/WheelchairState.h"
#include "Motion/Wheelchair/WheelchairStateSampler.h"
#include "Scene/MoveableObject.h"
#include "Scene/ObjectGeometry.h"

namespace ob = ompl::base;

namespace {

using RealVector = ob::RealVectorStateSpace::StateType;

// The class type of the model that owns a geometry's object, or -1.
int wheelchairModelType(ObjectGeometry* geometry) {
  KestrumNode* object = geometry->GetNodeParent();
  KestrumNode* model = object ? object->GetNodeParent() : nullptr;
  return model ? static_cast<int>(model->GetNodeClassType()) : -1;
}

}  // namespace

WheelchairStateSpace::WheelchairStateSpace(WheelchairModel* chair,
                                           WheelchairEnvironment* environment)
    : m_chair(chair), m_environment(environment) {
  if (chair->GetPartBaseIdx() == 0xFFFFFFFFu) KestrumObject::SimLogError("0631");
  type_ = 9;
  setName("Wheelchair:" + getName());
  if (chair->GetDofType() == WheelchairModel::DT_12_7_7_7_7_7_7) {
    if (chair->GetNumParts() != 7)
      KestrumObject::SimLogError(
          "0660: Wheelchair State Type is incompatible with current Wheelchair Model");
    const std::string base = chair->GetPartBase()->GetName();
    auto add = [&](const ob::StateSpacePtr& space, double weight, const char* suffix,
                   std::vector<unsigned>& indices) {
      space->setName(space->getName() + ":" + base + suffix);
      indices.push_back(getSubspaceCount());
      addSubspace(space, weight);
    };
    add(std::make_shared<ob::RealVectorStateSpace>(3), 1.0, ":position", m_positionIndices);
    add(std::make_shared<ob::SO3StateSpace>(), 0.5, ":orientation", m_orientationIndices);
    add(std::make_shared<ob::RealVectorStateSpace>(3), 0, ":linearVelocity",
        m_linearVelocityIndices);
    add(std::make_shared<ob::RealVectorStateSpace>(3), 0, ":angularVelocity",
        m_angularVelocityIndices);
    for (unsigned j = 0; j < 6; ++j) {
      add(std::make_shared<ob::SO2StateSpace>(), 0, ":localAngle", m_localAngleIndices);
      add(std::make_shared<ob::RealVectorStateSpace>(3), 0, ":linearVelocity",
          m_linearVelocityIndices);
      add(std::make_shared<ob::RealVectorStateSpace>(3), 0, ":angularVelocity",
          m_angularVelocityIndices);
    }
  }
  setDefaultBounds();
}

void WheelchairStateSpace::setDefaultBounds() {
  ob::RealVectorBounds linear(3), angular(3), volume(3);
  linear.setLow(-10);
  linear.setHigh(10);
  angular.setLow(-10 * M_PI);
  angular.setHigh(10 * M_PI);
  setLinearVelocityBounds(linear);
  setAngularVelocityBounds(angular);
  volume.setLow(-3);
  volume.setHigh(3);
  volume.setLow(2, 0);
  volume.setHigh(2, 6);
  setVolumeBounds(volume);
}

void WheelchairStateSpace::SetVolumeBounds(const double* min, const double* max) {
  ob::RealVectorBounds bounds(3);
  for (unsigned i = 0; i < 3; ++i) {
    bounds.setLow(i, min[i]);
    bounds.setHigh(i, max[i]);
  }
  setVolumeBounds(bounds);
}

void WheelchairStateSpace::setVolumeBounds(const ob::RealVectorBounds& bounds) {
  for (unsigned i : m_positionIndices)
    components_[i]->as<ob::RealVectorStateSpace>()->setBounds(bounds);
}

double WheelchairStateSpace::GetVolumeBoundMin(const unsigned& i) const {
  return components_[m_positionIndices.at(0)]->as<ob::RealVectorStateSpace>()->getBounds().low[i];
}

double WheelchairStateSpace::GetVolumeBoundMax(const unsigned& i) const {
  return components_[m_positionIndices.at(0)]->as<ob::RealVectorStateSpace>()->getBounds().high[i];
}

void WheelchairStateSpace::setLinearVelocityBounds(const ob::RealVectorBounds& bounds) {
  for (unsigned i : m_linearVelocityIndices)
    components_[i]->as<ob::RealVectorStateSpace>()->setBounds(bounds);
}

void WheelchairStateSpace::setAngularVelocityBounds(const ob::RealVectorBounds& bounds) {
  for (unsigned i : m_angularVelocityIndices)
    components_[i]->as<ob::RealVectorStateSpace>()->setBounds(bounds);
}

bool WheelchairStateSpace::satisfiesBoundsExceptRotation(const WheelchairState* state) const {
  for (const auto* list : {&m_positionIndices, &m_linearVelocityIndices, &m_angularVelocityIndices})
    for (unsigned i : *list)
      if (!components_[i]->satisfiesBounds(state->components[i])) return false;
  return true;
}

void WheelchairStateSpace::ReadState(WheelchairState* state) const { state->ReadFrom(m_chair); }

void WheelchairStateSpace::WriteState(const WheelchairState* state) const {
  state->WriteTo(m_chair);
}

bool WheelchairStateSpace::EvaluateCollision(const WheelchairState* state) const {
  if (state->GetFlags() & WheelchairState::F_CollisionEvaluated)
    return (state->GetFlags() & WheelchairState::F_CollisionFree) != 0;
  std::lock_guard<std::mutex> lock(m_environment->mutex_);
  state->WriteTo(m_chair);
  const bool valid = m_environment->RunCollisionPass();
  auto* mutableState = const_cast<WheelchairState*>(state);
  std::uint8_t flags = mutableState->GetFlags() | WheelchairState::F_CollisionEvaluated;
  flags = valid ? (flags | WheelchairState::F_CollisionFree)
                : (flags & ~WheelchairState::F_CollisionFree);
  mutableState->SetFlags(flags);
  return valid;
}

bool WheelchairStateSpace::IsCollisionValid(KestrumNode* node1, KestrumNode* node2,
                                            dContactGeom* contacts, const int& n) {
  if (!node1 || !node2 || node1->GetNodeClassType() != KestrumNode::CT_ObjectGeometry ||
      node2->GetNodeClassType() != KestrumNode::CT_ObjectGeometry)
    return true;
  ObjectGeometry* g1 = static_cast<ObjectGeometry*>(node1);
  ObjectGeometry* g2 = static_cast<ObjectGeometry*>(node2);
  if (g1->IsFloor() != g2->IsFloor()) {
    for (int i = 0; i < n; ++i)
      if (contacts[i].depth > 0.005) return false;
    return true;
  }
  const int t1 = wheelchairModelType(g1), t2 = wheelchairModelType(g2);
  const int chair = KestrumNode::CT_WheelchairModel, scene = KestrumNode::CT_SceneModel;
  return !((t1 == chair && t2 == scene) || (t1 == scene && t2 == chair));
}

void WheelchairStateSpace::copyState(ob::State* destination, const ob::State* source) const {
  CompoundStateSpace::copyState(destination, source);
  static_cast<WheelchairState*>(destination)
      ->SetFlags(static_cast<const WheelchairState*>(source)->GetFlags());
}

void WheelchairStateSpace::interpolate(const ob::State* from, const ob::State* to, double t,
                                       ob::State* state) const {
  CompoundStateSpace::interpolate(from, to, t, state);
  static_cast<WheelchairState*>(state)->SetFlags(0);
}

ob::StateSamplerPtr WheelchairStateSpace::allocDefaultStateSampler() const {
  return std::make_shared<WheelchairStateSampler>(m_chair, this,
                                                  CompoundStateSpace::allocDefaultStateSampler());
}

ob::StateSamplerPtr WheelchairStateSpace::allocStateSampler() const {
  ob::StateSamplerPtr sampler = CompoundStateSpace::allocStateSampler();
  if (std::dynamic_pointer_cast<WheelchairStateSampler>(sampler)) return sampler;
  return std::make_shared<WheelchairStateSampler>(m_chair, this, sampler);
}

ob::State* WheelchairStateSpace::allocState() const {
  auto* state = new WheelchairState(m_chair->GetDofType());
  state->components = new ob::State*[componentCount_];
  for (unsigned i = 0; i < componentCount_; ++i)
    state->components[i] = components_[i]->allocState();
  return state;
}

void WheelchairStateSpace::freeState(ob::State* state) const {
  auto* chairState = static_cast<WheelchairState*>(state);
  for (unsigned i = 0; i < componentCount_; ++i)
    components_[i]->freeState(chairState->components[i]);
  delete[] chairState->components;
  chairState->components = nullptr;
  delete chairState;
}

void WheelchairStateSpace::registerProjections() {
  registerDefaultProjection(std::make_shared<WheelchairProjectionEvaluator>(m_chair, this));
}
