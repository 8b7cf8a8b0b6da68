// The avatar module: loading the standard avatar (type 1) and small generated avatars (types 2
// and 3), the bone records and their boxes, the conversion codes, and the refusals.
#include <gtest/gtest.h>

#include <cmath>

#include "AvatarTestSupport.h"
#include "Body/Cal3DBoneInfo.h"
#include "Body/DataConfiguration.h"
#include "Body/DataJoint.h"
#include "Foundation/OrientedBoundingBox.h"
#include "Human/Avatar/Cal3DBoneRotator.h"

using namespace avatartest;
using vantor::test::CharacterBone;
using vantor::test::CharacterVertex;

namespace {

// Height of the standard avatar in metres. The joint heights and the foot length below are given
// as fractions of it.
const double kHeight = 1.75;

Cal3DBoneInfo* Record(Cal3DModule* avatar, BoneJoint::JID j) { return avatar->GetCalBoneInfo(j); }
// Centre and Size go straight through m_collisionBox, so they must not be given the root's record,
// whose box is null. Both return pointers into the box, not copies.
double* Centre(Cal3DBoneInfo* info) { return info->m_collisionBox->GetPosPtr(); }
double* Size(Cal3DBoneInfo* info) { return info->m_collisionBox->GetSizePtr(); }

}  // namespace

