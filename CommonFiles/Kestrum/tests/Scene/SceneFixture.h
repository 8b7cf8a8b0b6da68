#pragma once
// A scene model under a simulation root in a real rigid-body world, and builders of box-shaped
// objects, for the tests of the scene's objects and queries.
#include <string>

#include <gtest/gtest.h>
#include <osg/Vec4d>

#include "../Foundation/NodeFixtures.h"
#include "Foundation/KestrumObject.h"
#include "Scene/MoveableObject.h"
#include "Scene/ObjectGeometry.h"
#include "Scene/SceneModel.h"
#include "Scene/StaticObject.h"
#include "TestSupport.h"

namespace scenetest {

// A box geometry of the given size, centred at pos in its object's frame.
inline ObjectGeometry* MakeBox(double px, double py, double pz, double sx, double sy, double sz,
                               bool floor = false) {
  double pos[3] = {px, py, pz};
  double rot[4] = {0, 1, 0, 0};
  double size[3] = {sx, sy, sz};
  ObjectGeometry* box = new ObjectGeometry();
  box->Create(ObjectGeometry::ST_Box, pos, rot, size, nullptr, osg::Vec4d(1, 0, 0, 0.5));
  box->SetIsFloor(floor);
  return box;
}

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KestrumObject::Initialize();
    m_sim = new nodetest::TestSimulation();
    m_scene = m_sim->Own(new SceneModel("scene"));
  }

  // The tree goes with the simulation.
  void TearDown() override { delete m_sim; }

  // Replaces the test's own scene by the one the simulation makes and holds as its scene model,
  // so that code reaching the scene through the simulation finds what the test builds.
  void UseSimulationScene() {
    m_scene->SetToBeDeleted(false);
    KestrumNode::CleanUp();
    m_sim->CreateSceneModel();
    m_scene = m_sim->GetSceneModel();
  }

  // Links the tree, places the collision geometries into their spaces and gives them their
  // collision bits, as loading a scene does.
  void Connect() { KestrumNode::CleanUp(); }

  // A static object at pos with one box of the given size centred on it.
  StaticObject* AddStaticBox(const std::string& name, double px, double py, double pz, double sx,
                             double sy, double sz, bool floor) {
    StaticObject* object = new StaticObject(name);
    object->AddGeometry(MakeBox(0, 0, 0, sx, sy, sz, floor));
    object->SetPosition(px, py, pz);
    object->SetRotation(0, 1, 0, 0);
    object->Update();
    m_scene->AddStaticObject(object);
    return object;
  }

  MoveableObject* AddMoveableBox(const std::string& name, double mass, double px, double py,
                                 double pz, double edge) {
    MoveableObject* object = new MoveableObject(name, mass);
    object->SetPosition(px, py, pz);
    object->SetRotation(0, 1, 0, 0);
    object->AddGeometry(MakeBox(0, 0, 0, edge, edge, edge));
    object->CopyTransformationToOdeBody();
    object->Update();
    m_scene->AddMoveableObject(object);
    return object;
  }

  vantor::test::ScopedWorkDir m_dir;
  nodetest::TestSimulation* m_sim = nullptr;
  SceneModel* m_scene = nullptr;
};

}  // namespace scenetest
