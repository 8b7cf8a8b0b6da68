#include "Scene/ObjectGeometry.h"

#include <cmath>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <ode/ode.h>
#include <osg/Geode>
#include <osg/Geometry>
#include <osg/Group>
#include <osg/MatrixTransform>
#include <osg/ShapeDrawable>

#include <gtest/gtest.h>

#include "Foundation/KestrumObject.h"
#include "SceneTestSupport.h"
#include "TestSupport.h"
#include "tests/support/MeshFixtures.h"

namespace {

const double kPi = 3.141592653589793;

using scenetest::StopsWith;
using scenetest::XmlText;

class ObjectGeometryTest : public testing::Test {
 protected:
  void SetUp() override { KestrumObject::Initialize(); }

  vantor::test::ScopedWorkDir m_dir;
};

using kestrumtest::BoxMeshGeode;

osg::Vec4 shapeColour(osg::MatrixTransform* drawing) {
  osg::Geode* geode = drawing->getChild(0)->asGeode();
  return static_cast<osg::ShapeDrawable*>(geode->getDrawable(0))->getColor();
}

TEST_F(ObjectGeometryTest, NamesFollowIndexAndShape) {
  ObjectGeometry geometry;
  EXPECT_EQ(geometry.GetName(), "x_null");
  EXPECT_EQ(geometry.GetIdx(), 0xFFFFFFFFu);
  double pos[3] = {0, 0, 0}, rot[4] = {0, 1, 0, 0}, size[3] = {1, 1, 1};
  geometry.Create(ObjectGeometry::ST_Box, pos, rot, size, nullptr, osg::Vec4d(1, 0, 0, 1));
  EXPECT_EQ(geometry.GetName(), "x_box");
  geometry.SetIdx(2);
  EXPECT_EQ(geometry.GetName(), "2_box");
  EXPECT_EQ(geometry.GetOsgGraphics()->getName(), "x_box");  // drawings keep their first name

  EXPECT_TRUE(StopsWith(
      [&] { geometry.Create(ObjectGeometry::ST_Box, pos, rot, size, nullptr, osg::Vec4d()); },
      "0466"));
  ObjectGeometry empty;
  EXPECT_TRUE(StopsWith(
      [&] { empty.Create(ObjectGeometry::ST_Null, pos, rot, size, nullptr, osg::Vec4d()); },
      "0467"));

  // The rigid-body geometry carries its owner.
  ODEGeomUserData* data = static_cast<ODEGeomUserData*>(dGeomGetData(geometry.GetOdeGeom()));
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->m_node, &geometry);
  EXPECT_EQ(data->m_text, "ObjectGeometry");
}

