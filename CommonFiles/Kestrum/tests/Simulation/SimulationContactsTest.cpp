#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <ode/ode.h>

#include "Foundation/KestrumNode.h"
#include "Foundation/KestrumObject.h"
#include "Human/Model/HumanModel.h"
#include "Simulation/Simulation.h"
#include "TestSupport.h"

namespace {

// A node that only stands as the owner of a geometry.
class ContactOwnerNode : public KestrumNode {
 public:
  VANTOR_NO_COPY_NO_MOVE(ContactOwnerNode);
  explicit ContactOwnerNode(ClassType type) : KestrumNode(type) {}

 protected:
  void connectPersonal() override {}
  void validatePersonal(std::stringstream&, std::stringstream&) override {}
  void informRemovalOf(KestrumNode*&) override {}
};

// Two overlapping unit spheres on two bodies in a space of their own, inside a mode-0 simulation.
struct ContactPair {
  ContactPair() {
    KestrumObject::Initialize();
    sim.reset(new Simulation("MySim", 0));
    space = dSimpleSpaceCreate(nullptr);
    for (int i = 0; i < 2; ++i) {
      body[i] = dBodyCreate(KestrumObject::GetOdeWorldGlobal());
      dBodySetPosition(body[i], 0.5 * i, 0, 0);
      geom[i] = dCreateSphere(space, 0.5);
      dGeomSetBody(geom[i], body[i]);
    }
  }
  ~ContactPair() {
    for (int i = 0; i < 2; ++i) {
      delete static_cast<ODEGeomUserData*>(dGeomGetData(geom[i]));
      dGeomDestroy(geom[i]);
    }
    dSpaceDestroy(space);
  }
  int ContactJoints() const { return dBodyGetNumJoints(body[0]) - fixedJoints; }
  void Own(int i, KestrumNode* node) {
    dGeomSetData(geom[i], new ODEGeomUserData(node, node->GetNodeClassTypeStr()));
  }

  vantor::test::ScopedWorkDir dir;
  std::unique_ptr<Simulation> sim;
  dSpaceID space;
  dBodyID body[2];
  dGeomID geom[2];
  int fixedJoints = 0;
};

bool contactTestRefuseAll(KestrumNode*, KestrumNode*, dContactGeom*, int*) { return false; }

}  // namespace

TEST(SimulationContacts, JointedBodiesNeverTouchButContactJointsDoNotCount) {
  ContactPair pair;
  EXPECT_TRUE(pair.sim->RunCollisionCheck(pair.space, false));
  const int free = pair.ContactJoints();
  EXPECT_GE(free, 1);
  // The joints of the pass act as contacts only: the next pass still sees the pair.
  EXPECT_TRUE(pair.sim->RunCollisionCheck(pair.space, false));
  EXPECT_EQ(pair.ContactJoints(), free);

  dJointID hinge = dJointCreateHinge(KestrumObject::GetOdeWorldGlobal(), nullptr);
  dJointAttach(hinge, pair.body[0], pair.body[1]);
  pair.fixedJoints = 1;
  EXPECT_FALSE(pair.sim->RunCollisionCheck(pair.space, false));
  EXPECT_EQ(pair.ContactJoints(), 0);
}

TEST(SimulationContacts, ContactLimitAndTestOnlyPass) {
  ContactPair pair;
  // Two boxes face to face give several points; the limit caps them per pair.
  for (int i = 0; i < 2; ++i) {
    dGeomDestroy(pair.geom[i]);
    pair.geom[i] = dCreateBox(pair.space, 1, 1, 1);
    dGeomSetBody(pair.geom[i], pair.body[i]);
  }
  dBodySetPosition(pair.body[1], 0, 0, 0.9);
  EXPECT_TRUE(pair.sim->RunCollisionCheck(pair.space, false));
  EXPECT_EQ(pair.ContactJoints(), 4);
  pair.sim->SetOdeMaxContacts(1);
  EXPECT_EQ(pair.sim->GetOdeMaxContacts(), 1u);
  EXPECT_TRUE(pair.sim->RunCollisionCheck(pair.space, false));
  EXPECT_EQ(pair.ContactJoints(), 1);
  // A test-only pass reports the collision, creates no joints and empties the group.
  EXPECT_TRUE(pair.sim->RunCollisionCheck(pair.space, true));
  EXPECT_EQ(pair.ContactJoints(), 0);
  // A reset drops the joints of the latest pass.
  pair.sim->RunCollisionCheck(pair.space, false);
  pair.sim->Reset();
  EXPECT_EQ(pair.ContactJoints(), 0);
}

TEST(SimulationContacts, DisabledHumanBonesTakeNoContacts) {
  ContactPair pair;
  Simulation& sim = *pair.sim;
  sim.SetHumanFile_HumanoidXml("Data/Humanoid.xml");
  sim.SetHumanFile_AvatarXml("Data/Avatars/ManModel_Marine/Man.xml", Cal3DModule::MT_RamsisMan);
  sim.SetHumanFile_DynamicsTrainer("Data/humanoid_dynamicsTrainer.xml");
  sim.SetHumanFile_UserModelDefault("Data/UserModels/UserModel6 - Default.usi");
  sim.SetHumanFile_UserModelCurrent("Data/UserModels/UserModel6 - Default.usi");
  ASSERT_TRUE(sim.CreateHumanModel());
  ContactOwnerNode bone(KestrumNode::CT_BoneGeometry);
  ContactOwnerNode other(KestrumNode::CT_StaticObject);
  pair.Own(0, &bone);
  pair.Own(1, &other);
  EXPECT_TRUE(sim.RunCollisionCheck(pair.space, false));
  sim.GetHumanModel()->SetEnabled(false);
  EXPECT_FALSE(sim.RunCollisionCheck(pair.space, false));
  EXPECT_EQ(pair.ContactJoints(), 0);
}

TEST(SimulationContacts, ValidityCheckStopsAtTheFirstInvalidPair) {
  ContactPair pair;
  Simulation::ODECollisionCallbackParam param(pair.sim.get(), true);
  param.m_bCheckValidity = true;
  EXPECT_EXIT(pair.sim->RunCollisionCheck(pair.space, param), testing::ExitedWithCode(1),
              "0658: Collision validity checked, but no callback validity function has been "
              "provided.");
  Simulation::ODECollisionCallbackParam judged(pair.sim.get(), false);
  judged.m_bCheckValidity = true;
  judged.m_validityFunction = &contactTestRefuseAll;
  pair.sim->RunCollisionCheck(pair.space, judged);
  EXPECT_TRUE(judged.m_bCollided);
  EXPECT_FALSE(judged.m_bValid);
}

// Mode 0 steps the world only when forced (no task engine runs).
TEST(SimulationContacts, RunStepInModeZeroStepsOnlyWhenForced) {
  ContactPair pair;
  Simulation& sim = *pair.sim;
  EXPECT_TRUE(sim.RunStep(false));
  EXPECT_EQ(KestrumObject::GetGlobalTime(), 0.0);
  dBodySetLinearVel(pair.body[0], 1, 0, 0);
  EXPECT_TRUE(sim.RunStep(true));
  EXPECT_DOUBLE_EQ(KestrumObject::GetGlobalTime(), 0.005);
  EXPECT_NEAR(dBodyGetPosition(pair.body[0])[0], 0.005, 1e-9);
  sim.Reset();
  EXPECT_EQ(KestrumObject::GetGlobalTime(), 0.0);
}
