// The vision model's filters: glare and acuity, contrast, colour deficiency and scotomas.
#include <algorithm>
#include <cmath>
#include <iostream>

#include <opencv2/imgproc.hpp>

#include "Human/Senses/Metaballs.h"
#include "Human/Senses/VisionModel.h"

namespace {

// Gaussian smoothing as the filters define it: kernel of the given size, sigma from the size,
// borders repeating the edge pixels.
void smooth(const cv::Mat& source, cv::Mat& target, int width, int height) {
  cv::GaussianBlur(source, target, cv::Size(width, height), 0.0, 0.0, cv::BORDER_REPLICATE);
}

// The odd kernel size int(fraction x n), raised by one when even. The fraction is an impairment
// (1 - an attribute) and is held to [0, 1]: an attribute above 1 (better than unimpaired) would
// otherwise give a negative size.
int oddKernel(double fraction, int n) {
  int k = static_cast<int>(std::clamp(fraction, 0.0, 1.0) * n);
  if (k % 2 != 1) ++k;
  return k;
}

// One row of the colour-deficiency coefficients: the plane of the confusion lines on each side
// of the neutral axis.
struct DichromatPlanes {
  double a1, b1, c1, a2, b2, c2;
};
const DichromatPlanes kRedGreenPlanes = {-0.06150039994294999,  0.08277001656812,
                                         -0.013200141219999989, 0.058589396688,
                                         -0.07934519995360001,  0.013289415272000003};
const DichromatPlanes kBlueYellowPlanes = {-0.0005897311621699999, 0.007690316481999999,
                                           -0.010117035190519999,  0.025495080838999998,
                                           -0.0422740347,          0.017005316784000003};

// Replaces the missing cone response of a dichromat of the given type by its projection onto
// the confusion plane; false for an unknown type.
bool projectDichromat(int type, double& l, double& m, double& s) {
  switch (type) {
    case VisionModel::D_PROTANOPIA: {
      const DichromatPlanes& p = kRedGreenPlanes;
      l = s / m < 0.6903216543277437 ? -(p.b1 * m + p.c1 * s) / p.a1
                                     : -(p.b2 * m + p.c2 * s) / p.a2;
      return true;
    }
    case VisionModel::D_DEUTERANOPIA: {
      const DichromatPlanes& p = kRedGreenPlanes;
      m = s / l < 0.576383368640091 ? -(p.a1 * l + p.c1 * s) / p.b1 : -(p.a2 * l + p.c2 * s) / p.b2;
      return true;
    }
    case VisionModel::D_TRITANOPIA: {
      const DichromatPlanes& p = kBlueYellowPlanes;
      s = m / l < 0.8349489908460003 ? -(p.a1 * l + p.b1 * m) / p.c1
                                     : -(p.a2 * l + p.b2 * m) / p.c2;
      return true;
    }
    default:
      return false;
  }
}

// A colour component of the simulated dichromat, 0 to 255.
double toByteRange(double value) { return std::clamp(value, 0.0, 1.0) * 255.0; }

// The simulated component blended with the input's by the cone sensitivity k.
unsigned char blend(double simulated, double k, unsigned char original) {
  return static_cast<unsigned char>(static_cast<int>(simulated * (1.0 - k) + k * original));
}

}  // namespace

void VisionModel::Update(int eye) {
  if (m_input[eye].empty()) return;
  if (m_mode == 0 || m_mode == 1) centreOffsets(eye);
  ApplyGlare(eye);
  if (m_attributes[eye][A_CONTRAST] != 1.0) ApplyContrast(eye);
  const bool longDiffers = m_attributes[eye][A_SENSITIVITY_LONG] != 1.0;
  const bool middleDiffers = m_attributes[eye][A_SENSITIVITY_MIDDLE] != 1.0;
  const bool shortDiffers = m_attributes[eye][A_SENSITIVITY_SHORT] != 1.0;
  if (longDiffers + middleDiffers + shortDiffers == 1)
    ApplyColorBlindness(
        eye, longDiffers ? D_PROTANOPIA : (middleDiffers ? D_DEUTERANOPIA : D_TRITANOPIA));
  if (m_attributes[eye][A_BLIND_SPOT_COUNT] != 0.0) ApplyScotomas(eye);
}

