/*
 * Builds the shifted control points in a second map and hands it over in one call, so the path's
 * own map stays unchanged while the loop reads it.
 */
#include "MaterialEditing/TranslateAnimationPath.h"

#include <osg/AnimationPath>

void TranslateAnimationPath(osg::AnimationPath* path, const osg::Matrixd& matrix) {
  const osg::Vec3d translation = matrix.getTrans();
  osg::AnimationPath::TimeControlPointMap moved;
  for (const auto& [time, point] : path->getTimeControlPointMap())
    moved[time] = osg::AnimationPath::ControlPoint(point.getPosition() + translation,
                                                   point.getRotation(), point.getScale());
  path->setTimeControlPointMap(moved);
}
