// The task rule condition dialog on the kitchen with the door-opening scenario: every offered
// type shows its rows, picks its defaults and writes its elements and parameter; a missing pick
// leaves the rule without a new condition; DoFs are listed and resolved within the chosen chain;
// an existing condition opens with its picks and value.
#include <functional>

#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "Body/DataPredefined.h"
#include "ModelEditing/ModelEdits.h"
#include "ModelEditing/TaskEdits.h"
#include "ModelEditing/TaskRuleConditionDialog.h"
#include "Scene/ObjectDof.h"
#include "Scene/StaticObject.h"
#include "Simulation/Tasks/TaskRuleCondition.h"
#include "TaskEditingFixture.h"

namespace tessivotest {
namespace {

using C = TaskRuleCondition;
using Elements = std::vector<KestrumNode*>;

// Tests the condition dialog by choosing types and entries in its rows, pressing OK and reading
// the rule's conditions back from the model. Open gives the dialog its rule; a following
// SetCondition makes it edit an existing condition, and without one OK adds a new condition to
// that rule. The dialog is not run modally, so it still exists after OK: its return code can be
// read, and the test has to destroy it. Expected picks are the model's first entries, because a
// newly chosen type selects position 0 in its lists. Most failures are looked for in the dialog's
// messages, and some by calling the edit function beneath it.
class ConditionDialogTest : public TaskEditingTest {
 public:
  TaskRuleConditionDialog* Open(TaskRule* rule) {
    auto* dialog =
        new TaskRuleConditionDialog(editor.Frame(), "Task Condition Parameters", wxSize(368, 263));
    dialog->SetRule(rule);
    return dialog;
  }
  // Finds the button by its standard id and sends its event, so the dialog's own OK handling runs.
  static void PressOK(TaskRuleConditionDialog* dialog) {
    Send(dialog->FindWindow(wxID_OK), wxEVT_BUTTON);
  }
  DataPredefined* FirstPose() { return tasks->GetPose(0u); }
  ObjectDof* FirstDof() { return FirstDofChain()->GetDof(0u); }
};

// One offered type with the rows it shows, what is entered, and what OK must write. The expected
// values are functions of the fixture, so they are read from the running model after the press and
// not when the table is built.
struct ConditionCase {
  C::Type type;
  const char* label1;  // null: the row is hidden
  const char* label2;
  const char* valueLabel;
  const char* typed;  // the Value text, or null
  int data2;          // a Data 2 position to choose, or -1
  // Order matters, as elements are compared by index: a distance condition holds the IK chain
  // first and the poi set second.
  std::function<Elements(ConditionDialogTest&)> elements;
  std::function<double(ConditionDialogTest&)> param;
};

// For types without a value or a state, whose parameter stays 0.
double none(ConditionDialogTest&) { return 0.0; }

TEST_F(ConditionDialogTest, EveryTypeShowsItsRowsAndWritesItsDefaultsAndValue) {
  StartOpenDoor();
  const double deg = modeledits::kRadiansPerDegree;
  auto task = [](ConditionDialogTest& t) { return Elements{t.tasks->GetTask(0u)}; };
  auto rule = [](ConditionDialogTest& t) { return Elements{t.FirstRule()}; };
  auto pose = [](ConditionDialogTest& t) { return Elements{t.FirstPose()}; };
  auto distance = [](ConditionDialogTest& t) {
    return Elements{t.FirstIKChain(), t.FirstPoiSet()};
  };
  auto dof = [](ConditionDialogTest& t) { return Elements{t.FirstDof()}; };
  auto empty = [](ConditionDialogTest&) { return Elements{}; };
  // The inner function keeps its own copy of the number, so it can be called long after this one
  // has returned.
  auto value = [](double v) { return [v](ConditionDialogTest&) { return v; }; };
  // One row for each of the 19 types in the list. "4s" shows that a unit typed after the number is
  // ignored, and state position 3 is itself written as the parameter. For the rotational DoF, 30
  // is typed in degrees and stored as about 0.5236 radians.
  const ConditionCase cases[] = {
      {C::TaskJustStarted, "Task:", nullptr, nullptr, nullptr, -1, task, none},
      {C::TaskNotStarted, "Task:", nullptr, nullptr, nullptr, -1, task, none},
      {C::TimeSinceRuleStarted_GreaterThan, "Rule:", nullptr, "Time (s):", "2.5", -1, rule,
       value(2.5)},
      {C::TimeSinceTaskStarted_GreaterThan, "Task:", nullptr, "Time (s):", "4s", -1, task,
       value(4)},
      {C::TimesRuleHasBeenCalled, "Rule:", nullptr, "Times:", "3", -1, rule, value(3)},
      {C::TimesRuleHasBeenCalled_GreaterThan, "Rule:", nullptr, "Times:", "1", -1, rule, value(1)},
      {C::TimesTaskHasBeenCalled_GreaterThan, "Task:", nullptr, "Time (s):", "2", -1, task,
       value(2)},
      {C::DistanceAverage_EndEffectorsFromPoiSet_GreaterThan,
       "IK Chain:", "Poi Set:", "Distance (m):", "0.3", -1, distance, value(0.3)},
      {C::DistanceAverage_EndEffectorsFromPoiSet_LessThan,
       "IK Chain:", "Poi Set:", "Distance (m):", "0.05", -1, distance, value(0.05)},
      {C::RuleStateIs, "Rule:", "State:", nullptr, nullptr, 3, rule, value(3)},
      // A pose difference is the number typed, in the model's unit, as its label shows no angle.
      {C::DistanceAll_CurrentAnglesToSpecificPose_LessThan, "Pose:", nullptr,
       "Distance (m):", "0.25", -1, pose, value(0.25)},
      {C::DistanceAll_CurrentAnglesToSpecificPose_GreaterThan, "Pose:", nullptr,
       "Distance (m):", "0.5", -1, pose, value(0.5)},
      {C::OnLoadScenario, nullptr, nullptr, nullptr, nullptr, -1, empty, none},
      {C::DofValue_GreaterThan, "DoF Chain:", "Dof:", "Value (m or deg):", "30", -1, dof,
       value(30 * deg)},
      {C::DofValue_LessThan, "DoF Chain:", "Dof:", "Value (m or deg):", "45", -1, dof,
       value(45 * deg)},
      {C::HumanoidIsFree, "Choice:", nullptr, nullptr, nullptr, -1,
       [](ConditionDialogTest& t) { return Elements{t.human}; }, none},
      {C::L0_PassAsTrue, nullptr, nullptr, nullptr, nullptr, -1, empty, none},
      {C::L0_ComparePoseValid, "Pose:", nullptr, nullptr, nullptr, -1, pose, none},
      {C::L0_ComparePoseInvalid, "Pose:", nullptr, nullptr, nullptr, -1, pose, none},
  };
  // The two DoF rows expect a conversion from degrees, which holds only if the first DoF rotates.
  ASSERT_EQ(FirstDof()->GetType(), ObjectDof::DT_Rotational);
  // A single rule collects the conditions of all rows, so the number in front of each name grows
  // by one from row to row.
  TaskRule* target = NewRule("openDoor", "Written");
  for (const ConditionCase& c : cases) {
    SCOPED_TRACE(C::s_vTypeToStr[c.type]);
    TaskRuleConditionDialog* dialog = Open(target);
    EXPECT_EQ(dialog->GetTypeChoice()->GetCount(), 19u);
    // The type's enumerator is used as its position in the list, so the two orders must agree.
    Choose(dialog->GetTypeChoice(), c.type);
    const char* labels[3] = {c.label1, c.label2, c.valueLabel};
    for (int row = 0; row < 3; ++row) {
      EXPECT_EQ(dialog->IsRowShown(row), labels[row] != nullptr) << "row " << row;
      // A hidden row's label and selection do not matter and are not checked.
      if (!labels[row]) continue;
      wxStaticText* label = row < 2 ? dialog->GetDataLabel(row) : dialog->GetValueLabel();
      EXPECT_EQ(label->GetLabel(), labels[row]);
      // Rows 0 and 1 are lists; row 2 is the value's text field and has no selection.
      if (row < 2) {
        EXPECT_EQ(dialog->GetDataChoice(row)->GetSelection(), 0);
      }
    }
    if (c.valueLabel) {
      EXPECT_EQ(dialog->GetValueField()->GetValue(), "0");
    }
    if (c.typed) dialog->GetValueField()->ChangeValue(c.typed);
    if (c.data2 >= 0) Choose(dialog->GetDataChoice(1), c.data2);
    // The count before OK is also the index of the condition that OK appends.
    const unsigned before = target->GetNumConditions();
    PressOK(dialog);
    EXPECT_EQ(dialog->GetReturnCode(), wxID_OK);
    ASSERT_EQ(target->GetNumConditions(), before + 1);
    TaskRuleCondition* made = target->GetCondition(before);
    EXPECT_EQ(made->GetType(), c.type);
    // The name is the position plus the type, such as "0_TaskJustStarted" for the first row and
    // "9_RuleStateIs" for the tenth.
    EXPECT_EQ(made->GetName(), std::to_string(before) + "_" + C::s_vTypeToStr[c.type]);
    const Elements expected = c.elements(*this);
    // Asserted before the loop, which indexes both lists. Types such as OnLoadScenario must have
    // no elements at all.
    ASSERT_EQ(made->GetNumElements(), expected.size());
    for (unsigned i = 0; i < expected.size(); ++i) {
      // Without this a missing model object would equal a missing element, and the comparison
      // below would pass on two nulls.
      ASSERT_NE(expected[i], nullptr);
      EXPECT_EQ(made->GetElement(i), expected[i]) << "element " << i;
    }
    // The tolerance allows for rounding in the conversion from degrees.
    EXPECT_NEAR(made->GetParam(0), c.param(*this), 1e-9);
    dialog->Destroy();
  }
  EXPECT_TRUE(editor.Asker().Messages().empty());
  // The task engine accepts what was written: the node tree validates and the rule saves.
  KestrumNode::CleanUp();
  vantor::test::ScopedWorkDir dir;
  EXPECT_TRUE(tasks->SaveScenarioToXml(dir.File("written.xml").c_str()));
}

TEST_F(ConditionDialogTest, TheDofListFollowsTheChosenChain) {
  StartOpenDoor();
  ASSERT_GE(scene->GetNumDofChains(), 2u);
  ObjectDofChain* second = scene->GetDofChain(1u);
  // Makes the subtraction for the last index below valid, since an unsigned count of 0 would wrap
  // around.
  ASSERT_GE(second->GetNumDof(), 1u);
  TaskRule* target = NewRule("openDoor", "Slide");
  TaskRuleConditionDialog* dialog = Open(target);
  Choose(dialog->GetTypeChoice(), C::DofValue_LessThan);
  EXPECT_EQ(dialog->GetDataChoice(1)->GetCount(), FirstDofChain()->GetNumDof());
  // Position 1 is the model's second chain, and choosing it must refill the DoF list and select
  // its first entry.
  Choose(dialog->GetDataChoice(0), 1);
  ASSERT_EQ(dialog->GetDataChoice(1)->GetCount(), second->GetNumDof());
  EXPECT_EQ(dialog->GetDataChoice(1)->GetSelection(), 0);
  const unsigned last = second->GetNumDof() - 1;
  Choose(dialog->GetDataChoice(1), static_cast<int>(last));
  dialog->GetValueField()->ChangeValue("0.2");
  PressOK(dialog);
  ASSERT_EQ(target->GetNumConditions(), 1u);
  // The element must come from the chosen chain; the same position looked up in the first chain
  // would give another DoF.
  EXPECT_EQ(target->GetCondition(0u)->GetElement(0), second->GetDof(last));
  // A translational dof keeps its value in metres.
  EXPECT_DOUBLE_EQ(target->GetCondition(0u)->GetParam(0), 0.2);
  dialog->Destroy();
}

TEST_F(ConditionDialogTest, APoiSetNameSharedByMoveablesPicksTheLastObjectsSet) {
  StartOpenDoor();
  ASSERT_GE(scene->GetNumMoveableObjects(), 2u);
  // Has the name of a poi set the scene already has, but goes to the second moveable object, so
  // the list offers that name for two different sets.
  auto* twin = new ObjectPoiSet("doorReach");
  scene->GetMoveableObject(1u)->AddPoiSet(twin);
  KestrumNode::CleanUp();
  TaskRule* target = NewRule("reachDoor", "Near");
  TaskRuleConditionDialog* dialog = Open(target);
  Choose(dialog->GetTypeChoice(), C::DistanceAverage_EndEffectorsFromPoiSet_LessThan);
  // FindString returns the first match, yet the twin is what gets written: the pick is resolved by
  // its name, and the last object with that name wins.
  const int first = dialog->GetDataChoice(1)->FindString("doorReach");
  ASSERT_GE(first, 0);
  Choose(dialog->GetDataChoice(1), first);
  PressOK(dialog);
  ASSERT_EQ(target->GetNumConditions(), 1u);
  EXPECT_EQ(target->GetCondition(0u)->GetElement(1), twin);
  dialog->Destroy();
}

TEST_F(ConditionDialogTest, AMissingPickLeavesNoConditionInTheRule) {
  // A task model without a scenario: no poses.
  Start({"-t", "Data/Scenarios/OpenDoor.usi"});
  // The messages below depend on this: with a pose in the model the dialog would select it and OK
  // would succeed.
  ASSERT_EQ(tasks->GetNumPoses(), 0u);
  TaskRule* target = NewRule("reachDoor", "Waiting");
  for (C::Type type : {C::DistanceAll_CurrentAnglesToSpecificPose_LessThan, C::L0_ComparePoseValid,
                       C::L0_ComparePoseInvalid}) {
    TaskRuleConditionDialog* dialog = Open(target);
    Choose(dialog->GetTypeChoice(), type);
    PressOK(dialog);
    // OK without a usable pick closes the dialog as cancelled, so its caller can tell that nothing
    // was written.
    EXPECT_EQ(dialog->GetReturnCode(), wxID_CANCEL);
    EXPECT_EQ(target->GetNumConditions(), 0u);
    dialog->Destroy();
  }
  // One message for each of the three pose types.
  ASSERT_EQ(editor.Asker().Messages().size(), 3u);
  EXPECT_EQ(editor.Asker().Messages().back(), "Error: There are no Avatar poses defined");

  // The other picks a type needs, missing, give their messages and write nothing either.
  struct Missing {
    C::Type type;
    const char* message;
  };
  const Missing missing[] = {
      {C::DistanceAverage_EndEffectorsFromPoiSet_LessThan,
       "There are no Poi Sets defined in the Scene Model"},
      {C::DofValue_GreaterThan, "There are no DoFs defined in the Scene Model"},
      {C::RuleStateIs, "There is no Task Rule selected"},
      {C::TaskJustStarted, "There is no Task selected"},
  };
  // Calls the edit function without a dialog. Only the type is filled in, so the pick it needs is
  // missing, and the reason comes back as the returned text.
  for (const Missing& m : missing) {
    taskedits::ConditionInput input;
    input.type = m.type;
    TaskRuleCondition* condition = nullptr;
    EXPECT_EQ(taskedits::ApplyTaskCondition(target, condition, input), m.message);
    EXPECT_EQ(condition, nullptr);
  }
  // The poi set is given so that the check gets as far as the chain. With both missing, as in the
  // first row above, the poi set is reported instead.
  taskedits::ConditionInput noChain;
  noChain.type = C::DistanceAverage_EndEffectorsFromPoiSet_GreaterThan;
  noChain.poiSet = FirstPoiSet();
  TaskRuleCondition* condition = nullptr;
  EXPECT_EQ(taskedits::ApplyTaskCondition(target, condition, noChain),
            "There is no IK Chain selected");
  // Covers all the attempts in this test, since they share one rule.
  EXPECT_EQ(target->GetNumConditions(), 0u);
}

TEST_F(ConditionDialogTest, AnExistingConditionOpensWithItsPicksAndValueAndKeepsThemOnOK) {
  StartOpenDoor();
  // "DoorIsOpen" waits for the hinge beyond 60 degrees; "ReachDoorReached" for the wrist near
  // the handle's reach set.
  TaskRule* open = TaskWithId("openDoor")->GetRule("DoorIsOpen");
  TaskRule* reached = TaskWithId("reachDoor")->GetRule("ReachDoorReached");
  ASSERT_NE(open, nullptr);
  ASSERT_NE(reached, nullptr);
  TaskRuleCondition* hinge = open->GetCondition(0u);
  TaskRuleCondition* near = reached->GetCondition(0u);
  // Angle and DoF are noted before the dialog opens, to compare with what OK writes back.
  const double angle = hinge->GetParam(0);
  KestrumNode* dof = hinge->GetElement(0);

  TaskRuleConditionDialog* dialog = Open(open);
  dialog->SetCondition(hinge);
  EXPECT_EQ(dialog->GetTypeChoice()->GetSelection(), C::DofValue_GreaterThan);
  EXPECT_EQ(dialog->GetDataChoice(0)->GetStringSelection(), "doorHinge");
  // The stored radians come out just under 60 degrees, so only the first five characters are
  // compared.
  EXPECT_EQ(dialog->GetValueField()->GetValue().Left(5), "59.99");
  PressOK(dialog);
  // The same object must still be there: OK edits the condition in place and does not put a new
  // one in its position.
  EXPECT_EQ(open->GetCondition(0u), hinge);
  EXPECT_EQ(hinge->GetElement(0), dof);
  // The angle goes through text in degrees and back to radians, so it may differ by a little
  // rounding.
  EXPECT_NEAR(hinge->GetParam(0), angle, 1e-6);
  dialog->Destroy();

  dialog = Open(reached);
  dialog->SetCondition(near);
  EXPECT_EQ(dialog->GetDataChoice(0)->GetStringSelection(), "LowerTorso_RightWrist_1ef");
  EXPECT_EQ(dialog->GetDataChoice(1)->GetStringSelection(), "doorReach");
  EXPECT_EQ(dialog->GetValueField()->GetValue(), "0.05000");
  dialog->GetValueField()->ChangeValue("0.1");
  const unsigned count = reached->GetNumConditions();
  PressOK(dialog);
  // Editing must not add a condition, even when the value has changed.
  EXPECT_EQ(reached->GetNumConditions(), count);
  EXPECT_DOUBLE_EQ(near->GetParam(0), 0.1);
  EXPECT_EQ(near->GetElement(1)->AsObjectPoiSet()->GetName(), "doorReach");
  dialog->Destroy();
}

// A scenario file may hold any number as the state of a "Rule State Is" condition: one that names
// no state selects none, and OK without a change keeps it (it became "NotStarted", 0).
TEST_F(ConditionDialogTest, AStoredStateTheRowCannotShowSelectsNothingAndOKKeepsIt) {
  StartOpenDoor();
  TaskRule* target = NewRule("openDoor", "States");
  struct Case {
    double stored;
    int shown;  // the "State:" entry selected on opening
  };
  // 2.6 selects entry 2, so the fraction is dropped, not rounded. 4, 7 and -1 lie outside the
  // row's entries 0 to 3 and select nothing.
  const Case cases[] = {{0, 0}, {3, 3}, {2.6, 2}, {4, -1}, {7, -1}, {-1, -1}};
  for (const Case& c : cases) {
    auto* condition = new TaskRuleCondition(C::RuleStateIs);
    target->AddCondition(condition);
    // The condition refers to the rule that holds it, which gives the "Rule:" row a valid entry,
    // so only the state varies between cases.
    condition->SetElement(0, target);
    condition->SetParam(0, c.stored);
    TaskRuleConditionDialog* dialog = Open(target);
    dialog->SetCondition(condition);
    EXPECT_EQ(dialog->GetDataChoice(1)->GetSelection(), c.shown) << c.stored;
    PressOK(dialog);
    EXPECT_EQ(dialog->GetReturnCode(), wxID_OK);
    EXPECT_EQ(condition->GetElement(0), target);
    // A selected entry is written as its position, so 2.6 becomes 2 on OK. With nothing selected
    // the stored number stays, so 7 remains 7.
    EXPECT_DOUBLE_EQ(condition->GetParam(0), c.shown >= 0 ? c.shown : c.stored) << c.stored;
    dialog->Destroy();
  }
  // A state chosen in the row is written whatever was stored.
  TaskRuleCondition* condition = target->GetCondition(target->GetNumConditions() - 1);
  // The last condition still holds -1 and opens with no state selected.
  TaskRuleConditionDialog* dialog = Open(target);
  dialog->SetCondition(condition);
  // SetSelection sends no event, unlike Choose, so OK has to read the row itself and not rely on
  // an earlier notification.
  dialog->GetDataChoice(1)->SetSelection(1);
  PressOK(dialog);
  EXPECT_DOUBLE_EQ(condition->GetParam(0), 1.0);
  dialog->Destroy();
}

// The scenario's "2" (degrees in the file) is held in radians; its "Distance (m):" row shows and
// takes that number as it is, with no conversion to degrees.
TEST_F(ConditionDialogTest, APoseDifferenceShowsAndKeepsTheModelsNumber) {
  Start({"-sc", "Data/Scenarios/LookAtObject.xml"});
  TaskRule* turn = TaskWithId("lookAtCabinet")->GetRule("TurnHead");
  ASSERT_NE(turn, nullptr);
  TaskRuleCondition* level = turn->GetCondition(0u);
  ASSERT_EQ(level->GetType(), C::DistanceAll_CurrentAnglesToSpecificPose_LessThan);
  const double held = level->GetParam(0);
  // 2 degrees are about 0.0349 radians.
  EXPECT_NEAR(held, 2 * modeledits::kRadiansPerDegree, 1e-6);
  TaskRuleConditionDialog* dialog = Open(turn);
  dialog->SetCondition(level);
  EXPECT_EQ(dialog->GetValueLabel()->GetLabel(), "Distance (m):");
  // The field shows the radians with five decimals, here "0.03491"; in degrees it would begin with
  // 2.
  EXPECT_EQ(dialog->GetValueField()->GetValue(), wxString::Format("%3.5f", held));
  PressOK(dialog);
  // Rounding to five decimals can shift the value by up to 0.000005, which this tolerance allows.
  EXPECT_NEAR(level->GetParam(0), held, 1e-5);
  dialog->Destroy();
  dialog = Open(turn);
  dialog->SetCondition(level);
  dialog->GetValueField()->ChangeValue("0.1");
  PressOK(dialog);
  // The typed number is stored as it is; read as degrees it would have become about 0.0017.
  EXPECT_DOUBLE_EQ(level->GetParam(0), 0.1);
  dialog->Destroy();
}

TEST_F(ConditionDialogTest, AConditionOfATypeNotOfferedOpensWithoutRowsAndOKKeepsIt) {
  Start({"-sc", "Data/Scenarios/LookAtObject.xml"});
  TaskRule* cannotSee = TaskWithId("lookAtCabinet")->GetRule("CannotSee");
  ASSERT_NE(cannotSee, nullptr);
  TaskRuleCondition* blind = cannotSee->GetCondition(0u);
  // The test needs a type that the list does not offer, so the scenario must keep this one here.
  ASSERT_EQ(blind->GetType(), C::HumanoidNotAbleToSee);
  TaskRuleConditionDialog* dialog = Open(cannotSee);
  dialog->SetCondition(blind);
  // No entry matches the type, so nothing is selected, and without a chosen type no row is shown.
  EXPECT_EQ(dialog->GetTypeChoice()->GetSelection(), wxNOT_FOUND);
  for (int row = 0; row < 3; ++row) EXPECT_FALSE(dialog->IsRowShown(row)) << row;
  PressOK(dialog);
  // OK still ends normally: with no type selected there is nothing to check or write, and the
  // condition keeps its type and place.
  EXPECT_EQ(dialog->GetReturnCode(), wxID_OK);
  EXPECT_TRUE(editor.Asker().Messages().empty());
  ASSERT_EQ(cannotSee->GetNumConditions(), 1u);
  EXPECT_EQ(cannotSee->GetCondition(0u), blind);
  EXPECT_EQ(blind->GetType(), C::HumanoidNotAbleToSee);
  dialog->Destroy();
}

}  // namespace
}  // namespace tessivotest
