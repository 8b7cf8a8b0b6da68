// The human model as far as it exists: its managers and its avatar, whose drawing hangs below
// the human's root and leaves it with the human.
#include <gtest/gtest.h>

#include "Foundation/KestrumObject.h"
#include "Human/Avatar/Cal3DModule.h"
#include "Human/Model/HumanModel.h"
#include "TestSupport.h"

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
  }
  EXPECT_EQ(avatarGraphics->getNumParents(), 0u);
}
