// Users sampled by tools/make_population.py from the bundled population description: every one of
// a population of 50 reads through the human model's user-model reader into the values its file
// gives, and every value lies within the ranges the bundled user models keep.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "Body/BoneJoint.h"
#include "Body/BoneJointManager.h"
#include "Body/DataDof.h"
#include "Body/DataJoint.h"
#include "DataFiles.h"
#include "Human/Model/DisabilityModel.h"
#include "Human/Senses/HearingModel.h"
#include "Human/Senses/VisionModel.h"
#include "tests/Human/Model/HumanModelTestSupport.h"

using namespace datatest;

namespace {

const double kDeg = 3.141592653589793 / 180.0;

// A fresh folder with 50 users of the bundled population, written by the generator.
class GeneratedPopulation : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder = new std::string((std::filesystem::temp_directory_path() /
                              ("population-" + std::to_string(static_cast<long long>(::getpid()))))
                                 .string());
    std::filesystem::remove_all(*folder);
    const std::string command = std::string("\"") + VANTOR_PYTHON + "\" \"" + VANTOR_SOURCE_DIR +
                                "/tools/make_population.py\" \"" + VANTOR_SOURCE_DIR +
                                "/Data/Populations/Adults18to85.json\" 50 \"" + *folder +
                                "\" --seed 3 > /dev/null";
    status = std::system(command.c_str());
  }
  static void TearDownTestSuite() {
    std::filesystem::remove_all(*folder);
    delete folder;
    folder = nullptr;
  }
  void SetUp() override {
    ASSERT_EQ(status, 0) << "the generator failed";
    for (const auto& e : std::filesystem::directory_iterator(*folder))
      files.push_back(e.path().string());
    std::sort(files.begin(), files.end());
    ASSERT_EQ(files.size(), 50u);
  }
  static double Value(TiXmlElement* base, const std::string& pattern) {
    double v = std::nan("");
    EXPECT_TRUE(Number(ValueFromPattern(base, pattern), v)) << pattern;
    return v;
  }

  static std::string* folder;
  static int status;
  std::vector<std::string> files;
};

std::string* GeneratedPopulation::folder = nullptr;
int GeneratedPopulation::status = -1;

double LimitOf(HumanModel& human, const std::string& joint, const std::string& axis) {
  DataJoint* data = human.GetJointManager()->GetJoint(joint)->GetData();
  unsigned index = 0;
  bool negative = false;
  EXPECT_TRUE(data->GetDofIdxByAxisName(axis, index, negative)) << joint << " " << axis;
  DataDof* dof = data->GetDof(index);
  return negative ? -dof->GetAngleMin() : *dof->GetAngleMax();
}

}  // namespace

TEST_F(GeneratedPopulation, EveryUserReadsThroughTheHumanModelIntoItsValues) {
  humantest::HumanWorld world;
  std::unique_ptr<HumanModel> human = humantest::BuildHuman();
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    auto doc = LoadXml(file);
    ASSERT_NE(doc->RootElement(), nullptr) << doc->ErrorDesc();
    TiXmlElement* capability = Child(doc->RootElement(), "capabilityModel");
    TiXmlElement* motor = Child(capability, "motor");
    UserModelPerson person;
    human->ReadUserModel(file, &person);

    // The measured shoulder flexion, short of full range, gives the joint the shoulder girdle's
    // share of the shortfall (1 in 3.3), weighted by the elevation measured.
    for (const char* side : {"Left", "Right"}) {
      const std::string limb = std::string("upperLimb?leftRight=") +
                               (side[0] == 'L' ? "left" : "right") + "/shoulder/flexion?maxValue";
      const double measured = Value(motor, limb);
      const double joint = measured > 0 && measured < 180
                               ? measured + (180 - measured) * measured / 180 / 3.3
                               : measured;
      EXPECT_NEAR(LimitOf(*human, std::string(side) + "Shoulder_joint", "Flexion"), joint * kDeg,
                  1e-9)
          << side;
    }
    EXPECT_NEAR(human->GetGaitParameter(HumanModel::GP_StepLength),
                Value(motor, "gait/stepLength?value"), 1e-9);
    EXPECT_NEAR(human->GetGaitParameter(HumanModel::GP_Velocity),
                Value(motor, "gait/velocity?value") * 0.01, 1e-9);

    TiXmlElement* vision = Child(capability, "vision");
    for (TiXmlElement* eye : Children(vision, "eye")) {
      const int index = Attr(eye, "leftRight") == "left" ? 0 : 1;
      double acuity = 0;
      ASSERT_TRUE(Number(Text(Child(eye, "visualAcuity")), acuity));
      EXPECT_NEAR(human->GetVisionModel()->GetAttribute(index, VisionModel::A_ACUITY),
                  acuity / 100.0, 1e-12);
    }
    TiXmlElement* hearing = Child(capability, "hearing");
    for (int ear = 0; ear < 2; ++ear)
      for (int k = 1; k <= 6; ++k) {
        const std::string pattern = std::string(ear == 0 ? "leftEar" : "rightEar") +
                                    "/hearingThreshold" + std::to_string(k) + "?value";
        EXPECT_DOUBLE_EQ(human->GetHearingModel()->GetAttribute(ear, k - 1),
                         Value(hearing, pattern))
            << pattern;
      }
    EXPECT_EQ(human->GetDisabilityModel()->GetNumDisabilities(),
              Children(Child(doc->RootElement(), "disabilityModel"), "disability").size());
    // The mobility aid of an aid user; nobody else names one, and walks unaided.
    TiXmlElement* aid = Child(Child(doc->RootElement(), "person"), "mobilityAid");
    EXPECT_EQ(person.GetValues().mobilityAid, aid ? Attr(aid, "value") : "");
    if (!aid) {
      EXPECT_EQ(person.GetMobilityAid(), UserModelPerson::MobilityAid::None);
    }
  }
}

