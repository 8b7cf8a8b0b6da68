// Scene objects: identity, tree, transform, looking and tracking, mesh, listeners. Needs an X
// display (driven from the test's thread).
#include <gtest/gtest.h>

#include <OgreEntity.h>
#include <OgreResourceGroupManager.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include <filesystem>
#include <functional>

#include "core/PelmoException.h"
#include "scene/CameraObject.h"
#include "scene/ObjectListener.h"
#include "scene/PelmoScene.h"
#include "scene/SceneObject.h"
#include "support/EngineTestSupport.h"
#include "support/ReasonOf.h"

using namespace Pelmo;
using pelmo_test::reasonOf;
namespace fs = std::filesystem;

namespace {

// Counts the calls it receives, so a listener registered twice shows up as double counts. The
// object is given a bare pointer to it, so the listener must outlive the object or be removed
// first.
class CountingListener : public ObjectListener {
 public:
  void updating(float, float) override { ++updates; }
  void destroying() override { ++destroys; }
  int updates = 0;
  int destroys = 0;
};

// World direction in which the object looks.
Ogre::Vector3 worldLook(SceneObject* object) {
  // The looking direction is given in the object's own space, so it is turned by the node's world
  // orientation. The node is updated first, as the derived orientation may otherwise be older than
  // the last change.
  Vect3 look;
  object->getLookingDirection(look);
  object->getHighestAttachNode()->_update(true, true);
  return (object->getHighestAttachNode()->_getDerivedOrientation() *
          Ogre::Vector3(look.x, look.y, look.z))
      .normalisedCopy();
}

class SceneObjectTest : public testing::Test {
 protected:
  SceneObjectTest() : scene(viewer->createScene("objects")) { viewer->showScene(scene); }

  // Must stay ahead of scene, whose initialiser creates the scene through the viewer.
  pelmo_test::HostedViewer viewer;
  PelmoScene* scene;
};

}  // namespace

TEST_F(SceneObjectTest, NewObjectDefaultsAndClientData) {
  SceneObject* object = scene->createObject("thing");
  EXPECT_EQ(SceneObject::OBJECT, object->getObjectType());
  EXPECT_TRUE(object->isVisible());
  EXPECT_FALSE(object->isBBoxVisible());
  EXPECT_FALSE(object->isCastingShadows());
  EXPECT_FALSE(object->isTracking());
  EXPECT_FALSE(object->hasMesh());
  EXPECT_EQ(0, object->getChildrenCount());
  Vect3 look;
  object->getLookingDirection(look);
  // A new object looks along +z in its own space.
  EXPECT_TRUE(look.equals(Vect3(0, 0, 1)));

  // A property that was not set reads as an empty string, so absent and empty cannot be told apart
  // here.
  EXPECT_EQ("", object->getUserProperty("colour"));
  object->setUserProperty("colour", "red");
  // Setting a name again replaces its value.
  object->setUserProperty("colour", "blue");
  EXPECT_EQ("blue", object->getUserProperty("colour"));
  // Erasing a name that does not exist does nothing and does not throw.
  object->eraseUserProperty("absent");
  object->eraseUserProperty("colour");
  EXPECT_EQ("", object->getUserProperty("colour"));
  object->setUserData("free text");
  EXPECT_EQ("free text", object->getUserData());
  EXPECT_EQ("No child with index 0 in object 'thing'. Child count is 0",
            reasonOf([&] { object->getChild(0); }));
}

TEST_F(SceneObjectTest, ListObjectTreeAppendsAndFiltersByType) {
  SceneObject* holder = scene->createObject("holder");
  CameraObject* camera = scene->createCamera("cam", NavigationController::NONE, holder);
  std::vector<SceneObject*> list;
  camera->listObjectTree(list);
  // The list is not cleared and the starting object is part of it, so two calls on a camera
  // without children give it twice.
  camera->listObjectTree(list);
  EXPECT_EQ((std::vector<SceneObject*>{camera, camera}), list);
  std::vector<SceneObject*> cameras;
  // The filter chooses what is listed, not where the search goes: the camera is found below
  // holder, which is itself left out.
  scene->getRoot()->listObjectTree(cameras, SceneObject::CAMERA);
  EXPECT_EQ((std::vector<SceneObject*>{camera}), cameras);
  EXPECT_EQ("Object 'cam' already has a parent.",
            reasonOf([&] { scene->getRoot()->addChild(camera); }));
}

// A detached subtree cannot be hung below itself: the object tree and the node tree would turn
// into a loop.
TEST_F(SceneObjectTest, AddChildRefusesTheObjectItselfAndItsAncestors) {
  SceneObject* top = scene->createObject("top");
  SceneObject* middle = scene->createObject("middle", top);
  SceneObject* bottom = scene->createObject("bottom", middle);
  // Detached first, since an object that still has a parent is refused for that reason, with
  // another message.
  scene->detachObject(top);
  // Covers the object itself, its child and its grandchild, so the check has to follow the parents
  // all the way up.
  for (SceneObject* parent : {top, middle, bottom}) {
    SCOPED_TRACE(parent->getName());
    EXPECT_EQ("Object 'top' cannot become a child of its own subtree.",
              reasonOf([&] { parent->addChild(top); }));
  }
  // The refused calls must leave both trees as they were: top has no parent, as object or as node,
  // and the chain below it is intact.
  EXPECT_EQ(nullptr, top->getParent());
  EXPECT_EQ(1, top->getChildrenCount());
  EXPECT_EQ(1, middle->getChildrenCount());
  EXPECT_EQ(0, bottom->getChildrenCount());
  EXPECT_EQ(nullptr, top->getHighestAttachNode()->getParent());
  scene->attachObject(top);  // the subtree is whole and can go back
  EXPECT_EQ(scene->getRoot(), top->getParent());
}

