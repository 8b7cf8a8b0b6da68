// The scene file: the sample scenes, reading, the writer's line layout, round trips, and the
// numbered fatal messages of malformed files.
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <ode/ode.h>

#include "Foundation/SimMath.h"
#include "Scene/MoveableObject.h"
#include "Scene/ObjectConfiguration.h"
#include "Scene/ObjectDof.h"
#include "Scene/ObjectDofChain.h"
#include "Scene/ObjectGeometry.h"
#include "Scene/ObjectPoi.h"
#include "Scene/ObjectPoiSet.h"
#include "Scene/SceneModelRule.h"
#include "Scene/SceneModelRuleCondition.h"
#include "Scene/SceneModelRuleResult.h"
#include "Scene/VirtualCamera.h"
#include "Scene/VirtualGesture.h"
#include "SceneFixture.h"
#include "tests/support/CopyChecks.h"
#include "tests/support/FatalMessages.h"

namespace {

void WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path.c_str(), std::ios::binary);
  out << text;
}

// Replaces the first occurrence of `from` (which must be there) by `to`.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// A small valid scene over the kitchen's graphics file: a door frame, a door on a hinge with two
// configurations, and a rule on the hinge.
const char* const kBase = R"(<?xml version="1.0" encoding="UTF-8"?>
<scene name="Small" osgSceneFile="Data/SceneModels/Kitchen.osg">
  <compoundObjects>
    <compoundObject name="frame" type="static" posAbs="0,0,0">
      <objects><object geometry="box" boxSize="1,0.1,0.1" /></objects>
    </compoundObject>
    <compoundObject name="door" type="moveable" posAbs="1,0,1" mass="10">
      <objects><object geometry="box" boxSize="0.9,0.04,2" /></objects>
      <poiSets><poiSet name="handle"><poi name="grip" posRel="0.4,0,0" /></poiSet></poiSets>
    </compoundObject>
  </compoundObjects>
  <dofChains>
    <dofChain name="hinge" start="door" end="frame" flagStartEnabled="true">
      <dofs><dof type="rotational" posAbs="0.55,0,1" axisAbs="0,0,1" rangeMin="0" rangeMax="90" /></dofs>
      <configurationPool>
        <configuration id="closed"><dof idx="0" value="0" /></configuration>
        <configuration id="open"><dof idx="0" value="90" /></configuration>
      </configurationPool>
    </dofChain>
  </dofChains>
  <rules>
    <rule name="stiffWhenOpen" type="AppliesAlways">
      <conditions><condition type="DofValueBiggerThanParam1" data1="hinge" data2="0" param1="10" /></conditions>
      <results><result type="DofSetParam_fResist" data1="hinge" data2="0" param1="1" /></results>
    </rule>
  </rules>
</scene>
)";

class SceneFileTest : public scenetest::SceneTest {
 protected:
  // Parses the text as a scene file of the work folder into the fixture's scene.
  bool ParseText(const std::string& text, const std::string& name = "scene.xml") {
    WriteText(m_dir.File(name), text);
    return m_scene->ParseXML(name);
  }

  // A second scene under the same simulation, for round trips.
  SceneModel* NewScene(const std::string& name) { return m_sim->Own(new SceneModel(name)); }