TEST(Cal3DModule, StandardAvatarLoadsAsTypeOneWithEveryBoneRecord) {
  World world;
  Human man(Cal3DModule::MT_RamsisMan);
  Cal3DModule* avatar = man.avatar();
  EXPECT_EQ(avatar->GetCalBoneInfo(BoneJoint::Pelvis_joint), nullptr) << "none before loading";
  ASSERT_TRUE(man.Load(kStandardAvatar));
  platform::CharacterModel* character = man.character();

  // The root is looked up by bone id. It has a record but no joint of its own, which is why the
  // loop over the joints below does not meet it.
  Cal3DBoneInfo* root = avatar->GetCalBoneInfo(Bone::RootBone);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->m_calBoneId, character->GetCoreBoneID("RootBone"));
  // The 50 records and the two gaps below make 52 joints, with ids 0 to 51, so 53 is an id that no
  // joint has.
  EXPECT_EQ(root->m_jointId, 53);
  EXPECT_EQ(root->m_collisionBox, nullptr);
  int records = 0;
  for (int j = 0; j < BoneJoint::NumJoints; ++j) {
    Cal3DBoneInfo* info = avatar->GetCalBoneInfo(static_cast<BoneJoint::JID>(j));
    const std::string joint = BoneJoint::ConvertJIDToStr(static_cast<BoneJoint::JID>(j));
    // These two joints have no record. As a bone id is the joint id plus one, the bone ids 3 and 5
    // must come out null too, which is checked after the loop.
    if (j == 2 || j == 4) {
      EXPECT_EQ(info, nullptr) << joint;
      continue;
    }
    ASSERT_NE(info, nullptr) << joint;
    ++records;
    EXPECT_EQ(info->m_jointId, j);
    EXPECT_EQ(info->m_boneId, j + 1);
    // Cutting the last four letters turns a joint name into the skeleton's bone name:
    // "LeftKnee_joint" becomes "LeftKnee_j".
    EXPECT_EQ(info->m_calBoneId, character->GetCoreBoneID(joint.substr(0, joint.size() - 4)));
    ASSERT_NE(info->m_collisionBox, nullptr) << joint;
    ASSERT_NE(info->m_fittedBox, nullptr) << joint;
    // Both lookups must return the same record, not an equal copy, so a change made through one id
    // is seen through the other.
    EXPECT_EQ(avatar->GetCalBoneInfo(static_cast<Bone::BID>(j + 1)), info) << joint;
  }
  EXPECT_EQ(records, 50);
  EXPECT_EQ(avatar->GetCalBoneInfo(static_cast<Bone::BID>(3)), nullptr);
  EXPECT_EQ(avatar->GetCalBoneInfo(static_cast<Bone::BID>(5)), nullptr);

  // Joint positions in the human frame (x left, y back, z up) with the arms turned down.
  const struct {
    BoneJoint::JID joint;
    double x, z;  // x sign (+1 left, -1 right, 0 centre) and height as a fraction of 1.75 m
  } joints[] = {
      {BoneJoint::LeftShoulder_joint, 1, 0.818}, {BoneJoint::RightShoulder_joint, -1, 0.818},
      {BoneJoint::LeftElbow_joint, 1, 0.630},    {BoneJoint::RightWrist_joint, -1, 0.485},
      {BoneJoint::LeftUpperLeg_joint, 1, 0.530}, {BoneJoint::RightKnee_joint, -1, 0.285},
      {BoneJoint::LeftAnkle_joint, 1, 0.039},    {BoneJoint::Neck_joint, 0, 0.846}};
  for (const auto& j : joints) {
    Cal3DBoneInfo* info = Record(avatar, j.joint);
    const std::string name = BoneJoint::ConvertJIDToStr(j.joint);
    // The left shoulder, for example, is expected at 0.818 * 1.75 = 1.43 m, give or take 1 cm.
    EXPECT_NEAR(info->m_pos[2], j.z * kHeight, 0.01) << name;
    // Off the centre only the side matters: multiplying by the sign makes a right joint at x =
    // -0.2 count as +0.2, which must exceed 5 cm.
    if (j.x == 0)
      EXPECT_NEAR(info->m_pos[0], 0.0, 1e-6) << name;
    else
      EXPECT_GT(info->m_pos[0] * j.x, 0.05) << name;
  }
  // The elbow hangs straight below the shoulder.
  for (auto [s, e] : {std::pair{BoneJoint::LeftShoulder_joint, BoneJoint::LeftElbow_joint},
                      std::pair{BoneJoint::RightShoulder_joint, BoneJoint::RightElbow_joint}}) {
    EXPECT_NEAR(Record(avatar, s)->m_pos[0], Record(avatar, e)->m_pos[0], 1e-3);
    EXPECT_NEAR(Record(avatar, s)->m_pos[1], Record(avatar, e)->m_pos[1], 1e-3);
  }
  // The z component of a turn is the sine of half its angle, so sin(pi / 4) stands for a quarter
  // turn about z between the avatar's axes and the human's.
  const osg::Quat turn = avatar->GetAvatarToHumanMatrix().getRotate();
  EXPECT_NEAR(turn.z(), std::sin(3.141592653589793 / 4), 1e-9);

  std::string tree;
  avatar->PrintSkeletonTree(tree, -1, 0);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  // Each level of the skeleton is indented by one more tab.
  EXPECT_EQ(tree.rfind("RootBone\n\tPelvis_j\n\t\tLowerTorso_j\n", 0), 0u) << tree;
  // One line per bone: the 50 bones with joint records and the root.
  EXPECT_EQ(std::count(tree.begin(), tree.end(), '\n'), 51);
  ASSERT_NE(avatar->GetUpdateNode_debug(), nullptr);
}

TEST(Cal3DModule, TypeOneConversionCodesFollowTheArms) {
  World world;
  Human man(Cal3DModule::MT_RamsisMan);
  ASSERT_TRUE(man.Load(kStandardAvatar));
  Cal3DBoneRotator* rotator = man.avatar()->GetBoneRotator();
  auto id = [&](const char* name) {
    return static_cast<unsigned>(man.character()->GetCoreBoneID(name));
  };
  // Shoulders use code 5 for the pose, the rest of the left arm 6, the rest of the right arm 7,
  // and the other bones listed 4. The reverse code can differ: 8, 9 and 3 are used only in that
  // direction, as they give the identity when run forwards.
  const struct {
    const char* bone;
    int pose, reverse;
  } rows[] = {{"LeftShoulder_j", 5, 5},  {"LeftElbow_j", 6, 6},  {"LeftPinkyC_j", 6, 6},
              {"RightShoulder_j", 5, 8}, {"RightWrist_j", 7, 9}, {"RightThumbA_j", 7, 9},
              {"RootBone", 4, 3},        {"Head_j", 4, 3},       {"LeftToe_j", 4, 3}};
  for (const auto& row : rows) {
    EXPECT_EQ(rotator->GetQTransform(id(row.bone)), row.pose) << row.bone;
    EXPECT_EQ(rotator->GetQTransformExp(id(row.bone)), row.reverse) << row.bone;
  }
  // The reverse conversion of a joint's avatar rotation.
  osg::Quat out;
  // The right wrist's reverse code is 9, which maps (x, y, z, w) to (-y, z, -x, w), so (0.1, 0.2,
  // 0.3) gives (-0.2, 0.3, -0.1).
  man.avatar()->ConvertCal3DQuatToHumanoidQuat(osg::Quat(0.1, 0.2, 0.3, 0.9),
                                               BoneJoint::RightWrist_joint, out);
  EXPECT_NEAR(out.x(), -0.2, 1e-9);
  EXPECT_NEAR(out.y(), 0.3, 1e-9);
  EXPECT_NEAR(out.z(), -0.1, 1e-9);
  EXPECT_TRUE(StopsWith(
      [&] {
        // This joint has no conversion to offer, and the call must end in the fatal message and
        // not hand back an unconverted rotation.
        man.avatar()->ConvertCal3DQuatToHumanoidQuat(osg::Quat(), BoneJoint::MiddleUpperTorso_joint,
                                                     out);
      },
      "0641"));
}

