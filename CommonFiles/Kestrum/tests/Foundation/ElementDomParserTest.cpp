#include "Foundation/ElementDomParser.h"

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "Foundation/SimXml.h"
#include "TestSupport.h"

using xercesc::DOMElement;
using xercesc::DOMNode;

namespace {

// What SimXml's readers can see of an element and everything below it: its name, its attributes,
// the text of its first child, and its child elements in order.
std::string seen(DOMElement* element) {
  std::string out = "<" + SimXml::GetNodeName(element);
  for (const std::string& name : SimXml::GetAttributesList(element))
    out += " " + name + "=[" + SimXml::GetElementAttribute(element, name) + "]";
  out += " first=[" + SimXml::GetElementValue(element) + "]>";
  for (DOMElement* child = element->getFirstElementChild(); child;
       child = child->getNextElementSibling())
    out += seen(child);
  return out + "</>";
}

unsigned nodes(DOMNode* node) {
  unsigned count = 1;
  for (DOMNode* child = node->getFirstChild(); child; child = child->getNextSibling())
    count += nodes(child);
  return count;
}

}  // namespace

// Each text is read by a plain parser and by the element parser: both accept or both refuse it,
// and the readers see the same in both documents; the element parser's document never holds more
// nodes, and fewer where blanks stand between elements.
TEST(ElementDomParser, ReadersSeeWhatAPlainParserGives) {
  SimXml::InitializeXml();
  vantor::test::ScopedWorkDir dir;
  struct Case {
    const char* text;
    bool fewer;  // blanks between elements that the element parser leaves out
  };
  const Case cases[] = {
      {"<?xml version=\"1.0\"?>\n<!-- a file -->\n<m>\n  <a x=\"1\">\n    <b y=\"2\"/>\n    <c/>\n"
       "  </a>\n  <d>\n  </d>\n</m>\n",
       true},
      {"<m>\r\n\t<a/>\r\n\t<b/>\r\n</m>", true},
      // The text of the first child, blanks alone included.
      {"<m>  </m>", false},
      {"<m> <a/> </m>", true},
      {"<m><v>  12 </v><w>\n</w></m>", false},
      // Blanks after the first child and before text that is not blank.
      {"<m><a/>  5  <b/>  </m>", true},
      {"<m><a/>  &#49; 2<b/></m>", false},
      {"<m><a/>  &amp;  </m>", false},
      {"<m><a/>  <![CDATA[ x ]]>  <b/></m>", true},
      {"<m><a/>  <!-- 7 -->  <b/></m>", true},
      {"<m><a/>  <?pi 7?>  <b/></m>", true},
      {"<m><!-- 7 -->  <a/>  </m>", true},
      {"<!DOCTYPE m [<!ENTITY e \" <b/> \">]>\n<m><a/> &e; <c/> </m>", true},
      // Refused by both.
      {"<m>\n  <a>\n</m>\n", false},
      {"<m>\n  <a/>\n  <b/>\n", false},
      {"", false},
  };
  for (const Case& c : cases) {
    std::ofstream("case.xml", std::ios::binary | std::ios::trunc) << c.text;
    xercesc::XercesDOMParser plain;
    ElementDomParser lean;
    DOMElement* plainRoot = SimXml::GetXmlFileRootElement(plain, "case.xml", 0);
    DOMElement* leanRoot = SimXml::GetXmlFileRootElement(lean, "case.xml", 0);
    ASSERT_EQ(plainRoot == nullptr, leanRoot == nullptr) << c.text;
    if (!plainRoot) continue;
    EXPECT_EQ(seen(leanRoot), seen(plainRoot)) << c.text;
    const unsigned plainNodes = nodes(plainRoot), leanNodes = nodes(leanRoot);
    if (c.fewer)
      EXPECT_LT(leanNodes, plainNodes) << c.text;
    else
      EXPECT_EQ(leanNodes, plainNodes) << c.text;
  }
}

// One parser reads file after file, a refused one between them, as a plain parser does.
TEST(ElementDomParser, ReadsFileAfterFile) {
  SimXml::InitializeXml();
  vantor::test::ScopedWorkDir dir;
  std::ofstream("good.xml") << "<m>\n  <a v=\"1\"/>\n  <b>  text</b>\n</m>\n";
  std::ofstream("bad.xml") << "<m>\n  <a v=\"1\"/>\n  <b>";
  ElementDomParser parser;
  for (int round = 0; round < 3; ++round) {
    DOMElement* root = SimXml::GetXmlFileRootElement(parser, "good.xml", 0);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(seen(root), "<m first=[\n  ]><a v=[1] first=[]></><b first=[  text]></></>");
    EXPECT_EQ(nodes(root), 5u);
    EXPECT_EQ(SimXml::GetXmlFileRootElement(parser, "bad.xml", 0), nullptr);
  }
}

// The bundled user models: the readers see the same, in documents of fewer nodes.
TEST(ElementDomParser, TheBundledUserModelsReadAlike) {
  SimXml::InitializeXml();
  vantor::test::ScopedWorkDir dir;
  unsigned files = 0;
  for (const auto& entry : std::filesystem::directory_iterator("Data/UserModels")) {
    if (entry.path().extension() != ".usi") continue;
    ++files;
    const std::string path = entry.path().string();
    xercesc::XercesDOMParser plain;
    ElementDomParser lean;
    DOMElement* plainRoot = SimXml::GetXmlFileRootElement(plain, path, 0);
    DOMElement* leanRoot = SimXml::GetXmlFileRootElement(lean, path, 0);
    ASSERT_NE(plainRoot, nullptr) << path;
    ASSERT_NE(leanRoot, nullptr) << path;
    EXPECT_EQ(seen(leanRoot), seen(plainRoot)) << path;
    EXPECT_LT(nodes(leanRoot), nodes(plainRoot)) << path;
  }
  EXPECT_GE(files, 6u);
}
