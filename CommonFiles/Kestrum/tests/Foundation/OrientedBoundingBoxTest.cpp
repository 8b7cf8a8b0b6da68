#include "Foundation/OrientedBoundingBox.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <osg/Geode>
#include <osg/Geometry>
#include <osg/MatrixTransform>
#include <osg/Matrixd>

#include <gtest/gtest.h>

#include "tests/support/MeshFixtures.h"

namespace {

// The eight corners of a box of full edge lengths (sx, sy, sz) about the origin, moved by m.
std::vector<osg::Vec3d> boxCorners(double sx, double sy, double sz, const osg::Matrixd& m) {
  std::vector<osg::Vec3d> corners;
  for (int i = 0; i < 8; ++i) corners.push_back(kestrumtest::BoxCorner(i, sx, sy, sz) * m);
  return corners;
}

struct FloatPoints {
  std::vector<std::vector<float>> storage;
  std::vector<float*> points;
  explicit FloatPoints(const std::vector<osg::Vec3d>& in) {
    for (const osg::Vec3d& v : in)
      storage.push_back(
          {static_cast<float>(v.x()), static_cast<float>(v.y()), static_cast<float>(v.z())});
    for (std::vector<float>& p : storage) points.push_back(p.data());
  }
};

std::vector<double> sortedSize(OrientedBoundingBox& box) {
  std::vector<double> s(box.GetSizePtr(), box.GetSizePtr() + 3);
  std::sort(s.begin(), s.end());
  return s;
}

double volume(OrientedBoundingBox& box) {
  return box.GetSizePtr()[0] * box.GetSizePtr()[1] * box.GetSizePtr()[2];
}

TEST(OrientedBoundingBox, AxisAlignedBlock) {
  const osg::Matrixd at = osg::Matrixd::translate(1, 2, 3);
  FloatPoints pts(boxCorners(2, 1, 0.5, at));
  OrientedBoundingBox obb;
  obb.ComputeOBB(pts.points);
  const std::vector<double> s = sortedSize(obb);
  EXPECT_NEAR(s[0], 0.5, 1e-5);
  EXPECT_NEAR(s[1], 1.0, 1e-5);
  EXPECT_NEAR(s[2], 2.0, 1e-5);
  EXPECT_NEAR(volume(obb), 1.0, 1e-5);
  EXPECT_NEAR(obb.GetPosPtr()[0], 1, 1e-5);
  EXPECT_NEAR(obb.GetPosPtr()[1], 2, 1e-5);
  EXPECT_NEAR(obb.GetPosPtr()[2], 3, 1e-5);

  OrientedBoundingBox aabb;
  aabb.ComputeAABB(pts.points);
  EXPECT_NEAR(aabb.GetSizePtr()[0], 2, 1e-6);
  EXPECT_NEAR(aabb.GetSizePtr()[1], 1, 1e-6);
  EXPECT_NEAR(aabb.GetSizePtr()[2], 0.5, 1e-6);
  EXPECT_EQ(aabb.GetRotPtr()[0], 0.0);
  EXPECT_EQ(aabb.GetRotPtr()[1], 1.0);
}

// A block turned about two axes: the axis-aligned box is much larger than the block, while the
// best fit finds nearly the block itself.
TEST(OrientedBoundingBox, BestFitOfARotatedBlockBeatsTheAxisAlignedBox) {
  const osg::Matrixd m = osg::Matrixd::rotate(osg::DegreesToRadians(30.0), osg::Vec3d(0, 0, 1)) *
                         osg::Matrixd::rotate(osg::DegreesToRadians(20.0), osg::Vec3d(1, 0, 0)) *
                         osg::Matrixd::translate(-1, 0.5, 2);
  FloatPoints pts(boxCorners(2, 1, 0.5, m));
  OrientedBoundingBox aabb, obb;
  aabb.ComputeAABB(pts.points);
  obb.ComputeOBB(pts.points);
  EXPECT_GT(volume(aabb), 2.0);
  EXPECT_LT(volume(obb), volume(aabb));
  EXPECT_NEAR(volume(obb), 1.0, 0.03);
  const std::vector<double> s = sortedSize(obb);
  EXPECT_NEAR(s[2], 2.0, 0.03);
  EXPECT_NEAR(obb.GetPosPtr()[0], -1, 1e-4);
  EXPECT_NEAR(obb.GetPosPtr()[1], 0.5, 1e-4);
  EXPECT_NEAR(obb.GetPosPtr()[2], 2, 1e-4);

  // The box's rotation carries its local axes onto the block's edges: the block's corners lie
  // inside the fitted box when taken into its frame.
  const double* r = obb.GetRotPtr();
  const osg::Matrixd toBox = osg::Matrixd::inverse(
      osg::Matrixd::rotate(r[0], r[1], r[2], r[3]) *
      osg::Matrixd::translate(obb.GetPosPtr()[0], obb.GetPosPtr()[1], obb.GetPosPtr()[2]));
  for (const osg::Vec3d& c : boxCorners(2, 1, 0.5, m)) {
    const osg::Vec3d local = c * toBox;
    for (int k = 0; k < 3; ++k) EXPECT_LE(std::fabs(local[k]), obb.GetSizePtr()[k] / 2 + 1e-4);
  }
}

// A box fitted again to the same points is the box fitted before, and other points get a box of
// their own: fitting one set between two fits of another changes neither.
TEST(OrientedBoundingBox, RefittingGivesTheSameBoxAndOtherPointsTheirOwn) {
  const osg::Matrixd turn = osg::Matrixd::rotate(osg::DegreesToRadians(25.0), osg::Vec3d(0, 1, 0));
  FloatPoints a(boxCorners(1.5, 0.5, 0.25, turn * osg::Matrixd::translate(0.3, 0, 0)));
  FloatPoints b(boxCorners(1.5, 0.5, 0.25, turn * osg::Matrixd::translate(0.3, 0.2, 0)));
  auto fit = [](const FloatPoints& points) {
    OrientedBoundingBox box;
    box.ComputeOBB(points.points);
    std::vector<double> all(box.GetPosPtr(), box.GetPosPtr() + 3);
    all.insert(all.end(), box.GetRotPtr(), box.GetRotPtr() + 4);
    all.insert(all.end(), box.GetSizePtr(), box.GetSizePtr() + 3);
    return all;
  };
  const std::vector<double> first = fit(a);
  const std::vector<double> other = fit(b);
  EXPECT_EQ(fit(a), first);
  EXPECT_NEAR(first[1], 0.0, 1e-4);
  EXPECT_NEAR(other[1], 0.2, 1e-4);
  for (int k : {0, 2}) EXPECT_NEAR(other[k], first[k], 1e-4);
  EXPECT_EQ(fit(b), other);

  // A box keeps its own fit when another box is fitted.
  OrientedBoundingBox kept;
  kept.ComputeOBB(a.points);
  OrientedBoundingBox another;
  another.ComputeOBB(b.points);
  EXPECT_NEAR(kept.GetPosPtr()[1], 0.0, 1e-4);
}

TEST(OrientedBoundingBox, BoxesOfSceneGraphNodes) {
  osg::ref_ptr<osg::MatrixTransform> root = new osg::MatrixTransform;
  root->setMatrix(osg::Matrixd::translate(5, 0, 0));
  osg::ref_ptr<osg::MatrixTransform> child = new osg::MatrixTransform;
  child->setMatrix(osg::Matrixd::translate(0, 0, 1));
  child->addChild(kestrumtest::BoxMeshGeode(1, 2, 3).get());
  root->addChild(child.get());

  // The root's own matrix is applied, as well as the matrices below it.
  OrientedBoundingBox aabb;
  aabb.ComputeAABB(root.get());
  EXPECT_NEAR(aabb.GetPosPtr()[0], 5, 1e-6);
  EXPECT_NEAR(aabb.GetPosPtr()[2], 1, 1e-6);
  EXPECT_NEAR(aabb.GetSizePtr()[0], 1, 1e-6);
  EXPECT_NEAR(aabb.GetSizePtr()[1], 2, 1e-6);
  EXPECT_NEAR(aabb.GetSizePtr()[2], 3, 1e-6);

  OrientedBoundingBox obb;
  obb.ComputeOBB(root.get());
  EXPECT_NEAR(volume(obb), 6.0, 1e-4);

  // A node without geometry gives the default box.
  osg::ref_ptr<osg::Group> empty = new osg::Group;
  aabb.ComputeAABB(empty.get());
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(aabb.GetPosPtr()[k], 0.0);
    EXPECT_EQ(aabb.GetSizePtr()[k], 0.0);
  }
  obb.ComputeOBB(std::vector<float*>());
  EXPECT_EQ(volume(obb), 0.0);
}

