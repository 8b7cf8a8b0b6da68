#pragma once
// Static helpers of the modality tools over the Xerces-C DOM: the root element of a file, child
// elements by name, attribute and element texts, attribute lookup by path pattern, and the text
// helpers (splitting, tuples, numbers, case, tabs, INI files) that the readers share.
//
// Texts from the parser come back as UTF-8 standard strings, never trimmed. Elements returned
// belong to the parser's document and stay valid while the parser lives; callers never free them.
// The caller initialises the XML platform before constructing the parser and terminates it after.
// A null node or element gives "", 0 or null as documented; only ParseTupleOfDoubles reports
// anything (warning 0415 when the number of values differs from the one expected).
#include <istream>
#include <map>
#include <string>
#include <vector>

#include <xercesc/util/XercesDefs.hpp>

#include "CopyPolicy.h"

XERCES_CPP_NAMESPACE_BEGIN
class XercesDOMParser;
class DOMElement;
class DOMNode;
XERCES_CPP_NAMESPACE_END

class XmlTools {
 public:
  typedef XERCES_CPP_NAMESPACE::XercesDOMParser XercesDOMParser;
  typedef XERCES_CPP_NAMESPACE::DOMElement DOMElement;
  typedef XERCES_CPP_NAMESPACE::DOMNode DOMNode;
  // Section ("[General]", or "" before the first header) -> key -> value.
  typedef std::map<std::string, std::map<std::string, std::string>> IniValues;

  XmlTools() = default;
  VANTOR_DEFAULT_COPY_AND_MOVE(XmlTools);

  // Parses the file without validation, namespaces, schemas, external DTDs or external entities,
  // with entity expansion bounded far below the XML library's default, and returns the
  // document element moved on by siblingSteps sibling nodes; null when the file is missing or
  // malformed, or when there are fewer siblings than steps or the node reached is no element.
  static DOMElement* GetXmlFileRootElement(XercesDOMParser& parser, std::string filePath,
                                           unsigned siblingSteps);
  // The index-th child element (from 0) named exactly elementName, or null.
  static DOMElement* GetSubElement(DOMNode* node, const std::string& elementName, unsigned index);
  // Number of child elements named exactly elementName; 0 for a null node.
  static unsigned GetNumSubElements(DOMNode* node, const std::string& elementName);
  // The attribute's value; "" for a null element or a missing attribute.
  static std::string GetElementAttribute(DOMElement* element, const std::string& attributeName);
  // The node value of the element's first child; "" without element, child or value.
  static std::string GetElementValue(DOMElement* element);
  // Tag name of an element, name of an attribute.
  static std::string GetNodeName(DOMNode* node);
  // Names of the element's attributes in the order of the parser's attribute map.
  static std::vector<std::string> GetAttributesList(DOMElement* element);
  // An attribute value found by a path of '/'-separated segments: "name" goes to the first child
  // so named, "name?attr=value" to the first child so named whose attribute matches (the last so
  // named when none does; stays put when there is none), and "name?attr" ends the walk with the
  // attribute of the first child so named. "" when the path leads nowhere.
  static std::string GetValueFromPattern(DOMElement* element, const std::string& pattern);
  // The pieces between separators, empty pieces included; the whole text for an empty separator.
  static std::vector<std::string> SplitPattern(std::string text, std::string separator);
  // Parses the comma-separated values of text into values[0..n-1]; pieces that are no number
  // give 0.0. At most n values are stored; a different number of pieces shows warning 0415.
  static void ParseTupleOfDoubles(const std::string& text, const unsigned& n, double* values);
  // The number at the start of the text (leading white space skipped); 0 when there is none.
  static double ParseDoubleParameter(const std::string& text);
  static int ParseIntParameter(const std::string& text);
  static std::string ConvertToLowercase(const std::string& text);
  static std::string ConvertToUppercase(const std::string& text);
  // A text of count tab characters.
  static std::string AddTabs(unsigned count);
  // Reads an INI file from its beginning: "[...]" lines open sections, other non-empty lines are
  // key=value (the whole line as key and "" as value without '='); nothing is trimmed.
  static IniValues ReadIniValues(std::istream& input);

 private:
  static std::string convertToStr(const XMLCh* text);
};

namespace Ravelix {

// Parses the file into the parser's document as GetXmlFileRootElement does, but raises
// xercesc::SAXParseException when the file cannot be opened (a missing file or a folder) or is
// not well-formed: whatever the parser raises (its own parse exception, a DOM exception, for
// instance for an unsupported XML version, or another of its exceptions) leaves as a parse
// exception with the parser's text. The exception's memory outlives the XML platform, so it may
// pass out of a reader that terminates the platform on the way.
void ParseXmlFileRaising(XmlTools::XercesDOMParser& parser, const std::string& filePath);

// Raises the same xercesc::SAXParseException, with the sentence as its message, for a file that
// parsed but that a reader refuses. Needs the XML platform initialised.
[[noreturn]] void RaiseFileRefusal(const std::string& filePath, const std::string& sentence);

// The child elements named exactly elementName, in document order, found in one pass over the
// node's children; empty for a null node.
std::vector<XmlTools::DOMElement*> GetSubElements(XmlTools::DOMNode* node,
                                                  const std::string& elementName);

}  // namespace Ravelix
