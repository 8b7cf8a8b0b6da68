// Fuzz target of the modality tools' XML and INI helpers: the input is parsed as an XML file and
// every element walked through the accessors the readers use, and read as an INI file.
#include <sstream>
#include <string>

#include <xercesc/dom/DOM.hpp>

#include "RavelinFuzzSupport.h"
#include "XmlFileScope.h"
#include "XmlTools.h"

namespace {

void Walk(xercesc::DOMElement* element, unsigned depth) {
  if (!element || depth > 64) return;
  const std::string tag = XmlTools::GetNodeName(element);
  for (const std::string& name : XmlTools::GetAttributesList(element)) {
    const std::string value = XmlTools::GetElementAttribute(element, name);
    XmlTools::ParseDoubleParameter(value);
    XmlTools::ParseIntParameter(value);
    XmlTools::ConvertToLowercase(value);
    XmlTools::ConvertToUppercase(value);
    double tuple[3];
    XmlTools::ParseTupleOfDoubles(value, 3, tuple);
    XmlTools::GetValueFromPattern(element, value);
    XmlTools::GetValueFromPattern(element, tag + "?" + name);
  }
  XmlTools::GetElementValue(element);
  XmlTools::GetNumSubElements(element, tag);
  XmlTools::GetSubElement(element, tag, 1);
  for (xercesc::DOMElement* child = element->getFirstElementChild(); child;
       child = child->getNextElementSibling())
    Walk(child, depth + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  ravelinfuzz::Prepare();
  {
    vantor::fuzz::InputFile file(data, size, "input.xml");
    Ravelix::XmlFileScope xml;
    Walk(xml.ReadRoot(file.Path()), 0);
  }
  std::istringstream ini(std::string(reinterpret_cast<const char*>(data), size));
  XmlTools::ReadIniValues(ini);
  return 0;
}
