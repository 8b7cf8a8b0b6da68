#pragma once
// Self-tests of the planning library: a geometric search through the thin shell of a cube
// (printing "Found solution:" and the solution before and after simplification, and drawing
// both) and a check that the library with its rigid-body extension is linked. Neither touches
// the wheelchair or the scene. Raises no numbered message.
#include <osg/Group>
#include <osg/Vec4d>
#include <osg/ref_ptr>

#include "CopyPolicy.h"

namespace ompl {
namespace base {
class State;
}
namespace geometric {
class SimpleSetup;
}
}  // namespace ompl

class OMPL_Planner {
 public:
  VANTOR_DEFAULT_COPY_AND_MOVE(OMPL_Planner);
  OMPL_Planner() = default;

  // Plans from (0, 0, -4.995) to (0, 0, 4.995) along the faces of the cube [-5, 5]^3 for at
  // most 10 s; the drawing of the solution (red) and of the simplified one (green).
  static osg::ref_ptr<osg::Group> Debug_Test();
  // Prints the library's version; an empty group.
  static osg::ref_ptr<osg::Group> Debug_TestODE();
  // The library's version as "major.minor.patch".
  static const char* GetVersion();
  // Free only within 0.01 of the cube's faces: false strictly inside (-4.99, 4.99)^3.
  static bool isStateValid_3D(const ompl::base::State* state);

 private:
  static osg::ref_ptr<osg::Group> createPlots(ompl::geometric::SimpleSetup& setup, bool unused,
                                              osg::Vec4d colour);
};
