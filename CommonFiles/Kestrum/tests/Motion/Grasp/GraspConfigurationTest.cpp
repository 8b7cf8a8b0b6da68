// Grasp configurations: the criteria filter, the angle folding, the text form, deep copies and
// the merging of contact points by geometry pair.
#include <memory>
#include <string>
#include <vector>

#include <osg/Group>

#include <gtest/gtest.h>

#include "../../support/FatalMessages.h"
#include "Body/DataConfiguration.h"
#include "Body/DataDof.h"
#include "Body/DataJoint.h"
#include "Motion/Grasp/CollisionContactPoint.h"
#include "Motion/Grasp/GraspConfiguration.h"
#include "Motion/Grasp/GraspModule.h"

namespace {

// A left arm pose: the shoulder's adduction DoF at the given angle, the elbow 0.3 above the
// wrist along z.
DataConfiguration* graspArmPose(double adduction) {
  // The caller owns the returned pose.
  DataConfiguration* pose = new DataConfiguration();
  for (const char* name : {"LeftShoulder_joint", "LeftElbow_joint", "LeftWrist_joint"}) {
    DataJoint* joint = new DataJoint();
    joint->SetName(name);
    pose->AddJointData(joint);
  }
  DataDof* dof = new DataDof();
  dof->SetAxisNames("Adduction", "Abduction");
  dof->SetAngle(adduction);
  pose->GetJointData("LeftShoulder_joint")->AddSlot(dof);
  // The lower arm lies along z, pointing up from wrist to elbow, so an axis tilted by some angle
  // from z makes just that angle with the lower arm.
  pose->GetJointData("LeftElbow_joint")->SetPosAbs(osg::Vec3d(0, 0, 1.0));
  pose->GetJointData("LeftWrist_joint")->SetPosAbs(osg::Vec3d(0, 0, 0.7));
  return pose;
}

// Owns the input configurations and the filter's output in two separate lists. The output holds
// copies, so the destructor has to delete both.
struct GraspConfigurationSet : ::testing::Test {
  GraspConfiguration* Add(double adduction = -0.2) {
    // The pose is deleted when Add returns while the configuration is still read later, so the
    // constructor has to take a copy. The returned pointer stays owned by the fixture.
    std::unique_ptr<DataConfiguration> pose(graspArmPose(adduction));
    configurations.push_back(
        new GraspConfiguration(GraspModule::Left, GraspModule::Strict, pose.get()));
    return configurations.back();
  }
  std::vector<GraspConfiguration*> Filter(unsigned criteria) {
    // Pointers returned by an earlier Filter call die here, so a test must finish with one result
    // before it asks for the next. Clearing the list afterwards keeps the destructor from deleting
    // them again.
    for (GraspConfiguration* c : filtered) delete c;
    filtered.clear();
    GraspConfiguration::ApplyCriteriaToDataSet(configurations, criteria, filtered);
    return filtered;
  }
  ~GraspConfigurationSet() override {
    for (GraspConfiguration* c : configurations) delete c;
    for (GraspConfiguration* c : filtered) delete c;
  }
  std::vector<GraspConfiguration*> configurations;
  std::vector<GraspConfiguration*> filtered;
};

void touchFingers(GraspConfiguration* c, std::initializer_list<GraspModule::Finger> fingers) {
  // One touching part is enough for a finger to count as colliding, so part 1 stands for the whole
  // finger.
  for (GraspModule::Finger f : fingers) c->SetFingerPartCollidingWithObject(f, 1, true);
}

}  // namespace

