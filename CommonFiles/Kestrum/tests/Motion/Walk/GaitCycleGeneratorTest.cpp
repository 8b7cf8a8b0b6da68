// The gait-cycle generator: configurations read from the humanoid file's element, their points,
// and the numbered failures of the reader.
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <xercesc/dom/DOM.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>

#include "Foundation/KestrumObject.h"
#include "Foundation/SimXml.h"
#include "Motion/Walk/GaitCycleGenerator.h"
#include "TestSupport.h"
#include "tests/support/FatalMessages.h"

namespace {

// Parses `content` as a "gaitCycleGenerator" element into the generator.
void ParseGeneratorText(GaitCycleGenerator& generator, const std::string& content) {
  vantor::test::ScopedWorkDir dir;
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the parser opens the file.
  std::ofstream("generator.xml") << "<gaitCycleGenerator>" << content << "</gaitCycleGenerator>";
  SimXml::InitializeXml();
  // The parser owns the document that root belongs to, so it has to stay alive until
  // ParseContentFromXml has returned.
  xercesc::XercesDOMParser parser;
  xercesc::DOMElement* root = SimXml::GetXmlFileRootElement(parser, "generator.xml", 0);
  // A failed ASSERT returns from this helper only; the calling test goes on with a generator that
  // was given nothing.
  ASSERT_NE(root, nullptr);
  generator.ParseContentFromXml(root);
}

TEST(GaitCycleGeneratorTest, ReadsConfigurationsAndPointsInOrder) {
  GaitCycleGenerator generator(nullptr);
  ParseGeneratorText(generator,
                     "<gaitCycleConfiguration name=\"toe\"><point t=\"0\" dy=\"0.1\" dz=\"0.2\"/>"
                     "<point t=\"0.5\" dz=\"-1\"/></gaitCycleConfiguration>"
                     "<gaitCycleConfiguration name=\"heel\"><point t=\"0.25\" dy=\"1\"/>"
                     "<point t=\"1\" dy=\"2\"/><point t=\"2\" dy=\"3\"/></gaitCycleConfiguration>");
  ASSERT_EQ(generator.GetNumConfigurations(), 2u);
  GaitCycleConfiguration* toe = generator.GetConfiguration("toe");
  // Lookup by name and by index must give the same object, and index 0 must be the element that
  // came first in the text.
  ASSERT_EQ(toe, generator.GetConfiguration(0u));
  ASSERT_EQ(toe->GetNumPoints(), 2u);
  // A point is stored as t, dy, dz, so dy is at index 1 and dz at index 2.
  EXPECT_EQ(toe->GetPoint(0)[1], 0.1);
  EXPECT_EQ(toe->GetPoint(0)[2], 0.2);
  EXPECT_EQ(toe->GetPoint(1)[0], 0.5);
  EXPECT_EQ(toe->GetPoint(1)[1], 0.0);  // a missing attribute reads 0
  // The two configurations have 2 and 3 points, so swapping them would show in the counts.
  EXPECT_EQ(generator.GetConfiguration(1u)->GetNumPoints(), 3u);
  EXPECT_EQ(generator.GetConfiguration("none"), nullptr);
}

TEST(GaitCycleGeneratorTest, ReaderFailures) {
  struct Case {
    const char* content;
    const char* message;
  } cases[] = {
      {"<gaitCycleConfiguration name=\"a\"><point t=\"0\"/></gaitCycleConfiguration>", "0722"},
      {"<gaitCycleConfiguration name=\"a\"><point t=\"0\"/><point t=\"-0.01\"/>"
       "</gaitCycleConfiguration>",
       "0723"},
      {"<gaitCycleConfiguration name=\"a\"><point t=\"0\"/><point t=\"1\"/>"
       "</gaitCycleConfiguration><gaitCycleConfiguration name=\"a\"><point t=\"0\"/>"
       "<point t=\"1\"/></gaitCycleConfiguration>",
       "0725"},
  };
  for (const Case& c : cases) {
    // All cases use the name "a", so each needs a fresh generator; a configuration left over from
    // an earlier case could raise the duplicate failure 0725 instead.
    GaitCycleGenerator generator(nullptr);
    EXPECT_TRUE(
        kestrumtest::StopsWith([&] { ParseGeneratorText(generator, c.content); }, c.message))
        << c.message;
  }
  GaitCycleGenerator generator(nullptr);
  // The duplicate check also holds for configurations added directly, without the reader.
  generator.AddConfiguration(new GaitCycleConfiguration("x"));
  EXPECT_TRUE(kestrumtest::StopsWith(
      [&] { generator.AddConfiguration(new GaitCycleConfiguration("x")); }, "0725"));
  // The refused duplicate is not counted: only the first "x" remains.
  EXPECT_EQ(generator.GetNumConfigurations(), 1u);
  // No configurations: a warning and nothing added.
  ParseGeneratorText(generator, "<other/>");
  EXPECT_EQ(generator.GetNumConfigurations(), 1u);
}

}  // namespace
