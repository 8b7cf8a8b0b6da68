// Camera objects and their navigation controllers. Needs an X display (driven from the test's
// thread).
#include <gtest/gtest.h>

#include <OgreCamera.h>
#include <OgreEntity.h>
#include <OgreSceneNode.h>

#include <cmath>
#include <functional>
#include <type_traits>

#include "core/PelmoException.h"
#include "navigation/FirstPersonNavigation.h"
#include "navigation/FollowObjectNavigation.h"
#include "navigation/FreeFlightNavigation.h"
#include "navigation/NoneNavigation.h"
#include "navigation/ViewerNavigation.h"
#include "scene/CameraObject.h"
#include "scene/PelmoScene.h"
#include "scene/SceneObject.h"
#include "support/EngineTestSupport.h"
#include "support/HeadlessOgre.h"

using namespace Pelmo;

namespace {

// Controllers that make no scene nodes own nothing and copy member-wise; the viewer controller
// destroys the pivot and eye nodes it made and is not copied.
template <typename... T>
constexpr bool kCopyable = ((std::is_copy_constructible_v<T> && std::is_copy_assignable_v<T>)&&...);
// These checks run at compile time, so a member added later that cannot be copied, such as a
// unique_ptr, stops the build instead of failing a test. The base class NavigationController is
// checked for copy assignment alone.
static_assert(kCopyable<NoneNavigation, FirstPersonNavigation, FreeFlightNavigation,
                        FollowObjectNavigation> &&
              std::is_copy_assignable_v<NavigationController>);
// Construction and assignment are checked separately because each could be left enabled by itself,
// and either one would give two controllers the same pivot and eye nodes to destroy.
static_assert(!std::is_copy_constructible_v<ViewerNavigation> &&
              !std::is_copy_assignable_v<ViewerNavigation>);

// Compares by the distance between the two points, so the tolerance covers all three axes
// together. A NaN in either vector also fails, because NaN is not less than anything. A failure is
// reported at the line inside this helper, which is why both vectors are printed to tell the calls
// apart.
void expectVector(const Ogre::Vector3& expected, const Ogre::Vector3& actual,
                  float tolerance = 1e-4f) {
  EXPECT_LT(expected.distance(actual), tolerance) << expected << " vs " << actual;
}

class CameraNavigationTest : public testing::Test {
 protected:
  // The scene comes from the viewer, so viewer has to stay declared before scene: members are
  // initialised in declaration order, whatever the initialiser list says. The scene pointer is
  // borrowed, and the fixture does not delete it.
  CameraNavigationTest() : scene(viewer->createScene("cameras")) { viewer->showScene(scene); }

  CameraObject* camera(NavigationController::NavigationMode mode) {
    return scene->createCamera("cam", mode);
  }

  pelmo_test::HostedViewer viewer;
  PelmoScene* scene;
};

}  // namespace

TEST_F(CameraNavigationTest, NewCameraDefaults) {
  CameraObject* cam = camera(NavigationController::NONE);
  EXPECT_EQ(SceneObject::CAMERA, cam->getObjectType());
  EXPECT_EQ(NavigationController::NONE, cam->getNavigationMode());
  EXPECT_FALSE(cam->isVisible());
  EXPECT_FALSE(cam->getHeadLightStatus());
  EXPECT_FLOAT_EQ(0.75f, cam->getGateHeight());
  EXPECT_FLOAT_EQ(1.33f, cam->getGateAspectRatio());
  // Both start at 0, a value the checks would reject, so the expected 0.93 can only come from the
  // call writing to its reference arguments.
  float w = 0, h = 0;
  cam->getSafeActionSize(w, h);
  EXPECT_FLOAT_EQ(0.93f, w);
  EXPECT_FLOAT_EQ(0.93f, h);
  EXPECT_FALSE(cam->getGateEnabled());
  EXPECT_FALSE(cam->getSafeActionEnabled());
  EXPECT_FLOAT_EQ(0.2f, cam->getNearClipDistance());
  EXPECT_FLOAT_EQ(1000.0f, cam->getFarClipDistance());
  EXPECT_FALSE(cam->isActive());
  Vect3 look;
  cam->getLookingDirection(look);
  EXPECT_TRUE(look.equals(Vect3(0, 0, -1)));
  cam->setRenderMode(CameraObject::WIREFRAME);
  EXPECT_EQ(CameraObject::WIREFRAME, cam->getRenderMode());
  // A value that names no mode leaves the mode alone. 3 is the only such value a RenderMode can
  // hold (its values fit in two bits); converting a wider number would be undefined.
  cam->setRenderMode(static_cast<CameraObject::RenderMode>(3));
  EXPECT_EQ(CameraObject::WIREFRAME, cam->getRenderMode());
}