TEST_F(GraspConfigurationSet, EachCriteriaBitKeepsOnlyTheConfigurationsThatMeetIt) {
  // 0: palm, thumb, index; angle 10; lower arm 40; shoulder adducted.
  GraspConfiguration* a = Add(0.3);
  a->SetPalmCollidingWithObject(true);
  touchFingers(a, {GraspModule::Thumb, GraspModule::Index});
  a->SetAngleWithObjectPrimaryAxis(10);
  // A unit vector in the y-z plane, 40 degrees away from z and therefore from the lower arm.
  double axisAt40[3] = {0, std::sin(40 * M_PI / 180), std::cos(40 * M_PI / 180)};
  a->SetAngleWithLowerArmAxis(axisAt40);
  // 1: the four long fingers without the thumb; angle exactly 15; lower arm 29.
  GraspConfiguration* b = Add();
  touchFingers(b, {GraspModule::Index, GraspModule::Middle, GraspModule::Ring, GraspModule::Pinky});
  // Exactly 15 sits on a limit: criterion 0x080 must still keep it, and 0x100 must likewise keep
  // the exact 30 of c.
  b->SetAngleWithObjectPrimaryAxis(15);
  double axisAt29[3] = {0, std::sin(29 * M_PI / 180), std::cos(29 * M_PI / 180)};
  b->SetAngleWithLowerArmAxis(axisAt29);
  // 2: all five fingers; angle exactly 30; lower arm 60.
  GraspConfiguration* c = Add();
  touchFingers(c, {GraspModule::Thumb, GraspModule::Index, GraspModule::Middle, GraspModule::Ring,
                   GraspModule::Pinky});
  c->SetAngleWithObjectPrimaryAxis(30);
  // Criterion 0x800 drops this 60 but keeps the 40 of a, while 0x400 keeps only the 29 of b.
  double axisAt60[3] = {0, std::sin(60 * M_PI / 180), std::cos(60 * M_PI / 180)};
  c->SetAngleWithLowerArmAxis(axisAt60);

  // Criteria 0 keeps everything, and with several bits set a configuration has to meet each of
  // them. For example 0x001 keeps a and 0x002 keeps a and c, so 0x003 keeps only a.
  struct Case {
    unsigned criteria;
    std::vector<GraspConfiguration*> kept;
  } cases[] = {
      {0x000, {a, b, c}}, {0x001, {a}},       {0x002, {a, c}}, {0x004, {a, b, c}},
      {0x008, {b, c}},    {0x010, {b, c}},    {0x020, {b, c}}, {0x040, {c}},
      {0x080, {a, b}},    {0x100, {a, b, c}}, {0x180, {a, b}}, {0x200, {b, c}},
      {0x400, {b}},       {0x800, {a, b}},    {0x003, {a}},    {0x042, {c}},
  };
  for (const Case& test : cases) {
    std::vector<GraspConfiguration*> out = Filter(test.criteria);
    // The sizes must agree before the loop indexes both lists. The mask is printed in hex to match
    // the table.
    ASSERT_EQ(out.size(), test.kept.size()) << std::hex << test.criteria;
    // Comparing by index also requires the filter to keep the order of the input.
    for (size_t i = 0; i < out.size(); ++i) {
      EXPECT_NE(out[i], test.kept[i]) << "a copy, not the input";
      EXPECT_EQ(out[i]->GetConfigurationString(), test.kept[i]->GetConfigurationString());
      // The configuration text does not contain the lower arm angle, so it is compared separately.
      EXPECT_DOUBLE_EQ(out[i]->GetAngleWithLowerArmAxis(),
                       test.kept[i]->GetAngleWithLowerArmAxis());
    }
  }
}

TEST_F(GraspConfigurationSet, FilteredCopiesOutliveTheInputAndRefillingDropsTheOldOutput) {
  GraspConfiguration* a = Add();
  a->SetFingerPartCollidingWithObject(GraspModule::Ring, 2, true);
  a->GetOsgTmp()->addChild(new osg::Group());
  Filter(0);
  ASSERT_EQ(filtered.size(), 1u);
  // The inputs are deleted before the copies are read, so a finger table, scene node or pose still
  // shared with the input would show up as a use of freed memory.
  for (GraspConfiguration* c : configurations) delete c;
  // Emptying the list stops the fixture from deleting the inputs twice and gives the next Filter
  // call its empty input.
  configurations.clear();
  EXPECT_TRUE(filtered[0]->IsFingerPartColliding(GraspModule::Ring, 2));
  EXPECT_EQ(filtered[0]->GetOsgTmp()->getNumChildren(), 1u);
  EXPECT_NE(filtered[0]->GetConfiguration()->GetJointData("LeftWrist_joint"), nullptr);
  Filter(0);  // empty input: the old output is deleted (the leak checker would see it)
  EXPECT_TRUE(filtered.empty());
}

TEST_F(GraspConfigurationSet, AnglesFoldIntoZeroToNinety) {
  GraspConfiguration* c = Add();
  // The sign is dropped and anything above 90 is taken from 180: 135 gives 45, and -170 becomes
  // 170 and then 10. Exactly 90 stays as it is.
  for (const auto& [given, stored] :
       std::vector<std::pair<double, double>>{{135, 45}, {-30, 30}, {90, 90}, {-170, 10}}) {
    c->SetAngleWithObjectPrimaryAxis(given);
    EXPECT_DOUBLE_EQ(c->GetAngleWithObjectPrimaryAxis(), stored) << given;
  }
  double down[3] = {0, 0, -1};  // opposite the lower arm: 180 folds to 0
  c->SetAngleWithLowerArmAxis(down);
  // This angle is worked out from two directions instead of being given in degrees, so the check
  // allows for rounding.
  EXPECT_NEAR(c->GetAngleWithLowerArmAxis(), 0.0, 1e-9);
}

TEST_F(GraspConfigurationSet, TextListsHandOrientationPalmFingersAndAxisAngle) {
  GraspConfiguration* c = Add();
  touchFingers(c, {GraspModule::Thumb, GraspModule::Index});
  c->SetAngleWithObjectPrimaryAxis(12.5);
  // Each finger name is followed by a space, so the list ends in a blank. The angle is printed
  // with six decimals.
  EXPECT_EQ(c->GetConfigurationString(),
            "Configuration properties:\nHand: left\nOrientation type: Strict\n"
            "Palm colliding: No\nFingers colliding: Thumb Index \n"
            "Angle with object axis: 12.500000\n");
  std::unique_ptr<DataConfiguration> pose(graspArmPose(0));
  // Built directly because Add makes only left, strict configurations. No axis angle is set, so
  // the text shows 0.
  GraspConfiguration right(GraspModule::Right, GraspModule::NotSet, pose.get());
  right.SetPalmCollidingWithObject(true);
  EXPECT_EQ(right.GetConfigurationString(),
            "Configuration properties:\nHand: right\nOrientation type: Not set\n"
            "Palm colliding: Yes\nFingers colliding: \nAngle with object axis: 0.000000\n");
}

