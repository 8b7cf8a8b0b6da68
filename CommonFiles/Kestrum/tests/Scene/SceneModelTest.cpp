#include <cmath>

#include <gtest/gtest.h>
#include <ode/ode.h>
#include <osg/Group>

#include "MechanismFixture.h"
#include "Scene/ObjectPoiSet.h"
#include "Scene/VirtualCamera.h"
#include "SceneFixture.h"
#include "tests/support/FatalMessages.h"

using scenetest::MakeBox;
using scenetest::MechanismTest;
using scenetest::SceneTest;

TEST_F(SceneTest, NewSceneHasOnlyTheTerrainAndItsGroupsInOrder) {
  EXPECT_EQ(m_scene->GetNumStaticObjects(), 0u);
  EXPECT_EQ(m_scene->GetNumMoveableObjects(), 0u);
  EXPECT_EQ(m_scene->GetNumRules(), 0u);
  EXPECT_EQ(m_scene->GetNumDofChains(), 0u);
  EXPECT_EQ(m_scene->GetDofChain(0u), nullptr);
  EXPECT_EQ(m_scene->GetGestureCamera(0u), nullptr);

  ObjectGeometry* terrain = m_scene->GetTerrainGeometry();
  ASSERT_NE(terrain, nullptr);
  EXPECT_EQ(terrain->GetShapeType(), ObjectGeometry::ST_Plane);
  EXPECT_TRUE(terrain->IsFloor());

  osg::Group* root = m_scene->GetOsgSceneModelRoot();
  EXPECT_EQ(root->getName(), "SceneModel_sceneModelRoot");
  ASSERT_EQ(root->getNumChildren(), 8u);
  const char* names[] = {"SceneModel_graphics", "SceneModel_collision", "SceneModel_poi",
                         "SceneModel_dofChains", "SceneModel_GestureRecognitionCameras"};
  for (unsigned i = 0; i < 5; ++i) EXPECT_EQ(root->getChild(i)->getName(), names[i]);
  EXPECT_EQ(root->getChild(5), terrain->GetOsgCollision());
  EXPECT_EQ(root->getChild(5)->getNodeMask(), 0x100u);
  EXPECT_EQ(root->getChild(6), terrain->GetOsgGraphics());
  EXPECT_EQ(root->getChild(6)->getNodeMask(), 0x80u);
  EXPECT_EQ(root->getChild(7)->getNodeMask(), 0x200u);

  auto* data = static_cast<ODEGeomUserData*>(
      dGeomGetData(reinterpret_cast<dGeomID>(m_scene->GetOdeSpaceStaticObjects())));
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->m_node, m_scene);
  EXPECT_EQ(data->m_text, "SceneModel_StaticSpace");
  data = static_cast<ODEGeomUserData*>(
      dGeomGetData(reinterpret_cast<dGeomID>(m_scene->GetOdeSpaceMoveableObjects())));
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->m_text, "SceneModel_MoveableSpace");
}

// Two floor boxes under the same point, tops at 0.4 and 0.9; a non-floor box and a moveable box
// reach higher but never count.
TEST_F(SceneTest, FloorHeightComesFromTheHighestFloorBelowThePoint) {
  AddStaticBox("low", 0, 0, 0.2, 2, 2, 0.4, true);         // top 0.4
  AddStaticBox("high", 0.5, 0, 0.8, 1, 1, 0.2, true);      // x 0 .. 1, z 0.7 .. 0.9
  AddStaticBox("shelf", -0.5, 0, 1.25, 1, 1, 0.1, false);  // no floor flag, top 1.3
  AddMoveableBox("crate", 1, -0.5, 0.5, 1.5, 0.4);         // top 1.7, over shelf
  Connect();

  struct Case {
    double x, y, z;
    double height;
  } cases[] = {
      {0.5, 0, 2, 0.9},     // over both floors: the upper one
      {0.5, 0, 0.6, 0.4},   // starting under the upper box: only the lower one lies below
      {-0.5, 0, 2, 0.4},    // under the shelf and the crate: the floor box alone
      {-0.5, 0.5, 3, 0.4},  // the moveable box is not cast at
      {5, 5, 2, 0.0},       // off every floor: the terrain
      {0.5, 0, 0.3, 0.0},   // below the floors' tops: the terrain
  };
  for (const Case& c : cases) {
    double height = -1;
    double normal[3] = {9, 9, 9};
    EXPECT_TRUE(m_scene->GetFloorHeightAt(c.x, c.y, c.z, height, normal));
    EXPECT_NEAR(height, c.height, 1e-9) << c.x << "," << c.y << "," << c.z;
    EXPECT_NEAR(normal[0], 0, 1e-9);
    EXPECT_NEAR(normal[1], 0, 1e-9);
    EXPECT_NEAR(normal[2], 1, 1e-9);
  }
  double height = -1;
  EXPECT_TRUE(m_scene->GetFloorHeightAt(0.5, 0, 2, height, nullptr));
  EXPECT_NEAR(height, 0.9, 1e-9);
}

