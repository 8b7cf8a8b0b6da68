// Scenes and the viewer's scene list, driven from the test's thread. Needs an X display.
#include <gtest/gtest.h>

#include <OgreLight.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include <functional>
#include <string>
#include <vector>

#include "core/PelmoException.h"
#include "scene/CameraObject.h"
#include "scene/LightObject.h"
#include "scene/ObjectListener.h"
#include "scene/PathObject.h"
#include "scene/PelmoScene.h"
#include "scene/SceneObject.h"
#include "support/EngineTestSupport.h"
#include "support/ReasonOf.h"

using namespace Pelmo;
using pelmo_test::reasonOf;

namespace {

// Appends "<name>:<event>" to a shared journal.
class Journal : public ObjectListener {
 public:
  // Keeps a reference to the vector but its own copy of the name. Journals given the same vector
  // record one common order across objects, so the vector must outlive them.
  Journal(std::vector<std::string>& entries_, const std::string& name_)
      : entries(entries_), name(name_) {}
  void updating(float time, float dt) override { entries.push_back(name + ":update"); }
  void destroying() override { entries.push_back(name + ":destroy"); }

 private:
  std::vector<std::string>& entries;
  std::string name;
};

// Starts each test with a tree of five objects, root included, in a scene that is created but not
// shown. Tests that need frames or lighting to reach the scene show it themselves.
class SceneTest : public testing::Test {
 protected:
  SceneTest() : scene(viewer->createScene("scene")) {
    // root > a > c ; root > b ; root > a2 (named "a" too)
    a = scene->createObject("a");
    b = scene->createObject("b");
    c = scene->createObject("c", a);
    a2 = scene->createObject("a");
  }

  // Must stay declared before scene: members are initialised in declaration order, and the
  // constructor's initialiser already calls the viewer to make the scene.
  pelmo_test::HostedViewer viewer;
  PelmoScene* scene;
  // Plain pointers the fixture does not delete. Once a test destroys an object or clears the
  // scene, the pointers to what went with it must not be used.
  SceneObject *a, *b, *c, *a2;
};

}  // namespace

TEST_F(SceneTest, TreeTextListsAndPreOrderSearch) {
  // Each level indents by two spaces, so c at depth two gets four. Siblings keep their order of
  // creation.
  EXPECT_EQ("root\n  a\n    c\n  b\n  a\n", scene->sceneTreeToString());
  std::vector<SceneObject*> all{b};  // cleared first
  scene->listObjects(all);
  // A subtree is finished before the next sibling starts, which puts c ahead of b. Had the b put
  // in beforehand been kept, the list would hold six entries and differ.
  EXPECT_EQ((std::vector<SceneObject*>{scene->getRoot(), a, c, b, a2}), all);

  EXPECT_EQ(a, scene->searchObject("a"));  // the first in pre-order
  EXPECT_TRUE(scene->containsObject("c"));
  // The empty string is matched like an ordinary name, not as a wildcard: it is missing here and
  // found once c is renamed to it.
  EXPECT_FALSE(scene->containsObject(""));
  scene->renameObject(c, "");
  EXPECT_TRUE(scene->containsObject(""));
  // Renaming by name changes just the first match. The fixture's a becomes "first", so the next
  // search for "a" reaches a2, which kept its name.
  scene->renameObject("a", "first");
  EXPECT_EQ(a2, scene->searchObject("a"));
  EXPECT_EQ("An object named 'zz' cannot be found", reasonOf([&] { scene->searchObject("zz"); }));
}

