#include "Foundation/ElementDomParser.h"

#include <utility>

#include <xercesc/dom/DOMNode.hpp>
#include <xercesc/framework/XMLElementDecl.hpp>
#include <xercesc/framework/XMLEntityDecl.hpp>

using xercesc::DOMNode;
using xercesc::XercesDOMParser;

namespace {

// Whether the text holds only the blanks XML allows between markup.
bool blanks(const XMLCh* chars, XMLSize_t length) {
  for (XMLSize_t i = 0; i < length; ++i)
    if (chars[i] != 0x20 && chars[i] != 0x09 && chars[i] != 0x0A && chars[i] != 0x0D) return false;
  return true;
}

}  // namespace

void ElementDomParser::docCharacters(const XMLCh* const chars, const XMLSize_t length,
                                     const bool cdataSection) {
  // Blanks that continue a text node, or would be their element's first child, are kept at once.
  if (!cdataSection && blanks(chars, length) && fCurrentNode &&
      fCurrentNode->getNodeType() != DOMNode::TEXT_NODE &&
      (!m_heldBlanks.empty() || (fCurrentParent && fCurrentParent->getFirstChild()))) {
    m_heldBlanks.append(chars, length);
    return;
  }
  keepHeldBlanks();
  XercesDOMParser::docCharacters(chars, length, cdataSection);
}

void ElementDomParser::ignorableWhitespace(const XMLCh* const chars, const XMLSize_t length,
                                           const bool cdataSection) {
  keepHeldBlanks();
  XercesDOMParser::ignorableWhitespace(chars, length, cdataSection);
}

void ElementDomParser::docComment(const XMLCh* const comment) {
  keepHeldBlanks();
  XercesDOMParser::docComment(comment);
}

void ElementDomParser::docPI(const XMLCh* const target, const XMLCh* const data) {
  keepHeldBlanks();
  XercesDOMParser::docPI(target, data);
}

void ElementDomParser::startElement(const xercesc::XMLElementDecl& elemDecl,
                                    const unsigned int urlId, const XMLCh* const elemPrefix,
                                    const xercesc::RefVectorOf<xercesc::XMLAttr>& attrList,
                                    const XMLSize_t attrCount, const bool isEmpty,
                                    const bool isRoot) {
  m_heldBlanks.clear();
  XercesDOMParser::startElement(elemDecl, urlId, elemPrefix, attrList, attrCount, isEmpty, isRoot);
}

void ElementDomParser::endElement(const xercesc::XMLElementDecl& elemDecl, const unsigned int urlId,
                                  const bool isRoot, const XMLCh* const elemPrefix) {
  m_heldBlanks.clear();
  XercesDOMParser::endElement(elemDecl, urlId, isRoot, elemPrefix);
}

void ElementDomParser::startEntityReference(const xercesc::XMLEntityDecl& entDecl) {
  keepHeldBlanks();
  XercesDOMParser::startEntityReference(entDecl);
}

void ElementDomParser::endEntityReference(const xercesc::XMLEntityDecl& entDecl) {
  keepHeldBlanks();
  XercesDOMParser::endEntityReference(entDecl);
}

void ElementDomParser::endDocument() {
  m_heldBlanks.clear();
  XercesDOMParser::endDocument();
}

void ElementDomParser::resetDocument() {
  m_heldBlanks.clear();
  XercesDOMParser::resetDocument();
}

void ElementDomParser::keepHeldBlanks() {
  if (m_heldBlanks.empty()) return;
  const std::u16string held = std::move(m_heldBlanks);
  m_heldBlanks.clear();
  XercesDOMParser::docCharacters(held.data(), held.size(), false);
}
