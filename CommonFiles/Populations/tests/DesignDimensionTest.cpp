// The number of a scene a sweep varies: named without doubt, or refused with the reason; the
// variants change that number alone.
#include <gtest/gtest.h>

#include <string>

#include "DesignDimension.h"

namespace {

// Two objects with a poi set each, whose pois share a name: only the path tells them apart.
const char* const kScene =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<scene name=\"Small\" osgSceneFile=\"Small.osg\">\n"
    "\t<compoundObject name=\"shelf\" posAbs=\"-2.84, 0.4,2.04\" mass=\"3\" label=\"top\">\n"
    "\t\t<poiSet name=\"shelfReach\"><poi name=\"RightPalm\" posRel=\"0.2,0,0.04\"/></poiSet>\n"
    "\t</compoundObject>\n"
    "\t<compoundObject name=\"drawer\" posAbs=\"1,2,0.7\">\n"
    "\t\t<poiSet name=\"drawerReach\"><poi name=\"RightPalm\" posRel=\"0.3,0,0\"/></poiSet>\n"
    "\t</compoundObject>\n"
    "</scene>\n";

struct Named {
  const char* variation;
  double current;
  const char* variantHolds;  // what the element's attribute reads in the first variant
};

TEST(DesignDimensionTest, NamesOneNumberOfOneElement) {
  const Named cases[] = {
      {"shelf@posAbs.z=1.8,2.0,2.2", 2.04, "posAbs=\"-2.84, 0.4,1.8\""},
      {"shelf@posAbs.y=0.5,0.6", 0.4, "posAbs=\"-2.84, 0.5,2.04\""},
      {"shelf@posAbs.1=-2,-3", -2.84, "posAbs=\"-2, 0.4,2.04\""},
      {"shelf@mass=5, 10", 3.0, "mass=\"5\""},
      {"shelf/shelfReach/RightPalm@posRel.z=0.1", 0.04, "posRel=\"0.2,0,0.1\""},
      {"drawerReach/RightPalm@posRel.x=0.5", 0.3, "posRel=\"0.5,0,0\""},
  };
  for (const Named& c : cases) {
    SCOPED_TRACE(c.variation);
    populations::DesignDimension dimension;
    std::string refusal;
    ASSERT_TRUE(dimension.Parse(c.variation, kScene, "small.xml", refusal)) << refusal;
    EXPECT_EQ(dimension.Name(),
              std::string(c.variation).substr(0, std::string(c.variation).find('=')));
    EXPECT_DOUBLE_EQ(dimension.Current(), c.current);
    const std::string variant = dimension.VariantText(0);
    EXPECT_NE(variant.find(c.variantHolds), std::string::npos) << variant;
    // Everything else stays: the other object's numbers and the scene's own attributes.
    EXPECT_NE(variant.find("osgSceneFile=\"Small.osg\""), std::string::npos);
    EXPECT_EQ(variant.find(c.variantHolds), variant.rfind(c.variantHolds));
    EXPECT_EQ(variant.find("mass=\"3\"") == std::string::npos,
              std::string(c.variantHolds) == "mass=\"5\"");
  }
  populations::DesignDimension sweep;
  std::string refusal;
  ASSERT_TRUE(sweep.Parse("shelf@posAbs.z=1.8, 2.00,2.2", kScene, "small.xml", refusal));
  EXPECT_EQ(sweep.Values(), (std::vector<double>{1.8, 2.0, 2.2}));
  EXPECT_EQ(sweep.Labels(), (std::vector<std::string>{"1.8", "2.00", "2.2"}));
  EXPECT_NE(sweep.VariantText(1).find("posAbs=\"-2.84, 0.4,2.00\""), std::string::npos);
}

struct Refused {
  const char* variation;
  const char* scene;
  const char* saying;
};

// Elements joined by "+" move together: the first takes the value, the others its change, with
// as many decimals as the numbers it comes from; names twice, empty or not found are refused.
TEST(DesignDimensionTest, MovesTheElementsJoinedByPlusByTheSameChange) {
  populations::DesignDimension dimension;
  std::string refusal;
  ASSERT_TRUE(dimension.Parse("shelf+drawer@posAbs.z=1.8,2.2", kScene, "small.xml", refusal))
      << refusal;
  EXPECT_EQ(dimension.Name(), "shelf+drawer@posAbs.z");
  EXPECT_DOUBLE_EQ(dimension.Current(), 2.04);
  const std::string lower = dimension.VariantText(0);
  EXPECT_NE(lower.find("posAbs=\"-2.84, 0.4,1.8\""), std::string::npos) << lower;
  EXPECT_NE(lower.find("posAbs=\"1,2,0.46\""), std::string::npos) << lower;
  const std::string higher = dimension.VariantText(1);
  EXPECT_NE(higher.find("posAbs=\"-2.84, 0.4,2.2\""), std::string::npos) << higher;
  EXPECT_NE(higher.find("posAbs=\"1,2,0.86\""), std::string::npos) << higher;
  // The poi of the drawer moves with it as part of it: its own numbers stay.
  EXPECT_NE(higher.find("posRel=\"0.3,0,0\""), std::string::npos) << higher;

  const Refused cases[] = {
      {"shelf+@posAbs.z=2", kScene, "names an empty element beside a \"+\""},
      {"+shelf@posAbs.z=2", kScene, "names an empty element beside a \"+\""},
      {"shelf+shelf@posAbs.z=2", kScene, "the element \"shelf\" is named twice"},
      {"shelf+jar@posAbs.z=2", kScene, "no element of the scene file small.xml is named \"jar\"."},
      {"shelf+RightPalm@posAbs.z=2", kScene,
       "2 elements of the scene file small.xml are named \"RightPalm\""},
      {"shelf+shelfReach@posAbs.z=2", kScene,
       "the element \"shelfReach\" of the scene file small.xml has no attribute \"posAbs\"."},
      {"shelf+drawer@mass=2", kScene, "the element \"drawer\" of the scene file small.xml has no"},
      {"shelf+drawer/drawerReach/RightPalm@posAbs.z=2", kScene, "has no attribute \"posAbs\""},
  };
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.variation);
    populations::DesignDimension refused;
    EXPECT_FALSE(refused.Parse(c.variation, c.scene, "small.xml", refusal));
    EXPECT_NE(refusal.find(c.saying), std::string::npos) << refusal;
  }
}

