#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "Foundation/SimMath.h"
#include "SceneFixture.h"

using scenetest::MakeBox;
using scenetest::SceneTest;

namespace {

// Fixture addition: a unit cube centred at (0, 0, 0.5) in a connected scene.
class SurfaceTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    m_cube = AddStaticBox("cube", 0, 0, 0.5, 1, 1, 1, false);
    Connect();
  }
  StaticObject* m_cube = nullptr;
};

bool OnUnitCube(const double* p) {
  const double x = std::fabs(p[0]), y = std::fabs(p[1]), z = std::fabs(p[2] - 0.5);
  const double most = std::max(x, std::max(y, z));
  return std::fabs(most - 0.5) < 1e-6 && x <= 0.5 + 1e-6 && y <= 0.5 + 1e-6 && z <= 0.5 + 1e-6;
}

void Free(std::vector<double*>& points) {
  for (double* p : points) delete[] p;
  points.clear();
}

}  // namespace

TEST_F(SurfaceTest, RaysHitTheExpectedFaces) {
  struct Case {
    double start[3], dir[3];
    bool hit;
    double pos[3], normal[3];
  } cases[] = {
      {{3, 0.1, 0.2}, {-1, 0, 0}, true, {0.5, 0.1, 0.2}, {1, 0, 0}},
      {{-3, 0, 0.7}, {2, 0, 0}, true, {-0.5, 0, 0.7}, {-1, 0, 0}},  // direction need not be unit
      {{0.2, 0.3, 5}, {0, 0, -1}, true, {0.2, 0.3, 1}, {0, 0, 1}},
      {{0, -4, 0.5}, {0, 1, 0}, true, {0, -0.5, 0.5}, {0, -1, 0}},
      {{3, 0, 0.5}, {1, 0, 0}, false, {}, {}},      // pointing away
      {{3, 2, 0.5}, {-1, 0, 0}, false, {}, {}},     // passing beside
      {{1003, 0, 0.5}, {-1, 0, 0}, false, {}, {}},  // farther than 1000
  };
  for (const Case& c : cases) {
    double pos[3] = {9, 9, 9}, normal[3] = {9, 9, 9};
    ASSERT_EQ(m_cube->CastRayOnObject(c.start, c.dir, false, pos, normal), c.hit)
        << c.start[0] << "," << c.start[1] << "," << c.start[2];
    EXPECT_EQ(m_cube->CastRayOnObject(c.start, c.dir, false, nullptr, nullptr), c.hit);
    if (!c.hit) continue;
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(pos[i], c.pos[i], 1e-9);
      EXPECT_NEAR(normal[i], c.normal[i], 1e-9);
    }
  }
}

TEST_F(SceneTest, RayReportsTheNearerGeometryAndSkipsExcludedOnes) {
  StaticObject* object = new StaticObject("pair");
  ObjectGeometry* far = MakeBox(-2, 0, 0, 1, 1, 1, true);  // added first, farther from start
  ObjectGeometry* near = MakeBox(2, 0, 0, 1, 1, 1, false);
  object->AddGeometry(far);
  object->AddGeometry(near);
  object->SetPosition(0, 0, 0);
  object->Update();

  const double start[3] = {10, 0, 0}, dir[3] = {-1, 0, 0};
  double pos[3];
  ASSERT_TRUE(object->CastRayOnObject(start, dir, false, pos, nullptr));
  EXPECT_NEAR(pos[0], 2.5, 1e-9);
  // Only floors: the non-floor box in front is ignored.
  ASSERT_TRUE(object->CastRayOnObject(start, dir, true, pos, nullptr));
  EXPECT_NEAR(pos[0], -1.5, 1e-9);
  // A geometry that cannot collide is never hit.
  near->SetCanCollide(false);
  ASSERT_TRUE(object->CastRayOnObject(start, dir, false, pos, nullptr));
  EXPECT_NEAR(pos[0], -1.5, 1e-9);
  far->SetCanCollide(false);
  EXPECT_FALSE(object->CastRayOnObject(start, dir, false, pos, nullptr));
  KestrumNode::DeleteDetachedTree(object);
}

TEST_F(SurfaceTest, SampledPointsLieOnTheSurfaceOnceEach) {
  std::vector<double*> points, normals;
  m_cube->CreateSampleSurfacePoints(600, points, normals);
  ASSERT_EQ(points.size(), normals.size());
  // About 10 x 10 grid points per face; the outermost rows run just outside the cube.
  EXPECT_GT(points.size(), 300u);
  EXPECT_LE(points.size(), 600u);
  unsigned perFace[6] = {0};
  for (size_t i = 0; i < points.size(); ++i) {
    ASSERT_TRUE(OnUnitCube(points[i]))
        << points[i][0] << "," << points[i][1] << "," << points[i][2];
    // The normal is the outward axis of the face the point lies on.
    const double* n = normals[i];
    EXPECT_NEAR(SimMath::GetLength(n), 1.0, 1e-9);
    for (int axis = 0; axis < 3; ++axis) {
      if (std::fabs(n[axis]) < 0.5) continue;
      const double centre = axis == 2 ? 0.5 : 0.0;
      EXPECT_NEAR(points[i][axis] - centre, 0.5 * n[axis], 1e-6);
      ++perFace[2 * axis + (n[axis] > 0 ? 1 : 0)];
    }
    for (size_t k = 0; k < i; ++k)
      ASSERT_FALSE(SimMath::GetDistance3D(points[k], points[i]) <= 0.01 &&
                   SimMath::GetDistance3D(normals[k], normals[i]) <= 0.01);
  }
  for (unsigned count : perFace) EXPECT_GT(count, 50u);

  // Sampling again into the same lists replaces the first result.
  m_cube->CreateSampleSurfacePoints(60, points, normals);
  EXPECT_LE(points.size(), 60u);
  EXPECT_GT(points.size(), 10u);
  for (double* p : points) EXPECT_TRUE(OnUnitCube(p));
  Free(points);
  Free(normals);
}

