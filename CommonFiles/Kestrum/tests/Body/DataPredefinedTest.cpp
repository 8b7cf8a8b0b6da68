// Predefined poses as nodes of the tree.
#include <memory>
#include <type_traits>

#include <gtest/gtest.h>

#include "Body/DataPredefined.h"
#include "PoseTestSupport.h"

namespace {

// Any other kind of node.
class OtherNode : public KestrumNode {
 public:
  OtherNode() : KestrumNode(CT_SceneModelRule) {}

 protected:
  void connectPersonal() override {}
  void validatePersonal(std::stringstream&, std::stringstream&) override {}
  void informRemovalOf(KestrumNode*&) override {}
};

TEST(DataPredefinedTest, NodeOfClassTwoShownUnderThePoseName) {
  std::unique_ptr<DataConfiguration> current(posetest::MakeArm());
  current->GetJointData("Elbow_joint")->GetDof(0u)->SetAngle(0.8);

  DataPredefined* pose = new DataPredefined(current.get());
  EXPECT_EQ(pose->GetNodeClassType(), KestrumNode::CT_DataPredefined);
  EXPECT_EQ(pose->GetNodeClassTypeStr(), "DataPredefined");
  ASSERT_EQ(pose->GetNumJoints(), 4u);
  EXPECT_NE(pose->GetJointData(1u), current->GetJointData(1u));  // a copy of the pose
  EXPECT_DOUBLE_EQ(pose->GetJointData("Elbow_joint")->GetDof(0u)->GetAngle(), 0.8);

  OtherNode parent;
  pose->SetNodeParent(&parent);
  pose->SetName("reach");
  EXPECT_EQ(pose->GetNodeName(), "");
  pose->ConnectNodeRecursive();
  EXPECT_EQ(pose->GetNodeName(), "reach");

  KestrumNode* node = pose;
  EXPECT_EQ(node->AsDataPredefined(), pose);
  EXPECT_EQ(parent.AsDataPredefined(), nullptr);

  // Deleting through the node deletes the pose part with it, and leaves the parent.
  delete node;
  EXPECT_EQ(parent.GetNumChildrenNodes(), 0u);

  DataPredefined empty;
  EXPECT_EQ(empty.GetNumJoints(), 0u);
  EXPECT_TRUE(empty.GetIgnoreGlobalTransform());
}

TEST(DataPredefinedTest, DeepCopiesOwnTheirJoints) {
  std::unique_ptr<DataConfiguration> current(posetest::MakeArm());
  DataPredefined source(current.get());
  source.SetName("sit");
  {
    DataPredefined copy(&source);
    EXPECT_EQ(copy.GetName(), "sit");
    EXPECT_EQ(copy.GetNodeClassType(), KestrumNode::CT_DataPredefined);
    EXPECT_NE(copy.GetJointData(2u), source.GetJointData(2u));
    EXPECT_EQ(copy.GetJointData(2u)->GetName(), "Wrist_joint");
  }  // the copy frees its own joints only
  EXPECT_EQ(source.GetJointData(2u)->GetName(), "Wrist_joint");
}

// A member-wise copy starts outside the node tree and shares the source's joints without owning
// them: the source frees them once, after the copies are gone.
static_assert(std::is_copy_constructible_v<DataPredefined> &&
              std::is_copy_assignable_v<DataPredefined>);

TEST(DataPredefinedTest, MemberWiseCopiesShareTheJoints) {
  std::unique_ptr<DataConfiguration> current(posetest::MakeArm());
  OtherNode parent;
  {
    DataPredefined source(current.get());
    source.SetName("sit");
    source.SetNodeParent(&parent);
    {
      DataPredefined copy(source);
      EXPECT_EQ(copy.GetName(), "sit");
      EXPECT_EQ(copy.GetNodeClassType(), KestrumNode::CT_DataPredefined);
      EXPECT_EQ(copy.GetNodeParent(), nullptr);
      EXPECT_EQ(parent.GetNumChildrenNodes(), 1u);
      EXPECT_EQ(copy.GetJointData(2u), source.GetJointData(2u));
      copy.GetJointData("Elbow_joint")->GetDof(0u)->SetAngle(0.25);
      EXPECT_EQ(source.GetJointData("Elbow_joint")->GetDof(0u)->GetAngle(), 0.25);

      DataPredefined assigned;
      assigned = copy;
      EXPECT_EQ(assigned.GetNumJoints(), source.GetNumJoints());
      EXPECT_EQ(assigned.GetJointData(0u), source.GetJointData(0u));
    }  // the copies free no joint
    EXPECT_EQ(source.GetJointData(2u)->GetName(), "Wrist_joint");
    EXPECT_EQ(source.GetJointData("Elbow_joint")->GetDof(0u)->GetAngle(), 0.25);
  }
  EXPECT_EQ(parent.GetNumChildrenNodes(), 0u);
}

}  // namespace
