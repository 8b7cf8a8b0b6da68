// The wheelchair model and its file: loading the sample chair, its part tree, placing it rigidly
// and on a tilted floor, its moves, and the file's numbered errors.
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <ode/ode.h>
#include <osg/Matrixd>

#include "../../Scene/SceneFixture.h"
#include "Foundation/SimMath.h"
#include "Motion/Wheelchair/WheelchairDynamicSpec.h"
#include "Motion/Wheelchair/WheelchairModel.h"
#include "Motion/Wheelchair/WheelchairMove.h"
#include "tests/support/FatalMessages.h"

namespace wheelchairmodeltest {

using kestrumtest::StopsWith;

// A part body's pose as a matrix.
osg::Matrixd BodyMatrix(MoveableObject* part) {
  const dReal* p = dBodyGetPosition(part->GetOdeBody());
  const dReal* q = dBodyGetQuaternion(part->GetOdeBody());
  osg::Matrixd m;
  m.makeRotate(osg::Quat(q[1], q[2], q[3], q[0]));
  m.postMultTranslate(osg::Vec3d(p[0], p[1], p[2]));
  return m;
}

class WheelchairModelTest : public scenetest::SceneTest {
 protected:
  WheelchairModel* Load(const std::string& path = "Data/Wheelchairs/Wheelchair.xml") {
    WheelchairModel* chair = m_sim->Own(new WheelchairModel());
    chair->CreateFromXmlFile(path);
    return chair;
  }
};

TEST_F(WheelchairModelTest, SampleLoadsWithItsPartTreeForcesAndMoves) {
  WheelchairModel* chair = Load();
  EXPECT_EQ(chair->GetName(), "SampleWheelchair");
  EXPECT_EQ(chair->GetOperationType(), WheelchairModel::OT_Manual);
  EXPECT_EQ(chair->GetDofType(), WheelchairModel::DT_12_7_7_7_7_7_7);
  ASSERT_EQ(chair->GetNumParts(), 7u);
  EXPECT_EQ(chair->GetPartBaseIdx(), 0u);
  EXPECT_EQ(chair->GetPartBase(), chair->GetPart("Frame"));
  EXPECT_EQ(chair->GetPart(chair->GetRearLeftWheelIdx()), chair->GetPart("RearLeftWheel"));
  EXPECT_EQ(chair->GetPart(chair->GetRearRightWheelIdx()), chair->GetPart("RearRightWheel"));
  EXPECT_EQ(chair->GetPartTreeText(),
            "Frame\n\tRearLeftWheel\n\tRearRightWheel\n\tForkLeft\n\t\tCasterLeft\n\tForkRight\n"
            "\t\tCasterRight\n");
  // A caster hangs from its fork: its offset is its position minus the fork's.
  WheelchairModel::PartInfo* caster = chair->GetPartInfo(chair->GetPart("CasterLeft"));
  EXPECT_EQ(caster->parent->part, chair->GetPart("ForkLeft"));
  EXPECT_NEAR(caster->offset.z(), 0.08 - 0.2, 1e-12);
  EXPECT_NEAR(caster->axis.x(), 1, 1e-12);
  EXPECT_EQ(chair->GetPartInfo(chair->GetPartBase())->parent, nullptr);

  EXPECT_EQ(chair->GetNumDynamicSpecs(), 4u);
  EXPECT_EQ(chair->GetDynamicSpec("Force_RearLeftWheel")->GetValueMode(),
            WheelchairDynamicSpec::VM_None);
  EXPECT_EQ(chair->GetDynamicSpec("Force_Nowhere"), nullptr);
  EXPECT_EQ(chair->GetNumMoves(), 3u);
  ASSERT_EQ(chair->GetNumPlanningControlMoves(), 3u);
  EXPECT_EQ(chair->GetPlanningControlMove(1), chair->GetMove("TurnLeft"));
  EXPECT_NEAR(chair->GetPushRadiusLeft(), 0.27, 1e-9);
  EXPECT_NEAR(chair->GetPushRadiusRight(), 0.27, 1e-9);

  // A move pushes both wheels forwards (the chair faces -y).
  for (unsigned i = 0; i < chair->GetNumParts(); ++i)
    dBodySetForce(chair->GetPart(i)->GetOdeBody(), 0, 0, 0);
  chair->Move("PushBoth");
  EXPECT_NEAR(dBodyGetForce(chair->GetPart("RearLeftWheel")->GetOdeBody())[1], -40, 1e-9);
  EXPECT_NEAR(dBodyGetForce(chair->GetPart("RearRightWheel")->GetOdeBody())[1], -40, 1e-9);
}

// Every part keeps its pose relative to the base, the right fork (loaded turned 30 degrees about
// z) included.
TEST_F(WheelchairModelTest, SetTransformMovesEveryPartRigidly) {
  WheelchairModel* chair = Load();
  MoveableObject* base = chair->GetPartBase();
  std::vector<osg::Matrixd> relative;
  const osg::Matrixd baseInverse = osg::Matrixd::inverse(BodyMatrix(base));
  for (unsigned i = 0; i < chair->GetNumParts(); ++i)
    relative.push_back(BodyMatrix(chair->GetPart(i)) * baseInverse);

  const osg::Quat turn = osg::Quat(0.3, osg::Vec3d(1, 0, 0)) * osg::Quat(1.2, osg::Vec3d(0, 0, 1));
  const double pos[3] = {1, -2, 0.7}, quat[4] = {turn.w(), turn.x(), turn.y(), turn.z()};
  chair->SetTransform(pos, quat);
  const osg::Matrixd baseNow = BodyMatrix(base);
  for (unsigned i = 0; i < chair->GetNumParts(); ++i) {
    const osg::Matrixd expected = relative[i] * baseNow, now = BodyMatrix(chair->GetPart(i));
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c)
        EXPECT_NEAR(now(r, c), expected(r, c), 1e-9) << chair->GetPart(i)->GetName();
  }
  // The parts themselves follow their bodies.
  MoveableObject* fork = chair->GetPart("ForkRight");
  EXPECT_NEAR(fork->GetPosAbsPtr()[0], dBodyGetPosition(fork->GetOdeBody())[0], 1e-12);

