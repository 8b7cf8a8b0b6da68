#pragma once
// One soft blob of a blind-spot mask: a centre, a radius and a weight over a target image. Its
// influence falls smoothly from 1 at the centre to 0 at the radius; Metaballs sums the influences
// of its blobs to paint the mask. The target image's pixels are shared with the caller (the blob
// holds a header of it, never a copy of its own). Raises no numbered messages.
#include <opencv2/core/mat.hpp>

#include "CopyPolicy.h"

class Metaball {
 public:
  VANTOR_DEFAULT_COPY_AND_MOVE(Metaball);

  Metaball(const cv::Mat& image, float x, float y, float radius, float intensity);

  // 4 (t^4 - t^2 + 0.25) with t = 0.707 d / radius inside the radius (1 at the centre, 0 at the
  // radius), 0 at or beyond it; d is the distance of (x, y) from the centre.
  double Influence(double x, double y) const;
  // Paints the blob as a filled black disc of its radius (whole pixels) on the target image.
  void Draw();

  float GetIntensity() const { return m_intensity; }
  float GetRadius() const { return m_radius; }
  float GetX() const { return m_x; }
  float GetY() const { return m_y; }

 private:
  float m_intensity;
  float m_radius;
  float m_x;
  float m_y;
  cv::Mat m_image;
};
