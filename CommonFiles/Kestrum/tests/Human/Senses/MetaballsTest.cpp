/*
 * Checks first a single blob and then a ring of randomly placed ones. The single blob is tested
 * through the influence it reports and through the pixels it paints, the group through its getters
 * and through the image after Draw. A group picks its blobs while it is constructed, so SimRandom
 * is seeded before that point, and the checks use ranges rather than exact positions. The images
 * are cv::Mat objects that the test and the blobs share, which is how the painted result is seen
 * from outside.
 */
#include "Human/Senses/Metaballs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include <opencv2/core.hpp>

#include "Foundation/SimRandom.h"

namespace {

TEST(Metaball, InfluenceFallsFromOneAtTheCentreToZeroAtTheRadius) {
  const Metaball blob(cv::Mat(), 10.0f, 20.0f, 8.0f, 0.5f);
  EXPECT_DOUBLE_EQ(blob.Influence(10.0, 20.0), 1.0);
  // At 0.99 of the radius, x = 17.92, the influence must be below 0.001 yet still positive, so the
  // curve runs smoothly into zero instead of being cut off early.
  EXPECT_NEAR(blob.Influence(10.0 + 0.99 * 8.0, 20.0), 0.0, 0.001);
  EXPECT_GT(blob.Influence(10.0 + 0.99 * 8.0, 20.0), 0.0);
  EXPECT_EQ(blob.Influence(10.0, 28.0), 0.0);
  EXPECT_EQ(blob.Influence(30.0, 20.0), 0.0);
  EXPECT_GT(blob.Influence(12.0, 20.0), blob.Influence(14.0, 20.0));
}

TEST(Metaball, DrawPaintsAFilledBlackDisc) {
  cv::Mat image(40, 40, CV_8UC3, cv::Scalar::all(255));
  Metaball blob(image, 20.0f, 20.0f, 5.0f, 1.0f);
  blob.Draw();
  EXPECT_EQ(image.at<cv::Vec3b>(20, 20), cv::Vec3b(0, 0, 0));
  // The indices are row, then column: (20, 24) lies 4 pixels right of the centre, inside the
  // radius of 5, and (20, 27) lies 7 pixels away, outside it.
  EXPECT_EQ(image.at<cv::Vec3b>(20, 24), cv::Vec3b(0, 0, 0));
  EXPECT_EQ(image.at<cv::Vec3b>(20, 27), cv::Vec3b(255, 255, 255));
}

TEST(Metaballs, BlobsLieInTheirRingWithinTheirRanges) {
  cv::Mat image(200, 250, CV_8UC3);
  SimRandom::Seed(3);
  const Metaballs blobs(image, 40, 125.0f, 100.0f, 20.0f, 60.0f, 5.0f, 15.0f, 0.5f, 0.9f);
  ASSERT_EQ(blobs.GetNumBlobs(), 40);
  for (int i = 0; i < blobs.GetNumBlobs(); ++i) {
    const Metaball& blob = blobs.GetBlob(i);
    const double distance = std::hypot(blob.GetX() - 125.0, blob.GetY() - 100.0);
    // Truncation moves each coordinate by less than 1, so the distance changes by less than the
    // square root of 2, about 1.41, which the margin of 1.5 covers.
    EXPECT_GE(distance, 20.0 - 1.5) << i;  // centres are truncated to whole pixels
    EXPECT_LE(distance, 60.0 + 1.5) << i;
    EXPECT_GE(blob.GetRadius(), 5.0f);
    EXPECT_LE(blob.GetRadius(), 15.0f);
    EXPECT_GE(blob.GetIntensity(), 0.5f);
    EXPECT_LE(blob.GetIntensity(), 0.9f);
  }
}

TEST(Metaballs, DrawPaintsGreyBlobsAndBlacksOutBeyondAWideRing) {
  cv::Mat image(200, 250, CV_8UC3);
  // A quarter of the width of 250 is 62.5 and 0.9 of that is 56.25, so the outer radius of 60
  // counts as wide and the 20 used further down does not.
  SimRandom::Seed(5);
  // A wide ring (outer radius above 0.9 of a quarter of the width) darkens everything beyond it.
  Metaballs wide(image, 3, 125.0f, 100.0f, 0.0f, 60.0f, 15.0f, 25.0f, 0.8f, 0.8f);
  wide.Draw();
  EXPECT_EQ(image.at<cv::Vec3b>(0, 0), cv::Vec3b(0, 0, 0));
  double darkest = 255.0;
  // cv::minMaxLoc looks for positions in single-channel data only, so the three colours are viewed
  // as one channel.
  cv::minMaxLoc(image(cv::Rect(75, 50, 100, 100)).reshape(1), &darkest);
  EXPECT_LT(darkest, 200.0);

  // A narrow ring leaves the outside white, and a copy keeps its blobs after the original is gone.
  cv::Mat other(200, 250, CV_8UC3);
  auto narrow =
      std::make_unique<Metaballs>(other, 2, 125.0f, 100.0f, 0.0f, 20.0f, 10.0f, 10.0f, 0.8f, 0.8f);
  Metaballs copy = *narrow;
  narrow.reset();
  // The copy paints into the pixels of "other", because copied cv::Mat headers refer to the same
  // data.
  copy.Draw();
  EXPECT_EQ(copy.GetNumBlobs(), 2);
  EXPECT_EQ(other.at<cv::Vec3b>(0, 0), cv::Vec3b(255, 255, 255));
  cv::minMaxLoc(other.reshape(1), &darkest);
  EXPECT_LT(darkest, 255.0);
}

}  // namespace
