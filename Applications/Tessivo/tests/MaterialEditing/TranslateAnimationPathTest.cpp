// Moving an animation path by a drag: every control point moves by the matrix's translation only.
#include <gtest/gtest.h>
#include <osg/AnimationPath>
#include <osg/Matrixd>

#include "MaterialEditing/TranslateAnimationPath.h"

namespace {

// Builds a new path on each call with equal contents, so that a test can move one and keep another
// as the reference. The times 0, 1.5 and 4 are the keys of the path's map and must come through a
// move unchanged.
osg::ref_ptr<osg::AnimationPath> ThreePoints() {
  osg::ref_ptr<osg::AnimationPath> path = new osg::AnimationPath;
  path->insert(0.0, osg::AnimationPath::ControlPoint(osg::Vec3d(0, 0, 0)));
  // Rotation and scale both differ from their defaults here, so a move that dropped or altered
  // either one would show.
  path->insert(1.5,
               osg::AnimationPath::ControlPoint(
                   osg::Vec3d(1, 2, 3), osg::Quat(0.5, osg::Vec3d(0, 0, 1)), osg::Vec3d(2, 2, 2)));
  path->insert(4.0, osg::AnimationPath::ControlPoint(osg::Vec3d(-1, 0, 5),
                                                     osg::Quat(1.0, osg::Vec3d(1, 0, 0))));
  return path;
}

// The second matrix is the telling one: with OSG's row vectors the rightmost factor acts last, so
// its translation part is exactly (-2, 0.5, 4). The point (1, 2, 3) must then land on (-1, 2.5,
// 7), with neither the scale of 3 nor the turn of 0.7 reaching it.
TEST(TranslateAnimationPath, MovesEveryPointByTheTranslationAlone) {
  const struct {
    const char* what;
    osg::Matrixd matrix;
    osg::Vec3d offset;
  } cases[] = {
      {"pure translation", osg::Matrixd::translate(1, 0, 0), osg::Vec3d(1, 0, 0)},
      {"rotation, scale and translation",
       osg::Matrixd::scale(3, 3, 3) * osg::Matrixd::rotate(0.7, osg::Vec3d(0, 1, 0)) *
           osg::Matrixd::translate(-2, 0.5, 4),
       osg::Vec3d(-2, 0.5, 4)},
      {"no translation", osg::Matrixd::rotate(1.2, osg::Vec3d(0, 0, 1)), osg::Vec3d(0, 0, 0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The path is changed in place, so the expected positions have to come from a second,
    // untouched one.
    osg::ref_ptr<osg::AnimationPath> before = ThreePoints();
    osg::ref_ptr<osg::AnimationPath> path = ThreePoints();
    TranslateAnimationPath(path.get(), c.matrix);
    const auto& moved = path->getTimeControlPointMap();
    ASSERT_EQ(moved.size(), 3u);
    for (const auto& [time, original] : before->getTimeControlPointMap()) {
      // Stops before the at() below, which would throw for a time that is gone.
      ASSERT_EQ(moved.count(time), 1u) << time;
      const osg::AnimationPath::ControlPoint& point = moved.at(time);
      const osg::Vec3d expected = original.getPosition() + c.offset;
      EXPECT_NEAR((point.getPosition() - expected).length(), 0.0, 1e-12) << time;
      // Compared exactly, unlike the position: rotation and scale are to be carried over, not
      // computed again.
      EXPECT_EQ(point.getRotation(), original.getRotation()) << time;
      EXPECT_EQ(point.getScale(), original.getScale()) << time;
    }
  }
}

}  // namespace
