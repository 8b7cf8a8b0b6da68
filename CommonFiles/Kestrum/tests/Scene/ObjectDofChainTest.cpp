#include <cmath>
#include <memory>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>
#include <ode/ode.h>
#include <osg/Matrixd>

#include "Foundation/SimPath.h"
#include "MechanismFixture.h"
#include "Scene/ObjectPoi.h"
#include "Scene/ObjectPoiSet.h"
#include "tests/support/FatalMessages.h"

using scenetest::MechanismTest;

namespace {

void ExpectAt(const double* p, double x, double y, double z, double tolerance = 1e-9) {
  EXPECT_NEAR(p[0], x, tolerance);
  EXPECT_NEAR(p[1], y, tolerance);
  EXPECT_NEAR(p[2], z, tolerance);
}

}  // namespace

TEST_F(MechanismTest, DoorChainIsFinalizedAndSwitchesBetweenItsConfigurations) {
  BuildDoor();
  ObjectDof* dof = m_hinge->GetDof(0);
  EXPECT_EQ(dof->GetName(), "0_Rotational");
  EXPECT_EQ(dof->GetOdeBodyPrev(), m_door->GetOdeBody());
  EXPECT_EQ(dof->GetOdeBodyNext(), nullptr);  // a static end: the fixed world
  ExpectAt(dof->GetPositionRelativeFromPrev(), -0.45, 0, 0);
  ExpectAt(dof->GetPositionRelativeFromNext(), 0.55, 0, 1);
  EXPECT_NEAR(dof->GetValue(), 0.0, 1e-12);  // the joint's zero is the initial pose
  EXPECT_EQ(m_door->GetCurrentDofChain(), m_hinge);

  // Open: the door turns a quarter about the hinge, at rest.
  dBodySetLinearVel(m_door->GetOdeBody(), 1, 2, 3);
  m_hinge->ApplyConfiguration(m_hinge->GetPredefinedConfigurationFromPool("open"));
  ExpectAt(m_door->GetPosAbsPtr(), 0.55, 0.45, 1);
  EXPECT_NEAR(m_door->GetRotAbsPtr()[0], SimMath::PI / 2, 1e-9);
  EXPECT_NEAR(m_door->GetRotAbsPtr()[3], 1, 1e-9);
  EXPECT_NEAR(dof->GetValue(), SimMath::PI / 2, 1e-9);
  ExpectAt(dBodyGetLinearVel(m_door->GetOdeBody()), 0, 0, 0);
  ExpectAt(dBodyGetAngularVel(m_door->GetOdeBody()), 0, 0, 0);
  std::unique_ptr<ObjectConfiguration> measured(m_hinge->CreateConfiguration());
  EXPECT_NEAR(measured->GetValue(0), SimMath::PI / 2, 1e-9);
  EXPECT_EQ(measured->GetId(), "");

  // Closed again.
  m_hinge->ApplyConfiguration(m_hinge->GetPredefinedConfigurationFromPool("closed"));
  ExpectAt(m_door->GetPosAbsPtr(), 1, 0, 1);
  EXPECT_NEAR(dof->GetValue(), 0, 1e-9);

  // The transform of a configuration is where the door would be, without moving it.
  const osg::Matrixd open =
      m_hinge->GetConfigurationTransform(m_hinge->GetPredefinedConfigurationFromPool("open"));
  EXPECT_NEAR((open.getTrans() - osg::Vec3d(0.55, 0.45, 1)).length(), 0, 1e-9);
  ExpectAt(m_door->GetPosAbsPtr(), 1, 0, 1);
  EXPECT_EQ(m_hinge->GetPredefinedConfigurationFromPool("ajar"), nullptr);
}