TEST(Cal3DModule, CorrectedBoxesFormTheBody) {
  World world;
  Human man(Cal3DModule::MT_RamsisMan);
  ASSERT_TRUE(man.Load(kStandardAvatar));
  Cal3DModule* a = man.avatar();
  // Trunk: four boxes a quarter of its height tall, centred on the mid-plane, evenly stacked.
  Cal3DBoneInfo* trunk[4] = {
      Record(a, BoneJoint::UpperTorso_joint), Record(a, BoneJoint::MiddleTorso_joint),
      Record(a, BoneJoint::LowerTorso_joint), Record(a, BoneJoint::Pelvis_joint)};
  // The array runs from the top box down to the pelvis. Four boxes have three gaps between their
  // centres, so each gap must be a third of the distance from the first centre to the last.
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Centre(trunk[i])[0], 0.0);
    EXPECT_DOUBLE_EQ(Size(trunk[i])[2], Size(trunk[0])[2]);
    if (i > 0) {
      EXPECT_NEAR(Centre(trunk[i - 1])[2] - Centre(trunk[i])[2],
                  (Centre(trunk[0])[2] - Centre(trunk[3])[2]) / 3.0, 1e-12);
    }
  }
  // Index 0 is the width and 1 the depth: the trunk must be wider than it is deep at both ends.
  EXPECT_LT(Size(trunk[0])[1], Size(trunk[0])[0]);
  EXPECT_LT(Size(trunk[3])[1], Size(trunk[3])[0]);
  // Head and neck are cubes, the neck half the head's side.
  Cal3DBoneInfo* head = Record(a, BoneJoint::Head_joint);
  Cal3DBoneInfo* neck = Record(a, BoneJoint::Neck_joint);
  EXPECT_DOUBLE_EQ(Size(head)[0], Size(head)[2]);
  EXPECT_DOUBLE_EQ(Size(neck)[1], Size(neck)[2]);
  EXPECT_NEAR(Size(neck)[0], Size(head)[0] / 2.0, 1e-12);
  EXPECT_NEAR(Centre(head)[2] + Size(head)[2] / 2.0, kHeight, 0.02) << "the head's top";
  // Each right joint id lies 22 after its left counterpart, so adding the offset to the left ids
  // runs the same checks on both sides. Reordering the joint ids would break this.
  for (int side : {0, 22}) {
    auto r = [&](int left) { return Record(a, static_cast<BoneJoint::JID>(left + side)); };
    // Limb segments span their joints, on the upper joint's x and y.
    const struct {
      int box, upper, lower;
    } limbs[] = {
        {BoneJoint::LeftShoulder_joint, BoneJoint::LeftShoulder_joint, BoneJoint::LeftElbow_joint},
        {BoneJoint::LeftElbow_joint, BoneJoint::LeftElbow_joint, BoneJoint::LeftWrist_joint},
        {BoneJoint::LeftUpperLeg_joint, BoneJoint::LeftUpperLeg_joint, BoneJoint::LeftKnee_joint},
        {BoneJoint::LeftKnee_joint, BoneJoint::LeftKnee_joint, BoneJoint::LeftAnkle_joint}};
    // A box reaches half its height above and below its centre, so these sums give its top and
    // bottom. The forearm, for example, runs from about 1.10 m at the elbow to 0.85 m at the
    // wrist, which makes it 0.25 m tall with its centre near 0.98 m.
    for (const auto& l : limbs) {
      EXPECT_NEAR(Centre(r(l.box))[2] + Size(r(l.box))[2] / 2.0, r(l.upper)->m_pos[2], 1e-12);
      EXPECT_NEAR(Centre(r(l.box))[2] - Size(r(l.box))[2] / 2.0, r(l.lower)->m_pos[2], 1e-12);
      EXPECT_DOUBLE_EQ(Centre(r(l.box))[0], r(l.upper)->m_pos[0]);
    }
    // Foot and toe stand on the floor, the toe in front (smaller y) of the foot.
    Cal3DBoneInfo* foot = r(BoneJoint::LeftAnkle_joint);
    Cal3DBoneInfo* toe = r(BoneJoint::LeftToe_joint);
    EXPECT_NEAR(Centre(foot)[2] - Size(foot)[2] / 2.0, 0.0, 0.005);
    EXPECT_NEAR(Centre(toe)[2] - Size(toe)[2] / 2.0, Centre(foot)[2] - Size(foot)[2] / 2.0, 1e-12);
    // The front is at smaller y, so the toe's back face is its centre plus half its depth, and it
    // must meet the foot's front face without a gap or overlap.
    EXPECT_NEAR(Centre(toe)[1] + Size(toe)[1] / 2.0, Centre(foot)[1] - Size(foot)[1] / 2.0, 1e-12);
    // Foot and toe together are expected to measure 0.152 * 1.75 = 0.266 m, within 3 cm.
    EXPECT_NEAR(Size(toe)[1] + Size(foot)[1], 0.152 * kHeight, 0.03) << "the foot's length";
    // One box per finger segment, 15 mm thick, spanning its two joints.
    for (int a0 :
         {BoneJoint::LeftIndexA_joint, BoneJoint::LeftMiddleA_joint, BoneJoint::LeftRingA_joint,
          BoneJoint::LeftPinkyA_joint, BoneJoint::LeftThumbA_joint}) {
      // Only the first two segments of a finger have a next joint to span. The lookup of a0 + k +
      // 1 relies on the A, B and C joints having consecutive ids; the C segments are the tips,
      // checked separately below.
      for (int k = 0; k < 2; ++k) {
        Cal3DBoneInfo* seg = r(a0 + k);
        const osg::Vec3d p(seg->m_pos[0], seg->m_pos[1], seg->m_pos[2]);
        const osg::Vec3d d(r(a0 + k + 1)->m_pos[0], r(a0 + k + 1)->m_pos[1],
                           r(a0 + k + 1)->m_pos[2]);
        EXPECT_NEAR(Size(seg)[0], (p - d).length(), 1e-12);
        EXPECT_EQ(Size(seg)[1], 0.015);
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(Centre(seg)[c], (p[c] + d[c]) / 2.0, 1e-12);
        // Its x axis lies along the segment.
        const double* rot = seg->m_collisionBox->GetRotPtr();
        // The box stores its rotation as an angle followed by an axis, which is the order this OSG
        // constructor takes.
        const osg::Vec3d along =
            osg::Quat(rot[0], osg::Vec3d(rot[1], rot[2], rot[3])) * osg::Vec3d(1, 0, 0);
        // The product of two OSG vectors is their dot product, and for unit vectors it is 1 only
        // when they point the same way. The axis therefore points from the next joint back to the
        // segment's own joint, not towards the tip.
        EXPECT_NEAR(along * (p - d) / (p - d).length(), 1.0, 1e-9);
      }
    }
    // Finger tips copy their fitted box; the thumb tip runs outwards from its joint.
    Cal3DBoneInfo* indexC = r(BoneJoint::LeftIndexC_joint);
    // The copy is compared exactly, with no tolerance, since no arithmetic should touch the sizes.
    for (int c = 0; c < 3; ++c) EXPECT_EQ(Size(indexC)[c], indexC->m_fittedBox->GetSizePtr()[c]);
    Cal3DBoneInfo* thumbB = r(BoneJoint::LeftThumbB_joint);
    Cal3DBoneInfo* thumbC = r(BoneJoint::LeftThumbC_joint);
    const osg::Vec3d b(thumbB->m_pos[0], thumbB->m_pos[1], thumbB->m_pos[2]);
    const osg::Vec3d tip(thumbC->m_pos[0], thumbC->m_pos[1], thumbC->m_pos[2]);
    // The tip is half as long as the segment before it, and its centre lies a quarter of that
    // segment beyond the joint, so the box starts exactly at the joint. With a segment of 30 mm
    // the tip is 15 mm long and centred 7.5 mm past the joint.
    EXPECT_NEAR(Size(thumbC)[0], (tip - b).length() / 2.0, 1e-12);
    for (int c = 0; c < 3; ++c)
      EXPECT_NEAR(Centre(thumbC)[c], tip[c] + 0.25 * (tip[c] - b[c]), 1e-12);
  }
}