// Each shape's mass is that of a solid of the shape's size whose density is the mass
// distribution factor, centred at the geometry's origin.
TEST_F(ObjectGeometryTest, MassDistributionByShape) {
  struct Case {
    ObjectGeometry::ShapeType shape;
    double size[3];
    double factor;
    double mass;
    double inertia[3];  // diagonal
  };
  const double boxMass = 3.0 * 2 * 1 * 0.5;
  const double sphereMass = 2.0 * 4.0 / 3.0 * kPi * 0.125;
  const double cylinderMass = 1.5 * kPi * 0.25 * 2;
  const Case cases[] = {
      {ObjectGeometry::ST_Box,
       {2, 1, 0.5},
       3.0,
       boxMass,
       {boxMass / 12 * (1 + 0.25), boxMass / 12 * (4 + 0.25), boxMass / 12 * (4 + 1)}},
      {ObjectGeometry::ST_Sphere,
       {0.5, 0, 0},
       2.0,
       sphereMass,
       {0.4 * sphereMass * 0.25, 0.4 * sphereMass * 0.25, 0.4 * sphereMass * 0.25}},
      {ObjectGeometry::ST_Cylinder,
       {0.5, 2, 0},
       1.5,
       cylinderMass,
       {cylinderMass * (0.25 / 4 + 4.0 / 12), cylinderMass * (0.25 / 4 + 4.0 / 12),
        cylinderMass * 0.25 / 2}},
  };
  for (const Case& c : cases) {
    ObjectGeometry geometry;
    double pos[3] = {1, 2, 3}, rot[4] = {0, 1, 0, 0};
    double size[3] = {c.size[0], c.size[1], c.size[2]};
    geometry.Create(c.shape, pos, rot, size, nullptr, osg::Vec4d(1, 0, 0, 1));
    geometry.SetMassDistributionFactor(c.factor);
    dBodyID body = dBodyCreate(KestrumObject::GetOdeWorldGlobal());
    dMass mass;
    geometry.SetOdeBodyToGeom(body, mass);
    EXPECT_NEAR(mass.mass, c.mass, 1e-9) << c.shape;
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(mass.c[k], 0.0, 1e-12);
      EXPECT_NEAR(mass.I[4 * k + k], c.inertia[k], 1e-9) << c.shape << " axis " << k;
    }
    // The geometry now hangs at its relative position on the body.
    const dReal* at = dGeomGetPosition(geometry.GetOdeGeom());
    EXPECT_NEAR(at[0], 1, 1e-12);
    EXPECT_NEAR(at[2], 3, 1e-12);
    EXPECT_EQ(dGeomGetBody(geometry.GetOdeGeom()), body);
  }

  // Without a body or a rigid-body geometry there is nothing to attach.
  ObjectGeometry none;
  dMass mass;
  EXPECT_TRUE(StopsWith([&] { none.SetOdeBodyToGeom(nullptr, mass); }, "0470"));
  ObjectGeometry box;
  double pos[3] = {0, 0, 0}, rot[4] = {0, 1, 0, 0}, size[3] = {1, 1, 1};
  box.Create(ObjectGeometry::ST_Box, pos, rot, size, nullptr, osg::Vec4d());
  EXPECT_TRUE(StopsWith([&] { box.SetOdeBodyToGeom(nullptr, mass); }, "0470"));
}

