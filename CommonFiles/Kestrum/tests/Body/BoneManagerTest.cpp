// The bone table: slots and lookups, groups, the mass shared out over the groups and its report,
// centre of mass, collision volume and geometry mode, on bodies built in code.
#include <memory>
#include <type_traits>

#include <gtest/gtest.h>

#include "Body/BoneGroup.h"
#include "Body/BoneManager.h"
#include "SkeletonTestSupport.h"

using skeletontest::MakeBone;
using skeletontest::MakeInfo;
using skeletontest::StopsWith;

namespace {

// Free-standing box bones (no joints) and the groups that hold them; everything is deleted with
// the body.
struct Body {
  // Groups go first because they hold pointers to the bones. Each bone and its geometry are taken
  // off their node parents before deletion, and the geometry is deleted before the bone because it
  // is reached through the bone. The infos are members, so they are destroyed only after this body
  // has run and outlive the bones built from them.
  ~Body() {
    for (BoneGroup* group : groups) delete group;
    for (Bone* bone : bones) {
      bone->SetNodeParent(nullptr);
      bone->GetGeometry()->SetNodeParent(nullptr);
      delete bone->GetGeometry();
      delete bone;
    }
  }
  // Builds a bone from a fresh info and keeps both. The info sits behind a unique_ptr, so the raw
  // pointer given to MakeBone stays valid when the vector grows. 53 is the id that ConvertStrToJID
  // returns for a name it does not know, so the bone is tied to no joint of the name table.
  Bone* Add(Bone::BID id, const osg::Vec3d& centre, const osg::Vec3d& size,
            BoneGeometry::Shape shape = BoneGeometry::ShapeBox) {
    infos.emplace_back(MakeInfo(53, id, centre, size));
    bones.push_back(MakeBone(id, infos.back().get(), shape));
    return bones.back();
  }
  // A share of zero or more is a fixed fraction of the body mass; the tests pass a negative share
  // for a group whose fraction is derived from its volume. The body keeps ownership, and a manager
  // given the group only refers to it.
  BoneGroup* Group(BoneGroup::Region region, double share, std::vector<Bone*> members) {
    groups.push_back(new BoneGroup(region, share));
    for (Bone* bone : members) groups.back()->AddBone(bone);
    return groups.back();
  }
  std::vector<std::unique_ptr<Cal3DBoneInfo>> infos;
  std::vector<Bone*> bones;
  std::vector<BoneGroup*> groups;
};

TEST(BoneManagerTest, SlotsByIdAndLookupsByName) {
  skeletontest::World world;
  skeletontest::Arm arm;
  BoneManager manager(nullptr);
  EXPECT_EQ(manager.GetNumBonesPresent(), 0u);
  EXPECT_EQ(manager.GetBoneRoot(), nullptr);
  // The hand goes in first and the root second, so the lookups below cannot pass by relying on the
  // order of adding.
  for (Bone* bone : {arm.hand, arm.root, arm.upper, arm.lower}) manager.AddBone(bone);

  EXPECT_EQ(manager.GetNumBonesPresent(), 4u);
  EXPECT_EQ(manager.GetBoneRoot(), arm.root);
  EXPECT_EQ(manager.GetBone(Bone::LeftLowerArm), arm.lower);
  EXPECT_EQ(manager.GetBone(Bone::Head), nullptr);
  EXPECT_EQ(manager.GetBone(std::string("LeftHand")), arm.hand);
  // Lookup by full name is case-sensitive, unlike the pattern search below, where "ARM" and "arm"
  // find the same bones.
  EXPECT_EQ(manager.GetBone(std::string("lefthand")), nullptr);

  struct Case {
    const char* pattern;
    std::vector<Bone*> bones;
  } cases[] = {
      {"arm", {arm.upper, arm.lower}},
      {"ARM", {arm.upper, arm.lower}},
      {"Left", {arm.upper, arm.lower, arm.hand}},
      {"root", {arm.root}},
      {"Leg", {}},
  };
  // The matches do not come in the order of adding: "Left" yields upper arm, lower arm, hand,
  // although the hand was added first. A pattern without a match gives an empty list.
  for (const Case& c : cases) EXPECT_EQ(manager.GetBoneMatches(c.pattern), c.bones) << c.pattern;

  // One slot holds one bone, so a second bone with the same id is fatal. The count and the slots
  // must be unchanged after the refusal.
  EXPECT_TRUE(StopsWith([&] { manager.AddBone(arm.upper); },
                        "0370: cannot add bone: a bone with the same id already exists"));
  EXPECT_EQ(manager.GetNumBonesPresent(), 4u);

  EXPECT_EQ(manager.GetBone(Bone::LeftHand), arm.hand);
}

// The manager refers to bones and groups it does not own: a copy is a second index of the same
// bones, and what is added to one afterwards does not appear in the other.
static_assert(std::is_copy_constructible_v<BoneManager> && std::is_copy_assignable_v<BoneManager>);

TEST(BoneManagerTest, CopiesReferToTheSameBonesAndGrowApart) {
  skeletontest::World world;
  skeletontest::Arm arm;
  BoneManager manager(nullptr);
  manager.AddBone(arm.root);
  manager.AddBone(arm.upper);

  BoneManager copy(manager);
  EXPECT_EQ(copy.GetNumBonesPresent(), 2u);
  EXPECT_EQ(copy.GetBoneRoot(), arm.root);
  EXPECT_EQ(copy.GetBone(Bone::LeftUpperArm), arm.upper);

  // Added to the copy only; the original must still show an empty slot and a count of 2.
  copy.AddBone(arm.lower);
  EXPECT_EQ(copy.GetBone(Bone::LeftLowerArm), arm.lower);
  EXPECT_EQ(manager.GetBone(Bone::LeftLowerArm), nullptr);
  EXPECT_EQ(manager.GetNumBonesPresent(), 2u);

  // Assignment takes over the table as it stands now, including the lower arm added to the copy.
  // The hand was never added to any of the three, so its name finds nothing.
  BoneManager assigned(nullptr);
  assigned = copy;
  EXPECT_EQ(assigned.GetNumBonesPresent(), 3u);
  EXPECT_EQ(assigned.GetBone(std::string("LeftHand")), nullptr);
  EXPECT_EQ(assigned.GetBoneMatches("arm"), (std::vector<Bone*>{arm.upper, arm.lower}));
}

TEST(BoneManagerTest, BonesBelowAreListedDepthFirst) {
  skeletontest::World world;
  skeletontest::Arm arm;
  // A second branch on the upper arm, after the elbow: pre-order visits the whole elbow side
  // before it.
  arm.AddBranch(arm.upper, Bone::LeftThumbA, "LeftThumbA_joint", BoneJoint::Hinge, {0.25, 0, 0.9},
                {0.3, 0, 0.9});
  Bone* thumb = arm.extraBones.back();
  // The manager stays empty: the walk follows the bones and their joints from the given start, not
  // the manager's table.
  BoneManager manager(nullptr);

  std::vector<Bone*> below;
  manager.GetBonesBelow_recursive(arm.root, below);
  // The start bone itself heads the list, so the result is never only its descendants.
  EXPECT_EQ(below, (std::vector<Bone*>{arm.root, arm.upper, arm.lower, arm.hand, thumb}));
  below.clear();
  manager.GetBonesBelow_recursive(arm.lower, below);
  EXPECT_EQ(below, (std::vector<Bone*>{arm.lower, arm.hand}));
}

TEST(BoneManagerTest, GroupsByRegionBoneAndIndex) {
  skeletontest::World world;
  Body body;
  Bone* head = body.Add(Bone::Head, {0, 0, 1.7}, {0.2, 0.2, 0.2});
  Bone* neck = body.Add(Bone::Neck, {0, 0, 1.5}, {0.1, 0.1, 0.1});
  Bone* root = body.Add(Bone::RootBone, {0, 0, 1.0}, {0.3, 0.2, 0.3});
  BoneManager manager(nullptr);
  BoneGroup* headGroup = body.Group(BoneGroup::Head, 0.08, {neck, head});
  BoneGroup* torso = body.Group(BoneGroup::Torso, 0.5, {root});
  manager.AddBoneGroup(headGroup);
  manager.AddBoneGroup(torso);

  EXPECT_EQ(manager.GetNumBoneGroups(), 2u);
  // Indexes follow the order of adding, so the torso, added second, has index 1.
  EXPECT_EQ(manager.GetBoneGroup(1u), torso);
  EXPECT_EQ(manager.GetBoneGroup(BoneGroup::Torso), torso);
  EXPECT_EQ(manager.GetBoneGroup(BoneGroup::LeftArm), nullptr);
  EXPECT_EQ(manager.GetBoneGroup(head), headGroup);
  EXPECT_EQ(manager.GetBoneGroup(root), torso);
  // This bone exists but belongs to no group, which gives null rather than an error.
  Bone* loose = body.Add(Bone::LeftHand, {0.5, 0, 1}, {0.1, 0.1, 0.1});
  EXPECT_EQ(manager.GetBoneGroup(loose), nullptr);

  // A region may occur once per manager, and even a group without bones is refused. The body still
  // deletes the rejected group.
  BoneGroup* twin = body.Group(BoneGroup::Head, 0.1, {});
  EXPECT_TRUE(StopsWith([&] { manager.AddBoneGroup(twin); }, "0371"));
  EXPECT_EQ(manager.GetNumBoneGroups(), 2u);
}

TEST(BoneManagerTest, DerivedGroupsShareWhatTheFixedOnesLeave) {
  skeletontest::World world;
  Body body;
  Bone* head = body.Add(Bone::Head, {0, 0, 1.7}, {0.2, 0.2, 0.2});
  Bone* root = body.Add(Bone::RootBone, {0, 0, 1.0}, {0.3, 0.2, 0.3});
  Bone* left = body.Add(Bone::LeftUpperArm, {0.3, 0, 1.2}, {0.1, 0.1, 0.3});
  Bone* right = body.Add(Bone::RightUpperArm, {-0.3, 0, 1.2}, {0.1, 0.1, 0.3});
  BoneManager manager(nullptr);
  manager.AddBoneGroup(body.Group(BoneGroup::Head, 0.5, {head}));
  manager.AddBoneGroup(body.Group(BoneGroup::Torso, 0.2, {root}));
  manager.AddBoneGroup(body.Group(BoneGroup::LeftArm, -1.0, {left}));
  manager.AddBoneGroup(body.Group(BoneGroup::RightArm, -1.0, {right}));

  // The fixed groups take 0.5 + 0.2 = 0.7. The two arms have equal boxes, so they halve the
  // remaining 0.3 into 0.15 each, which is 10.5 kg of 70.
  manager.DistributeMass(70.0);
  struct Case {
    BoneGroup::Region region;
    double share, mass;
  } cases[] = {
      {BoneGroup::Head, 0.5, 35.0},
      {BoneGroup::Torso, 0.2, 14.0},
      {BoneGroup::LeftArm, 0.15, 10.5},
      {BoneGroup::RightArm, 0.15, 10.5},
  };
  for (const Case& c : cases) {
    BoneGroup* group = manager.GetBoneGroup(c.region);
    EXPECT_NEAR(group->GetMassPercent(), c.share, 1e-12) << BoneGroup::RegionToString(c.region);
    EXPECT_NEAR(group->GetMass(), c.mass, 1e-9) << BoneGroup::RegionToString(c.region);
  }
  EXPECT_NEAR(manager.GetTotalMass(), 70.0, 1e-9);
}

TEST(BoneManagerTest, DerivedSharesFollowTheMeanOfBothVolumeShares) {
  skeletontest::World world;
  Body body;
  // Boxes of 0.003 and 0.001 m3: the derived groups split the 0.4 left over 3 : 1.
  Bone* left = body.Add(Bone::LeftUpperArm, {0.3, 0, 1.2}, {0.1, 0.1, 0.3});
  Bone* right = body.Add(Bone::RightUpperArm, {-0.3, 0, 1.2}, {0.1, 0.1, 0.1});
  Bone* root = body.Add(Bone::RootBone, {0, 0, 1.0}, {0.3, 0.2, 0.3});
  BoneManager manager(nullptr);
  // Only the sign of a derived share counts. If -0.5 and -1.0 acted as weights, the volumes 3 : 1
  // would become 1.5 : 1 and this arm would get 0.24 instead of 0.3.
  manager.AddBoneGroup(body.Group(BoneGroup::LeftArm, -0.5, {left}));
  manager.AddBoneGroup(body.Group(BoneGroup::Torso, 0.6, {root}));
  manager.AddBoneGroup(body.Group(BoneGroup::RightArm, -1.0, {right}));
  manager.DistributeMass(10.0);
  EXPECT_NEAR(manager.GetBoneGroup(BoneGroup::LeftArm)->GetMassPercent(), 0.3, 1e-12);
  EXPECT_NEAR(manager.GetBoneGroup(BoneGroup::RightArm)->GetMassPercent(), 0.1, 1e-12);
  // The group holds a single bone, so the bone carries the whole group mass: 0.3 of 10 kg.
  EXPECT_NEAR(left->GetMass(), 3.0, 1e-9);
  EXPECT_NEAR(right->GetMass(), 1.0, 1e-9);

  // A capsule's volume is not its box's: the share is the mean of the box-volume share and the
  // shape-volume share.
  Body capsules;
  Bone* leftLeg = capsules.Add(Bone::LeftUpperLeg, {0.1, 0, 0.7}, {0.12, 0.12, 0.4},
                               BoneGeometry::ShapeCapsule);
  Bone* rightLeg = capsules.Add(Bone::RightUpperLeg, {-0.1, 0, 0.7}, {0.1, 0.1, 0.4});
  BoneGroup* leftGroup = capsules.Group(BoneGroup::LeftLeg, -1.0, {leftLeg});
  BoneGroup* rightGroup = capsules.Group(BoneGroup::RightLeg, -1.0, {rightLeg});
  BoneManager legs(nullptr);
  legs.AddBoneGroup(leftGroup);
  legs.AddBoneGroup(rightGroup);
  const double boxL = leftGroup->EstimateGroupVolume_fromOBB();
  const double boxR = rightGroup->EstimateGroupVolume_fromOBB();
  const double shapeL = leftGroup->EstimateGroupVolume_fromPrimitives();
  const double shapeR = rightGroup->EstimateGroupVolume_fromPrimitives();
  // Guards the test itself: if both volume shares were nearly equal, their mean could not be told
  // from either one alone.
  ASSERT_GT(std::fabs(boxL / (boxL + boxR) - shapeL / (shapeL + shapeR)), 0.01);
  legs.DistributeMass(20.0);
  // No group is fixed here, so the whole mass is split. Each kind of share sums to 1 over the two
  // legs, hence the means do too and the right leg gets 1 - expected.
  const double expected = (boxL / (boxL + boxR) + shapeL / (shapeL + shapeR)) / 2;
  EXPECT_NEAR(leftGroup->GetMassPercent(), expected, 1e-12);
  EXPECT_NEAR(rightGroup->GetMassPercent(), 1.0 - expected, 1e-12);
  EXPECT_NEAR(leftLeg->GetMass(), 20.0 * expected, 1e-9);
}

TEST(BoneManagerTest, FixedFractionsAreUsedAsTheyAre) {
  skeletontest::World world;
  Body body;
  Bone* head = body.Add(Bone::Head, {0, 0, 1.7}, {0.2, 0.2, 0.2});
  Bone* root = body.Add(Bone::RootBone, {0, 0, 1.0}, {0.3, 0.2, 0.3});
  BoneManager manager(nullptr);
  manager.AddBoneGroup(body.Group(BoneGroup::Head, 0.5, {head}));
  manager.AddBoneGroup(body.Group(BoneGroup::Torso, 0.6, {root}));
  // The fractions sum to 1.1 and are not scaled back to 1, so 10 kg requested becomes 5 + 6 = 11
  // kg in total.
  manager.DistributeMass(10.0);
  EXPECT_NEAR(head->GetMass(), 5.0, 1e-9);
  EXPECT_NEAR(root->GetMass(), 6.0, 1e-9);
  EXPECT_NEAR(manager.GetTotalMass(), 11.0, 1e-9);
}

TEST(BoneManagerTest, MassReportText) {
  skeletontest::World world;
  Body body;
  Bone* head = body.Add(Bone::Head, {0, 0, 1.7}, {0.2, 0.2, 0.2});
  BoneManager manager(nullptr);
  manager.AddBoneGroup(body.Group(BoneGroup::Head, 0.08, {head}));
  manager.DistributeMass(70.0);
  testing::internal::CaptureStdout();
  manager.ReportMassDistribution();
  // The total is the sum of the group masses, not the 70 kg requested: with only the head present,
  // 0.08 of 70 is 5.6. The text is compared exactly, including tabs and the number format.
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "MASS DISTRIBUTION:\n"
            "\tHead (8%): 5.6kg.\n"
            "\tTotal mass: 5.6 kg.\n");