TEST(Cal3DModule, SmallAvatarsOfTypesTwoAndThreeKeepTheirFrame) {
  World world;
  std::vector<CharacterBone> bones = StandardBonesInHumanFrame();
  // The position of a bone in the list serves as its id in the vertex influences, so the list must
  // not be reordered after this.
  const int leftKnee = IndexOf(bones, "LeftKnee_j"), rightKnee = IndexOf(bones, "RightKnee_j");
  // A far vertex shared equally by both knees goes to the knee listed first; one of weight 0
  // goes to no bone.
  std::vector<CharacterVertex> extra = {{{0.0, -2.0, 0.3}, {{leftKnee, 0.5}, {rightKnee, 0.5}}},
                                        {{0.0, 3.0, 0.3}, {{rightKnee, 0.0}}}};
  const std::string path = WriteSmallAvatar(world.dir.Path(), "Small", bones, extra);
  for (auto type : {Cal3DModule::MT_QuelpWoman, Cal3DModule::MT_QuelpBoy}) {
    Human small(type);
    ASSERT_TRUE(small.Load(path));
    Cal3DModule* a = small.avatar();
    // These two types are already in the human's axes, so their frame needs no turn, unlike the
    // standard avatar's quarter turn.
    EXPECT_TRUE(a->GetAvatarToHumanMatrix().isIdentity());
    for (unsigned b = 0; b < bones.size(); ++b) {
      // The codes are the same for all bones here: the arms get no treatment of their own, in
      // contrast to type 1.
      EXPECT_EQ(a->GetBoneRotator()->GetQTransform(b), Cal3DBoneRotator::QT_Conjugate);
      EXPECT_EQ(a->GetBoneRotator()->GetQTransformExp(b), Cal3DBoneRotator::QT_None);
    }
    // Joint positions are the skeleton's own (no turn, no arm correction).
    Cal3DBoneInfo* shoulder = Record(a, BoneJoint::LeftShoulder_joint);
    const CharacterBone& s = bones[IndexOf(bones, "LeftShoulder_j")];
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(shoulder->m_pos[k], s.at[k], 1e-5);
    EXPECT_EQ(Centre(Record(a, BoneJoint::UpperTorso_joint))[0], 0.0);
    // The right knee must stay small. It would grow past a metre if it took the shared vertex at y
    // = -2 or the weightless one at y = 3.
    double* near = Record(a, BoneJoint::RightKnee_joint)->m_fittedBox->GetSizePtr();
    double* far = Record(a, BoneJoint::LeftKnee_joint)->m_fittedBox->GetSizePtr();
    EXPECT_LT(std::max({near[0], near[1], near[2]}), 1.0);
    // The largest side is taken because the fitted box may be turned, so the long direction need
    // not be y. The vertex at y = -2 stretches it past 1.5 m.
    EXPECT_GT(std::max({far[0], far[1], far[2]}), 1.5);
  }
}

