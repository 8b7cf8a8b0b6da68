// The parts of the task manager that act on the human: links between bones and moveable objects,
// and what Reset does to the body.
#include <ode/ode.h>

#include <gtest/gtest.h>

#include "Body/Bone.h"
#include "Body/BoneJointManager.h"
#include "Body/BoneManager.h"
#include "Body/DataConfiguration.h"
#include "Human/Model/HumanModel.h"
#include "HumanTaskFixture.h"
#include "Scene/MoveableObject.h"
#include "Scene/MoveableToHumanLink.h"
#include "Scene/SceneModel.h"

namespace {

class TaskManagerHuman : public tasktest::HumanTaskTest {
 protected:
  Bone* GetBone(const std::string& name) {
    return sim->GetHumanModel()->GetBoneManager()->GetBone(name);
  }
  MoveableObject* AddBox(const std::string& name) {
    MoveableObject* box = new MoveableObject(name, 1.0);
    box->SetPosition(0.5, 0.0, 1.0);
    box->SetRotation(0, 1, 0, 0);
    box->CopyTransformationToOdeBody();
    sim->GetSceneModel()->AddMoveableObject(box);
    return box;
  }
  MoveableToHumanLink* Link(Bone* bone, MoveableObject* box) {
    MoveableToHumanLink* link =
        new MoveableToHumanLink(bone, box, MoveableToHumanLink::LT_Ball, 0.0);
    manager->AddMoveableToHumanLink(link);
    return link;
  }
  unsigned Drawn() { return manager->GetOsgGraphics()->getNumChildren(); }
};

}  // namespace

// The manager owns its links and shows their arrows; removal by bone and object takes every
// matching link and keeps the order of the others.
TEST_F(TaskManagerHuman, LinksAreOwnedAndShownByTheManager) {
  ASSERT_TRUE(human_ok);
  Bone* hand = GetBone("LeftHand");
  Bone* other = GetBone("RightHand");
  MoveableObject* box = AddBox("box");
  MoveableObject* cup = AddBox("cup");
  MoveableToHumanLink* first = Link(hand, box);
  Link(hand, box);  // duplicates are kept
  MoveableToHumanLink* right = Link(other, box);
  MoveableToHumanLink* cupLink = Link(hand, cup);
  EXPECT_EQ(Drawn(), 5u);
  EXPECT_EQ(manager->GetMoveableToHumanLink(hand, box), first);
  EXPECT_EQ(manager->GetMoveableToHumanLink(other, cup), nullptr);

  manager->RemoveMoveableToHumanLink(hand, box);
  ASSERT_EQ(manager->GetNumMoveableToHumanLinks(), 2u);
  EXPECT_EQ(manager->GetMoveableToHumanLink(hand, box), nullptr);
  EXPECT_EQ(manager->GetMoveableToHumanLink(other, box), right);
  EXPECT_EQ(manager->GetMoveableToHumanLink(hand, cup), cupLink);
  EXPECT_EQ(Drawn(), 3u);
  EXPECT_TRUE(manager->GetOsgGraphics()->containsNode(cupLink->GetOsgForceArrow()));

  manager->Run();  // links are updated in every state
  manager->RemoveAllMoveableToHumanLinks();
  EXPECT_EQ(manager->GetNumMoveableToHumanLinks(), 0u);
  EXPECT_EQ(Drawn(), 1u);
}

// Reset deletes the links, pins the root bone's body and gives the human the start pose when one
// is set; the poses stay.
TEST_F(TaskManagerHuman, ResetFreesTheLinksAndPosesTheHuman) {
  ASSERT_TRUE(human_ok);
  Link(GetBone("LeftHand"), AddBox("box"));
  Bone* root = sim->GetHumanModel()->GetBoneManager()->GetBoneRoot();
  dBodySetDynamic(root->GetOdeBody());
  manager->Reset();
  EXPECT_EQ(manager->GetNumMoveableToHumanLinks(), 0u);
  EXPECT_EQ(Drawn(), 1u);
  EXPECT_TRUE(dBodyIsKinematic(root->GetOdeBody()));

  // A start pose with the left elbow bent moves the left hand.
  DataConfiguration start(sim->GetHumanModel()->GetJointManager()->GetDataConfiguration());
  start.GetJointData("LeftElbow_joint")->GetDof(0u)->SetAngle(-1.2);
  start.UpdateLocalTransforms();
  Bone* hand = GetBone("LeftHand");
  const dReal* p = dBodyGetPosition(hand->GetOdeBody());
  const osg::Vec3d before(p[0], p[1], p[2]);
  manager->SetStartConfigOverride(&start);
  manager->Reset();
  p = dBodyGetPosition(hand->GetOdeBody());
  EXPECT_GT((osg::Vec3d(p[0], p[1], p[2]) - before).length(), 0.05);
  manager->SetStartConfigOverride(nullptr);
}
