// Malformed humanoid definitions and user models: each ends with its numbered fatal message
// before any human is handed out, never with a crash.
#include <gtest/gtest.h>

#include "HumanModelTestSupport.h"

using namespace humantest;

namespace {

struct MalformedCase {
  const char* label;
  const char* from;  // text of the data set's file ...
  const char* to;    // ... replaced by this
  const char* message;
};

void PrintTo(const MalformedCase& c, std::ostream* os) { *os << c.label; }

std::string malformedCaseName(const ::testing::TestParamInfo<MalformedCase>& info) {
  return info.param.label;
}

}  // namespace

class MalformedHumanoid : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedHumanoid, EndsWithItsNumberedError) {
  HumanWorld world;
  const MalformedCase& c = GetParam();
  const std::string file = EditedCopy(kHumanoid, "Humanoid.xml", c.from, c.to);
  EXPECT_TRUE(StopsWith([&] { BuildHuman(file); }, c.message))
      << FatalMessageOf([&] { BuildHuman(file); });
}

INSTANTIATE_TEST_SUITE_P(
    Table, MalformedHumanoid,
    ::testing::Values(
        MalformedCase{"Truncated", "</humanoid>", "", "0294"},
        MalformedCase{"UnknownBone", "<bone name=\"LeftUpperArm\"", "<bone name=\"LeftUpperArmX\"",
                      "0546"},
        MalformedCase{"DuplicateBone", "<bone name=\"LeftLowerArm\"", "<bone name=\"LeftUpperArm\"",
                      "0370: cannot add bone: a bone with the same id already exists"},
        MalformedCase{"DuplicateRegion", "region=\"RightArm\"", "region=\"LeftArm\"", "0371"},
        MalformedCase{"UnknownJoint", "joint name=\"LeftElbow_joint\"",
                      "joint name=\"LeftElbowX_joint\"", "0397"},
        // The same joint element twice: the parent bone's duplicate child joint comes first.
        MalformedCase{"JointGivenTwice",
                      "      <joint name=\"LeftWrist_joint\" bone1=\"LeftLowerArm\"",
                      "      <joint name=\"LeftElbow_joint\" bone1=\"LeftUpperArm\" "
                      "bone2=\"LeftLowerArm\"><dof angleMin=\"-150\" angleMax=\"0\" "
                      "angleComfort=\"0\" axisRel=\"1,0,0\" moveNeg=\"Flexion\" "
                      "movePos=\"HyperExtension\"/></joint>\n"
                      "      <joint name=\"LeftWrist_joint\" bone1=\"LeftLowerArm\"",
                      "0238"},
        MalformedCase{"JointOnUnknownBone", "bone1=\"UpperTorso\" bone2=\"LeftUpperArm\"",
                      "bone1=\"UpperTorsoX\" bone2=\"LeftUpperArm\"",
                      "0521: invalid bones for joint attachment"},
        MalformedCase{"EmptyRange", "angleMin=\"-180\" angleMax=\"60\"",
                      "angleMin=\"60\" angleMax=\"60\"", "0523"},
        MalformedCase{"MiddleLimitBeyondNinety", "angleMin=\"-90\" angleMax=\"45\"",
                      "angleMin=\"-90.01\" angleMax=\"45\"", "0524"},
        MalformedCase{"MiddleAxisNotCrossProduct", "axisRel=\"0,1,0\" moveNeg=\"Abduction\"",
                      "axisRel=\"0,-1,0\" moveNeg=\"Abduction\"", "0525"},
        // The rigid-body library aborted the process on a hinge axis without direction.
        MalformedCase{"HingeAxisZero", "axisRel=\"1,0,0\" moveNeg=\"HyperExtension\"",
                      "axisRel=\"0,0,0\" moveNeg=\"HyperExtension\"", "0892"},
        MalformedCase{"JointWithoutDof",
                      "<dof angleMin=\"0\" angleMax=\"50\" angleComfort=\"0\" axisRel=\"1,0,0\" "
                      "moveNeg=\"Extension\" movePos=\"Flexion\"/>",
                      "", "H0006"},
        MalformedCase{"DuplicatePoi", "<poi name=\"RightEye\"", "<poi name=\"LeftEye\"", "0403"},
        MalformedCase{"PoiOnUnknownBone", "<poi name=\"LeftEar\" bone=\"Head\"",
                      "<poi name=\"LeftEar\" bone=\"Hed\"", "0404"},
        MalformedCase{"PoiPositionOfTwo", "posRel=\"0.078,0.012,-0.0357\"",
                      "posRel=\"0.078,0.012\"", "0405"},
        MalformedCase{"PoiLookAtOfTwo", "lookAt=\"0.1,0,0\"", "lookAt=\"0.1,0\"", "0406"},
        MalformedCase{"PoiUpVectorOfFour", "upVector=\"0,0,0.1\"", "upVector=\"0,0,0.1,0\"",
                      "0407"},
        MalformedCase{"MissingLookAtChain", "<ikChain name=\"IK_HEAD_LOOK_AT\">",
                      "<ikChain name=\"IK_TEST\">", "0407"},
        MalformedCase{"UnknownChainName", "<ikChain name=\"IK_DEMO_HANDS\">",
                      "<ikChain name=\"IK_DEMO_HAND\">", "0568: invalid name of IK Chain"},
        MalformedCase{"DuplicateChain", "<ikChain name=\"IK_DEMO_LEGS\">",
                      "<ikChain name=\"IK_DEMO_HANDS\">", "0569"},
        MalformedCase{"TwoChainRoots", "<ikRoot name=\"Pelvis_joint\"/>",
                      "<ikRoot name=\"Pelvis_joint\"/><ikRoot name=\"Pelvis_joint\"/>", "0271"},
        MalformedCase{"ChainWithoutEffectors",
                      "<ikEffectorPoi name=\"LeftPalm\" poi=\"LeftPalm\"/>\n"
                      "        <ikEffectorPoi name=\"RightPalm\" poi=\"RightPalm\"/>",
                      "", "0273"},
        MalformedCase{"EffectorOnUnknownPoi", "poi=\"LeftFootCenter\"", "poi=\"LeftFootCentre\"",
                      "0410"},
        MalformedCase{"EffectorPoiOfThreeParts", "poi=\"LeftPalm->lookAt\"",
                      "poi=\"LeftPalm->lookAt->upVector\"", "0409"},
        // The chain's node of the effector's name is its root joint, not an effector.
        MalformedCase{"EffectorPoiNamedLikeTheRoot",
                      "<ikEffectorPoi name=\"LeftFootCenter\" poi=\"LeftFootCenter\"/>",
                      "<ikEffectorPoi name=\"Pelvis_joint\" poi=\"LeftFootCenter\"/>", "0707"},
        MalformedCase{"EffectorPoiOtherDirection", "poi=\"LeftPalm->lookAt\"",
                      "poi=\"LeftPalm->LookAt\"", "0411"},
        // A chain is made before its element is read, then built as it is read: the first fault
        // met stops the reading.
        MalformedCase{"UnknownChainNameAndTwoRoots", "<ikChain name=\"IK_DEMO_HANDS\">",
                      "<ikChain name=\"IK_DEMO_HAND\"><ikRoot name=\"Pelvis_joint\"/>",
                      "0568: invalid name of IK Chain"},
        MalformedCase{"UnknownChainNameWithoutEffectors",
                      "<ikChain name=\"IK_DEMO_HANDS\">\n"
                      "        <ikRoot name=\"LowerTorso_joint\"/>\n"
                      "        <ikEffectorPoi name=\"LeftPalm\" poi=\"LeftPalm\"/>\n"
                      "        <ikEffectorPoi name=\"RightPalm\" poi=\"RightPalm\"/>",
                      "<ikChain name=\"IK_DEMO_HAND\"><ikRoot name=\"LowerTorso_joint\"/>",
                      "0568: invalid name of IK Chain"},
        MalformedCase{"UnknownChainNameAndEffectorOnUnknownPoi", "<ikChain name=\"IK_DEMO_HANDS\">",
                      "<ikChain name=\"IK_DEMO_HAND\"><ikEffectorPoi name=\"a\" poi=\"Elbow\"/>",
                      "0568: invalid name of IK Chain"},
        MalformedCase{"UnknownChainNameAndEffectorPoiOfThreeParts",
                      "<ikChain name=\"IK_DEMO_HANDS\">",
                      "<ikChain name=\"IK_DEMO_HAND\">"
                      "<ikEffectorPoi name=\"a\" poi=\"LeftPalm->lookAt->upVector\"/>",
                      "0568: invalid name of IK Chain"},
        MalformedCase{
            "UnknownChainNameAndEffectorPoiOtherDirection", "<ikChain name=\"IK_DEMO_HANDS\">",
            "<ikChain name=\"IK_DEMO_HAND\"><ikEffectorPoi name=\"a\" poi=\"LeftPalm->up\"/>",
            "0568: invalid name of IK Chain"},
        // The first effector on a point is named like the root; the second one's point is read
        // after it.
        MalformedCase{"EffectorPoiNamedLikeTheRootBeforeOneOfThreeParts",
                      "<ikEffectorPoi name=\"LeftPalm\" poi=\"LeftPalm\"/>\n"
                      "        <ikEffectorPoi name=\"RightPalm\" poi=\"RightPalm\"/>",
                      "<ikEffectorPoi name=\"LowerTorso_joint\" poi=\"LeftPalm\"/>\n"
                      "        <ikEffectorPoi name=\"RightPalm\" poi=\"RightPalm->lookAt->up\"/>",
                      "0707"},
        MalformedCase{"EffectorPoiNamedLikeTheRootBeforeOneOnUnknownPoi",
                      "<ikEffectorPoi name=\"LeftPalm\" poi=\"LeftPalm\"/>\n"
                      "        <ikEffectorPoi name=\"RightPalm\" poi=\"RightPalm\"/>",
                      "<ikEffectorPoi name=\"LowerTorso_joint\" poi=\"LeftPalm\"/>\n"
                      "        <ikEffectorPoi name=\"RightPalm\" poi=\"RightElbow\"/>",
                      "0707"},
        // The body's centre lies on the root bone, which hangs on no joint.
        MalformedCase{"EffectorOnAPointOfTheRootBone", "poi=\"LeftFootCenter\"",
                      "poi=\"BodyCenter\"", "0326"},
        MalformedCase{"MappingToUnknownJoint", "to=\"LeftUpperLeg_joint\" axis",
                      "to=\"Nowhere_joint\" axis", "0258"}),
    malformedCaseName);

