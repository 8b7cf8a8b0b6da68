#pragma once
// The bones of one body region (head, torso, an arm, a hand, a leg, a foot). The group owns the
// region's collision space, into which the node tree puts its bones' collision primitives,
// receives a share of the human's mass and distributes it over its bones, and tests collisions
// between regions.
//
// Ownership: the group owns its space and destroys it once; it is neither copied nor moved.
#include <sstream>
#include <string>
#include <vector>

#include <ode/collision.h>
#include <ode/common.h>

#include "Foundation/KestrumNode.h"
#include "Foundation/KestrumObject.h"

class Bone;

class BoneGroup : public KestrumNode, public KestrumObject {
 public:
  // One bit per region.
  enum Region {
    Undefined = 0,
    Head = 1,
    Torso = 2,
    LeftArm = 4,
    RightArm = 8,
    LeftHand = 16,
    RightHand = 32,
    LeftLeg = 64,
    RightLeg = 128,
    Control = 256,
    LeftFoot = 512,
    RightFoot = 1024
  };

  // Region 0 is the fatal error "0372". A negative mass share asks for an estimate from the
  // group's volume.
  BoneGroup(const Region& region, const double& massShare);
  // Owns its collision space: a copy would destroy it twice.
  VANTOR_NO_COPY_NO_MOVE(BoneGroup);
  ~BoneGroup() override;

  // The empty text for values outside the table.
  static std::string RegionToString(const Region& region);
  // "Head" to "RightFoot"; any other text, "Undefined" included, gives Undefined.
  static Region StringToRegion(const std::string& text);

  // A null bone is the fatal error "0373".
  void AddBone(Bone* bone);
  // Sum of the bones' masses.
  double GetMass() const;
  // The first bone that has no parent joint or whose parent joint's parent bone is outside the
  // group; null when there is none.
  Bone* GetLocalRootBone() const;
  bool IsBelongingToGroup(Bone* bone) const;
  // Whether a colliding bone of this group touches a colliding bone of the other group, pairs of
  // parent and child bones excluded. Up to maxContacts contacts are written to the buffer.
  bool IsCollidingWith(BoneGroup* other, const int& maxContacts, dContactGeom* contacts);
  // Sum of the products of the box extents over the bones with a shape.
  double EstimateGroupVolume_fromOBB() const;
  // Sum of the bones' volumes.
  double EstimateGroupVolume_fromPrimitives() const;
  // Torso: mass / count to every bone; other regions: by the mean of box and shape volume shares.
  void DistributeMassToBones(const double& mass);

  const Region& GetRegion() const { return m_region; }
  const dSpaceID& GetOdeSpace() const { return m_odeSpace; }
  const std::vector<Bone*>& GetBoneVector() const { return m_bones; }
  unsigned GetNumBones() const { return static_cast<unsigned>(m_bones.size()); }
  Bone* GetBone(const unsigned& index) const { return m_bones[index]; }
  const double& GetMassPercent() const { return m_massPercent; }
  void SetMassPercent(const double& share) { m_massPercent = share; }

 protected:
  void connectPersonal() override;
  void validatePersonal(std::stringstream& errors, std::stringstream& warnings) override;
  void informRemovalOf(KestrumNode*& node) override;
  void connectOdeGeometryPersonal() override;

 private:
  // Destroys the space (the destructor).
  void releaseSpace();

  Region m_region;
  dSpaceID m_odeSpace;
  std::vector<Bone*> m_bones;
  double m_massPercent;
};
