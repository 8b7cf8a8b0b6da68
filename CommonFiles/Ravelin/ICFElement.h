#pragma once
// One node of a classification tree of the International Classification of Functioning (ICF):
// its code (for example "b210"), its name, a free modality label, and its level (0 for the root).
//
// Ownership: an element owns its children (AddChild hands them over and sets their parent) and
// destroys them, recursively, when it is destroyed; the parent is not owned.
// Messages (fatal, through ShowError): 0017, 0018 and 0019 for an empty code, name or modality.
#include <ostream>
#include <string>
#include <vector>

#include "CopyPolicy.h"

namespace Ravelix {

class ICFElement {
 public:
  ICFElement();
  ~ICFElement();
  // A copy would delete every child element twice.
  VANTOR_NO_COPY_NO_MOVE(ICFElement);

  void SetCode(const std::string& code);
  void SetName(const std::string& name);
  void SetModality(const std::string& modality);
  const std::string& GetCode() const { return m_code; }
  const std::string& GetName() const { return m_name; }
  const std::string& GetModality() const { return m_modality; }
  unsigned GetLevel() const { return m_level; }
  ICFElement* GetParent() const { return m_parent; }

  // Appends (and from then on owns) the child and becomes its parent.
  void AddChild(ICFElement* child);
  unsigned GetNumChildren() const { return static_cast<unsigned>(m_children.size()); }
  // i below GetNumChildren().
  ICFElement* GetChild(unsigned i) const { return m_children[i]; }

  // Level of this element (its parent's + 1, 0 without parent), then of its subtree.
  void SetLevel_recursive();
  // One line per element of the subtree, parents first: level tabs, code, " - ", name, " (",
  // modality, ")" and a line feed.
  void PrintTree_recursive(std::ostream& out) const;
  // Depth first; an element whose code equals code exactly is taken and its subtree skipped.
  // found is reset to null first when this element is at level 0; with repeated codes the last
  // match wins.
  void SearchTreeByCode_recursive(const std::string& code, ICFElement*& found);

 private:
  std::string m_code;
  std::string m_name;
  std::string m_modality;
  unsigned m_level;
  ICFElement* m_parent;
  std::vector<ICFElement*> m_children;
};

}  // namespace Ravelix
