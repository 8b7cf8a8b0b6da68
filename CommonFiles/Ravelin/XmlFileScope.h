#pragma once
// One read of an XML file by the model readers of the modality tools: the XML platform is
// initialised and a DOM parser created for as long as the scope lives, so the elements that
// ReadRoot returns stay valid until the scope ends (also when a reader leaves by an exception).
// Initialisations nest, so scopes may live inside other readers' scopes. Raises no message;
// only ReadRootRaising raises the parser's exception.
#include <string>

#include "CopyPolicy.h"
#include "XmlTools.h"

namespace Ravelix {

class XmlFileScope {
 public:
  XmlFileScope();
  // Deletes the parser with its document, then terminates the XML platform.
  ~XmlFileScope();
  // A copy would delete the parser and terminate the XML platform twice.
  VANTOR_NO_COPY_NO_MOVE(XmlFileScope);

  // The document element of the file (no validation, namespaces, schemas or external DTDs);
  // null when the file is missing, malformed or has none.
  XmlTools::DOMElement* ReadRoot(const std::string& path);
  // The same, but a file that cannot be opened or is not well-formed raises the parser's
  // xercesc::SAXParseException (ParseXmlFileRaising); null only for a document without an
  // element root.
  XmlTools::DOMElement* ReadRootRaising(const std::string& path);

 private:
  XmlTools::XercesDOMParser* m_parser;
};

}  // namespace Ravelix