void setSize(OrientedBoundingBox& box, double x, double y, double z) {
  box.GetSizePtr()[0] = x;
  box.GetSizePtr()[1] = y;
  box.GetSizePtr()[2] = z;
}

TEST(OrientedBoundingBox, FittedPrimitiveSizes) {
  OrientedBoundingBox box;
  setSize(box, 0.5, 0.3, 1.8);
  double length, radius;
  box.GetCapsuleSize_OutsideFit(1.0, length, radius);
  EXPECT_DOUBLE_EQ(radius, 0.25);
  EXPECT_DOUBLE_EQ(length, 1.3);
  box.GetCapsuleSize_InsideFit(1.0, length, radius);
  EXPECT_DOUBLE_EQ(radius, 0.15);
  EXPECT_DOUBLE_EQ(length, 1.5);
  box.GetSphereSize(1.0, radius);
  EXPECT_DOUBLE_EQ(radius, 0.15);
  box.GetCylinderSize_OutsideFit(length, radius, 2.0);
  EXPECT_DOUBLE_EQ(radius, std::sqrt(0.25 + 0.09));
  EXPECT_DOUBLE_EQ(length, 3.6);

  struct FlatCase {
    double in[3], out[3];
  };
  const FlatCase flat[] = {{{1, 1, 0.2}, {1, 1, 0.1}},
                           {{0.2, 1, 1}, {0.1, 1, 1}},
                           {{1, 0.2, 2}, {1, 0.1, 2}},
                           {{1, 1, 1}, {1, 1, 0.1}}};
  for (const FlatCase& c : flat) {
    setSize(box, c.in[0], c.in[1], c.in[2]);
    double x, y, z;
    box.GetFlatBoxSize(1.0, x, y, z);
    EXPECT_DOUBLE_EQ(x, c.out[0]);
    EXPECT_DOUBLE_EQ(y, c.out[1]);
    EXPECT_DOUBLE_EQ(z, c.out[2]);
  }
}