void VisionModel::ApplyGlare(int eye) {
  cv::Mat& input = m_input[eye];
  if (input.empty()) return;
  const double glare = m_attributes[eye][A_GLARE];
  const double t = 1.0 - glare;
  const int k1 = oddKernel(t, 51);
  if (k1 != 1) {
    const int k2 = oddKernel(t, 61);
    const int k3 = oddKernel(t, 71);
    const int k4 = oddKernel(t, 81);
    cv::Size field = GetVisualField(eye);
    if (field.area() <= 0) field = input.size();
    cv::Mat colour;
    cv::resize(input, colour, field, 0, 0, cv::INTER_LINEAR);
    cv::cvtColor(colour, colour, cv::COLOR_BGR2HSV);
    cv::Mat hsv[3];
    cv::split(colour, hsv);
    cv::Mat& hue = hsv[0];
    cv::Mat& saturation = hsv[1];
    cv::Mat& value = hsv[2];
    cv::Mat mask, blurred;
    // A halo around the brightest areas, then a wider one around bright areas.
    cv::threshold(value, mask, 245, 255, cv::THRESH_BINARY);
    smooth(mask, blurred, k1, k1);
    cv::add(value, blurred, value);
    cv::threshold(value, mask, 230, 255, cv::THRESH_BINARY);
    smooth(mask, blurred, k2, k2);
    cv::add(value, blurred, value);
    // The halo spreads in ever wider rings.
    smooth(blurred, blurred, k2, k2);
    cv::add(value, blurred, value);
    smooth(blurred, blurred, k3, k3);
    cv::add(value, blurred, value);
    smooth(blurred, blurred, k2, k4);
    if (m_cataract) {
      // A clouded lens scatters more of the light and tints it yellow.
      const double scale = (1.0 - glare) / 0.35;
      for (int y = 0; y < blurred.rows; ++y) {
        unsigned char* b = blurred.ptr<unsigned char>(y);
        unsigned char* h = hue.ptr<unsigned char>(y);
        unsigned char* s = saturation.ptr<unsigned char>(y);
        for (int x = 0; x < blurred.cols; ++x) {
          b[x] = static_cast<unsigned char>(std::min(static_cast<int>(scale * b[x]), 255));
          h[x] = 30;
          s[x] = static_cast<unsigned char>(s[x] / 10);
        }
      }
    }
    cv::add(value, blurred, value);
    cv::merge(hsv, 3, colour);
    cv::resize(colour, input, input.size(), 0, 0, cv::INTER_LINEAR);
    cv::cvtColor(input, input, cv::COLOR_HSV2BGR);
  }
  const double acuity = m_attributes[eye][A_ACUITY];
  if (acuity != 1.0) {
    const int k = oddKernel(1.0 - acuity, 101);
    if (k > 1) smooth(input, input, k, k);
  }
}

void VisionModel::ApplyContrast(int eye) {
  cv::Mat& input = m_input[eye];
  if (input.empty()) return;
  double d = 1.0 - m_attributes[eye][A_CONTRAST];
  if (d < 0.0) d = 0.0;
  if (d > 1.0) d = 0.999999;
  const double delta = 128.0 * d;
  cv::Mat table(1, 256, CV_8U);
  for (int i = 0; i < 256; ++i)
    table.at<unsigned char>(i) = static_cast<unsigned char>(
        std::clamp(cvRound(delta + i * (256.0 - 2.0 * delta) / 255.0), 0, 255));
  cv::LUT(input, table, input);
}

