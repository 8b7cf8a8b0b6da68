/*
 * Checks how a bone's collision primitive is chosen, sized, placed and weighed from the bounding
 * box of its avatar record. A record is made first, the bone built from it makes its own geometry,
 * and the test then compares the geometry's values with what ODE reports for the primitive. The
 * bone does not free that geometry, so a test that builds a bone deletes the geometry first and
 * the bone after it. The World declared at the top of those tests outlives both. The warning tests
 * also read the log file Kestrum.log, which every bone built in the same run may add to.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <ode/ode.h>

#include "SkeletonTestSupport.h"

using namespace skeletontest;

namespace {

// Counts the places where the part occurs. The search resumes one character after each match, so
// overlapping matches count too: "aa" occurs twice in "aaa".
int CountOf(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

}  // namespace

// The enum values 0 to 5 must keep the order of this list, because the loop casts the index to a
// shape. A value past the end gives an empty name. An unknown name, or one in the wrong case,
// gives ShapeNull, which a caller cannot tell from the valid name "null".
TEST(BoneGeometry, ShapeTable) {
  const char* names[] = {"null", "box", "sphere", "capsule", "flatbox", "flatbox_foot"};
  for (int i = 0; i < 6; ++i) {
    const auto shape = static_cast<BoneGeometry::Shape>(i);
    EXPECT_EQ(BoneGeometry::ShapeToString(shape), names[i]);
    EXPECT_EQ(BoneGeometry::StringToShape(names[i]), shape);
  }
  EXPECT_EQ(BoneGeometry::ShapeToString(static_cast<BoneGeometry::Shape>(6)), "");
  EXPECT_EQ(BoneGeometry::StringToShape("Box"), BoneGeometry::ShapeNull);
  EXPECT_EQ(BoneGeometry::StringToShape("cylinder"), BoneGeometry::ShapeNull);
}

TEST(BoneGeometry, PrimitivesAreFittedToTheAvatarBoxAndScaled) {
  World world;
  // Edges 0.1 x 0.4 x 0.2 at (0, 0, 1), scaled by 1.2.
  std::unique_ptr<Cal3DBoneInfo> info(MakeInfo(9, 10, {0, 0, 1}, {0.1, 0.4, 0.2}));
  OrientedBoundingBox box(info->m_collisionBox);
  struct Case {
    BoneGeometry::Shape shape;
    int odeClass;
    // Listed in the order of GetSizes(): a capsule has its radius first and its length second, the
    // reverse of the output order of GetCapsuleSize_InsideFit.
    std::vector<double> sizes;
  };
  double sphere = 0, capsuleLength = 0, capsuleRadius = 0, fx = 0, fy = 0, fz = 0;
  // The sphere, capsule and flat box expectations come from the box's own fitting methods, so for
  // them the test shows that the geometry uses that fit, not that the fit is right. Only the plain
  // box and the foot are worked by hand, such as 0.4 * 1.2 = 0.48.
  box.GetSphereSize(1.2, sphere);
  box.GetCapsuleSize_InsideFit(1.2, capsuleLength, capsuleRadius);
  box.GetFlatBoxSize(1.2, fx, fy, fz);
  const std::vector<Case> cases = {
      {BoneGeometry::ShapeBox, dBoxClass, {0.12, 0.48, 0.24}},
      {BoneGeometry::ShapeSphere, dSphereClass, {sphere}},
      {BoneGeometry::ShapeCapsule, dCapsuleClass, {capsuleRadius, capsuleLength}},
      {BoneGeometry::ShapeFlatBox, dBoxClass, {fx, fy, fz}},
      // The foot's flat box ignores the scale.
      {BoneGeometry::ShapeFlatBoxFoot, dBoxClass, {0.1, 0.4, 0.2}},
  };
  for (const Case& c : cases) {
    Bone* bone = new Bone(Bone::LeftLowerArm, info.get(), c.shape, 1.2);
    BoneGeometry* geometry = bone->GetGeometry();
    const std::string what = BoneGeometry::ShapeToString(c.shape);
    ASSERT_NE(geometry->GetOdeGeom(), nullptr) << what;
    EXPECT_EQ(dGeomGetClass(geometry->GetOdeGeom()), c.odeClass) << what;
    EXPECT_EQ(dGeomGetBody(geometry->GetOdeGeom()), bone->GetOdeBody()) << what;
    EXPECT_EQ(geometry->GetCurrentMode(), BoneGeometry::ModeAttached) << what;
    for (size_t i = 0; i < c.sizes.size(); ++i)
      EXPECT_NEAR(geometry->GetSizes()[i], c.sizes[i], 1e-12) << what << " " << i;
    // Both flat boxes are ODE boxes as well, so three of the five cases take this branch. The
    // plain box has a volume of 0.12 * 0.48 * 0.24 = 0.013824.
    if (c.odeClass == dBoxClass) {
      dVector3 lengths;
      dGeomBoxGetLengths(geometry->GetOdeGeom(), lengths);
      for (int i = 0; i < 3; ++i) EXPECT_NEAR(lengths[i], c.sizes[i], 1e-12) << what;
      EXPECT_NEAR(geometry->GetVolume(), c.sizes[0] * c.sizes[1] * c.sizes[2], 1e-15) << what;
    } else if (c.odeClass == dSphereClass) {
      EXPECT_NEAR(dGeomSphereGetRadius(geometry->GetOdeGeom()), sphere, 1e-12);
      EXPECT_NEAR(geometry->GetVolume(), 4.0 / 3.0 * kPi * std::pow(sphere, 3), 1e-15);
    } else {
      dReal radius = 0, length = 0;
      dGeomCapsuleGetParams(geometry->GetOdeGeom(), &radius, &length);
      EXPECT_NEAR(radius, capsuleRadius, 1e-12);
      EXPECT_NEAR(length, capsuleLength, 1e-12);
      // The capsule lies along the box's longest edge, y.
      dQuaternion q;
      dGeomGetQuaternion(geometry->GetOdeGeom(), q);
      // ODE stores a quaternion as w, x, y, z and osg::Quat takes x, y, z, w, hence the shifted
      // indices. An ODE capsule lies along its own z axis, so turning z gives its direction;
      // either sign along y is right.
      const osg::Vec3d along = osg::Quat(q[1], q[2], q[3], q[0]) * osg::Vec3d(0, 0, 1);
      EXPECT_NEAR(std::fabs(along.y()), 1.0, 1e-9);
    }
    // Node, user data and drawing.
    EXPECT_EQ(geometry->GetNodeClassType(), KestrumNode::CT_BoneGeometry);
    // The user data leads from the bare ODE primitive back to the node that owns it.
    const ODEGeomUserData* data =
        static_cast<const ODEGeomUserData*>(dGeomGetData(geometry->GetOdeGeom()));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->m_node, geometry);
    EXPECT_EQ(data->m_text, "BoneGeometry");
    ASSERT_NE(geometry->GetOsgGraphics(), nullptr);
    delete geometry;
    delete bone;
  }
}

TEST(BoneGeometry, CapsuleVolume) {
  World world;
  // A box 0.1 x 0.1 x 0.4 gives a capsule of radius 0.05 and length 0.3.
  std::unique_ptr<Cal3DBoneInfo> info(MakeInfo(9, 10, {0, 0, 1}, {0.1, 0.1, 0.4}));
  Bone* bone = new Bone(Bone::LeftLowerArm, info.get(), BoneGeometry::ShapeCapsule, 1.0);
  EXPECT_NEAR(bone->GetGeometry()->GetSizes()[0], 0.05, 1e-12);
  EXPECT_NEAR(bone->GetGeometry()->GetSizes()[1], 0.3, 1e-12);
  // The radius is half the short edge, 0.1 / 2 = 0.05, and the length leaves out the two round
  // caps, 0.4 - 2 * 0.05 = 0.3. The volume is the caps' sphere plus the cylinder with pi * r * r
  // factored out, about 0.00288.
  EXPECT_NEAR(bone->GetVolume(), kPi * 0.0025 * (0.05 * 4.0 / 3.0 + 0.3), 1e-15);
  delete bone->GetGeometry();
  delete bone;
}

// Sizes are replaced one by one: the two zero edges of the flat box become 0.001 while the valid
// 0.2 stays.
TEST(BoneGeometry, SizesThatAreNotPositiveBecomeOneMillimetreWithAWarningEach) {
  World world;
  std::unique_ptr<Cal3DBoneInfo> flat(MakeInfo(9, 10, {0, 0, 1}, {0.0, 0.2, 0.0}));
  Bone* bone = new Bone(Bone::LeftLowerArm, flat.get(), BoneGeometry::ShapeBox, 1.0);
  dVector3 lengths;
  dGeomBoxGetLengths(bone->GetGeometry()->GetOdeGeom(), lengths);
  EXPECT_DOUBLE_EQ(lengths[0], 0.001);
  EXPECT_DOUBLE_EQ(lengths[1], 0.2);
  EXPECT_DOUBLE_EQ(lengths[2], 0.001);
  std::unique_ptr<Cal3DBoneInfo> empty(MakeInfo(9, 10, {0, 0, 1}, {0.0, 0.0, 0.0}));
  Bone* round = new Bone(Bone::LeftHand, empty.get(), BoneGeometry::ShapeCapsule, 1.0);
  EXPECT_DOUBLE_EQ(round->GetGeometry()->GetSizes()[0], 0.001);
  EXPECT_DOUBLE_EQ(round->GetGeometry()->GetSizes()[1], 0.001);

  const std::string log = vantor::test::ReadFile("Kestrum.log");
  // Two warnings for the two zero edges of the box, and two for the capsule's radius and length.
  // These counts are absolute, so they need a log that held no such lines before this test.
  EXPECT_EQ(CountOf(log, "WARNING 0561: invalid ode box size parameter for boneGeometry\n"), 2);
  EXPECT_EQ(CountOf(log, "WARNING 0563: invalid ode capsule size parameter for boneGeometry\n"), 2);
  for (Bone* b : {bone, round}) {
    delete b->GetGeometry();
    delete b;
  }
}

TEST(BoneGeometry, EachShapeWarnsWithItsOwnCodeForEverySizeItReplaces) {
  World world;
  // An avatar bone whose vertices collapse into one point: every size of every shape is zero.
  std::unique_ptr<Cal3DBoneInfo> point(MakeInfo(9, 10, {0, 0, 1}, {0.0, 0.0, 0.0}));
  struct Case {
    BoneGeometry::Shape shape;
    const char* warning;
    int sizes;
  };
  const std::vector<Case> cases = {
      {BoneGeometry::ShapeBox, "0561: invalid ode box size parameter for boneGeometry", 3},
      {BoneGeometry::ShapeSphere, "0562: invalid ode sphere size parameter for boneGeometry", 1},
      {BoneGeometry::ShapeCapsule, "0563: invalid ode capsule size parameter for boneGeometry", 2},
      {BoneGeometry::ShapeFlatBox, "0564: invalid ode flat-box size parameter for boneGeometry", 3},
      {BoneGeometry::ShapeFlatBoxFoot,
       "0565: invalid ode flat-box-foot size parameter for boneGeometry", 3},
  };
  for (const Case& c : cases) {
    const std::string line = std::string("WARNING ") + c.warning + "\n";
    // The log may already hold this warning, so only the lines added by building this one bone are
    // counted.
    const int before = CountOf(vantor::test::ReadFile("Kestrum.log"), line);
    Bone* bone = new Bone(Bone::LeftLowerArm, point.get(), c.shape, 1.2);
    const std::string what = BoneGeometry::ShapeToString(c.shape);
    EXPECT_EQ(CountOf(vantor::test::ReadFile("Kestrum.log"), line) - before, c.sizes) << what;
    // The replacement comes after scaling: with a scale of 1.2 the sizes are still 0.001, not
    // 0.0012.
    for (int i = 0; i < c.sizes; ++i)
      EXPECT_DOUBLE_EQ(bone->GetGeometry()->GetSizes()[i], 0.001) << what << " " << i;
    // The primitive is made with the replaced sizes.
    dGeomID geom = bone->GetGeometry()->GetOdeGeom();
    ASSERT_NE(geom, nullptr) << what;
    std::vector<double> made;
    if (dGeomGetClass(geom) == dBoxClass) {
      dVector3 lengths;
      dGeomBoxGetLengths(geom, lengths);
      made = {lengths[0], lengths[1], lengths[2]};
    } else if (dGeomGetClass(geom) == dSphereClass) {
      made = {dGeomSphereGetRadius(geom)};
    } else {
      dReal radius = 0, length = 0;
      dGeomCapsuleGetParams(geom, &radius, &length);
      made = {radius, length};
    }
    // The parentheses matter: they make a vector of c.sizes elements, each 0.001, where braces
    // would ask for a list of values.
    EXPECT_EQ(made, std::vector<double>(c.sizes, 0.001)) << what;
    delete bone->GetGeometry();
    delete bone;
  }
}

TEST(BoneGeometry, NullShapeHasNoPrimitiveAndATinySphereMass) {
  World world;
  std::unique_ptr<Cal3DBoneInfo> info(MakeInfo(1, 2, {0.1, 0.2, 0.3}, {0.1, 0.1, 0.1}));
  Bone* bone = new Bone(Bone::LowerTorso, info.get(), BoneGeometry::ShapeNull, 1.0);
  BoneGeometry* geometry = bone->GetGeometry();
  EXPECT_EQ(geometry->GetOdeGeom(), nullptr);
  EXPECT_EQ(geometry->GetOsgGraphics(), nullptr);
  EXPECT_EQ(geometry->GetVolume(), 0.0);
  // The box keeps the position of the avatar record although its size is zero.
  EXPECT_DOUBLE_EQ(geometry->GetOBB()->GetPosPtr()[1], 0.2);
  EXPECT_EQ(geometry->GetOBB()->GetSizePtr()[0], 0.0);
  dMass mass;
  geometry->SetMassIntertiaFromCurrentGeometry(mass);
  // A sphere of radius 0.01 and density 1: the mass is 4/3 * pi * 0.01^3, about 4.19e-6, and the
  // inertia is 2/5 * m * 0.01^2. ODE needs a positive mass for a body, so a bone without a
  // primitive cannot simply weigh nothing.
  EXPECT_NEAR(mass.mass, 4.0 / 3.0 * kPi * 1e-6, 1e-18);
  EXPECT_NEAR(mass.I[0], 0.4 * mass.mass * 1e-4, 1e-20);
  // Modes, placements and drawing updates have nothing to act on.
  geometry->SetCurrentMode(BoneGeometry::ModeDetached);
  geometry->SetParentTransform(osg::Matrixd::translate(1, 2, 3));
  geometry->UpdateGraphics();
  EXPECT_EQ(geometry->GetCurrentMode(), BoneGeometry::ModeNone);
  delete geometry;
  delete bone;
}

// The first call lacks both arguments and ends with 0375, so the info is checked before the bone;
// 0376 needs a valid info.
TEST(BoneGeometry, MissingInfoOrBodyIsFatal) {
  World world;
  EXPECT_TRUE(
      StopsWith([] { new BoneGeometry(nullptr, BoneGeometry::ShapeBox, 1.0, nullptr); }, "0375"));
  std::unique_ptr<Cal3DBoneInfo> info(MakeInfo(9, 10, {0, 0, 1}, {0.1, 0.1, 0.1}));
  EXPECT_TRUE(StopsWith(
      [&] { new BoneGeometry(info.get(), BoneGeometry::ShapeSphere, 1.0, nullptr); }, "0376"));
}

TEST(BoneGeometry, ModesAttachOrPlaceThePrimitive) {
  World world;
  // A box turned 90 degrees about z.
  std::unique_ptr<Cal3DBoneInfo> info(MakeInfo(9, 10, {0, 0, 1}, {0.1, 0.3, 0.2}));
  // The rotation is stored as an angle in radians followed by its axis.
  double* rotation = info->m_collisionBox->GetRotPtr();
  rotation[0] = kPi / 2;
  rotation[1] = 0;
  rotation[2] = 0;
  rotation[3] = 1;
  Bone* bone = new Bone(Bone::LeftLowerArm, info.get(), BoneGeometry::ShapeBox, 1.0);
  bone->SetPosAbs(1, 2, 3);
  BoneGeometry* geometry = bone->GetGeometry();
  dGeomID geom = geometry->GetOdeGeom();
  // Attached: the primitive follows the body with the box's rotation as its offset.
  const dReal* p = dGeomGetPosition(geom);
  EXPECT_NEAR(osg::Vec3d(p[0] - 1, p[1] - 2, p[2] - 3).length(), 0.0, 1e-12);
  dQuaternion offset;
  dGeomGetOffsetQuaternion(geom, offset);
  // A quaternion holds the sine of half the angle, here sin(45 degrees) = 0.7071 on z. The
  // absolute value is taken because q and -q are the same rotation.
  EXPECT_NEAR(std::fabs(offset[3]), std::sin(kPi / 4), 1e-12);
  // The drawing sits where the primitive is.
  geometry->UpdateGraphics();
  EXPECT_NEAR((geometry->GetOsgGraphics()->getMatrix().getTrans() - osg::Vec3d(1, 2, 3)).length(),
              0.0, 1e-12);
  // In mode 1 a parent transform changes nothing.
  geometry->SetParentTransform(osg::Matrixd::translate(5, 5, 5));
  p = dGeomGetPosition(geom);
  EXPECT_NEAR(p[0], 1.0, 1e-12);

  // Detached: placed at local matrix x parent.
  geometry->SetCurrentMode(BoneGeometry::ModeDetached);
  EXPECT_EQ(dGeomGetBody(geom), nullptr);
  geometry->SetParentTransform(osg::Matrixd::translate(5, 6, 7));
  p = dGeomGetPosition(geom);
  EXPECT_NEAR(osg::Vec3d(p[0] - 5, p[1] - 6, p[2] - 7).length(), 0.0, 1e-12);
  dQuaternion q;
  dGeomGetQuaternion(geom, q);
  EXPECT_NEAR(std::fabs(q[3]), std::sin(kPi / 4), 1e-12);
  double minX = 0, maxX = 0, maxY = 0;
  // Limits that are not wanted may be passed as null.
  geometry->GetCurrentOdeAABB(&minX, nullptr, nullptr, &maxX, &maxY, nullptr);
  // Turned 90 degrees: the 0.3 edge lies along x.
  EXPECT_NEAR(maxX - minX, 0.3, 1e-9);
  // The 0.1 edge now lies along y, so the top is 6 + 0.1 / 2 = 6.05.
  EXPECT_NEAR(maxY, 6.05, 1e-9);

  // Back on the body with a new local matrix: the offset now carries both rotations.
  geometry->SetMatLocal(osg::Matrixd::rotate(kPi / 2, osg::Vec3d(0, 0, 1)));
  // Changing the mode builds the offset anew from the local matrix: 90 + 90 = 180 degrees, whose
  // half angle has a sine of 1.
  geometry->SetCurrentMode(BoneGeometry::ModeAttached);
  EXPECT_EQ(dGeomGetBody(geom), bone->GetOdeBody());
  dGeomGetOffsetQuaternion(geom, offset);
  EXPECT_NEAR(std::fabs(offset[3]), 1.0, 1e-12);
  // Attaching again changes nothing.
  geometry->SetMatLocal(osg::Matrixd::identity());
  // An offset rebuilt from the identity would give 0.7071 again. It stays at 1, so a new local
  // matrix set while attached reaches the primitive only after a change of mode.
  geometry->SetCurrentMode(BoneGeometry::ModeAttached);
  dGeomGetOffsetQuaternion(geom, offset);
  EXPECT_NEAR(std::fabs(offset[3]), 1.0, 1e-12);

  // The mass turns with the local matrix.
  dMass mass;
  geometry->SetMatLocal(osg::Matrixd::identity());
  geometry->SetMassIntertiaFromCurrentGeometry(mass);
  // Box 0.1 x 0.3 x 0.2 turned about z: the inertia about x is that of the 0.3 edge's turn.
  EXPECT_NEAR(mass.I[0], mass.mass / 12.0 * (0.1 * 0.1 + 0.2 * 0.2), 1e-15);
  delete geometry;
  delete bone;
}
