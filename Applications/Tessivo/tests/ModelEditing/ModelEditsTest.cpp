// The model edits behind the Scene page's rule dialogs and the dof chain panel's dialogs, over a
// door and a drawer built as the scene file reader builds them.
#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>

#include <gtest/gtest.h>

#include "ModelEditing/ModelEdits.h"
#include "Scene/MechanismFixture.h"

namespace {

using modeledits::ConditionInput;
using modeledits::ResultInput;
using Cond = SceneModelRuleCondition;
using Res = SceneModelRuleResult;

// Calls the modeledits functions directly, with no dialog open, and checks both what they return
// and what they leave in the scene. ApplyCondition, ApplyResult, ApplyConfiguration and
// AddDofChain return a message that is empty on success, while ApplyDof returns the dof or null
// when it refuses. A pointer passed by reference picks the mode: null asks for a new object and
// receives it, non-null names the object to edit. Deletion takes two steps, SetToBeDeleted and
// then Connect, so counts drop only after the second. The fixture gives each test a connected door
// and drawer plus one empty rule.
class ModelEditsTest : public scenetest::MechanismTest {
 protected:
  // The base set-up comes first because the builders need its scene. The rule is added after
  // Connect, so it is not linked yet when a test starts; a test that deletes it has to call
  // Connect once before marking it.
  void SetUp() override {
    MechanismTest::SetUp();
    BuildDoor();
    BuildDrawer();
    Connect();
    m_rule = modeledits::AddRule(*m_scene, SceneModelRule::AppliesAlways);
  }
  // Held by the scene's rule list. Once a test has marked it for deletion and called Connect, this
  // pointer must not be used again.
  SceneModelRule* m_rule = nullptr;
};

TEST(ModelEditsTextTest, NumbersFallBackAndSliderPositionsClamp) {
  struct Case {
    const char* text;
    double fallback;
    double expected;
  };
  // The longest numeric start of the text counts, and the fallback is used only when there is none
  // or the number overflows. "12.5abc" gives 12.5 and "1e999" gives the fallback 2. "0x" gives 0
  // and not the fallback 5, because its leading 0 is already a number.
  const Case cases[] = {{"12.5abc", 0, 12.5}, {"  -3", 0, -3}, {"", 0.001, 0.001},
                        {"abc", 7, 7},        {"1e999", 2, 2}, {"0x", 5, 0}};
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(modeledits::ReadNumber(c.text, c.fallback), c.expected) << c.text;

  const double big = std::numeric_limits<double>::max();
  // A slider position is the value times 10,000,000, cut toward zero: -1.23456789 becomes
  // -12345678.9 and then -12345678, where rounding would give -12345679.
  EXPECT_EQ(modeledits::SliderPosition(1.2345678), 12345678);
  EXPECT_EQ(modeledits::SliderPosition(-1.23456789), -12345678);
  // With a 32-bit int the scale runs out near 214.7, so larger values must be clamped before the
  // conversion; casting an out-of-range double to int is undefined in C++.
  EXPECT_EQ(modeledits::SliderPosition(big), std::numeric_limits<int>::max());
  EXPECT_EQ(modeledits::SliderPosition(-big), std::numeric_limits<int>::min());
  EXPECT_EQ(modeledits::FormatValue(1.2345678), "1.23457");
}

// What a field may show for a value, longest first: the fixed form, then shorter forms down to a
// whole number; a field too short for the fixed form shows the longest that fits.
TEST(ModelEditsTextTest, ValueTextsShortenFromTheFixedFormToAWholeNumber) {
  // A form equal to one already listed is left out, so 3.0 has two texts where 12.34567 has six.
  // Each form is rounded from the value itself, and a negative value that rounds to zero keeps its
  // sign only in the fixed form: "-0.00000", then "0".
  const std::pair<double, std::vector<wxString>> cases[] = {
      {1.5, {"1.50000", "1.5", "2"}},
      {3.0, {"3.00000", "3"}},
      {12.34567, {"12.34567", "12.3457", "12.346", "12.35", "12.3", "12"}},
      {-0.000001, {"-0.00000", "0"}},
      {-2.7, {"-2.70000", "-2.7", "-3"}},
  };
  for (const auto& c : cases) EXPECT_EQ(modeledits::ValueTexts(c.first), c.second) << c.first;
}

TEST(ModelEditsTextTest, NamesAreUtf8BothWays) {
  // The two escaped bytes are one letter in UTF-8. A hex escape swallows every hex digit after it,
  // so the literal works only because the next letter, r, is not one.
  const wxString typed = wxString::FromUTF8("T\xC3\xBCr");
  EXPECT_EQ(modeledits::ToModelName(typed), "T\xC3\xBCr");
  EXPECT_EQ(modeledits::FromModelName("T\xC3\xBCr"), typed);
}

// Names are tied to the rules that are alive, not just to their number, since the count falls when
// a rule is deleted and would then lead back to a name in use.
TEST_F(ModelEditsTest, RuleNamesNeverRepeatALiveName) {
  SceneModelRule* second = modeledits::AddRule(*m_scene, SceneModelRule::AppliesOnce);
  EXPECT_EQ(m_rule->GetName(), "Rule_0");
  EXPECT_EQ(second->GetName(), "Rule_1");
  EXPECT_EQ(second->GetType(), SceneModelRule::AppliesOnce);
  // Rule_0 goes (after the rebuild that links the new rules): the count is 1 again, but Rule_1
  // is alive.
  Connect();
  // This only marks the rule; the Connect that follows takes it out of the scene.
  m_rule->SetToBeDeleted(false);
  Connect();
  ASSERT_EQ(m_scene->GetNumRules(), 1u);
  // One rule is left, so the count suggests Rule_1, which is taken, and the search goes up to
  // Rule_2. The freed Rule_0 is not reused. With two rules alive the count suggests Rule_2, also
  // taken, which gives Rule_3 below.
  EXPECT_EQ(modeledits::AddRule(*m_scene, SceneModelRule::AppliesAlways)->GetName(), "Rule_2");
  EXPECT_EQ(modeledits::FreeRuleName(*m_scene), "Rule_3");
}

TEST_F(ModelEditsTest, ConditionTypesTakeTheirElementAndParameter) {
  ObjectDof* hingeDof = m_hinge->GetDof(0);
  struct Case {
    Cond::Type type;
    ObjectDofChain* chain;
    KestrumNode* element;  // null: the type has no element
    double param;
  };
  // Every case passes hingeDof, but only the comparisons store it. The chain types store the chain
  // instead, as the DofChainIsActive case shows with m_slide, and AlwaysTrue stores neither.
  const Case cases[] = {{Cond::DofValueBiggerThanParam1, m_hinge, hingeDof, 0.5},
                        {Cond::DofValueSmallerOrEqualToParam1, m_hinge, hingeDof, -2},
                        {Cond::DofChainIsActive, m_slide, m_slide, 0},
                        {Cond::DofChainIsNotActive, m_hinge, m_hinge, 0},
                        {Cond::AlwaysTrue, m_hinge, nullptr, 0}};
  unsigned index = 0;
  for (const Case& c : cases) {
    // Reset for each case: a pointer left from the previous one would make the call edit that
    // condition instead of adding the next.
    SceneModelRuleCondition* made = nullptr;
    EXPECT_TRUE(
        modeledits::ApplyCondition(m_rule, made, {c.type, c.chain, hingeDof, c.param}).empty());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made, m_rule->GetCondition(index));
    // Conditions are appended, so the index of a new one equals the number that were there before
    // it.
    EXPECT_EQ(made->GetIdx(), index++);
    EXPECT_EQ(made->GetType(), c.type);
    if (c.element) {
      EXPECT_EQ(made->GetElement(0), c.element) << c.type;
    } else {
      EXPECT_EQ(made->GetNumElements(), 0u);
    }
    // Types without a parameter have no slot to read, so the param of their case goes unchecked.
    if (made->GetNumParams() > 0) {
      EXPECT_DOUBLE_EQ(made->GetParam(0), c.param);
    }
  }
  // Editing a comparison stores the shown dof and the typed value in the same condition.
  SceneModelRuleCondition* edited = m_rule->GetCondition(0);
  ObjectDof* slideDof = m_slide->GetDof(0);
  // The rule may be null here because the condition to edit is given. Condition 0 goes from the
  // hinge's dof and 0.5 to the slide's dof and 0.1, and the rule still has five conditions
  // afterwards.
  EXPECT_TRUE(modeledits::ApplyCondition(nullptr, edited,
                                         {Cond::DofValueBiggerThanParam1, m_slide, slideDof, 0.1})
                  .empty());
  EXPECT_EQ(edited, m_rule->GetCondition(0));
  EXPECT_EQ(edited->GetElement(0), slideDof);
  EXPECT_DOUBLE_EQ(edited->GetParam(0), 0.1);
  EXPECT_EQ(m_rule->GetNumConditions(), 5u);
}

