#include <algorithm>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <ode/ode.h>

#include "Body/Bone.h"
#include "Body/BoneGeometry.h"
#include "Body/BoneGroup.h"
#include "Body/BoneManager.h"
#include "Foundation/KestrumNode.h"
#include "Foundation/KestrumObject.h"
#include "Human/Model/HumanModel.h"
#include "Motion/Wheelchair/WheelchairEnvironment.h"
#include "Motion/Wheelchair/WheelchairModel.h"
#include "Motion/Wheelchair/WheelchairPlanner.h"
#include "Scene/SceneModel.h"
#include "Simulation/Simulation.h"
#include "Simulation/Tasks/TaskManager.h"
#include "TestSupport.h"
#include "tests/support/DefaultHumanFiles.h"

namespace {

// A node that only stands as the owner of a geometry.
class ContactOwnerNode : public KestrumNode {
 public:
  VANTOR_DEFAULT_COPY_AND_MOVE(ContactOwnerNode);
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
bool contactTestAcceptAll(KestrumNode*, KestrumNode*, dContactGeom*, int*) { return true; }

// The contact joints that join the two bodies (either may be null: the static world).
int ContactJointsBetween(dBodyID a, dBodyID b) {
  int count = 0;
  for (int i = 0; i < dBodyGetNumJoints(a); ++i) {
    dJointID joint = dBodyGetJoint(a, i);
    if (dJointGetType(joint) != dJointTypeContact) continue;
    if (dJointGetBody(joint, 0) == b || dJointGetBody(joint, 1) == b) ++count;
  }
  return count;
}

// The geometries and spaces held directly by a space.
std::set<dGeomID> Held(dSpaceID space) {
  std::set<dGeomID> held;
  for (int i = 0; i < dSpaceGetNumGeoms(space); ++i) held.insert(dSpaceGetGeom(space, i));
  return held;
}

dGeomID AsGeom(dSpaceID space) { return reinterpret_cast<dGeomID>(space); }

// A mode-0 simulation with the default human's files set (the human not built) in the kitchen.
struct HumanInKitchen {
  explicit HumanInKitchen(KestrumObject::SimulationLevel level) {
    KestrumObject::Initialize();
    KestrumObject::SetSimulationLevel(level);
    sim.reset(new Simulation("MySim", 0));
    kestrumtest::UseDefaultHumanFiles(*sim);
    EXPECT_TRUE(sim->LoadSceneModel("Data/SceneModels/Kitchen.xml"));
  }
  ~HumanInKitchen() {
    sim.reset();
    KestrumObject::SetSimulationLevel(1);
  }
  // Every bone of the human that has a collision geometry.
  std::vector<Bone*> CollidingBones() const {
    std::vector<Bone*> bones;
    BoneManager* manager = sim->GetHumanModel()->GetBoneManager();
    for (unsigned g = 0; g < manager->GetNumBoneGroups(); ++g) {
      BoneGroup* group = manager->GetBoneGroup(g);
      for (unsigned b = 0; b < group->GetNumBones(); ++b)
        if (group->GetBone(b)->GetGeometry() && group->GetBone(b)->GetGeometry()->GetOdeGeom())
          bones.push_back(group->GetBone(b));
    }
    return bones;
  }
  // The contact joints of the latest contact pass that hold a bone.
  int BoneContactJoints() const {
    int count = 0;
    for (Bone* bone : CollidingBones()) count += ContactJointsBetween(bone->GetOdeBody(), nullptr);
    return count;
  }
  // The lowest point of the body's collision geometries.
  double LowestPoint() const {
    double lowest = 1e9;
    for (Bone* bone : CollidingBones()) {
      dReal box[6];
      dGeomGetAABB(bone->GetGeometry()->GetOdeGeom(), box);
      lowest = std::min<double>(lowest, box[4]);
    }
    return lowest;
  }

