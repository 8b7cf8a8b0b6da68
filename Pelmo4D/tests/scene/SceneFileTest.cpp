// The scene file: loading, saving and merging all kinds of object, the rotation forms, the error
// texts and the mended faults (failed loads, typed tops, roll-off, light types, colours). Needs an
// X display (driven from the test's thread).
#include <gtest/gtest.h>

#include <OgreLight.h>
#include <OgreSceneNode.h>

#include <fstream>

#include "core/EngineContext.h"
#include "core/PelmoException.h"
#include "navigation/FollowObjectNavigation.h"
#include "navigation/FreeFlightNavigation.h"
#include "physics/PhysicalInfo.h"
#include "physics/ScenePhysicalInfo.h"
#include "scene/AnimatedObject.h"
#include "scene/CameraObject.h"
#include "scene/LightObject.h"
#include "scene/PathObject.h"
#include "scene/PelmoScene.h"
#include "support/EngineTestSupport.h"
#include "support/ReasonOf.h"

using namespace Pelmo;
using pelmo_test::reasonOf;

namespace {

const char* const kSample = "media/scenes/sample.scene";

class SceneFileTest : public testing::Test {
 protected:
  SceneFileTest() : scene(viewer->createScene("files")) { viewer->showScene(scene); }
  std::string file(const std::string& name) const { return viewer.dir.file(name); }
  std::string write(const std::string& name, const std::string& content) const {
    viewer.dir.writeFile(name, content);
    return file(name);
  }
  // A scene file of the given scene attributes and top-level content.
  std::string sceneFile(const std::string& name, const std::string& body,
                        const std::string& attributes = "") const {
    return write(name, "<scene" + attributes + ">" + body + "</scene>");
  }

  pelmo_test::HostedViewer viewer;
  PelmoScene* scene;
};

// Every object of the tree in pre-order: its name, its kind and its depth.
struct Listed {
  std::string name;
  SceneObject::ObjectType kind;
  int depth;
  bool operator==(const Listed& o) const {
    return name == o.name && kind == o.kind && depth == o.depth;
  }
};

void listTree(SceneObject* object, int depth, std::vector<Listed>& out) {
  out.push_back({object->getName(), object->getObjectType(), depth});
  for (int i = 0; i < object->getChildrenCount(); ++i)
    listTree(object->getChild(i), depth + 1, out);
}

std::vector<Listed> listTree(SceneObject* top) {
  std::vector<Listed> out;
  listTree(top, 0, out);
  return out;
}

std::ostream& operator<<(std::ostream& out, const Listed& l) {
  return out << l.name << ":" << l.kind << "@" << l.depth;
}

}  // namespace

TEST_F(SceneFileTest, SampleWithEveryKindLoadsAndSavesStably) {
  scene->loadScene(kSample);
  EXPECT_EQ("sample", scene->getName());
  EXPECT_TRUE(scene->getSunLightEnabled());
  EXPECT_FLOAT_EQ(0.785398f, scene->getSunLightElevation());
  SceneObject* box = scene->searchObject("box");
  EXPECT_TRUE(box->hasMesh());
  EXPECT_EQ("blue", box->getUserProperty("colour"));
  EXPECT_FLOAT_EQ(2.0f, box->getAudioRollOff());
  EXPECT_FLOAT_EQ(0.8f, box->getAudioGain());
  std::vector<Vect3> points;
  scene->searchPath("track")->getPoints(points);
  EXPECT_EQ(4u, points.size());
  LightObject* lamp = scene->searchLight("lamp");
  EXPECT_TRUE(lamp->getEnabled());
  EXPECT_FLOAT_EQ(100.0f, lamp->getRange());
  LightObject* spot = scene->searchLight("spot");
  EXPECT_EQ(LightObject::SPOT, spot->getType());
  // Axis-angle form: a quarter turn about -x points the spot's -z straight down.
  EXPECT_TRUE((spot->getHighestAttachNode()->getOrientation() * Ogre::Vector3::NEGATIVE_UNIT_Z)
                  .positionEquals(Ogre::Vector3::NEGATIVE_UNIT_Y, 1e-4f));
  CameraObject* chaser = scene->searchCamera("chaser");
  ASSERT_EQ(NavigationController::FOLLOW_OBJECT, chaser->getNavigationMode());
  auto* follow = static_cast<FollowObjectNavigation*>(chaser->getNavigationController());
  EXPECT_EQ("box", follow->targetName);
  EXPECT_EQ(6.0f, follow->offset[2]);
  // Children come back grouped by kind: objects, cameras, lights, paths.
  std::vector<std::string> order;
  for (int i = 0; i < scene->getRoot()->getChildrenCount(); ++i)
    order.push_back(scene->getRoot()->getChild(i)->getName());
  EXPECT_EQ((std::vector<std::string>{"box", "overview", "chaser", "lamp", "spot", "track"}),
            order);

  // save -> load -> save gives the same bytes.
  scene->saveScene(file("first.scene"), nullptr);
  scene->loadScene(file("first.scene"));
  scene->saveScene(file("second.scene"), nullptr);
  const std::string first = vantor::test::ReadFile(file("first.scene"));
  EXPECT_FALSE(first.empty());
  EXPECT_EQ(first, vantor::test::ReadFile(file("second.scene")));
  // The roll-off is written under the name the reader reads.
  EXPECT_NE(std::string::npos, first.find("roll_off=\"2\""));
  EXPECT_EQ(std::string::npos, first.find("audio_rolloff"));
}