TEST_F(ModelEditsTest, ConditionWithoutItsElementIsRefusedAndAddsNothing) {
  struct Case {
    Cond::Type type;
    ObjectDofChain* chain;
    ObjectDof* dof;
    const char* message;
  };
  // A chain without dofs, to show that a comparison is refused for lack of a dof even when a chain
  // is chosen.
  ObjectDofChain* empty = nullptr;
  ASSERT_TRUE(modeledits::AddDofChain(m_door, m_cabinet, "bare", &empty).empty());
  const Case cases[] = {{Cond::DofValueBiggerThanParam1, empty, nullptr,
                         "There are no DoFs defined in the Scene Model"},
                        {Cond::DofValueSmallerThanParam1, nullptr, nullptr,
                         "There are no DoFs defined in the Scene Model"},
                        {Cond::DofChainIsActive, nullptr, nullptr,
                         "There are no DoF Chains defined in the Scene Model"}};
  for (const Case& c : cases) {
    SceneModelRuleCondition* made = nullptr;
    EXPECT_EQ(modeledits::ApplyCondition(m_rule, made, {c.type, c.chain, c.dof, 1}), c.message);
    // The pointer stays null on refusal, so a caller can tell that nothing was created.
    EXPECT_EQ(made, nullptr);
  }
  EXPECT_EQ(m_rule->GetNumConditions(), 0u);
}

