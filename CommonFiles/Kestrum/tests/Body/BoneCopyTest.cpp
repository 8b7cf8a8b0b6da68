// The skeleton classes own their parts (rigid bodies, rigid-body joints, collision spaces and
// primitives, trackers, poses, forces, boxes) alone: they can be neither copied nor moved, and
// each frees its parts exactly once. The avatar's bone record keeps the member-wise assignment
// of its interface: an assigned record shares the boxes and only the original frees them. A
// double free aborts the test process.
#include <memory>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>
#include <osg/MatrixTransform>
#include <osg/ref_ptr>

#include "Body/BoneForceManager.h"
#include "Body/BoneGroup.h"
#include "Body/BonePoi.h"
#include "Foundation/OrientedBoundingBox.h"
#include "SkeletonTestSupport.h"

namespace {

// What the objects under test stand on (bones, joints, the arrows' parent), freed after them.
struct Stage {
  ~Stage() {
    for (BoneJoint* joint : joints) delete joint;
    for (BoneGeometry* geometry : geometries) delete geometry;
    for (Bone* bone : bones) delete bone;
  }
  Cal3DBoneInfo* Info(BoneJoint::JID joint, Bone::BID bone) {
    infos.emplace_back(skeletontest::MakeInfo(joint, bone, {0.2, 0, 0.8}, {0.06, 0.06, 0.3}));
    return infos.back().get();
  }
  // The geometry a bone makes is freed by its owner in the program; here by the stage.
  Bone* NewBone(Bone::BID id) {
    Bone* bone = skeletontest::MakeBone(id, Info(BoneJoint::InvalidJoint, id));
    geometries.push_back(bone->GetGeometry());
    bones.push_back(bone);
    return bone;
  }
  // A ball joint (rigid-body joint and motor) between two new bones. Unless a joint manager's
  // pose takes it, its pose joint goes with the joint.
  BoneJoint* NewJoint() {
    Bone* parent = NewBone(Bone::LeftUpperArm);
    Bone* child = NewBone(Bone::LeftLowerArm);
    joints.push_back(new BoneJoint("LeftElbow_joint", parent, child, BoneJoint::Ball,
                                   Info(BoneJoint::LeftElbow_joint, Bone::LeftLowerArm), nullptr));
    return joints.back();
  }

