#pragma once
// A scene rule: an ordered list of conditions and an ordered list of results. In every scene
// update, after the objects moved, a rule whose conditions all hold applies its results in order
// (a later result sees the effects of the earlier ones). An AppliesAlways rule applies them in
// every such update, an AppliesOnce rule only the first time until the scene is reset. Results
// already applied are not undone by a reset.
//
// The rule owns its conditions and results: its destructor deletes every one still listed.
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include <xercesc/util/XercesDefs.hpp>

#include "Foundation/KestrumNode.h"
#include "Foundation/KestrumObject.h"

XERCES_CPP_NAMESPACE_BEGIN
class DOMElement;
XERCES_CPP_NAMESPACE_END

class SceneModelRuleCondition;
class SceneModelRuleResult;

class SceneModelRule : public KestrumNode, public KestrumObject {
 public:
  enum Type : std::int32_t { AppliesAlways = 0, AppliesOnce = 1, NumTypes = 2 };
  // The texts stored in scene files, indexed by Type.
  static const std::string s_vTypeToStr[NumTypes];

  SceneModelRule(const std::string& name, const Type& type);
  // The destructor deletes the conditions and results: a copy would delete them twice.
  VANTOR_NO_COPY_NO_MOVE(SceneModelRule);
  ~SceneModelRule() override;

  // Reads a "rule" element of a scene file. Every chain, dof and object it names must exist in
  // the given lists; a name that resolves to nothing ends the process with a numbered message.
  static SceneModelRule* CreateFromXml(XERCES_CPP_NAMESPACE::DOMElement* element,
                                       const std::vector<StaticObject*>& statics,
                                       const std::vector<MoveableObject*>& moveables);

  // The entry gets the next index and its name, then joins the list; the rule owns it.
  void AddCondition(SceneModelRuleCondition* condition);
  // Erases the entry (not deleted) and renumbers the ones after it; the last one removed logs
  // the warning "0463". An entry the rule does not hold is "0459" unless quiet.
  void RemoveCondition(SceneModelRuleCondition* condition, bool quiet);
  void AddResult(SceneModelRuleResult* result);
  // As RemoveCondition, with the warning "0464" and the fatal message "0460".
  void RemoveResult(SceneModelRuleResult* result, bool quiet);

  // False for a spent AppliesOnce rule; otherwise whether every condition holds, tested in order
  // up to the first that does not (true for a rule without conditions).
  bool AreAllConditionsVerified();
  // Counts the application, then applies every result in order.
  void ApplyResults();
  // The application count := 0.
  void Reset();

  const std::string& GetName() { return m_name; }
  Type GetType() const { return m_type; }
  void SetType(Type type) { m_type = type; }
  // How often the results were applied since construction or the last Reset.
  int GetNumApplications() const { return m_numApplications; }
  unsigned GetNumConditions() { return static_cast<unsigned>(m_vConditions.size()); }
  SceneModelRuleCondition* GetCondition(const unsigned& i) { return m_vConditions[i]; }
  unsigned GetNumResults() { return static_cast<unsigned>(m_vResults.size()); }
  SceneModelRuleResult* GetResult(const unsigned& i) { return m_vResults[i]; }

 protected:
  // The node name := the name; the conditions, then the results become children.
  void connectPersonal() override;
  // A rule without conditions or without results is reported on the errors stream.
  void validatePersonal(std::stringstream& errors, std::stringstream& warnings) override;
  // A removed condition or result leaves its list quietly.
  void informRemovalOf(KestrumNode*& node) override;

 private:
  static ObjectDofChain* getDofChain(const std::string& name,
                                     const std::vector<MoveableObject*>& moveables);
  static StaticObject* getStaticObject(const std::string& name,
                                       const std::vector<StaticObject*>& statics);
  static MoveableObject* getMoveableObject(const std::string& name,
                                           const std::vector<MoveableObject*>& moveables);

  std::string m_name;
  Type m_type;
  int m_numApplications;
  std::vector<SceneModelRuleCondition*> m_vConditions;
  std::vector<SceneModelRuleResult*> m_vResults;
};