// A mesh taken from a transformed node: the collision mesh holds the node's triangles with the
// node's matrix applied and centred on the node's reference point; the drawing keeps the node's
// name, and the mesh collides where its faces are.
TEST_F(ObjectGeometryTest, TriangleMeshFromRecordedTriangles) {
  osg::ref_ptr<osg::MatrixTransform> lid = new osg::MatrixTransform;
  lid->setName("lid");
  lid->setMatrix(osg::Matrixd::rotate(kPi / 2, osg::Vec3d(0, 0, 1)) *
                 osg::Matrixd::translate(10, 0, 0));
  lid->addChild(BoxMeshGeode(1, 2, 3).get());
  osg::ref_ptr<osg::Group> file = new osg::Group;
  file->addChild(lid.get());

  ObjectGeometry mesh;
  double pos[3] = {0, 0, 0}, rot[4] = {0, 1, 0, 0};
  mesh.Create(ObjectGeometry::ST_Trimesh, pos, rot, nullptr, lid.get(), osg::Vec4d(0, 1, 0, 1));
  EXPECT_EQ(mesh.GetSize()[0], 0.0);
  EXPECT_EQ(mesh.GetOsgGraphics()->getName(), "lid");
  EXPECT_EQ(lid->getMatrix().getTrans(), osg::Vec3d(10, 0, 0));  // the source is not changed

  dGeomID geom = mesh.GetOdeGeom();
  ASSERT_EQ(dGeomGetClass(geom), dTriMeshClass);
  ASSERT_EQ(dGeomTriMeshGetTriangleCount(geom), 12);
  // Turned by 90 degrees about z and centred: x spans the box's y edge, y its x edge.
  double lo[3] = {1e9, 1e9, 1e9}, hi[3] = {-1e9, -1e9, -1e9};
  for (int t = 0; t < 12; ++t) {
    dVector3 v[3];
    dGeomTriMeshGetTriangle(geom, t, &v[0], &v[1], &v[2]);
    for (const dVector3& p : v)
      for (int k = 0; k < 3; ++k) {
        lo[k] = std::min(lo[k], static_cast<double>(p[k]));
        hi[k] = std::max(hi[k], static_cast<double>(p[k]));
      }
  }
  const double expected[3] = {1, 0.5, 1.5};
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(lo[k], -expected[k], 1e-6) << k;
    EXPECT_NEAR(hi[k], expected[k], 1e-6) << k;
  }

  // A small sphere touching the top face collides with the mesh; one above it does not.
  dGeomID probe = dCreateSphere(nullptr, 0.2);
  dContactGeom contact;
  dGeomSetPosition(probe, 0.2, 0.1, 1.6);
  EXPECT_GT(dCollide(geom, probe, 1, &contact, sizeof(dContactGeom)), 0);
  dGeomSetPosition(probe, 0.2, 0.1, 2.0);
  EXPECT_EQ(dCollide(geom, probe, 1, &contact, sizeof(dContactGeom)), 0);
  dGeomDestroy(probe);

  // The mass of a mesh is that of its bounding box.
  mesh.SetMassDistributionFactor(2.0);
  dMass mass;
  mesh.SetOdeBodyToGeom(dBodyCreate(KestrumObject::GetOdeWorldGlobal()), mass);
  EXPECT_NEAR(mass.mass, 2.0 * 2 * 1 * 3, 1e-6);

  // The written element names the source node, so that reading it back finds the same node.
  EXPECT_NE(mesh.GetXmlStr().find(" osgNode=\"lid\""), std::string::npos);
  XmlText element("<object geometry=\"trimesh\" osgNode=\"lid\"/>");
  ObjectGeometry reread;
  double colour[4] = {1, 0, 0, 0.5};
  reread.CreateFromXml(element.Root(), colour, file.get());
  EXPECT_EQ(dGeomTriMeshGetTriangleCount(reread.GetOdeGeom()), 12);
}

TEST_F(ObjectGeometryTest, TriangleMeshSourcesThatCannotBeUsed) {
  double pos[3] = {0, 0, 0}, rot[4] = {0, 1, 0, 0};
  // A geode is wrapped in a transform named like it.
  osg::ref_ptr<osg::Geode> geode = BoxMeshGeode(1, 1, 1);
  geode->setName("cube");
  ObjectGeometry fromGeode;
  fromGeode.Create(ObjectGeometry::ST_Trimesh, pos, rot, nullptr, geode.get(), osg::Vec4d());
  EXPECT_EQ(dGeomTriMeshGetTriangleCount(fromGeode.GetOdeGeom()), 12);
  EXPECT_EQ(fromGeode.GetOsgGraphics()->getChild(0)->getName(), "cube");

  osg::ref_ptr<osg::Node> plain = new osg::Node;
  plain->setName("odd");
  ObjectGeometry unusable;
  EXPECT_EQ(scenetest::FatalMessageOf([&] {
              unusable.Create(ObjectGeometry::ST_Trimesh, pos, rot, nullptr, plain.get(),
                              osg::Vec4d());
            }),
            "ERROR 0653: OSG Node \"odd\" is neither of types: osg::Group / "
            "osg::MatrixTransform / osg::Geode.\n");

  osg::ref_ptr<osg::Group> empty = new osg::Group;
  ObjectGeometry noTriangles;
  EXPECT_TRUE(StopsWith(
      [&] {
        noTriangles.Create(ObjectGeometry::ST_Trimesh, pos, rot, nullptr, empty.get(),
                           osg::Vec4d());
      },
      "0471"));
}

