// Gait cycles: input timing from data files, the 101-frame cycle of the standard human with its
// swing indices, pivots, steps and levelling, working copies and the fatal misuses.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <xercesc/dom/DOM.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>

#include "Body/DataConfiguration.h"
#include "Body/DataDof.h"
#include "Body/DataJoint.h"
#include "Foundation/SimXml.h"
#include "Human/Model/MappingSet.h"
#include "Motion/IK/BoneIKManager.h"
#include "Motion/Walk/GaitCycle.h"
#include "tests/Human/Model/HumanModelTestSupport.h"

namespace {

// The walker faces -y with z up, so front x up gives (-1, 0, 0) as its right side, the x value
// MisuseIsFatal checks.
const double kCycleFront[3] = {0, -1, 0};
const double kCycleUp[3] = {0, 0, 1};

TEST(GaitCycleInput, DataFileTimesWrapPastTheEndOfTheCycle) {
  vantor::test::ScopedWorkDir dir;
  humantest::WriteText("angles.txt", "1.5,\n 2.5, 3.5,4.5 ,\t5.5,99");
  GaitCycle cycle("c", nullptr, kCycleFront, kCycleUp, kCycleUp);
  // Five values lie 1 / (5 - 1) = 0.25 apart, starting at 0.5: 1.5, 2.5 and 3.5 land on 0.5, 0.75
  // and 1.0. The next would pass the end, so 4.5 restarts at 0.0 and 5.5 follows at 0.25. The 3.5
  // is entered a second time at -0.25, one spacing before the restart, which makes six inputs from
  // five values. The 99 lies beyond the count and is not taken.
  EXPECT_TRUE(cycle.AddDataFromFile("angles.txt", "X", 5, 0.5));
  const double times[] = {0.5, 0.75, 1.0, -0.25, 0.0, 0.25};
  const double values[] = {1.5, 2.5, 3.5, 3.5, 4.5, 5.5};
  ASSERT_EQ(cycle.GetNumInputData(), 6u);
  for (unsigned i = 0; i < 6; ++i) {
    EXPECT_NEAR(cycle.GetInputTime(i), times[i], 1e-12) << i;
    EXPECT_EQ(cycle.GetInputValue(i), values[i]) << i;
  }
  // A missing file or too few values are reported, the values read are kept.
  EXPECT_FALSE(cycle.AddDataFromFile("missing.txt", "Y", 3, 0.0));
  // The file holds six numbers where nine are asked for; those six join the six already there, and
  // the missing file adds none, hence 12.
  EXPECT_FALSE(cycle.AddDataFromFile("angles.txt", "Z", 9, 0.0));
  EXPECT_EQ(cycle.GetNumInputData(), 12u);
}

TEST(GaitCycleInput, MisuseIsFatal) {
  GaitCycle cycle("c", nullptr, kCycleFront, kCycleUp, kCycleUp);
  // The cycle has no frames yet, so asking for zero frames and looking one up by time each stop
  // with their own number.
  EXPECT_TRUE(humantest::StopsWith([&] { cycle.CreateCycleData(0); }, "0260"));
  EXPECT_TRUE(humantest::StopsWith([&] { cycle.GetCycleData(0.5); }, "0262"));
  EXPECT_TRUE(
      humantest::StopsWith([&] { cycle.SetLegIKChains(nullptr, nullptr, nullptr); }, "0601"));
  // The cast selects the overload for analytic chains, which reports a different number from the
  // three-chain one above.
  EXPECT_TRUE(humantest::StopsWith(
      [&] { cycle.SetLegIKChains(static_cast<BoneIKChainAnalytic*>(nullptr), nullptr); }, "0602"));
  // An unset swing index is the largest unsigned value, which is no valid frame, so callers can
  // tell it from frame 0.
  EXPECT_EQ(cycle.GetIdxSwingStart(true), ~0u);
  const double right[3] = {cycle.GetVecRight()[0], cycle.GetVecRight()[1], cycle.GetVecRight()[2]};
  EXPECT_EQ(right[0], -1.0);
}

// The standard human with the walking style of the data set built from its humanoid file.
class GaitCycleHumanTest : public ::testing::Test {
 protected:
  // The human is built once for the whole suite and shared, so a test must not leave it changed
  // for the next one. The world is created before the human and deleted after it.
  static void SetUpTestSuite() {
    world = new humantest::HumanWorld();
    human = humantest::BuildHuman().release();
  }
  static void TearDownTestSuite() {
    delete human;
    delete world;
  }

