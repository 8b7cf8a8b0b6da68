#include "Human/Model/DisabilityModel.h"

#include <cctype>
#include <string>

#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>

#include "Foundation/SimXml.h"
#include "Human/Model/Disability.h"

DisabilityModel::DisabilityModel(const DisabilityModel& other) : KestrumObject(other) {
  for (const Disability* d : other.m_disabilities) m_disabilities.push_back(new Disability(*d));
}

DisabilityModel& DisabilityModel::operator=(const DisabilityModel& other) {
  if (this == &other) return *this;
  clear();
  for (const Disability* d : other.m_disabilities) m_disabilities.push_back(new Disability(*d));
  return *this;
}

DisabilityModel::~DisabilityModel() { clear(); }

void DisabilityModel::clear() {
  for (Disability* d : m_disabilities) delete d;
  m_disabilities.clear();
}

void DisabilityModel::ParseFromVirtualUserModelFile(const char* path) {
  const std::string file = path ? path : "";
  SimLog("Parsing Disabilities from user model file \"" + file + "\" ...\n");
  SimXml::InitializeXml();
  xercesc::XercesDOMParser parser;
  readRoot(SimXml::GetXmlFileRootElement(parser, file, 0));
}

void DisabilityModel::ParseFromUserModelRoot(xercesc::DOMElement* root, const std::string& file) {
  SimLog("Parsing Disabilities from user model file \"" + file + "\" ...\n");
  readRoot(root);
}

void DisabilityModel::readRoot(xercesc::DOMElement* root) {
  if (!root) SimLogError("0636");
  if (SimXml::GetNodeName(root) != "uiModel") SimLogError("0637");

  xercesc::DOMElement* list = SimXml::GetSubElement(root, "disabilityModel", 0);
  if (!list) {
    SimLogWarning("Could not find Disability Model element!");
    return;
  }
  for (xercesc::DOMElement* element : SimXml::GetSubElements(list, "disability")) {
    const std::string name = SimXml::GetElementAttribute(element, "name");
    if (name.empty()) SimLogError("0638");
    Disability* disability = new Disability(name);
    const std::string codes = SimXml::GetElementAttribute(element, "typesICF");
    if (!codes.empty()) {
      for (const std::string& piece : SimXml::SplitPattern(codes, ",")) {
        std::string code;
        for (char c : piece)
          if (!std::isspace(static_cast<unsigned char>(c))) code += c;
        disability->AddICF(code);
      }
    }
    disability->SetIsAgeRelated(SimXml::GetElementAttribute(element, "ageRelated") == "true");
    xercesc::DOMElement* details = SimXml::GetSubElement(element, "disabilityDetails", 0);
    if (details) disability->SetDetails(SimXml::GetElementValue(details));
    m_disabilities.push_back(disability);
  }
  SimLog("Parsing Disabilities finished!\n");
}