TEST_F(SceneTest, FloorHeightReportsTheNormalOfATiltedFloor) {
  StaticObject* ramp = new StaticObject("ramp");
  ramp->AddGeometry(MakeBox(0, 0, 0, 4, 4, 0.2, true));
  ramp->SetPosition(0, 0, 0.5);
  const double angle = 0.3;
  ramp->SetRotation(angle, 1, 0, 0);
  ramp->Update();
  m_scene->AddStaticObject(ramp);
  Connect();

  double height = 0;
  double normal[3];
  m_scene->GetFloorHeightAt(0, 0, 3, height, normal);
  EXPECT_NEAR(height, 0.5 + 0.1 / std::cos(angle), 1e-6);
  EXPECT_NEAR(normal[0], 0, 1e-6);
  EXPECT_NEAR(normal[1], -std::sin(angle), 1e-6);
  EXPECT_NEAR(normal[2], std::cos(angle), 1e-6);
}

TEST_F(SceneTest, SceneAndFloorBoxes) {
  AddStaticBox("table", 1, 2, 0.75, 2, 1, 0.1, false);  // x 0 .. 2, y 1.5 .. 2.5, z .7 .. .8
  AddStaticBox("stage", -1, 0, 0.3, 1, 1, 0.2, true);   // x -1.5 .. -.5, z 0.2 .. 0.4
  Connect();

  double centre[3], size[3], min[3], max[3];
  ASSERT_TRUE(m_scene->ComputeSceneAABB(centre, size, min, max));
  const double sceneMin[3] = {-1.5, -0.5, 0.0}, sceneMax[3] = {2, 2.5, 0.8};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(min[i], sceneMin[i], 1e-5) << i;
    EXPECT_NEAR(max[i], sceneMax[i], 1e-5) << i;
    EXPECT_NEAR(centre[i], (sceneMin[i] + sceneMax[i]) / 2, 1e-5) << i;
    EXPECT_NEAR(size[i], sceneMax[i] - sceneMin[i], 1e-5) << i;
  }

  // The floor's z extent comes from the floor geometries and always includes 0.
  ASSERT_TRUE(m_scene->ComputeFloorAABB(centre, size, min, max));
  EXPECT_NEAR(min[0], -1.5, 1e-5);
  EXPECT_NEAR(max[1], 2.5, 1e-5);
  EXPECT_NEAR(min[2], 0.0, 1e-9);
  EXPECT_NEAR(max[2], 0.4, 1e-9);
  EXPECT_NEAR(size[2], 0.4, 1e-9);
  EXPECT_NEAR(centre[2], 0.2, 1e-9);
}