  vantor::test::ScopedWorkDir dir;
  std::unique_ptr<Simulation> sim;
};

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

// After each clean-up the process-wide space holds the scene's two spaces, the human's space and
// the wheelchair's; the human's space holds one space per bone group, each with the collision
// geometries of its bones. A replaced human leaves nothing behind in the process-wide space, and
// one built while a wheelchair stands is disabled: its bones take no contacts.
// The wheelchair planner's contact passes take the simulation's contact limit, set before or
// after the chair is loaded.
TEST(SimulationContacts, TheWheelchairPlannerTakesTheContactLimit) {
  HumanInKitchen f(1);
  f.sim->SetOdeMaxContacts(1);
  f.sim->LoadWheelchairModel("Data/Wheelchairs/Wheelchair.xml");
  WheelchairModel* chair = f.sim->GetWheelchairModel();
  ASSERT_NE(chair, nullptr);
  ASSERT_NE(chair->GetPlanner(), nullptr);
  WheelchairEnvironment* environment = chair->GetPlanner()->GetEnvironment();
  EXPECT_EQ(environment->getMaxContacts(nullptr, nullptr), 1u);
  f.sim->SetOdeMaxContacts(2);
  EXPECT_EQ(environment->getMaxContacts(nullptr, nullptr), 2u);
  // A planner made again for the scene keeps the limit.
  chair->SetSceneModel(f.sim->GetSceneModel());
  EXPECT_EQ(chair->GetPlanner()->GetEnvironment()->getMaxContacts(nullptr, nullptr), 2u);
}

TEST(SimulationContacts, TheSpaceTreeHoldsTheSceneTheHumanAndItsBoneGroups) {
  HumanInKitchen f(1);
  ASSERT_TRUE(f.sim->CreateHumanModel());
  SceneModel* scene = f.sim->GetSceneModel();
  HumanModel* human = f.sim->GetHumanModel();
  const dSpaceID global = KestrumObject::GetOdeSpaceGlobal();
  EXPECT_EQ(Held(global), (std::set<dGeomID>{AsGeom(scene->GetOdeSpaceStaticObjects()),
                                             AsGeom(scene->GetOdeSpaceMoveableObjects()),
                                             AsGeom(human->GetOdeSpaceHuman())}));
  BoneManager* manager = human->GetBoneManager();
  std::set<dGeomID> groups;
  for (unsigned g = 0; g < manager->GetNumBoneGroups(); ++g) {
    BoneGroup* group = manager->GetBoneGroup(g);
    groups.insert(AsGeom(group->GetOdeSpace()));
    std::set<dGeomID> bones;
    for (unsigned b = 0; b < group->GetNumBones(); ++b)
      if (BoneGeometry* geometry = group->GetBone(b)->GetGeometry())
        if (geometry->GetOdeGeom()) bones.insert(geometry->GetOdeGeom());
    EXPECT_EQ(Held(group->GetOdeSpace()), bones) << BoneGroup::RegionToString(group->GetRegion());
  }
  EXPECT_EQ(manager->GetNumBoneGroups(), groups.size());
  EXPECT_EQ(Held(human->GetOdeSpaceHuman()), groups);
  // Standing on the floor at the start, the body touches it.
  f.sim->RunCollisionCheck(global, false);
  EXPECT_GT(f.BoneContactJoints(), 0);

  f.sim->LoadWheelchairModel("Data/Wheelchairs/Wheelchair.xml");
  const dGeomID chair = AsGeom(f.sim->GetWheelchairModel()->GetOdeSpace());
  EXPECT_EQ(Held(global).count(chair), 1u);
  ASSERT_TRUE(f.sim->CreateHumanModel());
  HumanModel* seated = f.sim->GetHumanModel();
  EXPECT_EQ(Held(global), (std::set<dGeomID>{AsGeom(scene->GetOdeSpaceStaticObjects()),
                                             AsGeom(scene->GetOdeSpaceMoveableObjects()),
                                             AsGeom(seated->GetOdeSpaceHuman()), chair}));
  EXPECT_EQ(dSpaceGetNumGeoms(seated->GetOdeSpaceHuman()),
            static_cast<int>(seated->GetBoneManager()->GetNumBoneGroups()));
  EXPECT_FALSE(seated->IsEnabled());
  f.sim->RunCollisionCheck(global, false);
  EXPECT_EQ(f.BoneContactJoints(), 0);
}

// At the dynamic level the default human stands on the kitchen's floor for two seconds: no part
// of the body goes more than a centimetre below the floor, and the feet rest on it through
// contacts. Then it walks towards the table, the joints' motors swinging its legs against the
// floor: the floor holds the toes within 3 cm of it (without the floor a toe went 6.7 cm below).
TEST(SimulationContacts, FeetRestOnTheFloorAtTheDynamicLevel) {
  HumanInKitchen f(2);
  ASSERT_TRUE(f.sim->CreateHumanModel());
  f.sim->Reset();
  EXPECT_NEAR(f.LowestPoint(), 0.0, 0.01);
  double lowest = f.LowestPoint();
  for (int step = 0; step < 400; ++step) {
    f.sim->Update();
    f.sim->RunStep(true);
    lowest = std::min(lowest, f.LowestPoint());
  }
  EXPECT_GT(lowest, -0.01);
  EXPECT_GT(f.BoneContactJoints(), 0);

  f.sim->SetScenarioFile("Data/Scenarios/WalkToTable.xml");
  ASSERT_TRUE(f.sim->LoadScenarioFile());
  TaskManager* manager = f.sim->GetTaskManager();
  manager->SetCurrentState(TaskManager::Running);
  while (manager->GetCurrentState() == TaskManager::Running &&
         KestrumObject::GetGlobalTime() < 4.0) {
    f.sim->Update();
    f.sim->RunStep(false);
    lowest = std::min(lowest, f.LowestPoint());
  }
  EXPECT_GT(lowest, -0.03);
}

// Two boxes stacked on a floor plane, each space a neighbour of two others: in every step the pair
// gets one set of contacts (at most the contact limit), however many spaces the boxes' space meets.
TEST(SimulationContacts, AStackedPairGetsOneSetOfContactsPerStep) {
  ContactPair pair;
  const dSpaceID global = KestrumObject::GetOdeSpaceGlobal();
  for (int i = 0; i < 2; ++i) {
    dGeomDestroy(pair.geom[i]);
    pair.geom[i] = dCreateBox(pair.space, 1, 1, 1);
    dGeomSetBody(pair.geom[i], pair.body[i]);
    dBodySetPosition(pair.body[i], 0, 0, 0.5 + 0.999 * i);
  }
  // The floor in a space of its own, and beside the boxes a box that touches nothing (its bits
  // keep it out of every pair) but whose space overlaps theirs.
  dSpaceID floorSpace = dSimpleSpaceCreate(global);
  dGeomID floor = dCreatePlane(floorSpace, 0, 0, 1, 0);
  dSpaceID besideSpace = dSimpleSpaceCreate(global);
  dGeomID beside = dCreateBox(besideSpace, 1, 1, 2);
  dGeomSetPosition(beside, 0.9, 0, 1);
  dGeomSetCategoryBits(beside, 0);
  dGeomSetCollideBits(beside, 0);
  dSpaceAdd(global, AsGeom(pair.space));
  for (int step = 0; step < 50; ++step) {
    pair.sim->RunStep(true);
    const int stacked = ContactJointsBetween(pair.body[0], pair.body[1]);
    EXPECT_GE(stacked, 1) << "step " << step;
    EXPECT_LE(stacked, static_cast<int>(pair.sim->GetOdeMaxContacts())) << "step " << step;
  }
  dSpaceRemove(global, AsGeom(pair.space));
  for (dGeomID geom : {floor, beside}) dGeomDestroy(geom);
  for (dSpaceID space : {floorSpace, besideSpace}) dSpaceDestroy(space);
}

// A caller that keeps one record from pass to pass, prepares it as the wheelchair planner does
// (the flags and the validity function set, the contact group emptied) and collides the global
// space itself. The spheres' space lies in it between two neighbours whose boxes overlap its own:
// every pass finds the touching pair inside it, once.
TEST(SimulationContacts, ARecordKeptFromPassToPassFindsTheNestedPairInEveryPass) {
  const struct {
    const char* what;
    bool noContactJoints;
    int joints;  // contact joints between the spheres after each pass
  } preparations[] = {
      {"contact joints", false, 1},
      {"test only", true, 0},
  };
  for (const auto& preparation : preparations) {
    SCOPED_TRACE(preparation.what);
    ContactPair pair;
    const dSpaceID global = KestrumObject::GetOdeSpaceGlobal();
    dSpaceAdd(global, AsGeom(pair.space));
    // Boxes that touch nothing (their bits keep them out of every pair), each in a space of its
    // own, on either side of the spheres.
    dSpaceID besideSpaces[2];
    dGeomID beside[2];
    for (int i = 0; i < 2; ++i) {
      besideSpaces[i] = dSimpleSpaceCreate(global);
      beside[i] = dCreateBox(besideSpaces[i], 1, 1, 1);
      dGeomSetPosition(beside[i], i == 0 ? -0.6 : 1.1, 0, 0);
      dGeomSetCategoryBits(beside[i], 0);
      dGeomSetCollideBits(beside[i], 0);
    }

    Simulation::ODECollisionCallbackParam param(pair.sim.get(), false);
    std::vector<int> joints;
    std::vector<bool> collided;
    for (int pass = 0; pass < 3; ++pass) {
      param.m_bCollided = false;
      param.m_bNoContactJoints = preparation.noContactJoints;
      param.m_bCheckValidity = true;
      param.m_validityFunction = &contactTestAcceptAll;
      param.m_bValid = true;
      dJointGroupEmpty(pair.sim->GetOdeContactGroup());
      dSpaceCollide(global, &param, &Simulation::ODECollisionCallback);
      joints.push_back(ContactJointsBetween(pair.body[0], pair.body[1]));
      collided.push_back(param.m_bCollided);
    }
    EXPECT_EQ(joints, std::vector<int>(3, preparation.joints));
    EXPECT_EQ(collided, std::vector<bool>(3, true));

    dSpaceRemove(global, AsGeom(pair.space));
    for (int i = 0; i < 2; ++i) {
      dGeomDestroy(beside[i]);
      dSpaceDestroy(besideSpaces[i]);
    }
  }
}
