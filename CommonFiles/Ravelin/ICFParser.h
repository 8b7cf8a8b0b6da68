#pragma once
// Reads a classification tree of the International Classification of Functioning (ICF) from an
// XML file: the document's root element (any name) is the root node, and every element named
// "ICF" below it, at any depth through "ICF" elements, is a node; each needs the attributes
// "code", "name" and "modality". The code search falls back to the nearest shorter code, down to
// two characters, so a detailed code (from a user model) finds the category that the tree holds.
//
// Ownership: the tree a parser builds outlives the parser: it is kept until the process ends, so
// the elements handed out stay valid after the parser (and any copy of it) is gone. A copy shares
// the tree of its original.
// Failures: a file that cannot be opened or is not well-formed, or whose tree is nested deeper
// than kMaxTreeDepth levels (the root being the first), raises the XML parser's
// xercesc::SAXParseException out of the constructor (nothing of the tree is kept). Messages
// (fatal, through ShowError): 0020 (the document has no root element), 0021 (no root node was
// built), and 0017 to 0019 of ICFElement for a missing or empty attribute.
#include <string>

#include "CopyPolicy.h"
#include "ICFElement.h"
#include "XmlTools.h"

namespace Ravelix {

class ICFParser {
 public:
  // The deepest tree read, in levels: far beyond any classification, shallow enough for the
  // recursive walks of the tree.
  static constexpr unsigned kMaxTreeDepth = 1000;

  // Reads the whole tree from the file.
  explicit ICFParser(const std::string& path);
  // Releases the path only; the tree stays.
  ~ICFParser();
  VANTOR_DEFAULT_COPY_AND_MOVE(ICFParser);

  // Destroys every tree kept so far, for a host that reads many files: every element handed out
  // before, and every parser made before, is then invalid.
  static void ReleaseKeptTrees();

  const std::string& GetParsedFilename() const { return m_filename; }
  // The text of the whole tree (ICFElement::PrintTree_recursive from the root).
  std::string PrintICFTree() const;
  // The element with the code, else with the longest prefix of it of at least two characters;
  // null when none (always for codes shorter than two characters).
  ICFElement* SearchICFElementByCode(const std::string& code) const;

 private:
  ICFElement* parseICFElement(XmlTools::DOMElement* element);
  // The node of the element with its subtree, appended to parent; without a parent the root
  // node, which the caller then owns. depth counts the element's level from 1 for the root.
  ICFElement* parseICFTree_recursive(XmlTools::DOMElement* element, ICFElement* parent,
                                     unsigned depth);

  std::string m_filename;
  ICFElement* m_root;
};

}  // namespace Ravelix