TEST_F(SceneTest, FailedChecksThrowTheirMessagesAndChangeNothing) {
  // Belongs to no scene, which makes it the wrong argument for the calls below. The test has to
  // destroy it itself at the end.
  SceneObject* loose = viewer->createObject("loose");
  const std::string before = scene->sceneTreeToString();
  // The lambdas capture by reference and run later, in the loop, so loose must stay alive until
  // then. The reasons are compared character by character, spacing and quotes included.
  const struct {
    std::function<void()> call;
    const char* reason;
  } cases[] = {
      {[&] { scene->createObject("x", loose); }, "No parent object in this scene"},
      {[&] { scene->renameObject(loose, "y"); }, "Object 'loose'not in this scene."},
      {[&] { scene->destroyObject(loose); }, "Object 'loose' not in this scene"},
      {[&] { scene->destroyObject(scene->getRoot()); },
       "Object 'root' is the root of the scene. Roots can't be destroyed."},
      {[&] { scene->attachObject(b, loose); }, "Parent object ' loose 'not in this scene."},
      {[&] { scene->attachObject(b, a); }, "Object 'b' already in the scene."},
      {[&] { scene->detachObject(loose); }, "Parent object ' loose 'not in this scene."},
      {[&] { scene->searchCamera("b"); }, "The object named 'b' is not a camera"},
  };
  for (const auto& check : cases) EXPECT_EQ(check.reason, reasonOf(check.call));
  // The text holds names and nesting, so a create, attach or destroy that was half done before its
  // check threw would show up here.
  EXPECT_EQ(before, scene->sceneTreeToString());
  viewer->destroyObject(loose);
}

TEST_F(SceneTest, DetachedObjectsCanBeAttachedAgainAnywhere) {
  // Detaching the root neither throws nor removes anything: root, a, c, b and a2 are still listed,
  // which makes five.
  scene->detachObject(scene->getRoot());  // the root stays
  EXPECT_EQ(5u, [&] {
    std::vector<SceneObject*> v;
    scene->listObjects(v);
    return v.size();
  }());

  scene->detachObject(a);
  EXPECT_FALSE(scene->containsObject(a));
  EXPECT_FALSE(scene->containsObject(c));
  EXPECT_EQ(nullptr, a->getParent());
  EXPECT_EQ(a, c->getParent());  // the subtree travels with it
  scene->attachObject(a, b);
  // The a under b is the moved one with its child c; the last line is a2, which never moved.
  EXPECT_EQ("root\n  b\n    a\n      c\n  a\n", scene->sceneTreeToString());
  // The tree text covers objects only. This checks that the scene nodes follow: the topmost node
  // of a must now hang directly under that of b.
  EXPECT_EQ(b->getHighestAttachNode(), a->getHighestAttachNode()->getParent());
}

TEST_F(SceneTest, DestroyingASubtreeDestroysDescendantsFirst) {
  std::vector<std::string> journal;
  SceneObject* d = scene->createObject("d", c);
  // These live on the stack and need no removal, because the objects they listen to are destroyed
  // before they go out of scope.
  Journal ja(journal, "a"), jc(journal, "c"), jd(journal, "d");
  a->addListener(&ja);
  c->addListener(&jc);
  d->addListener(&jd);
  scene->destroyObject(a);
  // The chain is a > c > d, so the deepest object reports first and a parent is still there while
  // its children go.
  EXPECT_EQ((std::vector<std::string>{"d:destroy", "c:destroy", "a:destroy"}), journal);
  EXPECT_EQ("root\n  b\n  a\n", scene->sceneTreeToString());
}

TEST_F(SceneTest, UpdateVisitsObjectsParentsFirstOnlyWhileShown) {
  std::vector<std::string> journal;
  Journal jr(journal, "root"), ja(journal, "a"), jb(journal, "b"), jc(journal, "c");
  scene->getRoot()->addListener(&jr);
  a->addListener(&ja);
  b->addListener(&jb);
  c->addListener(&jc);
  viewer.frames(3);
  EXPECT_TRUE(journal.empty());  // not shown
  viewer->showScene(scene);
  viewer.frames(2);  // the first of these frames advances time
  // Two rounds of four entries, one per frame. In each, c comes right after its parent a and
  // before b; a2 has no journal and leaves no entry.
  EXPECT_EQ((std::vector<std::string>{"root:update", "a:update", "c:update", "b:update",
                                      "root:update", "a:update", "c:update", "b:update"}),
            journal);
  // The journals end with this function while the objects live on in the fixture's viewer, so they
  // must be unregistered or a later event could call a dead listener.
  scene->getRoot()->removeAllListeners();
  a->removeListener(&ja);
  b->removeListener(&jb);
  c->removeListener(&jc);
}