TEST_F(CameraNavigationTest, ModeChangesMoveCameraAndVisibleMeshToTheNewCameraNode) {
  pelmo_test::writeCubeMesh(*viewer, viewer.dir.file("cube.mesh"));
  CameraObject* cam = camera(NavigationController::NONE);
  cam->loadMesh(viewer.dir.file("cube.mesh"));
  cam->show();
  cam->setNavigationMode(NavigationController::VIEWER);
  Ogre::SceneNode* eye = cam->getNavigationController()->getCameraNode();
  // In viewer mode the eye is a node separate from the camera object's own base node. If the two
  // were the same, the checks below could not tell whether camera and mesh had moved, so the test
  // stops here in that case.
  ASSERT_NE(cam->getHighestAttachNode(), eye);
  EXPECT_EQ(eye, cam->getOgreCamera()->getParentSceneNode());
  EXPECT_TRUE(cam->hasMesh());
  EXPECT_EQ(viewer.dir.file("cube.mesh"), cam->getMeshFile());
  EXPECT_TRUE(cam->isVisible());
  EXPECT_EQ(1u + 2u, eye->numAttachedObjects());  // camera, head light, mesh
  expectVector(Ogre::Vector3(0, 0, 10), eye->getPosition());

  // The value 5 names no mode. The refused change must leave the object whole, with the viewer
  // controller and the mesh still in place, so that a caller catching the exception can go on
  // using the camera.
  EXPECT_THROW(cam->setNavigationMode(static_cast<NavigationController::NavigationMode>(5)),
               PelmoException);
  EXPECT_EQ(NavigationController::VIEWER, cam->getNavigationMode());  // unchanged
  EXPECT_TRUE(cam->hasMesh());

  // A hidden mesh stays hidden; a camera without a visible mesh reports itself hidden.
  cam->hide();
  // Free flight steers the base node itself, so camera and mesh return from the eye to that node.
  // The move must carry the hidden state along: re-attaching the mesh must not make it visible
  // again.
  cam->setNavigationMode(NavigationController::FREE_FLIGHT);
  EXPECT_EQ(cam->getHighestAttachNode(), cam->getNavigationController()->getCameraNode());
  EXPECT_FALSE(cam->isVisible());
  EXPECT_TRUE(cam->hasMesh());
}

TEST_F(CameraNavigationTest, FactoryAndInertControllers) {
  for (auto mode : {NavigationController::NONE, NavigationController::FIRST_PERSON}) {
    // The second pass creates another camera under the same name in the same scene, so this also
    // relies on createCamera accepting a repeated name.
    CameraObject* cam = scene->createCamera("inert", mode);
    NavigationController* controller = cam->getNavigationController();
    EXPECT_EQ(cam->getHighestAttachNode(), controller->getCameraNode());
    // Every kind of input is given a value that would show if it had an effect: 'w' and a one
    // second step move a free flight camera, for instance. The orientation is compared exactly,
    // since an inert controller must not touch the node at all.
    controller->mouseDragged(1, 40, 40);
    controller->keyPressed('w');
    controller->update(1.0f, 1.0f);
    expectVector(Ogre::Vector3::ZERO, cam->getHighestAttachNode()->getPosition());
    EXPECT_TRUE(cam->getHighestAttachNode()->getOrientation() == Ogre::Quaternion::IDENTITY);
  }
  try {
    NavigationController::create(static_cast<NavigationController::NavigationMode>(5),
                                 &viewer->getEngineContext(),
                                 scene->getRoot()->getHighestAttachNode());
    // Reached when create() returns instead of throwing. FAIL() records the failure and returns
    // from the test, so the catch below does not swallow it.
    FAIL();
  } catch (const PelmoException& e) {
    EXPECT_EQ("Unknown Navigation Controller type", e.getReason());
  }
}

