// Task-rule results: the element and parameter counts of every type, the reader of result
// elements (lookups, unit conversions, error flags, the "->" split) and the written form.
#include <cmath>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <xercesc/parsers/XercesDOMParser.hpp>

#include "Foundation/SimXml.h"
#include "ScenarioFixture.h"
#include "Scene/ObjectPoi.h"
#include "Simulation/Tasks/TaskError.h"
#include "TaskFixtures.h"
#include "tests/support/FatalMessages.h"

using scenariotest::KitchenSimulation;

namespace {

// The sample with a pose, in the kitchen; results are read for a rule of its leaf task.
struct ResultReading : KitchenSimulation {
  ResultReading() { Load("Data/Scenarios/LookAtObject.xml"); }
  ~ResultReading() { KestrumNode::DeleteDetachedTree(read); }
  // Reads "<result .../>" with the given attributes; the result read before is deleted.
  TaskRuleResult* Read(const std::string& attributes) {
    std::ofstream("result.xml") << "<result " << attributes << " />\n";
    xercesc::XercesDOMParser parser;
    xercesc::DOMElement* element = SimXml::GetXmlFileRootElement(parser, "result.xml", 0);
    errors = TaskError();
    KestrumNode::DeleteDetachedTree(read);
    read = nullptr;
    read = TaskRuleResult::CreateFromXml(element, &rule, errors);
    return read;
  }
  std::string Written() {
    {
      std::ofstream out("written.xml");
      read->SaveToXml(out, 0);
    }
    return vantor::test::ReadFile("written.xml");
  }
  TaskRule rule{"Probe", "lookAtCabinet"};
  TaskError errors;
  TaskRuleResult* read = nullptr;
};

struct ResultCase {
  const char* attributes;
  std::uint32_t errors;  // flags set by the reader
  unsigned elementsFound;
  double p0;  // first parameter, when the type has one
};

}  // namespace

TEST(TaskRuleResult, CountsNamesAndTypeTexts) {
  const unsigned elements[] = {0, 1, 1, 2, 1, 1, 4, 3, 2, 2, 0, 2, 4,
                               4, 3, 0, 2, 0, 0, 0, 1, 1, 1, 1, 1, 2};
  const unsigned params[] = {0, 1, 1, 2, 0, 1, 1, 2, 1, 0, 0, 0, 0,
                             0, 0, 6, 0, 1, 0, 0, 0, 1, 4, 3, 3, 0};
  // A type added without its counts here would be read past the tables' ends.
  static_assert(sizeof elements / sizeof elements[0] == TaskRuleResult::NumTypes, "a row a type");
  static_assert(sizeof params / sizeof params[0] == TaskRuleResult::NumTypes, "a row a type");
  for (int t = 0; t < TaskRuleResult::NumTypes; ++t) {
    SCOPED_TRACE(t);
    const auto type = static_cast<TaskRuleResult::Type>(t);
    TaskRuleResult result(type);
    EXPECT_EQ(result.GetNumElements(), elements[t]);
    EXPECT_EQ(result.GetNumParams(), params[t]);
    EXPECT_EQ(result.GetName(), "?_" + TaskRuleResult::s_vTypeToStr[t]);
    EXPECT_EQ(result.GetResultMessage(), "ERROR");
    EXPECT_EQ(TaskRuleResult::ConverStrToType(TaskRuleResult::s_vTypeToStr[t]), type);
    tasktest::ExpectParamsByReference(result);
  }
  EXPECT_FALSE(tasktest::HasPublicArraySizes<TaskRuleResult>::value);
  EXPECT_EQ(TaskRuleResult::ConverStrToType("WalkToTarget"), TaskRuleResult::Type_WalkToTarget);
  EXPECT_EQ(static_cast<int>(TaskRuleResult::ConverStrToType("walktotarget")), 26);

  TaskRuleResult pose(TaskRuleResult::Type_ApplyPose);
  pose.SetIdx(2);
  EXPECT_EQ(pose.GetName(), "2_ApplyPose");
  EXPECT_TRUE(kestrumtest::StopsWith([&] { pose.SetMessage("hello"); }, "0444"));
  EXPECT_TRUE(kestrumtest::StopsWith([&] { pose.SetElement(0, nullptr); }, "0361"));
}