class MalformedUserModel : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedUserModel, EndsWithItsNumberedError) {
  HumanWorld world;
  const MalformedCase& c = GetParam();
  const std::string file =
      EditedCopy("Data/UserModels/UserModel8 - Low Vision.usi", "user.usi", c.from, c.to);
  EXPECT_TRUE(StopsWith([&] { BuildHuman(kHumanoid, file); }, c.message))
      << FatalMessageOf([&] { BuildHuman(kHumanoid, file); });
}

INSTANTIATE_TEST_SUITE_P(
    Table, MalformedUserModel,
    ::testing::Values(MalformedCase{"Truncated", "</uiModel>", "",
                                    "0293: Virtual User Model file does not exist!"},
                      MalformedCase{"EyeSideCapitalised", "<eye leftRight=\"left\">",
                                    "<eye leftRight=\"Left\">", "0364"},
                      // Ranges of motion that are not finite (read as 0 they left the neck
                      // unable to extend).
                      MalformedCase{"NeckRangeInfinite", "<extension maxValue=\"45\"/>",
                                    "<extension maxValue=\"inf\"/>",
                                    "0530: RoM angles outside of region -PI...PI are not "
                                    "supported (\"inf\" at \"neck/extension?maxValue\""},
                      MalformedCase{"NeckRangeNotANumber", "<flexion maxValue=\"45\"/>",
                                    "<flexion maxValue=\"nan\"/>", "0530"},
                      MalformedCase{"NeckRangeOverflowing", "<flexion maxValue=\"45\"/>",
                                    "<flexion maxValue=\"1e999\"/>", "0530"}),
    malformedCaseName);