TEST_F(ModelEditsTest, ResultTypesWithAMissingObjectGiveTheMessageAndAddNothing) {
  struct Case {
    Res::Type type;
    ResultInput input;
    bool editing;
    const char* message;
  };
  ObjectDofChain* empty = nullptr;
  ASSERT_TRUE(modeledits::AddDofChain(m_door, m_cabinet, "bare", &empty).empty());
  // The checks depend on the mode as well as the input. The last two cases pass the same door with
  // no static object: adding reports the missing static object, editing reports missing moveable
  // objects. A second object of the wrong kind counts as missing, as with m_frame in the moveable
  // pair.
  const Case cases[] = {
      {Res::DofChainActivate, {}, false, "There are no DoF Chains defined in the Scene Model"},
      {Res::DofSetParam_rangeMin, {}, false, "There are no DoF Chains defined in the Scene Model"},
      {Res::DofSetParam_velocSpring,
       {Res::DofSetParam_velocSpring, empty, nullptr, nullptr, nullptr, 0},
       false,
       "There are no DoFs defined in the Scene Model"},
      {Res::MoveableCannotCollideWithMoveable,
       {Res::MoveableCannotCollideWithMoveable, nullptr, nullptr, m_door, nullptr, 0},
       false,
       "There are no Moveable Objects defined in the Scene Model"},
      {Res::MoveableCannotCollideWithMoveable,
       {Res::MoveableCannotCollideWithMoveable, nullptr, nullptr, m_door, m_frame, 0},
       false,
       "There are no Moveable Objects defined in the Scene Model"},
      {Res::MoveableCannotCollideWithStatic,
       {},
       false,
       "There are no Moveable Objects defined in the Scene Model"},
      {Res::MoveableCannotCollideWithStatic,
       {Res::MoveableCannotCollideWithStatic, nullptr, nullptr, m_door, nullptr, 0},
       false,
       "There are no Static Objects defined in the Scene Model"},
      {Res::MoveableCannotCollideWithStatic,
       {Res::MoveableCannotCollideWithStatic, nullptr, nullptr, m_door, nullptr, 0},
       true,
       "There are no Moveable Objects defined in the Scene Model"}};
  // Filled by hand with a drawer and frame pair that differs from the door in the cases, so a
  // refused edit that had already written its first object would show up in the checks at the end.
  SceneModelRuleResult* kept = new SceneModelRuleResult(Res::MoveableCannotCollideWithStatic);
  kept->SetElement(0, m_drawer);
  kept->SetElement(1, m_frame);
  m_rule->AddResult(kept);
  for (const Case& c : cases) {
    ResultInput input = c.input;
    // The cases written with {} carry no type of their own, so it is copied in from the case
    // before the call.
    input.type = c.type;
    SceneModelRuleResult* made = c.editing ? kept : nullptr;
    EXPECT_EQ(modeledits::ApplyResult(m_rule, made, input), c.message) << c.type;
  }
  // Only the hand-made result is there: no refused call added one, and the refused edit left both
  // of its elements alone.
  EXPECT_EQ(m_rule->GetNumResults(), 1u);
  EXPECT_EQ(kept->GetElement(0), m_drawer);
  EXPECT_EQ(kept->GetElement(1), m_frame);
}

