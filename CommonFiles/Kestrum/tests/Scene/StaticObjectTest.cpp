#include <string>

#include <gtest/gtest.h>
#include <ode/ode.h>
#include <osg/Geode>
#include <osg/MatrixTransform>
#include <osg/ShapeDrawable>

#include "Foundation/SimMath.h"
#include "Scene/ObjectPoi.h"
#include "Scene/ObjectPoiSet.h"
#include "Scene/VirtualCamera.h"
#include "Scene/VirtualGesture.h"
#include "SceneFixture.h"
#include "SceneTestSupport.h"

using scenetest::MakeBox;
using scenetest::SceneTest;
using scenetest::XmlText;

namespace {

// A loaded graphics file stand-in: one named box drawing centred at (1, 2, 3).
osg::ref_ptr<osg::Group> GraphicsWithNode(const std::string& name) {
  osg::ref_ptr<osg::Group> root = new osg::Group;
  osg::ref_ptr<osg::Geode> geode = new osg::Geode;
  geode->setName(name);
  geode->addDrawable(new osg::ShapeDrawable(new osg::Box(osg::Vec3(1, 2, 3), 0.5f)));
  root->addChild(geode.get());
  return root;
}

const char* kCameraTemplate =
    "<compoundObject name=\"console\" type=\"static\">"
    "<gestureCameras><gestureCamera name=\"cam\" fov=\"%s\" clippingNearFar=\"%s\"/>"
    "</gestureCameras></compoundObject>";

std::string CameraXml(const char* fov, const char* clip) {
  char buf[512];
  std::snprintf(buf, sizeof(buf), kCameraTemplate, fov, clip);
  return buf;
}

}  // namespace

TEST_F(SceneTest, NewObjectHasItsGroupsAndSpace) {
  StaticObject object("table");
  EXPECT_EQ(object.GetNodeClassType(), KestrumNode::CT_StaticObject);
  EXPECT_EQ(object.GetPosAbsInitPtr(), nullptr);
  EXPECT_EQ(object.GetRotAbsPtr()[0], 0);
  EXPECT_EQ(object.GetRotAbsPtr()[1], 1);
  const struct {
    osg::Group* group;
    const char* name;
    unsigned mask;
  } groups[] = {{object.GetOsgGraphics(), "table_graphics", 0x80},
                {object.GetOsgCollision(), "table_collision", 0x100},
                {object.GetOsgPoi(), "table_poi", 0x1000},
                {object.GetOsgGestureCameras(), "table_gestureCameras", 0x8000000}};
  for (const auto& g : groups) {
    EXPECT_EQ(g.group->getName(), g.name);
    EXPECT_EQ(g.group->getNodeMask(), g.mask);
  }
  auto* data = static_cast<ODEGeomUserData*>(
      dGeomGetData(reinterpret_cast<dGeomID>(object.GetObjectSpace())));
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->m_node, &object);
  EXPECT_EQ(data->m_text, "StaticObject");

  MoveableObject moveable("cup", 1);
  EXPECT_EQ(moveable.GetNodeClassType(), KestrumNode::CT_MoveableObject);
  EXPECT_EQ(moveable.GetOsgGraphics()->getNodeMask(), 16u);
  EXPECT_EQ(moveable.GetOsgCollision()->getNodeMask(), 32u);
  EXPECT_EQ(moveable.GetOsgGraphicsDofChains()->getName(), "DofChainsOfMoveable:cup");
}

TEST_F(SceneTest, FirstPoseIsKeptForReset) {
  StaticObject object("table");
  object.SetPosition(1, 2, 3);
  object.SetRotation(0.5, 0, 0, 1);
  object.SetPosition(4, 5, 6);
  object.SetRotation(1.0, 1, 0, 0);
  EXPECT_EQ(object.GetPosAbsInitPtr()[0], 1);
  double pos[3];
  object.GetPosition(pos);
  EXPECT_EQ(pos[2], 6);

  object.ResetTransformation();
  object.GetPosition(pos);
  EXPECT_EQ(pos[0], 1);
  EXPECT_EQ(pos[2], 3);
  EXPECT_EQ(object.GetRotAbsPtr()[0], 0.5);
  EXPECT_EQ(object.GetRotAbsPtr()[3], 1);
}

