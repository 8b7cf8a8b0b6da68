/*
 * Exercises ObjectDof, a dof that is rotational on an ODE hinge or translational on an ODE slider,
 * from construction through attachment to reset. Some tests build a lone dof and call it directly.
 * The others take dofs from MakeDof and pass them to MakeChain, which ties them in list order
 * between a moveable box and a static one. Results are read back on three sides: the dof's own
 * getters, the ODE joint and bodies, and the OSG group that draws it. Misuse is expected to stop
 * with a numbered message, which StopsWith looks for.
 */
#include <cfloat>
#include <cmath>
#include <set>

#include <gtest/gtest.h>
#include <ode/ode.h>
#include <osg/Geode>
#include <osg/Geometry>

#include "MechanismFixture.h"
#include "tests/support/FatalMessages.h"

using scenetest::MechanismTest;

namespace {

// CorrectIfOutOfLimits lands this far inside a limit rather than on it. The expected values are
// compared exactly, so they are built with the same constant.
const double kTiny = SimMath::dVerySmallNumber;

}  // namespace

TEST_F(MechanismTest, NewDofIsUnplacedUnlimitedAndNamedByItsIndex) {
  ObjectDof rotational(ObjectDof::DT_Rotational);
  ObjectDof translational(ObjectDof::DT_Translational);
  // Until SetIdx is called the index part of the name is a question mark; the name then follows
  // the index.
  EXPECT_EQ(rotational.GetName(), "?_Rotational");
  EXPECT_EQ(translational.GetName(), "?_Translational");
  rotational.SetIdx(2);
  EXPECT_EQ(rotational.GetName(), "2_Rotational");
  EXPECT_EQ(rotational.GetIdx(), 2u);

  // Unlimited is stored as the largest finite doubles, not as infinities.
  EXPECT_EQ(translational.GetParam_rangeMin(), -DBL_MAX);
  EXPECT_EQ(translational.GetParam_rangeMax(), DBL_MAX);
  EXPECT_EQ(dJointGetType(rotational.GetOdeJoint()), dJointTypeHinge);
  EXPECT_EQ(dJointGetType(translational.GetOdeJoint()), dJointTypeSlider);
  EXPECT_EQ(rotational.GetOdeBodyPrev(), nullptr);
  EXPECT_EQ(rotational.GetOdeBodyNext(), nullptr);

  // The order of these three children matters: the drawing test below fetches the base and the
  // pointer by position.
  osg::Group* graphics = rotational.GetOsgGraphics();
  ASSERT_EQ(graphics->getNumChildren(), 3u);
  EXPECT_EQ(graphics->getChild(0)->getName(), "ObjectDof_BaseAxisAndLimits");
  EXPECT_EQ(graphics->getChild(1)->getName(), "ObjectDof_Pointer");
  EXPECT_EQ(graphics->getChild(2)->getName(), "ObjectDof_Connection");
  rotational.SetVisible(false);
  EXPECT_EQ(graphics->getNodeMask(), 0u);
  rotational.SetVisible(true);
  EXPECT_EQ(graphics->getNodeMask(), ~0u);
}

TEST_F(MechanismTest, DofsWithoutAnAxisDirectionAreFinalizedWithoutEndingTheProcess) {
  // The rigid-body library aborts on an axis it cannot normalise; such a dof keeps the joint's
  // own axis instead.
  m_frame = AddStaticBox("frame", 0, 0, 0, 1, 0.1, 0.1, false);
  m_door = AddMoveableBox("door", 10, 1, 0, 1, 0.5);
  // The arguments after the type are position, axis, then lower and upper limit. This axis has
  // zero length, and the next one has a NaN component, so neither can be normalised.
  ObjectDof* hinge = MakeDof(ObjectDof::DT_Rotational, 0.55, 0, 1, 0, 0, 0, 0, 1);
  ObjectDof* slide = MakeDof(ObjectDof::DT_Translational, 0, 0, 0, NAN, 0, 0, 0, 1);
  ObjectDofChain* chain = MakeChain("odd", m_door, m_frame, {hinge, slide});
  chain->SetEnable(true);
  Step(m_door->GetOdeBody(), 0, 0, 0, 2);
  // Getting this far shows that nothing aborted. The names also show that the chain numbers its
  // dofs in list order, starting at 0.
  EXPECT_EQ(hinge->GetName(), "0_Rotational");
  EXPECT_EQ(slide->GetName(), "1_Translational");
}