TEST_F(ObjectGeometryTest, CollisionSwitchesVisibilityAndExclusions) {
  ObjectGeometry a, b, c;
  EXPECT_TRUE(a.CanCollideWith(&b));
  a.AddGeometryCannotCollideWith(&b);
  EXPECT_FALSE(a.CanCollideWith(&b));
  EXPECT_FALSE(b.CanCollideWith(&a));
  EXPECT_TRUE(a.CanCollideWith(&c));
  EXPECT_TRUE(c.CanCollideWith(&a));

  // On a geometry without shape only the flag changes.
  a.SetCanCollide(false);
  EXPECT_FALSE(a.GetCanCollide());
  EXPECT_EQ(a.GetOsgCollision(), nullptr);

  double pos[3] = {0, 0, 0}, rot[4] = {0, 1, 0, 0}, size[3] = {0.5, 0, 0};
  c.Create(ObjectGeometry::ST_Sphere, pos, rot, size, nullptr, osg::Vec4d(0, 0, 1, 1));
  c.SetCanCollide(false);
  EXPECT_EQ(c.GetOsgCollision()->getNodeMask(), 0u);
  EXPECT_EQ(dGeomIsEnabled(c.GetOdeGeom()), 0);
  c.SetCanCollide(true);
  EXPECT_EQ(c.GetOsgCollision()->getNodeMask(), 0xFFFFFFFFu);
  EXPECT_NE(dGeomIsEnabled(c.GetOdeGeom()), 0);

  c.SetIsVisible(false);
  EXPECT_FALSE(c.GetIsVisible());
  EXPECT_EQ(c.GetOsgGraphics()->getNodeMask(), 0u);
  c.SetIsVisible(true);
  EXPECT_EQ(c.GetOsgGraphics()->getNodeMask(), 0xFFFFFFFFu);

  // The editor's node shares the drawing's children and sits at the local placement.
  osg::ref_ptr<osg::MatrixTransform> forEditor = c.CreateOsgNodeForSimEditor();
  EXPECT_EQ(forEditor->getName(), "x_sphere");
  ASSERT_EQ(forEditor->getNumChildren(), c.GetOsgGraphics()->getNumChildren());
  EXPECT_EQ(forEditor->getChild(0), c.GetOsgGraphics()->getChild(0));
}

TEST_F(ObjectGeometryTest, UpdateMovesShapeAndDrawings) {
  ObjectGeometry box;
  double pos[3] = {1, 0, 0}, rot[4] = {kPi / 2, 0, 0, 1}, size[3] = {1, 2, 3};
  box.Create(ObjectGeometry::ST_Box, pos, rot, size, nullptr, osg::Vec4d(1, 0, 0, 1));
  box.Update(osg::Matrixd::translate(0, 0, 5));
  const dReal* at = dGeomGetPosition(box.GetOdeGeom());
  EXPECT_NEAR(at[0], 1, 1e-12);
  EXPECT_NEAR(at[1], 0, 1e-12);
  EXPECT_NEAR(at[2], 5, 1e-12);
  dQuaternion q;
  dGeomGetQuaternion(box.GetOdeGeom(), q);
  EXPECT_NEAR(q[0], std::cos(kPi / 4), 1e-12);
  EXPECT_NEAR(q[3], std::sin(kPi / 4), 1e-12);
  EXPECT_EQ(box.GetOsgGraphics()->getMatrix(), box.GetOsgCollision()->getMatrix());
  EXPECT_NEAR(box.GetOsgGraphics()->getMatrix().getTrans().z(), 5, 1e-12);

  // Once attached, the pose comes from the body and the parent is not used.
  dBodyID body = dBodyCreate(KestrumObject::GetOdeWorldGlobal());
  dBodySetPosition(body, 0, 7, 0);
  dMass mass;
  box.SetOdeBodyToGeom(body, mass);
  box.Update(osg::Matrixd::translate(100, 100, 100));
  EXPECT_NEAR(box.GetOsgGraphics()->getMatrix().getTrans().y(), 7, 1e-12);
  EXPECT_NEAR(box.GetOsgGraphics()->getMatrix().getTrans().x(), 1, 1e-12);

  // A plane at height 2 is the plane z = 2 and is never moved.
  ObjectGeometry plane;
  double high[3] = {0, 0, 2}, none[4] = {0, 1, 0, 0}, extent[3] = {4, 4, 0};
  plane.Create(ObjectGeometry::ST_Plane, high, none, extent, nullptr, osg::Vec4d(0, 0, 1, 1));
  plane.Update(osg::Matrixd::translate(3, 3, 3));
  dVector4 params;
  dGeomPlaneGetParams(plane.GetOdeGeom(), params);
  EXPECT_NEAR(params[2], 1, 1e-12);
  EXPECT_NEAR(params[3], 2, 1e-12);
  EXPECT_TRUE(StopsWith([&] { plane.SetOdeBodyToGeom(body, mass); }, "0470"));
}