TEST(DesignDimensionTest, RefusesWhatNamesNoSingleNumberWithTheReason) {
  const Refused cases[] = {
      {"shelf@posAbs.z", kScene, "is not an element's name, \"@\", its attribute and \"=\""},
      {"shelf=1,2", kScene, "is not an element's name"},
      {"shelf@posAbs.z=", kScene, "gives no values"},
      {"shelf@posAbs.z= ", kScene, "gives no values"},
      {"shelf@posAbs.z=1.8,high", kScene, "the value \"high\" is not a number"},
      {"shelf@posAbs.z=1.8,", kScene, "the value \"\" is not a number"},
      {"shelf@posAbs.z=2m", kScene, "the value \"2m\" is not a number"},
      {"shelf@posAbs.z=2,2.0", kScene, "the value 2.0 is given twice"},
      {"shelve@posAbs.z=2", kScene, "no element of the scene file small.xml is named \"shelve\"."},
      {"drawer/shelfReach@posAbs.z=2", kScene, "is named \"shelfReach\" below the names before"},
      {"RightPalm@posRel.z=2", kScene, "2 elements of the scene file small.xml are named"},
      {"shelf@height=2", kScene, "has no attribute \"height\""},
      {"shelf@=2", kScene, "has no attribute \"\""},
      {"shelf@posAbs=2", kScene, "holds 3 numbers (\"-2.84, 0.4,2.04\"): name the one meant"},
      {"shelf@posAbs.w=2", kScene, "holds 3 parts (\"-2.84, 0.4,2.04\"): there is no part \"w\""},
      {"shelf@posAbs.4=2", kScene, "there is no part \"4\""},
      {"shelf@posAbs.0=2", kScene, "there is no part \"0\""},
      {"shelf@posAbs.z.x=2", kScene, "name one part of the attribute \"posAbs\""},
      {"shelf@label=2", kScene, "holds \"top\", whose part meant is not a number"},
      {"shelf@mass=2", "<userModel><a name=\"shelf\" mass=\"1\"/></userModel>",
       "small.xml is not a scene: its root element is not \"scene\""},
      {"shelf@mass=2", "<scene name=\"cut", "small.xml is not a scene: "},
      {"shelf@mass=2", "", "small.xml is not a scene: "},
  };
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.variation);
    populations::DesignDimension dimension;
    std::string refusal;
    EXPECT_FALSE(dimension.Parse(c.variation, c.scene, "small.xml", refusal));
    EXPECT_NE(refusal.find(c.saying), std::string::npos) << refusal;
  }
  populations::DesignDimension dimension;
  std::string refusal;
  EXPECT_FALSE(dimension.Read("shelf@mass=2", "/nonexistent/scene.xml", refusal));
  EXPECT_EQ(refusal, "The scene file /nonexistent/scene.xml cannot be read.");
}

