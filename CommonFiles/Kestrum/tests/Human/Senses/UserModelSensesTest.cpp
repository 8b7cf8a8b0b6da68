/*
 * Feeds user-model XML to UserModelSenses and checks what arrives in a VisionModel or a
 * HearingModel. The XML comes from the files under Data/UserModels or from short sections that a
 * test writes itself; in both cases UserModelDocument parses it and hands out the element of one
 * section. That element belongs to the parser inside the document object, so the object has to
 * outlive the read. Results are read back by side, 0 for left and 1 for right. Vision values are
 * written as percentages and come back divided by 100, while hearing values keep their written
 * size.
 */
#include "Human/Senses/UserModelSenses.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include <opencv2/core.hpp>
#include <xercesc/dom/DOM.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>

#include "Foundation/SimXml.h"
#include "Human/Senses/HearingModel.h"
#include "Human/Senses/VisionModel.h"
#include "tests/support/FatalMessages.h"

namespace {

// A user-model document held by its parser; Section gives "capabilityModel" > tag.
class UserModelDocument {
 public:
  explicit UserModelDocument(const std::string& path) {
    m_root = SimXml::GetXmlFileRootElement(m_parser, path, 0);
  }
  // Writes the capability model's sections into a file of its own and parses it.
  static std::unique_ptr<UserModelDocument> FromSections(const std::string& sections) {
    // The file is named after the running test, so this works only inside a test, and the name
    // also turns up in the warnings that the reader prints.
    const std::string path =
        std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + ".usi";
    // The stream is a temporary that closes at the end of this statement, so the text is
    // completely on disk before the parser opens the file.
    std::ofstream(path) << "<uiModel><capabilityModel>" << sections
                        << "</capabilityModel></uiModel>";
    auto document = std::make_unique<UserModelDocument>(path);
    // The constructor has already parsed the file into memory, so the document stays usable after
    // its file is deleted.
    std::remove(path.c_str());
    return document;
  }
  // Gives null if the file had no root element. The caller must not delete the element or keep it
  // longer than this object.
  xercesc::DOMElement* Section(const std::string& tag) {
    if (!m_root) return nullptr;
    return SimXml::GetSubElement(SimXml::GetSubElement(m_root, "capabilityModel", 0), tag, 0);
  }

