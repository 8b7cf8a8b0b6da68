#pragma once
// What the core's fuzz targets share: the throwing fatal-error handler (a numbered fatal message
// is an expected end of a malformed input, not a crash), a quiet log, and the input parsed as an
// XML document that lives as long as the object.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>

#include "CopyPolicy.h"
#include "Foundation/KestrumObject.h"
#include "Foundation/SimXml.h"
#include "FuzzInput.h"

namespace kestrumfuzz {

// Once per process: the core's state, the throwing handler, the XML library.
inline void Prepare() {
  static const bool prepared = [] {
    KestrumObject::Initialize();
    KestrumObject::SetFatalErrorHandler(&KestrumObject::ThrowingFatalErrorHandler);
    SimXml::InitializeXml();
    return true;
  }();
  (void)prepared;
}

// The input written to a file and parsed by the core's XML helper.
class Document {
 public:
  Document(const uint8_t* data, std::size_t size, const std::string& name)
      : m_file(data, size, name),
        m_root(SimXml::GetXmlFileRootElement(m_parser, m_file.Path(), 0)) {}
  // The root points into this parser's document: a copy's root would outlive its source's.
  VANTOR_NO_COPY_NO_MOVE(Document);

  xercesc::DOMElement* Root() const { return m_root; }
  const std::string& Path() const { return m_file.Path(); }

 private:
  vantor::fuzz::InputFile m_file;
  xercesc::XercesDOMParser m_parser;
  xercesc::DOMElement* m_root;
};

}  // namespace kestrumfuzz