TEST_F(SceneFileTest, CameraModesRoundTrip) {
  const NavigationController::NavigationMode modes[] = {
      NavigationController::NONE, NavigationController::VIEWER, NavigationController::FIRST_PERSON,
      NavigationController::FREE_FLIGHT, NavigationController::FOLLOW_OBJECT};
  for (NavigationController::NavigationMode mode : modes) {
    scene->clear();
    CameraObject* camera = scene->createCamera("cam", mode);
    camera->setRenderMode(CameraObject::WIREFRAME);
    if (auto* flight = dynamic_cast<FreeFlightNavigation*>(camera->getNavigationController()))
      flight->speed = 7.5f;
    if (mode == NavigationController::FOLLOW_OBJECT) camera->followNode("target", 1, 2, 3);
    scene->saveScene(file("cam.scene"), nullptr);
    scene->loadScene(file("cam.scene"));
    CameraObject* loaded = scene->searchCamera("cam");
    EXPECT_EQ(mode, loaded->getNavigationMode());
    EXPECT_EQ(CameraObject::WIREFRAME, loaded->getRenderMode());
    if (auto* flight = dynamic_cast<FreeFlightNavigation*>(loaded->getNavigationController())) {
      EXPECT_EQ(7.5f, flight->speed);
    }
    if (auto* follow = dynamic_cast<FollowObjectNavigation*>(loaded->getNavigationController())) {
      EXPECT_EQ("target", follow->targetName);
      EXPECT_EQ(3.0f, follow->offset[2]);
    }
  }
}

TEST_F(SceneFileTest, ErrorTextsAndAFailedLoadLeavesTheScene) {
  struct Case {
    std::string body;
    std::string attributes;
    std::string reason;
  };
  const std::string root = "<object name='top'>";
  const Case cases[] = {
      {"", "", "Missing root object element."},
      {"<object/>", " sun_light_status='maybe'", "Invalid light status 'maybe'"},
      {"<object/>", " ambient_light_status='1'", "Invalid value for ambient_light_status"},
      {"<object visible='yes'/>", "", "Invalid value 'yes' for 'visible' attribute"},
      {"<object cast_shadows='no'/>", "", "Invalid value 'no' for 'cast_shadows' attribute"},
      {"<object><translation x='1' y='2'/></object>", "", "Malformed xyz triplet"},
      {"<object><rotation axisX='0' axisY='1' axisZ='0'/></object>", "",
       "Malformed rotation element"},
      {"<object><user_properties><property value='v'/></user_properties></object>", "",
       "Missing 'key' attribute in element 'property'"},
      {"<object><user_properties><property key='k'/></user_properties></object>", "",
       "Missing 'value' attribute in element 'property'"},
      {root + "<camera head_light='dim'/></object>", "", "Invalid head_light status 'dim'"},
      {root + "<camera gate='x'/></object>", "", "Invalid gate status 'x'"},
      {root + "<camera fov='wide'/></object>", "", "Exception parsing string 'wide'"},
      {root + "<camera navigation_mode='orbit'/></object>", "",
       "Unknown navigation mode named 'orbit'"},
      {root + "<camera navigation_mode='follow_node'/></object>", "",
       "Missing 'follow_node_target' attribute while using follow_target navigation mode"},
      {root + "<camera render_mode='ink'/></object>", "", "Unknown render_mode named 'ink'"},
      {root + "<light type='area'/></object>", "", "Invalid light type 'area'"},
      {root + "<light status='dim'/></object>", "", "Invalid light status 'dim'"},
      {root + "<light trace_shadows='1'/></object>", "", "Invalid 'trace_shadows' value '1'"},
      {root + "<path/></object>", "", "Missing 'point' children in 'path' element"},
      {root + "<path><point x='0' y='0' z='0'/></path></object>", "",
       "A Path MUST have at least 2 points"},
      // Refused by the renderer, not by the reader: the same kind of failure all the same.
      {root + "<camera near_clip='0'/></object>", "",
       "Exception loading '" + file("bad.scene") +
           "': Near clip distance must be greater than zero."},
  };
  scene->createObject("keeper");
  scene->setSunLightElevation(0.25f);
  for (const Case& c : cases) {
    const std::string path = sceneFile("bad.scene", c.body, c.attributes);
    EXPECT_EQ(c.reason, reasonOf([&] { scene->loadScene(path); })) << c.body;
    // The scene is as it was, and no object built before the error is left over.
    EXPECT_TRUE(scene->containsObject("keeper")) << c.body;
    EXPECT_EQ(0.25f, scene->getSunLightElevation());
  }
  EXPECT_EQ(std::string("Root element must be named 'scene': found 'stage'"),
            reasonOf([&] { scene->loadScene(write("stage.scene", "<stage/>")); }));
  EXPECT_EQ(0u, reasonOf([&] {
                  scene->loadScene(file("missing.scene"));
                }).find("Exception loading '" + file("missing.scene") + "' at line 0: "));
  SceneObject* stranger = viewer->createObject("stranger");
  EXPECT_EQ("Object 'stranger' is not in this scene.",
            reasonOf([&] { scene->saveScene(file("x.scene"), stranger); }));
  EXPECT_EQ("This scene doesn't contain an object 'stranger'",
            reasonOf([&] { scene->mergeScene(kSample, stranger); }));
  viewer->destroyObject(stranger);
  EXPECT_EQ(0u, reasonOf([&] {
                  scene->saveScene("/no/such/folder/x.scene", nullptr);
                }).find("Exception saving to file '/no/such/folder/x.scene': "));
}