TEST_F(SceneTest, ConnectionPlacesSpacesAndGivesCollisionBits) {
  StaticObject* wall = AddStaticBox("wall", 0, 0, 1, 1, 1, 1, false);
  StaticObject* floor = AddStaticBox("floor", 0, 0, 0, 5, 5, 0.1, true);
  MoveableObject* box = AddMoveableBox("box", 1, 0, 0, 3, 0.2);
  Connect();

  EXPECT_EQ(m_scene->GetNodeParent(), m_sim);
  EXPECT_EQ(wall->GetNodeParent(), m_scene);
  EXPECT_EQ(box->GetNodeParent(), m_scene);
  EXPECT_EQ(wall->GetNodeName(), "wall");
  EXPECT_EQ(m_scene->GetTerrainGeometry()->GetNodeParent(), m_scene);

  const dSpaceID staticSpace = m_scene->GetOdeSpaceStaticObjects();
  const dSpaceID moveableSpace = m_scene->GetOdeSpaceMoveableObjects();
  EXPECT_EQ(dGeomGetSpace(m_scene->GetTerrainGeometry()->GetOdeGeom()), staticSpace);
  EXPECT_EQ(dGeomGetSpace(reinterpret_cast<dGeomID>(wall->GetObjectSpace())), staticSpace);
  EXPECT_EQ(dGeomGetSpace(reinterpret_cast<dGeomID>(box->GetObjectSpace())), moveableSpace);
  EXPECT_EQ(dGeomGetSpace(wall->GetGeometry(0)->GetOdeGeom()), wall->GetObjectSpace());
  EXPECT_EQ(dGeomGetSpace(box->GetGeometry(0)->GetOdeGeom()), box->GetObjectSpace());

  EXPECT_EQ(dGeomGetCategoryBits(floor->GetGeometry(0)->GetOdeGeom()), 0x1u);
  EXPECT_EQ(dGeomGetCategoryBits(wall->GetGeometry(0)->GetOdeGeom()), 0x2u);
  EXPECT_EQ(dGeomGetCategoryBits(box->GetGeometry(0)->GetOdeGeom()), 0x4u);
  EXPECT_EQ(dGeomGetCollideBits(box->GetGeometry(0)->GetOdeGeom()), 0x7u);
  EXPECT_EQ(dGeomGetCollideBits(wall->GetGeometry(0)->GetOdeGeom()), 0u);
}

TEST_F(SceneTest, UpdateAndResetReturnObjectsToTheirInitialPoses) {
  StaticObject* lamp = AddStaticBox("lamp", 1, 1, 1, 0.1, 0.1, 0.1, false);
  MoveableObject* ball = AddMoveableBox("ball", 1, 0, 0, 2, 0.2);
  Connect();

  // The body falls for a while; the object follows it on update.
  for (int i = 0; i < 100; ++i) dWorldStep(KestrumObject::GetOdeWorldGlobal(), 0.005);
  m_scene->Update();
  EXPECT_LT(ball->GetPosAbsPtr()[2], 1.99);
  EXPECT_NEAR(dGeomGetPosition(ball->GetGeometry(0)->GetOdeGeom())[2], ball->GetPosAbsPtr()[2],
              1e-12);
  lamp->SetPosition(3, 3, 3);
  lamp->Update();

  m_scene->Reset();
  m_scene->Update();
  EXPECT_NEAR(ball->GetPosAbsPtr()[0], 0, 1e-12);
  EXPECT_NEAR(ball->GetPosAbsPtr()[2], 2, 1e-12);
  EXPECT_NEAR(ball->GetOsgGraphics()
                  ->getChild(0)
                  ->asTransform()
                  ->asMatrixTransform()
                  ->getMatrix()
                  .getTrans()
                  .z(),
              2, 1e-9);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(ball->GetLinearVelocity()[i], 0);
    EXPECT_EQ(ball->GetAngularVelocity()[i], 0);
  }
  // Static objects keep what callers set; they are not reset by the scene.
  EXPECT_EQ(lamp->GetPosAbsPtr()[0], 3);
}

TEST_F(SceneTest, LookUpsByNameIndexAndWalksOverObjects) {
  StaticObject* a = AddStaticBox("twin", 0, 0, 0, 1, 1, 1, false);
  StaticObject* b = AddStaticBox("twin", 2, 0, 0, 1, 1, 1, false);
  MoveableObject* m = AddMoveableBox("cup", 1, 0, 0, 1, 0.1);
  ObjectPoiSet* shared = new ObjectPoiSet("grip");
  ObjectPoiSet* own = new ObjectPoiSet("grip");
  ObjectPoiSet* other = new ObjectPoiSet("top");
  a->AddPoiSet(shared);
  b->AddPoiSet(other);
  m->AddPoiSet(own);
  b->AddInterface("panel");
  m->AddInterface("handle");

  // Two static objects of one name are accepted; the name finds the first.
  EXPECT_EQ(m_scene->GetStaticObject("twin"), a);
  EXPECT_EQ(m_scene->GetStaticObject(1u), b);
  EXPECT_EQ(m_scene->GetMoveableObject("cup"), m);
  EXPECT_EQ(m_scene->GetMoveableObject("nothing"), nullptr);
  // Moveable objects are asked first for a poi set by name.
  EXPECT_EQ(m_scene->GetPoiSet("grip"), own);
  EXPECT_EQ(m_scene->GetPoiSet("top"), other);
  EXPECT_EQ(m_scene->GetPoiSet("none"), nullptr);
  EXPECT_EQ(m_scene->GetPoiSetList(), (std::vector<ObjectPoiSet*>{shared, other, own}));
  EXPECT_EQ(m_scene->GetObjectsWithInterfaces(), (std::vector<StaticObject*>{b, m}));

  const auto bodies = m_scene->GetOdeBodyList();
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_EQ(bodies.at(m->GetOdeBody()), m);
  const auto geoms = m_scene->GetOdeGeomList();
  EXPECT_EQ(geoms.size(), 3u);
  EXPECT_EQ(geoms.at(a->GetGeometry(0)->GetOdeGeom()), a->GetGeometry(0));
  EXPECT_EQ(geoms.count(m_scene->GetTerrainGeometry()->GetOdeGeom()), 0u);
}