  // A rotation alone keeps every position.
  std::vector<osg::Vec3d> before;
  for (unsigned i = 0; i < chair->GetNumParts(); ++i)
    before.push_back(BodyMatrix(chair->GetPart(i)).getTrans());
  const double still[4] = {1, 0, 0, 0};
  chair->SetTransform(nullptr, still);
  for (unsigned i = 0; i < chair->GetNumParts(); ++i)
    EXPECT_NEAR((BodyMatrix(chair->GetPart(i)).getTrans() - before[i]).length(), 0, 1e-12);
}

TEST_F(WheelchairModelTest, ResetReturnsToTheLoadedPoseAndListsBodiesAndGeometries) {
  WheelchairModel* chair = Load();
  std::vector<osg::Matrixd> loaded;
  for (unsigned i = 0; i < chair->GetNumParts(); ++i)
    loaded.push_back(BodyMatrix(chair->GetPart(i)));
  const double pos[3] = {3, 3, 1}, quat[4] = {0, 0, 0, 1};
  chair->SetTransform(pos, quat);
  chair->Reset();
  for (unsigned i = 0; i < chair->GetNumParts(); ++i) {
    const osg::Matrixd now = BodyMatrix(chair->GetPart(i));
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) EXPECT_NEAR(now(r, c), loaded[i](r, c), 1e-9);
  }
  // Each part's body maps to the part; the frame's three boxes and one shape per other part.
  const auto bodies = chair->GetOdeBodyList();
  for (unsigned i = 0; i < chair->GetNumParts(); ++i)
    EXPECT_EQ(bodies.at(chair->GetPart(i)->GetOdeBody()), chair->GetPart(i));
  EXPECT_EQ(chair->GetOdeGeomList().size(), 9u);
}

// A floor tilted 10 degrees about x: the chair keeps its heading about the vertical, stands on the
// normal, its base origin at the floor plus the base height along the normal.
TEST_F(WheelchairModelTest, PlacedOnATiltedFloorKeepsItsHeading) {
  const double tilt = SimMath::ToRad(10);
  StaticObject* ramp = new StaticObject("ramp");
  ramp->AddGeometry(scenetest::MakeBox(0, 0, -0.05, 10, 10, 0.1, true));
  ramp->SetPosition(0, 0, 0);
  ramp->SetRotation(tilt, 1, 0, 0);
  ramp->Update();
  m_scene->AddStaticObject(ramp);
  Connect();
  WheelchairModel* chair = Load();
  chair->SetSceneModel(m_scene);
  const double h = chair->GetDistanceFromLowerPoint();
  EXPECT_NEAR(h, 0.45, 1e-6);  // the frame sits 0.45 above the wheels' lowest point

  const osg::Quat given = osg::Quat(0.2, osg::Vec3d(0, 1, 0)) * osg::Quat(0.7, osg::Vec3d(0, 0, 1));
  double pos[3] = {0, 1, 3}, quat[4] = {given.w(), given.x(), given.y(), given.z()};
  const double heading = chair->ConvertTransformBaseToValid(pos, quat, false);
  const osg::Vec3d normal(0, -std::sin(tilt), std::cos(tilt));
  const double floorAt = std::tan(tilt) * 1.0;  // the plane through the origin at y = 1
  EXPECT_NEAR(heading, 0.7, 1e-6);
  EXPECT_NEAR(pos[0], 0, 1e-9);
  EXPECT_NEAR(pos[1], 1 + normal.y() * h, 1e-6);
  EXPECT_NEAR(pos[2], floorAt + normal.z() * h, 1e-6);
  const osg::Quat placed(quat[1], quat[2], quat[3], quat[0]);
  const osg::Vec3d up = placed * osg::Vec3d(0, 0, 1);
  EXPECT_NEAR((up - normal).length(), 0, 1e-6);

  // A null quaternion only moves the position.
  double p2[3] = {0, 0, 5};
  EXPECT_EQ(chair->ConvertTransformBaseToValid(p2, nullptr, true), 0);
  EXPECT_NEAR(p2[2], 0, 1e-6);
}

