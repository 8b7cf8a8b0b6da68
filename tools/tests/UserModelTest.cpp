// Parses every user model under Data/UserModels and the dynamics-trainer file, and checks them
// against what their readers do with the values: every motor row and strength value resolves,
// the resulting limits keep each degree of freedom of the humanoid usable, hearing, vision,
// dexterity and cognitive sections are complete, disabilities carry ICF codes, and the trainer
// names only bones, joints, movements, poses and loads that exist.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <regex>
#include <set>

#include "DataFiles.h"

using namespace datatest;

namespace {

const double kPi = 3.141592653589793;

struct MotorRow {
  std::vector<std::string> joints;  // the joints a row's value reaches
  std::string dof, pattern;
  double share;  // neck values are halved, trunk values divided by three
};

// The user-model reader's motor table (142 rows, here grouped by pattern).
std::vector<MotorRow> MotorRows() {
  std::vector<MotorRow> rows;
  const std::vector<std::pair<std::string, std::string>> neck = {
      {"Flexion", "flexion"},
      {"Extension", "extension"},
      {"LeftLateralBending", "leftLateralFlexion"},
      {"RightLateralBending", "rightLateralFlexion"},
      {"LeftRotation", "leftLateralRotation"},
      {"RightRotation", "rightLateralRotation"}};
  for (const auto& n : neck)
    rows.push_back({{"Head_joint", "Neck_joint"}, n.first, "neck/" + n.second + "?maxValue", 0.5});
  const std::vector<std::pair<std::string, std::string>> spine = {
      {"BackwardsBending", "extension"},
      {"ForwardBending", "flexion"},
      {"RightLateralBending", "rightLateralFlexion"},
      {"LeftLateralBending", "leftLateralFlexion"},
      {"RightLateralRotation", "rightLateralRotation"},
      {"LeftLateralRotation", "leftLateralRotation"}};
  for (const auto& n : spine)
    rows.push_back({{"UpperTorso_joint", "MiddleTorso_joint", "LowerTorso_joint"},
                    n.first,
                    "spinalColumn/" + n.second + "?maxValue",
                    1.0 / 3.0});
  for (std::string side : {"left", "right"}) {
    std::string S = side == "left" ? "Left" : "Right";
    std::string up = "upperLimb?leftRight=" + side + "/", low = "lowerLimb?leftRight=" + side + "/";
    auto add = [&](const std::string& joint, const std::string& dof, const std::string& p) {
      rows.push_back({{S + joint}, dof, p, 1.0});
    };
    for (std::string m : {"flexion", "extension", "abduction", "adduction", "internalRotation",
                          "externalRotation"}) {
      std::string dof = std::string(1, static_cast<char>(std::toupper(m[0]))) + m.substr(1);
      add("Shoulder_joint", dof, up + "shoulder/" + m + "?maxValue");
      add("UpperLeg_joint", dof, low + "hip/" + m + "?maxValue");
    }
    add("Elbow_joint", "Flexion", up + "elbow/flexion?maxValue");
    add("Elbow_joint", "HyperExtension", up + "elbow/hyperExtension?maxValue");
    add("Elbow_joint", "Pronation", up + "forearm/pronation?maxValue");
    add("Elbow_joint", "Supination", up + "forearm/supination?maxValue");
    add("Wrist_joint", "RadialDeviation", up + "wrist/radialDeviation?maxValue");
    add("Wrist_joint", "UlnarDeviation", up + "wrist/ulnarDeviation?maxValue");
    add("Wrist_joint", "Extension", up + "wrist/extension?maxValue");
    add("Wrist_joint", "Flexion", up + "wrist/flexion?maxValue");
    add("Knee_joint", "Flexion", low + "knee/flexion?maxValue");
    add("Knee_joint", "HyperExtension", low + "knee/hyperExtension?maxValue");
    add("Ankle_joint", "PlantarFlexion", low + "ankle/plantarFlexion?maxValue");
    add("Ankle_joint", "Extension", low + "ankle/dorsiFlexion?maxValue");
    add("Ankle_joint", "Inversion", low + "ankle/inversion?maxValue");
    add("Ankle_joint", "Eversion", low + "ankle/eversion?maxValue");
    const std::vector<std::pair<std::string, std::string>> fingers = {{"Index", "index finger"},
                                                                      {"Middle", "middle finger"},
                                                                      {"Ring", "ring finger"},
                                                                      {"Pinky", "baby finger"}};
    for (const auto& f : fingers)
      for (std::string k : {"A", "B", "C"}) {
        std::string base = up + "hand/finger?fingerID=" + f.second + "/";
        add(f.first + k + "_joint", "Flexion", base + "flexion" + k + "?maxValue");
        add(f.first + k + "_joint", "HyperExtension", base + "hyperExtension" + k + "?maxValue");
      }
    std::string thumb = up + "hand/finger?fingerID=thumb/";
    add("ThumbA_joint", "Flexion", thumb + "flexionA?maxValue");
    add("ThumbA_joint", "Adduction", thumb + "adductionA?maxValue");
    add("ThumbA_joint", "Abduction", thumb + "abductionA?maxValue");
    add("ThumbB_joint", "Flexion", thumb + "flexionB?maxValue");
    add("ThumbC_joint", "Flexion", thumb + "flexionC?maxValue");
    add("ThumbC_joint", "HyperExtension", thumb + "hyperExtensionC?maxValue");
  }
  return rows;
}

std::vector<std::string> StrengthPatterns() {
  std::vector<std::string> out;
  for (std::string side : {"left", "right"}) {
    for (std::string f : {"pullForce", "pushForce", "inForce", "outForce"})
      out.push_back("upperLimb?leftRight=" + side + "/" + f + "?maxValue");
    for (std::string f :
         {"hip/flexionTorque", "hip/extensionTorque", "knee/flexionForce", "knee/extensionForce"})
      out.push_back("lowerLimb?leftRight=" + side + "/" + f + "?maxValue");
  }
  return out;
}

std::vector<std::string> UserModelFiles() {
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(DataPath("UserModels")))
    if (e.path().extension() == ".usi") files.push_back(e.path().string());
  std::sort(files.begin(), files.end());
  return files;
}

