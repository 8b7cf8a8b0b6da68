#pragma once
// A set of soft blobs scattered in a ring around a centre, painted as one grey blind-spot mask
// (white = unimpaired) on a target image. The vision model makes one per scotoma generation. The
// blobs are placed with the library's generator (SimRandom) when the set is made, so a seeded
// generator reproduces a mask. The target image's pixels are shared with the caller; copies of the
// set copy their blobs. Raises no numbered messages.
#include <vector>

#include <opencv2/core/mat.hpp>

#include "CopyPolicy.h"
#include "Human/Senses/Metaball.h"

class Metaballs {
 public:
  VANTOR_DEFAULT_COPY_AND_MOVE(Metaballs);

  // Makes `count` blobs with centres at a distance between `innerRadius` and `outerRadius` from
  // (centerX, centerY), radii between the two blob radii and weights between the two weights.
  Metaballs(const cv::Mat& image, int count, float centerX, float centerY, float innerRadius,
            float outerRadius, float blobRadiusMin, float blobRadiusMax, float weightMin,
            float weightMax);

  // Fills the image white, then paints the blobs' summed influence in grey, fading the blobs
  // inside the inner radius and outside the outer one.
  void Draw();

  int GetNumBlobs() const { return static_cast<int>(m_blobs.size()); }
  const Metaball& GetBlob(int i) const { return m_blobs[i]; }

 private:
  void paint(int x, int y, double grey);

  int m_count;
  int m_width;
  int m_height;
  double m_innerRadius;
  double m_outerRadius;
  std::vector<Metaball> m_blobs;
  cv::Mat m_image;
};
