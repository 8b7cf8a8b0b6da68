// Physics of a shown scene: falling, resting, bouncing and sliding objects, contact parameters by
// category key, collision events, impulses, and the physics world's life with the scene and its
// objects. Driven from the test's thread; needs an X display.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/PelmoException.h"
#include "math/Vect3.h"
#include "physics/CollisionInfo.h"
#include "physics/CollisionListener.h"
#include "physics/PhysicalInfo.h"
#include "physics/ScenePhysicalInfo.h"
#include "scene/PelmoScene.h"
#include "scene/SceneObject.h"
#include "support/EngineTestSupport.h"

using namespace Pelmo;

namespace {

struct Event {
  SceneObject* first;
  SceneObject* second;
  Vect3 position;
};

// Records every event; counts its own deletion.
class RecordingListener : public CollisionListener {
 public:
  RecordingListener(std::vector<Event>& events_, int& deletions_)
      : events(events_), deletions(deletions_) {}
  ~RecordingListener() override { ++deletions; }
  void collisionDetected(SceneObject* first, SceneObject* second, const Vect3& position) override {
    events.push_back({first, second, position});
  }

 private:
  std::vector<Event>& events;
  int& deletions;
};

class ScenePhysicsTest : public testing::Test {
 protected:
  ScenePhysicsTest() : scene(viewer->createScene("physics")) {
    viewer->showScene(scene);
    viewer->update(0.0f);  // the first frame only starts the clock
  }

  // Frames of dt seconds each.
  void run(int count, float dt) {
    for (int i = 0; i < count; ++i) {
      now += dt;
      viewer->update(static_cast<float>(now));
    }
  }

  // The plane y = 0 as a physics object.
  SceneObject* ground(std::uint32_t categoryBits = 0xFFFFFFFFu) {
    SceneObject* object = scene->createObject("ground");
    object->setPhysicalShape(SceneObject::PLANE);
    object->setPhysicalCategoryBits(categoryBits);
    object->enablePhysics();
    return object;
  }

  SceneObject* body(const std::string& name, SceneObject::PhysicalShape shape, float y,
                    std::uint32_t categoryBits = 0xFFFFFFFFu) {
    SceneObject* object = scene->createObject(name);
    object->setPhysicalShape(shape);
    object->setPhysicalSphereData(0.25f);
    object->setPhysicalCategoryBits(categoryBits);
    object->setTranslation(0.0f, y, 0.0f);
    object->enablePhysics();
    return object;
  }

  static float height(SceneObject* object) {
    Vect3 p;
    object->getTranslation(p);
    return p.y;
  }

  static float speed(SceneObject* object, int axis) {
    Vect3 v;
    object->getPhysicalSpeed(v);
    return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
  }

  // Fastest fall before the first contact and fastest rise after it, over frames of 0.01 s.
  void dropAndMeasure(SceneObject* object, float seconds, float& fall, float& rise) {
    fall = rise = 0.0f;
    bool rising = false;
    for (int i = 0; i < static_cast<int>(seconds / 0.01f); ++i) {
      run(1, 0.01f);
      const float vy = speed(object, 1);
      if (!rising) fall = std::max(fall, -vy);
      if (vy > 0.0f) rising = true;
      if (rising) rise = std::max(rise, vy);
    }
  }

  // What listeners record; declared before the viewer so that they outlive the scene, whose
  // listeners write to them up to their deletion.
  std::vector<Event> events;
  int deletions = 0;
  pelmo_test::HostedViewer viewer;
  PelmoScene* scene;
  double now = 0.0;
};

}  // namespace

TEST_F(ScenePhysicsTest, ABoxOfMassOneComesToRestOnThePlane) {
  ground();
  SceneObject* box = body("box", SceneObject::BOX, 3.0f);
  run(100, 0.04f);
  EXPECT_NEAR(0.5f, height(box), 0.001f);
  EXPECT_NEAR(0.0f, speed(box, 1), 0.01f);
}