  std::string Log() { return vantor::test::ReadFile(m_dir.File("Kestrum.log")); }
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Sample scenes

TEST_F(SceneFileTest, EverySampleSceneLoadsAndSaveLoadSaveGivesTheSameBytes) {
  for (const char* sample : {"RoomWithTable", "Kitchen"}) {
    SCOPED_TRACE(sample);
    SceneModel* first = NewScene(sample);
    ASSERT_TRUE(first->ParseXML(std::string("Data/SceneModels/") + sample + ".xml"));
    EXPECT_EQ(first->GetName(), sample);
    EXPECT_EQ(first->GetXmlFilename(), std::string(sample) + ".xml");
    EXPECT_GT(first->GetNumStaticObjects(), 0u);

    // The graphics file names go with the saved copies, which lie in the work folder.
    const std::string a = std::string(sample) + "_a.xml", b = std::string(sample) + "_b.xml";
    ASSERT_TRUE(first->SaveXML(a));
    const std::string once = vantor::test::ReadFile(m_dir.File(a));
    WriteText(m_dir.File(a), Replaced(once, "osgSceneFile=\"", "osgSceneFile=\"Data/SceneModels/"));

    SceneModel* second = NewScene(sample);
    ASSERT_TRUE(second->ParseXML(a));
    ASSERT_TRUE(second->SaveXML(b));
    const std::string twice = vantor::test::ReadFile(m_dir.File(b));
    EXPECT_EQ(Replaced(twice, "osgSceneFile=\"Data/SceneModels/", "osgSceneFile=\""), once);
    // The colours the file gives its objects are kept, so the reloaded scene looks the same.
    if (std::string(sample) == "Kitchen") {
      EXPECT_NE(once.find("name=\"room\" type=\"static\" osgNode=\"room\" "
                          "color=\"0.85,0.82,0.75,0.5\""),
                std::string::npos);
      EXPECT_EQ(second->GetStaticObject("room")->GetColourPtr()[1], 0.82);
    }
  }
}

TEST_F(SceneFileTest, RoomWithTableHasFloorsAtTwoHeightsAndTheVaseFromTheGraphicsFile) {
  ASSERT_TRUE(m_scene->ParseXML("Data/SceneModels/RoomWithTable.xml"));
  Connect();
  ASSERT_EQ(m_scene->GetNumStaticObjects(), 3u);
  EXPECT_EQ(m_scene->GetNumMoveableObjects(), 0u);

  double height = -1, normal[3];
  m_scene->GetFloorHeightAt(1.5, 1.0, 2.0, height, normal);  // over the table
  EXPECT_NEAR(height, 0.75, 1e-9);
  EXPECT_NEAR(normal[2], 1.0, 1e-9);
  m_scene->GetFloorHeightAt(-1.0, -1.0, 2.0, height, normal);  // on the room's floor
  EXPECT_NEAR(height, 0.0, 1e-9);

  // The vase has no posAbs: it stands at its node's bounding-sphere centre, on the table, and
  // its mesh comes from that node.
  StaticObject* vase = m_scene->GetStaticObject("vase");
  EXPECT_NEAR(vase->GetPosAbsPtr()[0], 1.8, 1e-3);
  EXPECT_NEAR(vase->GetPosAbsPtr()[1], 0.9, 1e-3);
  EXPECT_GT(vase->GetPosAbsPtr()[2], 0.75);
  ASSERT_EQ(vase->GetNumGeometries(), 1u);
  EXPECT_EQ(vase->GetGeometry(0)->GetShapeType(), ObjectGeometry::ST_Trimesh);
  EXPECT_EQ(vase->GetNumInterfaces(), 1u);

  // The table's poi set is lifted to the table top by its transform.
  ObjectPoiSet* top = m_scene->GetPoiSet("tableTop");
  ASSERT_NE(top, nullptr);
  ASSERT_EQ(top->GetNumPois(), 2u);
  EXPECT_NEAR(top->GetPoi(0u)->GetPosAbsPtr()[2], 0.75, 1e-9);
  ASSERT_NE(top->GetPoi("corner")->GetAttribute(ObjectPoi::A_Radius), nullptr);
}

TEST_F(SceneFileTest, KitchenHoldsTheDoorAndDrawerMechanismsAndTheirRules) {
  ASSERT_TRUE(m_scene->ParseXML("Data/SceneModels/Kitchen.xml"));
  Connect();
  EXPECT_EQ(m_scene->GetNumStaticObjects(), 5u);
  // The wall shelf's point to reach, before and above its front edge at 2.08 m.
  ObjectPoiSet* shelf = m_scene->GetPoiSet("shelfReach");
  ASSERT_NE(shelf, nullptr);
  EXPECT_NEAR(shelf->GetPoi(0u)->GetPosAbsPtr()[0], -2.64, 1e-9);
  EXPECT_NEAR(shelf->GetPoi(0u)->GetPosAbsPtr()[2], 2.08, 1e-9);
  // The jar on the shelf, its grasp point 2 cm before its front face (at 2.7 m from the origin,
  // 2 cm behind the board's edge), its palm's normal pointing into it.
  ASSERT_EQ(m_scene->GetNumMoveableObjects(), 3u);
  ObjectPoiSet* jar = m_scene->GetPoiSet("jarGrasp");
  ASSERT_NE(jar, nullptr);
  EXPECT_EQ(jar->GetNodeParent(), m_scene->GetMoveableObject("jar"));
  EXPECT_NEAR(jar->GetPoi("RightPalm")->GetPosAbsPtr()[0], -2.68, 1e-9);
  EXPECT_NEAR(jar->GetPoi("RightPalmLookAt")->GetPosAbsPtr()[0], -2.78, 1e-9);
  ASSERT_EQ(m_scene->GetNumDofChains(), 2u);
  EXPECT_EQ(m_scene->GetNumRules(), 7u);

  ObjectDofChain* hinge = m_scene->GetDofChain("doorHinge");
  ASSERT_NE(hinge, nullptr);
  EXPECT_TRUE(hinge->IsEnabled());
  EXPECT_EQ(m_scene->GetMoveableObject("door")->GetCurrentDofChain(), hinge);
  ASSERT_EQ(hinge->GetNumDof(), 1u);
  EXPECT_EQ(hinge->GetDof(0)->GetType(), ObjectDof::DT_Rotational);
  EXPECT_NEAR(hinge->GetDof(0)->GetParam_rangeMax(), SimMath::ToRad(100), 1e-12);
  EXPECT_NEAR(hinge->GetPredefinedConfigurationFromPool("open")->GetValue(0), SimMath::PI / 2,
              1e-12);

  ObjectDofChain* slide = m_scene->GetDofChain("drawerSlide");
  ASSERT_NE(slide, nullptr);
  EXPECT_EQ(slide->GetDof(0)->GetType(), ObjectDof::DT_Translational);
  EXPECT_NEAR(slide->GetPredefinedConfigurationFromPool("open")->GetValue(0), 0.4, 1e-12);

  // The first update: the door is closed, so the drawer is locked (rangeMax 0), and the drawer
  // no longer collides with its cabinet.
  m_scene->Update();
  EXPECT_EQ(slide->GetDof(0)->GetParam_rangeMax(), 0.0);
  EXPECT_FALSE(m_scene->GetMoveableObject("drawer")->GetGeometry(0)->CanCollideWith(
      m_scene->GetStaticObject("cabinet")->GetGeometry(0)));

  // Open the door: the next update unlocks the drawer.
  hinge->ApplyConfiguration(hinge->GetPredefinedConfigurationFromPool("open"));
  m_scene->Update();
  EXPECT_NEAR(slide->GetDof(0)->GetParam_rangeMax(), 0.45, 1e-12);
}

// ---------------------------------------------------------------------------------------------
// Reading

TEST_F(SceneFileTest, EmptyGraphicsFileNameReturnsFalseAfterTheName) {
  EXPECT_FALSE(ParseText(R"(<scene name="Bare" osgSceneFile=""><compoundObjects>
    <compoundObject name="a" type="static"><objects><object geometry="box" boxSize="1,1,1" /></objects>
    </compoundObject></compoundObjects></scene>)"));
  EXPECT_EQ(m_scene->GetName(), "Bare");
  EXPECT_EQ(m_scene->GetNumStaticObjects(), 0u);
  EXPECT_EQ(Log().find("completed successfully"), std::string::npos);
}

TEST_F(SceneFileTest, ReadsTheSmallSceneWithItsChainRuleAndCapitalGraphicsExtension) {
  // The extension is compared in lower case; the file itself is found under its real name.
  WriteText(m_dir.File("Copy.OSG"), vantor::test::ReadFile("Data/SceneModels/Kitchen.osg"));
  ASSERT_TRUE(ParseText(Replaced(kBase, "Data/SceneModels/Kitchen.osg", "Copy.OSG")));
  Connect();
  ASSERT_EQ(m_scene->GetNumStaticObjects(), 1u);
  ASSERT_EQ(m_scene->GetNumMoveableObjects(), 1u);
  ASSERT_EQ(m_scene->GetNumRules(), 1u);

  SceneModelRule* rule = m_scene->GetRule(0u);
  ASSERT_EQ(rule->GetNumConditions(), 1u);
  SceneModelRuleCondition* condition = rule->GetCondition(0);
  EXPECT_EQ(condition->GetName(), "0_DofValueBiggerThanParam1");
  EXPECT_EQ(condition->GetElement(0), m_scene->GetDofChain("hinge")->GetDof(0));
  EXPECT_NEAR(condition->GetParam(0), SimMath::ToRad(10), 1e-12);
  // fResist is never converted.
  EXPECT_EQ(rule->GetResult(0)->GetParam(0), 1.0);
  EXPECT_TRUE(Log().find("Parsing scene model file completed successfully!") != std::string::npos);
}

TEST_F(SceneFileTest, ObjectWithoutPosAbsStandsAtItsNodeCentrePlusTransAbs) {
  ASSERT_TRUE(
      ParseText(Replaced(kBase, R"(name="frame" type="static" posAbs="0,0,0")",
                         R"(name="frame" type="static" osgNode="table" transAbs="0,0,1")")));
  // The kitchen's table node is centred at (1.5, 1, 0.375).
  const double* p = m_scene->GetStaticObject("frame")->GetPosAbsPtr();
  EXPECT_NEAR(p[0], 1.5, 1e-6);
  EXPECT_NEAR(p[1], 1.0, 1e-6);
  EXPECT_NEAR(p[2], 1.375, 1e-6);
  EXPECT_EQ(m_scene->GetStaticObject("frame")->GetOsgGraphics()->getName(), "table");
}

TEST_F(SceneFileTest, RulesBeforeChainsAndObjectsReadTheSame) {
  const std::string base = kBase;
  const std::size_t rules = base.find("  <rules>");
  const std::size_t end = base.find("</scene>");
  const std::string reordered =
      base.substr(0, base.find("  <compoundObjects>")) + base.substr(rules, end - rules) +
      base.substr(base.find("  <compoundObjects>"), rules - base.find("  <compoundObjects>")) +
      "</scene>\n";
  ASSERT_TRUE(ParseText(reordered));
  ASSERT_EQ(m_scene->GetNumRules(), 1u);
  EXPECT_EQ(m_scene->GetRule(0u)->GetCondition(0)->GetElement(0),
            m_scene->GetDofChain("hinge")->GetDof(0));
}

TEST_F(SceneFileTest, ConfigurationValueOutsideTheRangeIsPulledInsideThroughTheNearerLimit) {
  // 200 degrees lies 70 degrees from -90 (through a whole turn) and 110 from 90.
  ASSERT_TRUE(ParseText(
      Replaced(Replaced(kBase, R"(rangeMin="0" rangeMax="90")", R"(rangeMin="-90" rangeMax="90")"),
               R"(<dof idx="0" value="90" />)", R"(<dof idx="0" value="200" />)")));
  EXPECT_EQ(m_scene->GetDofChain("hinge")->GetPredefinedConfigurationFromPool("open")->GetValue(0),
            -SimMath::PI / 2 + SimMath::dVerySmallNumber);
}

TEST_F(SceneFileTest, MissingRangesWarnAndGiveTheJointNoStops) {
  ASSERT_TRUE(ParseText(Replaced(kBase, R"( rangeMin="0" rangeMax="90")", "")));
  EXPECT_NE(Log().find("WARNING 0735: ObjectDofChain has minValue greater than its maxValue."),
            std::string::npos);
  ObjectDof* dof = m_scene->GetDofChain("hinge")->GetDof(0);
  EXPECT_NEAR(dof->GetParam_rangeMin(), SimMath::ToRad(1), 1e-15);
  EXPECT_NEAR(dof->GetParam_rangeMax(), SimMath::ToRad(-1), 1e-15);
  EXPECT_NEAR(dJointGetHingeParam(dof->GetOdeJoint(), dParamLoStop), SimMath::ToRad(1), 1e-15);
}

TEST_F(SceneFileTest, TranslationalDofIgnoresItsPosAbsAndUsesTheStartObjectsPosition) {
  ASSERT_TRUE(ParseText(Replaced(kBase, R"(type="rotational" posAbs="0.55,0,1")",
                                 R"(type="translational" posAbs="7,7,7")")));
  const double* p = m_scene->GetDofChain("hinge")->GetDof(0)->GetPosInitPtr();
  EXPECT_EQ(p[0], 1.0);
  EXPECT_EQ(p[1], 0.0);
  EXPECT_EQ(p[2], 1.0);
}

TEST_F(SceneFileTest, ChainThatDoesNotStartEnabledDoesNotHoldItsObject) {
  ASSERT_TRUE(
      ParseText(Replaced(kBase, R"(flagStartEnabled="true")", R"(flagStartEnabled="false")")));
  ObjectDofChain* hinge = m_scene->GetDofChain("hinge");
  EXPECT_FALSE(hinge->IsEnabled());
  EXPECT_FALSE(hinge->IsStartEnabled());
  EXPECT_EQ(m_scene->GetMoveableObject("door")->GetCurrentDofChain(), nullptr);
  EXPECT_EQ(m_scene->GetMoveableObject("door")->GetInitialDofChain(), nullptr);
  EXPECT_FALSE(dJointIsEnabled(hinge->GetDof(0)->GetOdeJoint()));
}

TEST_F(SceneFileTest, GeometryFlagsAreMatchedCaseSensitively) {
  struct Case {
    const char* attributes;
    bool canCollide, isFloor, isVisible;
  };
  const Case cases[] = {
      {"", true, false, true},
      {R"(canCollide="False" isFloor="TRUE" isVisible="True")", true, false, false},
      {R"(canCollide="false" isFloor="true" isVisible="false")", false, true, false},
      {R"(canCollide="no" isFloor="yes" isVisible="true")", true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attributes);
    SceneModel* scene = NewScene("flags");
    WriteText(m_dir.File("flags.xml"),
              Replaced(kBase, R"(<object geometry="box" boxSize="1,0.1,0.1" />)",
                       std::string(R"(<object geometry="box" boxSize="1,0.1,0.1" )") +
                           c.attributes + " />"));
    ASSERT_TRUE(scene->ParseXML("flags.xml"));
    ObjectGeometry* geometry = scene->GetStaticObject("frame")->GetGeometry(0);
    EXPECT_EQ(geometry->GetCanCollide(), c.canCollide);
    EXPECT_EQ(geometry->IsFloor(), c.isFloor);
    EXPECT_EQ(geometry->GetIsVisible(), c.isVisible);
  }
}

// ---------------------------------------------------------------------------------------------
// Malformed files: each ends the process with its numbered message and status 1.

// The door's poi sets followed by gesture cameras (GESTURE_CAMERAS wraps the cameras) and a
// camera with one gesture of the given poi sets (CAMERA).
#define GESTURE_CAMERAS(cameras) "</poiSets><gestureCameras>" cameras "</gestureCameras>"
#define CAMERA(name, fov, clipping, gestures)                                    \
  "<gestureCamera name=\"" name "\" fov=\"" fov "\" clippingNearFar=\"" clipping \
  "\">"                                                                          \
  "<interactionSpace size=\"1,1,1\">" gestures "</interactionSpace></gestureCamera>"
#define GESTURE(name, poiSets) "<gesture name=\"" name "\">" poiSets "</gesture>"
#define POI_SET(name, pois) "<poiSet name=\"" name "\">" pois "</poiSet>"
#define POI(name) "<poi name=\"" name "\" posRel=\"0,0,0\" />"

struct Malformed {
  const char* label;
  const char* from;
  const char* to;
  const char* message;
};

void PrintTo(const Malformed& c, std::ostream* out) { *out << c.label; }

class MalformedSceneFileTest : public SceneFileTest,
                               public ::testing::WithParamInterface<Malformed> {};

TEST_P(MalformedSceneFileTest, EndsWithItsNumberedMessage) {
  const Malformed& c = GetParam();
  // Without a replacement the file is cut off in the middle.
  const std::string base = kBase;
  const std::string text = c.from ? Replaced(base, c.from, c.to) : base.substr(0, base.size() / 2);
  EXPECT_EXIT(ParseText(text), ::testing::ExitedWithCode(1), std::string("ERROR ") + c.message);
}

const Malformed kMalformed[] = {
    {"Truncated", nullptr, nullptr, "0303"},
    {"NotXml", "<scene ", "scene ", "0303"},
    {"BadGraphicsExtension", "Kitchen.osg", "Kitchen.png", "0746: Invalid graphics file extension"},
    {"NoDotInGraphicsFile", "Kitchen.osg", "Kitchen", "0746"},
    {"MissingGraphicsFile", "Kitchen.osg", "Nowhere.osg", "747: Could not load graphics file"},
    {"EmptyObjectName", R"(name="frame" type="static")", R"(name="" type="static")", "0321"},
    {"WrongObjectType", R"(type="static")", R"(type="fixed")", "0304"},
    {"DuplicateMoveableName", R"(<compoundObject name="frame" type="static" posAbs="0,0,0">)",
     R"(<compoundObject name="door" type="moveable" posAbs="0,0,0">)", "0456"},
    {"WrongGeometry", R"(geometry="box" boxSize="1,0.1,0.1")", R"(geometry="cone")",
     "0305: Invalid geometry type!"},
    {"PlaneGeometry", R"(geometry="box" boxSize="1,0.1,0.1")", R"(geometry="plane")",
     "0491: Plane geometry"},
    {"TrimeshNodeMissing", R"(geometry="box" boxSize="1,0.1,0.1")",
     R"(geometry="trimesh" osgNode="nothing")", "0319: The OSG Node \"nothing\""},
    {"NegativeBoxSize", R"(geometry="box" boxSize="1,0.1,0.1")",
     R"(geometry="box" boxSize="1,-0.1,0.1")",
     "0782: the sizes of a box geometry must be finite numbers of at least 0."},
    // Sizes that are not finite are refused, not read as 0.
    {"BoxSizeInfinite", R"(geometry="box" boxSize="1,0.1,0.1")",
     R"(geometry="box" boxSize="1,inf,0.1")", "0782: the sizes of a box geometry"},
    {"RadiusNotANumber", R"(geometry="box" boxSize="1,0.1,0.1")",
     R"(geometry="sphere" radius="nan")", "0782: the sizes of a sphere geometry"},
    {"CylinderHeightOverflowing", R"(geometry="box" boxSize="1,0.1,0.1")",
     R"(geometry="cylinder" radius="0.5" height="1e999")", "0782: the sizes of a cylinder"},
    {"NegativeRadius", R"(geometry="box" boxSize="1,0.1,0.1")",
     R"(geometry="sphere" radius="-0.5")", "0782: the sizes of a sphere geometry"},
    {"NegativeCylinderHeight", R"(geometry="box" boxSize="1,0.1,0.1")",
     R"(geometry="cylinder" radius="0.5" height="-2")", "0782: the sizes of a cylinder geometry"},
    {"TupleTooShort", R"(posAbs="1,0,1")", R"(posAbs="1,0")", "0415"},
    {"RotationOfThreeValues", R"(posAbs="1,0,1")", R"(posAbs="1,0,1" rotAbs="90,0,1")", "0415"},
    {"PoiSetWithoutPoi", R"(<poi name="grip" posRel="0.4,0,0" />)", "", "0691"},
    {"DuplicatePoi", R"(<poi name="grip" posRel="0.4,0,0" />)",
     R"(<poi name="grip" posRel="0.4,0,0" /><poi name="grip" posRel="0,0,0" />)", "0324"},
    {"PoiAttributeWithTwoValues", R"(<poi name="grip" posRel="0.4,0,0" />)",
     R"(<poi name="grip" posRel="0.4,0,0"><attribute radius="1" pullAxis="1,0,0" /></poi>)",
     "0416"},
    {"DuplicatePoiSetInTheScene",
     R"(<objects><object geometry="box" boxSize="1,0.1,0.1" /></objects>)",
     R"(<objects><object geometry="box" boxSize="1,0.1,0.1" /></objects>
        <poiSets><poiSet name="handle"><poi name="p" posRel="0,0,0" /></poiSet></poiSets>)",
     "0337: duplicate PoiSet name."},
    {"DuplicatePoiSetInOneObject", "</poiSets>",
     R"(<poiSet name="handle"><poi name="q" posRel="0,0,0" /></poiSet></poiSets>)", "0325"},
    {"CameraFieldOfViewTooNarrow", "</poiSets>",
     GESTURE_CAMERAS(CAMERA("cam", "0.005,40", "0.1,5", GESTURE("wave", POI_SET("g", POI("h"))))),
     "0674"},
    {"CameraNearNotBeforeFar", "</poiSets>",
     GESTURE_CAMERAS(CAMERA("cam", "40,30", "2,1", GESTURE("wave", POI_SET("g", POI("h"))))),
     "0679"},
    {"CameraClippingTooClose", "</poiSets>",
     GESTURE_CAMERAS(CAMERA("cam", "40,30", "0.00001,5", GESTURE("wave", POI_SET("g", POI("h"))))),
     "680"},
    {"DuplicateCamera", "</poiSets>",
     GESTURE_CAMERAS(CAMERA("cam", "40,30", "0.1,5", GESTURE("wave", POI_SET("g", POI("h"))))
                         CAMERA("cam", "40,30", "0.1,5", GESTURE("wave", POI_SET("g", POI("h"))))),
     "0677"},
    {"GestureWithoutName", "</poiSets>",
     GESTURE_CAMERAS(CAMERA("cam", "40,30", "0.1,5", GESTURE("", POI_SET("g", POI("h"))))), "0687"},
    {"DuplicateGesture", "</poiSets>",
     GESTURE_CAMERAS(CAMERA("cam", "40,30", "0.1,5",
                            GESTURE("wave", POI_SET("g", POI("h")))
                                GESTURE("wave", POI_SET("g", POI("h"))))),
     "0686"},
    {"GestureWithoutPoiSet", "</poiSets>",
     GESTURE_CAMERAS(CAMERA("cam", "40,30", "0.1,5", GESTURE("wave", ""))),
     "0690: At least one PoiSet has to be defined in the \"gesture\" xml-element."},
    {"GesturePoiSetsShareAName", "</poiSets>",
     GESTURE_CAMERAS(CAMERA("cam", "40,30", "0.1,5",
                            GESTURE("wave", POI_SET("g", POI("h")) POI_SET("g", POI("h"))))),
     "0689"},
    {"GesturePoiSetsDifferInSize", "</poiSets>",
     GESTURE_CAMERAS(
         CAMERA("cam", "40,30", "0.1,5",
                GESTURE("wave", POI_SET("g1", POI("h")) POI_SET("g2", POI("h") POI("k"))))),
     "0698"},
    {"GesturePoiSetsDifferInPoiNames", "</poiSets>",
     GESTURE_CAMERAS(CAMERA("cam", "40,30", "0.1,5",
                            GESTURE("wave", POI_SET("g1", POI("h")) POI_SET("g2", POI("k"))))),
     "0699"},
    {"StartMissing", R"(start="door")", R"(start="window")", "0306"},
    {"StartIsStatic", R"(start="door")", R"(start="frame")", "0306"},
    {"EndMissing", R"(end="frame")", R"(end="wall")", "0307"},
    {"EndIsTheStart", R"(end="frame")", R"(end="door")",
     "0783: dof chain \"hinge\" ends at its own start object \"door\"."},
    {"WrongDofType", R"(type="rotational")", R"(type="spherical")", "0308"},
    {"AxisMissing", R"(axisAbs="0,0,1")", "", "0415"},
    {"DofAxisWithoutDirection", R"(axisAbs="0,0,1")", R"(axisAbs="0,,0")",
     "0781: dof chain \"hinge\": dof 0 has the axis \"0,,0\", which has no direction."},
    // Numbers that are not finite read as 0, so this axis has no direction either.
    {"DofAxisNotANumber", R"(axisAbs="0,0,1")", R"(axisAbs="nan,inf,0")", "0781"},
    {"ConfigurationWithTwoValues", R"(<dof idx="0" value="0" />)",
     R"(<dof idx="0" value="0" /><dof idx="1" value="0" />)", "0314"},
    {"DuplicateConfigurationId", R"(<configuration id="open">)", R"(<configuration id="closed">)",
     "0313"},
    {"ConfigurationIndexOutsideTheChain", R"(<dof idx="0" value="90" />)",
     R"(<dof idx="1" value="90" />)", "0776: dof chain \"hinge\": configuration \"open\""},
    {"NegativeConfigurationIndex", R"(<dof idx="0" value="90" />)",
     R"(<dof idx="-1" value="90" />)", "0776"},
    {"RuleWithoutName", R"(name="stiffWhenOpen")", R"(name="")",
     "0482: parsing scene rule without name!"},
    {"WrongRuleType", R"(type="AppliesAlways")", R"(type="AppliesSometimes")", "0316"},
    {"WrongConditionType", R"(type="DofValueBiggerThanParam1")", R"(type="DofValueIsLarge")",
     "0317"},
    {"WrongResultType", R"(type="DofSetParam_fResist")", R"(type="DofSetParam_colour")", "0318"},
    {"DuplicateRuleName", R"(  </rules>)", R"(<rule name="stiffWhenOpen" type="AppliesOnce" />
  </rules>)",
     "0483: duplicate scene rule name \"stiffWhenOpen\" detected!"},
    {"RuleNamesMissingChain", R"(<condition type="DofValueBiggerThanParam1" data1="hinge")",
     R"(<condition type="DofValueBiggerThanParam1" data1="gate")",
     "0772: scene rule \"stiffWhenOpen\" names the dof chain \"gate\""},
    {"RuleNamesMissingChainForActivation",
     R"(<result type="DofSetParam_fResist" data1="hinge" data2="0" param1="1" />)",
     R"(<result type="DofChainActivate" data1="gate" />)", "0772"},
    {"RuleDofIndexOutsideTheChain", R"(data1="hinge" data2="0" param1="10")",
     R"(data1="hinge" data2="3" param1="10")",
     "0773: scene rule \"stiffWhenOpen\": the dof chain \"hinge\" has no dof with index 3"},
    {"RuleNamesMissingMoveable",
     R"(<result type="DofSetParam_fResist" data1="hinge" data2="0" param1="1" />)",
     R"(<result type="MoveableCannotCollideWithStatic" data1="window" data2="frame" />)", "0774"},
    {"RuleNamesMissingStatic",
     R"(<result type="DofSetParam_fResist" data1="hinge" data2="0" param1="1" />)",
     R"(<result type="MoveableCannotCollideWithStatic" data1="door" data2="wall" />)", "0775"},
    {"RuleNamesStaticAsMoveable",
     R"(<result type="DofSetParam_fResist" data1="hinge" data2="0" param1="1" />)",
     R"(<result type="MoveableCannotCollideWithMoveable" data1="door" data2="frame" />)", "0774"},
};

