// Laying the standard human's walking style along given paths: straight and bending paths, wished
// step lengths, very short paths, the walk tests and the fatal misuses.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Body/DataConfiguration.h"
#include "Foundation/SimPath.h"
#include "Human/Model/HumanModel.h"
#include "Motion/Walk/GaitCycle.h"
#include "Motion/Walk/GaitModule.h"
#include "tests/Human/Model/HumanModelTestSupport.h"

namespace {

// A path of raw points every 5 cm along the segments between the corners.
std::unique_ptr<SimPath> MakePath(std::vector<osg::Vec3d> corners) {
  std::unique_ptr<SimPath> path(new SimPath());
  for (std::size_t i = 0; i + 1 < corners.size(); ++i) {
    const osg::Vec3d span = corners[i + 1] - corners[i];
    const int parts = std::max(1, int(std::ceil(span.length() / 0.05)));
    for (int k = 0; k < parts; ++k) {
      const osg::Vec3d p = corners[i] + span * (double(k) / parts);
      path->AddRawPoint(p.ptr());
    }
  }
  path->AddRawPoint(corners.back().ptr());
  path->GeneratePath(SimPath::GM_RawPoints, 0.0, false);
  return path;
}

// Frees the frames of a walk at the end of a test.
struct Frames {
  std::vector<GaitData*> list;
  ~Frames() {
    for (GaitData* f : list) delete f;
  }
  osg::Vec3d Base(std::size_t i) const { return list[i]->GetConfiguration()->GetPosAbs(); }
};

class GaitFollowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    world = new humantest::HumanWorld();
    human = humantest::BuildHuman().release();
  }
  static void TearDownTestSuite() {
    delete human;
    delete world;
  }
  void SetUp() override {
    gait = human->GetGaitModule();
    gait->SetParameter(GaitModule::StepLength, -1.0);
    gait->SetParameter(GaitModule::StepAsymmetry, -1.0);
  }
  static humantest::HumanWorld* world;
  static HumanModel* human;
  GaitModule* gait = nullptr;
};
humantest::HumanWorld* GaitFollowTest::world = nullptr;
HumanModel* GaitFollowTest::human = nullptr;

// Level walking moves the pelvis from side to side by some 4-5 cm as the body passes over each
// stance foot in turn; applying the hip's whole clinical adduction to the level pelvis once swayed
// it by 18 cm (11-14 cm on stairs, whose adduction is that of level walking scaled down).
TEST_F(GaitFollowTest, EachCyclePlayedInPlaceSwaysThePelvisByAFewCentimetres) {
  for (GaitModule::GaitStyle style :
       {GaitModule::Gait_Norvak, GaitModule::StairAscend_Sestrani,
        GaitModule::StairDescend_Sestrani, GaitModule::StairAscentMax_Trumov,
        GaitModule::StairDescentMin_Trumov}) {
    const unsigned n = gait->GetGaitCycle(style)->GetNumCycleData();
    Frames walk{gait->TestWalk_Pattern(style, 4 * n, 0, 0)};
    // The first cycle starts from the heel strike at the origin; the later ones are steady.
    double lowest = 1e9, highest = -1e9;
    for (std::size_t i = n; i < walk.list.size(); ++i) {
      lowest = std::min(lowest, walk.Base(i).x());
      highest = std::max(highest, walk.Base(i).x());
    }
    EXPECT_LT(highest - lowest, 0.06) << style;
    if (style == GaitModule::Gait_Norvak) {
      EXPECT_GT(highest - lowest, 0.03);
    }
    // Straight ahead along -y: the steady cycles neither turn nor drift sideways.
    EXPECT_NEAR(walk.Base(walk.list.size() - 1).x(), walk.Base(2 * n - 1).x(), 0.005) << style;
  }
}