TEST_F(SceneTest, UpdateCarriesGeometriesAndPoisWithThePose) {
  StaticObject object("shelf");
  object.AddGeometry(MakeBox(1, 0, 0, 0.2, 0.2, 0.2));
  double poiPos[3] = {0, 1, 0};
  ObjectPoiSet* set = new ObjectPoiSet("grip");
  ObjectPoi* poi = new ObjectPoi("p", poiPos, osg::Vec4d(1, 1, 0, 1), 0.02);
  set->AddPoi(poi);
  object.AddPoiSet(set);

  // A quarter turn about z, then a shift by (10, 0, 0): (1, 0, 0) -> (10, 1, 0) and
  // (0, 1, 0) -> (9, 0, 0).
  object.SetPosition(10, 0, 0);
  object.SetRotation(SimMath::PI / 2, 0, 0, 1);
  object.Update();
  const dReal* g = dGeomGetPosition(object.GetGeometry(0)->GetOdeGeom());
  EXPECT_NEAR(g[0], 10, 1e-9);
  EXPECT_NEAR(g[1], 1, 1e-9);
  EXPECT_NEAR(poi->GetPosAbsPtr()[0], 9, 1e-9);
  EXPECT_NEAR(poi->GetPosAbsPtr()[1], 0, 1e-9);
  EXPECT_EQ(object.GetOsgPoi()->getChild(0), set->GetOsgRepresentation().get());
  // Outside a node tree the parts stay the test's.
  for (KestrumNode* part : std::initializer_list<KestrumNode*>{object.GetGeometry(0), set})
    KestrumNode::DeleteDetachedTree(part);
}

TEST_F(SceneTest, RemovingAGeometryRenumbersTheRestAndWarnsWhenNoneIsLeft) {
  StaticObject object("rack");
  ObjectGeometry* boxes[3] = {MakeBox(0, 0, 0, 1, 1, 1), MakeBox(1, 0, 0, 1, 1, 1),
                              MakeBox(2, 0, 0, 1, 1, 1)};
  for (ObjectGeometry* box : boxes) object.AddGeometry(box);
  EXPECT_EQ(boxes[2]->GetName(), "2_box");

  object.RemoveGeometry(boxes[1], false);
  ASSERT_EQ(object.GetNumGeometries(), 2u);
  EXPECT_EQ(object.GetGeometry(1), boxes[2]);
  EXPECT_EQ(boxes[2]->GetIdx(), 1u);
  EXPECT_EQ(boxes[2]->GetName(), "1_box");
  EXPECT_EQ(object.GetOsgGraphics()->getNumChildren(), 2u);
  EXPECT_EQ(object.GetOsgCollision()->getNumChildren(), 2u);
  object.RemoveGeometry(boxes[1], true);  // silent: not held, nothing happens

  object.RemoveGeometry(boxes[0], false);
  object.RemoveGeometry(boxes[2], false);
  EXPECT_EQ(object.GetNumGeometries(), 0u);
  EXPECT_NE(vantor::test::ReadFile("Kestrum.log")
                .find("0472: scene object rack has not any "
                      "geometry assigned!"),
            std::string::npos);
  for (ObjectGeometry* box : boxes) delete box;
}

TEST_F(SceneTest, ObjectWithoutGeometryIsReportedWhenTheTreeValidates) {
  StaticObject* bare = new StaticObject("bare");
  MoveableObject* bareBox = new MoveableObject("bareBox", 1);
  m_scene->AddStaticObject(bare);
  m_scene->AddMoveableObject(bareBox);
  Connect();
  std::stringstream errors, warnings;
  m_scene->ValidateNodeRecursive(errors, warnings);
  EXPECT_NE(warnings.str().find("StaticObject \"bare\" has any assigned geometry!\n"),
            std::string::npos);
  EXPECT_NE(errors.str().find("MoveableObject \"bareBox\" has any assigned geometry!\n"),
            std::string::npos);
}