TEST_F(SceneFileTest, RotationFormsAndDefaults) {
  scene->loadScene(sceneFile(
      "forms.scene",
      "<object>"
      "<object name='axis'><rotation axisX='0' axisY='2' axisZ='0' angle='1.5708'/></object>"
      "<object name='euler'><rotation angleX='0' angleY='1.5708' angleZ='0'/></object>"
      "<object name='plain'/><animated_object name='figure'/></object>"));
  // The element makes an animated object, found and listed as such.
  AnimatedObject* figure = scene->searchAnimatedObject("figure");
  EXPECT_EQ(SceneObject::ANIMATED_OBJECT, figure->getObjectType());
  std::vector<AnimatedObject*> animated = {nullptr};
  scene->listAnimatedObjects(animated);
  EXPECT_EQ(std::vector<AnimatedObject*>{figure}, animated);
  EXPECT_EQ("The object named 'plain' is not an AnimatedObject",
            reasonOf([&] { scene->searchAnimatedObject("plain"); }));
  EXPECT_EQ("unnamed", scene->getName());
  EXPECT_EQ("", scene->getRoot()->getName());  // an object element without a name
  for (const char* name : {"axis", "euler"}) {
    const Ogre::Quaternion q = scene->searchObject(name)->getHighestAttachNode()->getOrientation();
    EXPECT_TRUE((q * Ogre::Vector3::UNIT_Z).positionEquals(Ogre::Vector3::UNIT_X, 1e-4f)) << name;
  }
  LightObject* light = scene->createLight("lamp");
  light->setColor(Color3(2.0f, 0.5f, -1.0f));              // channels outside 0 .. 1
  light->setType(static_cast<LightObject::LightType>(5));  // the renderer light stays a point
  scene->saveScene(file("lamp.scene"), nullptr);
  const std::string text = vantor::test::ReadFile(file("lamp.scene"));
  EXPECT_NE(std::string::npos, text.find("color=\"#ff7f00\"")) << text;
  EXPECT_NE(std::string::npos, text.find("type=\"point\""));
  EXPECT_NE(std::string::npos,
            vantor::test::ReadFile(file("pelmo.log")).find("Un-handled light type!!!"));
  scene->loadScene(file("lamp.scene"));
  EXPECT_EQ(LightObject::POINT, scene->searchLight("lamp")->getType());
}

