#pragma once
// Cameras and gestures shared by the gesture tests of the scene and of the motion layer.
#include <memory>
#include <string>
#include <vector>

#include <osg/Vec3d>

#include "Scene/ObjectPoi.h"
#include "Scene/ObjectPoiSet.h"
#include "Scene/VirtualCamera.h"
#include "Scene/VirtualGesture.h"

namespace gesturetest {

using GestureRecognition::VirtualCamera;
using GestureRecognition::VirtualGesture;

const double kPi = 3.141592653589793;

inline double rad(double degrees) { return degrees * kPi / 180.0; }

// A camera looking along +y, seeing from 0.5 to 3, 60 degrees across x and 40 across z.
inline std::unique_ptr<VirtualCamera> makeCamera() {
  const double clip[2] = {0.5, 3.0};
  const double fov[2] = {rad(60), rad(40)};
  return std::unique_ptr<VirtualCamera>(new VirtualCamera("cam", clip, fov));
}

// Gestures, sets and pois made in a test, released at the end as the node tree would.
struct Owned {
  std::vector<std::unique_ptr<VirtualGesture>> gestures;
  std::vector<std::unique_ptr<ObjectPoiSet>> sets;
  std::vector<std::unique_ptr<ObjectPoi>> pois;

  // A key pose: one set holding the named pois at the origin, placed by the translation.
  ObjectPoiSet* keySet(const std::string& name, const osg::Vec3d& at,
                       const std::vector<std::string>& poiNames) {
    sets.emplace_back(new ObjectPoiSet(name));
    for (const std::string& poiName : poiNames) {
      double origin[3] = {0, 0, 0};
      pois.emplace_back(new ObjectPoi(poiName, origin, osg::Vec4d(1, 1, 0, 1), 0.02));
      sets.back()->AddPoi(pois.back().get());
    }
    sets.back()->SetLocalTransform(osg::Matrixd::translate(at));
    return sets.back().get();
  }
  VirtualGesture* gesture(const std::string& name) {
    gestures.emplace_back(new VirtualGesture(name));
    return gestures.back().get();
  }
};

}  // namespace gesturetest
