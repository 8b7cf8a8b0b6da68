#include <cmath>
#include <cstdarg>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>
#include <ode/ode.h>
#include <osg/MatrixTransform>

#include "Foundation/SimMath.h"
#include "Scene/ObjectConfiguration.h"
#include "Scene/ObjectPoi.h"
#include "Scene/ObjectPoiSet.h"
#include "Scene/VirtualCamera.h"
#include "SceneFixture.h"

using scenetest::MakeBox;
using scenetest::SceneTest;

namespace {

// The inertia of a box of mass m and edges a, b, c about its centre, for the axis along a.
double BoxInertia(double m, double b, double c) { return m * (b * b + c * c) / 12.0; }

}  // namespace

// Two 0.2 boxes side by side along x (at x = 0 and x = 1); the second one's factor decides
// whether it adds to the mass.
TEST_F(SceneTest, MassAndCentreComeFromTheGeometries) {
  struct Case {
    double secondFactor;
    double centreX;  // of the mass distribution, in the object's frame
    bool twoBoxes;   // whether both boxes carry mass
  } cases[] = {{1.0, 0.5, true}, {0.0, 0.0, false}, {0.0001, 0.0, false}, {3.0, 0.75, true}};
  for (const Case& c : cases) {
    MoveableObject* object = new MoveableObject("pair", 2.0);
    ObjectGeometry* first = MakeBox(0, 0, 0, 0.2, 0.2, 0.2);
    ObjectGeometry* second = MakeBox(1, 0, 0, 0.2, 0.2, 0.2);
    second->SetMassDistributionFactor(c.secondFactor);
    object->AddGeometry(first);
    object->AddGeometry(second);

    dMass body;
    dBodyGetMass(object->GetOdeBody(), &body);
    EXPECT_NEAR(body.mass, 2.0, 1e-12) << c.secondFactor;
    const dMass& distribution = object->GetMassDistribution();
    EXPECT_NEAR(distribution.mass, 2.0, 1e-12);
    EXPECT_NEAR(distribution.c[0], c.centreX, 1e-12) << c.secondFactor;
    EXPECT_NEAR(distribution.c[1], 0, 1e-12);
    // The body carries the distribution about its centre.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(body.c[i], 0, 1e-12);
    const double edgeInertia = BoxInertia(2.0, 0.2, 0.2);
    EXPECT_NEAR(body.I[0], edgeInertia, 1e-12);  // about x: no lever along x
    if (c.twoBoxes) {
      const double m1 = 2.0 / (1 + c.secondFactor), m2 = 2.0 - m1;
      const double expected =
          edgeInertia + m1 * c.centreX * c.centreX + m2 * (1 - c.centreX) * (1 - c.centreX);
      EXPECT_NEAR(body.I[5], expected, 1e-12) << c.secondFactor;  // about y
    } else {
      EXPECT_NEAR(body.I[5], edgeInertia, 1e-12);
    }
    // Every box rides with the body, whether or not it carries mass.
    EXPECT_EQ(dGeomGetBody(second->GetOdeGeom()), object->GetOdeBody());
    KestrumNode::DeleteDetachedTree(object);
  }
}

// Shapes without density or volume add no mass and never hand the rigid-body library a zero
// mass to compute (which it reports as an error message).
TEST_F(SceneTest, MasslessShapesRaiseNoRigidBodyMessage) {
  static std::vector<std::string> messages;
  messages.clear();
  dSetMessageHandler([](int, const char* format, va_list) { messages.push_back(format); });
  struct Case {
    double factor;
    double size;
  } cases[] = {{0.0, 0.2}, {1.0, 0.0}, {0.0, 0.0}};
  for (const Case& c : cases) {
    MoveableObject* object =
        new MoveableObject("pair" + std::to_string(m_scene->GetNumMoveableObjects()), 2.0);
    ObjectGeometry* massless = MakeBox(1, 0, 0, c.size, 0.2, 0.2);
    massless->SetMassDistributionFactor(c.factor);
    object->AddGeometry(MakeBox(0, 0, 0, 0.2, 0.2, 0.2));
    object->AddGeometry(massless);
    EXPECT_NEAR(object->GetMassDistribution().c[0], 0.0, 1e-12) << c.factor << " " << c.size;
    m_scene->AddMoveableObject(object);
  }
  dSetMessageHandler(nullptr);
  EXPECT_TRUE(messages.empty()) << messages.front();
}

