#include "XmlTools.h"

#include <locale.h>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <filesystem>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/internal/MemoryManagerImpl.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax/ErrorHandler.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/TransService.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLString.hpp>

#include "MultimodalMessages.h"

XERCES_CPP_NAMESPACE_USE

namespace {

const unsigned kElementNode = 1;

// Parser text for a narrow name; released by the holder.
struct XmlText {
  explicit XmlText(const std::string& text) : m_text(XMLString::transcode(text.c_str())) {}
  ~XmlText() { XMLString::release(&m_text); }
  // A copy would release the transcoded text twice.
  XmlText(const XmlText&) = delete;
  XmlText& operator=(const XmlText&) = delete;
  XMLCh* m_text;
};

bool isElementNamed(const DOMNode* node, const XMLCh* name) {
  return node->getNodeType() == kElementNode && XMLString::equals(node->getNodeName(), name);
}

// First child element of the name, or null.
DOMElement* firstChildNamed(DOMElement* element, const std::string& name) {
  return XmlTools::GetSubElement(element, name, 0);
}

// No file of the modality tools uses entities: a file that expands more references than this
// is rejected (the library's default allows 50000, which a small nested-entity file takes
// seconds to reach).
const XMLSize_t kEntityExpansionLimit = 100;

// The memory of a parse exception that leaves a reader: the reader terminates the XML platform on
// the way out, and with it the platform's memory manager, while its caller still holds the
// exception.
MemoryManager* exceptionMemory() {
  static MemoryManagerImpl manager;
  return &manager;
}

// The parse exception of the file, in memory that outlives the XML platform.
SAXParseException durableCopy(const SAXParseException& e) {
  return SAXParseException(e.getMessage(), e.getPublicId(), e.getSystemId(), e.getLineNumber(),
                           e.getColumnNumber(), exceptionMemory());
}

// Raises the parse exception with the parser's text, or with the fallback when it gave none.
[[noreturn]] void refuseWithText(const std::string& filePath, const XMLCh* parserText,
                                 const std::string& fallback) {
  if (!parserText || !*parserText) Ravelix::RaiseFileRefusal(filePath, fallback);
  XmlText systemId(filePath);
  throw SAXParseException(parserText, nullptr, systemId.m_text, 0, 0, exceptionMemory());
}

// Ends a parse at its first error: the library reports an over-long entity expansion as an
// error and would otherwise go on expanding.
class StopAtFirstError : public ErrorHandler {
 public:
  void warning(const SAXParseException&) override {}
  void error(const SAXParseException& e) override { throw durableCopy(e); }
  void fatalError(const SAXParseException& e) override { throw durableCopy(e); }
  void resetErrors() override {}
};

// For the length of one parse: bounds entity expansion, keeps the parser off external entities
// (a file must not pull in other files) and stops at the first error; restores the parser's own
// settings however the parse ends.
class EntityGuard {
 public:
  explicit EntityGuard(XercesDOMParser& parser)
      : m_parser(parser),
        m_previousManager(parser.getSecurityManager()),
        m_previousHandler(parser.getErrorHandler()),
        m_previousNoResolution(parser.getDisableDefaultEntityResolution()) {
    m_manager.setEntityExpansionLimit(kEntityExpansionLimit);
    m_parser.setSecurityManager(&m_manager);
    m_parser.setErrorHandler(&m_stop);
    m_parser.setDisableDefaultEntityResolution(true);
  }
  ~EntityGuard() {
    m_parser.setSecurityManager(m_previousManager);
    m_parser.setErrorHandler(m_previousHandler);
    m_parser.setDisableDefaultEntityResolution(m_previousNoResolution);
  }
  // The parser holds this guard's manager and handler; a copy would restore its settings twice.
  EntityGuard(const EntityGuard&) = delete;
  EntityGuard& operator=(const EntityGuard&) = delete;

 private:
  XercesDOMParser& m_parser;
  SecurityManager m_manager;
  StopAtFirstError m_stop;
  SecurityManager* m_previousManager;
  ErrorHandler* m_previousHandler;
  bool m_previousNoResolution;
};

}  // namespace

std::string XmlTools::convertToStr(const XMLCh* text) {
  if (!text) return "";
  TranscodeToStr utf8(text, "UTF-8");
  const char* bytes = reinterpret_cast<const char*>(utf8.str());
  return bytes ? std::string(bytes, utf8.length()) : std::string();
}

