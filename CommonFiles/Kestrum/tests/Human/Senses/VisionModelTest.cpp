#include "Human/Senses/VisionModel.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <opencv2/imgproc.hpp>

#include "Foundation/SimRandom.h"
#include "tests/Human/Senses/VisionTestImages.h"

namespace {

using visiontest::ChangedPerChannel;
using visiontest::Scene;
using visiontest::Uniform;

// The model's output for eye 0 after one Update of `image`.
cv::Mat Filtered(VisionModel& model, const cv::Mat& image) {
  EXPECT_TRUE(model.SetInputImage(0, image));
  model.Update(0);
  return model.GetVisionImage(0).clone();
}

// Energy of the image's finest detail: the summed squared differences of neighbouring pixels.
double HighFrequencyEnergy(const cv::Mat& image) {
  cv::Mat values;
  image.convertTo(values, CV_64FC3);
  const cv::Mat dx = values.colRange(1, values.cols) - values.colRange(0, values.cols - 1);
  const cv::Mat dy = values.rowRange(1, values.rows) - values.rowRange(0, values.rows - 1);
  const cv::Scalar energy = cv::sum(dx.mul(dx)) + cv::sum(dy.mul(dy));
  return energy[0] + energy[1] + energy[2];
}

TEST(VisionModel, DefaultsLeaveTheImageUnchanged) {
  VisionModel model;
  EXPECT_EQ(model.GetVisualField(0), cv::Size(200, 160));
  EXPECT_EQ(model.GetVisionImage(1).size(), cv::Size(200, 160));
  const cv::Mat scene = Scene();
  for (int eye = 0; eye < 2; ++eye) {
    ASSERT_TRUE(model.SetInputImage(eye, scene));
    model.Update(eye);
    EXPECT_EQ(cv::norm(model.GetVisionImage(eye), scene, cv::NORM_INF), 0.0) << "eye " << eye;
  }
}

TEST(VisionModel, InputImageOfAnotherSizeOrTypeIsRefused) {
  VisionModel model;
  EXPECT_FALSE(model.SetInputImage(0, cv::Mat(100, 100, CV_8UC3, cv::Scalar::all(9))));
  EXPECT_FALSE(model.SetInputImage(0, cv::Mat(160, 200, CV_8UC1, cv::Scalar::all(9))));
  EXPECT_EQ(cv::countNonZero(model.GetVisionImage(0).reshape(1)), 0);
}

TEST(VisionModel, ContrastCompressesTowardsMidGrey) {
  struct Case {
    double contrast;
    unsigned char in, out;
  };
  const Case cases[] = {{0.5, 0, 64},    {0.5, 255, 192}, {0.5, 128, 128}, {0.0, 0, 128},
                        {0.0, 255, 128}, {1.5, 0, 0},     {1.5, 127, 127}, {1.5, 128, 129},
                        {1.5, 254, 255}, {1.5, 255, 255}, {-1.0, 0, 128}};
  for (const Case& c : cases) {
    VisionModel model;
    model.SetAttribute(0, VisionModel::A_CONTRAST, c.contrast);
    const cv::Mat out = Filtered(model, Uniform(c.in, c.in, c.in));
    EXPECT_EQ(out.at<cv::Vec3b>(80, 100), cv::Vec3b(c.out, c.out, c.out))
        << "contrast " << c.contrast << ", value " << int(c.in);
  }
}

TEST(VisionModel, EachColourDeficiencyChangesOnlyItsChannel) {
  struct Case {
    int sensitivity;  // the one cone sensitivity below 1
    int channel;      // the only channel that may change (blue, green, red)
  };
  const Case cases[] = {{VisionModel::A_SENSITIVITY_LONG, 2},
                        {VisionModel::A_SENSITIVITY_MIDDLE, 1},
                        {VisionModel::A_SENSITIVITY_SHORT, 0}};
  const cv::Mat scene = Scene();
  for (const Case& c : cases) {
    VisionModel full, half;
    full.SetAttribute(0, c.sensitivity, 0.0);
    half.SetAttribute(0, c.sensitivity, 0.5);
    const cv::Mat simulated = Filtered(full, scene);
    const cv::Mat blended = Filtered(half, scene);
    const cv::Vec3i changed = ChangedPerChannel(scene, simulated);
    for (int channel = 0; channel < 3; ++channel) {
      if (channel == c.channel)
        EXPECT_GT(changed[channel], 1000) << "attribute " << c.sensitivity;
      else
        EXPECT_EQ(changed[channel], 0) << "attribute " << c.sensitivity << ", channel " << channel;
    }
    // Half sensitivity lies half-way between the input and the full simulation.
    for (int y = 0; y < scene.rows; y += 7)
      for (int x = 0; x < scene.cols; x += 5) {
        const double expected =
            0.5 * (scene.at<cv::Vec3b>(y, x)[c.channel] + simulated.at<cv::Vec3b>(y, x)[c.channel]);
        ASSERT_NEAR(blended.at<cv::Vec3b>(y, x)[c.channel], expected, 1.0)
            << "attribute " << c.sensitivity << " at " << x << ", " << y;
      }
  }
}

TEST(VisionModel, DichromatsSeeTheirConfusionColoursAlike) {
  // A protanope confuses red with a darker yellow-green and keeps greys grey.
  VisionModel model;
  model.SetAttribute(0, VisionModel::A_SENSITIVITY_LONG, 0.0);
  cv::Mat image = Uniform(128, 128, 128);
  image(cv::Rect(0, 0, 100, 160)).setTo(cv::Scalar(0, 0, 255));
  const cv::Mat out = Filtered(model, image);
  const cv::Vec3b red = out.at<cv::Vec3b>(10, 10);
  EXPECT_EQ(red[0], 0);
  EXPECT_EQ(red[1], 0);
  EXPECT_LT(red[2], 60);  // pure red loses most of its brightness
  const cv::Vec3b grey = out.at<cv::Vec3b>(10, 150);
  EXPECT_NEAR(grey[2], 128, 2);
}

TEST(VisionModel, TwoDeviatingSensitivitiesApplyNoColourSimulation) {
  VisionModel model;
  model.SetAttribute(0, VisionModel::A_SENSITIVITY_LONG, 0.2);
  model.SetAttribute(0, VisionModel::A_SENSITIVITY_MIDDLE, 0.5);
  const cv::Mat scene = Scene();
  EXPECT_EQ(cv::norm(Filtered(model, scene), scene, cv::NORM_INF), 0.0);
}

TEST(VisionModel, UnknownDeficiencyIsReportedPerPixelAndKeepsTheColours) {
  VisionModel model;
  model.SetVisualField(0, 3.0f, 2.0f);
  cv::Mat image(2, 3, CV_8UC3, cv::Scalar(40, 120, 200));
  ASSERT_TRUE(model.SetInputImage(0, image));
  model.SetAttribute(0, VisionModel::A_SENSITIVITY_LONG, 0.0);
  testing::internal::CaptureStderr();
  model.ApplyColorBlindness(0, 3);
  const std::string errors = testing::internal::GetCapturedStderr();
  std::string expected;
  for (int i = 0; i < 6; ++i) expected += "Unknown color deficiency!\n";
  EXPECT_EQ(errors, expected);
  EXPECT_LE(cv::norm(model.GetVisionImage(0), image, cv::NORM_INF), 1.0);
}

TEST(VisionModel, AcuityBlurLowersFineDetailMonotonically) {
  const cv::Mat scene = Scene();
  double previous = HighFrequencyEnergy(scene);
  for (double acuity : {0.97, 0.9, 0.8, 0.6, 0.4, 0.2}) {
    VisionModel model;
    model.SetAttribute(0, VisionModel::A_ACUITY, acuity);
    const double energy = HighFrequencyEnergy(Filtered(model, scene));
    EXPECT_LT(energy, previous) << "acuity " << acuity;
    previous = energy;
  }
}

TEST(VisionModel, AttributesBeyondUnimpairedAreHarmless) {
  // Better than normal acuity or glare (a value above 100 % in a user model) changes nothing.
  VisionModel model;
  model.SetAttribute(0, VisionModel::A_ACUITY, 1.2);
  model.SetAttribute(0, VisionModel::A_GLARE, 1.5);
  const cv::Mat scene = Scene();
  EXPECT_EQ(cv::norm(Filtered(model, scene), scene, cv::NORM_INF), 0.0);
}

// Brightness (HSV value) of the filtered lamp scene along the row through the lamp, from the
// lamp's right edge outwards.
std::vector<int> BrightnessRightOfLamp(const cv::Mat& filtered) {
  cv::Mat hsv;
  cv::cvtColor(filtered, hsv, cv::COLOR_BGR2HSV);
  std::vector<int> values;
  for (int x = 160; x < 200; ++x) values.push_back(hsv.at<cv::Vec3b>(120, x)[2]);
  return values;
}

TEST(VisionModel, GlareSpreadsAHaloAroundBrightAreasOnly) {
  VisionModel model;
  model.SetAttribute(0, VisionModel::A_GLARE, 0.5);
  cv::Mat scene = Uniform(30, 30, 30);
  cv::rectangle(scene, cv::Rect(140, 110, 20, 20), cv::Scalar::all(255), cv::FILLED);
  const cv::Mat out = Filtered(model, scene);
  EXPECT_GT(out.at<cv::Vec3b>(120, 165)[0], 60);                // next to the lamp
  EXPECT_EQ(out.at<cv::Vec3b>(10, 10), cv::Vec3b(30, 30, 30));  // far away
  const std::vector<int> halo = BrightnessRightOfLamp(out);
  for (size_t i = 1; i < halo.size(); ++i) EXPECT_LE(halo[i], halo[i - 1]) << i;
}

TEST(VisionModel, CataractGlareSaturatesAndFadesTheColours) {
  // (1 - 0.2) / 0.35 more than doubles the halo: it must saturate, not wrap round to dark.
  VisionModel model;
  model.SetAttribute(0, VisionModel::A_GLARE, 0.2);
  model.SetCataract(true);
  cv::Mat scene = Uniform(90, 40, 30);
  cv::rectangle(scene, cv::Rect(140, 110, 20, 20), cv::Scalar::all(255), cv::FILLED);
  const cv::Mat out = Filtered(model, scene);
  const std::vector<int> halo = BrightnessRightOfLamp(out);
  for (size_t i = 1; i < halo.size(); ++i) EXPECT_LE(halo[i], halo[i - 1]) << i;
  // The clouded lens keeps a tenth of every colour's saturation, tinted towards yellow.
  cv::Mat before, after;
  cv::cvtColor(scene, before, cv::COLOR_BGR2HSV);
  cv::cvtColor(out, after, cv::COLOR_BGR2HSV);
  const cv::Vec3b far = after.at<cv::Vec3b>(10, 10);
  EXPECT_LE(far[1], before.at<cv::Vec3b>(10, 10)[1] / 10 + 3);
  EXPECT_GE(out.at<cv::Vec3b>(10, 10)[2], out.at<cv::Vec3b>(10, 10)[0]);
}

// A model whose eye 0 has the low-vision user's central blind spots, generated from a fixed seed.
VisionModel BlindSpotModel() {
  VisionModel model;
  model.SetAttribute(0, VisionModel::A_BLIND_SPOT_AREA_MIN, 0.0);
  model.SetAttribute(0, VisionModel::A_BLIND_SPOT_AREA_MAX, 0.15);
  model.SetAttribute(0, VisionModel::A_BLIND_SPOT_SIZE_MIN, 0.25);
  model.SetAttribute(0, VisionModel::A_BLIND_SPOT_SIZE_MAX, 0.45);
  model.SetAttribute(0, VisionModel::A_BLIND_SPOT_OPACITY_MIN, 0.7);
  model.SetAttribute(0, VisionModel::A_BLIND_SPOT_OPACITY_MAX, 0.95);
  model.SetAttribute(0, VisionModel::A_BLIND_SPOT_COUNT, 3);
  SimRandom::Seed(7);
  model.GenerateScotomas(0);
  return model;
}

// The centroid of the pixels darker than `level` in the first channel.
cv::Point2d DarkCentroid(const cv::Mat& image, int level) {
  cv::Mat channels[3];
  cv::split(image, channels);
  const cv::Moments m = cv::moments(channels[0] < level, true);
  return m.m00 > 0 ? cv::Point2d(m.m10 / m.m00, m.m01 / m.m00) : cv::Point2d(-1, -1);
}

// The whole scotoma mask behind the window that GetScotomaImage gives, and where that window
// starts in it.
cv::Mat WholeMask(const VisionModel& model, int eye, cv::Point* window = nullptr) {
  cv::Mat mask = model.GetScotomaImage(eye);
  cv::Size whole;
  cv::Point at;
  mask.locateROI(whole, at);
  if (window) *window = at;
  return mask.adjustROI(at.y, whole.height - at.y - mask.rows, at.x,
                        whole.width - at.x - mask.cols);
}

// The part of the mask that ApplyScotomas lays over the eye's input: the input's size at the
// eye's offsets.
cv::Mat AppliedMask(const VisionModel& model, int eye) {
  const cv::Mat whole = WholeMask(model, eye);
  const int* offset = model.GetImageOffset(eye);
  const cv::Size input = model.GetVisionImage(eye).size();
  return whole(cv::Rect(offset[0], offset[1], input.width, input.height) &
               cv::Rect(0, 0, whole.cols, whole.rows));
}

TEST(VisionModel, ScotomaDarkensItsRegionAndNothingElse) {
  VisionModel model = BlindSpotModel();
  const cv::Mat mask = AppliedMask(model, 0).clone();
  ASSERT_EQ(mask.size(), cv::Size(200, 160));
  const cv::Mat scene = Uniform(200, 200, 200);
  const cv::Mat out = Filtered(model, scene);
  int darkened = 0;
  for (int y = 0; y < out.rows; ++y)
    for (int x = 0; x < out.cols; ++x) {
      const bool masked = mask.at<cv::Vec3b>(y, x)[0] < 255;
      const unsigned char value = out.at<cv::Vec3b>(y, x)[0];
      if (masked) {
        ASSERT_LT(value, 200) << x << ", " << y;
        ++darkened;
      } else {
        ASSERT_EQ(value, 200) << x << ", " << y;
      }
    }
  EXPECT_GT(darkened, 500);
  EXPECT_LT(darkened, 200 * 160 / 2);
  // The blind spots lie around the centre of the view (mode 0 keeps them centred).
  const cv::Point2d centre = DarkCentroid(out, 120);
  EXPECT_NEAR(centre.x, 100, 25);
  EXPECT_NEAR(centre.y, 80, 25);
}

// The scotoma image is the whole mask with the window set when its blobs were drawn: half the
// offsets then, plus half the margin by which the enlarged mask exceeds the input. Before any
// blobs, it is the mask of the field's proportions, 200 high, without a window.
TEST(VisionModel, ScotomaImageIsTheMaskWithTheWindowOfItsMaking) {
  struct Case {
    float width, height;
    int maskWidth;
  };
  // The mask's width comes from the field as given, not from its whole pixels.
  for (const Case& c : {Case{200.0f, 160.0f, 250}, Case{120.5f, 60.9f, 395}, Case{1.9f, 1.5f, 253},
                        Case{3.0f, 2.0f, 300}}) {
    VisionModel model;
    model.SetVisualField(0, c.width, c.height);
    model.Init(0);
    cv::Point window;
    const cv::Mat whole = WholeMask(model, 0, &window);
    EXPECT_EQ(whole.size(), cv::Size(c.maskWidth, 200)) << c.width << " x " << c.height;
    EXPECT_EQ(model.GetScotomaImage(0).size(), whole.size()) << c.width << " x " << c.height;
    EXPECT_EQ(window, cv::Point(0, 0));
  }

  // A 200 x 160 view: the mask becomes 400 x 320, the window (150, 120) of 200 x 160, while the
  // mask is laid over the input from (100, 80).
  VisionModel model = BlindSpotModel();
  cv::Point window;
  EXPECT_EQ(WholeMask(model, 0, &window).size(), cv::Size(400, 320));
  EXPECT_EQ(window, cv::Point(150, 120));
  EXPECT_EQ(model.GetScotomaImage(0).size(), cv::Size(200, 160));
  EXPECT_EQ(model.GetImageOffset(0)[0], 100);
  EXPECT_EQ(model.GetImageOffset(0)[1], 80);
  // Moving the pattern leaves the window; the next blobs take it from the offsets of then.
  model.SetMode(2);
  model.SetImageOffset(0, 50, 40);  // offsets (150, 120)
  WholeMask(model, 0, &window);
  EXPECT_EQ(window, cv::Point(150, 120));
  model.GenerateScotomas(0);
  WholeMask(model, 0, &window);
  EXPECT_EQ(window, cv::Point(175, 140));
  // A window partly beyond the mask is cut at its edge.
  model.SetImageOffset(0, -150, -120);  // offsets (350, 280)
  model.GenerateScotomas(0);
  WholeMask(model, 0, &window);
  EXPECT_EQ(window, cv::Point(275, 220));
  EXPECT_EQ(model.GetScotomaImage(0).size(), cv::Size(125, 100));
}

TEST(VisionModel, HostPlacesTheBlindSpotsInModeTwo) {
  VisionModel model = BlindSpotModel();
  model.SetMode(2);
  model.SetImageOffset(0, 50, 40);
  const int offsetX = model.GetImageOffset(0)[0];
  const cv::Mat out = Filtered(model, Uniform(200, 200, 200));
  EXPECT_EQ(model.GetImageOffset(0)[0], offsetX);  // Update kept the host's offset
  const cv::Point2d centre = DarkCentroid(out, 120);
  EXPECT_NEAR(centre.x, 50, 25);
  EXPECT_NEAR(centre.y, 40, 25);
}

TEST(VisionModel, MaskWindowOutsideTheMaskLeavesThosePixels) {
  // Offsets that put the whole window right of the mask (were those columns read on, they would
  // reach the blind spots in the next rows), and a blob count with no mask made yet (the mask is
  // narrower than the window): the pixels beyond the mask stay as they are.
  VisionModel placed = BlindSpotModel();
  placed.SetMode(3);
  placed.SetImageOffset(0, -250, 80);
  ASSERT_GE(placed.GetImageOffset(0)[0], 400);
  const cv::Mat scene = Scene();
  EXPECT_EQ(cv::norm(Filtered(placed, scene), scene, cv::NORM_INF), 0.0);

  VisionModel ungenerated;
  ungenerated.SetAttribute(0, VisionModel::A_BLIND_SPOT_COUNT, 2);
  EXPECT_EQ(cv::norm(Filtered(ungenerated, scene), scene, cv::NORM_INF), 0.0);
}

TEST(VisionModel, VisualFieldRebuildsTheEye) {
  VisionModel model;
  model.SetVisualField(1, 100.0f, 20.5f, 30.0f, 30.9f);
  EXPECT_EQ(model.GetVisualField(1), cv::Size(120, 60));
  EXPECT_EQ(model.GetVisionImage(1).size(), cv::Size(120, 60));
  EXPECT_EQ(model.GetScotomaImage(1).size(), cv::Size(120, 60));
  EXPECT_EQ(model.GetImageOffset(1)[0], 60);
  EXPECT_EQ(model.GetImageOffset(1)[1], 30);
  EXPECT_EQ(model.GetVisionImage(0).size(), cv::Size(200, 160));
}

TEST(VisionModel, RawHostBuffersAreRgbBottomUpWithPaddedRows) {
  VisionModel model;
  model.SetVisualField(0, 5.0f, 2.0f);  // 15 bytes of pixels, rows of 16
  ASSERT_EQ(VisionModel::RowStep(5), 16);
  std::vector<unsigned char> raw(32, 0);
  for (int i = 0; i < 15; ++i) raw[i] = static_cast<unsigned char>(i + 1);         // bottom row
  for (int i = 0; i < 15; ++i) raw[16 + i] = static_cast<unsigned char>(i + 101);  // top row
  model.SetInputData(0, raw.data());
  const cv::Mat input = model.GetVisionImage(0);
  EXPECT_EQ(input.at<cv::Vec3b>(0, 0), cv::Vec3b(103, 102, 101));
  EXPECT_EQ(input.at<cv::Vec3b>(1, 4), cv::Vec3b(15, 14, 13));
  const unsigned char* back = model.GetVisionData(0);
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(std::equal(raw.begin(), raw.end(), back));

  // Another eye number writes eye 0 and reads nothing; an eye without images does nothing.
  std::vector<unsigned char> zeros(32, 0);
  model.SetInputData(5, zeros.data());
  EXPECT_EQ(cv::countNonZero(model.GetVisionImage(0).reshape(1)), 0);
  EXPECT_EQ(model.GetVisionData(5), nullptr);
  model.Clear(0);
  model.SetInputData(0, raw.data());
  EXPECT_EQ(model.GetVisionData(0), nullptr);
  model.Update(0);
}

}  // namespace