INSTANTIATE_TEST_SUITE_P(Table, MalformedSceneFileTest, ::testing::ValuesIn(kMalformed),
                         [](const ::testing::TestParamInfo<Malformed>& test) {
                           return std::string(test.param.label);
                         });

// Positions, masses and ranges that are not finite read as their default 0, each with a warning
// naming the file, the element and the attribute.
TEST_F(SceneFileTest, NumbersThatAreNotFiniteWarnWhereTheyStand) {
  std::string text = Replaced(kBase, R"(<poi name="grip" posRel="0.4,0,0" />)",
                              R"(<poi name="grip" posRel="0.4,nan,0" />)");
  text = Replaced(text, R"(name="frame" type="static" posAbs="0,0,0")",
                  R"(name="frame" type="static" posAbs="0,-inf,0")");
  text = Replaced(text, R"(rangeMin="0" rangeMax="90")", R"(rangeMin="0" rangeMax="1e999")");
  ASSERT_TRUE(ParseText(text));
  const std::string file = m_dir.File("scene.xml");
  for (const std::string where :
       {"the attribute \"posRel\" of the element \"poi\" holds \"0.4,nan,0\"",
        "the attribute \"posAbs\" of the element \"compoundObject\" holds \"0,-inf,0\"",
        "the attribute \"rangeMax\" of the element \"dof\" holds \"1e999\""})
    EXPECT_NE(Log().find("WARNING 0891: \"" + file + "\": " + where +
                         ", which is not a finite number; it reads as 0."),
              std::string::npos)
        << where << "\n"
        << Log();
  EXPECT_EQ(m_scene->GetPoiSet("handle")->GetPoi(0u)->GetPosRelPtr()[1], 0.0);
}