// The cycle's pelvis sways over the stance foot, and each step is aimed from beside that foot:
// a straight walk weaves a little about the path but keeps to it.
TEST_F(GaitFollowTest, AStraightPathIsWalkedCloseToItToItsEnd) {
  std::unique_ptr<SimPath> path = MakePath({{0, 0, 0}, {0, -3, 0}});
  const unsigned groups = gait->GetOsgGraphics()->getNumChildren();
  Frames walk{gait->GenerateGaitData(path.get(), GaitModule::Gait_Norvak, nullptr)};
  ASSERT_GT(walk.list.size(), 100u);
  for (std::size_t i = 0; i < walk.list.size(); ++i) {
    // Up to the last step, where the path's end lies beside the body.
    if (walk.Base(i).y() > -2.4) {
      EXPECT_LT(std::fabs(walk.list[i]->GetDirectionVector(GaitData::DirFront)[0]), 0.5) << i;
      EXPECT_LT(std::fabs(walk.Base(i).x()), 0.07) << i;
    }
    // Without a scene the pivot stands at height 0.
    EXPECT_NEAR(walk.list[i]->GetPivotPoint()[2], 0.0, 1e-9) << i;
    EXPECT_FALSE(walk.list[i]->GetConfiguration()->GetIgnoreGlobalTransform());
  }
  // The walk stops where its base comes nearest the path's end, a step's sway beside it at most,
  // instead of turning back to wander about the end until the step limit.
  const osg::Vec3d end = walk.Base(walk.list.size() - 1);
  EXPECT_LT(std::hypot(end.x(), end.y() + 3.0),
            gait->GetParameter(GaitModule::PathDeviationTolerance));
  EXPECT_LT(walk.list.size(), 300u);
  // The walk moves forward: the base advances along -y.
  EXPECT_LT(walk.Base(walk.list.size() / 2).y(), walk.Base(0).y());
  // The module's own groups stay; the diagnostics come after them.
  EXPECT_GT(gait->GetOsgGraphics()->getNumChildren(), groups);
  EXPECT_EQ(gait->GetOsgGraphics()->getChild(2), gait->GetTargetMarker());
  // The human stands where it stood.
  EXPECT_EQ(human->GetPosAbs()[0], 0.0);
}

TEST_F(GaitFollowTest, WishedStepLengthsScaleTheStepsBelowTheCycles) {
  std::unique_ptr<SimPath> path = MakePath({{0, 0, 0}, {0, -4, 0}});
  auto frameCount = [&](double length) {
    gait->SetParameter(GaitModule::StepLength, length);
    gait->SetParameter(GaitModule::StepAsymmetry, length > 0.0 ? 1.0 : -1.0);
    Frames walk{gait->GenerateGaitData(path.get(), GaitModule::Gait_Norvak, nullptr)};
    return walk.list.size();
  };
  const std::size_t plain = frameCount(-1.0);
  // A length alone (asymmetry unset) scales both steps alike.
  gait->SetParameter(GaitModule::StepAsymmetry, -1.0);
  gait->SetParameter(GaitModule::StepLength, 0.45);
  Frames alone{gait->GenerateGaitData(path.get(), GaitModule::Gait_Norvak, nullptr)};
  EXPECT_GT(double(alone.list.size()), plain * 1.2);
  // 0.8 m is above the cycle's step: nothing is scaled.
  EXPECT_NEAR(double(frameCount(0.8)), double(plain), plain * 0.05);
  // 0.45 m steps need clearly more frames over the same path.
  EXPECT_GT(double(frameCount(0.45)), plain * 1.2);
  // The module's cycle is left as it was.
  EXPECT_GT(gait->GetGaitCycle(GaitModule::Gait_Norvak)->GetStepLength(GaitData::Left), 0.55);
}

TEST_F(GaitFollowTest, ATurnBackIsTakenOverSeveralLimitedSteps) {
  std::unique_ptr<SimPath> path = MakePath({{0, 0, 0}, {0, -1.5, 0}, {0.3, -1.5, 0}, {0.3, 0, 0}});
  Frames walk{gait->GenerateGaitData(path.get(), GaitModule::Gait_Norvak, nullptr)};
  ASSERT_GT(walk.list.size(), 2u);
  // No frame turns by more than the widest limit of a shortened step spread over its frames.
  const double widest = gait->GetParameter(GaitModule::MaxTurnPerStep) * 1.5;
  for (std::size_t i = 1; i < walk.list.size(); ++i) {
    const double* a = walk.list[i - 1]->GetDirectionVector(GaitData::DirFront);
    const double* b = walk.list[i]->GetDirectionVector(GaitData::DirFront);
    EXPECT_LT(std::acos(std::min(1.0, a[0] * b[0] + a[1] * b[1] + a[2] * b[2])), widest / 20) << i;
  }
  // The body comes round to face back along +y.
  double back = -1.0;
  for (GaitData* frame : walk.list)
    back = std::max(back, frame->GetDirectionVector(GaitData::DirFront)[1]);
  EXPECT_GT(back, 0.5);
}

