// The scene rule condition and result dialogs on a private display, over scenes built in the
// test: what their choices list, how slider and field follow each other, what OK stores, and
// the refusals that keep a condition or result without its objects out of the rule.
#include <climits>

#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "ModelEditing/ModelEdits.h"
#include "ModelEditing/RuleConditionDialog.h"
#include "ModelEditing/RuleResultDialog.h"
#include "RuleSceneFixture.h"
#include "Scene/SceneModelRule.h"
#include "Scene/SceneModelRuleCondition.h"
#include "Scene/SceneModelRuleResult.h"

namespace tessivotest {
namespace {

using Cond = SceneModelRuleCondition;
using Res = SceneModelRuleResult;

// Returns the labels in list order as UTF-8, so comparing with a vector checks content, order and
// count in one go.
std::vector<std::string> Entries(wxChoice* choice) {
  std::vector<std::string> entries;
  for (unsigned i = 0; i < choice->GetCount(); ++i)
    entries.push_back(choice->GetString(i).utf8_string());
  return entries;
}

// Sends the button event straight to OK without ShowModal. The handler's effects are read right
// after the call, and the dialog object stays alive for the checks.
void PressOk(wxDialog& dialog) { Send(dialog.FindWindow(wxID_OK), wxEVT_BUTTON); }

class RuleDialogsTest : public RuleSceneTest {
 protected:
  // The base set-up comes first because it provides the scene and the started toolkit. Each test
  // starts with one empty rule, so the counts it checks begin at zero.
  void SetUp() override {
    RuleSceneTest::SetUp();
    m_rule = modeledits::AddRule(*m_scene, SceneModelRule::AppliesAlways);
  }
  std::unique_ptr<RuleConditionDialog> NewCondition() {
    auto dialog = std::make_unique<RuleConditionDialog>(m_host.Frame(), "Rule Condition Parameters",
                                                        wxSize(320, 265));
    // The dialog gets its rule after construction. It has to be set before OK is pressed, because
    // that rule receives the new condition.
    dialog->m_rule = m_rule;
    // Preset so that a refusal can be seen: the code still reads wxID_CANCEL after PressOk unless
    // the handler accepted the input and set wxID_OK.
    dialog->SetReturnCode(wxID_CANCEL);
    return dialog;
  }
  std::unique_ptr<RuleResultDialog> NewResult() {
    auto dialog = std::make_unique<RuleResultDialog>(m_host.Frame(), "Rule Result Parameters",
                                                     wxSize(320, 265));
    dialog->m_rule = m_rule;
    // As in NewCondition, an untouched wxID_CANCEL after PressOk means the dialog refused.
    dialog->SetReturnCode(wxID_CANCEL);
    return dialog;
  }
  SceneModelRule* m_rule = nullptr;
};

// The slider holds whole numbers at ten million positions per unit, so 0.5 is position 5000000 and
// the upper limit shown as 1.74533 is 17453292. The text field is the source of the stored value;
// the slider only follows it within the dof's range.
TEST_F(RuleDialogsTest, ConditionSliderAndFieldFollowEachOtherAndOkStoresTheTypedValue) {
  BuildDoor();
  BuildDrawer();
  Connect();
  ObjectDof* hinge = m_hinge->GetDof(0);
  auto shown = NewCondition();
  EXPECT_EQ(Entries(shown->m_chainChoice), (std::vector<std::string>{"hinge", "slide"}));
  EXPECT_EQ(Entries(shown->m_dofChoice), (std::vector<std::string>{hinge->GetName()}));
  EXPECT_EQ(shown->m_chain, m_hinge);
  EXPECT_EQ(shown->m_dof, hinge);
  EXPECT_EQ(shown->m_minLabel->GetLabel(), "0.00000");
  EXPECT_EQ(shown->m_maxLabel->GetLabel(), "1.74533");
  EXPECT_EQ(shown->m_paramField->GetValue(), modeledits::FormatValue(hinge->GetValue()));
  EXPECT_EQ(shown->m_slider->GetMin(), 0);
  EXPECT_EQ(shown->m_slider->GetMax(), 17453292);
  // The field shows the slider's position with five decimals, and its own event puts the
  // slider on the value shown.
  shown->m_slider->SetValue(12345678);
  // wxSlider::SetValue raises no event, so it is sent by hand. Position 12345678 stands for
  // 1.2345678, the field rounds that to 1.23457, and the field's own text event moves the slider
  // to 12345700.
  Send(shown->m_slider, wxEVT_SLIDER, 12345678);
  EXPECT_EQ(shown->m_paramField->GetValue(), "1.23457");
  EXPECT_EQ(shown->m_slider->GetValue(), 12345700);

  struct Case {
    const char* typed;
    int slider;
    double stored;
  };
  // "5" and "-1" lie outside the range: the slider stops at its ends, yet 5 and -1 are stored as
  // typed. Text without a leading number counts as 0, and "0.5 rad" is read up to the blank,
  // giving 0.5.
  const Case cases[] = {
      {"5", 17453292, 5}, {"-1", 0, -1}, {"abc", 0, 0}, {"0.5 rad", 5000000, 0.5}};
  unsigned index = 0;
  for (const Case& c : cases) {
    // A fresh dialog for each case, all on the same rule, so each accepted one appends a condition
    // and the count grows by one.
    auto dialog = NewCondition();
    dialog->m_paramField->SetValue(c.typed);
    EXPECT_EQ(dialog->m_slider->GetValue(), c.slider) << c.typed;
    PressOk(*dialog);
    EXPECT_EQ(dialog->GetReturnCode(), wxID_OK);
    ASSERT_EQ(m_rule->GetNumConditions(), index + 1);
    Cond* made = m_rule->GetCondition(index);
    EXPECT_EQ(dialog->m_condition, made);
    // The increment sits inside the assertion, which evaluates its argument once. Without it the
    // next round would expect the old count and read the old condition.
    EXPECT_EQ(made->GetIdx(), index++);
    // No type was chosen in the dialog, so this also pins down the type a new condition starts
    // with.
    EXPECT_EQ(made->GetType(), Cond::DofValueBiggerThanParam1);
    EXPECT_EQ(made->GetElement(0), hinge);
    EXPECT_DOUBLE_EQ(made->GetParam(0), c.stored) << c.typed;
  }
}

TEST_F(RuleDialogsTest, ConditionTypesShowTheirRowsAndStoreTheirElement) {
  BuildDoor();
  BuildDrawer();
  Connect();
  struct Case {
    Cond::Type type;
    int chain;  // the chain chosen after the type, -1 for none
    bool chainRow, dofRow;
    KestrumNode* element;  // null: no element
  };
  // AlwaysTrue hides both rows and stores no element, the two chain types show the chain row and
  // store the chain, and the comparison shows both rows and stores a dof. With no chain chosen the
  // first one, the hinge, is taken.
  const Case cases[] = {{Cond::AlwaysTrue, -1, false, false, nullptr},
                        {Cond::DofChainIsActive, 1, true, false, m_slide},
                        {Cond::DofChainIsNotActive, -1, true, false, m_hinge},
                        {Cond::DofValueSmallerThanParam1, 1, true, true, m_slide->GetDof(0)}};
  unsigned index = 0;
  for (const Case& c : cases) {
    auto dialog = NewCondition();
    // The enum value is used as the list index, so the entries of the type choice must stay in the
    // order of the enum.
    Choose(dialog->m_typeChoice, c.type);
    if (c.chain >= 0) Choose(dialog->m_chainChoice, c.chain);
    EXPECT_EQ(dialog->m_chainChoice->IsShown(), c.chainRow) << c.type;
    EXPECT_EQ(dialog->m_dofChoice->IsShown(), c.dofRow) << c.type;
    EXPECT_EQ(dialog->m_slider->IsShown(), c.dofRow) << c.type;
    if (c.dofRow) {  // the second chain lists its own dofs only
      EXPECT_EQ(Entries(dialog->m_dofChoice),
                (std::vector<std::string>{m_slide->GetDof(0)->GetName()}));
    }
    PressOk(*dialog);
    ASSERT_EQ(m_rule->GetNumConditions(), index + 1);
    Cond* made = m_rule->GetCondition(index++);
    EXPECT_EQ(made->GetType(), c.type);
    if (c.element) {
      EXPECT_EQ(made->GetElement(0), c.element) << c.type;
    } else {
      EXPECT_EQ(made->GetNumElements(), 0u);
    }
  }
}

TEST_F(RuleDialogsTest, ConditionEditingShowsTheDofAndAComparisonWithoutADofIsRefused) {
  BuildDoor();
  BuildDrawer();
  Connect();
  // Built by hand with threshold 0.3 on the second chain's dof, so that neither the dialog's first
  // chain nor its starting value can pass for the stored ones.
  auto* kept = new Cond(Cond::DofValueBiggerThanParam1);
  kept->SetElement(0, m_slide->GetDof(0));
  kept->SetParam(0, 0.3);
  m_rule->AddCondition(kept);
  Connect();
  auto edit = NewCondition();
  edit->SetCondition(kept);
  EXPECT_EQ(edit->m_typeChoice->GetSelection(), Cond::DofValueBiggerThanParam1);
  EXPECT_EQ(edit->m_chainChoice->GetSelection(), 1);
  EXPECT_EQ(edit->m_chain, m_slide);
  // The dof's current value, not the stored threshold.
  EXPECT_EQ(edit->m_paramField->GetValue(),
            modeledits::FormatValue(m_slide->GetDof(0)->GetValue()));
  edit->m_paramField->SetValue("0.2");
  PressOk(*edit);
  EXPECT_EQ(edit->GetReturnCode(), wxID_OK);
  // The count stays at one because SetCondition makes OK write into the given condition instead of
  // appending another.
  EXPECT_EQ(m_rule->GetNumConditions(), 1u);
  EXPECT_DOUBLE_EQ(kept->GetParam(0), 0.2);
  EXPECT_EQ(kept->GetElement(0), m_slide->GetDof(0));

  // A chain without dofs leaves nothing to compare: refused, the dialog stays open.
  ASSERT_TRUE(modeledits::AddDofChain(m_door, m_cabinet, "bare").empty());
  auto refused = NewCondition();
  // The chain "bare" was created last but stands at index 1, where "slide" was before: the list is
  // not in creation order. The assertion below guards this assumption.
  Choose(refused->m_chainChoice, 1);
  ASSERT_EQ(refused->m_chain->GetName(), "bare");
  EXPECT_EQ(refused->m_dof, nullptr);
  PressOk(*refused);
  EXPECT_EQ(refused->GetReturnCode(), wxID_CANCEL);
  EXPECT_EQ(refused->m_condition, nullptr);
  EXPECT_EQ(m_rule->GetNumConditions(), 1u);
  ASSERT_FALSE(m_host.Asker().Messages().empty());
  EXPECT_EQ(m_host.Asker().Messages().back(),
            "Error: There are no DoFs defined in the Scene Model");
}

// No range is set on this dof, so its limits do not fit the slider's int positions and are cut to
// INT_MIN and INT_MAX. The typed 1e300 must be cut the same way, since converting a double beyond
// the range of int is undefined in C++.
TEST_F(RuleDialogsTest, ConditionSliderOfAnUnlimitedDofStaysWithinItsPositions) {
  BuildDoor();
  ObjectDof* free = new ObjectDof(ObjectDof::DT_Rotational);
  double position[3] = {1, 6, 0.5};
  double axis[3] = {0, 0, 1};
  free->SetPosition(position);
  free->SetAxis(axis);
  AddMechanism("wheel", 1, m_frame, {free});
  Connect();
  auto dialog = NewCondition();
  Choose(dialog->m_chainChoice, 1);
  ASSERT_EQ(dialog->m_dof, free);
  EXPECT_EQ(dialog->m_slider->GetMin(), INT_MIN);
  EXPECT_EQ(dialog->m_slider->GetMax(), INT_MAX);
  dialog->m_paramField->SetValue("1e300");
  EXPECT_EQ(dialog->m_slider->GetValue(), INT_MAX);
}

// The scene holds a single moveable object, no static object and no chain. One box is too few for
// a moveable pair, because the second list leaves out the object chosen in the first, so that type
// is refused too.
TEST_F(RuleDialogsTest, ResultWithAMissingObjectIsReportedAndNothingIsAdded) {
  MoveableObject* box = AddMoveableBox("box", 1, 0, 0, 0.5, 0.2);
  Connect();
  struct Case {
    Res::Type type;
    const char* message;
  };
  const Case cases[] = {
      {Res::DofChainActivate, "There are no DoF Chains defined in the Scene Model"},
      {Res::DofChainDeactivate, "There are no DoF Chains defined in the Scene Model"},
      {Res::MoveableCannotCollideWithMoveable,
       "There are no Moveable Objects defined in the Scene Model"},
      {Res::MoveableCannotCollideWithStatic,
       "There are no Static Objects defined in the Scene Model"},
      {Res::DofSetParam_rangeMin, "There are no DoF Chains defined in the Scene Model"},
      {Res::DofSetParam_velocSpring, "There are no DoF Chains defined in the Scene Model"}};
  for (const Case& c : cases) {
    auto dialog = NewResult();
    Choose(dialog->m_typeChoice, c.type);
    PressOk(*dialog);
    EXPECT_EQ(dialog->GetReturnCode(), wxID_CANCEL) << c.type;
    EXPECT_EQ(dialog->m_result, nullptr);
    ASSERT_FALSE(m_host.Asker().Messages().empty());
    EXPECT_EQ(m_host.Asker().Messages().back(), std::string("Error: ") + c.message) << c.type;
  }
  EXPECT_EQ(m_rule->GetNumResults(), 0u);

  // An edited result keeps its objects when the static object is missing.
  auto* kept = new Res(Res::MoveableCannotCollideWithStatic);
  // The box fills both slots, so the check on slot 1 after the refusal would notice if the dialog
  // had overwritten it before giving up.
  kept->SetElement(0, box);
  kept->SetElement(1, box);
  m_rule->AddResult(kept);
  auto edit = NewResult();
  edit->SetResult(kept);
  PressOk(*edit);
  EXPECT_EQ(edit->GetReturnCode(), wxID_CANCEL);
  EXPECT_EQ(m_host.Asker().Messages().back(),
            "Error: There are no Moveable Objects defined in the Scene Model");
  EXPECT_EQ(kept->GetElement(1), box);

  // A chain without dofs has nothing to change.
  StaticObject* wall = AddStaticBox("wall", 2, 0, 0, 0.1, 1, 1, false);
  // The chain has to exist here: without it the dialog would complain about missing chains, and
  // the refusal for missing dofs would not be reached.
  ASSERT_TRUE(modeledits::AddDofChain(box, wall, "bare").empty());
  auto bare = NewResult();
  Choose(bare->m_typeChoice, Res::DofSetParam_rangeMax);
  PressOk(*bare);
  EXPECT_EQ(bare->GetReturnCode(), wxID_CANCEL);
  EXPECT_EQ(m_host.Asker().Messages().back(),
            "Error: There are no DoFs defined in the Scene Model");
  // The one result is the one added by hand above; none of the dialogs added another.
  EXPECT_EQ(m_rule->GetNumResults(), 1u);
}

TEST_F(RuleDialogsTest, ResultListsTheOtherMoveablesAndStoresTheChosenPair) {
  MoveableObject* a = AddMoveableBox("A", 1, 0, 0, 0.5, 0.2);
  MoveableObject* b = AddMoveableBox("B", 1, 1, 0, 0.5, 0.2);
  AddMoveableBox("C", 1, 2, 0, 0.5, 0.2);
  Connect();
  auto dialog = NewResult();
  Choose(dialog->m_typeChoice, Res::MoveableCannotCollideWithMoveable);
  EXPECT_EQ(dialog->m_firstLabel->GetLabel(), "1st Moveable Object:");
  EXPECT_EQ(Entries(dialog->m_firstChoice), (std::vector<std::string>{"A", "B", "C"}));
  // "A" is preselected in the first list and therefore missing from the second. An index in the
  // second list is thus not a scene index: once "B" is chosen, entry 1 is "C", the third object of
  // the scene.
  EXPECT_EQ(Entries(dialog->m_secondChoice), (std::vector<std::string>{"B", "C"}));
  Choose(dialog->m_firstChoice, 1);
  EXPECT_EQ(Entries(dialog->m_secondChoice), (std::vector<std::string>{"A", "C"}));
  EXPECT_EQ(dialog->m_secondChoice->GetSelection(), 0);
  EXPECT_FALSE(dialog->m_valueField->IsShown());
  PressOk(*dialog);
  EXPECT_EQ(dialog->GetReturnCode(), wxID_OK);
  ASSERT_EQ(m_rule->GetNumResults(), 1u);
  EXPECT_EQ(m_rule->GetResult(0u)->GetElement(0), b);
  EXPECT_EQ(m_rule->GetResult(0u)->GetElement(1), a);

  // Editing selects the stored pair again.
  auto edit = NewResult();
  edit->SetResult(m_rule->GetResult(0u));
  EXPECT_EQ(edit->m_firstChoice->GetSelection(), 1);
  EXPECT_EQ(edit->m_secondChoice->GetStringSelection(), "A");
  // No type shows the dialog larger than its size.
  for (int type = 0; type < 8; ++type) {
    // The accepted dialog is still alive and can be switched through the types. The limits are the
    // width and height that NewResult passes in.
    Choose(dialog->m_typeChoice, type);
    EXPECT_LE(dialog->GetSize().x, 320) << type;
    EXPECT_LE(dialog->GetSize().y, 265) << type;
  }
}

// The dof list has two forms. Until a chain is chosen it spans the scene and puts the chain's name
// before each dof; after the choice it holds the plain names of that chain's dofs.
TEST_F(RuleDialogsTest, ResultDofListsFollowTheChainAndStoreTheChosenDofAndValue) {
  StaticObject* base = AddStaticBox("base", 0, 6, 0, 1, 1, 0.1, false);
  ObjectDof* turn = MakeDof(ObjectDof::DT_Rotational, 0, 6, 0.5, 0, 0, 1, -1, 1);
  ObjectDof* lift = MakeDof(ObjectDof::DT_Translational, 0, 6, 0.5, 0, 0, 1, 0, 0.5);
  ObjectDofChain* chain = AddMechanism("arm", 0, base, {turn, lift});
  Connect();
  const std::string first = chain->GetName() + "_" + turn->GetName();
  const std::string second = chain->GetName() + "_" + lift->GetName();
  auto dialog = NewResult();
  Choose(dialog->m_typeChoice, Res::DofSetParam_velocSpring);
  EXPECT_EQ(dialog->m_valueLabel->GetLabel(), "Spring Velocity");
  EXPECT_EQ(Entries(dialog->m_secondChoice), (std::vector<std::string>{first, second}));
  EXPECT_EQ(dialog->m_valueField->GetValue(), "0");
  // Index 0 is the only chain, but the event still matters: it is what switches the dof list from
  // prefixed to plain names.
  Choose(dialog->m_firstChoice, 0);
  EXPECT_EQ(Entries(dialog->m_secondChoice),
            (std::vector<std::string>{turn->GetName(), lift->GetName()}));
  Choose(dialog->m_secondChoice, 1);
  EXPECT_EQ(dialog->m_dof, lift);
  dialog->m_valueField->SetValue("0.25");
  PressOk(*dialog);
  ASSERT_EQ(m_rule->GetNumResults(), 1u);
  Res* made = m_rule->GetResult(0u);
  EXPECT_EQ(made->GetElement(0), lift);
  EXPECT_DOUBLE_EQ(made->GetParam(0), 0.25);
  EXPECT_EQ(dialog->m_secondChoice->GetCount(), 2u);

  Connect();
  auto edit = NewResult();
  edit->SetResult(made);
  EXPECT_EQ(edit->m_typeChoice->GetSelection(), Res::DofSetParam_velocSpring);
  // Editing starts with the prefixed list again, and the stored dof is found there at index 1. The
  // value now shows five decimals, unlike the plain "0" of a new result.
  EXPECT_EQ(Entries(edit->m_secondChoice), (std::vector<std::string>{first, second}));
  EXPECT_EQ(edit->m_secondChoice->GetSelection(), 1);
  EXPECT_EQ(edit->m_valueField->GetValue(), "0.25000");
  edit->m_valueField->SetValue("-2");
  PressOk(*edit);
  EXPECT_EQ(edit->GetReturnCode(), wxID_OK);
  EXPECT_EQ(m_rule->GetNumResults(), 1u);
  EXPECT_DOUBLE_EQ(made->GetParam(0), -2);
  EXPECT_EQ(made->GetElement(0), lift);
}

}  // namespace
}  // namespace tessivotest
