#pragma once
// A static object with a rigid body of its own (a door, a drawer, a lid, a handheld item). Its
// pose follows the body; its geometries give the body its mass distribution; and it holds the
// dof chains that start at it, of which at most one is enabled at a time.
//
// The object does not delete its chains: they are its children in the node tree. A chain whose
// end object leaves the scene is the exception: nothing can hold it any more, so the object
// deletes it (unless the node tree is deleting it already).
#include <sstream>
#include <string>
#include <vector>

#include <ode/common.h>
#include <ode/mass.h>
#include <osg/Group>
#include <osg/ref_ptr>

#include "Scene/StaticObject.h"

class ObjectDofChain;

class MoveableObject : public StaticObject {
 public:
  // Creates the body in the global world; mass is the total mass in kilograms.
  MoveableObject(const std::string& name, const double& mass);
  // Owns its rigid body: a copy would destroy it twice.
  VANTOR_NO_COPY_NO_MOVE(MoveableObject);
  ~MoveableObject() override;

  static MoveableObject* GetFromVectorByName(std::vector<MoveableObject*>& objects,
                                             const std::string& name);

  void SetLinearVelocity(const double* v);
  void SetAngularVelocity(const double* v);
  const double* GetLinearVelocity();
  const double* GetAngularVelocity();

  // The geometry joins the object and the body's mass is recomputed.
  void AddGeometry(ObjectGeometry* geometry);
  void RemoveGeometry(ObjectGeometry* geometry, bool quiet);
  // Attaches every geometry to the body and sums their masses (geometries with a mass
  // distribution factor of 0.0001 or less add nothing), scaled to the total mass. The sum keeps
  // its centre in the object's frame (GetMassDistribution); the body, whose origin stays the
  // object's origin, takes it centred there, as the rigid-body library requires. With a total
  // mass of 0 the body keeps the mass it had.
  void AssignBodyToGeoms();
  // Body := the object's pose, at rest.
  void CopyTransformationToOdeBody();
  // Object := the body's pose; then the poi sets, geometries, dof chains, gesture cameras and the
  // label follow.
  void Update();
  // Back to the initial pose, with the body's velocities and accumulated force and torque
  // cleared; the body's pose itself is set by CopyTransformationToOdeBody.
  void ResetTransformation() override;

  // Dof chains whose start is this object. A chain that starts elsewhere is "0451", a second
  // chain of the same name "0452".
  void AddDofChain(ObjectDofChain* chain);
  // A chain the object does not hold is "0462" unless quiet; the chain is not deleted.
  void RemoveDofChain(ObjectDofChain* chain, bool quiet);
  // Removes and deletes, with their dofs, configurations and drawings, the chains that end at the
  // object; chains the node tree has flagged are only removed (the clean-up pass deletes them).
  void RemoveDofChainsHavingEndObject(StaticObject* object);
  ObjectDofChain* GetDofChain(std::string name);
  int GetDofChainIdx(std::string name);

  // Inline interface.
  // Stores the value only; the body keeps its mass until the next AssignBodyToGeoms.
  void SetMass(double mass) { m_mass = mass; }
  const double& GetMass() { return m_mass; }
  // The geometries' summed mass of the last AssignBodyToGeoms, centre in the object's frame.
  const dMass& GetMassDistribution() { return m_massDistribution; }
  void SetCurrentDofChain(ObjectDofChain* chain) { m_currentDofChain = chain; }
  ObjectDofChain* GetCurrentDofChain() { return m_currentDofChain; }
  void SetInitialDofChain(ObjectDofChain* chain) { m_initialDofChain = chain; }
  ObjectDofChain* GetInitialDofChain() { return m_initialDofChain; }
  unsigned GetNumDofChains() { return static_cast<unsigned>(m_vDofChains.size()); }
  ObjectDofChain* GetDofChain(const unsigned& i) { return m_vDofChains[i]; }
  osg::Group* GetOsgGraphicsDofChains() { return m_osgDofChains.get(); }
  dBodyID const& GetOdeBody() { return m_odeBody; }

 protected:
  void connectPersonal() override;
  void validatePersonal(std::stringstream& errors, std::stringstream& warnings) override;
  void informRemovalOf(KestrumNode*& node) override;

 private:
  dBodyID m_odeBody;
  double m_mass;
  dMass m_massDistribution;
  ObjectDofChain* m_currentDofChain;
  ObjectDofChain* m_initialDofChain;
  std::vector<ObjectDofChain*> m_vDofChains;
  osg::ref_ptr<osg::Group> m_osgDofChains;
};
