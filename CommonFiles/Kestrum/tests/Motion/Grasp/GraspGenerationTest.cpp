// Grasp generation with the left hand of the standard human: the configurations over a small box
// in reach, their contacts, the net contact and the contact look-ups.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <osg/Group>
#include <osg/Matrixd>

#include <gtest/gtest.h>

#include "../../support/FatalMessages.h"
#include "Body/BoneGeometry.h"
#include "Body/BoneJoint.h"
#include "Body/BoneJointManager.h"
#include "Body/BoneManager.h"
#include "Body/BonePoi.h"
#include "Body/DataConfiguration.h"
#include "Body/DataDof.h"
#include "Body/DataJoint.h"
#include "GraspTestHuman.h"
#include "Human/Model/HumanModel.h"
#include "Motion/Grasp/GraspConfiguration.h"
#include "Motion/Grasp/GraspModule.h"
#include "Motion/IK/BoneIKChain.h"
#include "Motion/IK/BoneIKChainDescription.h"
#include "Motion/IK/BoneIKChainNode.h"
#include "Scene/ObjectGeometry.h"
#include "Scene/ObjectPoi.h"
#include "Scene/StaticObject.h"

namespace {

struct GraspGeneration : ::testing::Test {
  void SetUp() override {
    ASSERT_TRUE(kitchen.loaded);
    ASSERT_TRUE(man.loaded);
    module.SetHumanModel(man.human.get());
    module.Init();
    loose = PalmChain("IK_GRASP_LEFT_PALM_LOOSE", 2);
    strict = PalmChain("IK_GRASP_LEFT_PALM_STRICT", 3);
    module.SetIkChain(GraspModule::Left, GraspModule::Loose, loose);
    module.SetIkChain(GraspModule::Left, GraspModule::Strict, strict);
  }
  void TearDown() override {
    for (GraspConfiguration* c : result) delete c;
    for (BoneIKChain* chain : {loose, strict}) {
      if (!chain) continue;
      std::vector<BoneIKChainNode*> nodes;
      for (unsigned i = 0; i < chain->GetNumNodes(); ++i) nodes.push_back(chain->GetNode(i));
      delete chain;
      for (BoneIKChainNode* node : nodes) delete node;
    }
  }
  // The humanoid file's palm chain: from the lower torso to the left palm, its look-at and up.
  BoneIKChain* PalmChain(const char* name, unsigned effectors) {
    BoneIKChainDescription d;
    d.name = name;
    d.rootJoint = "LowerTorso_joint";
    const char* names[] = {"LeftPalm", "LeftPalmLookAt", "LeftPalmUpVector"};
    for (unsigned e = 0; e < effectors; ++e) {
      BoneIKChainDescription::PoiEffector p;
      p.name = names[e];
      p.poi = man.human->GetPoi(BonePoi::LeftPalm);
      p.kind = e;
      d.poiEffectors.push_back(p);
    }
    return BoneIKChain::CreateFromDescription(d, man.human->GetBoneManager(),
                                              man.human->GetJointManager());
  }
  // A static box of the given size centred at pos, added to the kitchen.
  StaticObject* AddBox(const char* name, const double* pos, const double* size) {
    StaticObject* object = new StaticObject(name);
    double zero[3] = {0, 0, 0};
    double rot[4] = {0, 1, 0, 0};
    double s[3] = {size[0], size[1], size[2]};
    ObjectGeometry* box = new ObjectGeometry();
    box->Create(ObjectGeometry::ST_Box, zero, rot, s, nullptr, osg::Vec4d(1, 0, 0, 0.5));
    object->AddGeometry(box);
    object->SetPosition(pos[0], pos[1], pos[2]);
    object->SetRotation(0, 1, 0, 0);
    object->Update();
    kitchen.scene->AddStaticObject(object);
    KestrumNode::CleanUp();
    return object;
  }