TEST_F(ModelEditsTest, ResultsStoreTheirObjectsAndValue) {
  ObjectDof* slideDof = m_slide->GetDof(0);
  SceneModelRuleResult* made = nullptr;
  ASSERT_TRUE(modeledits::ApplyResult(
                  m_rule, made,
                  {Res::MoveableCannotCollideWithMoveable, nullptr, nullptr, m_drawer, m_door, 0})
                  .empty());
  EXPECT_EQ(made->GetElement(0), m_drawer);
  EXPECT_EQ(made->GetElement(1), m_door);
  // Cleared so that the next call adds a second result; otherwise it would turn the collision
  // result into a range result.
  made = nullptr;
  ASSERT_TRUE(
      modeledits::ApplyResult(m_rule, made,
                              {Res::DofSetParam_rangeMax, m_slide, slideDof, nullptr, nullptr, 0.3})
          .empty());
  // The name is the result's index and its type text; this is the second result, hence "1_".
  EXPECT_EQ(made->GetName(), "1_" + Res::s_vTypeToStr[Res::DofSetParam_rangeMax]);
  EXPECT_EQ(made->GetElement(0), slideDof);
  EXPECT_DOUBLE_EQ(made->GetParam(0), 0.3);
  // Editing keeps the result and rewrites its value.
  SceneModelRuleResult* edited = made;
  ASSERT_TRUE(
      modeledits::ApplyResult(m_rule, edited,
                              {Res::DofSetParam_rangeMax, m_slide, slideDof, nullptr, nullptr, 0.2})
          .empty());
  // The edit works in place: the pointer is unchanged, the value goes from 0.3 to 0.2 and the
  // count stays at two.
  EXPECT_EQ(edited, made);
  EXPECT_DOUBLE_EQ(made->GetParam(0), 0.2);
  EXPECT_EQ(m_rule->GetNumResults(), 2u);
}

