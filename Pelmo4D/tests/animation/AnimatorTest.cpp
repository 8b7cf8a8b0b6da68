// Animators on scene objects: the timed law, the replacement rule, steering, paths and splines,
// and smooth look-at. Needs an X display (driven from the test's thread).
#include <gtest/gtest.h>

#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include <cmath>
#include <functional>
#include <type_traits>
#include <vector>

#include "animation/Animator.h"
#include "animation/CameraClipPlanesAnimator.h"
#include "animation/FOVAnimator.h"
#include "animation/FollowSplineAnimator.h"
#include "animation/LightAttenuationAnimator.h"
#include "animation/LightColorAnimator.h"
#include "animation/LightSpotAttributesAnimator.h"
#include "animation/MultiPointReachAnimator.h"
#include "animation/PointReachAnimator.h"
#include "animation/RotationAnimator.h"
#include "animation/SmoothLookAtAnimator.h"
#include "animation/TimeGivenPointReachAnimator.h"
#include "animation/TranslationAnimator.h"
#include "math/Color3.h"
#include "scene/CameraObject.h"
#include "scene/LightObject.h"
#include "scene/PathObject.h"
#include "scene/PelmoScene.h"
#include "scene/SceneObject.h"
#include "support/EngineTestSupport.h"

using namespace Pelmo;

namespace {

// Animators refer to their objects and own nothing, so they copy member-wise; the spline animator
// owns the renderer animation it made (removed with it) and is not copied.
template <typename... T>
constexpr bool kCopyable = ((std::is_copy_constructible_v<T> && std::is_copy_assignable_v<T>)&&...);
// Checked at compile time: an animator that gains a member which cannot be copied, such as a
// unique_ptr, stops the build here.
static_assert(kCopyable<CameraClipPlanesAnimator, FOVAnimator, LightAttenuationAnimator,
                        LightColorAnimator, LightSpotAttributesAnimator, MultiPointReachAnimator,
                        PointReachAnimator, RotationAnimator, SmoothLookAtAnimator,
                        TimeGivenPointReachAnimator, TranslationAnimator> &&
              std::is_copy_assignable_v<Animator>);
static_assert(!std::is_copy_constructible_v<FollowSplineAnimator> &&
              !std::is_copy_assignable_v<FollowSplineAnimator>);

// Drives the viewer by hand, one frame for each call with an absolute time, so every test keeps a
// running clock and passes growing values. Animators advance only in these frames; counts that
// change without one show work done within the call itself.
class AnimatorTest : public testing::Test {
 protected:
  AnimatorTest() : scene(viewer->createScene("animators")) {
    viewer->showScene(scene);
    object = scene->createObject("mover");
    viewer->update(0.0f);  // the first frame only sets the clock
  }
  // One frame at the absolute time.
  void frameAt(float time) { viewer->update(time); }
  // Reads the renderer's node directly, so the checks see the transform that the animators really
  // set there.
  Ogre::Vector3 position() const { return object->getHighestAttachNode()->getPosition(); }
  Ogre::Quaternion orientation() const { return object->getHighestAttachNode()->getOrientation(); }
  // Each path gets the same name, even when a test makes two in one scene, so tests tell them
  // apart by pointer and not by name.
  PathObject* makePath(const std::vector<Vect3>& points) {
    PathObject* path = scene->createPath("path");
    path->setPoints(points);
    return path;
  }

  // Must stay the first member: the scene is created from it, and members are initialised in the
  // order of declaration.
  pelmo_test::HostedViewer viewer;
  PelmoScene* scene;
  SceneObject* object;
};

}  // namespace