  grasptest::DefaultHuman man;
  grasptest::Kitchen kitchen;
  GraspModule& module = *man.human->GetGraspModule();
  BoneIKChain* loose = nullptr;
  BoneIKChain* strict = nullptr;
  std::vector<GraspConfiguration*> result;
};

// A tall box (7 x 7 x 20 cm) before the human's left shoulder, the poi on the face toward the
// human with a radius of 2 cm.
struct GraspBottle {
  double pos[3] = {0.25, -0.3, 1.0};
  double size[3] = {0.07, 0.07, 0.2};
  double at[3] = {0.25, -0.3 + 0.035, 1.0};
  double radius = 0.02;
};

TEST_F(GraspGeneration, EveryConfigurationOnASmallBoxHoldsItWithPalmThumbAndTwoFingers) {
  GraspBottle bottle;
  StaticObject* box = AddBox("bottle", bottle.pos, bottle.size);
  ObjectPoi poi("grip", bottle.at, osg::Vec4d(1, 1, 1, 1), 0.01);
  poi.SetAttribute(ObjectPoi::A_Radius, &bottle.radius);
  poi.Update(osg::Matrixd::identity());
  std::vector<double*> points, normals;
  box->GetSurfacePointsNearPos(bottle.at, bottle.radius, 0.01, 0.17453292519943295, points,
                               normals);
  ASSERT_GE(points.size(), 2u);
  for (double* p : points) delete[] p;
  for (double* n : normals) delete[] n;

  // A stale configuration in the result vector is replaced.
  result.push_back(new GraspConfiguration(GraspModule::Left, GraspModule::Loose,
                                          man.human->GetJointManager()->GetDataConfiguration()));
  (module.TEST)(box, &poi, nullptr, result);
  // The points lie along the box's tall axis: Strict, at most two configurations per point (one
  // per direction of the axis).
  ASSERT_FALSE(result.empty());
  EXPECT_LE(result.size(), 2 * points.size());
  EXPECT_EQ(module.GetObjectToGrasp(), box);
  for (GraspConfiguration* c : result) {
    EXPECT_EQ(c->GetHand(), GraspModule::Left);
    EXPECT_EQ(c->GetOrientationType(), GraspModule::Strict);
    EXPECT_LE(c->GetAngleWithObjectPrimaryAxis(), 90.0);
    EXPECT_TRUE(c->IsPalmColliding());
    EXPECT_TRUE(c->IsFingerColliding(GraspModule::Thumb)) << c->GetConfigurationString();
    int fingers = 0;
    for (int f = GraspModule::Index; f <= GraspModule::Pinky; ++f)
      fingers += c->IsFingerColliding(GraspModule::Finger(f)) ? 1 : 0;
    EXPECT_GE(fingers, 2) << c->GetConfigurationString();
  }
  // The criteria filter keeps every one of them for palm, thumb and any two fingers asked of all.
  std::vector<GraspConfiguration*> kept;
  GraspConfiguration::ApplyCriteriaToDataSet(result, 0x001 | 0x002, kept);
  EXPECT_EQ(kept.size(), result.size());
  for (GraspConfiguration* c : kept) delete c;
}

TEST_F(GraspGeneration, NoSurfacePointInReachGivesNoConfigurationAndLoose) {
  double pos[3] = {0.25, -0.3, 1.0};
  double size[3] = {0.07, 0.07, 0.2};
  StaticObject* box = AddBox("far", pos, size);
  double away[3] = {2.0, 2.0, 2.0};
  ObjectPoi poi("grip", away, osg::Vec4d(1, 1, 1, 1), 0.01);
  double radius = 0.02;
  poi.SetAttribute(ObjectPoi::A_Radius, &radius);
  poi.Update(osg::Matrixd::identity());
  testing::internal::CaptureStdout();
  (module.TEST)(box, &poi, nullptr, result);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(result.empty());
  EXPECT_NE(out.find("surface points: 0 ("), std::string::npos) << out;
  EXPECT_NE(out.find("Orientation selected: Loose\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Grasp configurations created: 0("), std::string::npos) << out;
}

TEST_F(GraspGeneration, StrictPreGraspWithoutAnAxisStops) {
  double pos[3] = {0.25, -0.3, 1.0};
  double size[3] = {0.07, 0.07, 0.2};
  module.SetObjectToGrasp(AddBox("box", pos, size));
  double point[3] = {0.25, -0.265, 1.0};
  double normal[3] = {0, 1, 0};
  EXPECT_TRUE(kestrumtest::StopsWith(
      [&] {
        delete module.createPreGraspConfiguration(GraspModule::Left, GraspModule::Strict, point,
                                                  normal, 0.03, nullptr, nullptr);
      },
      "0417"));
  // Without an object there is no pre-grasp pose.
  module.SetObjectToGrasp(nullptr);
  EXPECT_EQ(module.createPreGraspConfiguration(GraspModule::Left, GraspModule::Loose, point, normal,
                                               0.03, nullptr, nullptr),
            nullptr);
}

TEST_F(GraspGeneration, NetContactWeighsFingerSegmentsAndPalmsAndMarksTheConfiguration) {
  const dGeomID palm = module.GetPalmGeom(GraspModule::Left);
  const dGeomID thumb = module.GetFingerGeoms(GraspModule::Left, GraspModule::Thumb)[0];
  const dGeomID index = module.GetFingerGeoms(GraspModule::Left, GraspModule::Index)[0];
  const dGeomID rightRingC = module.GetFingerGeoms(GraspModule::Right, GraspModule::Ring)[2];
  const dGeomID other = reinterpret_cast<dGeomID>(0x99);
  auto contact = [](dGeomID a, dGeomID b, double x, double nz) {
    CollisionContactPoint* c = new CollisionContactPoint();
    c->m_pos[0] = x;
    c->m_normal[2] = nz;
    c->m_geom1 = a;
    c->m_geom2 = b;
    return c;
  };
  struct Case {
    const char* what;
    std::vector<CollisionContactPoint*> contacts;
    double x;   // net position
    double nz;  // net normal
    bool palm, thumb, index, ring;
  } cases[] = {
      {"none", {}, 0, 0, false, false, false, false},
      // Thumb weights are 0: flagged, but the net point is the palm's.
      {"thumb",
       {contact(thumb, other, 5, 1), contact(palm, other, 1, 2)},
       1,
       1,
       true,
       true,
       false,
       false},
      {"unknown", {contact(other, other, 7, 1)}, 0, 0, false, false, false, false},
      // Palm 10 at x = 0 (two contacts of one pair, mean 0) and index A 1 at x = 11: 1.
      {"palm and index",
       {contact(palm, other, -1, 1), contact(index, other, 11, 1), contact(other, palm, 1, 1)},
       1,
       1,
       true,
       false,
       true,
       false},
      // The right hand's ring finger: weighted, but the left configuration is not marked.
      {"other hand", {contact(rightRingC, other, 4, -3)}, 4, -1, false, false, false, false},
  };
  for (Case& test : cases) {
    GraspConfiguration configuration(GraspModule::Left, GraspModule::Loose,
                                     man.human->GetJointManager()->GetDataConfiguration());
    CollisionContactPoint net;
    net.m_geom1 = other;
    module.estimateNetContactForce(test.contacts, net, &configuration);
    EXPECT_DOUBLE_EQ(net.m_pos[0], test.x) << test.what;
    EXPECT_DOUBLE_EQ(net.m_normal[2], test.nz) << test.what;
    EXPECT_EQ(net.m_geom1, nullptr);
    EXPECT_EQ(configuration.IsPalmColliding(), test.palm) << test.what;
    EXPECT_EQ(configuration.IsFingerColliding(GraspModule::Thumb), test.thumb) << test.what;
    EXPECT_EQ(configuration.IsFingerColliding(GraspModule::Index), test.index) << test.what;
    EXPECT_EQ(configuration.IsFingerColliding(GraspModule::Ring), test.ring) << test.what;
    for (CollisionContactPoint* c : test.contacts) delete c;
  }
  // The look-ups behind it.
  CollisionContactPoint probe;
  probe.m_geom2 = rightRingC;
  GraspModule::Hand hand;
  GraspModule::Finger finger;
  unsigned segment;
  module.getFingerFromContactPoint(&probe, hand, finger, segment);
  EXPECT_EQ(hand, GraspModule::Right);
  EXPECT_EQ(finger, GraspModule::Ring);
  EXPECT_EQ(segment, 2u);
  probe.m_geom2 = palm;
  module.getFingerFromContactPoint(&probe, hand, finger, segment);
  EXPECT_EQ(hand, GraspModule::NoHand);
  EXPECT_EQ(finger, GraspModule::NoFinger);
  EXPECT_EQ(segment, ~0u);
  EXPECT_EQ(module.getPalmFromContactPoint(&probe), GraspModule::Left);
}

}  // namespace