TEST(Cal3DModule, UpdateFollowsThePoseOfTheHuman) {
  World world;
  Human man(Cal3DModule::MT_RamsisMan);
  ASSERT_TRUE(man.Load(kStandardAvatar));
  Cal3DModule* a = man.avatar();
  platform::CharacterModel* character = man.character();
  const int elbow = character->GetCoreBoneID("RightElbow_j");
  // A vertex of the forearm and one of the upper arm.
  const auto& core =
      character->GetCoreModel()->getCoreMesh(0)->getCoreSubmesh(0)->getVectorVertex();
  // The vertex count serves as the mark for "not found", and the two assertions below turn it into
  // a failure before it is used as an index.
  size_t forearm = core.size(), upper = core.size();
  for (size_t v = 0; v < core.size(); ++v) {
    // Only the first influence is looked at, and the last vertex that matches is kept. Any vertex
    // of the bone will do, provided it follows that bone closely enough for the tolerances below.
    if (core[v].vectorInfluence[0].boneId == elbow) forearm = v;
    if (core[v].vectorInfluence[0].boneId == character->GetCoreBoneID("RightShoulder_j")) upper = v;
  }
  ASSERT_LT(forearm, core.size());
  ASSERT_LT(upper, core.size());
  std::vector<float> before, after;
  character->GetSubmeshVertices(0, 0, before);
  // The elbow's position is taken before the pose. It is the pivot of the bend, so it must still
  // be valid afterwards, which holds because nothing above the elbow is turned.
  const osg::Vec3f joint = character->GetBoneAbsoluteTranslation(elbow);

  DataConfiguration pose;
  DataJoint* bend = new DataJoint();
  bend->SetName("RightElbow_joint");
  bend->SetJID(BoneJoint::RightElbow_joint);
  bend->SetQuatRel(osg::Quat(1.2, osg::Vec3d(1, 0, 0)));
  pose.AddJointData(bend);
  DataJoint* ignored = new DataJoint();
  ignored->SetName("LeftElbow_joint");
  ignored->SetJID(BoneJoint::LeftElbow_joint);
  ignored->SetQuatRel(osg::Quat(1.2, osg::Vec3d(1, 0, 0)));
  // This joint carries the same bend as the right elbow, so if the flag were overlooked the left
  // elbow would visibly turn.
  ignored->SetHumanModelIgnore(true);
  pose.AddJointData(ignored);
  DataJoint* none = new DataJoint();  // an id that names no joint is skipped
  none->SetName("Nothing");
  // The joint ids end at 51, so 53 must be skipped and not used as an index.
  none->SetJID(53);
  pose.AddJointData(none);
  pose.SetPosAbs(osg::Vec3d(1, 2, 0));
  pose.SetQuatAbs(osg::Quat(0.5, osg::Vec3d(0, 0, 1)));
  pose.SetIgnoreGlobalTransform(false);
  a->Update(&pose);
  character->GetSubmeshVertices(0, 0, after);

  auto at = [](const std::vector<float>& v, size_t i) {
    // The coordinates lie in one flat array, three for each vertex, so vertex 2 occupies the
    // places 6 to 8.
    return osg::Vec3f(v[3 * i], v[3 * i + 1], v[3 * i + 2]);
  };
  EXPECT_GT((at(after, forearm) - at(before, forearm)).length(), 0.05) << "the forearm follows";
  // A turn about the elbow moves the vertex but keeps its distance from the joint. This also shows
  // that the vertices do not contain the base transform: the shift by (1, 2, 0) would change the
  // distance to the old joint position.
  EXPECT_NEAR((at(after, forearm) - joint).length(), (at(before, forearm) - joint).length(), 1e-4);
  EXPECT_LT((at(after, upper) - at(before, upper)).length(), 1e-5) << "the upper arm stays";
  const int leftElbow = character->GetCoreBoneID("LeftElbow_j");
  const CalQuaternion& kept =
      character->GetCalModel()->getSkeleton()->getBone(leftElbow)->getRotation();
  EXPECT_FLOAT_EQ(kept.w, 1.0f) << "an ignored joint keeps the previous rotation";
  // The base transform places the avatar; with IgnoreGlobalTransform set it stays.
  const osg::Matrixd placed = a->GetAvatarTransform()->getMatrix();
  EXPECT_NEAR(placed.getTrans().x(), 1.0, 1e-12);
  EXPECT_NEAR(placed.getTrans().y(), 2.0, 1e-12);
  // A new position is set together with the flag, so the comparison fails if the flag is not
  // obeyed.
  pose.SetPosAbs(osg::Vec3d(5, 5, 5));
  pose.SetIgnoreGlobalTransform(true);
  a->Update(&pose);
  EXPECT_EQ(a->GetAvatarTransform()->getMatrix(), placed);
  // A null pose still runs the mixer: the bend stays, and frames leave no actions behind.
  for (int frame = 0; frame < 50; ++frame) a->Update(nullptr);
  character->GetSubmeshVertices(0, 0, before);
  EXPECT_LT((at(before, forearm) - at(after, forearm)).length(), 1e-5);
  EXPECT_LE(character->GetCalModel()->getMixer()->getAnimationActionList().size(), 2u);
}