TEST_F(ModelEditsTest, ChainsNeedAnEndAndANameFreeOnTheirStart) {
  // A missing end object is refused even though the name door_x is free. Neither refusal adds a
  // chain, so the door keeps its single one.
  EXPECT_EQ(modeledits::AddDofChain(m_door, nullptr, "door_x"), "No End-Object Selected");
  EXPECT_EQ(modeledits::AddDofChain(m_door, m_cabinet, "hinge"),
            "A DoF Chain with this name\nalready exists");
  EXPECT_EQ(m_door->GetNumDofChains(), 1u);
  // The same name on another start object is fine.
  EXPECT_TRUE(modeledits::AddDofChain(m_drawer, m_frame, "hinge").empty());
  // The drawer already had one chain, the slide, and the new one makes two.
  EXPECT_EQ(m_drawer->GetNumDofChains(), 2u);
}

TEST_F(ModelEditsTest, RefusedTypeChangeAppliesNothing) {
  ObjectDof* dof = m_hinge->GetDof(0);
  const double max = dof->GetParam_rangeMax();
  modeledits::DofInput input;
  input.type = ObjectDof::DT_Translational;
  input.rangeMax = 0.25;
  // The last argument says whether the user has confirmed. Changing the type would invalidate the
  // two stored configurations, so without confirmation the call returns null before it writes
  // anything, the new range included.
  EXPECT_EQ(modeledits::ApplyDof(m_hinge, dof, 1, input, false), nullptr);
  ASSERT_EQ(m_hinge->GetDof(0), dof);
  EXPECT_EQ(dof->GetType(), ObjectDof::DT_Rotational);
  EXPECT_DOUBLE_EQ(dof->GetParam_rangeMax(), max);
  EXPECT_EQ(m_hinge->GetNumPredefinedConfigurationsFromPool(), 2u);

  // Confirmed: a translational dof takes its place, in metres, and the pool is empty.
  ObjectDof* replaced = modeledits::ApplyDof(m_hinge, dof, 1, input, true);
  // The old dof has left the chain, so from here on the checks go through the returned pointer and
  // not through dof.
  ASSERT_NE(replaced, nullptr);
  ASSERT_EQ(m_hinge->GetNumDof(), 1u);
  EXPECT_EQ(m_hinge->GetDof(0), replaced);
  EXPECT_EQ(replaced->GetType(), ObjectDof::DT_Translational);
  // Translational values are stored as typed, while rotational ones are converted from degrees.
  EXPECT_DOUBLE_EQ(replaced->GetParam_rangeMax(), 0.25);
  EXPECT_EQ(m_hinge->GetNumPredefinedConfigurationsFromPool(), 0u);
}

TEST_F(ModelEditsTest, NewConfigurationIsNamedBeforeItEntersAndReadsOnlyShownRows) {
  ObjectConfiguration* unnamed = nullptr;
  ASSERT_TRUE(modeledits::ApplyConfiguration(m_hinge, unnamed, "", {30}).empty());
  EXPECT_EQ(unnamed->GetId(), "");
  // Configuration values for a rotational dof are given in degrees and stored in radians.
  EXPECT_DOUBLE_EQ(unnamed->GetValue(0), 30 * modeledits::kRadiansPerDegree);
  // A second configuration never passes through the empty id the pool already holds.
  ObjectConfiguration* named = nullptr;
  ASSERT_TRUE(modeledits::ApplyConfiguration(m_hinge, named, "half", {45}).empty());
  EXPECT_EQ(named->GetId(), "half");
  ObjectConfiguration* clash = nullptr;
  EXPECT_EQ(modeledits::ApplyConfiguration(m_hinge, clash, "half", {10}),
            "A Configuration with this name\nalready exists");
  EXPECT_EQ(clash, nullptr);
  // The two configurations of the fixture plus the unnamed one and "half"; the refused clash adds
  // nothing.
  EXPECT_EQ(m_hinge->GetNumPredefinedConfigurationsFromPool(), 4u);

  // A chain of four dofs (as a scene file can hold) with rows for three: the fourth value is
  // the dof's current one.
  for (int i = 0; i < 3; ++i)
    modeledits::ApplyDof(
        m_slide, nullptr, m_slide->GetNumDof(),
        modeledits::DofInput{ObjectDof::DT_Translational, {0, 3, 0.5}, {1, 0, 0}, 0, 0.4, 0, 0},
        false);
  ASSERT_EQ(m_slide->GetNumDof(), 4u);
  ObjectConfiguration* four = nullptr;
  // Three values for four dofs: indexes 0 to 2 come from the list, and index 3, which has no row,
  // must not be read past its end.
  ASSERT_TRUE(modeledits::ApplyConfiguration(m_slide, four, "four", {0.1, 0.2, 0.3}).empty());
  EXPECT_DOUBLE_EQ(four->GetValue(2), 0.3);
  EXPECT_DOUBLE_EQ(four->GetValue(3), m_slide->GetDof(3)->GetValue());
}

