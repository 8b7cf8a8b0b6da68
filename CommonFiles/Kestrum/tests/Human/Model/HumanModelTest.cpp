// The human model as far as it exists: its managers and its avatar, whose drawing hangs below
// the human's root and leaves it with the human; the skeleton it frees however it is deleted.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <osg/Observer>
#include <osg/observer_ptr>

#include "Body/Bone.h"
#include "Body/BoneJoint.h"
#include "Body/BoneJointManager.h"
#include "Body/BoneManager.h"
#include "Foundation/KestrumObject.h"
#include "Human/Avatar/Cal3DModule.h"
#include "Human/Model/HumanModel.h"
#include "Human/Model/LookAtModule.h"
#include "HumanModelTestSupport.h"
#include "Motion/Grasp/GraspModule.h"
#include "Motion/Walk/GaitModule.h"
#include "TestSupport.h"

namespace {

// Writes down, in order, the name of each watched node as it is deleted.
class DeletionOrder : public osg::Observer {
 public:
  // Hangs a node of that name below the group, held by the group alone: it goes when the group
  // lets its children go.
  void Watch(osg::Group* group, const std::string& name) {
    osg::ref_ptr<osg::Node> node = new osg::Node;
    node->addObserver(this);
    m_names[node.get()] = name;
    group->addChild(node.get());
  }
  void objectDeleted(void* object) override { m_order.push_back(m_names[object]); }
  const std::vector<std::string>& Order() const { return m_order; }

 private:
  std::map<void*, std::string> m_names;
  std::vector<std::string> m_order;
};

}  // namespace

TEST(HumanModel, OwnsItsManagersAndTheAvatarDrawnBelowItsRoot) {
  vantor::test::ScopedWorkDir dir;
  KestrumObject::Initialize();
  osg::ref_ptr<osg::Group> avatarGraphics;
  {
    HumanModel human;
    EXPECT_EQ(human.GetNodeClassType(), KestrumNode::CT_HumanModel);
    EXPECT_TRUE(human.IsEnabled());
    human.SetEnabled(false);
    EXPECT_FALSE(human.IsEnabled());
    ASSERT_NE(human.GetBoneManager(), nullptr);
    ASSERT_NE(human.GetJointManager(), nullptr);
    ASSERT_NE(human.GetCal3DModule(), nullptr);
    EXPECT_EQ(human.GetCal3DModule()->GetHumanModel(), nullptr) << "assigned when the avatar loads";
    osg::Group* root = human.GetOsgRepresentation();
    EXPECT_EQ(root->getName(), "HumanModel");
    avatarGraphics = human.GetCal3DModule()->GetOsgGraphics();
    EXPECT_EQ(avatarGraphics->getName(), "Cal3DModuleGraphics");
    EXPECT_TRUE(root->containsNode(avatarGraphics.get()));
    // The modules' drawings in the order the human makes its modules.
    ASSERT_EQ(root->getNumChildren(), 4u);
    EXPECT_EQ(root->getChild(0), human.GetLookAtModule()->GetOsgGraphics());
    EXPECT_EQ(root->getChild(1), human.GetGraspModule()->GetOsgGraphics());
    EXPECT_EQ(root->getChild(2), human.GetGaitModule()->GetOsgGraphics());
    EXPECT_EQ(root->getChild(3), avatarGraphics.get());
  }
  EXPECT_EQ(avatarGraphics->getNumParents(), 0u);
}

// Deleted on its own (as a host or a test holding it does) or through the node tree (as the
// simulation does), the human frees its bones and joints once: their drawings go with them.
TEST(HumanModel, FreesItsSkeletonHoweverItIsDeleted) {
  for (const bool throughTree : {false, true}) {
    SCOPED_TRACE(throughTree ? "through the node tree" : "deleted on its own");
    humantest::HumanWorld world;
    std::unique_ptr<HumanModel> human = humantest::BuildHuman();
    osg::observer_ptr<osg::Node> bone =
        human->GetBoneManager()->GetBone(Bone::LeftHand)->GetOsgGraphics();
    osg::observer_ptr<osg::Node> joint =
        human->GetJointManager()->GetJoint(BoneJoint::LeftElbow_joint)->GetOsgGraphics();
    ASSERT_TRUE(bone.valid());
    ASSERT_TRUE(joint.valid());
    if (throughTree)
      KestrumNode::DeleteDetachedTree(human.release());
    else
      human.reset();
    EXPECT_FALSE(bone.valid());
    EXPECT_FALSE(joint.valid());
  }
}

// The modules go in the order the human holds them: avatar, look-at, grasp, gait; deleted on its
// own or through the node tree, a built human (grasp chains, gait cycles) goes whole.
TEST(HumanModel, FreesItsModulesAvatarAndLookAtFirst) {
  for (const bool throughTree : {false, true}) {
    SCOPED_TRACE(throughTree ? "through the node tree" : "deleted on its own");
    humantest::HumanWorld world;
    std::unique_ptr<HumanModel> human = humantest::BuildHuman();
    DeletionOrder deleted;
    deleted.Watch(human->GetCal3DModule()->GetOsgGraphics(), "avatar");
    deleted.Watch(human->GetLookAtModule()->GetOsgGraphics(), "look-at");
    deleted.Watch(human->GetGraspModule()->GetOsgGraphics(), "grasp");
    deleted.Watch(human->GetGaitModule()->GetOsgGraphics(), "gait");
    if (throughTree)
      KestrumNode::DeleteDetachedTree(human.release());
    else
      human.reset();
    EXPECT_EQ(deleted.Order(), (std::vector<std::string>{"avatar", "look-at", "grasp", "gait"}));
  }
}
