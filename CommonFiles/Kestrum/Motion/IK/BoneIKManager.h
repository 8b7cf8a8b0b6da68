#pragma once
// The human model's lists of its numeric inverse-kinematics chains and of its analytic limb chains,
// in order of addition, with lookups by chain ID, name and index. Every part of the system finds a
// chain here: the demo and the humanoid reader by ID; tasks, gait, look-at and collision avoidance
// by name; the editor by index.
//
// Ownership: the chains are children of the manager in the node tree and go with it; the manager
// never deletes them, so a copy shares the chains: it lists the same chains (and starts outside
// the node tree), and what is added to or removed from one list afterwards leaves the other as it
// was. A second chain with an ID already listed is fatal "0569", a second analytic limb chain
// of one ID "0570".
#include <sstream>
#include <string>
#include <vector>

#include "CopyPolicy.h"
#include "Foundation/KestrumNode.h"
#include "Motion/IK/BoneIKChain.h"
#include "Motion/IK/BoneIKChainAnalytic.h"

class HumanModel;

class BoneIKManager : public KestrumNode {
 public:
  VANTOR_DEFAULT_COPY_AND_MOVE(BoneIKManager);
  explicit BoneIKManager(HumanModel* human);
  ~BoneIKManager() override;

  // Appends; "0569" when a chain of the same ID is listed.
  void AddChain(BoneIKChain* chain);
  // Removes the first entry equal to the pointer; false when there is none.
  bool RemoveChain(BoneIKChain* chain);
  // The first chain of that ID or name, or null.
  BoneIKChain* GetChain(const BoneIKChain::ID& id) const;
  BoneIKChain* GetChain(std::string name) const;
  // Requires index < GetNumChains().
  BoneIKChain* GetChain(const unsigned& index) const { return m_chains[index]; }
  unsigned GetNumChains() const { return static_cast<unsigned>(m_chains.size()); }

  // The analytic limb chains: appended; "0570" when a chain of the same ID is listed.
  void AddChain(BoneIKChainAnalytic* chain);
  // Removes the first entry equal to the pointer; false when there is none.
  bool RemoveChain(BoneIKChainAnalytic* chain);
  // The first analytic chain of that ID, or null.
  BoneIKChainAnalytic* GetChain(const BoneIKChainAnalytic::ID& id) const;
  unsigned GetNumChainsAnalytic() const { return static_cast<unsigned>(m_chainsAnalytic.size()); }
  HumanModel* GetHumanModel() const { return m_humanModel; }

 protected:
  // Named "IK_Manager"; every chain becomes a child of the manager.
  void connectPersonal() override;
  void validatePersonal(std::stringstream& errors, std::stringstream& warnings) override;
  // A removed chain leaves the list.
  void informRemovalOf(KestrumNode*& removed) override;

 private:
  HumanModel* m_humanModel;
  std::vector<BoneIKChain*> m_chains;
  std::vector<BoneIKChainAnalytic*> m_chainsAnalytic;
};