void VisionModel::ApplyColorBlindness(int eye, int type) {
  cv::Mat& input = m_input[eye];
  if (input.empty()) return;
  const double kL = m_attributes[eye][A_SENSITIVITY_LONG];
  const double kM = m_attributes[eye][A_SENSITIVITY_MIDDLE];
  const double kS = m_attributes[eye][A_SENSITIVITY_SHORT];
  for (int y = 0; y < input.rows; ++y) {
    unsigned char* pixel = input.ptr<unsigned char>(y);
    for (int x = 0; x < input.cols; ++x, pixel += 3) {
      const double r = pixel[2] / 255.0;
      const double g = pixel[1] / 255.0;
      const double b = pixel[0] / 255.0;
      double l = 0.05059983 * r + 0.08585369 * g + 0.0095242 * b;
      double m = 0.01893033 * r + 0.08925308 * g + 0.01370054 * b;
      double s = 0.00292202 * r + 0.00975732 * g + 0.07145979 * b;
      if (!projectDichromat(type, l, m, s)) std::cerr << "Unknown color deficiency!" << std::endl;
      const double red = toByteRange(30.830854 * l - 29.832659 * m + 1.610474 * s);
      const double green = toByteRange(-6.481468 * l + 17.715578 * m - 2.532642 * s);
      const double blue = toByteRange(-0.37569 * l - 1.199062 * m + 14.273846 * s);
      pixel[2] = blend(red, kL, pixel[2]);
      pixel[1] = blend(green, kM, pixel[1]);
      pixel[0] = blend(blue, kS, pixel[0]);
    }
  }
}

void VisionModel::ApplyScotomas(int eye) {
  cv::Mat& input = m_input[eye];
  const cv::Mat& mask = m_scotoma[eye];
  if (input.empty() || mask.empty()) return;
  const int offsetX = m_offset[eye][0];
  const int offsetY = m_offset[eye][1];
  for (int i = 0; i < input.rows; ++i) {
    const int sy = i + offsetY;
    if (sy < 0) continue;
    if (sy >= mask.rows) break;
    unsigned char* pixel = input.ptr<unsigned char>(i);
    const unsigned char* maskRow = mask.ptr<unsigned char>(sy);
    for (int j = 0; j < input.cols; ++j) {
      // Columns outside the mask are left as they are, like rows outside it.
      const int sx = j + offsetX;
      if (sx < 0 || sx >= mask.cols) continue;
      for (int c = 0; c < 3; ++c) {
        const float m = static_cast<float>(maskRow[3 * sx + c] / 255.0);
        pixel[3 * j + c] = static_cast<unsigned char>(static_cast<int>(pixel[3 * j + c] * m));
      }
    }
  }
}

void VisionModel::GenerateScotomas(int eye) {
  m_blobs.reset();
  cv::Mat& scotoma = m_scotoma[eye];
  const cv::Mat& input = m_input[eye];
  if (scotoma.empty() || input.empty()) return;
  const double* a = m_attributes[eye];
  const int quarter = scotoma.cols / 4;
  m_blobs = std::make_shared<Metaballs>(
      scotoma, static_cast<int>(a[A_BLIND_SPOT_COUNT]), static_cast<float>(scotoma.cols / 2),
      static_cast<float>(scotoma.rows / 2), static_cast<float>(a[A_BLIND_SPOT_AREA_MIN] * quarter),
      static_cast<float>(a[A_BLIND_SPOT_AREA_MAX] * quarter),
      static_cast<float>(a[A_BLIND_SPOT_SIZE_MIN] * quarter),
      static_cast<float>(a[A_BLIND_SPOT_SIZE_MAX] * quarter),
      static_cast<float>(a[A_BLIND_SPOT_OPACITY_MIN]),
      static_cast<float>(a[A_BLIND_SPOT_OPACITY_MAX]));
  m_blobs->Draw();
  smooth(scotoma, scotoma, 21, 21);
  cv::Mat enlarged;
  cv::resize(scotoma, enlarged, cv::Size(2 * input.cols, 2 * input.rows), 0, 0, cv::INTER_LINEAR);
  scotoma = enlarged;
  // The window a host sees: half the offsets of now, plus half the margin by which the mask
  // exceeds the input; cut at the mask's edges.
  const cv::Rect window(m_offset[eye][0] / 2 + (scotoma.cols - input.cols) / 2,
                        m_offset[eye][1] / 2 + (scotoma.rows - input.rows) / 2, input.cols,
                        input.rows);
  m_scotomaWindow[eye] = window & cv::Rect(0, 0, scotoma.cols, scotoma.rows);
  std::cout << "Scotomas generated..." << std::endl;
}
