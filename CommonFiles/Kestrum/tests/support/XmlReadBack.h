#pragma once
// Reading back what a writer of the core wrote: the file goes through the core's own XML reader,
// which refuses anything that is not well-formed.
#include <string>

#include <xercesc/parsers/XercesDOMParser.hpp>

#include "Foundation/SimXml.h"

namespace kestrumtest {

// The name of the file's document element; empty when the file is missing or not well-formed.
inline std::string XmlRootName(const std::string& path) {
  SimXml::InitializeXml();
  xercesc::XercesDOMParser parser;
  xercesc::DOMElement* root = SimXml::GetXmlFileRootElement(parser, path, 0);
  return root ? SimXml::GetNodeName(root) : std::string();
}

}  // namespace kestrumtest