TEST_F(MechanismTest, TwoDofChainPlacesItsIntermediateBodyAndReadsBothValues) {
  // A lift-off door: it slides up along z, then turns about the hinge.
  m_frame = AddStaticBox("frame", 0, 0, 0, 1, 0.1, 0.1, false);
  m_door = AddMoveableBox("door", 10, 1, 0, 1, 0.5);
  ObjectDof* lift = MakeDof(ObjectDof::DT_Translational, 1, 0, 1, 0, 0, 1, 0, 0.2);
  ObjectDof* turn = MakeDof(ObjectDof::DT_Rotational, 0.55, 0, 1, 0, 0, 1, 0, 2);
  ObjectDofChain* chain = MakeChain("liftOff", m_door, m_frame, {lift, turn});
  chain->SetEnable(true);
  EXPECT_EQ(turn->GetName(), "1_Rotational");

  std::unique_ptr<ObjectConfiguration> up(MakeConfiguration("up", {0.1, SimMath::PI / 2}));
  chain->ApplyConfiguration(up.get());
  ExpectAt(m_door->GetPosAbsPtr(), 0.55, 0.45, 1.1);
  EXPECT_NEAR(lift->GetValue(), 0.1, 1e-9);
  EXPECT_NEAR(turn->GetValue(), SimMath::PI / 2, 1e-9);

  // The scene lists the intermediate body as the lift's.
  std::map<dBodyID, KestrumNode*> bodies = m_scene->GetOdeBodyList();
  EXPECT_EQ(bodies[m_door->GetOdeBody()], m_door);
  EXPECT_EQ(bodies[lift->GetOdeBodyNext()], lift);
  EXPECT_EQ(bodies.size(), 2u);
}

TEST_F(MechanismTest, DrawersSlideStopsAtItsLimit) {
  BuildDrawer();
  ObjectDof* slide = m_slide->GetDof(0);
  // Pulled for two seconds, the drawer runs out to its stop at 0.4 and stays there; the stop
  // gives way by no more than one step's travel.
  double farthest = 0;
  for (int i = 0; i < 400; ++i) {
    Step(m_drawer->GetOdeBody(), 30, 0, 0, 1);
    farthest = std::max(farthest, slide->GetValue());
  }
  EXPECT_NEAR(slide->GetValue(), 0.4, 0.005);
  EXPECT_LT(farthest, 0.42);
  m_scene->Update();
  EXPECT_NEAR(m_drawer->GetPosAbsPtr()[0], 0.4, 0.005);
  EXPECT_NEAR(m_drawer->GetPosAbsPtr()[2], 0.5, 0.005);  // the slide holds it up

  // Pushed back, it stops at 0.
  Step(m_drawer->GetOdeBody(), -30, 0, 0, 400);
  EXPECT_NEAR(slide->GetValue(), 0.0, 0.005);

  // A slide with a resistance holds the drawer against a weak pull.
  slide->SetResistance(100, 0);
  Step(m_drawer->GetOdeBody(), 20, 0, 0, 200);
  EXPECT_NEAR(slide->GetValue(), 0.0, 0.005);
}

TEST_F(MechanismTest, EnablingAChainDisablesTheObjectsCurrentOne) {
  BuildDoor();
  ObjectDofChain* lift = MakeChain(
      "lift", m_door, m_frame, {MakeDof(ObjectDof::DT_Translational, 1, 0, 1, 0, 0, 1, 0, 0.2)});
  EXPECT_TRUE(m_hinge->IsEnabled());
  EXPECT_FALSE(lift->IsEnabled());

  lift->SetEnable(true);
  EXPECT_TRUE(lift->IsEnabled());
  EXPECT_FALSE(m_hinge->IsEnabled());
  EXPECT_EQ(m_door->GetCurrentDofChain(), lift);
  EXPECT_FALSE(dJointIsEnabled(m_hinge->GetDof(0)->GetOdeJoint()));
  EXPECT_TRUE(dJointIsEnabled(lift->GetDof(0)->GetOdeJoint()));

  lift->SetEnable(false);
  EXPECT_EQ(m_door->GetCurrentDofChain(), nullptr);
  EXPECT_FALSE(dJointIsEnabled(lift->GetDof(0)->GetOdeJoint()));

  // Disabling a chain that is enabled but not the object's current one leaves the current chain
  // in place: the object must not lose track of the chain that holds it.
  m_hinge->SetEnable(true);
  m_door->RemoveDofChain(m_hinge, false);  // the hinge stays enabled, the door has no current chain
  lift->SetEnable(true);
  ASSERT_EQ(m_door->GetCurrentDofChain(), lift);
  m_hinge->SetEnable(false);
  EXPECT_EQ(m_door->GetCurrentDofChain(), lift);
  EXPECT_TRUE(lift->IsEnabled());
  m_door->AddDofChain(m_hinge);
  lift->SetEnable(false);

  // The scene's reset enables each object's initial chain again.
  m_door->SetInitialDofChain(m_hinge);
  m_scene->Reset();
  EXPECT_EQ(m_door->GetCurrentDofChain(), m_hinge);
}

