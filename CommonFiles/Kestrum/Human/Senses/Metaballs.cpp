#include "Human/Senses/Metaballs.h"

#include <cmath>
#include <cstdlib>

#include <opencv2/imgproc.hpp>

#include "Foundation/SimRandom.h"

namespace {

// A uniform number in [0, 1] in steps of 1/1000 from the library's generator (SimRandom).
double unitRandom() { return (SimRandom::Draw() % 1001) / 1000.0; }

}  // namespace

Metaballs::Metaballs(const cv::Mat& image, int count, float centerX, float centerY,
                     float innerRadius, float outerRadius, float blobRadiusMin, float blobRadiusMax,
                     float weightMin, float weightMax)
    : m_count(count),
      m_width(image.cols),
      m_height(image.rows),
      m_innerRadius(innerRadius),
      m_outerRadius(outerRadius),
      m_image(image) {
  for (int i = 0; i < count; ++i) {
    const double angle = unitRandom() * 2.0 * M_PI;
    const int distance = static_cast<int>(innerRadius + unitRandom() * (outerRadius - innerRadius));
    const int radius =
        static_cast<int>(blobRadiusMin + unitRandom() * (blobRadiusMax - blobRadiusMin));
    const double weight = weightMin + unitRandom() * (weightMax - weightMin);
    const int x = static_cast<int>(centerX + distance * std::sin(angle));
    const int y = static_cast<int>(centerY + distance * std::cos(angle));
    m_blobs.emplace_back(m_image, static_cast<float>(x), static_cast<float>(y),
                         static_cast<float>(radius), static_cast<float>(weight));
  }
}

void Metaballs::paint(int x, int y, double grey) {
  const cv::Point p(x, y);
  cv::line(m_image, p, p, cv::Scalar::all(grey), 3, cv::LINE_AA);
}

void Metaballs::Draw() {
  if (m_image.empty()) return;
  m_image.setTo(cv::Scalar::all(255));
  const int halfWidth = m_width / 2;
  const int halfHeight = m_height / 2;
  const bool blackOutside = m_outerRadius > 0.9 * (m_width / 4);
  const double inner3 = m_innerRadius * m_innerRadius * m_innerRadius;
  const double outer3 = m_outerRadius * m_outerRadius * m_outerRadius;
  for (int x = 0; x < m_width; ++x) {
    for (int y = 0; y < m_height; ++y) {
      const double d = std::hypot(static_cast<double>(x - halfWidth), y - halfHeight);
      double field = 0.0001;
      double value = 0.0;
      for (const Metaball& blob : m_blobs) {
        const double f = blob.Influence(x, y);
        field += f;
        value += blob.GetIntensity() * f;
      }
      // Blobs fade towards the centre inside the inner radius and away from it outside the outer.
      if (d < m_innerRadius)
        value *= d * d * d / inner3;
      else if (d > m_outerRadius)
        value *= outer3 / (d * d * d);
      if (field > 0.5)
        paint(x, y, 255.0 - 0.5 * value * 255.0);
      else if (field > 0.4)
        paint(x, y, 255.0 - value * 1.5 * (1.0 - 20.0 * std::fabs(field - 0.45)) * 255.0);
      if (d > m_outerRadius && blackOutside) paint(x, y, 0.0);
    }
  }
}