TEST_F(ScenePhysicsTest, NewObjectsAreUnitBoxesOfMassOneWithAllCollisionBitsAndPhysicsOff) {
  SceneObject* object = scene->createObject("plain");
  EXPECT_FALSE(object->isPhysicsEnabled());
  EXPECT_EQ(0xFFFFFFFFu, object->getPhysicalCategoryBits());
  EXPECT_EQ(0xFFFFFFFFu, object->getPhysicalCollideBits());
  EXPECT_EQ(nullptr, object->getPhysicalInfo()->getGeometry());
  object->enablePhysics();
  dGeomID geometry = object->getPhysicalInfo()->getGeometry();
  ASSERT_NE(nullptr, geometry);
  ASSERT_EQ(dBoxClass, dGeomGetClass(geometry));
  dVector3 sides;
  dGeomBoxGetLengths(geometry, sides);
  EXPECT_EQ(1.0, sides[0]);
  EXPECT_EQ(1.0, sides[1]);
  EXPECT_EQ(1.0, sides[2]);
  EXPECT_EQ(1.0, object->getPhysicalInfo()->getMass().mass);
  EXPECT_EQ(0xFFFFFFFFul, dGeomGetCategoryBits(geometry));
  EXPECT_EQ(0xFFFFFFFFul, dGeomGetCollideBits(geometry));
}

TEST_F(ScenePhysicsTest, BodiesAreBuiltInATreeAtTheNodesLocalPose) {
  // Enabled outside a scene: nothing to build until the object is attached.
  SceneObject* loose = viewer->createObject("loose");
  loose->setTranslation(1.0f, 2.0f, 3.0f);
  loose->enablePhysics();
  EXPECT_EQ(nullptr, loose->getPhysicalInfo()->getBody());
  SceneObject* parent = scene->createObject("parent");
  parent->setTranslation(10.0f, 0.0f, 0.0f);
  scene->attachObject(loose, parent);
  ASSERT_NE(nullptr, loose->getPhysicalInfo()->getBody());
  const dReal* p = dBodyGetPosition(loose->getPhysicalInfo()->getBody());
  EXPECT_EQ(1.0, p[0]);  // the local pose: physics has no hierarchy
  EXPECT_EQ(2.0, p[1]);

  // Moving and turning the node move the geometry; scaling does not tell physics.
  loose->setTranslation(4.0f, 5.0f, 6.0f);
  loose->setScaling(3.0f, 3.0f, 3.0f);
  p = dGeomGetPosition(loose->getPhysicalInfo()->getGeometry());
  EXPECT_EQ(4.0, p[0]);
  dVector3 sides;
  dGeomBoxGetLengths(loose->getPhysicalInfo()->getGeometry(), sides);
  EXPECT_EQ(1.0, sides[0]);

  // A setter rebuilds the body at the physics origin and without velocity.
  loose->setPhysicalSpeed(Vect3(1.0f, 0.0f, 0.0f));
  loose->setPhysicalCategoryBits(2);
  EXPECT_EQ(0.0, dBodyGetPosition(loose->getPhysicalInfo()->getBody())[0]);
  EXPECT_EQ(0.0f, speed(loose, 0));
  EXPECT_EQ(2ul, dGeomGetCategoryBits(loose->getPhysicalInfo()->getGeometry()));
}

TEST_F(ScenePhysicsTest, MasslessObjectsArePlanesAreFixedAndDisablingKeepsThePose) {
  SceneObject* fixed = body("fixed", SceneObject::BOX, 2.0f);
  fixed->setPhysicalMass(0.0f);
  fixed->setTranslation(0.0f, 2.0f, 0.0f);
  EXPECT_NE(nullptr, fixed->getPhysicalInfo()->getGeometry());
  EXPECT_EQ(nullptr, fixed->getPhysicalInfo()->getBody());
  Vect3 unchanged(7.0f, 8.0f, 9.0f);
  fixed->getPhysicalSpeed(unchanged);
  EXPECT_TRUE(unchanged.equals(Vect3(7.0f, 8.0f, 9.0f)));

  SceneObject* plane = ground();
  plane->setTranslation(3.0f, 3.0f, 3.0f);  // the node goes back to the origin every frame
  SceneObject* falling = body("falling", SceneObject::SPHERE, 5.0f);
  run(5, 0.04f);
  EXPECT_NEAR(2.0f, height(fixed), 1e-6f);
  Vect3 at;
  plane->getTranslation(at);
  EXPECT_TRUE(at.equals(Vect3(0.0f, 0.0f, 0.0f)));

  const float last = height(falling);
  EXPECT_LT(last, 5.0f);
  falling->disablePhysics();
  EXPECT_EQ(nullptr, falling->getPhysicalInfo()->getGeometry());
  EXPECT_EQ(nullptr, falling->getPhysicalInfo()->getBody());
  run(5, 0.04f);
  EXPECT_EQ(last, height(falling));
}