TEST_F(SceneTest, RemovingObjectsDetachesTheirDrawingsWithoutDeletingThem) {
  StaticObject* wall = AddStaticBox("wall", 0, 0, 0, 1, 1, 1, false);
  MoveableObject* box = AddMoveableBox("box", 1, 0, 0, 1, 0.2);
  osg::Group* root = m_scene->GetOsgSceneModelRoot();
  osg::Group* graphics = root->getChild(0)->asGroup();
  osg::Group* dofChains = root->getChild(3)->asGroup();
  EXPECT_EQ(graphics->getNumChildren(), 2u);
  EXPECT_EQ(dofChains->getNumChildren(), 1u);

  m_scene->RemoveStaticObject(wall, false);
  m_scene->RemoveMoveableObject(box, false);
  EXPECT_EQ(m_scene->GetNumStaticObjects(), 0u);
  EXPECT_EQ(m_scene->GetNumMoveableObjects(), 0u);
  EXPECT_EQ(graphics->getNumChildren(), 0u);
  EXPECT_EQ(dofChains->getNumChildren(), 0u);
  // Quietly removing what is gone does nothing.
  m_scene->RemoveStaticObject(wall, true);
  m_scene->RemoveMoveableObject(box, true);
  EXPECT_EQ(wall->GetName(), "wall");
  delete wall->GetGeometry(0);
  delete wall;
  delete box->GetGeometry(0);
  delete box;
}

TEST_F(SceneTest, DeletingAnObjectThroughTheTreeTakesItOutOfTheScene) {
  StaticObject* wall = AddStaticBox("wall", 0, 0, 0, 1, 1, 1, false);
  AddStaticBox("door", 0, 0, 0, 1, 1, 1, false);
  MoveableObject* box = AddMoveableBox("box", 1, 0, 0, 1, 0.2);
  Connect();

  wall->SetToBeDeleted(false);
  box->SetToBeDeleted(false);
  Connect();
  ASSERT_EQ(m_scene->GetNumStaticObjects(), 1u);
  EXPECT_EQ(m_scene->GetStaticObject(0u)->GetName(), "door");
  EXPECT_EQ(m_scene->GetNumMoveableObjects(), 0u);
  EXPECT_EQ(m_scene->GetOsgSceneModelRoot()->getChild(0)->asGroup()->getNumChildren(), 1u);
}

TEST_F(SceneTest, EditorNodeHoldsEveryObjectAtItsInitialPose) {
  StaticObject* wall = AddStaticBox("wall", 1, 2, 3, 1, 1, 1, false);
  AddMoveableBox("box", 1, 0, 0, 1, 0.2);
  wall->SetPosition(9, 9, 9);
  osg::ref_ptr<osg::Group> node = m_scene->CreateOsgNodeForSimEditor();
  EXPECT_EQ(node->getName(), "SceneGraphics");
  ASSERT_EQ(node->getNumChildren(), 2u);
  osg::MatrixTransform* first = node->getChild(0)->asTransform()->asMatrixTransform();
  EXPECT_EQ(first->getName(), "wall");
  EXPECT_EQ(first->getMatrix().getTrans(), osg::Vec3d(1, 2, 3));
  EXPECT_EQ(first->getNumChildren(), 1u);
  EXPECT_EQ(node->getChild(1)->getName(), "box");
}