// Nor does an object of total mass 0, one without any geometry, or one whose only geometry is
// removed (warning 0472), linked into the scene and stepped: each body keeps a positive mass.
TEST_F(SceneTest, NoMoveableObjectHandsTheRigidBodyLibraryAZeroMass) {
  static std::vector<std::string> messages;
  messages.clear();
  dSetMessageHandler([](int, const char* format, va_list) { messages.push_back(format); });
  MoveableObject* weightless = new MoveableObject("weightless", 0.0);
  weightless->AddGeometry(MakeBox(0, 0, 0, 0.5, 0.5, 0.5));
  MoveableObject* empty = new MoveableObject("empty", 2.0);
  empty->AssignBodyToGeoms();
  MoveableObject* emptied = new MoveableObject("emptied", 2.0);
  emptied->AddGeometry(MakeBox(0, 0, 0, 0.5, 0.5, 0.5));
  for (MoveableObject* object : {weightless, empty, emptied}) m_scene->AddMoveableObject(object);
  Connect();
  emptied->GetGeometry(0)->SetToBeDeleted(false);
  Connect();
  EXPECT_EQ(emptied->GetNumGeometries(), 0u);
  for (int i = 0; i < 10; ++i) dWorldStep(KestrumObject::GetOdeWorldGlobal(), 0.005);
  dSetMessageHandler(nullptr);
  EXPECT_TRUE(messages.empty()) << messages.front();
  for (MoveableObject* object : {weightless, empty, emptied}) {
    dMass mass;
    dBodyGetMass(object->GetOdeBody(), &mass);
    EXPECT_GT(mass.mass, 0.0) << object->GetName();
  }
}

TEST_F(SceneTest, BodyKeepsItsMassWhenTheTotalIsZeroOrOnlyStored) {
  MoveableObject* weightless = new MoveableObject("ghost", 0.0);
  dMass before;
  dBodyGetMass(weightless->GetOdeBody(), &before);
  weightless->AddGeometry(MakeBox(0, 0, 0, 1, 1, 1));
  dMass after;
  dBodyGetMass(weightless->GetOdeBody(), &after);
  EXPECT_EQ(after.mass, before.mass);

  MoveableObject* box = new MoveableObject("box", 1.0);
  box->AddGeometry(MakeBox(0, 0, 0, 1, 1, 1));
  box->SetMass(5);
  EXPECT_EQ(box->GetMass(), 5);
  dBodyGetMass(box->GetOdeBody(), &after);
  EXPECT_NEAR(after.mass, 1.0, 1e-12);
  box->AssignBodyToGeoms();
  dBodyGetMass(box->GetOdeBody(), &after);
  EXPECT_NEAR(after.mass, 5.0, 1e-12);

  // Removing the only geometry leaves the body as it was.
  ObjectGeometry* only = box->GetGeometry(0);
  box->RemoveGeometry(only, false);
  dBodyGetMass(box->GetOdeBody(), &after);
  EXPECT_NEAR(after.mass, 5.0, 1e-12);
  for (KestrumNode* node : std::initializer_list<KestrumNode*>{weightless, box, only})
    KestrumNode::DeleteDetachedTree(node);
}

TEST_F(SceneTest, PoseCopiesBetweenObjectAndBody) {
  MoveableObject* door = new MoveableObject("door", 1.0);
  door->AddGeometry(MakeBox(0.5, 0, 0, 1, 0.1, 2));
  double poiPos[3] = {1, 0, 0};
  ObjectPoiSet* set = new ObjectPoiSet("handle");
  ObjectPoi* poi = new ObjectPoi("h", poiPos, osg::Vec4d(1, 1, 0, 1), 0.02);
  set->AddPoi(poi);
  door->AddPoiSet(set);
  double clip[2] = {0.1, 2}, fov[2] = {0.5, 0.5}, cameraPos[3] = {1, 0, 1};
  auto* camera = new GestureRecognition::VirtualCamera("cam", clip, fov);
  camera->SetPosRel(cameraPos);
  door->AddGestureCamera(camera);
  door->SetPosition(1, 2, 3);
  door->SetRotation(0, 1, 0, 0);
  door->CopyTransformationToOdeBody();
  door->Update();
  EXPECT_NEAR(poi->GetPosAbsPtr()[0], 2, 1e-12);

  // The body turns a quarter about z: the object, its geometry and its poi follow on update.
  dQuaternion q;
  dQFromAxisAndAngle(q, 0, 0, 1, SimMath::PI / 2);
  dBodySetQuaternion(door->GetOdeBody(), q);
  const double v[3] = {0.5, 0, 0};
  door->SetLinearVelocity(v);
  door->Update();
  EXPECT_NEAR(door->GetRotAbsPtr()[0], SimMath::PI / 2, 1e-9);
  EXPECT_NEAR(door->GetRotAbsPtr()[3], 1, 1e-9);
  EXPECT_NEAR(poi->GetPosAbsPtr()[0], 1, 1e-9);
  EXPECT_NEAR(poi->GetPosAbsPtr()[1], 3, 1e-9);
  const dReal* g = dGeomGetPosition(door->GetGeometry(0)->GetOdeGeom());
  EXPECT_NEAR(g[0], 1, 1e-9);
  EXPECT_NEAR(g[1], 2.5, 1e-9);
  EXPECT_EQ(door->GetLinearVelocity()[0], 0.5);
  // Its gesture camera rides along too.
  const osg::Vec3d cameraAt = camera->GetOsgGraphics()
                                  ->getChild(0)
                                  ->asTransform()
                                  ->asMatrixTransform()
                                  ->getMatrix()
                                  .getTrans();
  EXPECT_NEAR(cameraAt.x(), 1, 1e-9);
  EXPECT_NEAR(cameraAt.y(), 3, 1e-9);
  EXPECT_NEAR(cameraAt.z(), 4, 1e-9);

  // Reset: the initial pose and a body at rest, without force or torque.
  dBodyAddForce(door->GetOdeBody(), 1, 2, 3);
  door->ResetTransformation();
  EXPECT_EQ(door->GetRotAbsPtr()[0], 0);
  EXPECT_EQ(door->GetLinearVelocity()[0], 0);
  EXPECT_EQ(dBodyGetForce(door->GetOdeBody())[2], 0);
  // The body keeps its pose until the object's pose is copied into it.
  EXPECT_NEAR(dBodyGetQuaternion(door->GetOdeBody())[3], std::sqrt(0.5), 1e-9);
  door->CopyTransformationToOdeBody();
  door->Update();
  EXPECT_NEAR(poi->GetPosAbsPtr()[0], 2, 1e-12);
  EXPECT_NEAR(poi->GetPosAbsPtr()[1], 2, 1e-12);
  KestrumNode::DeleteDetachedTree(door);
}