TEST_F(CameraNavigationTest, ViewerNavigationOrbitsPansAndZooms) {
  CameraObject* cam = camera(NavigationController::VIEWER);
  auto* nav = static_cast<ViewerNavigation*>(cam->getNavigationController());
  Ogre::SceneNode* base = cam->getHighestAttachNode();
  Ogre::SceneNode* eye = nav->getCameraNode();

  // Ten pixels to the right turn the base node by -1.3 degrees about Y, which is 0.13 degrees per
  // pixel. The turn lands on the base node, and the pivot is checked below to be still unturned.
  nav->mouseDragged(UserInputHandler::MOUSE_LMB, 10, 0);
  const Ogre::Quaternion expected(Ogre::Degree(-1.3f), Ogre::Vector3::UNIT_Y);
  EXPECT_TRUE(pelmo_test::sameRotation(expected, base->getOrientation()));
  const Ogre::Quaternion before = base->getOrientation();
  // Buttons held together arrive as the sum of their values. This pair must not count as a left
  // drag: 30 pixels at 0.13 degrees each would turn the view by 3.9 degrees.
  nav->mouseDragged(UserInputHandler::MOUSE_LMB + UserInputHandler::MOUSE_MMB, 30, 30);
  EXPECT_TRUE(pelmo_test::sameRotation(before, base->getOrientation()));
  EXPECT_TRUE(
      pelmo_test::sameRotation(Ogre::Quaternion::IDENTITY, nav->getPivotNode()->getOrientation()));

  nav->mouseDragged(UserInputHandler::MOUSE_RMB, 5, 0);  // dy = 0: no zoom
  expectVector(Ogre::Vector3(0, 0, 10), eye->getPosition());
  nav->mouseWheelMoved(1);  // 5 * 0.01 * 10 further away
  expectVector(Ogre::Vector3(0, 0, 10.5f), eye->getPosition());

  // The first drag left the base turned by -1.3 degrees. Without this reset the pan would run
  // slightly off the x axis, and the roll checked at the end would be mixed with that turn.
  base->setOrientation(Ogre::Quaternion::IDENTITY);
  base->_update(true, false);                             // as a rendered frame does
  nav->mouseDragged(UserInputHandler::MOUSE_MMB, 10, 0);  // pan: along the view's -x
  // The factor 0.105 is a hundredth of the eye's distance, which the wheel step above raised from
  // 10 to 10.5. Ten pixels therefore move the base by -0.21, and changing the wheel step changes
  // this number too.
  expectVector(Ogre::Vector3(-10 * 0.2f * 0.105f, 0, 0), base->getPosition(), 1e-3f);

  nav->mouseDragged(UserInputHandler::MOUSE_LMB + UserInputHandler::MOUSE_RMB, 10, 0);  // roll
  EXPECT_TRUE(pelmo_test::sameRotation(Ogre::Quaternion(Ogre::Degree(1.3f), Ogre::Vector3::UNIT_Z),
                                       base->getOrientation()));
}

