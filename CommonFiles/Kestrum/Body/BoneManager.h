#pragma once
// The virtual human's table of bones and bone groups: one slot per bone id (slot 0 the root
// bone) and the groups in the order they were added. The bones and groups belong to the human
// model; the manager only refers to them, so a copy is another index of the same bones and
// groups, filled independently from then on. Lookups by id, name and name pattern, the body mass
// shared out over the groups, the mass report, centre of mass and collision volume, and the
// per-step update of every bone.
#include "CopyPolicy.h"

#include <string>
#include <vector>

#include "Body/Bone.h"
#include "Body/BoneGeometry.h"
#include "Body/BoneGroup.h"

class HumanModel;

class BoneManager {
 public:
  static const unsigned kNumBoneSlots = 53;

  explicit BoneManager(HumanModel* human);
  VANTOR_DEFAULT_COPY_AND_MOVE(BoneManager);

  // A second bone of one id is fatal 0370.
  void AddBone(Bone* bone);
  Bone* GetBone(const Bone::BID& id) const;
  // The first bone, in id order, of exactly that name; null when none.
  Bone* GetBone(const std::string& name) const;
  Bone* GetBoneRoot() const { return m_bones[0]; }
  unsigned GetNumBonesPresent() const { return m_numBonesPresent; }
  // The bones, in id order, whose name contains the pattern, without regard to case.
  std::vector<Bone*> GetBoneMatches(const std::string& pattern) const;
  // The bone, then depth first the bones below it through its child joints.
  void GetBonesBelow_recursive(Bone* bone, std::vector<Bone*>& out) const;

  // A second group of one region is fatal 0371.
  void AddBoneGroup(BoneGroup* group);
  BoneGroup* GetBoneGroup(const BoneGroup::Region& region) const;
  BoneGroup* GetBoneGroup(Bone* bone) const;
  BoneGroup* GetBoneGroup(const unsigned& index) const { return m_boneGroups[index]; }
  unsigned GetNumBoneGroups() const { return static_cast<unsigned>(m_boneGroups.size()); }

  // Shares the total mass (kg) out over the groups: fixed fractions as they are, the groups
  // with a negative fraction share what is left by their estimated volumes.
  void DistributeMass(const double& totalMass);
  double GetTotalMass() const;
  // "MASS DISTRIBUTION:" with one line per group and the total, to standard output.
  void ReportMassDistribution() const;
  // Mass-weighted mean of the bones' body positions; (0, 0, 0) without mass.
  void ComputeCenterOfMass(double* out) const;
  double GetCollisionVolume() const;
  void SetGeometryMode(BoneGeometry::Mode mode);
  // Bone::Update of every bone, in id order.
  void Update();

 private:
  HumanModel* m_humanModel;
  Bone* m_bones[kNumBoneSlots];
  unsigned m_numBonesPresent;
  std::vector<BoneGroup*> m_boneGroups;
};
