#pragma once
// Named external forces on bones for a host program: they are pushed into the bodies on request
// and drawn as arrows under a group the host provides.
#include <string>
#include <vector>

#include "Human/BoneForce.h"

namespace osg {
class MatrixTransform;
}

class Bone;

class BoneForceManager {
 public:
  // The parent group receives the arrows; not owned.
  explicit BoneForceManager(osg::MatrixTransform* parent);
  // Copies share the forces.
  BoneForceManager(const BoneForceManager& other) = default;
  BoneForceManager& operator=(const BoneForceManager& other) = default;
  ~BoneForceManager();

  // Nothing for a null bone. Names need not be unique.
  void AddForce(std::string name, double* force, BoneForce::ForceType type, Bone* bone,
                double* point);
  // The first force of that name, or null.
  BoneForce* GetForce(std::string name);
  // Absent names change nothing.
  void SetVectorOfExistingForce(std::string name, double* force);
  // Removes the first force of that name; absent names change nothing.
  void RemoveForce(std::string name);
  unsigned GetNumForces() const { return static_cast<unsigned>(m_forces.size()); }

  // Places every arrow at its force's point, pointing along the force.
  void UpdateAll();
  // Adds every force to its bone's body.
  void ApplyAllForcesToBones();

 private:
  int getForcePositionInVectorByName(std::string name);

  osg::MatrixTransform* m_parent;
  std::vector<BoneForce*> m_forces;
};