// A number that is not finite where the scene does not keep the 0 it reads as: the warning says
// what the scene uses instead (a configuration value moved into its dof's range, the default mass
// of a moveable object).
TEST_F(SceneFileTest, NumbersThatAreNotFiniteSayWhatTheSceneUsesInstead) {
  std::string text =
      Replaced(kBase, R"(rangeMin="0" rangeMax="90")", R"(rangeMin="10" rangeMax="90")");
  text = Replaced(text, R"(<dof idx="0" value="0" />)", R"(<dof idx="0" value="nan" />)");
  text = Replaced(text, R"(posAbs="1,0,1" mass="10")", R"(posAbs="1,0,1" mass="inf")");
  ASSERT_TRUE(ParseText(text));
  const std::string file = m_dir.File("scene.xml");
  for (const std::string warning :
       {"the attribute \"value\" of the element \"dof\" holds \"nan\", which is not a finite "
        "number; it reads as 0, which the dof's range makes 10 degrees.",
        "the attribute \"mass\" of the element \"compoundObject\" holds \"inf\", which is not a "
        "finite number; it reads as 0, so the object keeps the rigid-body library's default "
        "mass."})
    EXPECT_NE(Log().find("WARNING 0891: \"" + file + "\": " + warning), std::string::npos)
        << warning << "\n"
        << Log();
}