TEST(Cal3DModule, RefusalsAndFatalMessages) {
  World world;
  const std::vector<CharacterBone> bones = StandardBonesInHumanFrame();
  const std::string& folder = world.dir.Path();
  // Extra_j has the parent -1, which makes it a root of its own beside the one left when RootBone
  // is taken out. With two candidates and no RootBone there is nothing to choose by.
  std::vector<CharacterBone> twoRoots = Without(bones, "RootBone");
  twoRoots.push_back({"Extra_j", -1, {0, 0, 0}});
  const std::string noRoot = WriteSmallAvatar(folder, "TwoRoots", twoRoots);
  const std::string noPinky = WriteSmallAvatar(folder, "NoPinky", Without(bones, "LeftPinkyC_j"));
  const std::string noLeg = WriteSmallAvatar(folder, "NoLeg", Without(bones, "LeftUpperLeg_j"));
  const std::string good = WriteSmallAvatar(folder, "Good", bones);

  // Each row breaks one thing, and the model type matters: the missing upper leg is tried with
  // type 1. The whole message is compared, so a row with only a number expects a message with no
  // text after it.
  const struct {
    const char* name;
    Cal3DModule::ModelType type;
    std::string path;
    std::string message;
  } fatal[] = {
      {"model type 0", Cal3DModule::MT_Undefined, good, "0556: Invalid cal3d model type!"},
      // The loader's refusals name the file: a missing file, a folder (which the XML library's
      // own reading took for a file of endless length).
      {"missing", Cal3DModule::MT_QuelpWoman, folder + "/none.xml",
       "0545: Error while loading Cal3D model! cannot read \"" + folder +
           "/none.xml\": No such file or directory"},
      {"a folder", Cal3DModule::MT_QuelpWoman, folder,
       "0545: Error while loading Cal3D model! cannot read \"" + folder + "\": it is a folder"},
      {"two roots, no RootBone", Cal3DModule::MT_QuelpWoman, noRoot, "0547"},
      {"a bone missing", Cal3DModule::MT_QuelpWoman, noPinky, "0544"},
      {"type 1 without an upper leg", Cal3DModule::MT_RamsisMan, noLeg, "0554"},
  };
  for (const auto& c : fatal) {
    // Each row gets a human of its own, as the type is fixed when it is made and a load that
    // failed must not affect the next row.
    Human human(c.type);
    EXPECT_EQ(FatalMessageOf([&] { human.Load(c.path); }), std::string("ERROR ") + c.message + "\n")
        << c.name;
  }
  // A root named otherwise is taken when it is the only one.
  std::vector<CharacterBone> renamed = bones;
  // The root is the first bone of the list, so it is also expected to have the skeleton id 0
  // below.
  renamed[0].name = "Base_j";
  Human other(Cal3DModule::MT_QuelpBoy);
  ASSERT_TRUE(other.Load(WriteSmallAvatar(folder, "Renamed", renamed)));
  EXPECT_EQ(other.avatar()->GetCalBoneInfo(Bone::RootBone)->m_calBoneId, 0);

  // Without a human, or a second time: refused with a warning.
  Cal3DModule lone;
  // A type is set, so the load can fail only for want of a human. That is a warning and a false
  // result, not a fatal stop.
  lone.SetCal3DCharacterModelType(Cal3DModule::MT_QuelpWoman);
  EXPECT_FALSE(lone.LoadCal3DCharacter(good.c_str()));
  // Updating before anything is loaded must be harmless, both with the default argument and with
  // an explicit null.
  lone.Update();  // nothing to pose yet
  lone.Update(nullptr);
  EXPECT_EQ(lone.GetUpdateNode_debug(), nullptr);
  Human human(Cal3DModule::MT_QuelpWoman);
  ASSERT_TRUE(human.Load(good));
  // The second load is refused and returns false although the file is good, so a loaded avatar
  // cannot be swapped for another in place.
  EXPECT_FALSE(human.Load(good));
  // The log is read after both refusals, as it must contain the two warnings.
  const std::string log = vantor::test::ReadFile("Kestrum.log");
  EXPECT_NE(log.find("WARNING 0499: The human model must be assigned first!"), std::string::npos);
  EXPECT_NE(log.find("WARNING 0501: The character is already loaded!"), std::string::npos);
  // Assigning a human twice is fatal, even when it is the same one, while loading twice only
  // warns.
  EXPECT_EQ(FatalMessageOf([&] { human.avatar()->SetHumanModel(human.human.get()); }),
            "ERROR 0500: The human model has been already assigned to the Cal3DModule\n");
}

