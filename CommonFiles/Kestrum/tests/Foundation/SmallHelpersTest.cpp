/*
 * Checks string list search, limited line reading, clock helpers and two tree printers by
 * comparing their results with fixed or rebuilt text. The tests share no state, and each builds
 * its own input. The scene graph printer writes to a file that is read back, while the ODE printer
 * writes to standard output, which is captured around the call.
 */
#include "Foundation/SmallHelpers.h"

#include <chrono>
#include <regex>
#include <sstream>

#include <ode/ode.h>
#include <osg/Geode>
#include <osg/Group>

#include <gtest/gtest.h>

#include "Foundation/KestrumObject.h"
#include "NodeFixtures.h"
#include "TestSupport.h"

namespace {

TEST(SmallHelpers, StringVectorSearch) {
  const std::vector<std::string> list{"a", "b", "a"};
  const struct {
    std::vector<std::string> list;
    std::string text;
    // 0xFFFFFFFF is the index expected when the text is absent, also for an empty list. A
    // duplicate yields its first position: "a" stands at 0 and 2, and 0 is expected.
    unsigned index;
  } cases[] = {{list, "a", 0}, {list, "b", 1}, {list, "c", 0xFFFFFFFFu}, {{}, "a", 0xFFFFFFFFu}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(GetIdxInStringVector(c.list, c.text), c.index);
    EXPECT_EQ(IsInStringVector(c.list, c.text), c.index != 0xFFFFFFFFu);
  }
}

TEST(SmallHelpers, TextLinesAreReadWithinTheLimit) {
  // Lines of a text with a limit of 5 characters: the kept text and whether it was longer.
  std::istringstream in("abc\r\nabcde\r\nabcdefgh\n\nabcde\rx\nlast");
  const struct {
    const char* text;
    bool tooLong;
  } expected[] = {{"abc", false}, {"abcde", false}, {"abcde", true},
                  {"", false},    {"abcde", true},  {"last", false}};
  // Both outputs start with wrong values, so the first read passes only if it overwrites them. In
  // the fifth line a lone \r counts as a character: "abcde\rx" exceeds 5, whereas "abcde\r\n" fits
  // exactly.
  std::string line = "stale";
  bool tooLong = true;
  for (const auto& e : expected) {
    SCOPED_TRACE(e.text);
    ASSERT_TRUE(ReadTextLine(in, line, 5, tooLong));
    EXPECT_EQ(line, e.text);
    EXPECT_EQ(tooLong, e.tooLong);
  }
  EXPECT_FALSE(ReadTextLine(in, line, 5, tooLong));
  EXPECT_EQ(line, "");
}

TEST(SmallHelpers, TimeStampAndWallClock) {
  EXPECT_TRUE(
      std::regex_match(GetCurrentTimeStr(), std::regex(R"(\d{4}-\d{2}-\d{2}_\d{2}-\d{2}-\d{2})")));
  // Read before the call under test, so the difference below cannot be negative unless the system
  // clock is set back.
  const std::int64_t before = std::chrono::duration_cast<std::chrono::microseconds>(
                                  std::chrono::system_clock::now().time_since_epoch())
                                  .count();
  const std::int64_t ns = GetCurrentTimeNs();
  EXPECT_EQ(ns % 1000, 0);  // microsecond resolution
  EXPECT_GE(ns / 1000, before);
  EXPECT_LT(ns / 1000 - before, 1000000);
}

TEST(SmallHelpers, OsgNodeListingIndentsTwoBlanksPerLevel) {
  vantor::test::ScopedWorkDir dir;
  osg::ref_ptr<osg::Group> root = new osg::Group;
  root->setName("root");
  osg::ref_ptr<osg::Group> child = new osg::Group;
  child->setName("child");
  osg::ref_ptr<osg::Geode> leaf = new osg::Geode;
  leaf->setName("leaf");
  child->addChild(leaf.get());
  root->addChild(child.get());
  {
    // The inner scope closes the stream, which flushes the text before the file is read back.
    std::ofstream out("tree.txt");
    PrintOsgNodeToFile(out, root.get(), 1);
  }
  EXPECT_EQ(vantor::test::ReadFile("tree.txt"), "  root\n    child\n      leaf\n");
}

TEST(SmallHelpers, OdeTreeLabelsOwnedGeometriesAndSpaces) {
  dInitODE();
  dSpaceID space = dSimpleSpaceCreate(nullptr);
  dGeomID box = dCreateBox(space, 1, 1, 1);
  dGeomID sphere = dCreateSphere(space, 1);
  nodetest::TestNode scene(KestrumNode::CT_SceneModel, "kitchen");
  nodetest::TestNode table(KestrumNode::CT_StaticObject, "table");
  ODEGeomUserData spaceData(&scene, "SceneSpace");
  ODEGeomUserData boxData(&table, "StaticObject");
  // An ODE space is itself a geometry, so the cast is valid and the space can carry a label too.
  dGeomSetData(reinterpret_cast<dGeomID>(space), &spaceData);
  dGeomSetData(box, &boxData);

  testing::internal::CaptureStdout();
  PrintOdeGeometryTree(reinterpret_cast<dGeomID>(space), 0);
  const std::string out = testing::internal::GetCapturedStdout();
  std::string expected = "kitchen (SceneSpace) (lvl: 0\n";
  // The expected lines follow the order the space reports, so the test does not depend on
  // insertion order. The sphere has no user data and is expected as its bare address.
  for (int i = 0; i < dSpaceGetNumGeoms(space); ++i) {
    std::ostringstream line;
    line << "  ";
    if (dSpaceGetGeom(space, i) == box)
      line << "table (StaticObject)";
    else
      line << static_cast<const void*>(sphere);
    expected += line.str() + "\n";
  }
  EXPECT_EQ(out, expected);
  // Destroying the space also destroys the box and sphere in it, by ODE's default cleanup mode.
  dSpaceDestroy(space);
  dCloseODE();
}

}  // namespace