TEST_F(SceneTest, ClearLeavesANewEmptyRootAndKeepsTheSettings) {
  scene->setSunLightEnabled(true);
  scene->setAmbientLightColor(Color3(0.5f, 0.25f, 0.125f));
  // After the clear this is just an address to compare with; the object behind it must not be
  // used.
  SceneObject* oldRoot = scene->getRoot();
  scene->clear();
  EXPECT_NE(oldRoot, scene->getRoot());
  EXPECT_EQ("root\n", scene->sceneTreeToString());
  EXPECT_EQ("scene", scene->getName());
  EXPECT_TRUE(scene->getSunLightEnabled());
  Color3 ambient;
  scene->getAmbientLightColor(ambient);
  // Channels are cut off, not rounded: 0.5 * 255 = 127.5 gives 7f, 63.75 gives 3f and 31.875 gives
  // 1f. Rounding would give #804020.
  EXPECT_EQ("#7f3f1f", ambient.toString());
  SceneObject* fresh = scene->createObject("fresh");
  EXPECT_EQ(scene->getRoot(), fresh->getParent());
}

TEST_F(SceneTest, AmbientLightActsOnlyOnTheShownScene) {
  Ogre::SceneManager* manager = viewer->getSceneManager();
  scene->setAmbientLightColor(Color3(0.5f, 0.5f, 0.5f));  // no scene shown: stored and logged
  // The setter does not throw to its caller when no scene is shown; the error ends up in the log,
  // and the colour is kept for later.
  EXPECT_NE(std::string::npos, vantor::test::ReadFile(viewer.dir.file("pelmo.log"))
                                   .find("Exception: There is not an active scene"));
  viewer->showScene(scene);
  EXPECT_EQ(Ogre::ColourValue(0, 0, 0, 1), manager->getAmbientLight());  // disabled: black
  scene->setAmbientLightEnabled(true);
  // Enabling applies the stored grey at once, without setting the colour again or running a frame.
  EXPECT_EQ(Ogre::ColourValue(0.5f, 0.5f, 0.5f, 1), manager->getAmbientLight());

  // Both scenes share one scene manager, so a hidden scene may only store its light. Its red
  // reaches the manager when it is shown.
  PelmoScene* other = viewer->createScene("other");
  other->setAmbientLightEnabled(true);
  other->setAmbientLightColor(Color3(1, 0, 0));  // not shown: the manager keeps grey
  EXPECT_EQ(Ogre::ColourValue(0.5f, 0.5f, 0.5f, 1), manager->getAmbientLight());
  viewer->showScene(other);
  EXPECT_EQ(Ogre::ColourValue(1, 0, 0, 1), manager->getAmbientLight());
}