// A chain whose last dof the editor removed is saved without dofs; the file opens again, with a
// warning, and the chain holds nothing.
TEST_F(SceneFileTest, AChainWithoutDofsIsReadBackWithAWarning) {
  std::string text = Replaced(
      kBase,
      R"(<dof type="rotational" posAbs="0.55,0,1" axisAbs="0,0,1" rangeMin="0" rangeMax="90" />)",
      "");
  const std::size_t pool = text.find("<configurationPool>");
  text.erase(pool, text.find("</configurationPool>") + 20 - pool);
  const std::size_t rules = text.find("<rules>");
  text.erase(rules, text.find("</rules>") + 8 - rules);
  ASSERT_TRUE(ParseText(text));
  Connect();
  ASSERT_EQ(m_scene->GetNumDofChains(), 1u);
  EXPECT_EQ(m_scene->GetDofChain(0u)->GetNumDof(), 0u);
  EXPECT_NE(Log().find("0449: object-dof-chain hinge"), std::string::npos);

  ASSERT_TRUE(m_scene->SaveXML("saved.xml"));
  SceneModel* second = NewScene("Second");
  ASSERT_TRUE(second->ParseXML("saved.xml"));
  EXPECT_EQ(second->GetNumDofChains(), 1u);
}

TEST_F(SceneFileTest, GestureCamerasAreReadAndTheirPoiSetsMayShareObjectPoiSetNames) {
  ASSERT_TRUE(ParseText(Replaced(
      kBase, "</poiSets>",
      GESTURE_CAMERAS(
          CAMERA("cam", "40,30", "0.1,5",
                 GESTURE("wave", POI_SET("handle", POI("h")) POI_SET("g2", POI("h"))))
              CAMERA("side", "20,20", "0.1,2", GESTURE("point", POI_SET("p", POI("h"))))))));
  MoveableObject* door = m_scene->GetMoveableObject("door");
  ASSERT_EQ(door->GetNumGestureCameras(), 2u);
  EXPECT_EQ(m_scene->GetNumGestureCameras(), 2u);
  EXPECT_NE(m_scene->GetGestureCamera("side"), nullptr);
  // Each camera gets its own interaction space and gestures.
  for (const char* name : {"cam", "side"}) {
    SCOPED_TRACE(name);
    GestureRecognition::VirtualCamera* camera = door->GetGestureCamera(std::string(name));
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->GetInteractionSpaceSize(), osg::Vec3d(1, 1, 1));
    ASSERT_EQ(camera->GetNumGestures(), 1u);
  }
  EXPECT_EQ(door->GetGestureCamera(std::string("cam"))->GetGesture(0u)->GetNumPoiSets(), 2u);
  EXPECT_NE(door->GetGestureCamera(std::string("side"))->GetGesture("point"), nullptr);
}