TEST(TaskRuleResult, ReaderLooksUpConvertsAndFlags) {
  const ResultCase cases[] = {
      {"type=\"WalkToTarget\"", 0, 0, 0},
      {"type=\"DisplayMessage\" data1=\"\"", TaskError::EmptyMessageString, 0, 0},
      {"type=\"SetTaskState\" param1=\"Succeeded\"", 0, 1, 2.5},
      {"type=\"SetTaskState\" param1=\"Done\"", TaskError::InvalidTaskState, 1, 5.5},
      {"type=\"SetRuleState\" data1=\"Seen\" param1=\"Failed\"", 0, 1, 3.5},
      {"type=\"SetRuleState\" data1=\"Unseen\" param1=\"failed\"",
       TaskError::InvalidRule | TaskError::InvalidRuleState, 0, 5.5},
      {"type=\"ApplyPose\" data1=\"headLevel\" param1=\"0.001\"", TaskError::InvalidDuration, 1,
       0.001},
      {"type=\"ApplyPose\" data1=\"HeadLevel\" param1=\"1\"", TaskError::InvalidPostureId, 0, 1},
      {"type=\"ApplyPoseInstantly\" data1=\"headLevel\"", 0, 1, 0},
      {"type=\"AttachBoneToMoveable\" data1=\"RightHand\" data2=\"drawer\" param1=\"-0.05\"", 0, 2,
       0.05},
      {"type=\"DeAttachBoneFromMoveable\" data1=\"RightPaw\" data2=\"table\"",
       TaskError::InvalidBone | TaskError::InvalidMoveableObject, 0, 0},
      {"type=\"GraspMoveable\" data1=\"RightHand\" data2=\"drawer\"", 0, 2, 0},
      // Only a hand closes: another bone of the human is refused as no bone to grasp with.
      {"type=\"GraspMoveable\" data1=\"RightLowerArm\" data2=\"drawer\"", TaskError::InvalidBone, 1,
       0},
      {"type=\"GraspMoveable\" data1=\"LeftHand\" data2=\"wallShelf\"",
       TaskError::InvalidMoveableObject, 1, 0},
      {"type=\"MoveEndEffectorsToPoiSet\" data1=\"NoChain\" data2=\"noSet\" param1=\"1\"",
       TaskError::InvalidIKChain | TaskError::InvalidPoiSet, 0, 1},
      {"type=\"MoveEndEffectorsToPoiSet\" data1=\"RightShoulder_RightWrist_1ef\" "
       "data2=\"drawerReach\" param1=\"\"",
       TaskError::InvalidDuration, 2, 0},
      {"type=\"FollowPoiSetPath\" data1=\"RightShoulder_RightWrist_1ef\" data2=\"drawerReach\" "
       "data3=\"drawerSlide\" data4=\"ajar\" param1=\"2\"",
       TaskError::InvalidObjectConfiguration, 3, 2},
      {"type=\"ReportFailure_CannotPush\" data1=\"RightHand\" data2=\"doorReach\" "
       "data3=\"noChain\" data4=\"open\"",
       TaskError::InvalidDofChain | TaskError::InvalidObjectConfiguration, 2, 0},
      {"type=\"ReportFailure_CannotReach\" data1=\"RightHand\" data2=\"drawerReach\"", 0, 2, 0},
      {"type=\"ApplySceneObjectConfiguration\" data1=\"doorHinge\" data2=\"open\"", 0, 2, 0},
      {"type=\"DisableObjectDofChain\" data1=\"doorHinge\"", 0, 1, 0},
      {"type=\"PerformGesture\" data1=\"cam\" data2=\"wave\" data3=\"IK_HEAD_LOOK_AT\" "
       "param1=\"1\" param2=\"2\"",
       TaskError::InvalidGestureCamera | TaskError::InvalidGesture, 1, 1},
      {"type=\"TranslateBody_EndEffectorToPoiSet\" data1=\"RightShoulder_RightWrist_1ef->"
       "RightPalm\" data2=\"drawerReach->RightPalm\"",
       0, 3, 0},
      {"type=\"TranslateBody_EndEffectorToPoiSet\" data1=\"RightShoulder_RightWrist_1ef->Nose\" "
       "data2=\"drawerReach->Knob\"",
       TaskError::InvalidIKNode | TaskError::InvalidPoi, 1, 0},
      {"type=\"WheelchairSetGoal\" param1=\"1,2,0\"", TaskError::WheelchairModelNotLoaded, 0, 1},
      {"type=\"SetGaitTarget\" param1=\"1,0.3,0\"", 0, 1, 1},
      // Not read at all, which the log says; the element stays unset.
      {"type=\"SetTrackerEnabled\" data1=\"RightHand\" param1=\"1\"", 0, 0, 0},
      {"type=\"SetHumanoid_AttachToWorld\" param1=\"0.5\"", 0, 0, 0.5},
  };
  for (const ResultCase& c : cases) {
    SCOPED_TRACE(c.attributes);
    ResultReading f;
    TaskRuleResult* result = f.Read(c.attributes);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(f.errors.GetErrors(), c.errors);
    unsigned found = 0;
    for (unsigned i = 0; i < result->GetNumElements(); ++i) found += result->GetElement(i) ? 1 : 0;
    EXPECT_EQ(found, c.elementsFound);
    if (result->GetNumParams() > 0) {
      EXPECT_DOUBLE_EQ(result->GetParam(0), c.p0);
    }
    // The outcome is logged: a plain line, or a warning listing the flags.
    const std::string head = "TaskRule-Result of type \"" +
                             TaskRuleResult::s_vTypeToStr[result->GetType()] + "\" parsed ";
    EXPECT_NE(f.Log().find(head + (c.errors ? "with errors:" : "successfully!")),
              std::string::npos);
  }
}