TEST_F(CameraNavigationTest, FreeFlightMovesWhileKeysAreHeld) {
  CameraObject* cam = camera(NavigationController::FREE_FLIGHT);
  auto* nav = static_cast<FreeFlightNavigation*>(cam->getNavigationController());
  Ogre::SceneNode* base = cam->getHighestAttachNode();
  nav->keyPressed('w');
  nav->keyPressed('s');  // the last pressed wins: backwards
  // The first argument is the time and the second the length of the step. One second at the
  // default speed of 1.4 gives 1.4 units, and backwards is +z because the camera looks along -z.
  nav->update(0, 1.0f);
  expectVector(Ogre::Vector3(0, 0, 1.4f), base->getPosition());
  nav->keyReleased('s');  // stops the axis although "w" is held
  nav->update(1, 1.0f);
  expectVector(Ogre::Vector3(0, 0, 1.4f), base->getPosition());

  base->setPosition(Ogre::Vector3::ZERO);
  base->pitch(Ogre::Degree(45));
  nav->keyPressed('r');  // straight up along the parent's Y even when pitched
  // Half a second at 1.4 gives 0.7 units. Moving along the camera's own Y axis instead would split
  // the step at 45 degrees into about 0.495 on y and 0.495 on z, which the check would reject.
  nav->update(2, 0.5f);
  expectVector(Ogre::Vector3(0, 0.7f, 0), base->getPosition());
  nav->keyReleased('f');

  // Removes the 45 degree pitch so that the yaw is the whole orientation: a quarter of a second at
  // 1 rad/s is 0.25 rad about Y.
  base->setOrientation(Ogre::Quaternion::IDENTITY);
  nav->keyPressed(302);  // yaw at 1 rad/s
  nav->update(3, 0.25f);
  EXPECT_TRUE(pelmo_test::sameRotation(Ogre::Quaternion(Ogre::Radian(0.25f), Ogre::Vector3::UNIT_Y),
                                       base->getOrientation()));
}

// A copy of a controller drives the same camera node with the held keys and speed of its source,
// and leaves the node to the camera when it goes.
TEST_F(CameraNavigationTest, CopiedFreeFlightDrivesTheSameNode) {
  CameraObject* cam = camera(NavigationController::FREE_FLIGHT);
  auto* nav = static_cast<FreeFlightNavigation*>(cam->getNavigationController());
  Ogre::SceneNode* base = cam->getHighestAttachNode();
  nav->speed = 2.0f;
  nav->keyPressed('s');
  {
    // The inner scope destroys the copy before the original is used again. The copy moves the node
    // 2.0 units in one second. The original then adds 2.0 * 0.5 and reaches 3.0, which shows that
    // its node and its held key survived the copy's end.
    FreeFlightNavigation copy(*nav);
    EXPECT_EQ(copy.getMode(), NavigationController::FREE_FLIGHT);
    EXPECT_EQ(copy.getCameraNode(), base);
    copy.update(0, 1.0f);
    expectVector(Ogre::Vector3(0, 0, 2.0f), base->getPosition());
  }
  nav->update(1, 0.5f);
  expectVector(Ogre::Vector3(0, 0, 3.0f), base->getPosition());
}

