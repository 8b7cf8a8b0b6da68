// The planning library's self-tests: the shell of the cube, the geometric search through it
// and the library check.
#include <chrono>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <ompl/base/ScopedState.h>
#include <ompl/base/spaces/RealVectorStateSpace.h>
#include <ompl/util/RandomNumbers.h>

#include "Motion/Wheelchair/OMPL_Planner.h"

namespace omplplannertest {

TEST(OMPL_PlannerTest, OnlyTheShellOfTheCubeIsFree) {
  auto space = std::make_shared<ompl::base::RealVectorStateSpace>(3);
  ompl::base::ScopedState<ompl::base::RealVectorStateSpace> s(space);
  const struct {
    double x, y, z;
    bool free;
  } table[] = {
      {0, 0, 4.99, true},    {0, 0, 4.98, false},       {4.995, 0, 0, true}, {0, -4.99, 0, true},
      {0, -4.989, 0, false}, {4.98, 4.98, 4.98, false}, {-5, 5, 0, true},
  };
  for (const auto& row : table) {
    s[0] = row.x;
    s[1] = row.y;
    s[2] = row.z;
    EXPECT_EQ(OMPL_Planner::isStateValid_3D(s.get()), row.free)
        << row.x << " " << row.y << " " << row.z;
  }
}

TEST(OMPL_PlannerTest, GeometricSearchFindsASolutionWithinItsBound) {
  ompl::RNG::setSeed(3);
  testing::internal::CaptureStdout();
  const auto t0 = std::chrono::steady_clock::now();
  osg::ref_ptr<osg::Group> drawing = OMPL_Planner::Debug_Test();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out.rfind(std::string("OMPL version: ") + OMPL_Planner::GetVersion() + "\n", 0), 0u);
  EXPECT_NE(out.find("Found solution:\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Simplifying solution:\n"), std::string::npos);
  EXPECT_LT(seconds, 12.0);
  // The solution and the simplified one: start and goal spheres, a line per segment.
  ASSERT_EQ(drawing->getNumChildren(), 2u);
  EXPECT_GE(drawing->getChild(0)->asGroup()->getNumChildren(), 3u);
}

TEST(OMPL_PlannerTest, LibraryCheckPrintsItsVersion) {
  EXPECT_EQ(std::string(OMPL_Planner::GetVersion()), "1.5.2");
  testing::internal::CaptureStdout();
  osg::ref_ptr<osg::Group> group = OMPL_Planner::Debug_TestODE();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "OMPL version: 1.5.2\n");
  EXPECT_EQ(group->getNumChildren(), 0u);
}

}  // namespace omplplannertest
