// The IK manager: chains by ID, name and index, the duplicate-ID check, removal, and the node
// tree's links it rebuilds; the chain-name table.
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "Foundation/KestrumObject.h"
#include "Motion/IK/BoneIKChain.h"
#include "Motion/IK/BoneIKManager.h"
#include "tests/support/FatalMessages.h"

namespace ikmanagertest {

using kestrumtest::StopsWith;

// The manager with its removal hook reachable.
struct Manager : BoneIKManager {
  Manager() : BoneIKManager(nullptr) {}
  using BoneIKManager::informRemovalOf;
};

TEST(BoneIKManager, ChainsByIdNameAndIndex) {
  KestrumObject::Initialize();
  std::unique_ptr<BoneIKChain> gait(new BoneIKChain("IKChain_gait_left", nullptr, nullptr));
  std::unique_ptr<BoneIKChain> look(new BoneIKChain("IK_HEAD_LOOK_AT", nullptr, nullptr));
  std::unique_ptr<BoneIKChain> again(new BoneIKChain("IK_HEAD_LOOK_AT", nullptr, nullptr));
  {
    Manager manager;
    manager.AddChain(gait.get());
    manager.AddChain(look.get());
    EXPECT_TRUE(StopsWith([&] { manager.AddChain(again.get()); }, "0569"));
    EXPECT_EQ(manager.GetNumChains(), 2u);
    EXPECT_EQ(manager.GetChain(BoneIKChain::IK_HEAD_LOOK_AT), look.get());
    EXPECT_EQ(manager.GetChain(std::string("IKChain_gait_left")), gait.get());
    EXPECT_EQ(manager.GetChain(1u), look.get());
    EXPECT_EQ(manager.GetChain(std::string("IK_TEST")), nullptr);
    EXPECT_EQ(manager.GetChain(BoneIKChain::IK_TEST), nullptr);

    // The manager names itself and becomes every chain's parent, whatever it was before.
    Manager elsewhere;
    gait->SetNodeParent(&elsewhere);
    manager.ConnectNodeRecursive();
    EXPECT_EQ(manager.GetNodeName(), "IK_Manager");
    EXPECT_EQ(gait->GetNodeParent(), &manager);
    EXPECT_EQ(look->GetNodeParent(), &manager);
    EXPECT_EQ(elsewhere.GetNumChildrenNodes(), 0u);
    EXPECT_EQ(gait->GetNodeName(), "IKChain_gait_left");

    // Removal: by pointer, and when the node tree removes a chain.
    EXPECT_FALSE(manager.RemoveChain(again.get()));
    EXPECT_EQ(manager.GetNumChains(), 2u);
    KestrumNode* removed = look.get();
    manager.informRemovalOf(removed);
    EXPECT_EQ(manager.GetChain(BoneIKChain::IK_HEAD_LOOK_AT), nullptr);
    EXPECT_TRUE(manager.RemoveChain(gait.get()));
    EXPECT_EQ(manager.GetNumChains(), 0u);
    for (BoneIKChain* chain : {gait.get(), look.get()}) chain->SetNodeParent(nullptr);
  }
}

// The manager frees no chain: a copy lists the same chains, starts outside the node tree, and
// its list and its source's grow apart afterwards. Either can go first.
static_assert(std::is_copy_constructible_v<BoneIKManager> &&
              std::is_copy_assignable_v<BoneIKManager>);

TEST(BoneIKManager, CopiesShareTheChains) {
  KestrumObject::Initialize();
  std::unique_ptr<BoneIKChain> gait(new BoneIKChain("IKChain_gait_left", nullptr, nullptr));
  std::unique_ptr<BoneIKChain> look(new BoneIKChain("IK_HEAD_LOOK_AT", nullptr, nullptr));
  std::unique_ptr<BoneIKChain> test(new BoneIKChain("IK_TEST", nullptr, nullptr));
  {
    std::unique_ptr<Manager> manager(new Manager);
    manager->AddChain(gait.get());
    manager->AddChain(look.get());
    manager->ConnectNodeRecursive();

    Manager copy(*manager);
    EXPECT_EQ(copy.GetNumChains(), 2u);
    EXPECT_EQ(copy.GetChain(0u), gait.get());
    EXPECT_EQ(copy.GetChain(BoneIKChain::IK_HEAD_LOOK_AT), look.get());
    EXPECT_EQ(copy.GetHumanModel(), manager->GetHumanModel());
    EXPECT_EQ(copy.GetNodeName(), "IK_Manager");
    EXPECT_EQ(copy.GetNodeParent(), nullptr);
    EXPECT_EQ(copy.GetNumChildrenNodes(), 0u);
    EXPECT_EQ(gait->GetNodeParent(), manager.get());

    // The duplicate check holds in the copy; what is added or removed stays in one list.
    EXPECT_TRUE(StopsWith([&] { copy.AddChain(look.get()); }, "0569"));
    copy.AddChain(test.get());
    EXPECT_TRUE(copy.RemoveChain(gait.get()));
    EXPECT_EQ(manager->GetNumChains(), 2u);
    EXPECT_EQ(manager->GetChain(BoneIKChain::IK_TEST), nullptr);
    EXPECT_EQ(manager->GetChain(0u), gait.get());

    Manager assigned;
    assigned = copy;
    EXPECT_EQ(assigned.GetNumChains(), 2u);
    EXPECT_EQ(assigned.GetChain(1u), test.get());

    // The source goes first (its chains leave it, as the tree's clean-up pass does); the copies
    // still list the chains.
    for (BoneIKChain* chain : {gait.get(), look.get()}) chain->SetNodeParent(nullptr);
    manager.reset();
    EXPECT_EQ(copy.GetChain(std::string("IK_HEAD_LOOK_AT")), look.get());
    EXPECT_EQ(assigned.GetChain(0u)->GetName(), "IK_HEAD_LOOK_AT");
  }
  for (BoneIKChain* chain : {gait.get(), look.get(), test.get()})
    EXPECT_EQ(chain->GetNodeParent(), nullptr);
}

// The 38 names convert to their IDs and back; nothing converts to 38 and unknown names are
// refused.
TEST(BoneIKChain, NamesAndIds) {
  KestrumObject::Initialize();
  EXPECT_EQ(BoneIKChain::m_vID2Str[0], "IK_DEMO_HANDS");
  EXPECT_EQ(BoneIKChain::m_vID2Str[17], "RightShoulder_RightWrist_1ef");
  EXPECT_EQ(BoneIKChain::m_vID2Str[37], "IK_TEST");
  for (int id = 0; id < BoneIKChain::NumNames; ++id) {
    BoneIKChain chain(BoneIKChain::m_vID2Str[id], nullptr, nullptr);
    EXPECT_EQ(chain.GetID(), id);
    EXPECT_EQ(chain.GetName(), BoneIKChain::m_vID2Str[id]);
  }
  EXPECT_EQ(BoneIKChain::Unknown, 39);
  EXPECT_TRUE(StopsWith([] { BoneIKChain("IK_Test", nullptr, nullptr); }, "0568"));
}

}  // namespace ikmanagertest
