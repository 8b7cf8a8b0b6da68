#pragma once
// Moves an animation path by the translation of a matrix: the object dragger calls it when it lets
// go of a translated transform that an animation path drives, so that the path moves instead of the
// transform. The path is not owned. No numbered messages.

#include <osg/Matrixd>

namespace osg {
class AnimationPath;
}

// Adds the matrix's translation to every control point's position; the times, rotations and scales
// stay, and the matrix's rotation and scale are not used.
void TranslateAnimationPath(osg::AnimationPath* path, const osg::Matrixd& matrix);