TEST(TaskRuleResult, ReaderRefusesUnknownTypesAndUnsplitNames) {
  ResultReading f;
  EXPECT_EQ(f.Read("type=\"walktotarget\""), nullptr);
  EXPECT_EQ(f.errors.GetErrors(), static_cast<std::uint32_t>(TaskError::InvalidResultType));
  EXPECT_EQ(f.Read("type=\"TranslateBody_EndEffectorToPoiSet\" data1=\"RightShoulder_RightWrist_"
                   "1ef\" data2=\"drawerReach->RightPalm\""),
            nullptr);
  EXPECT_EQ(f.errors.GetErrors(), 0u);
  EXPECT_EQ(f.Read("type=\"TranslateBody_EndEffectorToPoiSet\" data1=\"a->b->c\" data2=\"x->y\""),
            nullptr);
  // A malformed triple is the number reader's own fatal message.
  EXPECT_TRUE(
      kestrumtest::StopsWith([&] { f.Read("type=\"SetGaitTarget\" param1=\"1,2\""); }, "0415"));
}

TEST(TaskRuleResult, ReaderHoldsUnitsAndTheFirstPointOfASet) {
  ResultReading f;
  TaskRuleResult* camera =
      f.Read("type=\"SetCameraTransform\" param1=\"1,2,3\" param2=\"10,20,30\"");
  ASSERT_NE(camera, nullptr);
  for (unsigned i = 0; i < 3; ++i) {
    EXPECT_DOUBLE_EQ(camera->GetParam(i), i + 1.0);
    EXPECT_DOUBLE_EQ(camera->GetParam(i + 3), 10.0 * (i + 1));
  }
  TaskRuleResult* reach = f.Read(
      "type=\"ReportFailure_CannotReach\" data1=\"RightHand\" "
      "data2=\"drawerReach\"");
  ASSERT_NE(reach, nullptr);
  ASSERT_NE(reach->GetElement(1)->AsObjectPoi(), nullptr);
  EXPECT_EQ(reach->GetElement(1)->AsObjectPoi()->GetName(), "RightPalm");
}