TEST_F(MechanismTest, InsertingOrRemovingADofEmptiesThePool) {
  BuildDoor();
  ASSERT_EQ(m_hinge->GetNumPredefinedConfigurationsFromPool(), 2u);
  ObjectDof* lift = MakeDof(ObjectDof::DT_Translational, 1, 0, 1, 0, 0, 1, 0, 0.2);
  m_hinge->InsertDof(lift, 0);
  EXPECT_EQ(m_hinge->GetNumPredefinedConfigurationsFromPool(), 0u);
  m_hinge->Finalize();
  EXPECT_EQ(m_hinge->GetDof(1)->GetName(), "1_Rotational");

  m_hinge->AddPredefinedConfigurationToPool(MakeConfiguration("up", {0.1, 0}));
  m_hinge->RemoveDof(lift, false);
  EXPECT_EQ(m_hinge->GetNumPredefinedConfigurationsFromPool(), 0u);
  ASSERT_EQ(m_hinge->GetNumDof(), 1u);
  EXPECT_EQ(m_hinge->GetDof(0)->GetName(), "0_Rotational");
  EXPECT_EQ(m_hinge->GetDof(0)->GetOdeBodyPrev(), m_door->GetOdeBody());
  delete lift;

  ObjectDof* last = m_hinge->GetDof(0);
  m_hinge->RemoveDof(last, false);
  KestrumNode::DeleteDetachedTree(last);  // removed: the test's
  const std::string log = vantor::test::ReadFile(m_dir.File("Kestrum.log"));
  EXPECT_NE(log.find("WARNING 0449: object-dof-chain hinge will not finalized correctly because it "
                     "does not have any dof-elements!"),
            std::string::npos);
  EXPECT_NE(log.find("WARNING 0446: object-dof-chain hinge does not have any dof elements!"),
            std::string::npos);
  // The empty chain is reported when the tree is validated.
  Connect();
  std::stringstream errors, warnings;
  m_hinge->ValidateNodeRecursive(errors, warnings);
  EXPECT_EQ(errors.str(), "ObjectDofChain \"hinge\" does not contain any DoF!\n");
}

TEST_F(MechanismTest, ChainMisuseIsFatal) {
  BuildDoor();
  ObjectDofChain loose("loose");
  ObjectDof stray(ObjectDof::DT_Rotational);
  // Refused by the door: the test's to delete.
  std::unique_ptr<ObjectDofChain> twin(new ObjectDofChain("hinge"));
  std::unique_ptr<ObjectConfiguration> twinOpen(MakeConfiguration("open", {0}));
  struct Case {
    const char* code;
    std::function<void()> call;
  };
  const Case cases[] = {
      {"0299", [&] { loose.SetChainStart(nullptr); }},
      {"0300", [&] { loose.SetChainEnd(nullptr); }},
      {"0301", [&] { m_hinge->SetChainEnd(m_frame); }},
      {"0302", [&] { loose.Finalize(); }},
      {"0445", [&] { m_hinge->RemoveDof(&stray, false); }},
      {"0447", [&] { m_hinge->InsertDof(&stray, 2); }},
      {"0313", [&] { m_hinge->AddPredefinedConfigurationToPool(nullptr); }},
      {"0313", [&] { m_hinge->AddPredefinedConfigurationToPool(twinOpen.get()); }},
      {"0450", [&] { m_hinge->RemovePredefinedConfigurationFromPool(nullptr, false); }},
      {"0452", [&] { twin->SetChainStart(m_door); }},
  };
  for (const Case& c : cases) EXPECT_TRUE(kestrumtest::StopsWith(c.call, c.code)) << c.code;
  loose.SetChainStart(m_door);
  EXPECT_TRUE(kestrumtest::StopsWith([&] { loose.Finalize(); }, "0448"));
  // A chain that ends at its own start would tie a joint between a body and itself.
  loose.SetChainEnd(m_door);
  ObjectDof* looseDof = MakeDof(ObjectDof::DT_Rotational, 0.55, 0, 1, 0, 0, 1, 0, 1);
  loose.InsertDof(looseDof, 0);
  EXPECT_TRUE(kestrumtest::StopsWith([&] { loose.Finalize(); }, "0783"));
  // Quiet removals of what the chain does not hold change nothing.
  m_hinge->RemoveDof(&stray, true);
  m_hinge->RemovePredefinedConfigurationFromPool(nullptr, true);
  EXPECT_EQ(m_hinge->GetNumDof(), 1u);
  // The chain lives on the stack: the door lets go of it before the tree is deleted, and its
  // dof, in no tree, is the test's.
  m_door->RemoveDofChain(&loose, true);
  KestrumNode::DeleteDetachedTree(looseDof);
}

