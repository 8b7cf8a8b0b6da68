/*
 * Builds scene rules from scene-file elements, keeps their two owned entry lists numbered, and
 * evaluates them. CreateFromXml turns names into pointers through the look-up helpers, fills each
 * condition or result and hands it to AddCondition or AddResult, which give it its index.
 * Evaluation takes two calls: AreAllConditionsVerified decides and ApplyResults acts, sharing the
 * application count that Reset clears. The node-tree hooks make the entries children of the rule
 * and drop an entry from its list when its node is removed.
 */
#include "Scene/SceneModelRule.h"

#include <algorithm>

#include <xercesc/dom/DOMElement.hpp>

#include "Foundation/NodeUnderConstruction.h"
#include "Foundation/SimMath.h"
#include "Foundation/SimXml.h"
#include "Scene/MoveableObject.h"
#include "Scene/ObjectDof.h"
#include "Scene/ObjectDofChain.h"
#include "Scene/SceneModelRuleCondition.h"
#include "Scene/SceneModelRuleResult.h"
#include "Scene/StaticObject.h"

// The position of each text has to equal the value of its Type, because CreateFromXml casts the
// index found here straight to the enum: "AppliesOnce" is found at 1 and becomes AppliesOnce = 1.
const std::string SceneModelRule::s_vTypeToStr[NumTypes] = {"AppliesAlways", "AppliesOnce"};

namespace {

// The index of the type whose text equals the text, or -1.
template <std::size_t N>
int findType(const std::string (&texts)[N], const std::string& text) {
  // The match is exact and case-sensitive: "appliesonce" would end at -1.
  for (std::size_t i = 0; i < N; ++i)
    if (texts[i] == text) return static_cast<int>(i);
  return -1;
}

// The attributes of a condition or result element; type is the index of its type text in the
// table, -1 when the text is none of them.
struct EntryAttributes {
  // Taking the table as a reference to an array lets N be deduced, so one constructor serves
  // conditions and results. The type may come out as -1, which the caller has to rule out before
  // casting it.
  template <std::size_t N>
  EntryAttributes(xercesc::DOMElement* entry, const std::string (&types)[N])
      : element(entry),
        type(findType(types, SimXml::GetElementAttribute(entry, "type"))),
        data1(SimXml::GetElementAttribute(entry, "data1")),
        data2(SimXml::GetElementAttribute(entry, "data2")),
        param1(SimXml::GetElementAttribute(entry, "param1")) {}
  xercesc::DOMElement* element;
  int type;
  std::string data1, data2, param1;
};

// A threshold or new value of the file: degrees for a rotational dof unless told otherwise.
double dofParameter(ObjectDof* dof, const EntryAttributes& entry, bool convert) {
  // A rotational dof with param1 "90" and convert set yields about 1.5708, a translational one
  // keeps 90. The dof must not be null when convert is true; when it is false the dof is not
  // touched.
  const double value = SimXml::ParseDoubleOf(entry.element, "param1", entry.param1);
  return convert && dof->GetType() == ObjectDof::DT_Rotational ? SimMath::ToRad(value) : value;
}

}  // namespace

SceneModelRule::SceneModelRule(const std::string& name, const Type& type)
    : KestrumNode(CT_SceneModelRule), m_name(name), m_type(type), m_numApplications(0) {}

SceneModelRule::~SceneModelRule() {
  for (SceneModelRuleCondition* condition : m_vConditions) delete condition;
  for (SceneModelRuleResult* result : m_vResults) delete result;
}

// ---------------------------------------------------------------------------------------------
// Conditions and results

void SceneModelRule::AddCondition(SceneModelRuleCondition* condition) {
  // The index is the list size before the push, so the first entry gets 0 and the third gets 2.
  // Pushing first would make every index one too high.
  condition->SetIdx(GetNumConditions());
  m_vConditions.push_back(condition);
}

void SceneModelRule::AddResult(SceneModelRuleResult* result) {
  result->SetIdx(GetNumResults());
  m_vResults.push_back(result);
}

namespace {

// Erases the entry and renumbers those after it; false when the list does not hold it.
template <class Entry>
bool removeEntry(std::vector<Entry*>& entries, Entry* entry) {
  auto it = std::find(entries.begin(), entries.end(), entry);
  if (it == entries.end()) return false;
  // The position is taken before the erase, which invalidates the iterator. Removing entry 1 of
  // four moves the former entries 2 and 3 to positions 1 and 2, and the loop gives them those
  // indexes.
  const std::size_t position = it - entries.begin();
  entries.erase(it);
  for (std::size_t i = position; i < entries.size(); ++i)
    entries[i]->SetIdx(static_cast<unsigned>(i));
  return true;
}

}  // namespace

// After a removal the destructor no longer reaches the condition, so its deletion is up to whoever
// removed it.
void SceneModelRule::RemoveCondition(SceneModelRuleCondition* condition, bool quiet) {
  if (!removeEntry(m_vConditions, condition)) {
    if (!quiet) SimLogError("0459");
    return;
  }
  // A rule that goes with its entries (a node-tree deletion) is not left empty.
  if (m_vConditions.empty() && !IsFlaggedRemoved())
    SimLogWarning("0463: scene-rule " + m_name + " has an empty condition set!");
}

