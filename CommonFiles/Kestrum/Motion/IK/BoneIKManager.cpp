#include "Motion/IK/BoneIKManager.h"

#include <algorithm>

#include "Foundation/KestrumObject.h"

BoneIKManager::BoneIKManager(HumanModel* human)
    : KestrumNode(CT_BoneIKManager), m_humanModel(human) {}

BoneIKManager::~BoneIKManager() {
  m_chains.clear();
  m_chainsAnalytic.clear();
}

void BoneIKManager::AddChain(BoneIKChain* chain) {
  if (GetChain(chain->GetID())) KestrumObject::SimLogError("0569");
  m_chains.push_back(chain);
}

bool BoneIKManager::RemoveChain(BoneIKChain* chain) {
  auto at = std::find(m_chains.begin(), m_chains.end(), chain);
  if (at == m_chains.end()) return false;
  m_chains.erase(at);
  return true;
}

BoneIKChain* BoneIKManager::GetChain(const BoneIKChain::ID& id) const {
  for (BoneIKChain* chain : m_chains)
    if (chain->GetID() == id) return chain;
  return nullptr;
}

BoneIKChain* BoneIKManager::GetChain(std::string name) const {
  for (BoneIKChain* chain : m_chains)
    if (chain->GetName() == name) return chain;
  return nullptr;
}

void BoneIKManager::AddChain(BoneIKChainAnalytic* chain) {
  if (GetChain(chain->GetID())) KestrumObject::SimLogError("0570");
  m_chainsAnalytic.push_back(chain);
}

bool BoneIKManager::RemoveChain(BoneIKChainAnalytic* chain) {
  auto at = std::find(m_chainsAnalytic.begin(), m_chainsAnalytic.end(), chain);
  if (at == m_chainsAnalytic.end()) return false;
  m_chainsAnalytic.erase(at);
  return true;
}

BoneIKChainAnalytic* BoneIKManager::GetChain(const BoneIKChainAnalytic::ID& id) const {
  for (BoneIKChainAnalytic* chain : m_chainsAnalytic)
    if (chain->GetID() == id) return chain;
  return nullptr;
}

void BoneIKManager::connectPersonal() {
  SetNodeName("IK_Manager");
  for (BoneIKChain* chain : m_chains) chain->SetNodeParent(this);
  for (BoneIKChainAnalytic* chain : m_chainsAnalytic) chain->SetNodeParent(this);
}

void BoneIKManager::validatePersonal(std::stringstream&, std::stringstream&) {}

void BoneIKManager::informRemovalOf(KestrumNode*& removed) {
  if (removed && removed->GetNodeClassType() == CT_BoneIKChain)
    RemoveChain(removed->AsBoneIKChain());
  if (removed && removed->GetNodeClassType() == CT_BoneIKChainAnalytic)
    RemoveChain(removed->AsBoneIKChainAnalytic<BoneIKChainAnalytic>());
}