TEST_F(SceneFileTest, DuplicateChainNamesOnTwoObjectsEndReading) {
  const std::string lid =
      R"(<compoundObjects><compoundObject name="lid" type="moveable" posAbs="0,0,2"><objects><object geometry="box" boxSize="1,1,1" /></objects></compoundObject>)";
  const std::string chain =
      R"(<dofChains><dofChain name="hinge" start="lid" end="frame"><dofs><dof type="translational" axisAbs="0,0,1" /></dofs></dofChain>)";
  const std::string text =
      Replaced(Replaced(kBase, "<compoundObjects>", lid), "<dofChains>", chain);
  EXPECT_EXIT(ParseText(text), ::testing::ExitedWithCode(1),
              "ERROR 0453: duplicate DofChain found!");
  // Two chains of one name on the same object stop while the second is listed.
  const std::string twice = Replaced(
      kBase, "<dofChains>",
      R"(<dofChains><dofChain name="hinge" start="door" end="frame"><dofs><dof type="translational" axisAbs="0,0,1" /></dofs></dofChain>)");
  EXPECT_EXIT(ParseText(twice), ::testing::ExitedWithCode(1), "ERROR 0452");
}

// ---------------------------------------------------------------------------------------------
// Writing

TEST_F(SceneFileTest, WriterLayoutIsExact) {
  // Names that need escaping, a rotation, a poi-set transform, both chain kinds of values and a
  // rule of each writing form.
  std::string text =
      Replaced(kBase, R"(name="Small")", R"(name="Tom &amp; Jerry's &lt;scene&gt;")");
  text = Replaced(text, R"(name="frame" type="static" posAbs="0,0,0")",
                  R"(name="frame" type="static" posAbs="0,0,0" rotAbs="90,0,0,1")");
  text = Replaced(
      text, R"(<poiSet name="handle">)",
      R"(<poiSet name="handle &quot;A&quot;"><transform translate="0.5,0,0" rotate="90,0,0,1" />)");
  text = Replaced(text, R"(<configuration id="open">)", R"(<configuration id="open&amp;wide">)");
  text = Replaced(
      text, "</conditions>",
      R"(<condition type="DofChainIsActive" data1="hinge" /><condition type="AlwaysTrue" /></conditions>)");
  text = Replaced(
      text, "</results>",
      R"(<result type="MoveableCannotCollideWithStatic" data1="door" data2="frame" /><result type="DofSetParam_rangeMax" data1="hinge" data2="0" param1="45" /></results>)");
  ASSERT_TRUE(ParseText(text));
  ASSERT_TRUE(m_scene->SaveXML("out.xml"));

  const std::string expected =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "\n"
      "<scene name=\"Tom &amp; Jerry&apos;s &lt;scene&gt;\" "
      "osgSceneFile=\"Data/SceneModels/Kitchen.osg\">\n"
      "\t<compoundObjects>\n"
      "\t<!-- STATIC OBJECTS: -->\n"
      "\t\t<compoundObject name=\"frame\" type=\"static\" osgNode=\"\" color=\"1,0,0,0.5\" "
      "posAbs=\"0,0,0\" rotAbs=\"90,0,0,1\" >\n"
      "\t\t\t<objects>\n"
      "\t\t\t\t" +
      m_scene->GetStaticObject(0u)->GetGeometry(0)->GetXmlStr() +
      "\n"
      "\t\t\t</objects>\n"
      "\t\t</compoundObject>\n"
      "\t<!-- MOVEABLE OBJECTS: -->\n"
      "\t\t<compoundObject name=\"door\" type=\"moveable\" osgNode=\"\" color=\"0,1,0,0.5\" "
      "posAbs=\"1,0,1\" rotAbs=\"0,1,0,0\" mass=\"10\" >\n"
      "\t\t\t<objects>\n"
      "\t\t\t\t" +
      m_scene->GetMoveableObject(0u)->GetGeometry(0)->GetXmlStr() +
      "\n"
      "\t\t\t</objects>\n"
      "\t\t\t<poiSets>\n"
      "\t\t\t\t<poiSet name=\"handle &quot;A&quot;\" >\n"
      "\t\t\t\t\t<transform translate=\"0.5,0,0\" rotate=\"90,0,0,1\" />\n"
      "\t\t\t\t\t<poi name=\"grip\" posRel=\"0.4,0,0\" />\n"
      "\t\t\t\t</poiSet>\n"
      "\t\t\t</poiSets>\n"
      "\t\t</compoundObject>\n"
      "\t</compoundObjects>\n"
      "\t<!-- DOF CHAINS -->\n"
      "\t<dofChains>\n"
      "\t\t<dofChain name=\"hinge\" start=\"door\" end=\"frame\" flagStartEnabled=\"true\" >\n"
      "\t\t\t<dofs>\n"
      "\t\t\t\t<dof type=\"rotational\" posAbs=\"0.55,0,1\" axisAbs=\"0,0,1\" rangeMin=\"0\" "
      "rangeMax=\"90\" fResist=\"0\" velocSpring=\"0\" />\n"
      "\t\t\t</dofs>\n"
      "\t\t\t<configurationPool>\n"
      "\t\t\t\t<configuration id=\"closed\" >\n"
      "\t\t\t\t\t<dof idx=\"0\" value=\"0\" />\n"
      "\t\t\t\t</configuration>\n"
      "\t\t\t\t<configuration id=\"open&amp;wide\" >\n"
      "\t\t\t\t\t<dof idx=\"0\" value=\"90\" />\n"
      "\t\t\t\t</configuration>\n"
      "\t\t\t</configurationPool>\n"
      "\t\t</dofChain>\n"
      "\t</dofChains>\n"
      "\t<!-- RULES -->\n"
      "\t<rules>\n"
      "\t\t<rule name=\"stiffWhenOpen\" type=\"AppliesAlways\">\n"
      "\t\t\t<conditions>\n"
      "\t\t\t\t<condition type=\"DofValueBiggerThanParam1\" data1=\"hinge\" data2=\"0\" "
      "param1=\"10\" />\n"
      "\t\t\t\t<condition type=\"DofChainIsActive\" data1=\"hinge\" />\n"
      "\t\t\t\t<condition type=\"AlwaysTrue\" />\n"
      "\t\t\t</conditions>\n"
      "\t\t\t<results>\n"
      "\t\t\t\t<result type=\"DofSetParam_fResist\" data1=\"hinge\" data2=\"0\" param1=\"1\" />\n"
      "\t\t\t\t<result type=\"MoveableCannotCollideWithStatic\" data1=\"door\" data2=\"frame\" />\n"
      "\t\t\t\t<result type=\"DofSetParam_rangeMax\" data1=\"hinge\" data2=\"0\" param1=\"45\" />\n"
      "\t\t\t</results>\n"
      "\t\t</rule>\n"
      "\t</rules>\n"
      "</scene>\n";
  EXPECT_EQ(vantor::test::ReadFile(m_dir.File("out.xml")), expected);
}

TEST_F(SceneFileTest, WriterGivesEachDofAndConfigurationValueInItsOwnUnit) {
  // Three dofs (rotational, translational, rotational) and five configurations: rotational
  // ranges, spring velocities and values go back to degrees, translational ones and every
  // resistance stay as stored, and rule parameters follow the dof they act on.
  std::string text = Replaced(
      kBase,
      R"(<dofs><dof type="rotational" posAbs="0.55,0,1" axisAbs="0,0,1" rangeMin="0" rangeMax="90" /></dofs>)",
      R"(<dofs><dof type="rotational" posAbs="0.55,0,1" axisAbs="0,0,2" rangeMin="-90" rangeMax="90" fResist="3" velocSpring="10" />
             <dof type="translational" axisAbs="1,0,0" rangeMin="0" rangeMax="0.5" fResist="4" velocSpring="0.2" />
             <dof type="rotational" posAbs="0.55,0,1" axisAbs="0,1,0" rangeMin="0" rangeMax="45" /></dofs>)");
  std::string pool;
  const char* values[5][3] = {{"0", "0", "0"},
                              {"30", "0.1", "15"},
                              {"-45", "0.25", "45"},
                              {"90", "0.5", "0"},
                              {"12.5", "0.125", "30"}};
  for (int c = 0; c < 5; ++c) {
    pool += "<configuration id=\"c" + std::to_string(c) + "\">";
    for (int k = 0; k < 3; ++k)
      pool += "<dof idx=\"" + std::to_string(k) + "\" value=\"" + values[c][k] + "\" />";
    pool += "</configuration>";
  }
  const std::size_t poolStart =
      text.find("<configurationPool>") + std::string("<configurationPool>").size();
  text.replace(poolStart, text.find("</configurationPool>") - poolStart, pool);
  text = Replaced(
      text, R"(<condition type="DofValueBiggerThanParam1" data1="hinge" data2="0" param1="10" />)",
      R"(<condition type="DofValueBiggerThanParam1" data1="hinge" data2="1" param1="0.25" />)");
  text = Replaced(
      text, "</results>",
      R"(<result type="DofSetParam_velocSpring" data1="hinge" data2="0" param1="20" />)"
      R"(<result type="DofSetParam_rangeMin" data1="hinge" data2="1" param1="0.05" /></results>)");
  ASSERT_TRUE(ParseText(text));
  ASSERT_TRUE(m_scene->SaveXML("out.xml"));
  const std::string written = vantor::test::ReadFile(m_dir.File("out.xml"));

  std::string expectedChain =
      "\t\t<dofChain name=\"hinge\" start=\"door\" end=\"frame\" flagStartEnabled=\"true\" >\n"
      "\t\t\t<dofs>\n"
      "\t\t\t\t<dof type=\"rotational\" posAbs=\"0.55,0,1\" axisAbs=\"0,0,1\" rangeMin=\"-90\" "
      "rangeMax=\"90\" fResist=\"3\" velocSpring=\"10\" />\n"
      "\t\t\t\t<dof type=\"translational\" posAbs=\"1,0,1\" axisAbs=\"1,0,0\" rangeMin=\"0\" "
      "rangeMax=\"0.5\" fResist=\"4\" velocSpring=\"0.2\" />\n"
      "\t\t\t\t<dof type=\"rotational\" posAbs=\"0.55,0,1\" axisAbs=\"0,1,0\" rangeMin=\"0\" "
      "rangeMax=\"45\" fResist=\"0\" velocSpring=\"0\" />\n"
      "\t\t\t</dofs>\n"
      "\t\t\t<configurationPool>\n";
  for (int c = 0; c < 5; ++c) {
    expectedChain += "\t\t\t\t<configuration id=\"c" + std::to_string(c) + "\" >\n";
    for (int k = 0; k < 3; ++k)
      expectedChain +=
          "\t\t\t\t\t<dof idx=\"" + std::to_string(k) + "\" value=\"" + values[c][k] + "\" />\n";
    expectedChain += "\t\t\t\t</configuration>\n";
  }
  expectedChain += "\t\t\t</configurationPool>\n\t\t</dofChain>\n";
  EXPECT_NE(written.find(expectedChain), std::string::npos) << written;

  const char* expectedRule =
      "\t\t\t\t<condition type=\"DofValueBiggerThanParam1\" data1=\"hinge\" data2=\"1\" "
      "param1=\"0.25\" />\n"
      "\t\t\t</conditions>\n"
      "\t\t\t<results>\n"
      "\t\t\t\t<result type=\"DofSetParam_fResist\" data1=\"hinge\" data2=\"0\" param1=\"1\" />\n"
      "\t\t\t\t<result type=\"DofSetParam_velocSpring\" data1=\"hinge\" data2=\"0\" param1=\"20\" "
      "/>\n"
      "\t\t\t\t<result type=\"DofSetParam_rangeMin\" data1=\"hinge\" data2=\"1\" param1=\"0.05\" "
      "/>\n";
  EXPECT_NE(written.find(expectedRule), std::string::npos) << written;
}

TEST_F(SceneFileTest, SavedSceneReadsBackWithItsPoisInPlaceAndTheirAttributes) {
  std::string text = Replaced(
      kBase, R"(<poiSet name="handle">)",
      R"(<poiSet name="handle"><transform translate="0.1,0.2,0" rotate="90,0,0,1" /><transform translate="0,0,0.3" />)");
  text = Replaced(text, R"(<poi name="grip" posRel="0.4,0,0" />)",
                  R"(<poi name="grip" posRel="0.4,0,0"><attribute radius="0.1" /></poi>)");
  text = Replaced(text, "</poiSets>",
                  "</poiSets><interfaces><interface name=\"knob\" /></interfaces>");
  ASSERT_TRUE(ParseText(text));
  const osg::Vec3d before = m_scene->GetPoiSet("handle")->GetPoiPosLocal(0);
  ASSERT_TRUE(m_scene->SaveXML("saved.xml"));

  SceneModel* again = NewScene("again");
  ASSERT_TRUE(again->ParseXML("saved.xml"));
  ObjectPoiSet* set = again->GetPoiSet("handle");
  ASSERT_NE(set, nullptr);
  const osg::Vec3d after = set->GetPoiPosLocal(0);
  EXPECT_NEAR((after - before).length(), 0.0, 1e-5);
  // Poi attributes come back; interface names and colours are not written.
  ASSERT_NE(set->GetPoi(0u)->GetAttribute(ObjectPoi::A_Radius), nullptr);
  EXPECT_EQ(*set->GetPoi(0u)->GetAttribute(ObjectPoi::A_Radius), 0.1);
  EXPECT_EQ(again->GetMoveableObject(0u)->GetNumInterfaces(), 0u);
  // Kept: objects, chains, configurations and rules.
  EXPECT_EQ(again->GetDofChain("hinge")->GetNumPredefinedConfigurationsFromPool(), 2u);
  EXPECT_EQ(again->GetNumRules(), 1u);
}

TEST_F(SceneFileTest, SaveToAFileThatCannotBeOpenedWarnsAndReportsFailure) {
  ASSERT_TRUE(ParseText(kBase));
  EXPECT_FALSE(m_scene->SaveXML("no/such/folder/out.xml"));
  EXPECT_NE(
      Log().find("WARNING 0771: cannot write the scene model file \"no/such/folder/out.xml\"."),
      std::string::npos);
}

TEST_F(SceneFileTest, WritersRefuseNullObjectsAndTypesOutsideTheirTables) {
  std::ostringstream out;
  unsigned indent = 1;
  EXPECT_TRUE(
      kestrumtest::StopsWith([&] { m_scene->WriteCompoundObject(nullptr, indent, out); }, "0500"));
  SceneModelRuleCondition condition(SceneModelRuleCondition::AlwaysTrue);
  condition.SetType(static_cast<SceneModelRuleCondition::Type>(7));
  EXPECT_TRUE(kestrumtest::StopsWith([&] { m_scene->WriteRuleCondition(&condition, indent, out); },
                                     "0501"));
  SceneModelRuleResult result(SceneModelRuleResult::DofChainActivate);
  result.SetType(static_cast<SceneModelRuleResult::Type>(-1));
  EXPECT_TRUE(
      kestrumtest::StopsWith([&] { m_scene->WriteRuleResult(&result, indent, out); }, "0502"));
  // A null chain writes nothing; the counter is left as it was.
  m_scene->WriteDofChain(nullptr, indent, out);
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(indent, 1u);
}

namespace {

// Scene nodes own rigid bodies, joints, collision spaces and their links in the node tree:
// none of them is copied or moved. A geometry, a point of interest, a gesture camera and a
// gesture share what they hold with their copies instead, and a configuration copies its values.
static_assert(kestrumtest::kNeitherCopiedNorMoved<
              SceneModel, StaticObject, MoveableObject, ObjectDof, ObjectDofChain, ObjectPoiSet,
              SceneModelRule, SceneModelRuleCondition, SceneModelRuleResult>);

}  // namespace
