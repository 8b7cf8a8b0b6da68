// The contact pass of the simulation: the ODE near callback and the two ways to run it.
#include <cmath>

#include <ode/ode.h>

#include "Human/Model/HumanModel.h"
#include "Motion/Wheelchair/WheelchairModel.h"
#include "Scene/ObjectGeometry.h"
#include "Simulation/Simulation.h"

namespace {

KestrumNode* geomOwner(dGeomID geom) {
  const ODEGeomUserData* data = static_cast<const ODEGeomUserData*>(dGeomGetData(geom));
  return data ? data->m_node : nullptr;
}

// Pairs the scene's rules or a disabled human keep apart.
bool ownersMayCollide(KestrumNode* owner1, KestrumNode* owner2, HumanModel* human) {
  if (!owner1 || !owner2) return true;
  if (owner1->GetNodeClassType() == KestrumNode::CT_ObjectGeometry &&
      owner2->GetNodeClassType() == KestrumNode::CT_ObjectGeometry)
    return static_cast<ObjectGeometry*>(owner1)->CanCollideWith(
        static_cast<ObjectGeometry*>(owner2));
  if (human && !human->IsEnabled() &&
      (owner1->GetNodeClassType() == KestrumNode::CT_BoneGeometry ||
       owner2->GetNodeClassType() == KestrumNode::CT_BoneGeometry))
    return false;
  return true;
}

}  // namespace

void Simulation::ODECollisionCallback(void* data, dGeomID o1, dGeomID o2) {
  ODECollisionCallbackParam* param = static_cast<ODECollisionCallbackParam*>(data);
  if (param->m_bCheckValidity && !param->m_bValid) return;
  if (param->m_bCollided && param->m_bNoContactJoints) return;
  Simulation* sim = param->m_simulation;
  if (dGeomIsSpace(o1) || dGeomIsSpace(o2)) {
    dSpaceCollide2(o1, o2, data, &ODECollisionCallback);
    // A space is met once for every space or geometry that its box overlaps; its own pairs are
    // collided at the first meeting only, or two objects of one space would get their contacts
    // once for each neighbour of that space. A record kept from pass to pass starts a new pass
    // once the contact group has been emptied.
    sim->m_collidedSpaces.FollowContactGroup(param->m_pass, sim->m_odeContactGroup);
    for (dGeomID space : {o1, o2})
      if (dGeomIsSpace(space) && sim->m_collidedSpaces.FirstMeeting(param->m_pass, space))
        dSpaceCollide(reinterpret_cast<dSpaceID>(space), data, &ODECollisionCallback);
    return;
  }
  dBodyID b1 = dGeomGetBody(o1);
  dBodyID b2 = dGeomGetBody(o2);
  if (b1 && b2 && dAreConnectedExcluding(b1, b2, dJointTypeContact)) return;
  KestrumNode* owner1 = geomOwner(o1);
  KestrumNode* owner2 = geomOwner(o2);
  if (!ownersMayCollide(owner1, owner2, sim->m_humanModel)) return;

  const int n = dCollide(o1, o2, static_cast<int>(sim->m_odeMaxContacts), sim->m_odeContacts.data(),
                         sizeof(dContactGeom));
  if (n <= 0) return;
  param->m_bCollided = true;
  if (!param->m_bNoContactJoints) {
    for (int i = 0; i < n; ++i) {
      dContact contact{};
      contact.surface.mode = dContactApprox1;
      contact.surface.mu = dInfinity;
      contact.geom = sim->m_odeContacts[i];
      dJointID joint = dJointCreateContact(m_odeWorldGlobal, sim->m_odeContactGroup, &contact);
      dJointAttach(joint, b1, b2);
    }
  }
  if (param->m_bCheckValidity) {
    if (!param->m_validityFunction)
      SimLogError(
          "0658: Collision validity checked, but no callback validity function has been "
          "provided.");
    int count = n;
    param->m_bValid = param->m_validityFunction(owner1, owner2, sim->m_odeContacts.data(), &count);
  }
}

bool Simulation::RunCollisionCheck(dSpaceID space, bool noContactJoints) {
  ODECollisionCallbackParam param(this, noContactJoints);
  RunCollisionCheck(space, param);
  return param.m_bCollided;
}

void Simulation::RunCollisionCheck(dSpaceID space, ODECollisionCallbackParam& param) {
  param.m_pass = CollidedSpaces::NewPass();
  dJointGroupEmpty(m_odeContactGroup);
  if (space) dSpaceCollide(space, &param, &ODECollisionCallback);
}

void Simulation::SetOdeMaxContacts(const unsigned& n) {
  m_odeMaxContacts = n;
  m_odeContacts.assign(n, dContactGeom{});
  if (m_wheelchairModel) m_wheelchairModel->SetOdeMaxContacts(n);
}