TEST_F(GaitFollowTest, ShortPathsAndTheWalkWrapper) {
  std::unique_ptr<SimPath> tiny = MakePath({{0, 0, 0}, {0, -0.01, 0}});
  Frames once{gait->GenerateGaitData(tiny.get(), GaitModule::Gait_Norvak, nullptr)};
  // The walk ends within its first step, its base still by the path's start.
  ASSERT_GE(once.list.size(), 2u);
  EXPECT_LT(once.list.size(), gait->GetGaitCycle(0)->GetNumCycleData() / 2);
  EXPECT_LT(std::hypot(once.Base(once.list.size() - 1).x(), once.Base(once.list.size() - 1).y()),
            gait->GetParameter(GaitModule::GoalTolerance) + 0.01);

  std::unique_ptr<SimPath> path = MakePath({{0, 0, 0}, {0, -2, 0}});
  Frames out;
  gait->Walk(path.get(), GaitModule::Gait_Norvak, &out.list);
  Frames direct{gait->GenerateGaitData(path.get(), GaitModule::Gait_Norvak, nullptr)};
  EXPECT_EQ(out.list.size(), direct.list.size());
  gait->Walk(path.get(), GaitModule::Gait_Norvak, nullptr);

  SimPath single;
  const double p[3] = {0, 0, 0};
  single.AddRawPoint(p);
  single.GeneratePath(SimPath::GM_RawPoints, 0.0, false);
  EXPECT_TRUE(humantest::StopsWith(
      [&] { gait->GenerateGaitData(&single, GaitModule::Gait_Norvak, nullptr); }, "0284"));
  EXPECT_TRUE(humantest::StopsWith(
      [&] { gait->TestWalk_VariableStep(&single, GaitModule::Gait_Norvak); }, "0284"));
  std::vector<double*> one = {single.GetPoint(0)};
  EXPECT_TRUE(humantest::StopsWith(
      [&] { gait->TestWalk_ConstantStep(one, GaitModule::Gait_Norvak); }, "0284"));
}

TEST_F(GaitFollowTest, TestWalksChainTheirFrames) {
  Frames pattern{gait->TestWalk_Pattern(GaitModule::Gait_Norvak, 150, 0, 0)};
  ASSERT_EQ(pattern.list.size(), 150u);
  EXPECT_NEAR(osg::Vec3d(pattern.list[0]->GetPivotPoint()[0], pattern.list[0]->GetPivotPoint()[1],
                         pattern.list[0]->GetPivotPoint()[2])
                  .length(),
              0.0, 1e-9);
  // Each frame keeps the previous frame's pivot point where it was.
  for (std::size_t i = 1; i < pattern.list.size(); ++i) {
    const GaitData::PointType pivot = pattern.list[i - 1]->GetPivotBase();
    const double* a = pattern.list[i - 1]->GetDataPoint(pivot);
    const double* b = pattern.list[i]->GetDataPoint(pivot);
    EXPECT_NEAR(std::hypot(a[0] - b[0], a[1] - b[1]), 0.0, 1e-9) << i;
  }
  // Over a cycle and a half the body travels some three steps forward (-y).
  EXPECT_LT(pattern.Base(149).y() - pattern.Base(0).y(), -1.2);

  // Step data: the second walk continues from the first, also after its frames are gone.
  double end = 0.0;
  {
    Frames first{gait->TestWalk_StepData(GaitModule::Gait_Norvak, GaitData::Right, 0, 0.5)};
    ASSERT_EQ(first.list.size(), 100u);
    end = first.Base(99).y();
  }
  Frames second{gait->TestWalk_StepData(GaitModule::Gait_Norvak, GaitData::Left, 0, 0.5)};
  EXPECT_LT(second.Base(50).y(), end);

  std::vector<double*> corners;
  double a[3] = {0, 0, 0}, b[3] = {0, -1.5, 0}, c[3] = {0, -3, 0};
  corners = {a, b, c};
  Frames constant{gait->TestWalk_ConstantStep(corners, GaitModule::Gait_Norvak)};
  const osg::Vec3d last = constant.Base(constant.list.size() - 1);
  EXPECT_LT(std::hypot(last.x(), last.y() + 3.0), 0.6);

  std::unique_ptr<SimPath> path = MakePath({{0, 0, 0}, {0, -2, 0}});
  const double right = gait->GetGaitCycle(0)->GetStepLength(GaitData::Right);
  Frames variable{gait->TestWalk_VariableStep(path.get(), GaitModule::Gait_Norvak)};
  EXPECT_FALSE(variable.list.empty());
  EXPECT_EQ(gait->GetGaitCycle(0)->GetStepLength(GaitData::Right), right);
}

}  // namespace