TEST_F(SceneFileTest, TypedTopsAndMergesKeepNamesAndLoad) {
  scene->loadScene(kSample);
  // A camera saved as the top of a subtree goes below a plain root, so the file loads.
  scene->saveScene(file("camera.scene"), scene->searchCamera("overview"));
  PelmoScene* other = viewer->createScene("other");
  other->loadScene(file("camera.scene"));
  EXPECT_EQ("root", other->getRoot()->getName());
  EXPECT_EQ(0.9f, other->searchCamera("overview")->getFOV());

  // Merging under a parent keeps the merged names, even a duplicate "root"; settings stay.
  SceneObject* holder = scene->createObject("holder");
  scene->mergeScene(file("camera.scene"), holder);
  ASSERT_EQ(1, holder->getChildrenCount());
  EXPECT_EQ("root", holder->getChild(0)->getName());
  EXPECT_EQ("overview", holder->getChild(0)->getChild(0)->getName());
  EXPECT_EQ("sample", scene->getName());

  // Every loaded or merged object, at any depth, is in this scene's physics world.
  for (SceneObject* object : {holder->getChild(0)->getChild(0), scene->searchObject("box")})
    EXPECT_EQ(scene->getPhysicalInfo()->getWorld(), object->getPhysicalInfo()->getWorld())
        << object->getName();
}

TEST_F(SceneFileTest, EveryKindKeepsItsKindAndPlaceThroughSaveAndLoad) {
  // Kinds mixed in document order, at two depths, an animated object with a mesh among them.
  scene->loadScene(
      sceneFile("kinds.scene",
                "<object name='root'>"
                "<animated_object name='figure' mesh_file='media/meshes/TestSkinned.mesh'>"
                "<camera name='eye'/>"
                "<path name='gesture'><point x='0' y='0' z='0'/><point x='1' y='0' z='0'/></path>"
                "<object name='prop'/>"
                "</animated_object>"
                "<path name='track'><point x='0' y='0' z='0'/><point x='0' y='1' z='0'/></path>"
                "<light name='lamp'/><camera name='overview'/><animated_object name='extra'/>"
                "<object name='box'/>"
                "</object>"));
  using T = SceneObject::ObjectType;
  // The reader groups children by kind: objects, cameras, lights, paths, animated objects.
  const std::vector<Listed> expected = {
      {"root", T::OBJECT, 0},          {"box", T::OBJECT, 1}, {"overview", T::CAMERA, 1},
      {"lamp", T::LIGHT, 1},           {"track", T::PATH, 1}, {"figure", T::ANIMATED_OBJECT, 1},
      {"prop", T::OBJECT, 2},          {"eye", T::CAMERA, 2}, {"gesture", T::PATH, 2},
      {"extra", T::ANIMATED_OBJECT, 1}};
  ASSERT_EQ(expected, listTree(scene->getRoot()));

  scene->saveScene(file("first.scene"), nullptr);
  const std::string first = vantor::test::ReadFile(file("first.scene"));
  EXPECT_NE(std::string::npos, first.find("<animated_object name=\"figure\"")) << first;
  scene->loadScene(file("first.scene"));
  EXPECT_EQ(expected, listTree(scene->getRoot()));
  EXPECT_TRUE(scene->searchAnimatedObject("figure")->hasMesh());
  scene->saveScene(file("second.scene"), nullptr);
  EXPECT_EQ(first, vantor::test::ReadFile(file("second.scene")));
}

TEST_F(SceneFileTest, FilesWhoseTopIsATypedObjectLoadAndMerge) {
  const std::string points = "<point x='0' y='0' z='0'/><point x='1' y='0' z='0'/>";
  struct Case {
    std::string top;  // the file's only top-level element
    std::string name;
    SceneObject::ObjectType kind;
  };
  const Case cases[] = {
      {"<camera name='eye' fov='0.7'><object name='below'/></camera>", "eye", SceneObject::CAMERA},
      {"<light name='lamp' type='spot'><object name='below'/></light>", "lamp", SceneObject::LIGHT},
      {"<path name='track'>" + points + "<object name='below'/></path>", "track",
       SceneObject::PATH},
      {"<animated_object name='figure'><object name='below'/></animated_object>", "figure",
       SceneObject::ANIMATED_OBJECT},
  };
  PelmoScene* other = viewer->createScene("other");
  SceneObject* holder = scene->createObject("holder");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Written as the older writer wrote a subtree: the typed element is the top one, after
    // text that is not an object element.
    const std::string path = sceneFile("typed.scene", "<note/>" + c.top, " name='typed'");
    other->loadScene(path);
    // The scene's root stays a plain object, as a new save of the same subtree has it.
    using T = SceneObject::ObjectType;
    EXPECT_EQ(
        (std::vector<Listed>{{"root", T::OBJECT, 0}, {c.name, c.kind, 1}, {"below", T::OBJECT, 2}}),
        listTree(other->getRoot()));
    EXPECT_EQ("typed", other->getName());

    // A merge attaches the file's top object itself.
    scene->mergeScene(path, holder);
    ASSERT_EQ(1, holder->getChildrenCount());
    EXPECT_EQ((std::vector<Listed>{{c.name, c.kind, 0}, {"below", T::OBJECT, 1}}),
              listTree(holder->getChild(0)));
    scene->destroyObject(holder->getChild(0));
  }
  // The typed top is read as that kind, with its own attributes.
  other->loadScene(sceneFile("eye.scene", cases[0].top));
  EXPECT_EQ(0.7f, other->searchCamera("eye")->getFOV());
  // A plain object element still comes first, wherever it stands.
  other->loadScene(sceneFile("both.scene", cases[0].top + "<object name='plain'/>"));
  EXPECT_EQ("plain", other->getRoot()->getName());
}