// Each numbered error ends the process with status 1; the quiet flag silences the "not held"
// ones.
TEST_F(SceneTest, AddingTwiceAndRemovingWhatIsNotHeldAreFatalUnlessQuiet) {
  MoveableObject* box = AddMoveableBox("box", 1, 0, 0, 1, 0.2);
  StaticObject* stray = new StaticObject("stray");
  MoveableObject* strayBox = new MoveableObject("strayBox", 1);

  EXPECT_EXIT(m_scene->AddMoveableObject(box), testing::ExitedWithCode(1), "0456");
  EXPECT_EXIT(m_scene->AddMoveableObject(new MoveableObject("box", 2)), testing::ExitedWithCode(1),
              "0456");
  EXPECT_EXIT(m_scene->RemoveMoveableObject(strayBox, false), testing::ExitedWithCode(1), "0457");
  EXPECT_EXIT(m_scene->RemoveStaticObject(stray, false), testing::ExitedWithCode(1), "0458");
  EXPECT_EXIT(m_scene->RemoveStaticObject(nullptr, true), testing::ExitedWithCode(1), "0459");
  EXPECT_EXIT(m_scene->RemoveStaticObject(box, true), testing::ExitedWithCode(1), "0459");
  EXPECT_EXIT(m_scene->RemoveMoveableObject(nullptr, true), testing::ExitedWithCode(1), "0460");
  EXPECT_EXIT(m_scene->RemoveRule(nullptr, false), testing::ExitedWithCode(1), "0461");
  EXPECT_EXIT(m_scene->GetStaticObject("ghost"), testing::ExitedWithCode(1),
              "0681: There is not a static object with the name: \"ghost\" in the scene.");

  m_scene->RemoveMoveableObject(strayBox, true);
  m_scene->RemoveStaticObject(stray, true);
  m_scene->RemoveRule(nullptr, true);
  EXPECT_EQ(m_scene->GetNumMoveableObjects(), 1u);
  // Never added: the test's.
  KestrumNode::DeleteDetachedTree(stray);
  KestrumNode::DeleteDetachedTree(strayBox);
}

// The door (hinge and a second chain, lift) and the drawer (slide): the scene walks the chains of
// its moveable objects in list order, shows those of one object and switches an object's
// current chain.
TEST_F(MechanismTest, SceneWalksShowsAndSwitchesTheChainsOfItsObjects) {
  BuildDoor();
  BuildDrawer();
  ObjectDofChain* lift = MakeChain(
      "lift", m_door, m_frame, {MakeDof(ObjectDof::DT_Translational, 1, 0, 1, 0, 0, 1, 0, 0.2)});

  ASSERT_EQ(m_scene->GetNumDofChains(), 3u);
  const std::vector<ObjectDofChain*> order{m_hinge, lift, m_slide};
  EXPECT_EQ(m_scene->GetDofChainList(), order);
  for (unsigned i = 0; i < 3; ++i) EXPECT_EQ(m_scene->GetDofChain(i), order[i]) << i;
  EXPECT_EQ(m_scene->GetDofChain(3u), nullptr);
  EXPECT_EQ(m_scene->GetDofChain(std::string("slide")), m_slide);
  EXPECT_EQ(m_scene->GetDofChain(std::string("none")), nullptr);

  m_scene->ShowDofChainsOfObject(m_door);
  EXPECT_EQ(m_hinge->GetOsgGraphics()->getNodeMask(), 0x2000000u);
  EXPECT_EQ(lift->GetOsgGraphics()->getNodeMask(), 0x2000000u);
  EXPECT_EQ(m_slide->GetOsgGraphics()->getNodeMask(), 0u);
  m_scene->ShowDofChainsOfObject(nullptr);
  for (ObjectDofChain* chain : order) EXPECT_EQ(chain->GetOsgGraphics()->getNodeMask(), 0u);

  // A chain is enabled (the object's current one is disabled); null disables the current one.
  m_scene->SetObjectCurrentChain(m_door, lift);
  EXPECT_EQ(m_door->GetCurrentDofChain(), lift);
  EXPECT_FALSE(m_hinge->IsEnabled());
  m_scene->SetObjectCurrentChain(m_door, nullptr);
  EXPECT_EQ(m_door->GetCurrentDofChain(), nullptr);
  EXPECT_FALSE(lift->IsEnabled());
  m_scene->SetObjectCurrentChain(m_door, nullptr);  // nothing enabled: nothing to do
  EXPECT_EQ(m_drawer->GetCurrentDofChain(), m_slide);

  // A chain that starts elsewhere is refused by the object.
  EXPECT_TRUE(kestrumtest::StopsWith([&] { m_drawer->AddDofChain(m_hinge); }, "0451"));

  // Removing the current and initial chain clears both; its drawing stays with the object.
  m_door->SetInitialDofChain(m_hinge);
  m_hinge->SetEnable(true);
  m_door->RemoveDofChain(m_hinge, false);
  EXPECT_EQ(m_door->GetCurrentDofChain(), nullptr);
  EXPECT_EQ(m_door->GetInitialDofChain(), nullptr);
  EXPECT_EQ(m_door->GetDofChainIdx("lift"), 0);
  EXPECT_EQ(m_door->GetOsgGraphicsDofChains()->getNumChildren(), 2u);
  EXPECT_EXIT(m_door->RemoveDofChain(m_hinge, false), testing::ExitedWithCode(1), "0462");
  KestrumNode::DeleteDetachedTree(m_hinge);  // removed: the test's again
}