TEST_F(SceneTest, SunShinesAlongTheRotatedZAxis) {
  Ogre::Light* sun = nullptr;
  // The sun is recognised by its place: a light whose node is a direct child of the scene's node.
  // Lights without a node are skipped.
  for (const auto& entry : viewer->getSceneManager()->getMovableObjects("Light")) {
    Ogre::SceneNode* node = entry.second->getParentSceneNode();
    if (node != nullptr && node->getParent() == scene->getSceneNode())
      sun = static_cast<Ogre::Light*>(entry.second);
  }
  ASSERT_NE(nullptr, sun);
  EXPECT_EQ(Ogre::Light::LT_DIRECTIONAL, sun->getType());
  EXPECT_FALSE(scene->getSunLightEnabled());
  // Angles are in radians. The pairs try no rotation, each axis alone, and then both together,
  // where the order of the rotations matters.
  const struct {
    float elevation, direction;
  } cases[] = {{0, 0}, {0.6f, 0}, {0, 1.2f}, {-0.4f, 2.5f}};
  for (const auto& sunCase : cases) {
    scene->setSunLightElevation(sunCase.elevation);
    scene->setSunLightDirection(sunCase.direction);
    // The right-hand rotation acts first: Z is tilted about X by the elevation, then turned about
    // Y by the direction. Elevation 0.6 alone gives about (0, -0.565, 0.825), so a positive
    // elevation points the light downwards.
    const Ogre::Vector3 expected =
        Ogre::Quaternion(Ogre::Radian(sunCase.direction), Ogre::Vector3::UNIT_Y) *
        Ogre::Quaternion(Ogre::Radian(sunCase.elevation), Ogre::Vector3::UNIT_X) *
        Ogre::Vector3::UNIT_Z;
    // No frame runs in this test, so the node transforms are brought up to date by hand before the
    // derived direction is read.
    scene->getSceneNode()->_update(true, false);
    EXPECT_LT(sun->getDerivedDirection().distance(expected), 1e-5f)
        << sunCase.elevation << " " << sunCase.direction;
  }
  // The three channels differ, so a swapped one would show. Green is checked in the stored colour,
  // blue in the specular colour of the light itself.
  scene->setSunLightColor(Color3(0.2f, 0.4f, 0.6f));
  Color3 colour;
  scene->getSunLightColor(colour);
  EXPECT_FLOAT_EQ(0.4f, colour.g);
  EXPECT_FLOAT_EQ(0.6f, sun->getSpecularColour().b);
}

TEST_F(SceneTest, TypedCamerasAreCreatedFoundAndListed) {
  CameraObject* cam = scene->createCamera("cam", NavigationController::FREE_FLIGHT, c);
  EXPECT_EQ(c, cam->getParent());
  EXPECT_EQ(NavigationController::FREE_FLIGHT, cam->getNavigationMode());
  EXPECT_EQ(cam, scene->searchCamera("cam"));
  // The null entry must be gone afterwards: the list is replaced, not extended, and holds cameras
  // alone although the tree has five other objects.
  std::vector<CameraObject*> cameras{nullptr};
  scene->listCameras(cameras);
  EXPECT_EQ((std::vector<CameraObject*>{cam}), cameras);
  SceneObject* loose = viewer->createObject();
  EXPECT_EQ("No parent object in this scene",
            reasonOf([&] { scene->createCamera("x", NavigationController::NONE, loose); }));
  viewer->destroyObject(loose);
}

// Uses its own viewer instead of the fixture, because it starts from a state without scenes.
TEST(ViewerScenesTest, SceneListIndexesAndShownScene) {
  pelmo_test::HostedViewer viewer;
  EXPECT_EQ(-1, viewer->getCurrentSceneNumber());
  EXPECT_EQ("There is not an active scene", reasonOf([&] { viewer->getCurrentScene(); }));
  PelmoScene* s0 = viewer->createScene("twin");
  PelmoScene* s1 = viewer->createScene("twin");
  PelmoScene* s2 = viewer->createScene("third");
  // Scene names may repeat; the search returns the lowest matching index.
  EXPECT_EQ(0, viewer->searchScene("twin"));
  EXPECT_EQ("No scene named 'none'", reasonOf([&] { viewer->searchScene("none"); }));
  // With three scenes the valid indexes are 0 to 2, so 3 and -1 are the nearest values outside on
  // either side.
  EXPECT_EQ("No scene with index 3. Scene count is 3", reasonOf([&] { viewer->getScene(3); }));
  EXPECT_EQ("No scene with index -1. Scene count is 3", reasonOf([&] { viewer->showScene(-1); }));

  viewer->showScene(s2);
  EXPECT_TRUE(viewer->isSceneShown());
  EXPECT_EQ(viewer->getSceneManager()->getRootSceneNode(), s2->getSceneNode()->getParent());
  viewer->showScene(s1);
  // Showing s1 took the node of s2 off the root node. The hidden scene stays in the list and keeps
  // its index.
  EXPECT_EQ(nullptr, s2->getSceneNode()->getParent());
  // Removing index 0 moves s1 from 1 to 0 and s2 from 2 to 1. Indexes held across a destroy are
  // therefore stale, while the current number follows the shown scene.
  viewer->destroyScene(0);
  EXPECT_EQ(s1, viewer->getScene(0));
  EXPECT_EQ(0, viewer->getCurrentSceneNumber());  // the shown scene stays shown
  EXPECT_EQ(1, viewer->getSceneIndex(s2));
  // s0 is already destroyed and serves as an address to look up. An unknown scene gives -1 here,
  // whereas getScene throws for a bad index.
  EXPECT_EQ(-1, viewer->getSceneIndex(s0));
  viewer->hideCurrentScene();
  EXPECT_EQ(nullptr, s1->getSceneNode()->getParent());
  EXPECT_EQ(-1, viewer->getCurrentSceneNumber());

  viewer->clear();
  EXPECT_EQ(0, viewer->getSceneCount());
  EXPECT_EQ(viewer->getDefaultCamera(), viewer->getActiveCamera());
}