TEST(TaskRuleResult, WrittenFormMatchesWhatTheReaderReads) {
  struct WriteCase {
    const char* attributes;
    const char* written;
  };
  const WriteCase cases[] = {
      {"type=\"SetRuleState\" data1=\"Seen\" param1=\"Failed\"",
       "<result type=\"SetRuleState\" data1=\"Seen\" param1=\"Failed\" />\n"},
      {"type=\"SetTaskState\" param1=\"Succeeded\"",
       "<result type=\"SetTaskState\" param1=\"Succeeded\" />\n"},
      {"type=\"AttachBoneToMoveable\" data1=\"RightHand\" data2=\"drawer\" param1=\"-0.05\"",
       "<result type=\"AttachBoneToMoveable\" data1=\"RightHand\" data2=\"drawer\" "
       "param1=\"0.05\" />\n"},
      {"type=\"GraspMoveable\" data1=\"LeftHand\" data2=\"drawer\"",
       "<result type=\"GraspMoveable\" data1=\"LeftHand\" data2=\"drawer\" />\n"},
      {"type=\"SetCameraTransform\" param1=\"1,2.5,3\" param2=\"0,90,0\"",
       "<result type=\"SetCameraTransform\" param1=\"1,2.5,3\" param2=\"0,90,0\" />\n"},
      // The flag is written as the value that acts: 0.5 attaches.
      {"type=\"SetHumanoid_AttachToWorld\" param1=\"0.5\"",
       "<result type=\"SetHumanoid_AttachToWorld\" param1=\"1.0\" />\n"},
      {"type=\"SetHumanoid_AttachToWorld\" param1=\"0.49\"",
       "<result type=\"SetHumanoid_AttachToWorld\" param1=\"0.0\" />\n"},
      // Message texts are escaped, so they read back unchanged.
      {"type=\"DisplayMessage\" data1=\"a &lt;b&gt; &amp; &quot;c&quot;\"",
       "<result type=\"DisplayMessage\" data1=\"a &lt;b&gt; &amp; &quot;c&quot;\" />\n"},
      {"type=\"ReportFailure_CannotReach\" data1=\"RightHand\" data2=\"drawerReach\"",
       "<result type=\"ReportFailure_CannotReach\" data1=\"RightHand\" data2=\"drawerReach\" />\n"},
      // A reach that may rise on the toes keeps its distance; one that may not writes none, as
      // before, and a distance of 0 or less is none.
      {"type=\"MoveEndEffectorsToPoiSet\" data1=\"RightShoulder_RightWrist_1ef\" "
       "data2=\"drawerReach\" param1=\"1.5\" param2=\"0.05\"",
       "<result type=\"MoveEndEffectorsToPoiSet\" data1=\"RightShoulder_RightWrist_1ef\" "
       "data2=\"drawerReach\" param1=\"1.5\" param2=\"0.05\" />\n"},
      {"type=\"MoveEndEffectorsToPoiSet\" data1=\"RightShoulder_RightWrist_1ef\" "
       "data2=\"drawerReach\" param1=\"1.5\"",
       "<result type=\"MoveEndEffectorsToPoiSet\" data1=\"RightShoulder_RightWrist_1ef\" "
       "data2=\"drawerReach\" param1=\"1.5\" />\n"},
      {"type=\"MoveEndEffectorsToPoiSet\" data1=\"RightShoulder_RightWrist_1ef\" "
       "data2=\"drawerReach\" param1=\"1.5\" param2=\"-1\"",
       "<result type=\"MoveEndEffectorsToPoiSet\" data1=\"RightShoulder_RightWrist_1ef\" "
       "data2=\"drawerReach\" param1=\"1.5\" />\n"},
  };
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(c.attributes);
    ResultReading f;
    KestrumNode::CleanUp();
    ASSERT_NE(f.Read(c.attributes), nullptr);
    f.read->ConnectNodeRecursive();
    EXPECT_EQ(f.Written(), c.written);
  }
}