  // A cycle of the style's samples; `single` adds an input with one sample only.
  std::unique_ptr<GaitCycle> MakeCycle(bool single = false) {
    BoneIKManager* ik = human->GetIKManager();
    std::unique_ptr<GaitCycle> cycle(new GaitCycle("gait_Norvak",
                                                   human->GetMappingSet("clinicalGaitAngles"),
                                                   kCycleFront, kCycleUp, kCycleUp));
    // Every cycle made here is given the same three chains of the shared human.
    cycle->SetLegIKChains(ik->GetChain(std::string("IKChain_gait_both")),
                          ik->GetChain(std::string("IKChain_gait_left")),
                          ik->GetChain(std::string("IKChain_gait_right")));
    SimXml::InitializeXml();
    // The elements below belong to this parser's document; their values are turned into numbers
    // before it goes out of scope.
    xercesc::XercesDOMParser parser;
    xercesc::DOMElement* root = SimXml::GetXmlFileRootElement(parser, "Data/Humanoid.xml", 0);
    xercesc::DOMElement* element = SimXml::GetSubElement(
        SimXml::GetSubElement(SimXml::GetSubElement(root, "gait", 0), "gaitCycles", 0), "gaitCycle",
        0);
    xercesc::DOMElement* swing = SimXml::GetSubElement(element, "dataSwingTimes", 0);
    auto number = [](xercesc::DOMElement* e, const char* name) {
      return SimXml::ParseDoubleParameter(SimXml::GetElementAttribute(e, name));
    };
    cycle->SetSwingTimes(number(swing, "leftStart"), number(swing, "leftEnd"),
                         number(swing, "rightStart"), number(swing, "rightEnd"));
    // The loop ends when there is no "data" element with index i. Each attribute other than t
    // names an input, so one element adds one sample per input, all at the same time t.
    for (unsigned i = 0; xercesc::DOMElement* data = SimXml::GetSubElement(element, "data", i); ++i)
      for (const std::string& name : SimXml::GetAttributesList(data))
        if (name != "t") cycle->AddData(number(data, "t"), name, number(data, name.c_str()));
    // With its only sample at 0.5, this input has nothing at or before the frame at time 0, so
    // building the frames cannot interpolate it and stops.
    if (single) cycle->AddData(0.5, "LeftHipAdduction2", 1.0);
    // Building comes last, after the chains, swing times and samples it works from have been set.
    cycle->CreateCycleData(101);
    return cycle;
  }

