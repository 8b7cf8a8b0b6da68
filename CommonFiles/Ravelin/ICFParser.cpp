#include "ICFParser.h"

#include <sstream>

#include <xercesc/dom/DOM.hpp>

#include "MultimodalMessages.h"
#include "XmlFileScope.h"

namespace Ravelix {

ICFParser::ICFParser(const std::string& path) : m_filename(path) {
  XmlFileScope xml;
  XmlTools::DOMElement* root = xml.ReadRoot(path);
  if (!root) ShowError("0020: the ICF file \"" + path + "\" gives no root element");
  parseICFTree_recursive(root, nullptr);
  if (!m_root) ShowError("0021: no ICF tree was built from \"" + path + "\"");
  m_root->SetLevel_recursive();
}

ICFParser::~ICFParser() = default;

ICFElement* ICFParser::parseICFElement(XmlTools::DOMElement* element) {
  std::unique_ptr<ICFElement> node(new ICFElement());
  node->SetCode(XmlTools::GetElementAttribute(element, "code"));
  node->SetName(XmlTools::GetElementAttribute(element, "name"));
  node->SetModality(XmlTools::GetElementAttribute(element, "modality"));
  return node.release();
}

void ICFParser::parseICFTree_recursive(XmlTools::DOMElement* element, ICFElement* parent) {
  ICFElement* node = parseICFElement(element);
  if (parent)
    parent->AddChild(node);
  else
    m_root.reset(node);
  const unsigned count = XmlTools::GetNumSubElements(element, "ICF");
  for (unsigned i = 0; i < count; ++i)
    parseICFTree_recursive(XmlTools::GetSubElement(element, "ICF", i), node);
}

std::string ICFParser::PrintICFTree() const {
  std::ostringstream text;
  if (m_root) m_root->PrintTree_recursive(text);
  return text.str();
}

ICFElement* ICFParser::SearchICFElementByCode(const std::string& code) const {
  ICFElement* found = nullptr;
  for (std::string search = code; m_root && search.size() >= 2 && !found; search.pop_back())
    m_root->SearchTreeByCode_recursive(search, found);
  return found;
}

}  // namespace Ravelix