TEST_F(ModelEditsTest, ChainButtonsFollowTheItem) {
  using modeledits::DofChainButtons;
  // Two dofs more on the slide make three: no room for a fourth.
  for (int i = 0; i < 2; ++i)
    modeledits::ApplyDof(m_slide, nullptr, m_slide->GetNumDof(), modeledits::DofInput{}, false);
  ObjectDofChain* bare = nullptr;
  ASSERT_TRUE(modeledits::AddDofChain(m_door, m_cabinet, "bare", &bare).empty());
  struct Case {
    KestrumNode* payload;
    const char* text;
    KestrumNode* parent;
    bool addShown, addEnabled, removeEnabled;
    const char* addLabel;
  };
  // A node of its own decides the buttons for a chain, dof or configuration; a heading has no
  // payload and is told apart by its text and parent. A dof can be added while the chain has fewer
  // than three, so the hinge with one allows it and the slide with three does not. A configuration
  // needs at least one dof, which is why the bare chain disables its button. Headings can be
  // neither removed nor edited.
  const Case cases[] = {{m_hinge, "hinge", nullptr, false, false, true, "Add DoF"},
                        {m_hinge->GetDof(0), "DoF_0", nullptr, true, true, true, "Insert Dof"},
                        {m_slide->GetDof(2), "DoF_2", nullptr, true, false, true, "Insert Dof"},
                        {m_hinge->GetPredefinedConfigurationFromPool(0u), "closed", nullptr, true,
                         false, true, "Add Config"},
                        {nullptr, "Object DoF Chains", nullptr, true, true, false, "Add Chain"},
                        {nullptr, "DoFs", m_hinge, true, true, false, "Add DoF"},
                        {nullptr, "DoFs", m_slide, true, false, false, "Add DoF"},
                        {nullptr, "Configurations", m_hinge, true, true, false, "Add Config"},
                        {nullptr, "Configurations", bare, true, false, false, "Add Config"}};
  for (const Case& c : cases) {
    const modeledits::ChainButtons b = DofChainButtons(c.payload, c.text, c.parent, m_scene);
    SCOPED_TRACE(c.text);
    EXPECT_TRUE(b.changed);
    EXPECT_EQ(b.addShown, c.addShown);
    EXPECT_EQ(b.addEnabled, c.addEnabled);
    EXPECT_EQ(b.removeEnabled, c.removeEnabled);
    // Edit and remove are enabled together in all these cases, so the table has one column for
    // both.
    EXPECT_EQ(b.editEnabled, c.removeEnabled);
    EXPECT_EQ(b.addLabel, c.addLabel);
  }
  // An unknown heading reports that nothing changed, and a missing scene gives a disabled add
  // button instead of a crash.
  EXPECT_FALSE(DofChainButtons(nullptr, "other", nullptr, m_scene).changed);
  EXPECT_FALSE(DofChainButtons(nullptr, "Object DoF Chains", nullptr, nullptr).addEnabled);
}