class UserModels : public ::testing::Test {
 protected:
  void SetUp() override {
    h = LoadHumanoid();
    ASSERT_NE(h.root, nullptr);
    for (const std::string& f : UserModelFiles()) {
      docs[f] = LoadXml(f);
      ASSERT_NE(docs[f]->RootElement(), nullptr) << f << ": " << docs[f]->ErrorDesc();
      ASSERT_EQ(std::string(docs[f]->RootElement()->Value()), "uiModel") << f;
    }
  }
  TiXmlElement* Capability(const std::string& f, const char* section) {
    return Child(Child(docs[f]->RootElement(), "capabilityModel"), section);
  }
  Humanoid h;
  std::map<std::string, std::unique_ptr<TiXmlDocument>> docs;
};

}  // namespace

TEST_F(UserModels, DefaultAndFourMoreArePresent) {
  EXPECT_TRUE(docs.count(DataPath("UserModels/UserModel6 - Default.usi")));
  EXPECT_GE(docs.size(), 5u);
}

TEST_F(UserModels, MotorRowsResolveToLimitsTheJointsCanTake) {
  auto rows = MotorRows();
  size_t count = 0;
  for (const auto& r : rows) count += r.joints.size();
  ASSERT_EQ(count, 142u);
  for (const auto& item : docs) {
    SCOPED_TRACE(item.first);
    TiXmlElement* motor = Capability(item.first, "motor");
    ASSERT_NE(motor, nullptr);
    std::map<std::string, datatest::Joint> joints = h.joints;  // limits in degrees
    for (const auto& r : rows) {
      std::string text = ValueFromPattern(motor, r.pattern);
      double v = 0;
      ASSERT_TRUE(Number(text, v)) << r.pattern << " gives " << text;
      EXPECT_GE(v, 0.0) << r.pattern;
      EXPECT_LE(v, 180.0) << r.pattern;
      for (const std::string& jn : r.joints) {
        ASSERT_TRUE(joints.count(jn)) << jn;
        int i = joints[jn].DofByName(r.dof, false);
        ASSERT_GE(i, 0) << jn << " " << r.dof;
        Dof& d = joints[jn].dofs[static_cast<size_t>(i)];
        double limit = v * r.share;
        if (r.dof == d.moveNeg) {
          EXPECT_LE(-limit, d.max) << jn << " " << r.dof << " passes the opposite limit";
          d.min = -limit;
        } else {
          EXPECT_GE(limit, d.min) << jn << " " << r.dof << " passes the opposite limit";
          d.max = limit;
        }
        EXPECT_LE(limit * kPi / 180.0, kPi) << jn;
      }
    }
    for (const std::string& p : StrengthPatterns()) {
      double v = 0;
      EXPECT_TRUE(Number(ValueFromPattern(motor, p), v) && v > 0) << p;
    }
    TiXmlElement* gait = Child(motor, "gait");
    ASSERT_NE(gait, nullptr);
    for (const char* g : {"stepLength", "velocity", "stepAsymmetry"}) {
      double v = 0;
      EXPECT_TRUE(Number(Attr(Child(gait, g), "value"), v) && v > 0) << g;
    }
  }
}