namespace Ravelix {

void RaiseFileRefusal(const std::string& filePath, const std::string& sentence) {
  XmlText message(sentence);
  XmlText systemId(filePath);
  throw SAXParseException(message.m_text, nullptr, systemId.m_text, 0, 0, exceptionMemory());
}

void ParseXmlFileRaising(XercesDOMParser& parser, const std::string& filePath) {
  parser.setValidationScheme(XercesDOMParser::Val_Never);
  parser.setDoNamespaces(false);
  parser.setDoSchema(false);
  parser.setLoadExternalDTD(false);
  // A folder or a missing file never reaches the parser (which leaks its reader when the error
  // handler ends the parse there): it is refused here with the parser's own exception.
  std::error_code ignored;
  if (!std::filesystem::is_regular_file(filePath, ignored))
    RaiseFileRefusal(filePath, "could not open file: " + filePath);
  EntityGuard guard(parser);
  // The parse exception of the error handler passes as it is; every other exception of the
  // parser becomes one, with the parser's text.
  try {
    parser.parse(filePath.c_str());
  } catch (const SAXParseException&) {
    throw;
  } catch (const DOMException& e) {
    refuseWithText(
        filePath, e.getMessage(),
        "the XML parser raised DOM exception " + std::to_string(e.code) + " on " + filePath);
  } catch (const XMLException& e) {
    refuseWithText(filePath, e.getMessage(), "the XML parser failed on " + filePath);
  } catch (const SAXException& e) {
    refuseWithText(filePath, e.getMessage(), "the XML parser failed on " + filePath);
  } catch (const OutOfMemoryException&) {
    RaiseFileRefusal(filePath, "the XML parser ran out of memory on " + filePath);
  }
}

std::vector<XmlTools::DOMElement*> GetSubElements(XmlTools::DOMNode* node,
                                                  const std::string& elementName) {
  std::vector<XmlTools::DOMElement*> elements;
  if (!node) return elements;
  XmlText name(elementName);
  for (DOMNode* child = node->getFirstChild(); child; child = child->getNextSibling())
    if (isElementNamed(child, name.m_text)) elements.push_back(static_cast<DOMElement*>(child));
  return elements;
}

}  // namespace Ravelix

XmlTools::DOMElement* XmlTools::GetXmlFileRootElement(XercesDOMParser& parser, std::string filePath,
                                                      unsigned siblingSteps) {
  try {
    Ravelix::ParseXmlFileRaising(parser, filePath);
  } catch (...) {
    return nullptr;
  }
  // A malformed file leaves a partial document behind; it is no configuration to act on.
  DOMDocument* document = parser.getDocument();
  if (!document || parser.getErrorCount() > 0) return nullptr;
  DOMNode* node = document->getDocumentElement();
  for (unsigned i = 0; node && i < siblingSteps; ++i) node = node->getNextSibling();
  if (!node || node->getNodeType() != kElementNode) return nullptr;
  return static_cast<DOMElement*>(node);
}

XmlTools::DOMElement* XmlTools::GetSubElement(DOMNode* node, const std::string& elementName,
                                              unsigned index) {
  if (!node) return nullptr;
  XmlText name(elementName);
  unsigned count = 0;
  for (DOMNode* child = node->getFirstChild(); child; child = child->getNextSibling()) {
    if (!isElementNamed(child, name.m_text)) continue;
    if (count == index) return static_cast<DOMElement*>(child);
    ++count;
  }
  return nullptr;
}

unsigned XmlTools::GetNumSubElements(DOMNode* node, const std::string& elementName) {
  if (!node) return 0;
  XmlText name(elementName);
  unsigned count = 0;
  for (DOMNode* child = node->getFirstChild(); child; child = child->getNextSibling())
    if (isElementNamed(child, name.m_text)) ++count;
  return count;
}

std::string XmlTools::GetElementAttribute(DOMElement* element, const std::string& attributeName) {
  if (!element) return "";
  XmlText name(attributeName);
  const DOMAttr* attribute = element->getAttributeNode(name.m_text);
  return attribute ? convertToStr(attribute->getValue()) : std::string();
}

std::string XmlTools::GetElementValue(DOMElement* element) {
  if (!element || !element->getFirstChild()) return "";
  return convertToStr(element->getFirstChild()->getNodeValue());
}

