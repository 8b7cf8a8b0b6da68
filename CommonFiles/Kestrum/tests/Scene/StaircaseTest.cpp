#include <string>

#include <gtest/gtest.h>
#include <ode/ode.h>

#include "Foundation/SimMath.h"
#include "Scene/Staircase.h"
#include "SceneFixture.h"

using scenetest::SceneTest;

TEST_F(SceneTest, StaircaseHasTheAskedStepsAtTheAskedRise) {
  Staircase stairs(3, 1.0, 0.2, 0.3);
  EXPECT_EQ(stairs.GetStaticObject(), nullptr);
  stairs.CreateStaticObject(nullptr);
  StaticObject* object = stairs.GetStaticObject();
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->GetName(), "Staircase");
  ASSERT_EQ(object->GetNumGeometries(), 3u);
  const double y[3] = {0.3, 0.0, -0.3}, z[3] = {0.1, 0.3, 0.5};
  for (unsigned i = 0; i < 3; ++i) {
    ObjectGeometry* step = object->GetGeometry(i);
    EXPECT_EQ(step->GetName(), std::to_string(i) + "_box");
    EXPECT_NEAR(step->GetPosRel()[1], y[i], 1e-12);
    EXPECT_NEAR(step->GetPosRel()[2], z[i], 1e-12);
    EXPECT_EQ(step->GetSize()[0], 1.0);
    EXPECT_EQ(step->GetSize()[1], 0.3);
    EXPECT_EQ(step->GetSize()[2], 0.2);
  }
  EXPECT_EXIT(stairs.CreateStaticObject(nullptr), testing::ExitedWithCode(1),
              "0293: Static object for staircase already created!");
  EXPECT_EXIT(Staircase(0, 1, 1, 1), testing::ExitedWithCode(1),
              "0294: At least one step is required for building a staircase");
}

// Stairs placed and turned before they are built, turned again afterwards, walked on through the
// scene's floor query.
TEST_F(SceneTest, StaircasePoseAppliesBeforeAndAfterBuilding) {
  Staircase stairs(4, 1.0, 0.15, 0.25);
  double position[3] = {2, 0, 0};
  stairs.SetPosition(position);
  stairs.SetDirection(SimMath::PI);
  stairs.CreateStaticObject(nullptr);
  StaticObject* object = stairs.GetStaticObject();
  EXPECT_EQ(object->GetPosAbsPtr()[0], 2);
  EXPECT_EQ(object->GetRotAbsPtr()[0], SimMath::PI);
  EXPECT_EQ(object->GetRotAbsPtr()[3], 1);
  // Turned half round, the first step lies towards -y.
  EXPECT_NEAR(dGeomGetPosition(object->GetGeometry(0)->GetOdeGeom())[1], -0.375, 1e-9);

  stairs.SetDirection(0);
  EXPECT_NEAR(dGeomGetPosition(object->GetGeometry(0)->GetOdeGeom())[1], 0.375, 1e-9);
  for (unsigned i = 0; i < object->GetNumGeometries(); ++i)
    object->GetGeometry(i)->SetIsFloor(true);
  m_scene->AddStaticObject(object);
  Connect();
  for (unsigned i = 0; i < 4; ++i) {
    double height = -1;
    m_scene->GetFloorHeightAt(2, 0.375 - 0.25 * i, 2, height, nullptr);
    EXPECT_NEAR(height, 0.15 * (i + 1), 1e-9) << i;
  }
  double moved[3] = {5, 0, 0};
  stairs.SetPosition(moved);
  EXPECT_NEAR(dGeomGetPosition(object->GetGeometry(3)->GetOdeGeom())[0], 5, 1e-9);
}

TEST_F(SceneTest, StaircaseCopiesShareOneObject) {
  Staircase* first = new Staircase(2, 1, 0.2, 0.3);
  first->CreateStaticObject(nullptr);
  Staircase second(1, 1, 1, 1);
  second = *first;
  StaticObject* object = second.GetStaticObject();
  delete first;
  // The object lives on with the remaining copy.
  EXPECT_EQ(second.GetStaticObject(), object);
  EXPECT_EQ(object->GetNumGeometries(), 2u);
}