TEST_F(CameraNavigationTest, FollowObjectChasesItsTargetAndIdlesWithout) {
  CameraObject* cam = camera(NavigationController::NONE);
  cam->followNode("target", 0, 1, 4);
  // Fetched after followNode, which switches the camera from the NONE mode to FOLLOW_OBJECT. A
  // pointer taken earlier would belong to the former mode, and the static_cast is not checked at
  // run time.
  auto* nav = static_cast<FollowObjectNavigation*>(cam->getNavigationController());
  EXPECT_EQ(NavigationController::FOLLOW_OBJECT, cam->getNavigationMode());
  Ogre::SceneNode* base = cam->getHighestAttachNode();

  nav->update(0, 0.5f);  // no target yet
  expectVector(Ogre::Vector3::ZERO, base->getPosition());

  // The target is created after followNode has named it, so the controller has to find it by name
  // in a later update instead of failing when it is missing at first.
  SceneObject* target = scene->createObject("target");
  target->setTranslation(2, 0, -6);
  // Brings the target's derived world transform up to date, as a rendered frame would, before the
  // controller is asked to chase it.
  target->getHighestAttachNode()->_update(true, false);
  nav->update(1, 0.5f);  // 2 * 0.5 of the way: exactly onto the goal, fully turned
  // The goal is the target plus the offset given to followNode: (2, 0, -6) + (0, 1, 4) = (2, 1,
  // -2). From there the look direction is (0, -1, -4), normalised.
  expectVector(Ogre::Vector3(2, 1, -2), base->getPosition());
  const Ogre::Vector3 look = base->getOrientation() * Ogre::Vector3::NEGATIVE_UNIT_Z;
  expectVector((Ogre::Vector3(2, 0, -6) - Ogre::Vector3(2, 1, -2)).normalisedCopy(), look);
  EXPECT_NEAR(0.0f, (base->getOrientation() * Ogre::Vector3::UNIT_X).y, 1e-5f);  // no roll
}

TEST_F(CameraNavigationTest, LookBBoxFramesTheBox) {
  CameraObject* cam = camera(NavigationController::NONE);
  // With a field of view of 90 degrees the tangent of the half angle is 1, so the expected
  // distance is the radius of the box itself. The box measures 4 by 2 by 2, which gives half of
  // sqrt(24), about 2.449.
  cam->setFOV(static_cast<float>(M_PI / 2));
  cam->lookBBox(BBox(Vect3(-1, -1, -1), Vect3(3, 1, 1)));
  EXPECT_EQ(NavigationController::VIEWER, cam->getNavigationMode());
  // The position is shared between two nodes in viewer mode: the base sits on the centre of the
  // box, (1, 0, 0), and the eye stands off from it along z.
  expectVector(Ogre::Vector3(1, 0, 0), cam->getHighestAttachNode()->getPosition());
  const float radius = 0.5f * std::sqrt(16.0f + 4.0f + 4.0f);
  expectVector(Ogre::Vector3(0, 0, radius),
               cam->getNavigationController()->getCameraNode()->getPosition());

  cam->lookBBox(BBox(Vect3(2, 2, 2), Vect3(2, 2, 2)));  // no size: the eye sits on the centre
  expectVector(Ogre::Vector3::ZERO, cam->getNavigationController()->getCameraNode()->getPosition());

  // The top view goes back to the NONE mode, which has no separate eye. The base node therefore
  // carries the whole position, 2.449 above the centre, and looks straight down.
  cam->lookBBoxInTopView(BBox(Vect3(-1, -1, -1), Vect3(3, 1, 1)));
  EXPECT_EQ(NavigationController::NONE, cam->getNavigationMode());
  expectVector(Ogre::Vector3(1, radius, 0), cam->getHighestAttachNode()->getPosition());
  expectVector(Ogre::Vector3::NEGATIVE_UNIT_Y,
               cam->getHighestAttachNode()->getOrientation() * Ogre::Vector3::NEGATIVE_UNIT_Z);

  const Ogre::Vector3 kept = cam->getHighestAttachNode()->getPosition();
  cam->lookBBoxInTopView(BBox());  // a null box leaves the camera alone
  expectVector(kept, cam->getHighestAttachNode()->getPosition());
}

// The input interface adds no destructor to its implementations' tables, and a handler cannot be
// destroyed through it.
TEST(UserInputHandlerTest, HasNoVirtualDestructorAndCannotBeDeletedThroughTheInterface) {
  EXPECT_FALSE(std::has_virtual_destructor<UserInputHandler>::value);
  EXPECT_FALSE(std::is_destructible<UserInputHandler>::value);
  // The virtual destructor belongs to NavigationController, so deleting a concrete controller
  // through that base class runs the derived destructor, which the viewer controller needs to
  // destroy its nodes.
  EXPECT_TRUE(std::has_virtual_destructor<NavigationController>::value);
}