TEST_F(ObjectGeometryTest, ReadingAnObjectElement) {
  double objectColour[4] = {0, 1, 0, 0.25};
  XmlText plain("<object name=\"ignored\" geometry=\"box\" boxSize=\"1,2,3\"/>");
  ObjectGeometry box;
  box.CreateFromXml(plain.Root(), objectColour, nullptr);
  EXPECT_EQ(box.GetShapeType(), ObjectGeometry::ST_Box);
  EXPECT_TRUE(box.GetIsVisible());
  EXPECT_TRUE(box.GetCanCollide());
  EXPECT_FALSE(box.IsFloor());
  EXPECT_EQ(box.GetMassDistributionFactor(), 1.0);
  EXPECT_EQ(box.GetRotRel()[1], 1.0);
  EXPECT_EQ(shapeColour(box.GetOsgGraphics()), osg::Vec4(0, 1, 0, 0.25));
  EXPECT_EQ(box.GetXmlStr(),
            "<object geometry=\"box\" posRel=\"0,0,0\" rotRel=\"0,1,0,0\" boxSize=\"1,2,3\" "
            "canCollide=\"true\" isVisible=\"true\" massDistributionFactor=\"1\" />");

  // A floor without colour is yellow, whatever the object's colour; a colour of its own wins.
  XmlText floor("<object geometry=\"box\" boxSize=\"4,4,0.1\" isFloor=\"true\"/>");
  ObjectGeometry floorBox;
  floorBox.CreateFromXml(floor.Root(), objectColour, nullptr);
  EXPECT_TRUE(floorBox.IsFloor());
  EXPECT_EQ(shapeColour(floorBox.GetOsgGraphics()), osg::Vec4(1, 1, 0, 0.5));
  XmlText coloured(
      "<object geometry=\"sphere\" radius=\"0.5\" color=\"0.1,0.2,0.3,1\" "
      "rotRel=\"90,0,0,1\" posRel=\"1,2,3\" massDistributionFactor=\"\"/>");
  ObjectGeometry sphere;
  sphere.CreateFromXml(coloured.Root(), objectColour, nullptr);
  EXPECT_EQ(shapeColour(sphere.GetOsgGraphics()), osg::Vec4(0.1f, 0.2f, 0.3f, 1));
  EXPECT_DOUBLE_EQ(sphere.GetRotRel()[0], kPi / 2);
  EXPECT_DOUBLE_EQ(dGeomSphereGetRadius(sphere.GetOdeGeom()), 0.5);
  EXPECT_EQ(sphere.GetXmlStr(),
            "<object geometry=\"sphere\" posRel=\"1,2,3\" rotRel=\"90,0,0,1\" radius=\"0.5\" "
            "canCollide=\"true\" isVisible=\"true\" massDistributionFactor=\"1\" />");

  struct Bad {
    const char* text;
    const char* message;
  };
  const Bad bad[] = {
      {"<object geometry=\"plane\"/>",
       "0491: Plane geometry is not supported for compound objects"},
      {"<object geometry=\"cone\"/>", "0305: Invalid geometry type!"},
      {"<object geometry=\"trimesh\" osgNode=\"missing\"/>",
       "0319: The OSG Node \"missing\" could not be found inside the OSG file."},
      {"<object geometry=\"box\" boxSize=\"1,2\"/>", "0415"},
  };
  osg::ref_ptr<osg::Group> file = new osg::Group;
  for (const Bad& b : bad) {
    XmlText element(b.text);
    ObjectGeometry geometry;
    EXPECT_TRUE(StopsWith([&] { geometry.CreateFromXml(element.Root(), objectColour, file.get()); },
                          b.message))
        << b.text;
  }
}