  static humantest::HumanWorld* world;
  static HumanModel* human;
};
// A static data member that is only declared in the class needs this definition; it stays null
// until SetUpTestSuite runs.
humantest::HumanWorld* GaitCycleHumanTest::world = nullptr;
HumanModel* GaitCycleHumanTest::human = nullptr;

TEST_F(GaitCycleHumanTest, CycleFramesSwingsPivotsAndSteps) {
  std::unique_ptr<GaitCycle> cycle = MakeCycle();
  ASSERT_EQ(cycle->GetNumCycleData(), 101u);
  // The previous-frame links form a ring: frame 0 follows frame 100.
  EXPECT_EQ(cycle->GetCycleData(0u)->GetPreviousData(), cycle->GetCycleData(100u));
  EXPECT_EQ(cycle->GetCycleData(7u)->GetPreviousData(), cycle->GetCycleData(6u));
  // Frame i stands at i / 101, so the last frame falls short of time 1, which is frame 0 of the
  // next cycle. Looking up 0.3 gives 0.3 * 101 = 30.3, hence frame 30.
  EXPECT_NEAR(cycle->GetCycleData(100u)->GetCycleTime(), 100.0 / 101, 1e-9);
  EXPECT_EQ(cycle->GetCycleData(0.3), cycle->GetCycleData(30u));
  // Swing times 0.62, 1, 0.12 and 0.5 at the nearest frames.
  EXPECT_EQ(cycle->GetIdxSwingStart(true), 63u);
  EXPECT_EQ(cycle->GetIdxSwingEnd(true), 100u);
  EXPECT_EQ(cycle->GetIdxSwingStart(false), 12u);
  // 0.5 * 101 = 50.5 lies midway between two frames, so either neighbour is accepted and the
  // checks below use whichever was chosen.
  const unsigned rightEnd = cycle->GetIdxSwingEnd(false);
  EXPECT_TRUE(rightEnd == 50u || rightEnd == 51u) << rightEnd;
  // Every frame pivots on a foot; the swinging foot is the other one.
  for (unsigned i = 0; i < 101; ++i) {
    GaitData* frame = cycle->GetCycleData(i);
    ASSERT_NE(frame->GetPivotBase(), GaitData::NoPoint) << i;
    // The range starts at the right swing end rather than at the left swing start of 63, because
    // IsSwinging goes by the pivot, and the body already pivots on the right foot from there on.
    // Frame 100 is the left heel strike, so the range stops at 99.
    const bool leftSwings = cycle->IsIdxInsideRegion(rightEnd, 99, i);
    EXPECT_EQ(frame->IsSwinging(true), leftSwings) << i;
  }
  // A foot carries the body on its heel until the other foot starts to swing, then on its toes.
  // The four frames sample the stretches on either side of the swing starts 12 and 63.
  EXPECT_EQ(cycle->GetCycleData(70u)->GetPivotBase(), GaitData::RightToes);
  EXPECT_EQ(cycle->GetCycleData(5u)->GetPivotBase(), GaitData::LeftHeel);
  EXPECT_EQ(cycle->GetCycleData(30u)->GetPivotBase(), GaitData::LeftToes);
  EXPECT_EQ(cycle->GetCycleData(55u)->GetPivotBase(), GaitData::RightHeel);
  EXPECT_EQ(cycle->GetPivotStart(true), cycle->GetIdxSwingStart(false));
  EXPECT_EQ(cycle->GetPivotStart(false), cycle->GetIdxSwingStart(true));
  // The left step runs from the right swing end to the left swing end, the right step on.
  EXPECT_EQ(cycle->GetNumStepData(GaitData::Left), 100u - rightEnd);
  EXPECT_EQ(cycle->GetNumStepData(GaitData::Right), rightEnd + 1);
  EXPECT_EQ(cycle->GetStepFrame(GaitData::Left, 0), cycle->GetCycleData(rightEnd));
  // Adult step lengths.
  for (bool left : {true, false}) {
    EXPECT_GT(cycle->GetStepLength(left), 0.4) << left;
    EXPECT_LT(cycle->GetStepLength(left), 1.0) << left;
  }
  EXPECT_EQ(cycle->GetStepLength(GaitData::Left), cycle->GetStepLength(true));
  // Levelled on the floor: a level walk, so (nearly) no slope to correct.
  EXPECT_LT(std::fabs(cycle->FindDeclination_simplistic()), 0.1);
  EXPECT_EQ(cycle->CreateDrawing()->getNumChildren(), 101u);
}

TEST_F(GaitCycleHumanTest, StepDataInterpolatesIntoTheOtherStep) {
  std::unique_ptr<GaitCycle> cycle = MakeCycle();
  // The copy has a pose of its own, so interpolating into it leaves the cycle's frames untouched.
  GaitData out(cycle->GetCycleData(0u));
  cycle->GetStepData(GaitData::Left, 0.0, &out);
  GaitData* first = cycle->GetStepFrame(GaitData::Left, 0);
  EXPECT_EQ(out.GetCycleTime(), first->GetCycleTime());
  EXPECT_EQ(out.GetPivotBase(), first->GetPivotBase());
  EXPECT_EQ(out.GetGaitAngle(GaitData::LeftKnee_sagittal),
            first->GetGaitAngle(GaitData::LeftKnee_sagittal));
  // Just below 1: between the last left-step frame and the first right-step frame.
  cycle->GetStepData(GaitData::Left, 0.9999, &out);
  const unsigned k = cycle->GetNumStepData(GaitData::Left);
  GaitData* last = cycle->GetStepFrame(GaitData::Left, k - 1);
  GaitData* next = cycle->GetStepFrame(GaitData::Right, 0);
  EXPECT_EQ(out.GetPivotBase(), next->GetPivotBase());
  // The right step begins at frame 100, whose time is larger than that of the last left-step
  // frame, so the times can be compared without wrapping.
  EXPECT_GT(out.GetCycleTime(), last->GetCycleTime());
  EXPECT_LE(out.GetCycleTime(), next->GetCycleTime() + 1e-12);
  // The frame most like a cycle frame's pose is that frame.
  EXPECT_EQ(cycle->GetNearestCycleDataIdx(cycle->GetCycleData(40u)->GetConfiguration()), 40u);
}

TEST_F(GaitCycleHumanTest, RegionsWrapAndWorkingCopiesAreDeep) {
  std::unique_ptr<GaitCycle> cycle = MakeCycle();
  // A region whose start is larger than its end runs over the end of the cycle: 90 to 10 holds 95
  // and 5 but not 50. In the last case 191 is first reduced by the 101 frames to 90.
  struct Case {
    unsigned a, b, c;
    bool inside;
  } cases[] = {{90, 10, 95, true}, {90, 10, 50, false}, {90, 10, 5, true},
               {10, 90, 50, true}, {10, 90, 95, false}, {191, 10, 95, true}};
  for (const Case& c : cases)
    EXPECT_EQ(cycle->IsIdxInsideRegion(c.a, c.b, c.c), c.inside) << c.a << " " << c.b << " " << c.c;

  // The name comes from the source cycle and not from the first argument.
  GaitCycle copy("ignored", cycle.get());
  EXPECT_EQ(copy.GetName(), "gait_Norvak");
  ASSERT_EQ(copy.GetNumCycleData(), 101u);
  // Step lists and input samples are not carried over, whereas the frames, swing indices and step
  // lengths are.
  EXPECT_EQ(copy.GetNumStepData(GaitData::Left), 0u);
  EXPECT_EQ(copy.GetNumInputData(), 0u);
  EXPECT_EQ(copy.GetIdxSwingEnd(false), cycle->GetIdxSwingEnd(false));
  EXPECT_EQ(copy.GetStepLength(true), cycle->GetStepLength(true));
  EXPECT_NE(copy.GetCycleData(3u), cycle->GetCycleData(3u));
  // The links must lead to the copy's own frames; links into the source would dangle once that
  // cycle is freed.
  EXPECT_EQ(copy.GetCycleData(0u)->GetPreviousData(), copy.GetCycleData(100u));
  EXPECT_EQ(copy.GetCycleData(3u)->GetPivotBase(), cycle->GetCycleData(3u)->GetPivotBase());
  EXPECT_NE(copy.GetOsgRepresentation(), cycle->GetOsgRepresentation());
}

TEST_F(GaitCycleHumanTest, LimitsReachEveryFrameAndStepsAreMeasuredAgain) {
  std::unique_ptr<GaitCycle> cycle = MakeCycle();
  const double left = cycle->GetStepLength(true);
  // This is a separate copy of the pose, so the new knee maximum reaches the cycle only through
  // ApplyLimitsToData.
  DataConfiguration limits(cycle->GetCycleData(0u)->GetConfiguration());
  limits.GetJointData("LeftKnee_joint")->GetDof(0u)->SetAngleMax(0.1);
  cycle->ApplyLimitsToData(&limits);
  // Steps of 25 visit frames 0, 25, 50, 75 and 100, so both ends of the cycle are covered.
  for (unsigned i = 0; i < cycle->GetNumCycleData(); i += 25)
    EXPECT_EQ(*cycle->GetCycleData(i)
                   ->GetConfiguration()
                   ->GetJointData("LeftKnee_joint")
                   ->GetDof(0u)
                   ->GetAngleMax(),
              0.1)
        << i;
  // Measured again from the heel-strike frames as they now stand.
  EXPECT_EQ(cycle->GetStepLength(true),
            std::fabs(cycle->GetCycleData(cycle->GetIdxSwingEnd(true))->GetCurrentStep()));
  EXPECT_NEAR(cycle->GetStepLength(true), left, 0.01);
}

TEST_F(GaitCycleHumanTest, AnInputWithoutBracketingSamplesIsFatal) {
  EXPECT_TRUE(humantest::StopsWith([&] { MakeCycle(true); }, "0261"));
}

}  // namespace

