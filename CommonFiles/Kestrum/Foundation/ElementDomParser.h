#pragma once
// A DOM parser for files whose readers look at elements, their attributes and an element's first
// child only (SimXml's readers: child elements found by name, attributes, the text of the first
// child): its documents leave out each text node of nothing but blanks (spaces, tabs, line
// breaks) that is not its element's first child and is followed by a tag, an element's start or
// end: the indentation between the elements of an indented file. Everything those readers see is
// what a plain XercesDOMParser's document gives them, and a file is accepted or refused exactly
// as there: the parser scans the same text with the same settings, it only builds fewer nodes.
// Half the nodes of an indented file are such blanks, and building nodes is most of a parse.
//
// Used as a XercesDOMParser (SimXml::GetXmlFileRootElement takes it); one parse at a time.
// Raises no numbered message.
#include <string>

#include <xercesc/parsers/XercesDOMParser.hpp>

#include "CopyPolicy.h"

class ElementDomParser : public xercesc::XercesDOMParser {
 public:
  ElementDomParser() = default;
  VANTOR_NO_COPY_NO_MOVE(ElementDomParser);

  // Blanks that would start a text node after an element's first child are held back until what
  // follows them is known: a tag drops them; anything else (more text, a CDATA section, a
  // comment, a processing instruction, an entity reference) gives them to the document first, as
  // the plain parser would have.
  void docCharacters(const XMLCh* const chars, const XMLSize_t length,
                     const bool cdataSection) override;
  void ignorableWhitespace(const XMLCh* const chars, const XMLSize_t length,
                           const bool cdataSection) override;
  void docComment(const XMLCh* const comment) override;
  void docPI(const XMLCh* const target, const XMLCh* const data) override;
  void startElement(const xercesc::XMLElementDecl& elemDecl, const unsigned int urlId,
                    const XMLCh* const elemPrefix,
                    const xercesc::RefVectorOf<xercesc::XMLAttr>& attrList,
                    const XMLSize_t attrCount, const bool isEmpty, const bool isRoot) override;
  void endElement(const xercesc::XMLElementDecl& elemDecl, const unsigned int urlId,
                  const bool isRoot, const XMLCh* const elemPrefix) override;
  void startEntityReference(const xercesc::XMLEntityDecl& entDecl) override;
  void endEntityReference(const xercesc::XMLEntityDecl& entDecl) override;
  void endDocument() override;
  void resetDocument() override;

 private:
  // Gives the blanks held back to the document, as the plain parser would have.
  void keepHeldBlanks();

  std::u16string m_heldBlanks;
};
