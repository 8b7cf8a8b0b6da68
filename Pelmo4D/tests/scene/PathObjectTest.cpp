// Path objects: points, line strip, length, the spline helpers and the scene's typed path
// operations. Needs an X display (driven from the test's thread).
#include <gtest/gtest.h>

#include <OgreMeshManager.h>
#include <OgreSimpleSpline.h>

#include "core/OgreUtils.h"
#include "scene/PathObject.h"
#include "scene/PelmoScene.h"
#include "support/EngineTestSupport.h"
#include "support/ReasonOf.h"

using namespace Pelmo;
using pelmo_test::reasonOf;

namespace {

class PathObjectTest : public testing::Test {
 protected:
  PathObjectTest() : scene(viewer->createScene("paths")) { viewer->showScene(scene); }
  std::string log() const { return vantor::test::ReadFile(viewer.dir.file("pelmo.log")); }
  static size_t meshCount() {
    size_t count = 0;
    for (auto it = Ogre::MeshManager::getSingleton().getResourceIterator(); it.hasMoreElements();
         it.moveNext())
      ++count;
    return count;
  }

  pelmo_test::HostedViewer viewer;
  PelmoScene* scene;
};

size_t countOf(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

}  // namespace

TEST_F(PathObjectTest, PointsLengthAndLineStrip) {
  PathObject* path = scene->createPath("route");
  EXPECT_EQ(SceneObject::PATH, path->getObjectType());
  EXPECT_FALSE(path->hasMesh());
  EXPECT_EQ(0.0f, path->getLength());

  path->setPoints({Vect3(0, 0, 0), Vect3(3, 4, 0), Vect3(3, 4, 12)});
  EXPECT_FLOAT_EQ(17.0f, path->getLength());
  EXPECT_TRUE(path->hasMesh());
  std::vector<Vect3> points{Vect3(9, 9, 9)};
  path->getPoints(points);
  ASSERT_EQ(4u, points.size());  // appended to what the list held
  EXPECT_TRUE(points[3].equals(Vect3(3, 4, 12)));

  // Fewer than two points: logged once each, nothing changes.
  const size_t meshes = meshCount();
  for (const std::vector<Vect3>& few : {std::vector<Vect3>{}, std::vector<Vect3>{Vect3(1, 1, 1)}})
    path->setPoints(few);
  EXPECT_EQ(2u, countOf(log(), "Cannot set less than 2 points in a path. Path left unchanged."));
  EXPECT_FLOAT_EQ(17.0f, path->getLength());
  EXPECT_TRUE(path->hasMesh());

  // A new list replaces the line mesh instead of adding one.
  path->setPoints({Vect3(0, 0, 0), Vect3(1, 0, 0)});
  EXPECT_EQ(meshes, meshCount());
  EXPECT_FLOAT_EQ(1.0f, path->getLength());
}

TEST_F(PathObjectTest, SplineHelpers) {
  Ogre::SimpleSpline spline;
  fillSpline(spline, {Ogre::Vector3(0, 0, 0), Ogre::Vector3(4, 0, 0), Ogre::Vector3(4, 6, 0)});
  EXPECT_FLOAT_EQ(10.0f, splineLength(spline));
  std::vector<float> times{42.0f};
  splinePointTimes(times, spline, 2.0f);
  EXPECT_EQ((std::vector<float>{0.0f, 2.0f, 5.0f}), times);
  std::vector<Ogre::Quaternion> turns;
  splineRotations(turns, spline, Ogre::Vector3::UNIT_Z);
  ASSERT_EQ(3u, turns.size());
  // At the first point the tangent runs along +x.
  EXPECT_TRUE((turns[0] * Ogre::Vector3::UNIT_Z).positionEquals(Ogre::Vector3::UNIT_X, 1e-5f));

  // Coinciding points (length 0) or no speed: every point at time 0, no division by zero.
  fillSpline(spline, {Ogre::Vector3(1, 1, 1), Ogre::Vector3(1, 1, 1)});
  splinePointTimes(times, spline, 2.0f);
  EXPECT_EQ((std::vector<float>{0.0f, 0.0f}), times);
  fillSpline(spline, {Ogre::Vector3(0, 0, 0), Ogre::Vector3(1, 0, 0)});
  splinePointTimes(times, spline, 0.0f);
  EXPECT_EQ((std::vector<float>{0.0f, 0.0f}), times);
}

TEST_F(PathObjectTest, TypedCreationSearchAndList) {
  SceneObject* holder = scene->createObject("twin");
  PathObject* inner = scene->createPath("inner", holder);
  scene->createPath("twin");  // the plain object of that name comes first in pre-order
  EXPECT_EQ(holder, inner->getParent());
  EXPECT_EQ(inner, scene->searchPath("inner"));
  EXPECT_EQ("The object named 'twin' is not a Path", reasonOf([&] { scene->searchPath("twin"); }));
  EXPECT_EQ("An object named 'none' cannot be found", reasonOf([&] { scene->searchPath("none"); }));
  std::vector<PathObject*> paths{nullptr};
  scene->listPaths(paths);
  ASSERT_EQ(2u, paths.size());
  EXPECT_EQ(inner, paths[0]);

  PelmoScene* other = viewer->createScene("other");
  EXPECT_EQ("No parent object in this scene",
            reasonOf([&] { other->createPath("stray", holder); }));
}