TEST_F(MechanismTest, LinearInterpolationKeepsEveryDofWithinItsStep) {
  BuildDoor();
  std::unique_ptr<ObjectConfiguration> from(MakeConfiguration("from", {0}));
  std::unique_ptr<ObjectConfiguration> to(MakeConfiguration("to", {SimMath::ToRad(2)}));
  std::vector<ObjectConfiguration*> set =
      m_hinge->CreateLinearInterpolationSet(from.get(), to.get(), 0.001, SimMath::ToRad(0.5));
  ASSERT_EQ(set.size(), 6u);
  const double expected[] = {0, 0.4, 0.8, 1.2, 1.6, 2};
  for (unsigned i = 0; i < 6; ++i)
    EXPECT_NEAR(SimMath::ToDeg(set[i]->GetValue(0)), expected[i], 1e-9) << i;
  EXPECT_EQ(set.front()->GetId(), "from");
  EXPECT_EQ(set[1]->GetId(), "");
  EXPECT_EQ(set.back()->GetId(), "to");
  EXPECT_NE(set.front(), from.get());
  for (ObjectConfiguration* c : set) delete c;

  std::vector<ObjectConfiguration*> same =
      m_hinge->CreateLinearInterpolationSet(from.get(), from.get(), 0.001, SimMath::ToRad(0.5));
  EXPECT_EQ(same.size(), 2u);
  for (ObjectConfiguration* c : same) delete c;
}

TEST_F(MechanismTest, PoiPathsAndDistancesFollowTheConfigurations) {
  BuildDoor();
  double grip[3] = {0.4, 0, 0};
  ObjectPoiSet* handle = new ObjectPoiSet("handle");
  handle->AddPoi(new ObjectPoi("grip", grip, osg::Vec4d(1, 1, 0, 0.5), 0.02));
  m_door->AddPoiSet(handle);
  m_door->Update();

  ObjectConfiguration* closed = m_hinge->GetPredefinedConfigurationFromPool("closed");
  ObjectConfiguration* open = m_hinge->GetPredefinedConfigurationFromPool("open");
  EXPECT_NEAR(m_hinge->GetDistanceFromConfigurationByPoi(closed, handle->GetPoi(0u)), 0, 1e-9);
  // The grip is 0.85 from the hinge: open puts it a quarter turn further round.
  EXPECT_NEAR(m_hinge->GetDistanceFromConfigurationByPoi(open, handle->GetPoi(0u)),
              0.85 * std::sqrt(2.0), 1e-9);

  std::vector<ObjectConfiguration*> series =
      m_hinge->CreateLinearInterpolationSet(closed, open, 0.001, SimMath::ToRad(30));
  ASSERT_EQ(series.size(), 5u);  // a quarter turn in steps of at most 30 degrees
  std::vector<SimPath*> paths = m_hinge->CreatePoiSetRawPaths(series, handle);
  ASSERT_EQ(paths.size(), 1u);
  EXPECT_EQ(paths[0]->GetName(), "grip");
  ASSERT_EQ(paths[0]->GetNumRawPoints(), 5u);
  ExpectAt(paths[0]->GetRawPoint(0), 1.4, 0, 1);
  ExpectAt(paths[0]->GetRawPoint(4), 0.55, 0.85, 1);
  for (unsigned i = 0; i < 5; ++i) {
    const double* p = paths[0]->GetRawPoint(i);
    EXPECT_NEAR(std::hypot(p[0] - 0.55, p[1]), 0.85, 1e-9) << i;  // on the grip's arc
  }
  for (ObjectConfiguration* c : series) delete c;
  delete paths[0];
}