// Built without the fixture, whose scene already holds several objects; the rule can only be seen
// in a scene with exactly one.
TEST(ModelEditsButtonsTest, AddChainNeedsASecondObject) {
  KestrumObject::Initialize();
  nodetest::TestSimulation* sim = new nodetest::TestSimulation();
  SceneModel* scene = sim->Own(new SceneModel("scene"));
  scene->AddMoveableObject(new MoveableObject("door", 1));
  EXPECT_FALSE(
      modeledits::DofChainButtons(nullptr, "Object DoF Chains", nullptr, scene).addEnabled);
  // A chain needs a start and a different end, and a static object is enough to be the second.
  scene->AddStaticObject(new StaticObject("frame"));
  EXPECT_TRUE(modeledits::DofChainButtons(nullptr, "Object DoF Chains", nullptr, scene).addEnabled);
  // The simulation owns the scene, so this one delete ends both. The checks above are EXPECTs,
  // which let the test run on to this line; a failing ASSERT would return before it.
  delete sim;
}

// The designer's road: a chain door -> cabinet, a rotational dof of -90..90 degrees, the
// current pose as "Config_0", then the dof goes and the pool with it; the saved chain is the
// expected fragment.
TEST_F(ModelEditsTest, ChainBuiltAndSavedMatchesTheExpectedFragment) {
  ObjectDofChain* chain = nullptr;
  ASSERT_TRUE(modeledits::AddDofChain(m_door, m_cabinet, "door_cabinet", &chain).empty());
  EXPECT_EQ(chain->GetNodeParent(), m_door);
  // The type keeps its default, which the degree conversion below relies on being rotational.
  modeledits::DofInput input;
  input.position[0] = 0.75;
  input.axis[1] = 0;
  input.axis[2] = 1;
  input.rangeMin = modeledits::ReadNumber("-90");
  input.rangeMax = modeledits::ReadNumber("90");
  ObjectDof* dof = modeledits::ApplyDof(chain, nullptr, 0, input, false);
  ASSERT_NE(dof, nullptr);
  // The conversion takes 90 degrees as 1.5708, not as half of the exact pi, which differs by about
  // 0.0000037 and would fail this tolerance. ShownValue has to use the same factor to get back to
  // 90.00000; the exact one would show 90.00021.
  EXPECT_NEAR(dof->GetParam_rangeMax(), 1.5708, 1e-12);
  EXPECT_NEAR(dof->GetParam_rangeMin(), -1.5708, 1e-12);
  EXPECT_EQ(modeledits::FormatValue(modeledits::ShownValue(dof, dof->GetParam_rangeMax())),
            "90.00000");

  ObjectConfiguration* config = nullptr;
  // The number is the current size of the pool, which is still empty here, so the name is
  // Config_0.
  const std::string name =
      "Config_" + std::to_string(chain->GetNumPredefinedConfigurationsFromPool());
  // The pose is passed as shown, in degrees, because ApplyConfiguration converts it back to
  // radians.
  ASSERT_TRUE(modeledits::ApplyConfiguration(chain, config, name,
                                             {modeledits::ShownValue(dof, dof->GetValue())})
                  .empty());
  EXPECT_EQ(config->GetId(), "Config_0");
  EXPECT_EQ(config->GetNodeParent(), chain);

  // Connect carries out the deletion and also empties the pool, as a configuration holds one value
  // per dof. Neither dof nor config may be used after it.
  dof->SetToBeDeleted(false);
  Connect();
  EXPECT_EQ(chain->GetNumDof(), 0u);
  EXPECT_EQ(chain->GetNumPredefinedConfigurationsFromPool(), 0u);

  ASSERT_TRUE(m_scene->SaveXML("scene.xml"));
  std::ifstream file("scene.xml");
  std::stringstream text;
  text << file.rdbuf();
  const std::string saved = text.str();
  // The match is exact down to the tabs and the space before the closing bracket, so a change in
  // the writer's layout fails here too. It ends after the empty dofs element and says nothing
  // about what follows.
  const std::string fragment =
      "<dofChain name=\"door_cabinet\" start=\"door\" end=\"cabinet\" flagStartEnabled=\"false\" "
      ">\n\t\t\t<dofs>\n\t\t\t</dofs>\n";
  EXPECT_NE(saved.find(fragment), std::string::npos) << saved;
}

}  // namespace