TEST_F(MechanismTest, AxisIsMadeUnitLengthAndRangeAndResistanceReachTheJoint) {
  ObjectDof* dof = MakeDof(ObjectDof::DT_Translational, 0, 0, 0, 0, 3, 4, -0.5, 0.25);
  // The axis (0, 3, 4) has length 5, so it becomes (0, 0.6, 0.8).
  EXPECT_NEAR(dof->GetAxisPtr()[1], 0.6, 1e-15);
  EXPECT_NEAR(dof->GetAxisPtr()[2], 0.8, 1e-15);
  dof->SetResistance(12, -0.3);
  dJointID joint = dof->GetOdeJoint();
  EXPECT_EQ(dJointGetSliderParam(joint, dParamLoStop), -0.5);
  EXPECT_EQ(dJointGetSliderParam(joint, dParamHiStop), 0.25);
  EXPECT_EQ(dJointGetSliderParam(joint, dParamFMax), 12.0);
  EXPECT_EQ(dJointGetSliderParam(joint, dParamVel), -0.3);
  EXPECT_EQ(dof->GetParam_fResist(), 12.0);
  EXPECT_EQ(dof->GetParam_velocMotor(), -0.3);
  // This dof was never handed to a chain, so the test deletes it itself.
  delete dof;
}

TEST_F(MechanismTest, CorrectIfOutOfLimitsPullsValuesJustInsideTheNearerLimit) {
  struct Case {
    ObjectDof::DofType type;
    double value, expected;
  };
  // A value exactly on a limit counts as inside and stays unchanged. Only rotational values may go
  // round a whole turn: 4.0 ends at the lower limit for a hinge but at the upper one for a slider.
  const Case cases[] = {
      // Rotational, range [-1, 1]: 4.0 is 1.283 from -1 through a whole turn, 3 from 1.
      {ObjectDof::DT_Rotational, 4.0, -1 + kTiny},
      // -3.2 is 2.2 from -1 and 2.083 from 1 through a whole turn.
      {ObjectDof::DT_Rotational, -3.2, 1 - kTiny},
      {ObjectDof::DT_Rotational, 1.0, 1.0},
      {ObjectDof::DT_Rotational, -1.0, -1.0},
      {ObjectDof::DT_Rotational, 0.3, 0.3},
      // Translational: straight to the nearer limit.
      {ObjectDof::DT_Translational, 4.0, 1 - kTiny},
      {ObjectDof::DT_Translational, -3.2, -1 + kTiny},
      {ObjectDof::DT_Translational, -1.0, -1.0},
  };
  for (const Case& c : cases) {
    ObjectDof dof(c.type);
    dof.SetValidRange(-1, 1);
    double value = c.value;
    dof.CorrectIfOutOfLimits(value);
    EXPECT_EQ(value, c.expected) << c.type << " " << c.value;
  }
}

TEST_F(MechanismTest, RandomValuesLieOnTheThousandStepGridOfTheirInterval) {
  ObjectDof dof(ObjectDof::DT_Translational);
  dof.SetValidRange(-1, 1);
  // With a half-width of 0 the interval is a single point, so the middle value comes back
  // unchanged.
  EXPECT_EQ(dof.GetRandomValue(0.3, 0), 0.3);
  std::set<long> seen;
  for (int i = 0; i < 2000; ++i) {
    const double value = dof.GetRandomValue(0.9, 0.5);  // clipped to [0.4, 1]
    ASSERT_GE(value, 0.4 - 1e-12);
    ASSERT_LE(value, 1.0 + 1e-12);
    // Converts the value back to its grid index: the interval is 0.6 wide, so one step is 0.0006
    // and 0.7 would be index 500.
    const double step = (value - 0.4) / 0.6 * 1000;
    EXPECT_NEAR(step, std::round(step), 1e-6);
    const double whole = dof.GetRandomValue();
    ASSERT_GE(whole, -1.0);
    ASSERT_LE(whole, 1.0);
    seen.insert(std::lround(step));
  }
  // A uniform draw would hit roughly 860 of the thousand or so grid points in 2000 tries, so 500
  // leaves ample room for chance.
  EXPECT_GT(seen.size(), 500u);
  // Around 1.5 the interval is [1.4, 1.6], wholly outside [-1, 1], so clipping would leave nothing
  // to draw from.
  EXPECT_TRUE(kestrumtest::StopsWith([&] { dof.GetRandomValue(1.5, 0.1); }, "0312"));
  EXPECT_TRUE(kestrumtest::StopsWith([&] { dof.GetRandomValue(-1.5, 0.1); }, "0312"));
}

TEST_F(MechanismTest, AttachingInTheWrongOrderOrToNothingIsFatal) {
  MoveableObject* door = AddMoveableBox("door", 1, 0, 0, 0, 0.2);
  ObjectDof dof(ObjectDof::DT_Rotational);
  ObjectDof other(ObjectDof::DT_Rotational);
  EXPECT_TRUE(kestrumtest::StopsWith([&] { dof.AttachNext(door); }, "0295"));
  EXPECT_TRUE(kestrumtest::StopsWith([&] { dof.AttachNext(&other); }, "0295"));
  EXPECT_TRUE(kestrumtest::StopsWith([&] { dof.AttachPrev(nullptr); }, "0298"));
  // The previous side must be attached first; otherwise the null checks below would stop with 0295
  // instead of their own codes.
  dof.AttachPrev(door);
  // The cast selects the overload, since a bare nullptr would fit both the body and the dof
  // version.
  EXPECT_TRUE(kestrumtest::StopsWith([&] { dof.AttachNext(static_cast<MoveableObject*>(nullptr)); },
                                     "0296"));
  EXPECT_TRUE(
      kestrumtest::StopsWith([&] { dof.AttachNext(static_cast<ObjectDof*>(nullptr)); }, "0297"));
  // The other dof was never attached: walking back to the chain start finds no link.
  EXPECT_TRUE(kestrumtest::StopsWith([&] { other.SetInitialParametersFromCurrent(); }, "0644"));
}