TEST_F(SceneTest, DofChainListsOfAMoveableObject) {
  MoveableObject* box = AddMoveableBox("box", 1, 0, 0, 0, 0.2);
  EXPECT_EQ(box->GetNumDofChains(), 0u);
  EXPECT_EQ(box->GetDofChain(std::string("hinge")), nullptr);
  EXPECT_EQ(box->GetDofChainIdx("hinge"), -1);
  EXPECT_EQ(box->GetCurrentDofChain(), nullptr);
  EXPECT_EQ(box->GetInitialDofChain(), nullptr);
  EXPECT_EXIT(box->RemoveDofChain(nullptr, false), testing::ExitedWithCode(1), "0462");
  box->RemoveDofChain(nullptr, true);
  std::vector<MoveableObject*> objects{box};
  EXPECT_EQ(MoveableObject::GetFromVectorByName(objects, "box"), box);
  EXPECT_EQ(MoveableObject::GetFromVectorByName(objects, "lid"), nullptr);
}

TEST_F(SceneTest, ConfigurationsHoldTheirOwnValues) {
  ObjectConfiguration config(3);
  EXPECT_EQ(config.GetId(), "");
  for (unsigned i = 0; i < 3; ++i) EXPECT_EQ(config.GetValue(i), 0.0);
  config.SetId("open");
  config.SetValue(1, 1.5);

  ObjectConfiguration copy(&config);
  config.SetValue(1, -1);
  EXPECT_EQ(copy.GetId(), "open");
  EXPECT_EQ(copy.GetValue(1), 1.5);
  ObjectConfiguration assigned(&copy);
  copy.GetStateVectorPtr()[1] = 7;
  EXPECT_EQ(assigned.GetValue(1), 1.5);
  EXPECT_EQ(assigned.GetNodeClassType(), KestrumNode::CT_ObjectConfiguration);

  // Copied by value, a configuration has values of its own and starts outside the node tree.
  static_assert(std::is_copy_constructible_v<ObjectConfiguration> &&
                std::is_copy_assignable_v<ObjectConfiguration>);
  config.SetNodeParent(&assigned);
  ObjectConfiguration byValue(config);
  EXPECT_EQ(byValue.GetId(), "open");
  EXPECT_EQ(byValue.GetValue(1), -1.0);
  EXPECT_EQ(byValue.GetNodeParent(), nullptr);
  EXPECT_EQ(assigned.GetNumChildrenNodes(), 1u);
  byValue.SetValue(1, 4);
  EXPECT_EQ(config.GetValue(1), -1.0);
  byValue = copy;
  EXPECT_EQ(byValue.GetValue(1), 7.0);
  EXPECT_NE(byValue.GetStateVectorPtr(), copy.GetStateVectorPtr());
  config.SetNodeParent(nullptr);

  EXPECT_EXIT(ObjectConfiguration(0u), testing::ExitedWithCode(1), "0309");
  EXPECT_EXIT(ObjectConfiguration(static_cast<ObjectConfiguration*>(nullptr)),
              testing::ExitedWithCode(1), "0310");
}
