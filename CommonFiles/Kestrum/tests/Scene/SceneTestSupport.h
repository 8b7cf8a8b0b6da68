#pragma once
// Helpers of the scene tests: XML elements parsed from text, and fatal messages observed without
// ending the test process.
#include <memory>
#include <string>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>

#include "Foundation/KestrumObject.h"
#include "Foundation/SimXml.h"
#include "tests/support/FatalMessages.h"

namespace scenetest {

// The document element of an XML text; valid while the object lives.
class XmlText {
 public:
  explicit XmlText(const std::string& text) : m_text(text) {
    SimXml::InitializeXml();
    m_parser.reset(new xercesc::XercesDOMParser);
    xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(m_text.data()),
                                      m_text.size(), "snippet");
    m_parser->parse(source);
    m_root = m_parser->getDocument() ? m_parser->getDocument()->getDocumentElement() : nullptr;
  }
  xercesc::DOMElement* Root() const { return m_root; }

 private:
  std::string m_text;
  std::unique_ptr<xercesc::XercesDOMParser> m_parser;
  xercesc::DOMElement* m_root = nullptr;
};

using kestrumtest::FatalMessageOf;
using kestrumtest::StopsWith;

}  // namespace scenetest