namespace {

// A capture file of `frames` frame numbers, each with 29 segment lines of which six are legs.
std::string CaptureText(std::initializer_list<int> frames) {
  std::string text = "# comment\n:FULLY-SPECIFIED\n:DEGREES\n";
  for (int frame : frames) {
    text += std::to_string(frame) + "\n";
    // The leg lines give 3 + 1 + 2 values per side, twelve in all. The last one repeats the frame
    // number, so a table row shows which frame it came from.
    text += "lfemur 1 2 3\nltibia 4\nlfoot 5 6\nrfemur 7 8 9\nrtibia 10\nrfoot 11 " +
            std::to_string(frame) + "\n";
    // These 23 lines fill the frame up to 29 segments and must not appear in the table.
    for (int s = 0; s < 23; ++s) text += "root 0 0 0 0 0 0\n";
  }
  return text;
}

TEST(GaitCycleCapture, LegAnglesTabledAndFrameNumbersBounded) {
  vantor::test::ScopedWorkDir dir;
  humantest::WriteText("walk.amc", CaptureText({1, 2}));
  // This constructor only converts the capture file into a table; the cycle itself stays without
  // name and frames.
  GaitCycle cycle("table.txt", "walk.amc");
  EXPECT_EQ(cycle.GetName(), "");
  EXPECT_EQ(cycle.GetNumCycleData(), 0u);
  const std::string table = vantor::test::ReadFile("table.txt");
  // "FRAME", a tab, "lfemurA" and a tab make 5 + 1 + 7 + 1 = 14 characters.
  EXPECT_EQ(table.substr(0, 14), "FRAME\tlfemurA\t");
  // Rows are numbered from 0 while the capture counts from 1: row 0 ends in 1, the value written
  // for frame 1.
  EXPECT_NE(table.find("\n0\t1\t2\t3\t4\t5\t6\t7\t8\t9\t10\t11\t1\n"), std::string::npos);
  EXPECT_NE(table.find("\n1\t1\t2\t3\t4\t5\t6\t7\t8\t9\t10\t11\t2\n"), std::string::npos);
  // Negative and too large frame numbers end the reading instead of writing outside the table.
  for (int bad : {-3, 5001, 900000}) {
    humantest::WriteText("bad.amc", CaptureText({1, bad, 2}));
    GaitCycle bounded("bad.txt", "bad.amc");
    const std::string text = vantor::test::ReadFile("bad.txt");
    // Two line ends are the heading and the row of frame 1. The valid frame 2 after the bad number
    // is not read either.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2) << bad;
  }
  // Without a table name nothing is written.
  GaitCycle silent("", "walk.amc");
  EXPECT_EQ(silent.GetNumCycleData(), 0u);
}

}  // namespace
