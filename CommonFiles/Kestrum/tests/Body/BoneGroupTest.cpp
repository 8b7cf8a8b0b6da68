/*
 * Checks how a bone group names its region, collects bones, shares out mass and answers collision
 * queries, using a small arm skeleton from the shared test support. Each test that needs physics
 * creates its World first, so that it is destroyed after the arm and groups built on it. Bones are
 * added to a group before its space, volumes, masses or contacts are examined, because those
 * results come from the bones it holds. Error cases expect a stop with a given code.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <ode/ode.h>

#include "Body/BoneGroup.h"
#include "SkeletonTestSupport.h"

using namespace skeletontest;

TEST(BoneGroup, RegionTable) {
  const std::vector<std::pair<BoneGroup::Region, std::string>> table = {
      {BoneGroup::Head, "Head"},          {BoneGroup::Torso, "Torso"},
      {BoneGroup::LeftArm, "LeftArm"},    {BoneGroup::RightArm, "RightArm"},
      {BoneGroup::LeftHand, "LeftHand"},  {BoneGroup::RightHand, "RightHand"},
      {BoneGroup::LeftLeg, "LeftLeg"},    {BoneGroup::RightLeg, "RightLeg"},
      {BoneGroup::Control, "Control"},    {BoneGroup::LeftFoot, "LeftFoot"},
      {BoneGroup::RightFoot, "RightFoot"}};
  for (const auto& entry : table) {
    // Both directions are checked per entry, so a name changed on one side only is caught.
    EXPECT_EQ(BoneGroup::RegionToString(entry.first), entry.second);
    EXPECT_EQ(BoneGroup::StringToRegion(entry.second), entry.first);
  }
  EXPECT_EQ(BoneGroup::RegionToString(BoneGroup::Undefined), "Undefined");
  // A value without a region gives an empty string, which differs from the text for Undefined.
  EXPECT_EQ(BoneGroup::RegionToString(static_cast<BoneGroup::Region>(3)), "");
  // Matching is exact and case-sensitive: "head" and the fragment "Arm" fall back to Undefined
  // just as the empty string does.
  for (const char* text : {"Undefined", "head", "", "Arm"})
    EXPECT_EQ(BoneGroup::StringToRegion(text), BoneGroup::Undefined) << text;
}

TEST(BoneGroup, ConstructionAndBoneList) {
  World world;
  EXPECT_TRUE(StopsWith([] { new BoneGroup(BoneGroup::Undefined, 0.1); }, "0372"));
  Arm arm;
  BoneGroup group(BoneGroup::LeftArm, -1.0);
  EXPECT_TRUE(StopsWith([&] { group.AddBone(nullptr); }, "0373"));
  EXPECT_EQ(group.GetLocalRootBone(), nullptr);
  // The lower arm goes in first on purpose: the local root must be found through the parent links,
  // not taken from the front of the list.
  group.AddBone(arm.lower);
  group.AddBone(arm.upper);
  EXPECT_EQ(arm.upper->GetParentGroup(), &group);
  EXPECT_EQ(group.GetNumBones(), 2u);
  // The upper arm's parent bone lies outside the group.
  EXPECT_EQ(group.GetLocalRootBone(), arm.upper);
  EXPECT_TRUE(group.IsBelongingToGroup(arm.lower));
  EXPECT_FALSE(group.IsBelongingToGroup(arm.hand));
  EXPECT_DOUBLE_EQ(group.GetMass(), 0.002);
  EXPECT_DOUBLE_EQ(group.GetMassPercent(), -1.0);
  // The space carries its owner.
  const ODEGeomUserData* data = static_cast<const ODEGeomUserData*>(
      dGeomGetData(reinterpret_cast<dGeomID>(group.GetOdeSpace())));
  // A fatal assertion, because the next checks dereference the pointer.
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->m_node, &group);
  EXPECT_EQ(data->m_text, "BoneGroup");
}

namespace {

// Opens the clean-up pass's hook that puts the bones' primitives into the group's space.
class SpacedGroup : public BoneGroup {
 public:
  using BoneGroup::BoneGroup;
  using BoneGroup::connectOdeGeometryPersonal;
};

}  // namespace

TEST(BoneGroup, SpaceHoldsTheBonesPrimitivesWithoutOwningThem) {
  World world;
  Arm arm;
  // The handle is fetched outside the inner scope because it is used again after the group is
  // gone.
  dGeomID upper = arm.upper->GetGeometry()->GetOdeGeom();
  {
    SpacedGroup group(BoneGroup::LeftArm, 0.05);
    group.AddBone(arm.upper);
    group.AddBone(arm.lower);
    group.connectOdeGeometryPersonal();
    EXPECT_EQ(dSpaceGetNumGeoms(group.GetOdeSpace()), 2);
    EXPECT_EQ(dGeomGetSpace(upper), group.GetOdeSpace());
  }
  // The geometries outlive their group's space and are destroyed by their bones' geometries.
  EXPECT_EQ(dGeomGetSpace(upper), nullptr);
  // By default an ODE space destroys its geoms along with itself, so these reads depend on the
  // group preventing that. Leaving the space must not detach the geom from its body either.
  EXPECT_EQ(dGeomGetBody(upper), arm.upper->GetOdeBody());
}

TEST(BoneGroup, TorsoSharesItsMassEquallyWhateverTheShapes) {
  World world;
  std::unique_ptr<Cal3DBoneInfo> info(MakeInfo(0, 1, {0, 0, 1}, {0.3, 0.2, 0.2}));
  BoneGroup torso(BoneGroup::Torso, 0.5);
  std::vector<Bone*> bones;
  const Bone::BID ids[7] = {Bone::Pelvis,      Bone::LowerTorso,       Bone::LowerMiddleTorso,
                            Bone::MiddleTorso, Bone::MiddleUpperTorso, Bone::UpperTorso,
                            Bone::Neck};
  // Indices 2 and 5 get no shape, yet each of the seven bones must still receive 35 / 7 = 5.
  for (int i = 0; i < 7; ++i) {
    bones.push_back(new Bone(ids[i], info.get(),
                             i % 3 == 2 ? BoneGeometry::ShapeNull : BoneGeometry::ShapeBox, 1.0));
    torso.AddBone(bones.back());
  }
  torso.DistributeMassToBones(35.0);
  for (Bone* bone : bones) {
    EXPECT_DOUBLE_EQ(bone->GetMass(), 5.0) << bone->GetName();
    dMass mass;
    dBodyGetMass(bone->GetOdeBody(), &mass);
    EXPECT_DOUBLE_EQ(mass.mass, 5.0) << bone->GetName();
  }
  EXPECT_DOUBLE_EQ(torso.GetMass(), 35.0);
  for (Bone* bone : bones) {
    // The geometry is reached through the bone, so it has to be deleted first.
    delete bone->GetGeometry();
    delete bone;
  }
}

TEST(BoneGroup, OtherRegionsShareByBoxAndShapeVolumes) {
  World world;
  Arm arm;
  BoneGroup group(BoneGroup::LeftArm, -1.0);
  group.AddBone(arm.upper);  // capsule
  group.AddBone(arm.lower);  // box
  // The boxes are 0.00192 and 0.00108, so by box alone the shares are 64% and 36%, or 2.56 and
  // 1.44 of 4.0. The final mass is the mean of that share and the share by shape volume.
  const double box1 = 0.08 * 0.08 * 0.3, box2 = 0.06 * 0.06 * 0.3;
  const double shape1 = arm.upper->GetVolume(), shape2 = arm.lower->GetVolume();
  EXPECT_DOUBLE_EQ(group.EstimateGroupVolume_fromOBB(), box1 + box2);
  EXPECT_DOUBLE_EQ(group.EstimateGroupVolume_fromPrimitives(), shape1 + shape2);
  group.DistributeMassToBones(4.0);
  EXPECT_NEAR(arm.upper->GetMass(), 4.0 * (box1 / (box1 + box2) + shape1 / (shape1 + shape2)) / 2,
              1e-12);
  EXPECT_NEAR(arm.lower->GetMass(), 4.0 * (box2 / (box1 + box2) + shape2 / (shape1 + shape2)) / 2,
              1e-12);
  EXPECT_NEAR(group.GetMass(), 4.0, 1e-12);

  // Bones without shapes take nothing.
  Bone* bare1 = new Bone(Bone::RightHand, nullptr, BoneGeometry::ShapeNull, 1.0);
  Bone* bare2 = new Bone(Bone::RightThumbA, nullptr, BoneGeometry::ShapeNull, 1.0);
  BoneGroup hand(BoneGroup::RightHand, 0.01);
  hand.AddBone(bare1);
  hand.AddBone(bare2);
  const double before = bare1->GetMass();
  hand.DistributeMassToBones(1.0);
  // With both volume totals at zero a plain division would give NaN, which would fail this
  // comparison; the old mass has to stay.
  EXPECT_EQ(bare1->GetMass(), before);
  EXPECT_EQ(hand.EstimateGroupVolume_fromOBB(), 0.0);
  for (Bone* bone : {bare1, bare2}) {
    delete bone->GetGeometry();
    delete bone;
  }
}

TEST(BoneGroup, CollisionsBetweenParentAndChildDoNotCount) {
  World world;
  Arm arm;
  // Upper and lower arm touch at the elbow: parent and child.
  BoneGroup upperGroup(BoneGroup::LeftArm, 0.05);
  // The lower arm is put in the hand's group so that parent and child fall into different groups.
  BoneGroup lowerGroup(BoneGroup::LeftHand, 0.01);
  upperGroup.AddBone(arm.upper);
  lowerGroup.AddBone(arm.lower);
  dContactGeom contacts[4];
  // Proves that the shapes really overlap, so the false below comes from the parent and child rule
  // and not from distance.
  EXPECT_GT(dCollide(arm.upper->GetGeometry()->GetOdeGeom(), arm.lower->GetGeometry()->GetOdeGeom(),
                     4, contacts, sizeof(dContactGeom)),
            0);
  EXPECT_FALSE(upperGroup.IsCollidingWith(&lowerGroup, 4, contacts));

  // The hand moved into the upper arm: no neighbours, a collision.
  arm.hand->SetPosAbs(0.2, 0.0, 0.85);
  lowerGroup.AddBone(arm.hand);
  // The lower arm still touches the upper arm but is ignored, so the hand alone decides the
  // result, whichever group asks.
  EXPECT_TRUE(upperGroup.IsCollidingWith(&lowerGroup, 4, contacts));
  EXPECT_TRUE(lowerGroup.IsCollidingWith(&upperGroup, 4, contacts));
  // Unless the hand may not collide.
  arm.hand->SetCanCollide(false);
  EXPECT_FALSE(upperGroup.IsCollidingWith(&lowerGroup, 4, contacts));
}