TEST(Cal3DModule, BoxCorrectionEdgeCases) {
  World world;
  const std::vector<CharacterBone> bones = StandardBonesInHumanFrame();
  const int head = IndexOf(bones, "Head_j");
  const CharacterBone& neckBone = bones[IndexOf(bones, "Neck_j")];
  const CharacterBone& headBone = bones[head];
  // Every raw box is a 4 cm cube: the blended trunk boxes come out as deep as wide. The neck's
  // box (between its joint and the head's) reaches lower than the head's (at the head joint).
  const std::string plain = WriteSmallAvatar(world.dir.Path(), "Plain", bones);
  // A head vertex far down makes the head's box reach lower than the neck's.
  const std::string lowHead =
      WriteSmallAvatar(world.dir.Path(), "LowHead", bones, {{{0.0, 0.0, 0.5}, {{head, 1.0}}}});
  // The neck's box is centred halfway between its joint and the head's, and the cube reaches 2 cm
  // below that centre.
  const double neckBottom = (neckBone.at[2] + headBone.at[2]) / 2.0 - 0.02;
  // The head's cube is centred on its joint, so its top lies 2 cm higher. The added low vertex of
  // the second avatar does not move this top.
  const double headTop = headBone.at[2] + 0.02;
  const struct {
    std::string path;
    double bottom;  // of the head and neck together
  } cases[] = {{plain, neckBottom}, {lowHead, 0.5}};
  for (const auto& c : cases) {
    Human small(Cal3DModule::MT_QuelpWoman);
    ASSERT_TRUE(small.Load(c.path));
    Cal3DModule* a = small.avatar();
    // Where the blended box would be as deep as it is wide, the depth ends up 1 mm below the
    // width, so the trunk stays wider than deep.
    for (BoneJoint::JID j : {BoneJoint::UpperTorso_joint, BoneJoint::Pelvis_joint})
      EXPECT_NEAR(Size(Record(a, j))[1], Size(Record(a, j))[0] - 0.001, 1e-7);
    Cal3DBoneInfo* h = Record(a, BoneJoint::Head_joint);
    Cal3DBoneInfo* n = Record(a, BoneJoint::Neck_joint);
    // Head and neck share the stretch from the lower of their two bottoms to the head's top. The
    // head takes 0.8 of it from the top and the neck 0.4 from the bottom, so they overlap by a
    // fifth. With a stretch of 0 to 1 the head covers 0.2 to 1 and the neck 0 to 0.4.
    const double length = headTop - c.bottom;
    EXPECT_NEAR(Centre(h)[2] + Size(h)[2] / 2.0, headTop, 1e-6);
    EXPECT_NEAR(Size(h)[2], 0.8 * length, 1e-6);
    EXPECT_NEAR(Centre(n)[2] - Size(n)[2] / 2.0, c.bottom, 1e-6);
    EXPECT_NEAR(Size(n)[0], 0.4 * length, 1e-6);
  }
}