// A scenario with a named element holding a number, and one named as an object of the scene.
const char* const kScenario =
    "<scenario taskModelUsi=\"Small.usi\">\n"
    "\t<taskRule name=\"GiveUp\" parentTask=\"reach\">\n"
    "\t\t<condition name=\"after\" type=\"TimeSinceTaskStarted_GreaterThan\" param1=\"10\"/>\n"
    "\t</taskRule>\n"
    "\t<pose name=\"drawer\"/>\n"
    "</scenario>\n";

// A name is looked up in the scene and the scenario both: the one element that matches may be
// either's, and the variant is the text of the file that holds it; a name that matches in neither
// or in both is refused naming both files.
TEST(DesignDimensionTest, LooksUpTheSceneAndTheScenario) {
  populations::DesignDimension dimension;
  std::string refusal;
  ASSERT_TRUE(
      dimension.Parse("after@param1=2,5", kScene, "small.xml", kScenario, "reach.xml", refusal))
      << refusal;
  EXPECT_TRUE(dimension.InScenario());
  EXPECT_EQ(dimension.CurrentLabel(), "10");
  const std::string variant = dimension.VariantText(1);
  EXPECT_NE(variant.find("<scenario taskModelUsi=\"Small.usi\">"), std::string::npos) << variant;
  EXPECT_NE(variant.find("param1=\"5\""), std::string::npos) << variant;

  ASSERT_TRUE(dimension.Parse("shelf@mass=5", kScene, "small.xml", kScenario, "reach.xml", refusal))
      << refusal;
  EXPECT_FALSE(dimension.InScenario());
  EXPECT_NE(dimension.VariantText(0).find("mass=\"5\""), std::string::npos);

  const struct {
    const char* variation;
    const char* refusal;
  } refused[] = {
      {"drawer@posAbs.z=1",
       "2 elements of the scene file small.xml and the scenario file reach.xml are named "
       "\"drawer\""},
      {"nothing@param1=1",
       "no element of the scene file small.xml or the scenario file reach.xml is named "
       "\"nothing\"."},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.variation);
    EXPECT_FALSE(
        dimension.Parse(c.variation, kScene, "small.xml", kScenario, "reach.xml", refusal));
    EXPECT_NE(refusal.find(c.refusal), std::string::npos) << refusal;
  }
}

// A variant written in another folder than its file leads its loader to the files the file names:
// the scene's graphics file always (its loader puts the scene's folder in front of whatever it
// holds), the scenario's task model unless it is absolute or holds a drive's colon.
TEST(DesignDimensionTest, ACopyElsewhereLeadsToTheFilesItsFileNames) {
  populations::DesignDimension dimension;
  std::string refusal;
  ASSERT_TRUE(dimension.Parse("shelf@mass=5", kScene, "small.xml", kScenario, "reach.xml", refusal))
      << refusal;
  const std::string scene = dimension.VariantText(0, "../../scenes/");
  EXPECT_NE(scene.find("osgSceneFile=\"../../scenes/Small.osg\""), std::string::npos) << scene;
  EXPECT_NE(scene.find("mass=\"5\""), std::string::npos) << scene;
  EXPECT_NE(dimension.VariantText(0).find("osgSceneFile=\"Small.osg\""), std::string::npos);

  const struct {
    const char* model;
    const char* copyNames;
  } models[] = {
      {"Small.usi", "taskModelUsi=\"../s/Small.usi\""},
      {"../models/Small.usi", "taskModelUsi=\"../s/../models/Small.usi\""},
      {"/data/Small.usi", "taskModelUsi=\"/data/Small.usi\""},
      {"C:Small.usi", "taskModelUsi=\"C:Small.usi\""},
  };
  for (const auto& m : models) {
    SCOPED_TRACE(m.model);
    std::string scenario = kScenario;
    scenario.replace(scenario.find("Small.usi"), 9, m.model);
    ASSERT_TRUE(
        dimension.Parse("after@param1=2", kScene, "small.xml", scenario, "reach.xml", refusal))
        << refusal;
    const std::string copy = dimension.VariantText(0, "../s/");
    EXPECT_NE(copy.find(m.copyNames), std::string::npos) << copy;
    EXPECT_NE(copy.find("param1=\"2\""), std::string::npos) << copy;
  }
}

}  // namespace