TEST_F(SceneTest, ClearEmptiesTheListsButKeepsTheChainDrawings) {
  StaticObject* wall = AddStaticBox("wall", 0, 0, 0, 1, 1, 1, false);
  MoveableObject* box = AddMoveableBox("box", 1, 0, 0, 1, 0.2);
  osg::Group* root = m_scene->GetOsgSceneModelRoot();

  m_scene->Clear();
  EXPECT_EQ(m_scene->GetNumStaticObjects(), 0u);
  EXPECT_EQ(m_scene->GetNumMoveableObjects(), 0u);
  EXPECT_EQ(m_scene->GetNumRules(), 0u);
  for (unsigned i : {0u, 1u, 2u, 4u}) EXPECT_EQ(root->getChild(i)->asGroup()->getNumChildren(), 0u);
  EXPECT_EQ(root->getChild(3)->asGroup()->getNumChildren(), 1u);  // the dof chain drawings
  EXPECT_EQ(root->getNumChildren(), 8u);
  // Nothing was deleted: the objects are the caller's again.
  EXPECT_EQ(wall->GetName(), "wall");
  delete wall->GetGeometry(0);
  delete wall;
  delete box->GetGeometry(0);
  delete box;
}

// Cameras are counted over the static objects first, then the moveable ones, whatever order the
// objects were added in.
TEST_F(SceneTest, GestureCamerasOfStaticObjectsComeFirst) {
  double clip[2] = {0.1, 2}, fov[2] = {0.5, 0.5};
  MoveableObject* box = AddMoveableBox("box", 1, 0, 0, 1, 0.2);
  StaticObject* wall = AddStaticBox("wall", 0, 0, 0, 1, 1, 1, false);
  auto* onBox = new GestureRecognition::VirtualCamera("shared", clip, fov);
  auto* onWall = new GestureRecognition::VirtualCamera("shared", clip, fov);
  auto* second = new GestureRecognition::VirtualCamera("side", clip, fov);
  box->AddGestureCamera(onBox);
  wall->AddGestureCamera(onWall);
  wall->AddGestureCamera(second);

  EXPECT_EQ(m_scene->GetNumGestureCameras(), 3u);
  EXPECT_EQ(m_scene->GetGestureCamera(0u), onWall);
  EXPECT_EQ(m_scene->GetGestureCamera(1u), second);
  EXPECT_EQ(m_scene->GetGestureCamera(2u), onBox);
  EXPECT_EQ(m_scene->GetGestureCamera(3u), nullptr);
  EXPECT_EQ(m_scene->GetGestureCamera(std::string("shared")), onWall);
  EXPECT_EQ(m_scene->GetGestureCamera(std::string("none")), nullptr);
  osg::Group* cameras = m_scene->GetOsgSceneModelRoot()->getChild(4)->asGroup();
  EXPECT_EQ(cameras->getNumChildren(), 2u);  // one camera group per object
  // Linked into the tree below their objects, moveable or not, so they go with them.
  Connect();
  EXPECT_EQ(onBox->GetNodeParent(), box);
  EXPECT_EQ(second->GetNodeParent(), wall);
}
