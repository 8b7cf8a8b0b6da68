#include "Body/BoneGroup.h"

#include <ode/ode.h>

#include "Body/Bone.h"
#include "Body/BoneGeometry.h"
#include "Body/BoneJoint.h"
#include "Foundation/OrientedBoundingBox.h"

namespace {

struct RegionName {
  BoneGroup::Region region;
  const char* text;
};

const RegionName kRegionNames[] = {
    {BoneGroup::Undefined, "Undefined"}, {BoneGroup::Head, "Head"},
    {BoneGroup::Torso, "Torso"},         {BoneGroup::LeftArm, "LeftArm"},
    {BoneGroup::RightArm, "RightArm"},   {BoneGroup::LeftHand, "LeftHand"},
    {BoneGroup::RightHand, "RightHand"}, {BoneGroup::LeftLeg, "LeftLeg"},
    {BoneGroup::RightLeg, "RightLeg"},   {BoneGroup::Control, "Control"},
    {BoneGroup::LeftFoot, "LeftFoot"},   {BoneGroup::RightFoot, "RightFoot"}};

bool hasShape(const Bone* bone) {
  return bone->GetGeometry() && bone->GetGeometry()->GetShape() != BoneGeometry::ShapeNull;
}

dGeomID collisionGeomOf(const Bone* bone) {
  return bone->GetGeometry() ? bone->GetGeometry()->GetOdeGeom() : nullptr;
}

double boxVolumeOf(const Bone* bone) {
  const double* s = bone->GetGeometry()->GetOBB()->GetSizePtr();
  return s[0] * s[1] * s[2];
}

}  // namespace

BoneGroup::BoneGroup(const Region& region, const double& massShare)
    : KestrumNode(CT_BoneGroup), m_region(region), m_odeSpace(nullptr), m_massPercent(massShare) {
  if (region == Undefined) SimLogError("0372");
  m_odeSpace = dSimpleSpaceCreate(nullptr);
  dGeomSetData(reinterpret_cast<dGeomID>(m_odeSpace),
               new ODEGeomUserData(this, GetNodeClassTypeStr()));
}

BoneGroup::~BoneGroup() {
  releaseSpace();
  m_bones.clear();
}

void BoneGroup::releaseSpace() {
  dGeomID space = reinterpret_cast<dGeomID>(m_odeSpace);
  delete static_cast<ODEGeomUserData*>(dGeomGetData(space));
  dGeomSetData(space, nullptr);
  // The bones' primitives belong to their geometries: the space must not destroy them.
  dSpaceSetCleanup(m_odeSpace, 0);
  dSpaceDestroy(m_odeSpace);
  m_odeSpace = nullptr;
}

std::string BoneGroup::RegionToString(const Region& region) {
  for (const RegionName& entry : kRegionNames)
    if (entry.region == region) return entry.text;
  return "";
}

BoneGroup::Region BoneGroup::StringToRegion(const std::string& text) {
  for (const RegionName& entry : kRegionNames)
    if (entry.region != Undefined && text == entry.text) return entry.region;
  return Undefined;
}

void BoneGroup::AddBone(Bone* bone) {
  if (!bone) SimLogError("0373");
  m_bones.push_back(bone);
  bone->SetParentGroup(this);
}

double BoneGroup::GetMass() const {
  double mass = 0.0;
  for (Bone* bone : m_bones) mass += bone->GetMass();
  return mass;
}

Bone* BoneGroup::GetLocalRootBone() const {
  for (Bone* bone : m_bones) {
    BoneJoint* joint = bone->GetParent();
    if (!joint || !IsBelongingToGroup(joint->GetBoneParent())) return bone;
  }
  return nullptr;
}

bool BoneGroup::IsBelongingToGroup(Bone* bone) const { return bone && bone->IsInVector(m_bones); }

bool BoneGroup::IsCollidingWith(BoneGroup* other, const int& maxContacts, dContactGeom* contacts) {
  for (Bone* a : m_bones) {
    dGeomID geomA = collisionGeomOf(a);
    if (!geomA || !a->GetCanCollide()) continue;
    for (Bone* b : other->m_bones) {
      dGeomID geomB = collisionGeomOf(b);
      if (!geomB || !b->GetCanCollide()) continue;
      const int n = dCollide(geomA, geomB, maxContacts, contacts, sizeof(dContactGeom));
      if (n > 0 && !a->HasNeighbour(b)) return true;
    }
  }
  return false;
}

double BoneGroup::EstimateGroupVolume_fromOBB() const {
  double volume = 0.0;
  for (Bone* bone : m_bones)
    if (hasShape(bone)) volume += boxVolumeOf(bone);
  return volume;
}

double BoneGroup::EstimateGroupVolume_fromPrimitives() const {
  double volume = 0.0;
  for (Bone* bone : m_bones) volume += bone->GetVolume();
  return volume;
}

void BoneGroup::DistributeMassToBones(const double& mass) {
  if (m_bones.empty()) return;
  if (m_region == Torso) {
    for (Bone* bone : m_bones) bone->SetMass(mass / static_cast<double>(m_bones.size()));
    return;
  }
  double boxSum = 0.0, shapeSum = 0.0;
  for (Bone* bone : m_bones) {
    if (!hasShape(bone)) continue;
    boxSum += boxVolumeOf(bone);
    shapeSum += bone->GetVolume();
  }
  if (boxSum <= 0.0 || shapeSum <= 0.0) return;
  for (Bone* bone : m_bones) {
    if (!hasShape(bone)) continue;
    bone->SetMass(mass * (boxVolumeOf(bone) / boxSum + bone->GetVolume() / shapeSum) / 2.0);
  }
}

void BoneGroup::connectPersonal() {
  SetNodeName(RegionToString(m_region));
  if (Bone* root = GetLocalRootBone()) root->SetNodeParent(this);
}

void BoneGroup::validatePersonal(std::stringstream&, std::stringstream&) {}

void BoneGroup::informRemovalOf(KestrumNode*&) {}

void BoneGroup::connectOdeGeometryPersonal() {
  for (Bone* bone : m_bones) setOdeParentSpace(m_odeSpace, collisionGeomOf(bone));
}
