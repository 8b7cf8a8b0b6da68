// What a cane or a walker leaves the user's hands, place and speed: the hands of the humanoid's
// chains and bones, the refusals of each aid walking and standing, and the speed a user of each
// aid walks at, built from the user model.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Body/Bone.h"
#include "Body/BoneManager.h"
#include "Human/Model/HumanModel.h"
#include "Human/Model/WalkingAid.h"
#include "HumanModelTestSupport.h"
#include "Motion/IK/BoneIKChain.h"
#include "Motion/IK/BoneIKManager.h"
#include "Motion/Walk/GaitModule.h"

using namespace humantest;

namespace {

using Aid = UserModelPerson::MobilityAid;

const char* const kCaneHand = "The right hand holds the cane";
const char* const kWalkerWalking = "Both hands hold the walker while the user walks";
const char* const kWalkerBoth =
    "One hand holds the walker: the user does not reach with both hands at once";

// The default user getting about with this aid ("" for no person element), with this walking
// speed (cm/s; 0 keeps the default user's).
std::string aidUser(const std::string& aid, int velocity = 0) {
  std::string text = vantor::test::ReadFile(kDefaultUser);
  if (!aid.empty()) {
    const std::size_t at = text.find("<uiModel>");
    text.insert(at + 9, "<person><mobilityAid value=\"" + aid + "\"/></person>");
  }
  if (velocity > 0) {
    const std::size_t at = text.find("<velocity value=\"");
    const std::size_t end = text.find('"', at + 17);
    text.replace(at + 17, end - at - 17, std::to_string(velocity));
  }
  return WriteText("aid " + aid + " " + std::to_string(velocity) + ".usi", text);
}

}  // namespace

// Which hands the humanoid's chains and bones move: an effector on a hand, a finger or an arm
// is that side's; the head, the legs and the trunk are no hand's.
TEST(WalkingAid, KnowsTheHandsOfChainsAndBones) {
  HumanWorld world;
  std::unique_ptr<HumanModel> human = BuildHuman();
  const struct {
    const char* chain;
    bool left, right;
  } chains[] = {
      {"RightShoulder_RightWrist_1ef", false, true},
      {"LowerTorso_RightWrist_3ef", false, true},
      {"LowerTorso_RightIndexC_1ef", false, true},
      {"LeftShoulder_LeftWrist_1ef", true, false},
      {"IK_GRASP_LEFT_PALM_STRICT", true, false},
      {"IK_DEMO_HANDS", true, true},
      {"IK_HEAD_LOOK_AT", false, false},
      {"IKChain_gait_both", false, false},
  };
  for (const auto& c : chains) {
    BoneIKChain* chain = human->GetIKManager()->GetChain(std::string(c.chain));
    ASSERT_NE(chain, nullptr) << c.chain;
    const WalkingAid::Hands hands = WalkingAid::HandsOfChain(chain);
    EXPECT_EQ(hands.left, c.left) << c.chain;
    EXPECT_EQ(hands.right, c.right) << c.chain;
  }
  const struct {
    Bone::BID bone;
    bool left, right;
  } bones[] = {{Bone::RightHand, false, true},     {Bone::RightPinkyC, false, true},
               {Bone::RightUpperArm, false, true}, {Bone::LeftThumbA, true, false},
               {Bone::Head, false, false},         {Bone::RightUpperLeg, false, false},
               {Bone::LeftUpperLeg, false, false}};
  for (const auto& b : bones) {
    const WalkingAid::Hands hands =
        WalkingAid::HandsOfBone(human->GetBoneManager()->GetBone(b.bone));
    EXPECT_EQ(hands.left, b.left) << Bone::ConvertBIDToStr(b.bone);
    EXPECT_EQ(hands.right, b.right) << Bone::ConvertBIDToStr(b.bone);
  }
  EXPECT_FALSE(WalkingAid::HandsOfBone(nullptr).left || WalkingAid::HandsOfBone(nullptr).right);
}

// The cane holds the right hand walking and standing; the walker both hands while walking, and
// one of them standing; nobody else's hands are held.
TEST(WalkingAid, RefusesTheHandsTheAidHolds) {
  const WalkingAid::Hands none, left{true, false}, right{false, true}, both{true, true};
  const struct {
    Aid aid;
    WalkingAid::Hands hands;
    bool walking;
    const char* refusal;
  } cases[] = {
      {Aid::Cane, right, false, kCaneHand},
      {Aid::Cane, right, true, kCaneHand},
      {Aid::Cane, both, false, kCaneHand},
      {Aid::Cane, left, false, ""},
      {Aid::Cane, left, true, ""},
      {Aid::Walker, left, true, kWalkerWalking},
      {Aid::Walker, right, true, kWalkerWalking},
      {Aid::Walker, both, false, kWalkerBoth},
      {Aid::Walker, left, false, ""},
      {Aid::Walker, right, false, ""},
      {Aid::Walker, none, true, ""},
      {Aid::None, both, true, ""},
      {Aid::ManualWheelchair, right, false, ""},
      {Aid::PoweredWheelchair, both, true, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(WalkingAid(c.aid).GetHandsRefusal(c.hands, c.walking), c.refusal)
        << UserModelPerson::MobilityAidName(c.aid) << " left " << c.hands.left << " right "
        << c.hands.right << " walking " << c.walking;
  EXPECT_DOUBLE_EQ(WalkingAid(Aid::Walker).GetStandBack(), WalkingAid::kWalkerDepth);
  for (Aid aid : {Aid::None, Aid::Cane, Aid::ManualWheelchair})
    EXPECT_EQ(WalkingAid(aid).GetStandBack(), 0.0) << UserModelPerson::MobilityAidName(aid);
}

// The human built from a user model walks at the aid's measured speed, or at the user's own
// where that is slower; without a walking aid at the user's own.
TEST(WalkingAid, AidUsersWalkNoFasterThanTheAidsUsers) {
  HumanWorld world;
  const struct {
    const char* aid;
    int velocity;  // cm/s, 0: the default user's 137
    double expected;
  } cases[] = {
      {"", 0, 1.37},        {"none", 0, 1.37},
      {"cane", 0, 0.80},    {"cane", 60, 0.60},
      {"walker", 0, 0.63},  {"walker", 50, 0.50},
      {"walker", 70, 0.63}, {"manual wheelchair", 0, 1.37},
  };
  for (const auto& c : cases) {
    std::unique_ptr<HumanModel> human = BuildHuman(kHumanoid, aidUser(c.aid, c.velocity));
    EXPECT_NEAR(human->GetGaitModule()->GetParameter(GaitModule::Velocity), c.expected, 1e-12)
        << "\"" << c.aid << "\" at " << c.velocity;
    // A user model read over the built human keeps the person's aid.
    human->ReadUserModel(kDefaultUser);
    EXPECT_NEAR(human->GetGaitModule()->GetParameter(GaitModule::Velocity),
                WalkingAid(human->GetPerson().GetMobilityAid()).GetWalkingSpeed(1.37), 1e-12)
        << "\"" << c.aid << "\" read again";
  }
}