TEST_F(SceneTest, ObjectWithoutShapesSamplesNothing) {
  StaticObject* empty = new StaticObject("empty");
  m_scene->AddStaticObject(empty);
  Connect();
  std::vector<double*> points{new double[3]}, normals{new double[3]};
  empty->CreateSampleSurfacePoints(100, points, normals);
  EXPECT_TRUE(points.empty());
  EXPECT_TRUE(normals.empty());
  double point[3], normal[3];
  const double pos[3] = {1, 2, 3};
  empty->GetSurfacePointClosestToPos(pos, point, normal);
  EXPECT_EQ(point[1], 2);
  EXPECT_EQ(normal[2], 0);
  empty->GetSurfacePointsNearPos(pos, 1, 0.1, 0.5, points, normals);
  EXPECT_TRUE(points.empty());
}

TEST_F(SurfaceTest, ClosestSurfacePointAndNormal) {
  struct Case {
    double pos[3], point[3], normal[3];
  } cases[] = {
      {{2, 0.1, 0.4}, {0.5, 0.1, 0.4}, {1, 0, 0}},
      {{0.1, -0.2, 3}, {0.1, -0.2, 1}, {0, 0, 1}},
      {{-0.05, -1.5, 0.55}, {-0.05, -0.5, 0.55}, {0, -1, 0}},
  };
  for (const Case& c : cases) {
    double point[3], normal[3];
    m_cube->GetSurfacePointClosestToPos(c.pos, point, normal);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(point[i], c.point[i], 0.03) << c.pos[0] << "," << c.pos[1] << "," << c.pos[2];
      EXPECT_NEAR(normal[i], c.normal[i], 1e-9);
    }
  }
}

TEST_F(SurfaceTest, PointsNearAPositionFromAFanOfRays) {
  const double pos[3] = {0, 0, 1.2};
  std::vector<double*> points, normals;
  m_cube->GetSurfacePointsNearPos(pos, 0.5, 0.05, 0.1, points, normals);
  ASSERT_EQ(points.size(), normals.size());
  ASSERT_GT(points.size(), 5u);
  for (size_t i = 0; i < points.size(); ++i) {
    EXPECT_NEAR(points[i][2], 1.0, 1e-9);  // only the top face is within reach
    EXPECT_LE(SimMath::GetDistance3D(points[i], pos), 0.5 + 1e-9);
    EXPECT_NEAR(normals[i][2], 1.0, 1e-9);
    for (size_t k = 0; k < i; ++k) EXPECT_GE(SimMath::GetDistance3D(points[k], points[i]), 0.05);
  }
  // Out of reach: nothing; a spacing larger than the reach keeps a single point.
  const double far[3] = {0, 0, 3};
  m_cube->GetSurfacePointsNearPos(far, 0.5, 0.05, 0.1, points, normals);
  EXPECT_TRUE(points.empty());
  m_cube->GetSurfacePointsNearPos(pos, 0.5, 2.0, 0.1, points, normals);
  EXPECT_EQ(points.size(), 1u);
  Free(points);
  Free(normals);
}

TEST_F(SceneTest, SurfaceOrientationIsThePrincipalDirection) {
  StaticObject object("probe");
  std::vector<double*> points;
  for (int i = 0; i < 20; ++i) points.push_back(new double[3]{0.1 * i, 0.1 * i, (i % 2) * 0.01});

  double axis[3];
  std::vector<double*> vectors{new double[3]};
  std::vector<double> values{42};
  const double share = object.GetSurfaceOrientation(points, axis, &vectors, &values);
  EXPECT_GT(share, 0.99);
  EXPECT_LE(share, 1.0);
  EXPECT_NEAR(std::fabs(axis[0]), std::sqrt(0.5), 1e-3);
  EXPECT_NEAR(std::fabs(axis[1]), std::sqrt(0.5), 1e-3);
  EXPECT_NEAR(SimMath::GetLength(axis), 1.0, 1e-12);
  ASSERT_EQ(vectors.size(), 3u);
  ASSERT_EQ(values.size(), 3u);
  EXPECT_NEAR(share, values[0] / (values[0] + values[1] + values[2]), 1e-12);
  EXPECT_NEAR(object.GetSurfaceOrientation(points, axis, nullptr, nullptr), share, 1e-12);

  std::vector<double*> single{points[0]};
  EXPECT_EQ(object.GetSurfaceOrientation(single, axis, nullptr, nullptr), 0.0);
  EXPECT_EQ(SimMath::GetLength(axis), 0.0);
  EXPECT_EXIT(object.GetSurfaceOrientation(points, nullptr, nullptr, nullptr),
              testing::ExitedWithCode(1), "0433");
  Free(points);
  Free(vectors);
}