TEST_F(ScenePhysicsTest, ContactParametersActByTheOrOfTheCategoryBits) {
  struct Case {
    std::uint32_t sphere, plane, key;
    bool bounces;
  };
  // Parameters under key 3 act between categories 1 and 2 and between two of category 3, not
  // between two of category 1; untouched bits (all ones) use the key 0xFFFFFFFF.
  for (const Case& c : {Case{1, 2, 3, true}, Case{3, 3, 3, true}, Case{1, 1, 3, false},
                        Case{0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, true},
                        Case{0xFFFFFFFFu, 0xFFFFFFFFu, 3, false}}) {
    SCOPED_TRACE(std::to_string(c.sphere) + " on " + std::to_string(c.plane) + ", key " +
                 std::to_string(c.key));
    scene->clear();
    scene->clearCollisionMap();
    CollisionInfo bouncy(CollisionInfo::MODE_BOUNCE, 0.0f);
    bouncy.bounce = 1.0f;
    scene->addCollisionInfo(c.key, bouncy);
    ground(c.plane);
    SceneObject* ball = body("ball", SceneObject::SPHERE, 1.0f, c.sphere);
    float fall = 0.0f, rise = 0.0f;
    dropAndMeasure(ball, 0.8f, fall, rise);
    EXPECT_GT(fall, 3.0f);
    EXPECT_EQ(c.bounces, rise > 0.5f * fall) << "fall " << fall << ", rise " << rise;
  }
}

TEST_F(ScenePhysicsTest, BounceRestitutionActsAboveTheBounceVelocity) {
  struct Case {
    float bounceVelocity;
    float lowest, highest;  // of rise over fall
  };
  // Without a bounce only the push out of the ground's surface lifts the ball a little.
  for (const Case& c : {Case{0.1f, 0.45f, 0.55f}, Case{100.0f, 0.0f, 0.15f}}) {
    SCOPED_TRACE("bounce velocity " + std::to_string(c.bounceVelocity));
    scene->clear();
    scene->clearCollisionMap();
    CollisionInfo info(CollisionInfo::MODE_BOUNCE, 0.0f);
    info.bounce = 0.5f;
    info.bounce_vel = c.bounceVelocity;
    info.mu2 = 100.0f;  // ignored without the approximation bits
    scene->addCollisionInfo(0xFFFFFFFFu, info);
    ground();
    SceneObject* ball = body("ball", SceneObject::SPHERE, 1.25f);
    float fall = 0.0f, rise = 0.0f;
    dropAndMeasure(ball, 0.8f, fall, rise);
    EXPECT_GE(rise / fall, c.lowest) << "fall " << fall << ", rise " << rise;
    EXPECT_LE(rise / fall, c.highest) << "fall " << fall << ", rise " << rise;
  }
}

TEST_F(ScenePhysicsTest, WithoutParametersContactsAreFrictionlessAndFrictionNeedsAnEntry) {
  struct Case {
    bool friction;
    float endSpeed;
  };
  for (const Case& c : {Case{false, 2.0f}, Case{true, 0.0f}}) {
    SCOPED_TRACE(c.friction ? "with friction" : "without parameters");
    scene->clear();
    scene->clearCollisionMap();
    if (c.friction) scene->addCollisionInfo(0xFFFFFFFFu, CollisionInfo(0, 10.0f));
    ground();
    SceneObject* box = body("box", SceneObject::BOX, 0.5f);
    run(10, 0.02f);  // settle
    box->setPhysicalSpeed(Vect3(2.0f, 0.0f, 0.0f));
    run(50, 0.02f);
    EXPECT_NEAR(c.endSpeed, speed(box, 0), 0.05f);
    EXPECT_LT(std::fabs(speed(box, 1)), 0.05f);  // no bounce either way
  }
}

TEST_F(ScenePhysicsTest, FramesRunSubStepsOfAtMostOneHundredthOfASecond) {
  struct Case {
    float dt;
    int steps;
  };
  for (const Case& c : {Case{0.1f, 10}, Case{1.0f / 60.0f, 2}, Case{0.01f, 1}, Case{0.04f, 4},
                        Case{0.0101f, 2}, Case{0.001f, 1}})
    EXPECT_EQ(c.steps, PelmoScene::physicsSubSteps(c.dt)) << c.dt;
}