 private:
  // The XML library is initialised before the parser is made.
  static bool initialized() {
    SimXml::InitializeXml();
    return true;
  }
  // Members are initialised in the order of their declaration, so this one must stay above
  // m_parser. Its value is not read; it exists for the call.
  bool m_initialized = initialized();
  xercesc::XercesDOMParser m_parser;
  xercesc::DOMElement* m_root = nullptr;
};

TEST(UserModelSenses, LowVisionUserGetsBlindSpotsOnBothEyes) {
  // The path is relative, so the tests must run from the directory that contains Data.
  UserModelDocument file("Data/UserModels/UserModel8 - Low Vision.usi");
  VisionModel model;
  UserModelSenses::ReadVision(file.Section("vision"), model);
  struct Case {
    int eye, attribute;
    double value;
  };
  const Case cases[] = {{0, VisionModel::A_ACUITY, 0.10},
                        {0, VisionModel::A_CONTRAST, 0.35},
                        {0, VisionModel::A_GLARE, 0.55},
                        {0, VisionModel::A_BLIND_SPOT_COUNT, 3},
                        {0, VisionModel::A_BLIND_SPOT_AREA_MAX, 0.15},
                        {0, VisionModel::A_BLIND_SPOT_OPACITY_MIN, 0.70},
                        {0, VisionModel::A_SENSITIVITY_LONG, 1.0},
                        {1, VisionModel::A_ACUITY, 0.12},
                        {1, VisionModel::A_BLIND_SPOT_COUNT, 2},
                        {1, VisionModel::A_BLIND_SPOT_SIZE_MAX, 0.40}};
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(model.GetAttribute(c.eye, c.attribute), c.value)
        << "eye " << c.eye << ", attribute " << c.attribute;
  // Both eyes have their blob masks: laid over the view, darker than white somewhere.
  for (int eye = 0; eye < 2; ++eye) {
    const cv::Mat mask = model.GetScotomaImage(eye);
    // The size of the view shows that a mask was generated for this eye; before that, the image
    // would be 250 x 200.
    ASSERT_EQ(mask.size(), cv::Size(200, 160));
    double darkest = 255.0;
    cv::minMaxLoc(mask.reshape(1), &darkest);
    EXPECT_LT(darkest, 128.0) << "eye " << eye;
  }
}

TEST(UserModelSenses, HearingThresholdsOfBothLayouts) {
  struct Case {
    const char* file;
    double left[6];
    double right[6];
  };
  const Case cases[] = {
      {"Data/UserModels/UserModel6 - Default.usi", {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}},
      {"Data/UserModels/UserModel9 - Hearing Loss.usi",
       {-10, -10, -15, -35, -65, -45},
       {-5, -10, -10, -30, -55, -40}}};
  // Threshold k belongs to bands[k], so the -65 at index 4 of the left ear is its threshold at the
  // frequency 4000.
  const double bands[6] = {250, 500, 1000, 2000, 4000, 8000};
  for (const Case& c : cases) {
    UserModelDocument file(c.file);
    HearingModel model;
    UserModelSenses::ReadHearing(file.Section("hearing"), model);
    for (int k = 0; k < 6; ++k) {
      EXPECT_EQ(model.GetAttribute(0, k), c.left[k]) << c.file << " left " << k;
      EXPECT_EQ(model.GetAttribute(1, k), c.right[k]) << c.file << " right " << k;
      EXPECT_EQ(model.GetBand(1, k), bands[k]) << c.file << " band " << k;
    }
    // Index 6 follows the six thresholds (0 to 5) and holds the resonance frequency.
    EXPECT_EQ(model.GetAttribute(0, 6), 2700.0) << c.file;
    EXPECT_EQ(model.GetAttribute(1, 6), 2700.0) << c.file;
    // A loss attenuates: the read thresholds give gains of at most 1.
    for (double f = 100.0; f <= 8000.0; f += 100.0) EXPECT_LE(model.GetGain(0, f), 1.0);
  }
}

TEST(UserModelSenses, HearingValueRules) {
  // -1 is no threshold (0), a frequency of -1 stays; an "ear" not marked "left" is the right one.
  auto file = UserModelDocument::FromSections(
      "<hearing>"
      "<ear leftRight='Left'><hearingThreshold1 value='-1' frequency='-1'/>"
      "<hearingThreshold2 value='-12.5' frequency='600'/>"
      "<resonanceFrequency>3000</resonanceFrequency></ear>"
      "<ear leftRight='left'><hearingThreshold1 value='-7' frequency='300'/>"
      "<resonanceFrequency>2500</resonanceFrequency></ear>"
      "</hearing>");
  HearingModel model;
  UserModelSenses::ReadHearing(file->Section("hearing"), model);
  // The comparison is case-sensitive: 'Left' is not 'left', so the left ear takes its -7, 300 and
  // 2500 from the second element, although the first one comes earlier in the file.
  EXPECT_EQ(model.GetAttribute(0, 0), -7.0);
  EXPECT_EQ(model.GetBand(0, 0), 300.0);
  EXPECT_EQ(model.GetAttribute(0, 6), 2500.0);
  // The resonance frequency does come from the first element, which counts as the right ear,
  // unlike the right ear's thresholds below.
  EXPECT_EQ(model.GetAttribute(1, 6), 3000.0);
  // "ear?leftRight=right" finds no match and reads the last "ear" tested (the left one).
  EXPECT_EQ(model.GetAttribute(1, 0), -7.0);
  // The left element has no second threshold, so its frequency is 0; the 600 of the first element
  // does not leak into this ear.
  EXPECT_EQ(model.GetBand(0, 1), 0.0);
}

TEST(UserModelSenses, HearingMinusOneIsNoThreshold) {
  // This is the other layout, with one element named for each ear instead of "ear" elements told
  // apart by an attribute.
  auto file = UserModelDocument::FromSections(
      "<hearing><leftEar><hearingThreshold1 value='-1' frequency='-1'/>"
      "<hearingThreshold2 value='-12.5' frequency='600'/></leftEar>"
      "<rightEar><hearingThreshold1 value='abc' frequency='250'/></rightEar></hearing>");
  HearingModel model;
  UserModelSenses::ReadHearing(file->Section("hearing"), model);
  EXPECT_EQ(model.GetAttribute(0, 0), 0.0);
  // Only the threshold value treats -1 as absent; the frequency is stored as written.
  EXPECT_EQ(model.GetBand(0, 0), -1.0);
  EXPECT_EQ(model.GetAttribute(0, 1), -12.5);
  EXPECT_EQ(model.GetBand(0, 1), 600.0);
  // Text that is not a number, here 'abc', reads as 0.
  EXPECT_EQ(model.GetAttribute(1, 0), 0.0);
  EXPECT_EQ(model.GetBand(1, 5), 0.0);  // missing: 0
}

TEST(UserModelSenses, VisionCountsAndEyeNames) {
  struct Case {
    const char* count;
    double blobs;
  };
  // The count is divided by 100 like the other values and then cut to a whole number: 250 gives
  // 2.5 and so 2 blobs, 99 gives 0.99 and so none.
  for (const Case& c : {Case{"250", 2}, Case{"99", 0}}) {
    // The explicit std::string makes the following + join text; two plain character pointers
    // cannot be added.
    auto file = UserModelDocument::FromSections(
        std::string("<vision><eye leftRight='right'><visualAcuity>100</visualAcuity>"
                    "<blindSpotCount>") +
        c.count + "</blindSpotCount></eye></vision>");
    // Each case needs a new model, since a mask made for the count of 250 would otherwise still be
    // there when 99 is checked.
    VisionModel model;
    UserModelSenses::ReadVision(file->Section("vision"), model);
    EXPECT_EQ(model.GetAttribute(1, VisionModel::A_BLIND_SPOT_COUNT), c.blobs) << c.count;
    EXPECT_EQ(model.GetAttribute(1, VisionModel::A_ACUITY), 1.0);
    EXPECT_EQ(model.GetAttribute(1, VisionModel::A_GLARE), 0.0);  // missing: 0
    EXPECT_EQ(model.GetAttribute(0, VisionModel::A_GLARE), 1.0);  // eye not listed: kept
    // Only a positive count makes a mask of twice the view's size, with a window of the view's
    // size; the first mask, 250 x 200, has no window.
    EXPECT_EQ(model.GetScotomaImage(1).size(),
              c.blobs > 0 ? cv::Size(200, 160) : cv::Size(250, 200));
  }

  auto wrongEye = UserModelDocument::FromSections(
      "<vision><eye leftRight='Left'><visualAcuity>50</visualAcuity></eye></vision>");
  VisionModel model;
  // Vision is stricter than hearing: an ear marked 'Left' is taken as the right one, but an eye
  // marked 'Left' stops the program with message 0364.
  EXPECT_TRUE(kestrumtest::StopsWith(
      [&] { UserModelSenses::ReadVision(wrongEye->Section("vision"), model); }, "0364"));
}

}  // namespace