// The eased law is 3u² - 2u³ of the elapsed share u: at u = 0.2 that is 0.12 - 0.016 = 0.104,
// times 10 gives 1.04, where the linear law gives 2. At u = 0.5 it gives exactly half. A time past
// the end, such as 3.0, is held at the target.
TEST_F(AnimatorTest, TranslationFollowsTheTimedLawLinearOrEased) {
  struct Case {
    bool smooth;
    float at;
    float x;
  };
  // Starts on the frame at t = 1; (0,0,0) to (10,0,0) in 1 s.
  const Case cases[] = {{true, 0.2f, 1.04f},
                        {true, 0.5f, 5.0f},
                        {false, 0.2f, 2.0f},
                        {false, 1.0f, 10.0f},
                        {true, 3.0f, 10.0f}};
  // Runs on through all the cases, since they share one viewer; each starts a second after the
  // last frame of the one before.
  float clock = 0.0f;
  for (const Case& c : cases) {
    object->setTranslation(0, 0, 0);
    object->translateTo(Vect3(10, 0, 0), 1.0f, c.smooth);
    // The first update only fixes the start time, so the object has not moved yet. The time
    // between the call and this frame does not count towards the duration.
    frameAt(clock += 1.0f);
    EXPECT_EQ(0.0f, position().x);
    frameAt(clock + c.at);
    EXPECT_NEAR(c.x, position().x, 1e-4f) << c.smooth << " " << c.at;
    // An animator is gone after the very frame in which its time runs out, so 1.0 and 3.0 leave
    // none, while 0.2 and 0.5 leave one.
    EXPECT_EQ(c.at >= 1.0f ? 0 : 1, object->getAnimatorCount());
    object->removeAllAnimators();
    clock += c.at;
  }
  // A duration of 0 reaches the target exactly in the first update, which deletes it.
  object->translateTo(Vect3(-3, 2, 1), 0.0f, true);
  frameAt(clock += 0.04f);
  // Compared exactly: the last update must set the target itself, not a value computed close to
  // it.
  EXPECT_EQ(Ogre::Vector3(-3, 2, 1), position());
  EXPECT_EQ(0, object->getAnimatorCount());
}

// A new animator ends those whose mask has a bit in common with its own: 1 & 2 is 0, so a move and
// a turn run side by side, while 3 meets both. No frame is run here, so the replacement happens
// when the animator is added.
TEST_F(AnimatorTest, NewAnimatorsReplaceThoseSharingAPropertyBit) {
  object->translateTo(Vect3(1, 0, 0), 5, false);
  object->rotateTo(Rotation(0, 1, 0), 5, false);
  EXPECT_EQ(2, object->getAnimatorCount());  // masks 1 and 2
  object->translateTo(Vect3(2, 0, 0), 5, false);
  EXPECT_EQ(2, object->getAnimatorCount());  // the first translation went
  object->reachPoint(Vect3(0, 0, 5), 1, 1);
  EXPECT_EQ(1, object->getAnimatorCount());  // mask 3 ends both
  object->rotateTo(Rotation(0, 1, 0), 5, false);
  // Mask 2 meets the reach's mask 3, so the turn ends the whole reach, its movement included.
  EXPECT_EQ(1, object->getAnimatorCount());
}

TEST_F(AnimatorTest, RotationTakesTheShortestWay) {
  const Ogre::Quaternion quarter(Ogre::Radian(Ogre::Math::HALF_PI), Ogre::Vector3::UNIT_Y);
  // The same target with the opposite sign.
  object->rotateTo(Rotation(-quarter.x, -quarter.y, -quarter.z, -quarter.w), 1, false);
  frameAt(1.0f);
  frameAt(1.5f);
  const Ogre::Quaternion half(Ogre::Radian(Ogre::Math::HALF_PI / 2), Ogre::Vector3::UNIT_Y);
  EXPECT_TRUE(orientation().equals(half, Ogre::Radian(1e-3f)));
}

TEST_F(AnimatorTest, PointReachTurnsAtLimitedRateAndLandsExactly) {
  // Looking along +z; the target lies behind.
  object->reachPoint(Vect3(0, 0, -4), 2.0f, 1.0f);
  // Unlike the timed animators, this one already moves on its first update, by the time since the
  // fixture's frame at 0.
  frameAt(0.1f);
  Vect3 angles;
  const Ogre::Quaternion q = orientation();
  Rotation(q.x, q.y, q.z, q.w).toEAR(angles);
  // The target is straight behind, so a turn to either side is equally short; only its size is
  // checked: 1 * 0.1 = 0.1 rad.
  EXPECT_NEAR(0.1f, std::fabs(angles.y), 1e-4f);  // turnSpeed * dt
  EXPECT_NEAR(0.2f, position().length(), 1e-4f);  // speed * dt along the new facing
  float t = 0.1f;
  while (object->getAnimatorCount() > 0 && t < 30.0f) frameAt(t += 0.1f);
  EXPECT_EQ(Ogre::Vector3(0, 0, -4), position());

  // A target at the object's place finishes on the first update.
  object->reachPoint(Vect3(0, 0, -4), 2.0f, 1.0f);
  frameAt(t += 0.1f);
  EXPECT_EQ(0, object->getAnimatorCount());
}

