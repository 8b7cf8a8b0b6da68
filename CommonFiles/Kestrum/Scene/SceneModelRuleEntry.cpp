/*
 * Stores the index, name, element pointers and parameters of a rule entry. The slot counts are
 * fixed by the constructor or allocateArrays; writes beyond them are dropped and reads there give
 * null or 0.
 */
#include "Scene/SceneModelRuleEntry.h"

SceneModelRuleEntry::SceneModelRuleEntry(const ClassType& classType, unsigned numElements,
                                         unsigned numParams)
    : KestrumNode(classType),
      m_idx(s_noIndex),
      m_vElements(numElements, nullptr),
      m_vParams(numParams, 0.0) {}

void SceneModelRuleEntry::SetIdx(const unsigned& idx) {
  m_idx = idx;
  // The name contains the index, so it must follow it: index 2 turns "?_AlwaysTrue" into
  // "2_AlwaysTrue".
  updateName();
}

void SceneModelRuleEntry::SetElement(unsigned i, KestrumNode* node) {
  if (i < m_vElements.size()) m_vElements[i] = node;
}

KestrumNode* SceneModelRuleEntry::GetElement(const unsigned& i) {
  return i < m_vElements.size() ? m_vElements[i] : nullptr;
}

void SceneModelRuleEntry::SetParam(unsigned i, double value) {
  if (i < m_vParams.size()) m_vParams[i] = value;
}

double SceneModelRuleEntry::GetParam(const unsigned& i) {
  return i < m_vParams.size() ? m_vParams[i] : 0.0;
}

// All earlier elements and values are discarded, even if the counts stay the same.
void SceneModelRuleEntry::allocateArrays(unsigned numElements, unsigned numParams) {
  m_vElements.assign(numElements, nullptr);
  m_vParams.assign(numParams, 0.0);
}

double& SceneModelRuleEntry::paramAt(unsigned i) {
  if (i < m_vParams.size()) return m_vParams[i];
  // Zeroing the spare on each such call hides whatever was written through an earlier reference to
  // it.
  m_noParam = 0.0;
  return m_noParam;
}

std::string SceneModelRuleEntry::EntryName(unsigned idx, const std::string& typeText) {
  return (idx == s_noIndex ? std::string("?") : std::to_string(idx)) + "_" + typeText;
}

void SceneModelRuleEntry::updateName() { m_name = EntryName(m_idx, typeText()); }

void SceneModelRuleEntry::connectPersonal() {
  SetNodeName(m_name);
  // SetElement only stores a pointer; the dependency on it is registered here, for the elements
  // held at this moment.
  for (KestrumNode* element : m_vElements) AddDependencyParent(element);
}
