// The task rule result dialog on the kitchen with the door-opening scenario: every offered type
// maps to its result type, shows its rows and writes its elements and parameters; rows that have
// nothing to offer are refused; child rows follow their parents; an existing result opens with
// its picks. The camera result captures, previews and restores the editor's view.
#include <functional>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <osg/Camera>
#include <osgViewer/Viewer>

#include "Body/DataPredefined.h"
#include "ModelEditing/TaskEdits.h"
#include "ModelEditing/TaskRuleResultDialog.h"
#include "Motion/IK/BoneIKChainNode.h"
#include "Scene/ObjectConfiguration.h"
#include "Scene/ObjectPoi.h"
#include "Scene/StaticObject.h"
#include "Shell/GraphicsWindowWX.h"
#include "Simulation/Tasks/TaskRuleResult.h"
#include "TaskEditingFixture.h"

namespace tessivotest {
namespace {

using R = TaskRuleResult;
using Elements = std::vector<KestrumNode*>;
using Params = std::vector<double>;

class ResultDialogTest : public TaskEditingTest {
 public:
  TaskRuleResultDialog* Open(TaskRule* rule) {
    auto* dialog =
        new TaskRuleResultDialog(editor.Frame(), "Task Rule Result Parameters", wxSize(280, 311));
    dialog->SetRule(rule);
    return dialog;
  }
  static void PressOK(TaskRuleResultDialog* dialog) {
    Send(dialog->FindWindow(wxID_OK), wxEVT_BUTTON);
  }
  static void PressCancel(TaskRuleResultDialog* dialog) {
    Send(dialog->FindWindow(wxID_CANCEL), wxEVT_BUTTON);
  }
  DataPredefined* FirstPose() { return tasks->GetPose(0u); }
  ObjectConfiguration* FirstConfiguration() {
    return FirstDofChain()->GetPredefinedConfigurationFromPool(0u);
  }
  osg::Camera* ViewCamera() { return editor.View()->GetViewer()->getCamera(); }
  osg::Vec3d Eye() {
    osg::Vec3d eye, centre, up;
    ViewCamera()->getViewMatrixAsLookAt(eye, centre, up, 1.0);
    return eye;
  }
};

struct ResultCase {
  int position;
  R::Type type;
  const char* labels[4];  // null: the row is hidden
  const char* field;      // the label of value field 1, or null when hidden
  const char* typed;      // typed into value field 1, or null
  int state;              // a row-1 position to choose, or -1
  std::function<Elements(ResultDialogTest&)> elements;
  Params params;
};

TEST_F(ResultDialogTest, EveryOfferedTypeMapsShowsItsRowsAndWritesItsElements) {
  StartOpenDoor();
  TaskRule* target = NewRule("openDoor", "Acting");
  auto none = [](ResultDialogTest&) { return Elements{}; };
  auto bonePull = [](ResultDialogTest& t) {
    return Elements{t.FirstBone(), t.FirstPoiSet(), t.FirstDofChain(), t.FirstConfiguration()};
  };
  auto boneMoveable = [](ResultDialogTest& t) {
    return Elements{t.FirstBone(), t.scene->GetMoveableObject(0u)};
  };
  auto pose = [](ResultDialogTest& t) { return Elements{t.FirstPose()}; };
  const ResultCase cases[] = {
      {0, R::Type_DisplayMessage, {}, "Message:", "Open it", -1, none, {}},
      {1,
       R::Type_SetTaskState,
       {"State:"},
       nullptr,
       nullptr,
       2,
       [](ResultDialogTest& t) { return Elements{t.TaskWithId("openDoor")}; },
       {2}},
      {2,
       R::Type_SetRuleState,
       {"State:"},
       nullptr,
       nullptr,
       3,
       [target](ResultDialogTest&) { return Elements{target}; },
       {3}},
      {3,
       R::Type_MoveEndEffectorsToPoiSet,
       {"IK Chain:", "Poi Set:"},
       "Duration(sec):",
       "1.5",
       -1,
       [](ResultDialogTest& t) {
         return Elements{t.FirstIKChain(), t.FirstPoiSet()};
       },
       // A reach made here stays flat-footed: no distance to rise on the toes.
       {1.5, 0}},
      {4, R::Type_ApplyPoseInstantly, {"Pose:"}, nullptr, nullptr, -1, pose, {}},
      {5, R::Type_ApplyPose, {"Pose:"}, "Duration(sec):", "2", -1, pose, {2}},
      {6,
       R::Type_FollowPoiSetPath,
       {"IK Chain:", "Poi Set:", "Dof Chain:", "Target Config.:"},
       "Duration(sec):",
       "3",
       -1,
       [](ResultDialogTest& t) {
         return Elements{t.FirstIKChain(), t.FirstPoiSet(), t.FirstDofChain(),
                         t.FirstConfiguration()};
       },
       {3}},
      {7,
       R::Type_AttachBoneToMoveable,
       {"Bone:", "Moveable Object:"},
       nullptr,
       nullptr,
       -1,
       boneMoveable,
       {0}},
      {8,
       R::Type_DeAttachBoneFromMoveable,
       {"Bone:", "Moveable Object:"},
       nullptr,
       nullptr,
       -1,
       boneMoveable,
       {}},
      {9, R::Type_DeAttachAllMoveables, {}, nullptr, nullptr, -1, none, {}},
      {10,
       R::Type_ReportFailure_CannotReach,
       {"Bone:", "Poi Set:", "Poi:"},
       nullptr,
       nullptr,
       -1,
       [](ResultDialogTest& t) {
         return Elements{t.FirstBone(), t.FirstPoiSet()->GetPoi(0u)};
       },
       {}},
      {11,
       R::Type_ReportFailure_CannotPull,
       {"Bone:", "Poi Set:", "Dof Chain:", "Target:"},
       nullptr,
       nullptr,
       -1,
       bonePull,
       {}},
      {12,
       R::Type_ReportFailure_CannotPush,
       {"Bone:", "Poi Set:", "Dof Chain:", "Target:"},
       nullptr,
       nullptr,
       -1,
       bonePull,
       {}},
      {13,
       R::Type_TranslateBody_EndEffectorToPoiSet,
       {"IK Chain:", "IK Chain Node:", "Poi Set:", "Poi:"},
       nullptr,
       nullptr,
       -1,
       [](ResultDialogTest& t) {
         return Elements{t.FirstIKChain(), t.FirstIKChain()->GetNode(0u),
                         t.FirstPoiSet()->GetPoi(0u)};
       },
       {}},
      {15,
       R::Type_ApplySceneObjectConfiguration,
       {"DoF Chain:", "Target:"},
       nullptr,
       nullptr,
       -1,
       [](ResultDialogTest& t) {
         return Elements{t.FirstDofChain(), t.FirstConfiguration()};
       },
       {}},
      {16, R::Type_SetHumanoid_AttachToWorld, {"State:"}, nullptr, nullptr, 1, none, {1}},
      {17, R::Type_DiscardAnyPendingMotionActions, {}, nullptr, nullptr, -1, none, {}},
      // The walk result holds no coordinates: it walks to the target a gait-target result set.
      {18, R::Type_WalkToTarget, {}, nullptr, nullptr, -1, none, {}},
      {19,
       R::Type_DisableObjectDofChain,
       {"Data 1:"},
       nullptr,
       nullptr,
       -1,
       [](ResultDialogTest& t) { return Elements{t.FirstDofChain()}; },
       {}},
      {20,
       R::Type_GraspMoveable,
       {"Bone:", "Moveable Object:"},
       nullptr,
       nullptr,
       -1,
       boneMoveable,
       {}},
  };
  for (const ResultCase& c : cases) {
    SCOPED_TRACE(taskedits::kResultTypeNames[c.position]);
    EXPECT_EQ(taskedits::ResultTypeAt(c.position), c.type);
    EXPECT_EQ(taskedits::ResultPosition(c.type), c.position);
    TaskRuleResultDialog* dialog = Open(target);
    EXPECT_EQ(dialog->GetTypeChoice()->GetCount(), 21u);
    Choose(dialog->GetTypeChoice(), c.position);
    for (int row = 0; row < 4; ++row) {
      EXPECT_EQ(dialog->IsRowShown(row), c.labels[row] != nullptr) << "row " << row;
      if (!c.labels[row]) continue;
      EXPECT_EQ(dialog->GetDataLabel(row)->GetLabel(), c.labels[row]);
      EXPECT_EQ(dialog->GetDataChoice(row)->GetSelection(), 0) << "row " << row;
    }
    EXPECT_EQ(dialog->GetValueField(0)->IsShown(), c.field != nullptr);
    if (c.field) {
      EXPECT_EQ(dialog->GetValueLabel(0)->GetLabel(), c.field);
    }
    EXPECT_FALSE(dialog->GetApplyCurrentButton()->IsShown());
    if (c.typed) dialog->GetValueField(0)->ChangeValue(c.typed);
    if (c.state >= 0) Choose(dialog->GetDataChoice(0), c.state);
    const unsigned before = target->GetNumResults();
    PressOK(dialog);
    EXPECT_EQ(dialog->GetReturnCode(), wxID_OK);
    ASSERT_EQ(target->GetNumResults(), before + 1);
    TaskRuleResult* made = target->GetResult(before);
    EXPECT_EQ(made->GetType(), c.type);
    const Elements expected = c.elements(*this);
    ASSERT_EQ(made->GetNumElements(), expected.size());
    for (unsigned i = 0; i < expected.size(); ++i) {
      ASSERT_NE(expected[i], nullptr);
      EXPECT_EQ(made->GetElement(i), expected[i]) << "element " << i;
    }
    ASSERT_EQ(made->GetNumParams(), c.params.size());
    for (unsigned i = 0; i < c.params.size(); ++i) EXPECT_DOUBLE_EQ(made->GetParam(i), c.params[i]);
    if (c.type == R::Type_DisplayMessage) {
      EXPECT_EQ(made->GetResultMessage(), "Open it");
    }
    dialog->Destroy();
  }
  EXPECT_TRUE(editor.Asker().Messages().empty());
  EXPECT_EQ(taskedits::ResultPosition(R::Type_PerformGesture), -1);
  EXPECT_EQ(taskedits::ResultPosition(R::Type_SetGaitTarget), -1);
}

TEST_F(ResultDialogTest, EmptyRowsAreRefusedAndCancelAddsNothing) {
  // A task model without a scenario: no poses to apply.
  Start({"-t", "Data/Scenarios/OpenDoor.usi"});
  ASSERT_EQ(tasks->GetNumPoses(), 0u);
  TaskRule* target = NewRule("reachDoor", "Posing");
  TaskRuleResultDialog* dialog = Open(target);
  Choose(dialog->GetTypeChoice(), taskedits::ResultPosition(R::Type_ApplyPose));
  PressOK(dialog);
  EXPECT_EQ(target->GetNumResults(), 0u);
  ASSERT_EQ(editor.Asker().Messages().size(), 1u);
  EXPECT_EQ(editor.Asker().Messages()[0], "Error: There are no Avatar poses defined");
  // The dialog stays open for another choice.
  Choose(dialog->GetTypeChoice(), taskedits::ResultPosition(R::Type_DeAttachAllMoveables));
  PressCancel(dialog);
  EXPECT_EQ(dialog->GetReturnCode(), wxID_CANCEL);
  EXPECT_EQ(target->GetNumResults(), 0u);
  dialog->Destroy();

  // Each element a type needs, missing, is refused before anything is made.
  const R::Type types[] = {
      R::Type_MoveEndEffectorsToPoiSet,      R::Type_FollowPoiSetPath,
      R::Type_AttachBoneToMoveable,          R::Type_GraspMoveable,
      R::Type_ReportFailure_CannotReach,     R::Type_TranslateBody_EndEffectorToPoiSet,
      R::Type_ApplySceneObjectConfiguration, R::Type_DisableObjectDofChain};
  for (R::Type type : types) {
    taskedits::ResultInput input;
    input.type = type;
    TaskRuleResult* result = nullptr;
    EXPECT_FALSE(taskedits::ApplyTaskResult(target, result, input).empty()) << type;
    EXPECT_EQ(result, nullptr);
  }
  EXPECT_EQ(target->GetNumResults(), 0u);
}

TEST_F(ResultDialogTest, ChildRowsFollowTheirParentsAndAnExistingResultOpensWithItsPicks) {
  StartOpenDoor();
  TaskRule* target = NewRule("openDoor", "Translating");
  TaskRuleResultDialog* dialog = Open(target);
  Choose(dialog->GetTypeChoice(),
         taskedits::ResultPosition(R::Type_TranslateBody_EndEffectorToPoiSet));
  ASSERT_GE(human->GetIKManager()->GetNumChains(), 2u);
  BoneIKChain* second = human->GetIKManager()->GetChain(1u);
  Choose(dialog->GetDataChoice(0), 1);
  EXPECT_EQ(dialog->GetDataChoice(1)->GetCount(), second->GetNumNodes());
  EXPECT_EQ(dialog->GetDataChoice(1)->GetSelection(), 0);
  // The door's second set ("doorReach") and its points.
  ObjectPoiSet* reach = scene->GetMoveableObject(0u)->GetPoiSet("doorReach");
  ASSERT_NE(reach, nullptr);
  const int reachEntry = dialog->GetDataChoice(2)->FindString("doorReach");
  ASSERT_GE(reachEntry, 0);
  Choose(dialog->GetDataChoice(2), reachEntry);
  EXPECT_EQ(dialog->GetDataChoice(3)->GetCount(), reach->GetNumPois());
  PressOK(dialog);
  ASSERT_EQ(target->GetNumResults(), 1u);
  EXPECT_EQ(target->GetResult(0u)->GetElement(0), second);
  EXPECT_EQ(target->GetResult(0u)->GetElement(1), second->GetNode(0u));
  EXPECT_EQ(target->GetResult(0u)->GetElement(2), reach->GetPoi(0u));
  dialog->Destroy();

  // A path is followed along the moving parts' sets only; other results list the static
  // objects' sets too.
  unsigned moving = 0, all = 0;
  for (unsigned i = 0; i < scene->GetNumMoveableObjects(); ++i)
    moving += scene->GetMoveableObject(i)->GetNumPoiSets();
  all = moving;
  for (unsigned i = 0; i < scene->GetNumStaticObjects(); ++i)
    all += scene->GetStaticObject(i)->GetNumPoiSets();
  ASSERT_GT(all, moving);
  dialog = Open(target);
  Choose(dialog->GetTypeChoice(), taskedits::ResultPosition(R::Type_FollowPoiSetPath));
  EXPECT_EQ(dialog->GetDataChoice(1)->GetCount(), moving);
  Choose(dialog->GetTypeChoice(), taskedits::ResultPosition(R::Type_MoveEndEffectorsToPoiSet));
  EXPECT_EQ(dialog->GetDataChoice(1)->GetCount(), all);
  PressCancel(dialog);
  EXPECT_EQ(target->GetNumResults(), 1u);
  dialog->Destroy();

  // The door is pulled along "doorReach" to the hinge's "open" in 3 s.
  TaskRule* grab = TaskWithId("openDoor")->GetRule("GrabDoor");
  TaskRuleResult* follow = grab->GetResult(1u);
  ASSERT_EQ(follow->GetType(), R::Type_FollowPoiSetPath);
  const Elements stored = {follow->GetElement(0), follow->GetElement(1), follow->GetElement(2),
                           follow->GetElement(3)};
  dialog = Open(grab);
  dialog->SetResult(follow);
  EXPECT_EQ(dialog->GetTypeChoice()->GetSelection(), 6);
  EXPECT_EQ(dialog->GetDataChoice(0)->GetStringSelection(), "LowerTorso_RightWrist_1ef");
  EXPECT_EQ(dialog->GetDataChoice(1)->GetStringSelection(), "doorReach");
  EXPECT_EQ(dialog->GetDataChoice(2)->GetStringSelection(), "doorHinge");
  EXPECT_EQ(dialog->GetDataChoice(3)->GetStringSelection(), "open");
  EXPECT_EQ(dialog->GetValueField(0)->GetValue(), "3.00000");
  dialog->GetValueField(0)->ChangeValue("4");
  PressOK(dialog);
  EXPECT_EQ(grab->GetNumResults(), 2u);
  for (unsigned i = 0; i < 4; ++i) EXPECT_EQ(follow->GetElement(i), stored[i]) << i;
  EXPECT_DOUBLE_EQ(follow->GetParam(0), 4.0);
  dialog->Destroy();
}

// A later moveable object with a set of the first set's name: a new result's default is the set
// its row shows, the first one listed, and the POIs offered are that set's.
TEST_F(ResultDialogTest, ANewResultDefaultsToTheFirstPoiSetListedWhateverItsName) {
  StartOpenDoor();
  ASSERT_GE(scene->GetNumMoveableObjects(), 2u);
  ObjectPoiSet* first = FirstPoiSet();
  auto* twin = new ObjectPoiSet(first->GetName());
  scene->GetMoveableObject(1u)->AddPoiSet(twin);
  KestrumNode::CleanUp();
  ASSERT_EQ(twin->GetNumPois(), 0u);
  ASSERT_GT(first->GetNumPois(), 0u);
  TaskRule* target = NewRule("openDoor", "Defaults");
  struct Case {
    R::Type type;
    int poiSetRow;
    unsigned element;  // the element that holds the set, or its first POI
    bool poi;
  } const cases[] = {{R::Type_MoveEndEffectorsToPoiSet, 1, 1, false},
                     {R::Type_FollowPoiSetPath, 1, 1, false},
                     {R::Type_ReportFailure_CannotReach, 1, 1, true},
                     {R::Type_ReportFailure_CannotPull, 1, 1, false},
                     {R::Type_TranslateBody_EndEffectorToPoiSet, 2, 2, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    TaskRuleResultDialog* dialog = Open(target);
    Choose(dialog->GetTypeChoice(), taskedits::ResultPosition(c.type));
    EXPECT_EQ(dialog->GetDataChoice(c.poiSetRow)->GetSelection(), 0);
    EXPECT_EQ(dialog->GetDataChoice(c.poiSetRow)->GetStringSelection(), first->GetName());
    if (c.poi) {
      EXPECT_EQ(dialog->GetDataChoice(c.poiSetRow + 1)->GetCount(), first->GetNumPois());
    }
    const unsigned before = target->GetNumResults();
    PressOK(dialog);
    ASSERT_EQ(target->GetNumResults(), before + 1);
    EXPECT_EQ(target->GetResult(before)->GetElement(c.element),
              c.poi ? static_cast<KestrumNode*>(first->GetPoi(0u)) : first);
    dialog->Destroy();
  }
  EXPECT_TRUE(editor.Asker().Messages().empty());
}

// Every stored value shows in its field: the duration field of a move takes six characters, and
// the toolkit shows nothing at all for a longer text (the scenario's 1.5 s written as "1.50000").
TEST_F(ResultDialogTest, StoredDurationsShowInTheirFieldsWhateverTheirLength) {
  StartOpenDoor();
  TaskRule* start = TaskWithId("reachDoor")->GetRule("ReachDoorStart");
  ASSERT_NE(start, nullptr);
  TaskRuleResult* move = start->GetResult(2u);
  ASSERT_EQ(move->GetType(), R::Type_MoveEndEffectorsToPoiSet);
  EXPECT_DOUBLE_EQ(move->GetParam(0), 1.5);
  struct Case {
    double stored;
    const char* shown;
  } const cases[] = {
      {1.5, "1.5"}, {0.25, "0.25"}, {12.34567, "12.346"}, {-1234567.5, "-1234567.50000"}};
  for (const Case& c : cases) {
    move->SetParam(0, c.stored);
    TaskRuleResultDialog* dialog = Open(start);
    dialog->SetResult(move);
    EXPECT_EQ(dialog->GetValueField(0)->GetValue(), c.shown) << c.stored;
    // OK without a change keeps the value (up to what the field shows).
    PressOK(dialog);
    EXPECT_NEAR(move->GetParam(0), c.stored, 0.001) << c.stored;
    dialog->Destroy();
  }
}

TEST_F(ResultDialogTest, AStoredStateTheRowCannotShowSelectsNothingAndOKKeepsIt) {
  StartOpenDoor();
  TaskRule* target = NewRule("openDoor", "States");
  struct Case {
    R::Type type;
    double stored;
    int shown;  // the row-1 entry selected on opening
  };
  const Case cases[] = {
      {R::Type_SetRuleState, 2, 2},
      {R::Type_SetRuleState, 3.7, 3},
      {R::Type_SetRuleState, 7, -1},
      {R::Type_SetTaskState, -2, -1},
      {R::Type_SetHumanoid_AttachToWorld, 1, 1},
      {R::Type_SetHumanoid_AttachToWorld, 5, -1},
  };
  for (const Case& c : cases) {
    auto* result = new TaskRuleResult(c.type);
    target->AddResult(result);
    if (c.type == R::Type_SetTaskState)
      result->SetElement(0, TaskWithId("openDoor"));
    else if (c.type == R::Type_SetRuleState)
      result->SetElement(0, target);
    result->SetParam(0, c.stored);
    TaskRuleResultDialog* dialog = Open(target);
    dialog->SetResult(result);
    EXPECT_EQ(dialog->GetDataChoice(0)->GetSelection(), c.shown) << c.type << " " << c.stored;
    PressOK(dialog);
    EXPECT_EQ(dialog->GetReturnCode(), wxID_OK);
    EXPECT_DOUBLE_EQ(result->GetParam(0), c.shown >= 0 ? c.shown : c.stored)
        << c.type << " " << c.stored;
    dialog->Destroy();
  }
}

TEST_F(ResultDialogTest, AResultOfATypeNotOfferedOpensWithoutATypeAndOKLeavesItAsItIs) {
  Start({"-sc", "Data/Scenarios/WalkToTable.xml"});
  TaskRule* setOff = TaskWithId("walkToTable")->GetRule("SetOff");
  ASSERT_NE(setOff, nullptr);
  TaskRuleResult* target = setOff->GetResult(0u);
  ASSERT_EQ(target->GetType(), R::Type_SetGaitTarget);
  KestrumNode* walker = target->GetElement(0);
  TaskRuleResultDialog* dialog = Open(setOff);
  dialog->SetResult(target);
  EXPECT_EQ(dialog->GetTypeChoice()->GetSelection(), wxNOT_FOUND);
  EXPECT_EQ(dialog->GetValueLabel(0)->GetLabel(), "Message:");
  PressOK(dialog);
  EXPECT_EQ(dialog->GetReturnCode(), wxID_OK);
  EXPECT_EQ(target->GetElement(0), walker);
  const double expected[3] = {1.0, 0.3, 0.0};
  for (unsigned i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(target->GetParam(i), expected[i]);
  EXPECT_EQ(setOff->GetNumResults(), 2u);
  dialog->Destroy();
}

TEST_F(ResultDialogTest, ApplyCurrentRecordsTheViewAsTheCamerasTransform) {
  StartOpenDoor();
  TaskRule* target = NewRule("openDoor", "Looking");
  // The view as the simulation places its camera: position, heading, pitch and roll.
  const double placed[6] = {1.0, -2.0, 1.5, 30.0, -10.0, 5.0};
  simulation->SetCameraTransform(placed[0], placed[1], placed[2], placed[3], placed[4], placed[5]);
  const osg::Matrixd before = ViewCamera()->getViewMatrix();
  TaskRuleResultDialog* dialog = Open(target);
  Choose(dialog->GetTypeChoice(), taskedits::ResultPosition(R::Type_SetCameraTransform));
  EXPECT_TRUE(dialog->GetApplyCurrentButton()->IsShown());
  EXPECT_FALSE(dialog->GetPreviewCheck()->IsEnabled());
  EXPECT_EQ(dialog->GetDataLabel(0)->GetLabel(), "Current Position X: 1.000 Y: -2.000 Z: 1.500");
  EXPECT_EQ(dialog->GetDataLabel(2)->GetLabel(), "Result Position: Not Set");
  Send(dialog->GetApplyCurrentButton(), wxEVT_BUTTON);
  EXPECT_EQ(dialog->GetDataLabel(2)->GetLabel(), "Result Position X: 1.000 Y: -2.000 Z: 1.500");
  EXPECT_EQ(dialog->GetDataLabel(3)->GetLabel(),
            "Result Heading: 30.000 Pitch: -10.000 Roll: 5.000");
  EXPECT_TRUE(dialog->GetPreviewCheck()->IsEnabled());
  PressOK(dialog);
  ASSERT_EQ(target->GetNumResults(), 1u);
  TaskRuleResult* camera = target->GetResult(0u);
  ASSERT_EQ(camera->GetNumParams(), 6u);
  for (unsigned i = 0; i < 6; ++i) EXPECT_NEAR(camera->GetParam(i), placed[i], 1e-3) << i;
  // The view stays where it was.
  const osg::Matrixd after = ViewCamera()->getViewMatrix();
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(after.ptr()[i], before.ptr()[i], 1e-4) << i;
  dialog->Destroy();

  // Without Apply Current the result holds six zeros and the view is not touched.
  dialog = Open(target);
  Choose(dialog->GetTypeChoice(), taskedits::ResultPosition(R::Type_SetCameraTransform));
  PressOK(dialog);
  ASSERT_EQ(target->GetNumResults(), 2u);
  for (unsigned i = 0; i < 6; ++i) EXPECT_EQ(target->GetResult(1u)->GetParam(i), 0.0);
  EXPECT_NEAR((Eye() - osg::Vec3d(1, -2, 1.5)).length(), 0.0, 1e-4);
  dialog->Destroy();

  // Preview of the stored viewpoint moves the view there; Cancel brings back the opening view.
  simulation->SetCameraTransform(4, 5, 6, 0, 0, 0);
  dialog = Open(target);
  dialog->SetResult(camera);
  EXPECT_EQ(dialog->GetDataLabel(2)->GetLabel(), "Result Position X: 1.000 Y: -2.000 Z: 1.500");
  ASSERT_TRUE(dialog->GetPreviewCheck()->IsEnabled());
  Tick(dialog->GetPreviewCheck(), true);
  EXPECT_NEAR((Eye() - osg::Vec3d(1, -2, 1.5)).length(), 0.0, 1e-3);
  PressCancel(dialog);
  EXPECT_NEAR((Eye() - osg::Vec3d(4, 5, 6)).length(), 0.0, 1e-3);
  for (unsigned i = 0; i < 6; ++i) EXPECT_NEAR(camera->GetParam(i), placed[i], 1e-3) << i;
  dialog->Destroy();
}

}  // namespace
}  // namespace tessivotest