TEST_F(SceneTest, PartsAndInterfacesByName) {
  StaticObject a("a"), b("b");
  a.AddGeometry(MakeBox(0, 0, 0, 1, 1, 1));
  b.AddGeometry(MakeBox(0, 0, 0, 1, 1, 1));
  b.AddGeometry(MakeBox(1, 0, 0, 1, 1, 1));
  a.AddObjectThatCannotCollideWith(&b);
  EXPECT_FALSE(a.GetGeometry(0)->CanCollideWith(b.GetGeometry(1)));
  EXPECT_FALSE(b.GetGeometry(0)->CanCollideWith(a.GetGeometry(0)));
  EXPECT_TRUE(b.GetGeometry(0)->CanCollideWith(b.GetGeometry(1)));

  a.AddInterface("knob");
  a.AddInterface("screen");
  a.AddInterface("knob");
  a.RemoveInterface("knob");
  ASSERT_EQ(a.GetNumInterfaces(), 1u);
  EXPECT_EQ(a.GetInterface(0), "screen");
  a.RemoveInterface("absent");

  ObjectPoiSet* set = new ObjectPoiSet("grip");
  a.AddPoiSet(set);
  EXPECT_EQ(a.GetPoiSet("grip"), set);
  EXPECT_EQ(a.GetPoiSet("none"), nullptr);
  ObjectPoiSet stray("stray");
  a.RemovePoiSet(&stray, true);
  a.RemovePoiSet(set, false);
  EXPECT_EQ(a.GetNumPoiSets(), 0u);
  EXPECT_EQ(a.GetOsgPoi()->getNumChildren(), 0u);

  double clip[2] = {0.1, 2}, fov[2] = {0.5, 0.5};
  auto* camera = new GestureRecognition::VirtualCamera("cam", clip, fov);
  a.AddGestureCamera(camera);
  EXPECT_EQ(a.GetGestureCamera("cam"), camera);
  EXPECT_EQ(a.GetOsgGestureCameras()->getNumChildren(), 1u);
  GestureRecognition::VirtualCamera strayCamera("other", clip, fov);
  a.RemoveGestureCamera(&strayCamera, true);
  a.RemoveGestureCamera(camera, false);
  EXPECT_EQ(a.GetNumGestureCameras(), 0u);
  // Removed parts are the caller's again.
  KestrumNode::DeleteDetachedTree(set);
  KestrumNode::DeleteDetachedTree(camera);

  std::vector<StaticObject*> objects{&a, &b};
  EXPECT_EQ(StaticObject::GetFromVectorByName(objects, "b"), &b);
  EXPECT_EQ(StaticObject::GetFromVectorByName(objects, "c"), nullptr);
  // Outside a node tree the geometries stay the test's.
  for (StaticObject* object : objects)
    for (unsigned i = 0; i < object->GetNumGeometries(); ++i)
      KestrumNode::DeleteDetachedTree(object->GetGeometry(i));
}

TEST_F(SceneTest, FatalErrorsOfStaticObjects) {
  StaticObject object("obj");
  ObjectPoiSet* set = new ObjectPoiSet("grip");
  object.AddPoiSet(set);
  double clip[2] = {0.1, 2}, fov[2] = {0.5, 0.5};
  auto* camera = new GestureRecognition::VirtualCamera("cam", clip, fov);
  object.AddGestureCamera(camera);
  ObjectGeometry* stray = MakeBox(0, 0, 0, 1, 1, 1);

  EXPECT_EXIT(StaticObject(""), testing::ExitedWithCode(1), "0321");
  EXPECT_EXIT(object.AddGeometry(new ObjectGeometry()), testing::ExitedWithCode(1), "0469");
  EXPECT_EXIT(object.RemoveGeometry(stray, false), testing::ExitedWithCode(1), "0468");
  EXPECT_EXIT(object.AddPoiSet(new ObjectPoiSet("grip")), testing::ExitedWithCode(1), "0325");
  EXPECT_EXIT(object.RemovePoiSet(new ObjectPoiSet("x"), false), testing::ExitedWithCode(1),
              "0454");
  EXPECT_EXIT(object.AddGestureCamera(new GestureRecognition::VirtualCamera("cam", clip, fov)),
              testing::ExitedWithCode(1), "0677");
  EXPECT_EXIT(
      object.RemoveGestureCamera(new GestureRecognition::VirtualCamera("other", clip, fov), false),
      testing::ExitedWithCode(1), "0676");
  delete stray;
  // Outside a node tree the parts stay the test's.
  KestrumNode::DeleteDetachedTree(set);
  KestrumNode::DeleteDetachedTree(camera);
}