// Broken files written into the work folder, each with the message it stops with.
TEST_F(WheelchairModelTest, FileErrors) {
  const std::string part =
      "<compoundObject name=\"A\" type=\"moveable\" posAbs=\"0,0,0.5\" mass=\"1\"><objects>"
      "<object geometry=\"box\" boxSize=\"0.1,0.1,0.1\" /></objects></compoundObject>";
  const std::string wheel =
      "<compoundObject name=\"B\" type=\"moveable\" posAbs=\"0.3,0,0.3\" mass=\"1\"><objects>"
      "<object geometry=\"box\" boxSize=\"0.1,0.1,0.1\" /></objects></compoundObject>";
  const std::string head =
      "<wheelchair name=\"w\" operationType=\"manual\" dofType=\"12_7_7_7_7_7_7\" "
      "basePart=\"A\">";
  const std::string tail = "<dynamicSpecs/><moves/><motionPlanning/></wheelchair>";
  const struct {
    std::string text;
    std::string message;
  } cases[] = {
      {"<wheelchair", "0606"},
      {"<wheelchair operationType=\"pushed\"/>", "0627"},
      {"<wheelchair operationType=\"motorized\" dofType=\"12\"/>", "0661"},
      {head + tail, "0610"},
      {head + "<compoundObjects>" + part + part + "</compoundObjects>" + tail,
       "0654: Redefinition of the wheelchair basePart."},
      {head + "<compoundObjects>" + part +
           "</compoundObjects><moves/><motionPlanning/></wheelchair>",
       "0613"},
      {head + "<compoundObjects>" + part +
           "</compoundObjects><dynamicSpecs/><motionPlanning/></wheelchair>",
       "0620"},
      {head + "<compoundObjects>" + part + "</compoundObjects><dynamicSpecs/><moves/></wheelchair>",
       "0628"},
      {head + "<compoundObjects>" + part +
           "</compoundObjects><dynamicSpecs/><moves/><motionPlanning><controls><control "
           "move=\"Go\"/></controls></motionPlanning></wheelchair>",
       "0629"},
      // A part's chain without a dof element (found by fuzzing: the part tree read its first
      // dof), with an empty dof list and with none.
      {head + "<compoundObjects>" + part + wheel + "</compoundObjects><dofChains>" +
           "<dofChain name=\"c\" start=\"B\" end=\"A\"><dofs/></dofChain></dofChains>" + tail,
       "0307: the wheelchair's dof chain \"c\" has no dof element."},
      {head + "<compoundObjects>" + part + wheel + "</compoundObjects><dofChains>" +
           "<dofChain name=\"c\" start=\"B\" end=\"A\"/></dofChains>" + tail,
       "0307"},
      {head + "<compoundObjects>" + part +
           "</compoundObjects><dynamicSpecs><dynamicSpec name=\"s\" type=\"force\" "
           "applicationObject=\"A\" applicationPoint=\"p\" direction=\"1,0,0\"/>"
           "</dynamicSpecs><moves/><motionPlanning/></wheelchair>",
       "0616"},
  };
  for (const auto& c : cases) {
    {
      std::ofstream out(m_dir.File("chair.xml"));
      out << c.text;
    }
    // Deleted through the node tree: the parts read before the error go with it.
    WheelchairModel* refused = new WheelchairModel();
    EXPECT_TRUE(StopsWith([&] { refused->CreateFromXmlFile(m_dir.File("chair.xml")); }, c.message))
        << c.text;
    KestrumNode::DeleteDetachedTree(refused);
  }
  // The smallest valid file: no controls, one part that is base and left wheel at once.
  {
    std::ofstream out(m_dir.File("chair.xml"));
    out << "<wheelchair name=\"w\" operationType=\"manual\" dofType=\"12_7_7_7_7_7_7\" "
           "basePart=\"A\" rearLeftWheel=\"A\" rearRightWheel=\"Z\"><compoundObjects>"
        << part << "</compoundObjects>" << tail;
  }
  WheelchairModel* chair = Load(m_dir.File("chair.xml"));
  EXPECT_EQ(chair->GetNumPlanningControlMoves(), 0u);
  EXPECT_EQ(chair->GetPartBaseIdx(), 0u);
  EXPECT_EQ(chair->GetRearLeftWheelIdx(), 0u);
  EXPECT_EQ(chair->GetRearRightWheelIdx(), 0u);
}

}  // namespace wheelchairmodeltest