TEST_F(UserModels, SensesAreCompleteAndBothHearingLayoutsAreUsed) {
  std::set<std::string> layouts;
  bool scotoma = false;
  for (const auto& item : docs) {
    SCOPED_TRACE(item.first);
    TiXmlElement* hearing = Capability(item.first, "hearing");
    ASSERT_NE(hearing, nullptr);
    bool separate =
        ValueFromPattern(hearing, "leftEar/hearingThreshold1?value") != "INVALID_ELEMENT";
    layouts.insert(separate ? "leftEar/rightEar" : "ear");
    for (std::string side : {"left", "right"}) {
      std::string ear = separate ? side + "Ear/" : "ear?leftRight=" + side + "/";
      double previous = 0;
      for (int k = 1; k <= 6; ++k) {
        std::string t = ear + "hearingThreshold" + std::to_string(k);
        double value = 1, frequency = 0;
        ASSERT_TRUE(Number(ValueFromPattern(hearing, t + "?value"), value)) << t;
        ASSERT_TRUE(Number(ValueFromPattern(hearing, t + "?frequency"), frequency)) << t;
        // Attenuations: 0 for normal hearing, negative for a loss; -1 would read as "not given".
        EXPECT_LE(value, 0.0) << t;
        EXPECT_NE(value, -1.0) << t;
        EXPECT_GT(frequency, previous) << t;
        previous = frequency;
      }
    }
    auto ears =
        separate ? std::vector<TiXmlElement*>{Child(hearing, "leftEar"), Child(hearing, "rightEar")}
                 : Children(hearing, "ear");
    ASSERT_EQ(ears.size(), 2u);
    for (TiXmlElement* e : ears) {
      double r = 0;
      EXPECT_TRUE(Number(Text(Child(e, "resonanceFrequency")), r) && r > 0);
    }
    TiXmlElement* vision = Capability(item.first, "vision");
    ASSERT_NE(vision, nullptr);
    std::set<std::string> eyes;
    for (TiXmlElement* eye : Children(vision, "eye")) {
      std::string side = Attr(eye, "leftRight");
      EXPECT_TRUE(side == "left" || side == "right") << side;
      eyes.insert(side);
      for (const char* v : {"visualAcuity", "contrastSensitivity", "glareSensitivity"}) {
        double x = -1;
        EXPECT_TRUE(Number(Text(Child(eye, v)), x) && x > 0 && x <= 100) << side << v;
      }
      for (const char* a : {"longValue", "middleValue", "shortValue"}) {
        double x = -1;
        EXPECT_TRUE(Number(Attr(Child(eye, "spectralSensitivity"), a), x) && x >= 0 && x <= 100);
      }
      double count = -1, sizeMax = 0, opacityMax = 0;
      ASSERT_TRUE(Number(Text(Child(eye, "blindSpotCount")), count));
      ASSERT_TRUE(Number(Attr(Child(eye, "blindSpotSize"), "maxValue"), sizeMax));
      ASSERT_TRUE(Number(Attr(Child(eye, "blindSpotOpacity"), "maxValue"), opacityMax));
      double areaMin = -1, areaMax = -1;
      ASSERT_TRUE(Number(Attr(Child(eye, "blindSpotArea"), "minValue"), areaMin));
      ASSERT_TRUE(Number(Attr(Child(eye, "blindSpotArea"), "maxValue"), areaMax));
      EXPECT_LE(areaMin, areaMax);
      // The reader keeps count / 100 as a whole number of blind spots; spots need a size and
      // an opacity to show.
      if (std::floor(count / 100.0) >= 1) {
        scotoma = true;
        EXPECT_GT(sizeMax, 0.0) << side;
        EXPECT_GT(opacityMax, 0.0) << side;
      }
    }
    EXPECT_EQ(eyes, (std::set<std::string>{"left", "right"}));
  }
  EXPECT_EQ(layouts.size(), 2u) << "both hearing layouts should appear across the set";
  EXPECT_TRUE(scotoma) << "some user should have blind spots";
}

