#pragma once
// Named external forces on bones for a host program: they are pushed into the bodies on request
// and drawn as arrows under a group the host provides.
//
// Ownership: the manager owns its forces and deletes them once; it is neither copied nor moved.
#include "CopyPolicy.h"

#include <string>
#include <vector>

#include "Body/BoneForce.h"

namespace osg {
class MatrixTransform;
}

class Bone;

class BoneForceManager {
 public:
  // The parent group receives the arrows; not owned.
  explicit BoneForceManager(osg::MatrixTransform* parent);
  // Owns its forces: a copy would delete them twice.
  VANTOR_NO_COPY_NO_MOVE(BoneForceManager);
  ~BoneForceManager();

  // Nothing for a null bone. Names need not be unique.
  void AddForce(std::string name, double* force, BoneForce::ForceType type, Bone* bone,
                double* point);
  // The first force of that name, or null.
  BoneForce* GetForce(std::string name);
  // Absent names change nothing.
  void SetVectorOfExistingForce(std::string name, double* force);
  // Removes the first force of that name (deleted when owned); absent names change nothing.
  void RemoveForce(std::string name);
  unsigned GetNumForces() const { return static_cast<unsigned>(m_forces.size()); }

  // Places every arrow at its force's point, pointing along the force.
  void UpdateAll();
  // Adds every force to its bone's body.
  void ApplyAllForcesToBones();

 private:
  int getForcePositionInVectorByName(std::string name);
  // Takes the force's arrow off the parent group and deletes the force.
  void deleteForce(BoneForce* force);

  osg::MatrixTransform* m_parent;
  std::vector<BoneForce*> m_forces;
};
