/*
 * Indexes the human's bones by id and its bone groups by order of adding, and works out mass and
 * volume over them. The bone table may have gaps, so each walk over it skips empty slots. Mass
 * flows from DistributeMass through the groups to their bones; GetTotalMass and the report read it
 * back from the groups, while ComputeCenterOfMass reads it from the ODE bodies. Groups must
 * therefore be added before the mass is shared out.
 */
#include "Body/BoneManager.h"

#include <iostream>
#include <sstream>

#include <ode/ode.h>

#include "Body/BoneJoint.h"
#include "Foundation/KestrumObject.h"
#include "Foundation/SimXml.h"

BoneManager::BoneManager(HumanModel* human) : m_humanModel(human), m_numBonesPresent(0) {
  for (unsigned i = 0; i < kNumBoneSlots; ++i) m_bones[i] = nullptr;
}

void BoneManager::AddBone(Bone* bone) {
  const unsigned id = static_cast<unsigned>(bone->GetID());
  if (m_bones[id])
    KestrumObject::SimLogError("0370: cannot add bone: a bone with the same id already exists");
  m_bones[id] = bone;
  ++m_numBonesPresent;
}

Bone* BoneManager::GetBone(const Bone::BID& id) const {
  // The cast turns a negative id into a very large number, so the single comparison rejects ids on
  // both sides of the range.
  const unsigned i = static_cast<unsigned>(id);
  return i < kNumBoneSlots ? m_bones[i] : nullptr;
}

Bone* BoneManager::GetBone(const std::string& name) const {
  for (Bone* bone : m_bones)
    if (bone && bone->GetName() == name) return bone;
  return nullptr;
}

std::vector<Bone*> BoneManager::GetBoneMatches(const std::string& pattern) const {
  const std::string lower = SimXml::ConvertToLowercase(pattern);
  std::vector<Bone*> matches;
  for (Bone* bone : m_bones)
    if (bone && SimXml::ConvertToLowercase(bone->GetName()).find(lower) != std::string::npos)
      matches.push_back(bone);
  return matches;
}

void BoneManager::GetBonesBelow_recursive(Bone* bone, std::vector<Bone*>& out) const {
  out.push_back(bone);
  for (unsigned i = 0; i < bone->GetNumChildren(); ++i)
    if (Bone* child = bone->GetChild(i)->GetBoneChild()) GetBonesBelow_recursive(child, out);
}

void BoneManager::AddBoneGroup(BoneGroup* group) {
  // Regions are kept unique because the lookup by region returns the first match and would never
  // reach a second group.
  if (GetBoneGroup(group->GetRegion())) KestrumObject::SimLogError("0371");
  m_boneGroups.push_back(group);
}

BoneGroup* BoneManager::GetBoneGroup(const BoneGroup::Region& region) const {
  for (BoneGroup* group : m_boneGroups)
    if (group->GetRegion() == region) return group;
  return nullptr;
}

// Searches the member lists of the groups in order; a bone that is in no group gives null.
BoneGroup* BoneManager::GetBoneGroup(Bone* bone) const {
  for (BoneGroup* group : m_boneGroups)
    for (Bone* member : group->GetBoneVector())
      if (member == bone) return group;
  return nullptr;
}

void BoneManager::DistributeMass(const double& totalMass) {
  // Fractions are of 1, not of 100. The first pass must finish before any share is set, since each
  // open group needs the final remainder and both volume sums.
  double remaining = 1.0;
  double sumObb = 0.0, sumPrimitives = 0.0;
  std::vector<double> obb(m_boneGroups.size(), 0.0), primitives(m_boneGroups.size(), 0.0);
  for (size_t g = 0; g < m_boneGroups.size(); ++g) {
    BoneGroup* group = m_boneGroups[g];
    if (group->GetMassPercent() >= 0.0) {
      remaining -= group->GetMassPercent();
    } else {
      obb[g] = group->EstimateGroupVolume_fromOBB();
      primitives[g] = group->EstimateGroupVolume_fromPrimitives();
      sumObb += obb[g];
      sumPrimitives += primitives[g];
    }
  }
  for (size_t g = 0; g < m_boneGroups.size(); ++g) {
    BoneGroup* group = m_boneGroups[g];
    // The share is the mean of two estimates. With 0.4 remaining, box volumes 3 and 1 and
    // primitive volumes 1 and 1, the first group gets (0.3 + 0.2) / 2 = 0.25 and the second 0.15.
    // The result replaces the negative fraction, so a later call treats it as fixed.
    if (group->GetMassPercent() < 0.0)
      group->SetMassPercent(
          (remaining * obb[g] / sumObb + remaining * primitives[g] / sumPrimitives) / 2.0);
    group->DistributeMassToBones(group->GetMassPercent() * totalMass);
  }
}

double BoneManager::GetTotalMass() const {
  double total = 0.0;
  // Sums over groups, so a bone that belongs to no group does not count here.
  for (BoneGroup* group : m_boneGroups) total += group->GetMass();
  return total;
}

void BoneManager::ReportMassDistribution() const {
  std::ostringstream report;
  report << "MASS DISTRIBUTION:\n";
  double total = 0.0;
  for (BoneGroup* group : m_boneGroups) {
    const double mass = group->GetMass();
    total += mass;
    report << "\t" << BoneGroup::RegionToString(group->GetRegion()) << " ("
           << group->GetMassPercent() * 100.0 << "%): " << mass << "kg.\n";
  }
  report << "\tTotal mass: " << total << " kg.\n";
  std::cout << report.str();
}

void BoneManager::ComputeCenterOfMass(double* out) const {
  double sum[3] = {0.0, 0.0, 0.0};
  double totalMass = 0.0;
  for (Bone* bone : m_bones) {
    // Bones without an ODE body have neither mass nor position in the simulation and are left out
    // of both sums.
    if (!bone || !bone->GetOdeBody()) continue;
    dMass mass;
    dBodyGetMass(bone->GetOdeBody(), &mass);
    const dReal* p = dBodyGetPosition(bone->GetOdeBody());
    for (int i = 0; i < 3; ++i) sum[i] += mass.mass * p[i];
    totalMass += mass.mass;
  }
  // Masses of 2 at x = 0 and 1 at x = 3 give x = 1. The test avoids a division by zero when no
  // bone has a body.
  for (int i = 0; i < 3; ++i) out[i] = totalMass > 0.0 ? sum[i] / totalMass : 0.0;
}

double BoneManager::GetCollisionVolume() const {
  double volume = 0.0;
  for (Bone* bone : m_bones)
    if (bone) volume += bone->GetVolume();
  return volume;
}

void BoneManager::SetGeometryMode(BoneGeometry::Mode mode) {
  for (Bone* bone : m_bones)
    if (bone && bone->GetGeometry()) bone->GetGeometry()->SetCurrentMode(mode);
}

void BoneManager::Update() {
  for (Bone* bone : m_bones)
    if (bone) bone->Update();
}
