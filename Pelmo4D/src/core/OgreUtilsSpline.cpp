// Spline helpers of the renderer utilities: paths and the follow-spline animator key their
// animations with them.
#include <OgreSimpleSpline.h>

#include "core/OgreUtils.h"

namespace Pelmo {

void fillSpline(Ogre::SimpleSpline& spline, const std::vector<Ogre::Vector3>& points) {
  spline.clear();
  spline.setAutoCalculate(false);
  for (const Ogre::Vector3& point : points) spline.addPoint(point);
  spline.recalcTangents();
}

float splineLength(const Ogre::SimpleSpline& spline) {
  float length = 0.0f;
  for (unsigned short i = 1; i < spline.getNumPoints(); ++i)
    length += spline.getPoint(i).distance(spline.getPoint(i - 1));
  return length;
}

void splinePointTimes(std::vector<float>& out, const Ogre::SimpleSpline& spline, float speed) {
  out.clear();
  const unsigned short count = spline.getNumPoints();
  if (count == 0) return;
  const float length = splineLength(spline);
  const float total = length / speed;
  out.push_back(0.0f);
  float travelled = 0.0f;
  for (unsigned short i = 1; i < count; ++i) {
    travelled += spline.getPoint(i).distance(spline.getPoint(i - 1));
    // Coinciding points or no speed: every point is reached at once.
    const bool degenerate = !(length > 0.0f) || !(speed > 0.0f);
    out.push_back(degenerate ? 0.0f : travelled * total / length);
  }
}

void splineRotations(std::vector<Ogre::Quaternion>& out, const Ogre::SimpleSpline& spline,
                     const Ogre::Vector3& front) {
  out.clear();
  // The renderer keeps a spline's tangents to itself; they are made here as its tangent
  // calculation makes them (a closed spline, first point = last, wraps round).
  const unsigned short count = spline.getNumPoints();
  const bool closed = count > 2 && spline.getPoint(0) == spline.getPoint(count - 1);
  for (unsigned short i = 0; i < count; ++i) {
    Ogre::Vector3 tangent;
    if (count < 2)
      tangent = front;
    else if (i == 0)
      tangent = 0.5f * (spline.getPoint(1) - spline.getPoint(closed ? count - 2 : 0));
    else if (i == count - 1)
      tangent = closed ? 0.5f * (spline.getPoint(1) - spline.getPoint(count - 2))
                       : 0.5f * (spline.getPoint(i) - spline.getPoint(i - 1));
    else
      tangent = 0.5f * (spline.getPoint(i + 1) - spline.getPoint(i - 1));
    out.push_back(front.getRotationTo(tangent, Ogre::Vector3::UNIT_Y));
  }
}

}  // namespace Pelmo