TEST_F(SceneTest, CompoundObjectIsReadWithItsPartsAndDefaults) {
  XmlText xml(
      "<compoundObject name=\"oven\" type=\"static\" osgNode=\"ovenMesh\" transAbs=\"0,0,1\""
      " rotAbs=\"90,0,0,1\">"
      "<objects>"
      "<object geometry=\"box\" boxSize=\"1,1,1\"/>"
      "<object geometry=\"sphere\" radius=\"0.5\" posRel=\"0,0,1\" isFloor=\"true\""
      " canCollide=\"false\"/>"
      "</objects>"
      "<poiSets><poiSet name=\"door\"><poi name=\"handle\" posRel=\"0.5,0,0\"/></poiSet></poiSets>"
      "<interfaces><interface name=\"dial\"/><interface name=\"\"/></interfaces>"
      "<gestureCameras>"
      "<gestureCamera name=\"c1\" fov=\"40,30\" clippingNearFar=\"0.1,2\"/>"
      "<gestureCamera name=\"c2\" fov=\"40,30\" clippingNearFar=\"0.1,2\">"
      "<interactionSpace posRel=\"0,1,0\" size=\"1,1,1\">"
      "<gesture name=\"wave\"><poiSet name=\"k0\"><poi name=\"h\" posRel=\"0,0,0\"/></poiSet>"
      "</gesture></interactionSpace></gestureCamera>"
      "</gestureCameras>"
      "</compoundObject>");
  ASSERT_NE(xml.Root(), nullptr);
  osg::ref_ptr<osg::Group> graphics = GraphicsWithNode("ovenMesh");
  StaticObject* object = StaticObject::CreateFromXml(xml.Root(), graphics.get());

  ASSERT_NE(object->AsStaticObject(), nullptr);
  EXPECT_EQ(object->GetName(), "oven");
  // Placed at the node's bounding-sphere centre plus transAbs.
  EXPECT_NEAR(object->GetPosAbsPtr()[0], 1, 1e-6);
  EXPECT_NEAR(object->GetPosAbsPtr()[1], 2, 1e-6);
  EXPECT_NEAR(object->GetPosAbsPtr()[2], 4, 1e-6);
  EXPECT_NEAR(object->GetRotAbsPtr()[0], SimMath::PI / 2, 1e-12);
  EXPECT_EQ(object->GetOsgGraphics()->getName(), "ovenMesh");
  ASSERT_EQ(object->GetNumGeometries(), 2u);
  EXPECT_EQ(object->GetGeometry(1)->GetName(), "1_sphere");
  EXPECT_TRUE(object->GetGeometry(1)->IsFloor());
  EXPECT_FALSE(object->GetGeometry(1)->GetCanCollide());
  ASSERT_EQ(object->GetNumPoiSets(), 1u);
  EXPECT_EQ(object->GetPoiSet(0u)->GetName(), "door");
  ASSERT_EQ(object->GetNumInterfaces(), 1u);
  EXPECT_EQ(object->GetInterface(0), "dial");
  ASSERT_EQ(object->GetNumGestureCameras(), 2u);
  GestureRecognition::VirtualCamera* camera = object->GetGestureCamera("c2");
  ASSERT_NE(camera, nullptr);
  EXPECT_NEAR(camera->GetFOV(0), SimMath::ToRad(40), 1e-12);
  EXPECT_EQ(camera->GetInteractionSpacePos(), osg::Vec3d(0, 1, 0));
  EXPECT_EQ(camera->GetInteractionSpaceSize(), osg::Vec3d(1, 1, 1));
  ASSERT_EQ(camera->GetNumGestures(), 1u);
  EXPECT_EQ(camera->GetGesture(0u)->GetName(), "wave");
  EXPECT_EQ(object->GetGestureCamera("c1")->GetInteractionSpaceSize(), osg::Vec3d(0, 0, 0));
  KestrumNode::DeleteDetachedTree(object);
}

TEST_F(SceneTest, MoveableCompoundObjectCopiesItsPoseIntoItsBody) {
  XmlText xml(
      "<compoundObject name=\"mug\" type=\"moveable\" mass=\"0.3\" posAbs=\"1,2,3\">"
      "<objects><object geometry=\"box\" boxSize=\"0.1,0.1,0.1\"/></objects>"
      "</compoundObject>");
  StaticObject* object = StaticObject::CreateFromXml(xml.Root(), nullptr);
  MoveableObject* mug = object->AsMoveableObject();
  ASSERT_NE(mug, nullptr);
  EXPECT_EQ(mug->GetMass(), 0.3);
  const dReal* p = dBodyGetPosition(mug->GetOdeBody());
  EXPECT_EQ(p[0], 1);
  EXPECT_EQ(p[2], 3);
  // Geometries read from the file are not attached to the body yet.
  EXPECT_EQ(dGeomGetBody(mug->GetGeometry(0)->GetOdeGeom()), nullptr);
  KestrumNode::DeleteDetachedTree(object);
}