TEST_F(ScenePhysicsTest, TouchingGeometriesReportOneEventPerSubStepAtTheMeanContactPoint) {
  scene->addCollisionListener(new RecordingListener(events, deletions));
  SceneObject* plane = ground();
  // A fixed box sunk 1 cm into the ground touches it at the four corners of its bottom face in
  // every collision pass.
  SceneObject* box = body("box", SceneObject::BOX, 0.49f);
  box->setPhysicalMass(0.0f);
  box->setTranslation(2.0f, 0.49f, -1.0f);

  struct Case {
    float dt;
    size_t events;
  };
  for (const Case& c : {Case{0.095f, 10}, Case{0.015f, 2}, Case{0.005f, 1}}) {
    SCOPED_TRACE("dt " + std::to_string(c.dt));
    events.clear();
    run(1, c.dt);
    ASSERT_EQ(c.events, events.size());
    const Event& e = events.back();
    EXPECT_TRUE((e.first == box && e.second == plane) || (e.first == plane && e.second == box));
    EXPECT_NEAR(2.0f, e.position.x, 1e-4f);
    EXPECT_NEAR(-0.01f, e.position.y, 1e-4f);
    EXPECT_NEAR(-1.0f, e.position.z, 1e-4f);
  }
}

TEST_F(ScenePhysicsTest, ListenersAreToldInOrderAndDeletedOnceByClear) {
  std::vector<Event> first, second;
  RecordingListener* once = new RecordingListener(first, deletions);
  scene->addCollisionListener(once);
  scene->addCollisionListener(once);  // already registered
  scene->addCollisionListener(new RecordingListener(second, deletions));
  ground();
  body("box", SceneObject::BOX, 0.45f);
  run(1, 0.01f);
  EXPECT_EQ(1u, first.size());
  EXPECT_EQ(1u, second.size());

  CollisionInfo kept(CollisionInfo::MODE_BOUNCE, 0.0f);
  scene->addCollisionInfo(3, kept);
  scene->clear();
  EXPECT_EQ(2, deletions);
  EXPECT_EQ(1u, scene->getPhysicalInfo()->getCollisionMap().count(3));  // outlives clear

  // Objects made after clearing take part as before.
  SceneObject* after = body("after", SceneObject::BOX, 2.0f);
  EXPECT_EQ(scene->getPhysicalInfo()->getSpace(),
            dGeomGetSpace(after->getPhysicalInfo()->getGeometry()));
  run(5, 0.04f);
  EXPECT_LT(height(after), 2.0f);

  scene->addCollisionListener(new RecordingListener(first, deletions));
  viewer->destroyScene(viewer->getSceneIndex(scene));
  EXPECT_EQ(3, deletions);
}

// Registers one more recording listener with the scene on its first event.
class ArmingListener : public RecordingListener {
 public:
  ArmingListener(PelmoScene* scene_, std::vector<Event>& own, std::vector<Event>& armed_,
                 int& deletions_)
      : RecordingListener(own, deletions_),
        scene(scene_),
        armed(armed_),
        armedDeletions(deletions_) {}
  void collisionDetected(SceneObject* first, SceneObject* second, const Vect3& position) override {
    RecordingListener::collisionDetected(first, second, position);
    if (done) return;
    done = true;
    scene->addCollisionListener(new RecordingListener(armed, armedDeletions));
  }

 private:
  PelmoScene* scene;
  std::vector<Event>& armed;
  int& armedDeletions;
  bool done = false;
};

TEST_F(ScenePhysicsTest, AListenerMayRegisterAnotherWhileItIsTold) {
  std::vector<Event> arming, after, armed;
  scene->addCollisionListener(new ArmingListener(scene, arming, armed, deletions));
  scene->addCollisionListener(new RecordingListener(after, deletions));
  ground();
  body("box", SceneObject::BOX, 0.45f);
  run(1, 0.01f);
  // Everyone registered before the event hears of it; the new listener hears from the next one.
  EXPECT_EQ(1u, arming.size());
  EXPECT_EQ(1u, after.size());
  EXPECT_EQ(0u, armed.size());
  run(1, 0.01f);
  EXPECT_EQ(2u, arming.size());
  EXPECT_EQ(2u, after.size());
  EXPECT_EQ(1u, armed.size());
  scene->clear();
  EXPECT_EQ(3, deletions);
}