TEST_F(UserModels, DexterityCognitionAndDisabilitiesAreComplete) {
  const std::set<std::string> actr = {"sound-decay-time",
                                      "tone-detect-delay",
                                      "tone-recode-delay",
                                      "motor-burst-time",
                                      "motor-feature-prep-time",
                                      "min-fitts-time",
                                      "motor-initiation-time",
                                      "vpft",
                                      "mas",
                                      "blc",
                                      "ans",
                                      "process-cursor",
                                      "alpha",
                                      "dat",
                                      "egs",
                                      "ga",
                                      "act",
                                      "bll",
                                      "mp",
                                      "rt",
                                      "ut",
                                      "visual-attention-latency",
                                      "lf",
                                      "syllable-rate"};
  const std::regex icf("[bsde][0-9]{1,5}");
  for (const auto& item : docs) {
    SCOPED_TRACE(item.first);
    TiXmlElement* dexterity = Capability(item.first, "dexterity");
    TiXmlElement* htf = Child(dexterity, "humanTransferFunction");
    ASSERT_NE(htf, nullptr);
    for (const char* p : {"tau", "wN", "wZ", "wP", "csi", "rms"}) {
      double v = -1;
      EXPECT_TRUE(Number(Attr(Child(htf, p), "value"), v) && v > 0) << p;
    }
    double wz = 0;
    Number(Attr(Child(htf, "wZ"), "value"), wz);
    EXPECT_GE(std::floor(wz + 0.5), 2.0);  // control points of a mouse path: 2 to 13
    EXPECT_LE(std::floor(wz + 0.5), 13.0);
    for (const char* p : {"A", "B"}) {
      double v = -1;
      EXPECT_TRUE(Number(Attr(Child(Child(dexterity, "fittslaw"), p), "value"), v) && v > 0) << p;
    }
    TiXmlElement* cognition = Child(docs[item.first]->RootElement(), "ACT-RModel");
    ASSERT_NE(cognition, nullptr);
    auto params = Children(cognition, "ACT-RParameter");
    EXPECT_FALSE(params.empty());
    for (TiXmlElement* p : params) {
      EXPECT_TRUE(actr.count(Attr(p, "name"))) << Attr(p, "name");
      EXPECT_FALSE(Attr(Child(p, "default"), "value").empty()) << Attr(p, "name");
      EXPECT_FALSE(Attr(Child(p, "overlay"), "value").empty()) << Attr(p, "name");
    }
    TiXmlElement* model = Child(docs[item.first]->RootElement(), "disabilityModel");
    ASSERT_NE(model, nullptr);
    auto disabilities = Children(model, "disability");
    bool isDefault = item.first.find("UserModel6 - Default.usi") != std::string::npos;
    EXPECT_EQ(disabilities.empty(), isDefault);
    for (TiXmlElement* d : disabilities) {
      EXPECT_FALSE(Attr(d, "name").empty());
      std::string codes = Attr(d, "typesICF");
      ASSERT_FALSE(codes.empty()) << Attr(d, "name");
      for (std::string code : Split(codes, ",")) {
        code.erase(std::remove_if(code.begin(), code.end(),
                                  [](unsigned char c) { return std::isspace(c); }),
                   code.end());
        EXPECT_TRUE(std::regex_match(code, icf)) << Attr(d, "name") << ": '" << code << "'";
      }
      std::string age = Attr(d, "ageRelated");
      EXPECT_TRUE(age == "true" || age == "false") << age;
    }
  }
}