  Bone* root = body.Add(Bone::RootBone, {0, 0, 1.0}, {0.3, 0.2, 0.3});
  Bone* hand = body.Add(Bone::LeftHand, {0.5, 0, 1.0}, {0.1, 0.05, 0.15});
  manager.AddBoneGroup(body.Group(BoneGroup::Torso, 0.45, {root}));
  manager.AddBoneGroup(body.Group(BoneGroup::LeftHand, -1.0, {hand}));
  // Distributing again replaces the earlier masses: the head goes from 5.6 to 6.4 kg. The hand
  // takes what the fixed groups leave, 1 - 0.08 - 0.45 = 0.47, or 37.6 kg, and the total now
  // reaches 80.
  manager.DistributeMass(80.0);
  testing::internal::CaptureStdout();
  manager.ReportMassDistribution();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "MASS DISTRIBUTION:\n"
            "\tHead (8%): 6.4kg.\n"
            "\tTorso (45%): 36kg.\n"
            "\tLeftHand (47%): 37.6kg.\n"
            "\tTotal mass: 80 kg.\n");
}

TEST(BoneManagerTest, CentreOfMassCollisionVolumeAndGeometryMode) {
  skeletontest::World world;
  BoneManager empty(nullptr);
  // Filled with 9 so that the zeros expected below prove the call wrote them, even with no bones
  // and no mass to divide by.
  double com[3] = {9, 9, 9};
  empty.ComputeCenterOfMass(com);
  EXPECT_EQ(com[0], 0.0);
  EXPECT_EQ(com[1], 0.0);
  EXPECT_EQ(com[2], 0.0);
  EXPECT_EQ(empty.GetCollisionVolume(), 0.0);

  Body body;
  Bone* head = body.Add(Bone::Head, {0.1, 0, 1.7}, {0.2, 0.2, 0.2});
  Bone* root = body.Add(Bone::RootBone, {0, 0.2, 1.0}, {0.3, 0.2, 0.3});
  BoneManager manager(nullptr);
  // Both registrations are needed: the bones are entered in the table, while the groups are what
  // DistributeMass hands the mass to.
  manager.AddBone(head);
  manager.AddBone(root);
  manager.AddBoneGroup(body.Group(BoneGroup::Head, 0.25, {head}));
  manager.AddBoneGroup(body.Group(BoneGroup::Torso, 0.75, {root}));
  manager.DistributeMass(8.0);  // 2 kg at (0.1, 0, 1.7), 6 kg at (0, 0.2, 1.0)
  manager.ComputeCenterOfMass(com);
  // Mass-weighted means: x = 2 * 0.1 / 8 = 0.025, y = 6 * 0.2 / 8 = 0.15, z = (2 * 1.7 + 6 * 1.0)
  // / 8 = 1.175.
  EXPECT_NEAR(com[0], 0.025, 1e-9);
  EXPECT_NEAR(com[1], 0.15, 1e-9);
  EXPECT_NEAR(com[2], 1.175, 1e-9);
  // For boxes the collision volume is the plain sum, 0.008 + 0.018 = 0.026 cubic metres.
  EXPECT_NEAR(manager.GetCollisionVolume(), 0.2 * 0.2 * 0.2 + 0.3 * 0.2 * 0.3, 1e-9);

  // The mode is passed on to the geometry of both bones in the table.
  manager.SetGeometryMode(BoneGeometry::ModeDetached);
  EXPECT_EQ(head->GetGeometry()->GetCurrentMode(), BoneGeometry::ModeDetached);
  EXPECT_EQ(root->GetGeometry()->GetCurrentMode(), BoneGeometry::ModeDetached);
  // Nothing is compared afterwards; the update only has to run through with the geometry detached.
  manager.Update();
}

}  // namespace