void SceneModelRule::RemoveResult(SceneModelRuleResult* result, bool quiet) {
  if (!removeEntry(m_vResults, result)) {
    if (!quiet) SimLogError("0460");
    return;
  }
  if (m_vResults.empty() && !IsFlaggedRemoved())
    SimLogWarning("0464: scene-rule " + m_name + " has an empty result set!");
}

// ---------------------------------------------------------------------------------------------
// Evaluation

bool SceneModelRule::AreAllConditionsVerified() {
  // The count matters only to AppliesOnce: at 0 the conditions are tested, at 1 the answer is
  // false without testing them.
  if (m_type == AppliesOnce && m_numApplications == 1) return false;
  for (SceneModelRuleCondition* condition : m_vConditions)
    if (!condition->IsConditionVerified()) return false;
  return true;
}

void SceneModelRule::ApplyResults() {
  // Neither the type nor the conditions are tested here, so AreAllConditionsVerified has to be
  // asked first. Because the count rises before the loop, it already includes this application
  // while the results run.
  ++m_numApplications;
  for (SceneModelRuleResult* result : m_vResults) result->ApplyResult();
}

// With the count at 0 an AppliesOnce rule gets past the first test of AreAllConditionsVerified
// again.
void SceneModelRule::Reset() { m_numApplications = 0; }

// ---------------------------------------------------------------------------------------------
// Look-ups

ObjectDofChain* SceneModelRule::getDofChain(const std::string& name,
                                            const std::vector<MoveableObject*>& moveables) {
  // The search goes object by object, so if two moveables have a chain of the same name, the one
  // of the earlier object in the list is taken.
  for (MoveableObject* object : moveables)
    if (ObjectDofChain* chain = object->GetDofChain(name)) return chain;
  return nullptr;
}

StaticObject* SceneModelRule::getStaticObject(const std::string& name,
                                              const std::vector<StaticObject*>& statics) {
  // Among objects of the same name the first in the list wins, here as in getMoveableObject.
  for (StaticObject* object : statics)
    if (object->GetName() == name) return object;
  return nullptr;
}