  std::vector<std::unique_ptr<Cal3DBoneInfo>> infos;
  std::vector<Bone*> bones;
  std::vector<BoneGeometry*> geometries;
  std::vector<BoneJoint*> joints;
  osg::ref_ptr<osg::MatrixTransform> arrows = new osg::MatrixTransform;
};

// Per class: a new object owning a part of every kind it can own, and one of its parts.
template <class T>
struct Subject;

template <>
struct Subject<Bone> {
  static Bone* Make(Stage& stage) {
    Bone* bone = new Bone(Bone::LeftHand, stage.Info(BoneJoint::InvalidJoint, Bone::LeftHand),
                          BoneGeometry::ShapeBox, 1.0);
    stage.geometries.push_back(bone->GetGeometry());
    return bone;
  }
  static const void* Part(const Bone& b) { return b.GetTracker(); }
};

template <>
struct Subject<BoneGeometry> {
  static BoneGeometry* Make(Stage& stage) {
    return new BoneGeometry(stage.Info(BoneJoint::InvalidJoint, Bone::LeftHand),
                            BoneGeometry::ShapeCapsule, 1.0, stage.NewBone(Bone::LeftHand));
  }
  static const void* Part(const BoneGeometry& g) { return g.GetOdeGeom(); }
};

template <>
struct Subject<BoneGroup> {
  static BoneGroup* Make(Stage& stage) {
    BoneGroup* group = new BoneGroup(BoneGroup::LeftArm, 0.05);
    Bone* bone = stage.NewBone(Bone::LeftUpperArm);
    group->AddBone(bone);
    dSpaceAdd(group->GetOdeSpace(), bone->GetGeometry()->GetOdeGeom());
    return group;
  }
  static const void* Part(const BoneGroup& g) { return g.GetOdeSpace(); }
};

template <>
struct Subject<BoneJoint> {
  // The test frees the joint, the stage its bones and pose joint.
  static BoneJoint* Make(Stage& stage) {
    BoneJoint* joint = stage.NewJoint();
    stage.joints.pop_back();
    return joint;
  }
  static const void* Part(const BoneJoint& j) { return j.GetOdeJointAMotor(); }
};

template <>
struct Subject<BoneJointManager> {
  static BoneJointManager* Make(Stage& stage) {
    BoneJointManager* manager = new BoneJointManager(nullptr, nullptr);
    manager->AddJoint(stage.NewJoint());
    manager->SetDataConfigurationAtStart(manager->GetDataConfiguration());
    return manager;
  }
  static const void* Part(const BoneJointManager& m) { return m.GetDataConfigurationAtStart(); }
};

template <>
struct Subject<BoneForceManager> {
  static BoneForceManager* Make(Stage& stage) {
    BoneForceManager* manager = new BoneForceManager(stage.arrows.get());
    double force[3] = {0, 0, 10};
    manager->AddForce("push", force, BoneForce::World, stage.NewBone(Bone::LeftHand), nullptr);
    return manager;
  }
  static const void* Part(BoneForceManager& m) { return m.GetForce("push"); }
};

template <>
struct Subject<BonePoi> {
  static BonePoi* Make(Stage& stage) {
    return new BonePoi("LeftPalm", stage.NewBone(Bone::LeftHand), BonePoi::PointLookAtUp);
  }
  static const void* Part(const BonePoi& p) { return p.GetUpVector(); }
};

template <>
struct Subject<Cal3DBoneInfo> {
  static Cal3DBoneInfo* Make(Stage&) {
    Cal3DBoneInfo* info =
        skeletontest::MakeInfo(BoneJoint::LeftWrist_joint, Bone::LeftHand, {0, 0, 1}, {1, 1, 1});
    info->m_fittedBox = new OrientedBoundingBox();
    return info;
  }
  static const void* Part(const Cal3DBoneInfo& i) { return i.m_fittedBox; }
};

template <class T>
class SkeletonOwnership : public testing::Test {};

using SkeletonClasses = testing::Types<Bone, BoneGeometry, BoneGroup, BoneJoint, BoneJointManager,
                                       BoneForceManager, BonePoi>;
TYPED_TEST_SUITE(SkeletonOwnership, SkeletonClasses);

TYPED_TEST(SkeletonOwnership, NeitherCopiedNorMovedAndFreesItsPartsOnce) {
  using T = TypeParam;
  static_assert(!std::is_copy_constructible_v<T>, "an owner of parts is never copied");
  static_assert(!std::is_copy_assignable_v<T>, "an owner of parts is never copied");
  static_assert(!std::is_move_constructible_v<T>, "an owner of parts is never moved");
  static_assert(!std::is_move_assignable_v<T>, "an owner of parts is never moved");

  skeletontest::World world;
  Stage stage;
  T* object = Subject<T>::Make(stage);
  ASSERT_NE(Subject<T>::Part(*object), nullptr);
  delete object;
}

TEST(Cal3DBoneInfoCopies, OnlyTheOriginalFreesWhatAssignedRecordsShare) {
  skeletontest::World world;
  Stage stage;
  Cal3DBoneInfo* original = Subject<Cal3DBoneInfo>::Make(stage);
  const void* part = Subject<Cal3DBoneInfo>::Part(*original);
  ASSERT_NE(part, nullptr);

  // A copy shares the part and is destroyed first.
  Cal3DBoneInfo* copy = new Cal3DBoneInfo(*original);
  EXPECT_EQ(Subject<Cal3DBoneInfo>::Part(*copy), part);
  delete copy;

  // An assigned record lets go of its own boxes, shares the original's and frees none of them.
  Cal3DBoneInfo* assigned = Subject<Cal3DBoneInfo>::Make(stage);
  *assigned = *original;
  EXPECT_EQ(Subject<Cal3DBoneInfo>::Part(*assigned), part);
  delete assigned;

  // A copy assigned back to its original (and to itself) leaves the original the owner.
  Cal3DBoneInfo* again = new Cal3DBoneInfo(*original);
  *original = *again;
  Cal3DBoneInfo& same = *again;
  *again = same;
  delete again;
  EXPECT_EQ(Subject<Cal3DBoneInfo>::Part(*original), part);
  delete original;
}

}  // namespace