// A poi's position is given in its set's frame, and the set has its own placement on the object
// (a handle turned to face the room and moved out to the door's edge): the paths and distances
// follow the poi where it is on the object, not the bare position inside its set.
TEST_F(MechanismTest, PoiPathsAndDistancesTakeThePlacementOfTheSetOnTheObject) {
  BuildDoor();
  double palm[3] = {0.06, 0, 0};
  ObjectPoiSet* reach = new ObjectPoiSet("reach");
  reach->AddPoi(new ObjectPoi("palm", palm, osg::Vec4d(1, 1, 0, 0.5), 0.02));
  reach->SetLocalTransform(osg::Matrixd::rotate(SimMath::PI / 2, osg::Vec3d(0, 0, 1)) *
                           osg::Matrixd::translate(0.35, 0, 0));
  m_door->AddPoiSet(reach);
  m_door->Update();
  ObjectPoi* poi = reach->GetPoi(0u);
  // In the door's frame the palm is at (0.35, 0.06, 0): 0.8 along the door from the hinge and
  // 6 cm in front of it.
  ExpectAt(poi->GetPosAbsPtr(), 1.35, 0.06, 1);
  const double radius = std::hypot(0.8, 0.06);

  ObjectConfiguration* closed = m_hinge->GetPredefinedConfigurationFromPool("closed");
  ObjectConfiguration* open = m_hinge->GetPredefinedConfigurationFromPool("open");
  EXPECT_NEAR(m_hinge->GetDistanceFromConfigurationByPoi(closed, poi), 0, 1e-9);
  EXPECT_NEAR(m_hinge->GetDistanceFromConfigurationByPoi(open, poi), radius * std::sqrt(2.0), 1e-9);

  std::vector<ObjectConfiguration*> series =
      m_hinge->CreateLinearInterpolationSet(closed, open, 0.001, SimMath::ToRad(30));
  std::vector<SimPath*> paths = m_hinge->CreatePoiSetRawPaths(series, reach);
  ASSERT_EQ(paths.size(), 1u);
  ASSERT_EQ(paths[0]->GetNumRawPoints(), series.size());
  // The path starts where the palm is and ends where the open door carries it.
  ExpectAt(paths[0]->GetRawPoint(0), 1.35, 0.06, 1);
  ExpectAt(paths[0]->GetRawPoint(paths[0]->GetNumRawPoints() - 1), 0.49, 0.8, 1);
  for (unsigned i = 0; i < paths[0]->GetNumRawPoints(); ++i) {
    const double* p = paths[0]->GetRawPoint(i);
    EXPECT_NEAR(std::hypot(p[0] - 0.55, p[1]), radius, 1e-9) << i;
  }
  for (ObjectConfiguration* c : series) delete c;
  delete paths[0];
}

// How the end object of the door's hinge leaves the scene.
enum class EndRemoval { ByHandBeforeLinking, ByHandAfterLinking, ThroughTheTree };

class ChainEndRemovalTest : public MechanismTest,
                            public ::testing::WithParamInterface<EndRemoval> {};

// Whichever way the frame leaves, the hinge goes with it, once: the door no longer hangs on a
// joint to an object that is gone, and lists no chain.
TEST_P(ChainEndRemovalTest, DeletesTheChainWithItsJoints) {
  BuildDoor();
  if (GetParam() != EndRemoval::ByHandBeforeLinking) Connect();
  const dBodyID door = m_door->GetOdeBody();
  ASSERT_EQ(dBodyGetNumJoints(door), 1);
  if (GetParam() == EndRemoval::ThroughTheTree) {
    m_frame->SetToBeDeleted(false);
    Connect();
  } else {
    m_scene->RemoveStaticObject(m_frame, false);
    EXPECT_EQ(m_door->GetOsgGraphicsDofChains()->getNumChildren(), 0u) << "its drawing goes too";
    // Removed from the scene, not deleted: the test's.
    KestrumNode::DeleteDetachedTree(m_frame);
    Connect();
  }
  EXPECT_EQ(m_door->GetNumDofChains(), 0u);
  EXPECT_EQ(m_door->GetCurrentDofChain(), nullptr);
  EXPECT_EQ(m_scene->GetDofChain("hinge"), nullptr);
  EXPECT_EQ(dBodyGetNumJoints(door), 0);
}

INSTANTIATE_TEST_SUITE_P(MechanismTest, ChainEndRemovalTest,
                         ::testing::Values(EndRemoval::ByHandBeforeLinking,
                                           EndRemoval::ByHandAfterLinking,
                                           EndRemoval::ThroughTheTree));