MoveableObject* SceneModelRule::getMoveableObject(const std::string& name,
                                                  const std::vector<MoveableObject*>& moveables) {
  for (MoveableObject* object : moveables)
    if (object->GetName() == name) return object;
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Scene file

SceneModelRule* SceneModelRule::CreateFromXml(xercesc::DOMElement* element,
                                              const std::vector<StaticObject*>& statics,
                                              const std::vector<MoveableObject*>& moveables) {
  const std::string name = SimXml::GetElementAttribute(element, "name");
  if (name.empty()) SimLogError("0482: parsing scene rule without name!");
  const std::string typeText = SimXml::GetElementAttribute(element, "type");
  const int type = findType(s_vTypeToStr, typeText);
  // The cast below relies on SimLogError not returning, since a type of -1 would otherwise reach
  // the constructor. The null checks in the lambdas rely on the same.
  if (type < 0) SimLogError("0316");

  // A fatal message below leaves nothing of the rule behind.
  NodeUnderConstruction<SceneModelRule> rule(new SceneModelRule(name, static_cast<Type>(type)));

  // Every name must resolve, so that the rule never holds an element it cannot act on.
  auto chainNamed = [&](const std::string& chainName) {
    ObjectDofChain* chain = getDofChain(chainName, moveables);
    if (!chain)
      SimLogError("0772: scene rule \"" + name + "\" names the dof chain \"" + chainName +
                  "\", which does not exist.");
    return chain;
  };
  auto dofAt = [&](const std::string& chainName, const std::string& indexText) {
    ObjectDofChain* chain = chainNamed(chainName);
    const int index = SimXml::ParseIntParameter(indexText);
    // The index stays signed for this test, so that -1 is refused instead of turning into a huge
    // unsigned number. A chain with 3 dofs accepts 0 to 2. The chain itself cannot be null here,
    // as chainNamed has already reported a missing one.
    if (index < 0 || index >= static_cast<int>(chain->GetNumDof()))
      SimLogError("0773: scene rule \"" + name + "\": the dof chain \"" + chainName +
                  "\" has no dof with index " + std::to_string(index) + ".");
    return chain->GetDof(static_cast<unsigned>(index));
  };
  auto moveableNamed = [&](const std::string& objectName) {
    MoveableObject* object = getMoveableObject(objectName, moveables);
    if (!object)
      SimLogError("0774: scene rule \"" + name + "\" names the moveable object \"" + objectName +
                  "\", which does not exist.");
    return object;
  };
  auto staticNamed = [&](const std::string& objectName) {
    StaticObject* object = getStaticObject(objectName, statics);
    if (!object)
      SimLogError("0775: scene rule \"" + name + "\" names the static object \"" + objectName +
                  "\", which does not exist.");
    return object;
  };

  xercesc::DOMElement* conditions = SimXml::GetSubElement(element, "conditions", 0);
  // The order of this loop becomes the order in which the conditions are numbered and tested. If
  // there are no entries the rule is still built, and its empty list is reported by
  // validatePersonal.
  for (xercesc::DOMElement* conditionElement : SimXml::GetSubElements(conditions, "condition")) {
    const EntryAttributes entry(conditionElement, SceneModelRuleCondition::s_vTypeToStr);
    if (entry.type < 0) SimLogError("0317");

    // The type has to be known at construction because it fixes the element and parameter slots;
    // SetElement and SetParam ignore an index outside them.
    NodeUnderConstruction<SceneModelRuleCondition> condition(
        new SceneModelRuleCondition(static_cast<SceneModelRuleCondition::Type>(entry.type)));
    switch (entry.type) {
      case SceneModelRuleCondition::DofChainIsActive:
      case SceneModelRuleCondition::DofChainIsNotActive:
        condition->SetElement(0, chainNamed(entry.data1));
        break;
      case SceneModelRuleCondition::AlwaysTrue:
        break;
      // The four DofValue types arrive here: data1 names the chain, data2 is the dof's index in it
      // and param1 is the threshold.
      default: {
        ObjectDof* dof = dofAt(entry.data1, entry.data2);
        condition->SetElement(0, dof);
        condition->SetParam(0, dofParameter(dof, entry, true));
        break;
      }
    }
    // The rule takes the condition before the holder lets go of it. In the reverse order, a
    // failure inside AddCondition would leave the condition without an owner.
    rule->AddCondition(condition.Get());
    condition.Release();
  }

  xercesc::DOMElement* results = SimXml::GetSubElement(element, "results", 0);
  for (xercesc::DOMElement* resultElement : SimXml::GetSubElements(results, "result")) {
    const EntryAttributes entry(resultElement, SceneModelRuleResult::s_vTypeToStr);
    if (entry.type < 0) SimLogError("0318");

    NodeUnderConstruction<SceneModelRuleResult> result(
        new SceneModelRuleResult(static_cast<SceneModelRuleResult::Type>(entry.type)));
    switch (entry.type) {
      case SceneModelRuleResult::DofChainActivate:
      case SceneModelRuleResult::DofChainDeactivate:
        result->SetElement(0, chainNamed(entry.data1));
        break;
      case SceneModelRuleResult::MoveableCannotCollideWithMoveable:
        result->SetElement(0, moveableNamed(entry.data1));
        result->SetElement(1, moveableNamed(entry.data2));
        break;
      // The two names are looked up in different lists, so data1 must be the moveable object and
      // data2 the static one.
      case SceneModelRuleResult::MoveableCannotCollideWithStatic:
        result->SetElement(0, moveableNamed(entry.data1));
        result->SetElement(1, staticNamed(entry.data2));
        break;
      // Every type without a case of its own is treated as acting on a dof, so a new type that
      // does not needs its own case above.
      default: {
        ObjectDof* dof = dofAt(entry.data1, entry.data2);
        result->SetElement(0, dof);
        // For DofSetParam_fResist param1 is kept as written: "90" stays 90 even on a rotational
        // dof, where the other types handled here store about 1.5708.
        result->SetParam(
            0, dofParameter(dof, entry, entry.type != SceneModelRuleResult::DofSetParam_fResist));
        break;
      }
    }
    rule->AddResult(result.Get());
    result.Release();
  }
  // Ownership passes to the caller, together with all the entries added above.
  return rule.Release();
}

// ---------------------------------------------------------------------------------------------
// Node tree

void SceneModelRule::connectPersonal() {
  SetNodeName(m_name);
  for (SceneModelRuleCondition* condition : m_vConditions) condition->SetNodeParent(this);
  for (SceneModelRuleResult* result : m_vResults) result->SetNodeParent(this);
}

void SceneModelRule::validatePersonal(std::stringstream& errors, std::stringstream&) {
  // The two lists are checked independently, so a rule that lacks both gets two lines. The name
  // printed is the one connectPersonal set.
  if (m_vConditions.empty())
    errors << GetNodeClassTypeStr() << " \"" << GetNodeName()
           << "\" does not contain any condition elements!\n";
  if (m_vResults.empty())
    errors << GetNodeClassTypeStr() << " \"" << GetNodeName()
           << "\" does not contain any result elements!\n";
}

void SceneModelRule::informRemovalOf(KestrumNode*& node) {
  // The pointer has to leave the list here, or the destructor would later delete an entry that is
  // already gone. The calls are quiet because an entry that is not listed is no error in this
  // case; other kinds of node are ignored.
  if (!node) return;
  if (SceneModelRuleCondition* condition = node->AsSceneModelRuleCondition())
    RemoveCondition(condition, true);
  else if (SceneModelRuleResult* result = node->AsSceneModelRuleResult())
    RemoveResult(result, true);
}