TEST(OrientedBoundingBox, CapsuleOrientationFollowsTheLongestSide) {
  struct Case {
    double size[3];
    osg::Vec3d axis;  // where the capsule's z axis ends up
  };
  const Case cases[] = {{{1, 1, 0.2}, {0, 0, 1}},
                        {{3, 1, 1}, {1, 0, 0}},
                        {{1, 3, 1}, {0, 1, 0}},
                        {{2, 2, 1}, {0, 0, 1}}};
  for (const Case& c : cases) {
    OrientedBoundingBox box;
    setSize(box, c.size[0], c.size[1], c.size[2]);
    double angle, ax, ay, az;
    box.GetCapsuleOrientation(angle, ax, ay, az);
    const osg::Vec3d z = osg::Quat(angle, osg::Vec3d(ax, ay, az)) * osg::Vec3d(0, 0, 1);
    EXPECT_NEAR((z - c.axis).length(), 0.0, 1e-9) << c.size[0] << c.size[1] << c.size[2];
  }

  // The box's own rotation is applied after turning z onto the longest side.
  OrientedBoundingBox turned;
  setSize(turned, 3, 1, 1);
  double* r = turned.GetRotPtr();
  r[0] = osg::PI_2;
  r[1] = 0;
  r[2] = 0;
  r[3] = 1;
  double angle, ax, ay, az;
  turned.GetCapsuleOrientation(angle, ax, ay, az);
  const osg::Vec3d z = osg::Quat(angle, osg::Vec3d(ax, ay, az)) * osg::Vec3d(0, 0, 1);
  EXPECT_NEAR((z - osg::Vec3d(0, 1, 0)).length(), 0.0, 1e-9);
}

TEST(OrientedBoundingBox, DrawingsArePlacedByTheBox) {
  OrientedBoundingBox box;
  setSize(box, 2, 1, 0.5);
  box.GetPosPtr()[0] = 3;
  osg::ref_ptr<osg::MatrixTransform> drawing = box.CreateDrawing(2.0, osg::Vec4d(1, 0, 0, 1));
  EXPECT_EQ(drawing->getName(), "obb");
  EXPECT_NEAR(drawing->getMatrix().getTrans().x(), 3, 1e-12);
  EXPECT_NEAR(drawing->getMatrix().getScale().x(), 2, 1e-12);
  EXPECT_EQ(box.CreateDrawing_Capsule_MinRadius(1, osg::Vec4d()).get()->getName(), "obb_capsule");
  EXPECT_EQ(box.CreateDrawing_Capsule_MeanRadius(1, osg::Vec4d()).get()->getName(), "obb_capsule");
  osg::ref_ptr<osg::MatrixTransform> ellipsoid = box.CreateDrawing_Ellipsoid(1, osg::Vec4d());
  EXPECT_EQ(ellipsoid->getName(), "obb_ellipsoid");
  EXPECT_NEAR(ellipsoid->getMatrix().getScale().y(), 0.5, 1e-12);
  EXPECT_EQ(box.CreateDrawing_Sphere(osg::Vec4d())->getName(), "obb_sphere");
  EXPECT_NEAR(box.CreateDrawing_Cylinder(osg::Vec4d(), 1)->getMatrix().getTrans().x(), 3, 1e-12);
}

}  // namespace