TEST_F(MechanismTest, DrawingsFollowTheDofTypeAndArcsKeepARadiusOfAtLeastTwoTenths) {
  // The door's centre lies on the hinge axis here, so the arcs take the smallest radius, 0.2.
  StaticObject* frame = AddStaticBox("frame", 0, 0, 0, 1, 0.1, 0.1, false);
  MoveableObject* door = AddMoveableBox("door", 10, 1, 0, 1, 0.5);
  ObjectDof* dof = MakeDof(ObjectDof::DT_Rotational, 1, 0, 0, 0, 0, 1, -0.5, 1.0);
  MakeChain("hinge", door, frame, {dof});

  EXPECT_EQ(dof->GetOsgGraphics()->getName(), "ObjectDof_rotational");
  osg::Group* base = dof->GetOsgGraphics()->getChild(0)->asGroup();
  ASSERT_EQ(base->getNumChildren(), 2u);
  EXPECT_EQ(base->getChild(0)->getName(), "rotational_dof_arc_Max");
  EXPECT_EQ(base->getChild(1)->getName(), "rotational_dof_arc_Min");
  // The max arc carries the three labels after its outline and its filled sector.
  osg::Group* arc = base->getChild(0)->asGroup();
  EXPECT_EQ(arc->getNumChildren(), 5u);
  const osg::Geometry* outline = arc->getChild(0)->asGeode()->getDrawable(0)->asGeometry();
  const osg::Vec3dArray* points = static_cast<const osg::Vec3dArray*>(outline->getVertexArray());
  // The vertices are relative to the arc's centre, so the length of the first one is the radius.
  EXPECT_NEAR((*points)[0].length(), 0.2, 1e-9);
  osg::Group* pointer = dof->GetOsgGraphics()->getChild(1)->asGroup();
  ASSERT_EQ(pointer->getNumChildren(), 1u);
  EXPECT_EQ(pointer->getChild(0)->getName(), "dof_object_rotational_pointer");

  BuildDrawer();
  ObjectDof* slide = m_slide->GetDof(0);
  EXPECT_EQ(slide->GetOsgGraphics()->getName(), "ObjectDof_translational");
  EXPECT_EQ(slide->GetOsgGraphics()->getChild(0)->asGroup()->getNumChildren(),
            5u);  // 2 lines, 3 labels
  EXPECT_EQ(slide->GetOsgGraphics()->getChild(1)->asGroup()->getChild(0)->getName(),
            "dof_object_translational_pointer");
}

TEST_F(MechanismTest, ResetRestoresTheInitialRangeResistanceAndIntermediateBody) {
  StaticObject* frame = AddStaticBox("frame", 0, 0, 0, 1, 0.1, 0.1, false);
  MoveableObject* door = AddMoveableBox("door", 10, 1, 0, 1, 0.5);
  ObjectDof* lift = MakeDof(ObjectDof::DT_Translational, 1, 0, 1, 0, 0, 1, 0, 0.2);
  ObjectDof* hinge = MakeDof(ObjectDof::DT_Rotational, 0.55, 0, 1, 0, 0, 1, 0, 1.5);
  MakeChain("liftOff", door, frame, {lift, hinge});
  // Two dofs in a row need a body between them: the door connects to the lift, the lift to this
  // body, and the hinge joins this body to the world.
  dBodyID intermediate = lift->GetOdeBodyNext();
  ASSERT_NE(intermediate, nullptr);
  EXPECT_EQ(hinge->GetOdeBodyPrev(), intermediate);
  EXPECT_EQ(lift->GetOdeBodyPrev(), door->GetOdeBody());
  EXPECT_EQ(hinge->GetOdeBodyNext(), nullptr);  // tied to the world: the frame is static

  // Disturbs everything Reset must restore: the range, the resistance and the intermediate body's
  // position.
  lift->SetValidRange(0.1, 0.3);
  lift->SetResistance(5, 1);
  dBodySetPosition(intermediate, 9, 9, 9);
  lift->Reset();
  EXPECT_EQ(lift->GetParam_rangeMin(), 0.0);
  EXPECT_EQ(lift->GetParam_rangeMax(), 0.2);
  EXPECT_EQ(lift->GetParam_fResist(), 0.0);
  // The joint holds its own copy of the limit, so it is checked as well as the dof's getter.
  EXPECT_EQ(dJointGetSliderParam(lift->GetOdeJoint(), dParamHiStop), 0.2);
  // The intermediate body goes back to the lift's position, the door's start.
  const dReal* p = dBodyGetPosition(intermediate);
  EXPECT_EQ(p[0], 1.0);
  EXPECT_EQ(p[2], 1.0);
}
