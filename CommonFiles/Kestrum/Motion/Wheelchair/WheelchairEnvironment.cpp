#include "Motion/Wheelchair/WheelchairEnvironment.h"

#include <set>
#include <vector>

#include <ode/ode.h>

#include "Body/Bone.h"
#include "Body/BoneManager.h"
#include "Foundation/KestrumObject.h"
#include "Human/Model/HumanModel.h"
#include "Motion/Wheelchair/WheelchairDynamicSpec.h"
#include "Motion/Wheelchair/WheelchairModel.h"
#include "Motion/Wheelchair/WheelchairStateSpace.h"
#include "Scene/MoveableObject.h"
#include "Scene/ObjectGeometry.h"
#include "Scene/SceneModel.h"

namespace {

// One contact pass: the environment and whether every colliding pair was acceptable so far.
struct WheelchairContactPass {
  const WheelchairEnvironment* environment;
  bool valid;
  std::vector<dContactGeom> contacts;
};

KestrumNode* wheelchairGeomOwner(dGeomID geom) {
  const ODEGeomUserData* data = static_cast<const ODEGeomUserData*>(dGeomGetData(geom));
  return data ? data->m_node : nullptr;
}

bool isBoneGeometry(KestrumNode* owner) {
  return owner && owner->GetNodeClassType() == KestrumNode::CT_BoneGeometry;
}

}  // namespace

WheelchairEnvironment::WheelchairEnvironment(WheelchairModel* chair, SceneModel* scene)
    : m_chair(chair), m_scene(scene) {
  if (!chair) KestrumObject::SimLogError("0630");
  if (!scene) KestrumObject::SimLogError("0656");
  m_bodies = scene->GetOdeBodyList();
  m_chairBodies = chair->GetOdeBodyList();
  m_bodies.insert(m_chairBodies.begin(), m_chairBodies.end());
  m_geometries = scene->GetOdeGeomList();
  const auto chairGeoms = chair->GetOdeGeomList();
  m_geometries.insert(chairGeoms.begin(), chairGeoms.end());

  world_ = KestrumObject::GetOdeWorldGlobal();
  collisionSpaces_.push_back(KestrumObject::GetOdeSpaceGlobal());
  stateBodies_.push_back(chair->GetPartBase()->GetOdeBody());
  for (const auto& entry : m_geometries) {
    KestrumNode* object = entry.second ? entry.second->GetNodeParent() : nullptr;
    KestrumNode* model = object ? object->GetNodeParent() : nullptr;
    geomNames_[entry.first] = model ? model->GetNodeClassTypeStr() : chair->GetName();
  }
  verboseContacts_ = false;
  stepSize_ = 0.01;
  maxContacts_ = chair->GetOdeMaxContacts();
  minControlSteps_ = 50;
  maxControlSteps_ = 500;
}

// A bound must be a range, or [0, 0] for a side that gives no force.
bool WheelchairEnvironment::isControlRange(double min, double max) {
  return max > min || (min == 0 && max == 0);
}

void WheelchairEnvironment::SetControlBounds(const double* min, const double* max) {
  for (unsigned i = 0; i < m_controlDimension; ++i)
    if (!isControlRange(min[i], max[i])) KestrumObject::SimLogError("0713");
  for (unsigned i = 0; i < m_controlDimension; ++i) {
    m_min[i] = min[i];
    m_max[i] = max[i];
  }
}

void WheelchairEnvironment::getControlBounds(std::vector<double>& lower,
                                             std::vector<double>& upper) const {
  for (unsigned i = 0; i < m_controlDimension; ++i)
    if (!isControlRange(m_min[i], m_max[i])) KestrumObject::SimLogError("0714");
  lower.assign(m_min, m_min + m_controlDimension);
  upper.assign(m_max, m_max + m_controlDimension);
}

void WheelchairEnvironment::applyControl(const double* control) const {
  m_chair->GetDynamicSpec("Force_RearLeftWheel")->ApplyValue(control[0]);
  m_chair->GetDynamicSpec("Force_RearRightWheel")->ApplyValue(control[1]);
}

void WheelchairEnvironment::setupContact(dGeomID, dGeomID, dContact& contact) const {
  contact.surface.mode = dContactApprox1_1 | dContactApprox1_2;
  contact.surface.mu = dInfinity;
}

bool WheelchairEnvironment::IsChairBody(dBodyID body) const {
  return body && m_chairBodies.count(body) > 0;
}