TEST_F(SceneFileTest, LoadedAndMergedObjectsTakeGeneratedNumbersAndKeepTheirNames) {
  const std::string points = "<point x='0' y='0' z='0'/><point x='1' y='0' z='0'/>";
  struct Case {
    std::string kind;
    std::string content;  // what an element of the kind needs inside
    SceneObject::ObjectType type;
  };
  const Case cases[] = {
      {"object", "", SceneObject::OBJECT},
      {"camera", "", SceneObject::CAMERA},
      {"light", "", SceneObject::LIGHT},
      {"path", points, SceneObject::PATH},
      {"animated_object", "", SceneObject::ANIMATED_OBJECT},
  };
  // The number the next unnamed object gets; every object made from a file takes one as well.
  int next = 1;
  const auto expectNextUnnamed = [&] {
    SceneObject* probe = viewer->createObject();
    EXPECT_EQ("object_" + std::to_string(next++), probe->getName());
    viewer->destroyObject(probe);
  };
  using T = SceneObject::ObjectType;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    // Three objects: a plain top with two children of the case's kind.
    std::string body = "<object name='top'>";
    for (const char* name : {"a", "b"})
      body += "<" + c.kind + " name='" + name + "'>" + c.content + "</" + c.kind + ">";
    const std::string path = sceneFile("three.scene", body + "</object>");

    expectNextUnnamed();
    scene->loadScene(path);
    next += 3;
    expectNextUnnamed();
    SceneObject* holder = scene->createObject("holder");
    scene->mergeScene(path, holder);
    next += 3;
    expectNextUnnamed();

    // The objects carry the file's names only: listed, found and saved so.
    const std::vector<Listed> expected = {
        {"top", T::OBJECT, 0}, {"a", c.type, 1}, {"b", c.type, 1}, {"holder", T::OBJECT, 1},
        {"top", T::OBJECT, 2}, {"a", c.type, 3}, {"b", c.type, 3}};
    EXPECT_EQ(expected, listTree(scene->getRoot()));
    EXPECT_EQ(scene->getRoot()->getChild(0), scene->searchObject("a"));
    for (int n = 1; n < next; ++n)
      EXPECT_FALSE(scene->containsObject("object_" + std::to_string(n))) << n;
    scene->saveScene(file("saved.scene"), nullptr);
    EXPECT_EQ(std::string::npos, vantor::test::ReadFile(file("saved.scene")).find("object_"));
  }
  // A load that fails has still made the objects built before the error.
  const std::string bad = sceneFile(
      "bad.scene",
      "<object name='top'><object name='a'/><path name='p'><point x='0' y='0' z='0'/></path>"
      "</object>");
  EXPECT_EQ("A Path MUST have at least 2 points", reasonOf([&] { scene->loadScene(bad); }));
  next += 3;
  expectNextUnnamed();
}

TEST_F(SceneFileTest, FilesThatCannotBeReadAreRefusedNamingThePath) {
  const pelmo_test::UnreadableFiles files =
      pelmo_test::makeUnreadableFiles(viewer.dir, "<scene><object name=\"caf");
  scene->createObject("keeper");
  for (const bool merging : {false, true}) {
    const auto read = [&](const std::string& path) {
      return reasonOf([&] {
        if (merging)
          scene->mergeScene(path, scene->getRoot());
        else
          scene->loadScene(path);
      });
    };
    for (const std::string& path : {files.folder, files.failingReads})
      EXPECT_EQ("Exception loading '" + path + "' at line 0: Failed to open file", read(path));
    // Parsed from a copy with zero bytes behind the text: an error, nothing read past it.
    EXPECT_EQ(0u, read(files.cutCharacter)
                      .find("Exception loading '" + files.cutCharacter + "' at line 1: "));
    EXPECT_TRUE(scene->containsObject("keeper"));
  }
}