// Geometries without a colour of their own take the object's: its "color", else red for a
// static object and green for a moveable one, with alpha 0.5.
TEST_F(SceneTest, CompoundObjectGivesItsColourToItsGeometries) {
  struct Case {
    const char* attributes;
    osg::Vec4 colour;
  } cases[] = {
      {"type=\"static\"", osg::Vec4(1, 0, 0, 0.5)},
      {"type=\"moveable\" mass=\"1\"", osg::Vec4(0, 1, 0, 0.5)},
      {"type=\"static\" color=\"0.2,0.4,0.6,1\"", osg::Vec4(0.2f, 0.4f, 0.6f, 1)},
      {"type=\"moveable\" color=\"0,0,1,0.25\"", osg::Vec4(0, 0, 1, 0.25)},
  };
  for (const Case& c : cases) {
    XmlText xml(std::string("<compoundObject name=\"thing\" ") + c.attributes +
                "><objects><object geometry=\"box\" boxSize=\"1,1,1\"/></objects>"
                "</compoundObject>");
    StaticObject* object = StaticObject::CreateFromXml(xml.Root(), nullptr);
    ASSERT_EQ(object->GetNumGeometries(), 1u) << c.attributes;
    osg::Geode* geode = object->GetGeometry(0)->GetOsgGraphics()->getChild(0)->asGeode();
    ASSERT_NE(geode, nullptr);
    EXPECT_EQ(static_cast<osg::ShapeDrawable*>(geode->getDrawable(0))->getColor(), c.colour)
        << c.attributes;
    // Without a mass the moveable object weighs 0.
    MoveableObject* moveable = object->AsMoveableObject();
    if (moveable && std::string(c.attributes).find("mass") == std::string::npos) {
      EXPECT_EQ(moveable->GetMass(), 0.0);
    }
    KestrumNode::DeleteDetachedTree(object);
  }
}

TEST_F(SceneTest, CompoundObjectErrors) {
  struct Case {
    std::string xml;
    const char* message;
  } cases[] = {
      {"<compoundObject name=\"x\" type=\"floating\"/>", "0304"},
      {"<compoundObject name=\"\" type=\"static\"/>", "0321"},
      {CameraXml("0.005,40", "0.1,2"), "0674"},
      {CameraXml("40,30", "2,1"), "0679"},
      {CameraXml("40,30", "0.00001,1"), "680"},
      {"<compoundObject name=\"x\" type=\"static\"><gestureCameras>"
       "<gestureCamera name=\"c\" fov=\"40,30\" clippingNearFar=\"0.1,2\"/>"
       "<gestureCamera name=\"c\" fov=\"40,30\" clippingNearFar=\"0.1,2\"/>"
       "</gestureCameras></compoundObject>",
       "0677"},
      {"<compoundObject name=\"x\" type=\"static\"><gestureCameras>"
       "<gestureCamera name=\"c\" fov=\"40,30\" clippingNearFar=\"0.1,2\"><interactionSpace>"
       "<gesture name=\"\"/></interactionSpace></gestureCamera></gestureCameras></compoundObject>",
       "0687"},
      {"<compoundObject name=\"x\" type=\"static\"><gestureCameras>"
       "<gestureCamera name=\"c\" fov=\"40,30\" clippingNearFar=\"0.1,2\"><interactionSpace>"
       "<gesture name=\"g\"/></interactionSpace></gestureCamera></gestureCameras></compoundObject>",
       "0690: At least one PoiSet has to be defined in the \"gesture\" xml-element."},
  };
  for (const Case& c : cases) {
    XmlText xml(c.xml);
    ASSERT_NE(xml.Root(), nullptr) << c.xml;
    EXPECT_EXIT(StaticObject::CreateFromXml(xml.Root(), nullptr), testing::ExitedWithCode(1),
                c.message)
        << c.xml;
  }
}
