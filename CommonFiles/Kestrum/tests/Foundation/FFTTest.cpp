#include "Foundation/FFT.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

namespace {

const double kPi = 3.141592653589793;

// A sine of one period over n samples has, with the forward sign -1, the bins
// X[1] = -i n/2 and X[n-1] = +i n/2, and nothing else: this pins the sign and the scale.
TEST(FFT, ForwardTransformOfSineHasSignMinusOneAndNoNormalisation) {
  const int n = 16;
  std::vector<double> x(n), re(n), im(n);
  for (int j = 0; j < n; ++j) x[j] = std::sin(2.0 * kPi * j / n) + 0.25;
  ASSERT_TRUE(fft_real(x.data(), re.data(), im.data(), n));
  EXPECT_NEAR(re[0], 0.25 * n, 1e-12);
  EXPECT_NEAR(im[0], 0.0, 1e-12);
  EXPECT_NEAR(im[1], -n / 2.0, 1e-12);
  EXPECT_NEAR(im[n - 1], n / 2.0, 1e-12);
  for (int k = 2; k < n - 1; ++k) {
    EXPECT_NEAR(re[k], 0.0, 1e-12) << k;
    EXPECT_NEAR(im[k], 0.0, 1e-12) << k;
  }
}

TEST(FFT, InverseDividesByNAndRoundTripsDoubleAndFloat) {
  const int n = 37;  // not a power of two
  std::vector<double> x(n), re(n), im(n), backRe(n), backIm(n);
  std::vector<float> xf(n), ref(n), imf(n), backRef(n), backImf(n);
  for (int j = 0; j < n; ++j) {
    x[j] = std::cos(0.3 * j) * j - 2.0;
    xf[j] = static_cast<float>(x[j]);
  }
  ASSERT_TRUE(fft_real(x.data(), re.data(), im.data(), n));
  ASSERT_TRUE(ifft(re.data(), im.data(), backRe.data(), backIm.data(), n));
  ASSERT_TRUE(fft_real(xf.data(), ref.data(), imf.data(), n));
  ASSERT_TRUE(ifft(ref.data(), imf.data(), backRef.data(), backImf.data(), n));
  for (int j = 0; j < n; ++j) {
    EXPECT_NEAR(backRe[j], x[j], 1e-12) << j;
    EXPECT_NEAR(backIm[j], 0.0, 1e-12) << j;
    EXPECT_NEAR(backRef[j], xf[j], 1e-4) << j;
    EXPECT_NEAR(backImf[j], 0.0f, 1e-4) << j;
  }

  // A single unit bin comes back as the constant 1/n.
  std::vector<double> unitRe(n, 0.0), unitIm(n, 0.0);
  unitRe[0] = 1.0;
  ASSERT_TRUE(ifft(unitRe.data(), unitIm.data(), backRe.data(), backIm.data(), n));
  EXPECT_NEAR(backRe[n / 2], 1.0 / n, 1e-15);
}

TEST(FFT, OutputMayBeTheInputAndEmptyTransformsWriteNothing) {
  std::vector<double> re = {1.0, 2.0, 3.0, 4.0}, im(4, 0.0);
  ASSERT_TRUE(fft_real(re.data(), re.data(), im.data(), 4));
  EXPECT_DOUBLE_EQ(re[0], 10.0);
  ASSERT_TRUE(ifft(re.data(), im.data(), re.data(), im.data(), 4));
  EXPECT_NEAR(re[3], 4.0, 1e-12);

  double untouched = 7.0;
  EXPECT_TRUE(fft_real(&untouched, &untouched, &untouched, 0));
  EXPECT_TRUE(ifft(&untouched, &untouched, &untouched, &untouched, -1));
  EXPECT_EQ(untouched, 7.0);
}

}  // namespace