TEST(ViewerScenesTest, ObjectsGetCountedNamesAndDestroyingTheActiveCameraFallsBack) {
  pelmo_test::HostedViewer viewer;
  SceneObject* first = viewer->createObject();
  CameraObject* camera = viewer->createCamera();
  SceneObject* third = viewer->createObject();
  // One counter serves objects, cameras, lights and paths alike, so the numbers run on across the
  // kinds.
  EXPECT_EQ("object_1", first->getName());
  EXPECT_EQ("object_2", camera->getName());
  EXPECT_EQ(NavigationController::VIEWER, camera->getNavigationMode());
  EXPECT_EQ("object_3", third->getName());
  LightObject* lamp = viewer->createLight();
  PathObject* route = viewer->createPath();
  EXPECT_EQ("object_4", lamp->getName());
  EXPECT_EQ("object_5", route->getName());
  viewer->destroyObject(lamp);
  viewer->destroyObject(route);
  SceneObject* named = viewer->createObject("named");
  EXPECT_EQ("named", named->getName());
  viewer->destroyObject(named);  // in no scene: the test's

  // first > third > camera (deepest), camera active.
  first->addChild(third);
  third->addChild(camera);
  viewer->useCamera(camera);
  EXPECT_EQ(camera, viewer->getActiveCamera());
  // Takes third and camera along, so none of the three pointers may be used afterwards. The active
  // camera is two levels down and must still be replaced by the default one.
  viewer->destroyObject(first);
  EXPECT_EQ(viewer->getDefaultCamera(), viewer->getActiveCamera());
  EXPECT_NE(nullptr, viewer->getInterSceneObject());
  EXPECT_EQ("InterSceneObject", viewer->getInterSceneObject()->getName());

  EXPECT_TRUE(viewer->shutdown());
  EXPECT_FALSE(viewer->isInitialized());
  EXPECT_TRUE(viewer->shutdown());  // a second shutdown does nothing
}

// Destroying through the viewer an object that is still in a scene's tree takes it out of its
// parent's child list first: the scene's walks never meet the deleted object. A null object is
// ignored.
TEST(ViewerScenesTest, DestroyingAnAttachedObjectLeavesNoDeletedChildBehind) {
  pelmo_test::HostedViewer viewer;
  PelmoScene* scene = viewer->createScene("s");
  viewer->showScene(0);
  SceneObject* a = scene->createObject("a");
  SceneObject* b = scene->createObject("b", a);
  // Sits below the object to be destroyed, so it has to vanish with b, while d next to a has to
  // stay.
  scene->createObject("c", b);
  scene->createObject("d");

  viewer->destroyObject(b);
  EXPECT_EQ(0, a->getChildrenCount());
  EXPECT_EQ("root\n  a\n  d\n", scene->sceneTreeToString());
  EXPECT_FALSE(scene->containsObject("c"));
  viewer.frames(2);  // the scene's update walks the tree

  viewer->destroyObject(nullptr);
  // The root still has a and d, so the null call removed nothing.
  EXPECT_EQ(2, scene->getRoot()->getChildrenCount());
}
