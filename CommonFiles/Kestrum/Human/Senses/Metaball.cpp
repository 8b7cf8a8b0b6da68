#include "Human/Senses/Metaball.h"

#include <cmath>

#include <opencv2/imgproc.hpp>

Metaball::Metaball(const cv::Mat& image, float x, float y, float radius, float intensity)
    : m_intensity(intensity), m_radius(radius), m_x(x), m_y(y), m_image(image) {}

double Metaball::Influence(double x, double y) const {
  const double d = std::hypot(x - m_x, y - m_y);
  if (!(d < m_radius)) return 0.0;
  const double t = 0.707 * d / m_radius;
  const double t2 = t * t;
  return 4.0 * (t2 * t2 - t2 + 0.25);
}

void Metaball::Draw() {
  if (m_image.empty()) return;
  cv::circle(m_image, cv::Point(static_cast<int>(m_x), static_cast<int>(m_y)),
             static_cast<int>(m_radius), cv::Scalar::all(0), cv::FILLED, cv::LINE_8);
}
