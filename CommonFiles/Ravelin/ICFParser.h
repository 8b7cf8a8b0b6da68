#pragma once
// Reads a classification tree of the International Classification of Functioning (ICF) from an
// XML file: the document's root element (any name) is the root node, and every element named
// "ICF" below it, at any depth through "ICF" elements, is a node; each needs the attributes
// "code", "name" and "modality". The code search falls back to the nearest shorter code, down to
// two characters, so a detailed code (from a user model) finds the category that the tree holds.
//
// Ownership: the parser owns the tree it builds and destroys it with itself; elements that it
// hands out are valid while it lives.
// Messages (fatal, through ShowError): 0020 (the file gives no root element: missing or malformed
// files included), 0021 (no root node was built), and 0017 to 0019 of ICFElement for a missing or
// empty attribute.
#include <memory>
#include <string>

#include "CopyPolicy.h"
#include "ICFElement.h"
#include "XmlTools.h"

namespace Ravelix {

class ICFParser {
 public:
  // Reads the whole tree from the file.
  explicit ICFParser(const std::string& path);
  ~ICFParser();
  VANTOR_NO_COPY_NO_MOVE(ICFParser);

  const std::string& GetParsedFilename() const { return m_filename; }
  // The text of the whole tree (ICFElement::PrintTree_recursive from the root).
  std::string PrintICFTree() const;
  // The element with the code, else with the longest prefix of it of at least two characters;
  // null when none (always for codes shorter than two characters).
  ICFElement* SearchICFElementByCode(const std::string& code) const;

 private:
  ICFElement* parseICFElement(XmlTools::DOMElement* element);
  void parseICFTree_recursive(XmlTools::DOMElement* element, ICFElement* parent);

  std::string m_filename;
  std::unique_ptr<ICFElement> m_root;
};

}  // namespace Ravelix