TEST_F(AnimatorTest, FollowPathVisitsEveryPointAndTimedReachFacesTheLine) {
  PathObject* path = makePath({Vect3(0, 0, 2), Vect3(2, 0, 2), Vect3(2, 0, 0)});
  object->followPath(path, 4.0f, 20.0f);
  float t = 0.0f;
  bool passedMiddle = false;
  while (object->getAnimatorCount() > 0 && t < 30.0f) {
    frameAt(t += 0.05f);
    // Compared exactly: some frame must end on the middle point itself. Steps are 4 * 0.05 = 0.2
    // long, so an animator that cut the corner or ran past it would miss the point.
    passedMiddle = passedMiddle || position() == Ogre::Vector3(2, 0, 2);
  }
  EXPECT_TRUE(passedMiddle);
  EXPECT_EQ(Ogre::Vector3(2, 0, 0), position());

  // With two arguments the number is a duration in seconds; the form with three takes a speed and
  // a turn speed.
  object->reachPoint(Vect3(2, 0, 10), 2.0f);
  frameAt(t += 0.05f);
  frameAt(t += 1.0f);
  // The first frame starts the clock, and 1 s of 2 then puts the object halfway between z = 0 and
  // z = 10.
  EXPECT_NEAR(5.0f, position().z, 1e-4f);
  EXPECT_TRUE((orientation() * Ogre::Vector3::UNIT_Z).positionEquals(Ogre::Vector3::UNIT_Z, 1e-5f));
}

TEST_F(AnimatorTest, FollowSplineNamesItsAnimationAndKeepsTheGivenTime) {
  PathObject* path = makePath({Vect3(0, 0, 0), Vect3(10, 0, 0), Vect3(10, 0, 30)});
  // These two are never given to the object, so the test itself deletes them.
  auto* first = new FollowSplineAnimator(false, object, {Vect3(0, 0, 0), Vect3(1, 0, 0)}, 1.0f);
  auto* second = new FollowSplineAnimator(false, object, {Vect3(0, 0, 0), Vect3(1, 0, 0)}, 1.0f);
  // The fixed part of the name is 21 characters long; what follows is a running number. Only the
  // difference between the two is checked, since earlier tests may have used up numbers.
  const int n = std::stoi(first->getAnimationName().substr(21));
  EXPECT_EQ("path_player_animation" + std::to_string(n + 1), second->getAnimationName());
  EXPECT_TRUE(viewer->getSceneManager()->hasAnimation(first->getAnimationName()));
  // Copied, because the animator that supplies the name is deleted before the name is looked up
  // again.
  const std::string name = first->getAnimationName();
  delete first;
  delete second;
  EXPECT_FALSE(viewer->getSceneManager()->hasAnimation(name));

  object->setTranslation(5, 5, 5);
  object->translateOverSpline(path, 4.0f);
  // The path starts at the origin, so staying at (5, 5, 5) shows that the object does not even
  // jump to the first point yet.
  frameAt(1.0f);
  EXPECT_EQ(Ogre::Vector3(5, 5, 5), position());  // nothing moves on the first update
  frameAt(3.0f);
  EXPECT_EQ(1, object->getAnimatorCount());
  EXPECT_NE(Ogre::Vector3(5, 5, 5), position());
  // 4 s after the first update the time is up, and the object stands exactly on the last point.
  frameAt(5.0f);
  EXPECT_EQ(0, object->getAnimatorCount());
  EXPECT_EQ(Ogre::Vector3(10, 0, 30), position());
  // The logged length is the sum of the straight distances between the points, 10 + 30 = 40, and
  // not that of the curve.
  EXPECT_NE(std::string::npos, vantor::test::ReadFile(viewer.dir.file("pelmo.log"))
                                   .find("Path length is=40. Duration will be 4 seconds."));
}

// None of these gives a usable travel time or speed, since the length, the speed or the time is 0.
// Each must end in its first update instead of dividing by 0 or running for ever.
TEST_F(AnimatorTest, DegeneratePathsCountAsTravelled) {
  PathObject* still = makePath({Vect3(3, 0, 0), Vect3(3, 0, 0)});
  PathObject* moving = makePath({Vect3(0, 0, 0), Vect3(1, 0, 0)});
  struct Case {
    const char* what;
    std::function<void()> start;
  };
  const Case cases[] = {
      {"zero-length spline", [&] { object->followSpline(still, 1.0f); }},
      {"zero-length timed spline", [&] { object->translateOverSpline(still, 2.0f); }},
      {"speed 0", [&] { object->followSpline(moving, 0.0f); }},
      {"time 0", [&] { object->translateOverSpline(moving, 0.0f); }},
  };
  float t = 0.0f;
  for (const Case& c : cases) {
    c.start();
    frameAt(t += 0.1f);
    EXPECT_EQ(0, object->getAnimatorCount()) << c.what;
  }
  // The last case ran over the moving path, so an animator that ends at once still puts the object
  // on the final point.
  EXPECT_EQ(Ogre::Vector3(1, 0, 0), position());
}