// Values that are not finite read as 0 with a warning that says where they stand (they used to
// read as 0 without a word).
TEST(UserModelSenses, ValuesThatAreNotFiniteAreReported) {
  auto file = UserModelDocument::FromSections(
      "<vision><eye leftRight='left'><visualAcuity>inf</visualAcuity>"
      "<spectralSensitivity shortValue='nan' middleValue='50' longValue='50'/></eye></vision>"
      "<hearing><leftEar><hearingThreshold1 value='-inf' frequency='250'/>"
      "<resonanceFrequency>1e999</resonanceFrequency></leftEar><rightEar/></hearing>");
  VisionModel vision;
  HearingModel hearing;
  // Capturing starts after the parsing, so the log holds only what the two reads print.
  testing::internal::CaptureStdout();
  UserModelSenses::ReadVision(file->Section("vision"), vision);
  UserModelSenses::ReadHearing(file->Section("hearing"), hearing);
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(vision.GetAttribute(0, VisionModel::A_ACUITY), 0.0);
  EXPECT_EQ(vision.GetAttribute(0, VisionModel::A_SENSITIVITY_SHORT), 0.0);
  // A value that is refused does not affect its neighbours: middleValue of the same element still
  // reads as 50 / 100 = 0.5, and the frequency beside '-inf' stays 250.
  EXPECT_EQ(vision.GetAttribute(0, VisionModel::A_SENSITIVITY_MIDDLE), 0.5);
  EXPECT_EQ(hearing.GetAttribute(0, 0), 0.0);
  EXPECT_EQ(hearing.GetBand(0, 0), 250.0);
  // NUM_BANDS is the index just past the thresholds, the resonance frequency. Its text 1e999 looks
  // like an ordinary number but exceeds the range of a double, so it counts as infinite.
  EXPECT_EQ(hearing.GetAttribute(0, HearingModel::NUM_BANDS), 0.0);
  // A warning names the element that the lookup started from. For a threshold that is "hearing",
  // with the rest given as a path and the attribute after a question mark; for shortValue it is
  // the element that carries the attribute.
  for (const char* where :
       {"the text of the element \"visualAcuity\" holds \"inf\"",
        "the attribute \"shortValue\" of the element \"spectralSensitivity\" holds \"nan\"",
        "the attribute \"leftEar/hearingThreshold1?value\" of the element \"hearing\" holds "
        "\"-inf\"",
        "the text of the element \"resonanceFrequency\" holds \"1e999\""})
    EXPECT_NE(log.find(where), std::string::npos) << where << "\n" << log;
  EXPECT_NE(log.find("WARNING 0891: \""), std::string::npos);
  // The file name comes from the name of this test through FromSections, so renaming the test
  // means changing this text as well.
  EXPECT_NE(log.find("ValuesThatAreNotFiniteAreReported.usi\": "), std::string::npos) << log;
}