TEST_F(SceneObjectTest, TransformsAreRelativeToTheParent) {
  SceneObject* parent = scene->createObject("parent");
  SceneObject* child = scene->createObject("child", parent);
  parent->setTranslation(1, 2, 3);
  parent->setRotation(Rotation(0, static_cast<float>(M_PI / 2), 0));
  child->setTranslation(Vect3(0, 0, 1));
  child->setScaling(2, 3, 4);
  Vect3 v;
  child->getTranslation(v);
  EXPECT_TRUE(v.equals(Vect3(0, 0, 1)));
  // Brings the derived transforms up to date before the absolute position is read.
  child->getHighestAttachNode()->_update(true, true);
  // The parent's (1, 2, 3) plus the child's (0, 0, 1) turned to (1, 0, 0) gives (2, 2, 3).
  child->getAbsoluteTranslation(v);
  EXPECT_NEAR(2.0f, v.x, 1e-5f);  // +z turned a quarter about Y is +x
  EXPECT_NEAR(3.0f, v.z, 1e-5f);
  child->getScaling(v);
  EXPECT_TRUE(v.equals(Vect3(2, 3, 4)));
  Rotation r;
  parent->getRotation(r);
  // The rotation is a quaternion, whose y part is the sine of half the angle: half of a quarter
  // turn is pi / 4, about 0.707.
  EXPECT_NEAR(std::sin(M_PI / 4), r.y, 1e-6);
}

TEST_F(SceneObjectTest, LookAtTurnsTheLookingDirectionOntoTheTargetUnderATurnedParent) {
  SceneObject* parent = scene->createObject("parent");
  parent->setRotation(Rotation(0.3f, 1.0f, -0.2f));
  parent->setTranslation(1, 1, 1);
  SceneObject* looker = scene->createObject("looker", parent);
  // A looking direction other than the default +z shows that lookAt turns this axis onto the
  // target and not a fixed one.
  looker->setLookingDirection(Vect3(1, 0, 0));
  SceneObject* target = scene->createObject("target");
  target->setTranslation(-4, 2, 7);
  // Both nodes are updated before world positions are used, as the transforms have just been
  // changed.
  parent->getHighestAttachNode()->_update(true, true);
  target->getHighestAttachNode()->_update(true, true);

  looker->lookAt(target);
  Vect3 from;
  looker->getAbsoluteTranslation(from);
  // The looker has no translation of its own, so it stands at the parent's (1, 1, 1) and the
  // wanted direction is (-5, 1, 6), normalised.
  const Ogre::Vector3 wanted =
      (Ogre::Vector3(-4, 2, 7) - Ogre::Vector3(from.x, from.y, from.z)).normalisedCopy();
  EXPECT_LT(worldLook(looker).distance(wanted), 1e-4f);

  // The point is taken in world space: from (1, 1, 1) the direction is (4, 0, 0), which is +x. The
  // position in from still holds, because looking turns the object without moving it.
  looker->lookAt(Vect3(5, 1, 1));
  EXPECT_LT(worldLook(looker).distance(
                (Ogre::Vector3(5, 1, 1) - Ogre::Vector3(from.x, from.y, from.z)).normalisedCopy()),
            1e-4f);
}

TEST_F(SceneObjectTest, TrackingFollowsTheTargetEachFrameAndEndsWhenItIsDestroyed) {
  SceneObject* looker = scene->createObject("looker");
  SceneObject* target = scene->createObject("target");
  target->setTranslation(0, 0, 10);
  looker->trackObject(target);
  EXPECT_TRUE(looker->isTracking());
  // The turning happens during frames, not in trackObject itself, so frames must run before the
  // direction is checked.
  viewer.frames(2);
  EXPECT_LT(worldLook(looker).distance(Ogre::Vector3::UNIT_Z), 1e-4f);
  target->setTranslation(10, 0, 0);
  viewer.frames(1);
  EXPECT_LT(worldLook(looker).distance(Ogre::Vector3::UNIT_X), 1e-4f);

  // The looker still refers to the target here. By the end of the next frame the tracking has to
  // be over, and stopTracking may then be called with nothing tracked.
  scene->destroyObject(target);
  viewer.frames(1);
  EXPECT_FALSE(looker->isTracking());
  looker->stopTracking();
}