TEST_F(GeneratedPopulation, EveryValueLiesWithinTheRangesOfTheBundledUsers) {
  const std::regex icf("[bsde][0-9]{1,5}");
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    auto doc = LoadXml(file);
    ASSERT_NE(doc->RootElement(), nullptr) << doc->ErrorDesc();
    ASSERT_EQ(std::string(doc->RootElement()->Value()), "uiModel");
    TiXmlElement* capability = Child(doc->RootElement(), "capabilityModel");
    TiXmlElement* motor = Child(capability, "motor");
    ASSERT_NE(motor, nullptr);

    // Ranges of motion 0 to 180 degrees; forces and torques positive.
    std::vector<TiXmlElement*> pending = {motor};
    size_t ranges = 0;
    while (!pending.empty()) {
      TiXmlElement* e = pending.back();
      pending.pop_back();
      for (TiXmlElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement())
        pending.push_back(c);
      if (!e->Attribute("maxValue")) continue;
      double v = -1;
      ASSERT_TRUE(Number(Attr(e, "maxValue"), v)) << e->Value();
      const std::string tag = e->Value();
      if (tag.find("Force") != std::string::npos || tag.find("Torque") != std::string::npos) {
        EXPECT_GT(v, 0.0) << tag;
      } else {
        ++ranges;
        EXPECT_GE(v, 0.0) << tag;
        EXPECT_LE(v, 180.0) << tag;
      }
    }
    EXPECT_EQ(ranges, 2u * (6 + 2 + 2 + 4 + 6 + 4 * 6) + 2u * (6 + 2 + 4) + 12u);

    // A coherent walk: stride twice the step, velocity the step times the cadence.
    TiXmlElement* gait = Child(motor, "gait");
    const double step = Value(gait, "stepLength?value"), velocity = Value(gait, "velocity?value");
    const double cadence = Value(gait, "cadence?value");
    EXPECT_GT(step, 0.0);
    EXPECT_GT(velocity, 0.0);
    EXPECT_NEAR(Value(gait, "strideLength?value"), 2 * step, 0.0015);
    EXPECT_NEAR(step * cadence / 60.0 * 100.0, velocity, 0.2);
    EXPECT_NEAR(Value(gait, "gaitCycle?value"), 120.0 / cadence, 0.006);
    EXPECT_GT(Value(gait, "stepAsymmetry?value"), 0.0);

    // Both eyes alike, acuity in (0, 100]; attenuations 0 or below and never -1.
    TiXmlElement* vision = Child(capability, "vision");
    auto eyes = Children(vision, "eye");
    ASSERT_EQ(eyes.size(), 2u);
    EXPECT_EQ(Text(Child(eyes[0], "visualAcuity")), Text(Child(eyes[1], "visualAcuity")));
    for (TiXmlElement* eye : eyes) {
      double acuity = -1;
      ASSERT_TRUE(Number(Text(Child(eye, "visualAcuity")), acuity));
      EXPECT_GT(acuity, 0.0);
      EXPECT_LE(acuity, 100.0);
    }
    TiXmlElement* hearing = Child(capability, "hearing");
    for (const char* ear : {"leftEar", "rightEar"})
      for (int k = 1; k <= 6; ++k) {
        const double v =
            Value(hearing, std::string(ear) + "/hearingThreshold" + std::to_string(k) + "?value");
        EXPECT_LE(v, 0.0);
        EXPECT_NE(v, -1.0);
      }

    // Dexterity and cognition as the default user's; disabilities carry ICF codes.
    TiXmlElement* htf = Child(Child(capability, "dexterity"), "humanTransferFunction");
    ASSERT_NE(htf, nullptr);
    for (const char* p : {"tau", "wN", "wZ", "wP", "csi", "rms"})
      EXPECT_GT(Value(htf, std::string(p) + "?value"), 0.0) << p;
    EXPECT_EQ(Children(Child(doc->RootElement(), "ACT-RModel"), "ACT-RParameter").size(), 24u);
    for (TiXmlElement* d : Children(Child(doc->RootElement(), "disabilityModel"), "disability")) {
      for (std::string code : Split(Attr(d, "typesICF"), ",")) {
        code.erase(std::remove(code.begin(), code.end(), ' '), code.end());
        EXPECT_TRUE(std::regex_match(code, icf)) << code;
      }
      EXPECT_TRUE(Attr(d, "ageRelated") == "true" || Attr(d, "ageRelated") == "false");
    }
  }
}
