/*
 * Implements a tree whose elements own their children and are numbered, printed and searched by
 * recursion. Levels are not kept up to date while children are added, so SetLevel_recursive has to
 * run on the root once the tree is complete; printing and searching rely on them.
 */
#include "ICFElement.h"

#include "MultimodalMessages.h"
#include "XmlTools.h"

namespace Ravelix {

ICFElement::ICFElement() : m_level(0), m_parent(nullptr) {}

ICFElement::~ICFElement() {
  for (ICFElement* child : m_children) delete child;
}

void ICFElement::SetCode(const std::string& code) {
  if (code.empty()) ShowError("0017: an ICF element has an empty code");
  m_code = code;
}

void ICFElement::SetName(const std::string& name) {
  // The message quotes the code, so SetCode should come first.
  if (name.empty()) ShowError("0018: the ICF element \"" + m_code + "\" has an empty name");
  m_name = name;
}

void ICFElement::SetModality(const std::string& modality) {
  if (modality.empty()) ShowError("0019: the ICF element \"" + m_code + "\" has an empty modality");
  m_modality = modality;
}

void ICFElement::AddChild(ICFElement* child) {
  m_children.push_back(child);
  child->m_parent = this;
}

void ICFElement::SetLevel_recursive() {
  // Reads the parent's level, which must already be right; hence the start at the root.
  m_level = m_parent ? m_parent->m_level + 1 : 0;
  for (ICFElement* child : m_children) child->SetLevel_recursive();
}

void ICFElement::PrintTree_recursive(std::ostream& out) const {
  out << XmlTools::AddTabs(m_level) << m_code << " - " << m_name << " (" << m_modality << ")\n";
  for (const ICFElement* child : m_children) child->PrintTree_recursive(out);
}

void ICFElement::SearchTreeByCode_recursive(const std::string& code, ICFElement*& found) {
  // Only the root may reset the result. Before levels are set every element has level 0, and each
  // visit would clear an earlier match.
  if (m_level == 0) found = nullptr;
  if (m_code == code) {
    found = this;
    return;
  }
  for (ICFElement* child : m_children) child->SearchTreeByCode_recursive(code, found);
}

}  // namespace Ravelix