// Radius, height and the floor flag are written in the attribute names the reader reads, so a
// saved cylinder comes back the same.
// A copy shares the source's rigid-body geometry, mesh and drawings; the last of the sharing
// geometries releases them, and until then the record on the rigid-body geometry names one that
// is still there, so that the collision pass never reads a geometry that has gone.
static_assert(std::is_copy_constructible_v<ObjectGeometry> &&
              std::is_copy_assignable_v<ObjectGeometry>);

std::string ownerName(dGeomID geom) {
  const auto* data = static_cast<const ODEGeomUserData*>(dGeomGetData(geom));
  return data && data->m_node ? static_cast<ObjectGeometry*>(data->m_node)->GetName() : "";
}

// The owners of the geometries that touch something in the space, as the collision pass reads
// them.
std::vector<std::string> touchingOwners(dSpaceID space) {
  std::vector<std::string> owners;
  dSpaceCollide(space, &owners, [](void* data, dGeomID a, dGeomID b) {
    dContactGeom contact;
    if (dCollide(a, b, 1, &contact, sizeof(dContactGeom)) <= 0) return;
    for (dGeomID g : {a, b})
      if (dGeomGetData(g)) static_cast<std::vector<std::string>*>(data)->push_back(ownerName(g));
  });
  return owners;
}