TEST(DynamicsTrainer, NamesOnlyWhatTheHumanoidHasAndTestsEveryJoint) {
  Humanoid h = LoadHumanoid();
  ASSERT_NE(h.root, nullptr);
  auto doc = LoadXml(DataPath("humanoid_dynamicsTrainer.xml"));
  TiXmlElement* root = doc->RootElement();
  ASSERT_NE(root, nullptr) << doc->ErrorDesc();
  std::set<std::string> poses, weights;
  for (TiXmlElement* pose : Children(Child(root, "poses"), "pose")) {
    EXPECT_TRUE(poses.insert(Attr(pose, "name")).second) << Attr(pose, "name");
    for (TiXmlElement* j : Children(pose, "joint")) {
      std::string name = Attr(j, "name");
      ASSERT_TRUE(h.joints.count(name)) << name;
      for (const TiXmlAttribute* a = j->FirstAttribute(); a; a = a->Next()) {
        if (std::string(a->Name()) == "name") continue;
        int i = h.joints[name].DofByName(a->Name(), true);
        ASSERT_GE(i, 0) << name << " has no movement " << a->Name();
        const Dof& d = h.joints[name].dofs[static_cast<size_t>(i)];
        double v = 0;
        ASSERT_TRUE(Number(a->Value(), v));
        if (Lower(a->Name()) == Lower(d.moveNeg)) v = -v;
        EXPECT_GE(v, d.min) << name;
        EXPECT_LE(v, d.max) << name;
      }
    }
  }
  for (TiXmlElement* w : Children(Child(root, "weights"), "weight")) {
    EXPECT_TRUE(weights.insert(Attr(w, "name")).second) << Attr(w, "name");
    for (TiXmlElement* m : Children(w, "mass")) {
      EXPECT_TRUE(h.boneGeometry.count(Attr(m, "bone"))) << Attr(m, "bone");
      double kg = 0;
      EXPECT_TRUE(Number(Attr(m, "kg"), kg) && kg > 0) << Attr(w, "name");
    }
  }
  std::map<std::string, std::set<std::string>> tested;  // joint -> test types
  auto setups = Children(Child(root, "testsSetup"), "testSetup");
  ASSERT_FALSE(setups.empty());
  for (TiXmlElement* s : setups) {
    for (TiXmlElement* p : Children(Child(s, "initialPose"), "pose"))
      EXPECT_TRUE(poses.count(Attr(p, "name"))) << Attr(p, "name");
    for (TiXmlElement* t : Children(Child(s, "tests"), "test")) {
      std::string type = Attr(t, "type");
      EXPECT_TRUE(type == "computeMinTorque_liftChildren" ||
                  type == "computeBaseTorque_liftChildren")
          << type;
      EXPECT_TRUE(h.joints.count(Attr(t, "joint"))) << Attr(t, "joint");
      EXPECT_TRUE(weights.count(Attr(t, "weight"))) << Attr(t, "weight");
      tested[Attr(t, "joint")].insert(type);
    }
  }
  // Every joint gets both a minimum and a base torque; otherwise its motors would have none.
  for (const auto& j : h.joints) EXPECT_EQ(tested[j.first].size(), 2u) << j.first;
  // The last setup leaves the body standing upright.
  auto last = Children(Child(setups.back(), "initialPose"), "pose");
  for (TiXmlElement* p : last)
    for (TiXmlElement* pose : Children(Child(root, "poses"), "pose"))
      if (Attr(pose, "name") == Attr(p, "name")) {
        EXPECT_TRUE(Children(pose, "joint").empty()) << Attr(p, "name");
      }
}