// Throws from its first event, records the later ones.
class FailingOnceListener : public RecordingListener {
 public:
  using RecordingListener::RecordingListener;
  void collisionDetected(SceneObject* first, SceneObject* second, const Vect3& position) override {
    if (!failed) {
      failed = true;
      throw PelmoException("listener failed");
    }
    RecordingListener::collisionDetected(first, second, position);
  }

 private:
  bool failed = false;
};

TEST_F(ScenePhysicsTest, AListenerErrorReachesTheFrameAndLeavesTheWorldUsable) {
  scene->addCollisionListener(new FailingOnceListener(events, deletions));
  ground();
  SceneObject* box = body("box", SceneObject::BOX, 0.45f);
  SceneObject* ball = body("ball", SceneObject::SPHERE, 5.0f);
  try {
    run(1, 0.01f);
    ADD_FAILURE() << "the listener's error did not reach the frame";
  } catch (const PelmoException& e) {
    EXPECT_STREQ("listener failed", e.what());
  }
  // The collision space is not left locked: geometry can change and go, and frames run on.
  box->setTranslation(0.0f, 0.4f, 0.0f);
  scene->destroyObject(ball);
  run(1, 0.01f);
  EXPECT_EQ(1u, events.size());
}

TEST_F(ScenePhysicsTest, ImpulsesAreAppliedOnceInTheNextFrameAndDroppedWithoutABody) {
  SceneObject* box = body("box", SceneObject::BOX, 10.0f);
  box->setPhysicalMass(2.0f);
  box->setTranslation(0.0f, 10.0f, 0.0f);
  box->physicalImpulse(0.0f, 0.0f, 1.0f);
  box->physicalImpulse(0.0f, 0.0f, 1.0f);
  run(1, 0.04f);
  EXPECT_NEAR(1.0f, speed(box, 2), 1e-4f);  // both, once: 2 / mass 2
  run(1, 0.04f);
  EXPECT_NEAR(1.0f, speed(box, 2), 1e-4f);
  EXPECT_TRUE(box->getPhysicalInfo()->getImpulses().empty());

  // No body: physics off, no mass, a plane, or outside a scene.
  SceneObject* off = scene->createObject("off");
  SceneObject* massless = body("massless", SceneObject::BOX, 1.0f);
  massless->setPhysicalMass(0.0f);
  SceneObject* plane = ground();
  SceneObject* loose = viewer->createObject("loose");
  for (SceneObject* object : {off, massless, plane, loose}) object->physicalImpulse(1, 2, 3);
  run(1, 0.04f);
  for (SceneObject* object : {off, massless, plane})
    EXPECT_TRUE(object->getPhysicalInfo()->getImpulses().empty()) << object->getName();
  EXPECT_EQ(1u, loose->getPhysicalInfo()->getImpulses().size());  // not in the shown scene
  const std::string log = vantor::test::ReadFile(viewer.dir.file("pelmo.log"));
  EXPECT_NE(std::string::npos,
            log.find("Dropped 1 impulse(s) of object 'massless': it has no physics body"));
  viewer->destroyObject(loose);
}

TEST_F(ScenePhysicsTest, ObjectsLeavingTheTreeTakeTheirSubtreeOutOfThePhysicsWorld) {
  SceneObject* top = body("top", SceneObject::BOX, 5.0f);
  SceneObject* child = scene->createObject("child", top);
  child->enablePhysics();
  ASSERT_NE(nullptr, child->getPhysicalInfo()->getGeometry());

  scene->detachObject(top);
  for (SceneObject* object : {top, child}) {
    EXPECT_EQ(nullptr, object->getPhysicalInfo()->getGeometry()) << object->getName();
    EXPECT_EQ(nullptr, object->getPhysicalInfo()->getWorld()) << object->getName();
  }

  // Attached to another scene, the whole subtree joins that scene's world.
  PelmoScene* other = viewer->createScene("other");
  other->attachObject(top);
  EXPECT_EQ(other->getPhysicalInfo()->getSpace(),
            dGeomGetSpace(child->getPhysicalInfo()->getGeometry()));
  other->detachObject(top);

  // The scenes go with their worlds; the detached subtree outlives them safely.
  viewer->destroyScene(viewer->getSceneIndex(other));
  viewer->destroyScene(viewer->getSceneIndex(scene));
  viewer->destroyObject(top);
}