void WheelchairEnvironment::nearCallback(void* data, dGeomID o1, dGeomID o2) {
  WheelchairContactPass* pass = static_cast<WheelchairContactPass*>(data);
  if (!pass->valid) return;
  if (dGeomIsSpace(o1) || dGeomIsSpace(o2)) {
    dSpaceCollide2(o1, o2, data, &nearCallback);
    if (dGeomIsSpace(o1)) dSpaceCollide(reinterpret_cast<dSpaceID>(o1), data, &nearCallback);
    if (dGeomIsSpace(o2)) dSpaceCollide(reinterpret_cast<dSpaceID>(o2), data, &nearCallback);
    return;
  }
  dBodyID b1 = dGeomGetBody(o1);
  dBodyID b2 = dGeomGetBody(o2);
  if (b1 && b2 && dAreConnectedExcluding(b1, b2, dJointTypeContact)) return;
  KestrumNode* owner1 = wheelchairGeomOwner(o1);
  KestrumNode* owner2 = wheelchairGeomOwner(o2);
  if (owner1 && owner2 && owner1->GetNodeClassType() == KestrumNode::CT_ObjectGeometry &&
      owner2->GetNodeClassType() == KestrumNode::CT_ObjectGeometry &&
      !static_cast<ObjectGeometry*>(owner1)->CanCollideWith(static_cast<ObjectGeometry*>(owner2)))
    return;
  const WheelchairEnvironment* env = pass->environment;
  // The seated human is disabled: its bones are not in the way of the chair.
  const HumanModel* human = env->m_chair->GetHumanModel();
  if (human && !human->IsEnabled() && (isBoneGeometry(owner1) || isBoneGeometry(owner2))) return;
  if (pass->contacts.empty()) return;
  const int n = dCollide(o1, o2, static_cast<int>(pass->contacts.size()), pass->contacts.data(),
                         sizeof(dContactGeom));
  if (n <= 0) return;
  // Only the chair is driven by contacts: any other body stays where it is.
  dBodyID chair1 = env->IsChairBody(b1) ? b1 : nullptr;
  dBodyID chair2 = env->IsChairBody(b2) ? b2 : nullptr;
  if (chair1 || chair2) {
    for (int i = 0; i < n; ++i) {
      dContact contact{};
      env->setupContact(o1, o2, contact);
      contact.geom = pass->contacts[i];
      dJointID joint = dJointCreateContact(env->world_, env->contactGroup_, &contact);
      dJointAttach(joint, chair1, chair2);
    }
  }
  pass->valid = WheelchairStateSpace::IsCollisionValid(owner1, owner2, pass->contacts.data(), n);
}

bool WheelchairEnvironment::RunCollisionPass() const {
  WheelchairContactPass pass{this, true, std::vector<dContactGeom>(maxContacts_)};
  dJointGroupEmpty(contactGroup_);
  for (dSpaceID space : collisionSpaces_)
    if (space) dSpaceCollide(space, &pass, &nearCallback);
  return pass.valid;
}

void WheelchairEnvironment::SaveOutsideBodies() {
  m_saved.clear();
  // The scene's bodies and those of the human seated in the chair.
  std::set<dBodyID> outside;
  for (const auto& entry : m_bodies) outside.insert(entry.first);
  if (HumanModel* human = m_chair->GetHumanModel()) {
    std::vector<Bone*> bones;
    BoneManager* manager = human->GetBoneManager();
    if (manager->GetBoneRoot()) manager->GetBonesBelow_recursive(manager->GetBoneRoot(), bones);
    for (Bone* bone : bones) outside.insert(bone->GetOdeBody());
  }
  for (dBodyID body : outside) {
    if (!body || IsChairBody(body)) continue;
    SavedBody saved{};
    saved.body = body;
    for (int i = 0; i < 3; ++i) {
      saved.position[i] = dBodyGetPosition(body)[i];
      saved.linear[i] = dBodyGetLinearVel(body)[i];
      saved.angular[i] = dBodyGetAngularVel(body)[i];
    }
    for (int i = 0; i < 4; ++i) saved.quaternion[i] = dBodyGetQuaternion(body)[i];
    saved.enabled = dBodyIsEnabled(body) != 0;
    m_saved.push_back(saved);
    dBodyDisable(body);
  }
}

void WheelchairEnvironment::RestoreOutsideBodies() {
  for (const SavedBody& saved : m_saved) {
    dBodySetPosition(saved.body, saved.position[0], saved.position[1], saved.position[2]);
    dBodySetQuaternion(saved.body, saved.quaternion);
    dBodySetLinearVel(saved.body, saved.linear[0], saved.linear[1], saved.linear[2]);
    dBodySetAngularVel(saved.body, saved.angular[0], saved.angular[1], saved.angular[2]);
    if (saved.enabled)
      dBodyEnable(saved.body);
    else
      dBodyDisable(saved.body);
  }
  m_saved.clear();
}
