#pragma once
// Box-shaped collision geometries placed in the world without a scene, for the tests of the
// collision graph and its path shaping.
#include <memory>
#include <vector>

#include <gtest/gtest.h>
#include <osg/Matrixd>
#include <osg/Vec4d>

#include "Foundation/KestrumObject.h"
#include "Scene/ObjectGeometry.h"
#include "TestSupport.h"

namespace planningtest {

class Boxes {
 public:
  Boxes() { KestrumObject::Initialize(); }
  // A box from corner lo to corner hi; floor boxes carry the floor flag.
  ObjectGeometry* Add(double x0, double y0, double z0, double x1, double y1, double z1,
                      bool floor) {
    double pos[3] = {(x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2};
    double rot[4] = {0, 1, 0, 0};
    double size[3] = {x1 - x0, y1 - y0, z1 - z0};
    std::unique_ptr<ObjectGeometry> box(new ObjectGeometry());
    box->Create(ObjectGeometry::ST_Box, pos, rot, size, nullptr, osg::Vec4d(1, 0, 0, 0.5));
    box->SetIsFloor(floor);
    box->Update(osg::Matrixd::identity());
    m_boxes.push_back(std::move(box));
    m_list.push_back(m_boxes.back().get());
    return m_list.back();
  }
  const std::vector<ObjectGeometry*>& List() const { return m_list; }

 private:
  vantor::test::ScopedWorkDir m_dir;
  std::vector<std::unique_ptr<ObjectGeometry>> m_boxes;
  std::vector<ObjectGeometry*> m_list;
};

}  // namespace planningtest
