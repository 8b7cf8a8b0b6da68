/*
 * Ties the XML platform and one DOM parser to an object's lifetime and reads files through that
 * parser, either returning null or raising on failure.
 */
#include "XmlFileScope.h"

#include <xercesc/dom/DOM.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/util/PlatformUtils.hpp>

XERCES_CPP_NAMESPACE_USE

namespace Ravelix {

XmlFileScope::XmlFileScope() : m_parser(nullptr) {
  // Must precede the parser, which cannot be made before the platform is initialised.
  XMLPlatformUtils::Initialize();
  m_parser = new XercesDOMParser();
}

XmlFileScope::~XmlFileScope() {
  delete m_parser;
  XMLPlatformUtils::Terminate();
}

XmlTools::DOMElement* XmlFileScope::ReadRoot(const std::string& path) {
  // Zero sibling steps: the root element itself is returned.
  return XmlTools::GetXmlFileRootElement(*m_parser, path, 0);
}

XmlTools::DOMElement* XmlFileScope::ReadRootRaising(const std::string& path) {
  ParseXmlFileRaising(*m_parser, path);
  DOMDocument* document = m_parser->getDocument();
  return document ? document->getDocumentElement() : nullptr;
}

}  // namespace Ravelix