TEST_F(GraspConfigurationSet, ShoulderAdductionAndTheNumberedFailures) {
  EXPECT_TRUE(Add(0.2)->IsShoulderAdducted());
  EXPECT_FALSE(Add(-0.2)->IsShoulderAdducted());
  // An angle of exactly 0 does not count as adducted; only a positive one does.
  EXPECT_FALSE(Add(0.0)->IsShoulderAdducted());

  std::unique_ptr<DataConfiguration> pose(graspArmPose(0));
  EXPECT_TRUE(kestrumtest::StopsWith(
      [&] { GraspConfiguration bad(GraspModule::NoHand, GraspModule::Loose, pose.get()); },
      "0419"));
  // The pose has only left arm joints. A right-hand configuration can still be built from it, and
  // the failure comes when its shoulder is asked for.
  GraspConfiguration right(GraspModule::Right, GraspModule::Loose, pose.get());
  EXPECT_TRUE(kestrumtest::StopsWith([&] { right.IsShoulderAdducted(); }, "0420"));
}

TEST(GraspContactPoints, GroupingMergesEachGeometryPairInEitherOrder) {
  // Made-up addresses that serve only as distinct non-null ids. The grouping may compare them but
  // must not dereference them.
  dGeomID a = reinterpret_cast<dGeomID>(0x10), b = reinterpret_cast<dGeomID>(0x20),
          c = reinterpret_cast<dGeomID>(0x30);
  auto point = [](double x, dGeomID g1, dGeomID g2) {
    CollisionContactPoint* p = new CollisionContactPoint();
    // The same number goes into the position and the normal, so one expected mean checks both.
    p->m_pos[0] = x;
    p->m_normal[2] = x;
    p->m_geom1 = g1;
    p->m_geom2 = g2;
    return p;
  };
  // Groups come out in the order their pair first appears, and the geometries keep the order of
  // that first point. In the last case a-b holds 1 and 3 and gives 2, while a-c and c-b hold one
  // point each and stay 5 and 7.
  struct Case {
    std::vector<CollisionContactPoint*> input;
    std::vector<double> meanX;
    std::vector<std::pair<dGeomID, dGeomID>> pairs;
  } cases[] = {
      {{}, {}, {}},
      {{point(0, a, b), point(1, a, b), point(2, a, b)}, {1}, {{a, b}}},
      {{point(1, b, a), point(3, a, b)}, {2}, {{b, a}}},
      {{point(1, a, b), point(5, a, c), point(3, b, a), point(7, c, b)},
       {2, 5, 7},
       {{a, b}, {a, c}, {c, b}}},
  };
  for (Case& test : cases) {
    std::vector<CollisionContactPoint*> merged = groupContactPointsByGeomPair(test.input);
    ASSERT_EQ(merged.size(), test.meanX.size());
    for (size_t i = 0; i < merged.size(); ++i) {
      EXPECT_DOUBLE_EQ(merged[i]->m_pos[0], test.meanX[i]);
      // A normal is not flipped when its pair is swapped: 1 and 3 give 2, where flipping one of
      // them would give 1 or -1.
      EXPECT_DOUBLE_EQ(merged[i]->m_normal[2], test.meanX[i]) << "normals are averaged as given";
      EXPECT_EQ(merged[i]->m_geom1, test.pairs[i].first);
      EXPECT_EQ(merged[i]->m_geom2, test.pairs[i].second);
      // The merged points are new objects owned by the caller. The input points are left alone and
      // are deleted separately below.
      delete merged[i];
    }
    for (CollisionContactPoint* p : test.input) delete p;
  }
}

TEST(GraspContactPoints, AveragingLeavesTheGeometriesNullAndAnEmptyGroupZero) {
  CollisionContactPoint out;
  // A leftover value, so that the zero below proves the output is overwritten even for an empty
  // group.
  out.m_pos[1] = 9;
  averageContactPoints({}, out);
  EXPECT_EQ(out.m_pos[1], 0.0);
  CollisionContactPoint p, q;
  p.m_pos[1] = 1;
  q.m_pos[1] = 2;
  p.m_geom1 = q.m_geom1 = reinterpret_cast<dGeomID>(0x10);
  averageContactPoints({&p, &q}, out);
  EXPECT_DOUBLE_EQ(out.m_pos[1], 1.5);
  // Both inputs share a first geometry and the result still has none, so a caller that needs the
  // geometries must set them after averaging.
  EXPECT_EQ(out.m_geom1, nullptr);
}