std::string XmlTools::GetNodeName(DOMNode* node) {
  return node ? convertToStr(node->getNodeName()) : std::string();
}

std::vector<std::string> XmlTools::GetAttributesList(DOMElement* element) {
  std::vector<std::string> names;
  if (!element) return names;
  DOMNamedNodeMap* attributes = element->getAttributes();
  for (XMLSize_t i = 0; attributes && i < attributes->getLength(); ++i)
    names.push_back(convertToStr(attributes->item(i)->getNodeName()));
  return names;
}

std::string XmlTools::GetValueFromPattern(DOMElement* element, const std::string& pattern) {
  DOMElement* current = element;
  for (const std::string& segment : SplitPattern(pattern, "/")) {
    if (!current) return "";
    const std::string::size_type question = segment.find('?');
    const std::string name = segment.substr(0, question);
    if (question == std::string::npos) {
      current = firstChildNamed(current, name);
      continue;
    }
    const std::string condition = segment.substr(question + 1);
    const std::string::size_type equals = condition.find('=');
    if (equals == std::string::npos)
      return GetElementAttribute(firstChildNamed(current, name), condition);
    const std::string attribute = condition.substr(0, equals);
    const std::string value = condition.substr(equals + 1);
    const std::vector<DOMElement*> candidates = Ravelix::GetSubElements(current, name);
    if (candidates.empty()) continue;
    DOMElement* chosen = candidates.back();
    for (DOMElement* child : candidates) {
      if (GetElementAttribute(child, attribute) == value) {
        chosen = child;
        break;
      }
    }
    current = chosen;
  }
  // The path never named the attribute to read.
  return "";
}

std::vector<std::string> XmlTools::SplitPattern(std::string text, std::string separator) {
  std::vector<std::string> pieces;
  if (separator.empty()) {
    pieces.push_back(text);
    return pieces;
  }
  std::string::size_type start = 0;
  for (;;) {
    const std::string::size_type found = text.find(separator, start);
    if (found == std::string::npos) break;
    pieces.push_back(text.substr(start, found - start));
    start = found + separator.size();
  }
  pieces.push_back(text.substr(start));
  return pieces;
}

void XmlTools::ParseTupleOfDoubles(const std::string& text, const unsigned& n, double* values) {
  const std::vector<std::string> pieces = SplitPattern(text, ",");
  for (unsigned i = 0; i < n && i < pieces.size(); ++i) values[i] = ParseDoubleParameter(pieces[i]);
  if (pieces.size() != n) {
    ShowWarning("0415: string: \"" + text + "\" does not have " + std::to_string(n) + " elements!");
  }
}

double XmlTools::ParseDoubleParameter(const std::string& text) {
  // The longest number at the start, as the C library reads it (inf, nan, hexadecimal, overflow
  // to infinity), with the point as decimal mark whatever locale the host has set.
  static const locale_t classic = newlocale(LC_ALL_MASK, "C", locale_t());
  return strtod_l(text.c_str(), nullptr, classic);
}

int XmlTools::ParseIntParameter(const std::string& text) {
  const long value = std::strtol(text.c_str(), nullptr, 10);
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

std::string XmlTools::ConvertToLowercase(const std::string& text) {
  std::string result(text);
  for (char& c : result) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return result;
}

std::string XmlTools::ConvertToUppercase(const std::string& text) {
  std::string result(text);
  for (char& c : result) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return result;
}

std::string XmlTools::AddTabs(unsigned count) { return std::string(count, '\t'); }

XmlTools::IniValues XmlTools::ReadIniValues(std::istream& input) {
  IniValues values;
  input.clear();
  input.seekg(0, std::ios::beg);
  input.clear();  // a stream that cannot rewind (a pipe) is read from where it stands
  std::string section;
  std::string line;
  // Reading stops at the end of the stream and at any failure, so a broken stream cannot loop.
  while (std::getline(input, line)) {
    if (line.empty()) continue;
    if (line[0] == '[') {
      section = line;
      values[section].clear();
      continue;
    }
    const std::string::size_type equals = line.find('=');
    if (equals == std::string::npos)
      values[section][line] = "";
    else
      values[section][line.substr(0, equals)] = line.substr(equals + 1);
  }
  return values;
}