TEST_F(SceneObjectTest, BoneLookingNeedsAMeshWithASkeleton) {
  pelmo_test::writeCubeMesh(*viewer, viewer.dir.file("cube.mesh"));
  SceneObject* looker = scene->createObject("looker");
  SceneObject* bare = scene->createObject("bare");
  SceneObject* cube = scene->createObject("cube");
  cube->loadMesh(viewer.dir.file("cube.mesh"));
  // Tracking a whole object needs no mesh; a named part does, as the two refusals below show.
  looker->trackObject(bare);
  EXPECT_EQ("Target Object barehas no Mesh/Entity to search part head",
            reasonOf([&] { looker->lookAt(bare, "head"); }));
  // The cube has an entity but no bones, so this fails one step later than the bare object. The
  // request is refused before it replaces the tracking already set.
  EXPECT_EQ("Target Object cube has no skeleton",
            reasonOf([&] { looker->trackObject(cube, "head"); }));
  EXPECT_TRUE(looker->isTracking());  // the former tracking stays
}

TEST_F(SceneObjectTest, MeshesLoadThroughAGroupPerFolderAndShareTheMesh) {
  fs::create_directories(viewer.dir.file("meshes"));
  const std::string file = viewer.dir.file("meshes") + "/cube.mesh";
  pelmo_test::writeCubeMesh(*viewer, file);
  // The folder with its trailing slash is the name of the resource group.
  const std::string folder = viewer.dir.file("meshes") + "/";

  SceneObject* one = scene->createObject("one");
  SceneObject* two = scene->createObject("two");
  one->setCastShadows(true);  // remembered for the mesh to come
  one->hide();
  one->loadMesh(file);
  two->loadMesh(file);
  EXPECT_TRUE(Ogre::ResourceGroupManager::getSingleton().resourceGroupExists(folder));
  EXPECT_EQ(file, one->getMeshFile());
  Ogre::Entity* e1 = static_cast<Ogre::Entity*>(one->getHighestAttachNode()->getAttachedObject(0));
  Ogre::Entity* e2 = static_cast<Ogre::Entity*>(two->getHighestAttachNode()->getAttachedObject(0));
  EXPECT_EQ(e1->getMesh(), e2->getMesh());
  // One mesh is shared, but each object has an entity of its own, so the names have to differ.
  EXPECT_NE(e1->getName(), e2->getName());
  EXPECT_EQ(0u, e1->getName().find("cube.mesh"));
  EXPECT_TRUE(e1->getCastShadows());
  EXPECT_TRUE(e1->getVisible());  // a new entity shows although the object is hidden
  EXPECT_FALSE(one->isVisible());
  // The object already counts as hidden, yet the call still has to reach the entity that was
  // loaded in the meantime.
  one->hide();
  EXPECT_FALSE(e1->getVisible());

  viewer.frames(2);
  BBox box;
  two->getBBox(box);
  // The cube reaches from -0.5 to 0.5 on each axis.
  EXPECT_NEAR(-0.5f, box.getLower().x, 0.02f);  // the renderer pads mesh bounds a little
  EXPECT_NEAR(0.5f, box.getHigher().z, 0.02f);

  two->removeMesh();
  EXPECT_FALSE(two->hasMesh());
  EXPECT_EQ("", two->getMeshFile());
  // A frame is run after the removal, before the box is read again and expected to be null.
  viewer.frames(1);
  two->getBBox(box);
  EXPECT_TRUE(box.isNull());
}

TEST_F(SceneObjectTest, AFailedLoadLeavesTheObjectWithoutMesh) {
  pelmo_test::writeCubeMesh(*viewer, viewer.dir.file("cube.mesh"));
  SceneObject* object = scene->createObject("object");
  object->loadMesh(viewer.dir.file("cube.mesh"));
  // The object has a mesh at this point. The failed load does not bring it back, so the object
  // ends up with no mesh and an empty file name. The message gives the file name without its
  // folder.
  const std::string reason = reasonOf([&] { object->loadMesh(viewer.dir.file("missing.mesh")); });
  EXPECT_EQ(0u, reason.find("Exception loading mesh from file 'missing.mesh': ")) << reason;
  EXPECT_FALSE(object->hasMesh());
  EXPECT_EQ("", object->getMeshFile());
}

TEST_F(SceneObjectTest, ListenersAreToldOfFramesAndOnceOfDestruction) {
  SceneObject* object = scene->createObject("object");
  CountingListener once, twice, removed;
  object->addListener(&once);
  object->addListener(&twice);
  // Registering a listener again is not ignored: it is told once per registration.
  object->addListener(&twice);
  object->addListener(&removed);
  object->addListener(&removed);
  // One removal takes away both registrations, hence the zero counts below.
  object->removeListener(&removed);
  viewer.frames(3);  // two frames advance time
  EXPECT_EQ(2, once.updates);
  // Two registrations times two frames that advance time make 4.
  EXPECT_EQ(4, twice.updates);
  EXPECT_EQ(0, removed.updates);
  // Destroyed while the listeners are still alive on the stack, since each remaining registration
  // is called once more here.
  scene->destroyObject(object);
  EXPECT_EQ(1, once.destroys);
  EXPECT_EQ(2, twice.destroys);
  EXPECT_EQ(0, removed.destroys);
}