TEST(MalformedHumanoidFile, OfAnotherRootOrMissing) {
  HumanWorld world;
  const std::string upper = WriteText("upper.xml", "<Humanoid><skeleton mass=\"75\"/></Humanoid>");
  EXPECT_TRUE(StopsWith([&] { BuildHuman(upper); }, "0295"));
  EXPECT_TRUE(StopsWith([] { BuildHuman("NoSuchHumanoid.xml"); }, "0294"));
}

TEST(MalformedHumanoidFile, AvatarMissingOrHumanBuiltTwice) {
  HumanWorld world;
  // The avatar module stops on a character it cannot load before the reader sees the failure.
  EXPECT_TRUE(StopsWith(
      [] {
        HumanModel human;
        human.Create(kHumanoid, "Data/Avatars/None.xml", kTrainer, kDefaultUser, kDefaultUser,
                     Cal3DModule::MT_RamsisMan);
      },
      "0545"));
  std::unique_ptr<HumanModel> human = BuildHuman();
  EXPECT_TRUE(StopsWith(
      [&] {
        human->Create(kHumanoid, kAvatar, kTrainer, kDefaultUser, kDefaultUser,
                      Cal3DModule::MT_RamsisMan);
      },
      "0500: The human model has been already assigned to the Cal3DModule"));
}

TEST(MalformedUserModelFile, MissingOrOfAnotherRoot) {
  HumanWorld world;
  EXPECT_TRUE(StopsWith([] { BuildHuman(kHumanoid, "NoSuchUser.usi"); },
                        "0293: Virtual User Model file does not exist!"));
  const std::string other = WriteText("other.usi", "<taskModel/>");
  EXPECT_TRUE(StopsWith([&] { BuildHuman(kHumanoid, other); }, "0294"));
  EXPECT_TRUE(StopsWith([&] { BuildHuman(kHumanoid, kDefaultUser, ""); }, "H0005"));
  // The reader needs "capabilityModel" with "motor" and "hearing".
  for (const char* text :
       {"<uiModel/>", "<uiModel><capabilityModel><motor/></capabilityModel></uiModel>",
        "<uiModel><capabilityModel><hearing/></capabilityModel></uiModel>"}) {
    const std::string file = WriteText("partial.usi", text);
    EXPECT_TRUE(StopsWith([&] { BuildHuman(kHumanoid, file); }, "H0007")) << text;
  }
}