TEST_F(ObjectGeometryTest, CopiesShareWhatTheGeometryHoldsAndTheLastReleasesIt) {
  dSpaceID space = dSimpleSpaceCreate(nullptr);
  dSpaceSetCleanup(space, 0);
  double pos[3] = {0, 0, 0}, rot[4] = {0, 1, 0, 0}, size[3] = {1, 1, 1};
  auto original = std::make_unique<ObjectGeometry>();
  original->Create(ObjectGeometry::ST_Trimesh, pos, rot, nullptr, BoxMeshGeode(1, 1, 1).get(),
                   osg::Vec4d(0, 1, 0, 1));
  original->SetIdx(0);
  original->SetMassDistributionFactor(2.5);
  const dGeomID mesh = original->GetOdeGeom();
  dSpaceAdd(space, mesh);
  const osg::ref_ptr<osg::MatrixTransform> graphics = original->GetOsgGraphics();
  const osg::ref_ptr<osg::MatrixTransform> wireframe = original->GetOsgCollision();

  auto copy = std::make_unique<ObjectGeometry>(*original);
  EXPECT_EQ(copy->GetOdeGeom(), mesh);
  EXPECT_EQ(copy->GetOsgGraphics(), graphics.get());
  EXPECT_EQ(copy->GetOsgCollision(), wireframe.get());
  EXPECT_EQ(copy->GetShapeType(), ObjectGeometry::ST_Trimesh);
  EXPECT_EQ(copy->GetName(), "0_trimesh");
  EXPECT_EQ(copy->GetMassDistributionFactor(), 2.5);
  EXPECT_EQ(copy->GetNodeParent(), nullptr);
  copy->SetIdx(1);

  // Assigned a copy, a geometry lets its own box go and shares the mesh.
  auto assigned = std::make_unique<ObjectGeometry>();
  assigned->Create(ObjectGeometry::ST_Box, pos, rot, size, nullptr, osg::Vec4d(1, 0, 0, 1));
  dSpaceAdd(space, assigned->GetOdeGeom());
  const osg::ref_ptr<osg::MatrixTransform> boxDrawing = assigned->GetOsgGraphics();
  *assigned = *copy;
  assigned->SetIdx(2);
  EXPECT_EQ(dSpaceGetNumGeoms(space), 1);
  EXPECT_EQ(boxDrawing->getNumChildren(), 0u);
  EXPECT_EQ(assigned->GetOdeGeom(), mesh);
  *assigned = *assigned;
  EXPECT_EQ(assigned->GetOdeGeom(), mesh);

  // A probe touching the top face meets the mesh that the remaining geometries share.
  dGeomID probe = dCreateSphere(space, 0.2);
  dGeomSetPosition(probe, 0.1, 0.1, 0.6);
  EXPECT_EQ(touchingOwners(space), (std::vector<std::string>{"0_trimesh"}));
  original.reset();
  EXPECT_EQ(dSpaceGetNumGeoms(space), 2);
  EXPECT_EQ(graphics->getNumChildren(), 1u);
  EXPECT_EQ(touchingOwners(space), (std::vector<std::string>{"1_trimesh"}));
  copy.reset();
  EXPECT_EQ(touchingOwners(space), (std::vector<std::string>{"2_trimesh"}));
  EXPECT_EQ(static_cast<const ODEGeomUserData*>(dGeomGetData(mesh))->m_text, "ObjectGeometry");
  assigned.reset();
  EXPECT_EQ(dSpaceGetNumGeoms(space), 1);
  EXPECT_EQ(graphics->getNumChildren(), 0u);
  EXPECT_EQ(wireframe->getNumChildren(), 0u);
  dGeomDestroy(probe);
  dSpaceDestroy(space);

  // A copy of a geometry without a shape takes its own shape later.
  ObjectGeometry empty;
  ObjectGeometry emptyCopy(empty);
  emptyCopy.Create(ObjectGeometry::ST_Sphere, pos, rot, size, nullptr, osg::Vec4d(1, 0, 0, 1));
  EXPECT_EQ(empty.GetOdeGeom(), nullptr);
  EXPECT_EQ(empty.GetName(), "x_null");
  EXPECT_EQ(ownerName(emptyCopy.GetOdeGeom()), "x_sphere");
}

TEST_F(ObjectGeometryTest, CylinderSurvivesWriteAndRead) {
  double objectColour[4] = {1, 0, 0, 0.5};
  XmlText original(
      "<object geometry=\"cylinder\" radius=\"0.25\" height=\"1.5\" isFloor=\"true\" "
      "posRel=\"1,2,3\" rotRel=\"45,1,0,0\" massDistributionFactor=\"2.5\" canCollide=\"false\" "
      "isVisible=\"false\"/>");
  ObjectGeometry first;
  first.CreateFromXml(original.Root(), objectColour, nullptr);
  const std::string written = first.GetXmlStr();

  XmlText reread(written);
  ASSERT_NE(reread.Root(), nullptr) << written;
  ObjectGeometry second;
  second.CreateFromXml(reread.Root(), objectColour, nullptr);
  EXPECT_EQ(second.GetShapeType(), ObjectGeometry::ST_Cylinder);
  EXPECT_EQ(second.GetSize()[0], 0.25);
  EXPECT_EQ(second.GetSize()[1], 1.5);
  dReal radius, length;
  dGeomCylinderGetParams(second.GetOdeGeom(), &radius, &length);
  EXPECT_EQ(radius, 0.25);
  EXPECT_EQ(length, 1.5);
  EXPECT_TRUE(second.IsFloor());
  EXPECT_FALSE(second.GetCanCollide());
  EXPECT_FALSE(second.GetIsVisible());
  EXPECT_EQ(second.GetMassDistributionFactor(), 2.5);
  EXPECT_NEAR(second.GetRotRel()[0], kPi / 4, 1e-9);
  EXPECT_EQ(second.GetPosRel()[2], 3.0);
  EXPECT_EQ(second.GetXmlStr(), written);
}

}  // namespace