TEST_F(AnimatorTest, SmoothLookAtIsRateLimitedAndEndsWithItsTarget) {
  SceneObject* target = scene->createObject("target");
  target->setTranslation(10, 0, 0);
  // A first number of 0 allows no turning, so the object keeps its orientation through all these
  // frames although the target lies to the side.
  object->smoothLookAt(target, 0.0f, 1.0f);
  for (float t = 0.1f; t < 1.0f; t += 0.1f) frameAt(t);
  EXPECT_TRUE(orientation().equals(Ogre::Quaternion::IDENTITY, Ogre::Radian(1e-6f)));

  // Replaces the look-at above, as the count of 1 below confirms. The object has a quarter turn to
  // make, from +z to +x.
  object->smoothLookAt(target, 2.0f, 4.0f);
  for (float t = 1.0f; t < 6.0f; t += 0.05f) frameAt(t);
  EXPECT_TRUE((orientation() * Ogre::Vector3::UNIT_Z).positionEquals(Ogre::Vector3::UNIT_X, 1e-3f));
  EXPECT_EQ(1, object->getAnimatorCount());  // it never finishes
  // The count drops without a frame in between. A look-at that outlived its target would use a
  // destroyed object in the frame that follows.
  scene->destroyObject(target);
  EXPECT_EQ(0, object->getAnimatorCount());
  frameAt(7.0f);
}

TEST_F(AnimatorTest, StoppingTheAnimationsEndsAnimatorsOfEveryKind) {
  SceneObject* target = scene->createObject("target");
  target->setTranslation(10, 0, 0);
  LightObject* lamp = scene->createLight("lamp");
  CameraObject* camera = scene->createCamera("cam", NavigationController::NONE);
  PathObject* path = makePath({Vect3(0, 0, 0), Vect3(10, 0, 0), Vect3(10, 0, 30)});
  // What each kind of animator changes, read as numbers.
  const auto place = [&] {
    const Ogre::Vector3 p = position();
    const Ogre::Quaternion q = orientation();
    return std::vector<float>{p.x, p.y, p.z, q.w, q.x, q.y, q.z};
  };
  const auto lampColour = [&] {
    Color3 c;
    lamp->getColor(c);
    return std::vector<float>{c.r, c.g, c.b};
  };
  const auto fov = [&] { return std::vector<float>{camera->getFOV()}; };
  // The owner differs by case because a fade belongs to the lamp and a zoom to the camera; state
  // reads just the values that this kind of animator changes.
  struct Case {
    const char* what;
    SceneObject* owner;
    std::function<void()> start;
    std::function<std::vector<float>()> state;
  };
  const Case cases[] = {
      {"move", object, [&] { object->translateTo(Vect3(10, 0, 0), 5.0f, false); }, place},
      {"turn", object, [&] { object->rotateTo(Rotation(0, 2, 0), 5.0f, false); }, place},
      {"reach", object, [&] { object->reachPoint(Vect3(0, 0, -40), 1.0f, 1.0f); }, place},
      {"spline", object, [&] { object->translateOverSpline(path, 20.0f); }, place},
      {"look-at", object, [&] { object->smoothLookAt(target, 0.5f, 1.0f); }, place},
      {"fade", lamp, [&] { lamp->colorTo(Color3(0, 0, 0), 5.0f); }, lampColour},
      {"zoom", camera, [&] { camera->fovTo(0.1f, 5.0f, false); }, fov},
  };
  float t = 0.0f;
  // The test's thread drives the viewer and so is the render thread: the TS form runs at once
  // here. If it were queued, the test would wait for ever, as no other thread runs frames.
  for (const bool threadSafeForm : {false, true}) {
    for (const Case& c : cases) {
      c.start();
      for (int i = 0; i < 3; ++i) frameAt(t += 0.2f);
      // Three frames last 0.6 s, far less than any of these animators needs. One that had already
      // finished would make the check after the stop meaningless.
      ASSERT_EQ(1, c.owner->getAnimatorCount()) << c.what;
      // Read after the last running frame and compared exactly below, so a stop that jumped to the
      // target or back to the start would fail just as one that let the animator run on.
      const std::vector<float> stopped = c.state();
      if (threadSafeForm) {
        c.owner->stopAllAnimationsTS();
      } else {
        c.owner->stopAllAnimations();
      }
      EXPECT_EQ(0, c.owner->getAnimatorCount()) << c.what << " " << threadSafeForm;
      for (int i = 0; i < 3; ++i) frameAt(t += 0.2f);
      EXPECT_EQ(stopped, c.state()) << c.what << " " << threadSafeForm;
    }
  }
  // The stopped look-at is no longer one of the target's lookers.
  scene->destroyObject(target);
  frameAt(t += 0.2f);
}
