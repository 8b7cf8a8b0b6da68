#pragma once
// What a scene-rule condition and a scene-rule result have in common: a position in the owning
// rule's list, a name made of that position and the type's text, the nodes the entry acts on (its
// elements) and its numeric parameters. The numbers of elements and parameters are fixed by the
// type given at construction.
//
// Element slots and parameter slots outside those numbers do not exist: setting one does nothing,
// reading one gives null or 0.
#include <sstream>
#include <string>
#include <vector>

#include "Foundation/KestrumNode.h"
#include "Foundation/KestrumObject.h"

class SceneModelRuleEntry : public KestrumNode, public KestrumObject {
 public:
  // Index value of an entry that no rule holds yet.
  static const unsigned s_noIndex = 0xFFFFFFFFu;
  // The name of a rule entry: the index in decimal ("?" for s_noIndex), "_", then the type's text.
  static std::string EntryName(unsigned idx, const std::string& typeText);

  ~SceneModelRuleEntry() override = default;

  // Index := value; the name is renewed.
  void SetIdx(const unsigned& idx);
  void SetElement(unsigned i, KestrumNode* node);
  KestrumNode* GetElement(const unsigned& i);
  void SetParam(unsigned i, double value);
  double GetParam(const unsigned& i);

  const unsigned& GetIdx() const { return m_idx; }
  const std::string& GetName() const { return m_name; }
  unsigned GetNumElements() const { return static_cast<unsigned>(m_vElements.size()); }
  unsigned GetNumParams() const { return static_cast<unsigned>(m_vParams.size()); }

 protected:
  SceneModelRuleEntry(const ClassType& classType, unsigned numElements, unsigned numParams);
  // A copy would hold the elements without being their dependant: their removal would not reach it.
  VANTOR_NO_COPY_NO_MOVE(SceneModelRuleEntry);

  // The text of the entry's current type.
  virtual std::string typeText() const = 0;
  // Sizes both arrays (elements null, parameters 0), for an entry that learns its counts from
  // its type once it is constructed.
  void allocateArrays(unsigned numElements, unsigned numParams);
  // Parameter i to read or write; for a slot beyond the count, a spare that reads 0 and keeps
  // nothing written to it.
  double& paramAt(unsigned i);
  // Name := EntryName of the index and the type's text.
  void updateName();

  // The node name := the name; every element becomes a dependency parent of the entry, so that
  // the entry is removed together with any node it refers to.
  void connectPersonal() override;
  void validatePersonal(std::stringstream& errors, std::stringstream& warnings) override {}
  void informRemovalOf(KestrumNode*& node) override {}

  unsigned m_idx;
  std::string m_name;
  std::vector<KestrumNode*> m_vElements;
  std::vector<double> m_vParams;

 private:
  double m_noParam = 0.0;
};
