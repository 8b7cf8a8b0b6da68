// Fuzz target of the core's XML helper: parses the input as a file, then walks every element
// through the accessors and text converters the readers use.
#include <string>
#include <vector>

#include "KestrumFuzzSupport.h"

namespace {

void Walk(xercesc::DOMElement* element, unsigned depth) {
  if (!element || depth > 64) return;
  const std::string tag = SimXml::GetNodeName(element);
  for (const std::string& name : SimXml::GetAttributesList(element)) {
    const std::string value = SimXml::GetElementAttribute(element, name);
    SimXml::ParseDoubleParameter(value);
    SimXml::ParseDoubleParameterComma(value);
    SimXml::ParseIntParameter(value);
    SimXml::ParseCharParameter(value);
    SimXml::ConvertToLowercase(value);
    SimXml::EscapeXmlText(value);
    double tuple[4];
    try {
      SimXml::ParseTupleOfDoubles(value, 3, tuple);
    } catch (const KestrumFatalError&) {
      // 0415: not three values.
    }
    // An attribute value used as a path pattern from this element.
    SimXml::GetValueFromPattern(element, value);
    SimXml::GetValueFromPattern(element, tag + "?" + name);
  }
  SimXml::GetElementValue(element);
  const unsigned children = SimXml::GetNumSubElements(element, tag);
  for (unsigned i = 0; i < children && i < 4; ++i) SimXml::GetSubElement(element, tag, i);
  for (xercesc::DOMElement* child = element->getFirstElementChild(); child;
       child = child->getNextElementSibling())
    Walk(child, depth + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  kestrumfuzz::Prepare();
  kestrumfuzz::Document document(data, size, "input.xml");
  Walk(document.Root(), 0);
  return 0;
}
