/*
 * Checks the series functions against values worked out by hand, the random generators by their
 * bounds and moments, and the transfer functions against a plain Fourier sum. Functions that
 * return a new array pass through owned, which takes the array over and hands back a vector for
 * expectSeries to compare. The generators share one random state, so a test that needs repeatable
 * numbers seeds it before the first draw.
 */
#include "Foundation/SimMathSeries.h"

#include <cmath>
#include <complex>
#include <cstdlib>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Foundation/SimRandom.h"

namespace {

const double kPi = 3.141592653589793;

// The guard takes the array before the vector is built, so it is freed even if that allocation
// throws. The array must come from new[] and hold at least n values.
std::vector<double> owned(double* series, int n) {
  std::unique_ptr<double[]> guard(series);
  return std::vector<double>(series, series + n);
}

void expectSeries(const std::vector<double>& actual, const std::vector<double>& expected) {
  // Stops before the loop can read past the shorter vector. The assertion leaves this helper and
  // not the calling test, which goes on with its next line.
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-12) << i;
}

struct WindowCase {
  std::vector<double> values;
  int w;
  std::vector<double> median;
  std::vector<double> smooth;
};

// Ends repeat; an even window covers w + 1 values but the average still divides by w.
TEST(SimMathSeries, MovingMedianAndAverage) {
  // In the first row the window at index 0 holds 5, 5, 1: median 5, average 11 / 3. In the row
  // with w = 2 it holds 1, 1, 2, and 4 / 2 gives 2.
  const std::vector<WindowCase> cases = {
      {{5, 1, 4, 2, 3}, 3, {5, 4, 2, 3, 3}, {11 / 3.0, 10 / 3.0, 7 / 3.0, 3, 8 / 3.0}},
      {{1, 2, 3}, 3, {1, 2, 3}, {4 / 3.0, 2, 8 / 3.0}},
      {{5, 1, 4, 2, 3}, 5, {5, 4, 3, 3, 3}, {4, 17 / 5.0, 3, 13 / 5.0, 3}},
      {{1, 2, 3}, 2, {1, 2, 3}, {2, 3, 4}},
      {{7, -1, 2}, 1, {7, -1, 2}, {7, -1, 2}},
      {{4}, 3, {4}, {4}},
  };
  for (const WindowCase& c : cases) {
    std::vector<double> values = c.values;
    const int n = static_cast<int>(values.size());
    SCOPED_TRACE(::testing::Message() << "n=" << n << " w=" << c.w);
    expectSeries(owned(SimMath::GetMedian(values.data(), n, c.w), n), c.median);
    expectSeries(owned(SimMath::GetSmooth(values.data(), n, c.w), n), c.smooth);
    EXPECT_EQ(values, c.values);  // the input is left alone
  }
}

TEST(SimMathSeries, MeanCumulativeAndNormalisation) {
  std::vector<double> v = {1, 2, 3, 6};
  // Starts at a value that is no valid answer, so a call that left it unwritten would fail the
  // next check.
  double mean = -1;
  SimMath::GetMean(v.data(), 4, mean);
  EXPECT_DOUBLE_EQ(mean, 3.0);
  // An empty series gives 0 and overwrites the 3.0 left from the call before, with no division by
  // the count.
  SimMath::GetMean(v.data(), 0, mean);
  EXPECT_EQ(mean, 0.0);
  expectSeries(owned(SimMath::CreateCumulative(v.data(), 4), 4), {1, 3, 6, 12});

  std::vector<double> a = {1, 2, 3};
  // With true the minimum maps to 0 and the maximum to 1: (2 - 1) / (3 - 1) = 0.5. With false the
  // values are just divided by the maximum, so 1 of 4 becomes 0.25.
  SimMath::NormalizeVector(a, true);
  expectSeries(a, {0, 0.5, 1});
  std::vector<double> b = {1, 2, 4};
  SimMath::NormalizeVector(b, false);
  expectSeries(b, {0.25, 0.5, 1});
  // The minimum ignores values from 1000000 on; the maximum ignores values not above 0.
  std::vector<double> c = {2000000, 3000000};
  // Both values are too large to count, so the minimum works out as 1000000: (2000000 - 1000000) /
  // (3000000 - 1000000) = 0.5.
  SimMath::NormalizeVector(c, true);
  expectSeries(c, {0.5, 1});
  std::vector<double> e = {-4, -2};
  // No value is above 0, so the maximum works out as 0 and the range as 4: (-2 + 4) / 4 = 0.5.
  SimMath::NormalizeVector(e, true);
  expectSeries(e, {0, 0.5});
  std::vector<double> d = {-2, -1};  // no element above 0: divides by 0
  SimMath::NormalizeVector(d, false);
  EXPECT_TRUE(std::isinf(d[0]) && d[0] < 0);
}

// With the default width the bell is at half height a quarter of the range from its centre.
TEST(SimMathSeries, GaussianBell) {
  // The samples sit at 0, 0.25, 0.5, 0.75 and 1, so indices 1 and 3 are a quarter of the range
  // from the peak. A width of 0 selects the default.
  std::vector<double> g = owned(SimMath::CreateGaussian(5, 2.0, 0.0), 5);
  EXPECT_DOUBLE_EQ(g[2], 2.0);
  EXPECT_NEAR(g[1], 1.0, 1e-6);
  EXPECT_NEAR(g[3], 1.0, 1e-6);
  EXPECT_DOUBLE_EQ(g[0], g[4]);
  const double s = 0.21233045413237528;
  // The end lies 0.5 from the centre, hence 0.25 for the squared distance; twice as far as half
  // height gives 2 / 16 = 0.125. The shortened base matters: the full value of e would move the
  // result by about 6e-11, beyond the tolerance.
  EXPECT_NEAR(g[0], 2.0 * std::pow(2.718281828, -0.25 / (2 * s * s)), 1e-12);
  std::vector<double> narrow = owned(SimMath::CreateGaussian(3, 1.0, 0.1), 3);
  EXPECT_NEAR(narrow[0], std::pow(2.718281828, -12.5), 1e-15);
  EXPECT_DOUBLE_EQ(owned(SimMath::CreateGaussian(1, 3.0, 0.0), 1)[0], 3.0);
}

TEST(SimMathSeries, RandomNumbersStayInTheirBoundsAndAreStandardNormal) {
  SimRandom::Seed(12345);
  double u = 0, x = 0, y = 0;
  bool sawZero = false, sawOne = false;
  for (int i = 0; i < 200000; ++i) {
    SimMath::GenerateRandom_Uniform(u);
    ASSERT_GE(u, 0.0);
    ASSERT_LE(u, 1.0);
    // Both bounds are inclusive, and 200000 draws from this seed must hit each of them exactly at
    // least once.
    sawZero |= u == 0.0;
    sawOne |= u == 1.0;
  }
  EXPECT_TRUE(sawZero && sawOne);

  // The bounds stay at -1 and 1 whatever the scale, so a wide bell has to be kept inside them
  // without shifting its mean.
  for (double scale : {0.5, 1.0, 3.0}) {
    double sum = 0;
    for (int i = 0; i < 5000; ++i) {
      SimMath::GenerateRandom_Gaussian(x, scale);
      ASSERT_GE(x, -1.0) << scale;
      ASSERT_LE(x, 1.0) << scale;
      sum += x;
    }
    EXPECT_NEAR(sum / 5000, 0.0, 0.05) << scale;
  }

  // The standard error of a mean over 40000 standard normal values is 0.005, so 0.03 leaves six of
  // them. The mean product of x and y shows that the pair is uncorrelated.
  const int n = 40000;
  double s1 = 0, s2 = 0, q1 = 0, q2 = 0, cross = 0;
  for (int i = 0; i < n; ++i) {
    SimMath::GenerateRandom_GaussianBoxMuller2D(x, y);
    s1 += x;
    s2 += y;
    q1 += x * x;
    q2 += y * y;
    cross += x * y;
  }
  EXPECT_NEAR(s1 / n, 0.0, 0.03);
  EXPECT_NEAR(s2 / n, 0.0, 0.03);
  EXPECT_NEAR(q1 / n, 1.0, 0.05);
  EXPECT_NEAR(q2 / n, 1.0, 0.05);
  EXPECT_NEAR(cross / n, 0.0, 0.03);
  double q = 0;
  for (int i = 0; i < n; ++i) {
    SimMath::GenerateRandom_GaussianBoxMuller1D(x);
    // Box-Muller takes the logarithm of a uniform number, and a draw of 0 there would give an
    // infinity.
    ASSERT_TRUE(std::isfinite(x));
    q += x * x;
  }
  EXPECT_NEAR(q / n, 1.0, 0.05);
}

TEST(SimMathSeries, FittsLawAndComplexProduct) {
  struct Case {
    double w, d, a, b, expected;
  };
  // The time is a + b log2(d / w + 1): for width 10 and distance 30 that is 0.1 + 0.2 * 2 = 0.5. A
  // width of 0 or less gives -1.
  const Case cases[] = {
      {0, 100, 0.2, 0.1, -1}, {-5, 100, 0.2, 0.1, -1}, {10, 30, 0.1, 0.2, 0.5},
      {1, 0, 0.3, 0.7, 0.3},  {2, 14, 0, 1, 3},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(SimMath::GetFittsLaw(c.w, c.d, c.a, c.b), c.expected) << c.w << " " << c.d;

  double re = 0, im = 0;
  SimMath::MultiplyComplexNumbers(1, 2, 3, 4, re, im);
  EXPECT_DOUBLE_EQ(re, -5);
  EXPECT_DOUBLE_EQ(im, 10);
  double ar = 1, ai = 2;  // the result may overwrite an operand
  // Both parts must be computed before either is stored. With the real part already overwritten by
  // -5, the imaginary part would come out as -5 * 4 + 2 * 3 = -14.
  SimMath::MultiplyComplexNumbers(ar, ai, 3, 4, ar, ai);
  EXPECT_DOUBLE_EQ(ar, -5);
  EXPECT_DOUBLE_EQ(ai, 10);
}

std::vector<double> ramp(int n) {
  std::vector<double> v(n);
  for (int i = 0; i < n; ++i) v[i] = 0.5 * i;
  return v;
}

TEST(SimMathSeries, TransferFunctionWithAZeroParameterLeavesTheSignal) {
  for (int which = 0; which < 3; ++which) {
    std::vector<double> signal = ramp(64);
    const double p[3] = {which == 0 ? 0.0 : 1.0, which == 1 ? 0.0 : 2.0, which == 2 ? 0.0 : 3.0};
    // The last argument asks for the mean to be removed, yet the ramp comes back unchanged: a zero
    // parameter ends the call before that step.
    SimMath::ApplyHumanTransferFunction(signal, p[0], p[1], p[2], true);
    EXPECT_EQ(signal, ramp(64)) << which;
  }
  std::vector<double> empty;
  SimMath::ApplyHumanTransferFunction(empty, 1, 2, 3, true);
  SimMath::ApplyHumanTransferFunction(empty, 1, 2, 3, 4, 5, true);
  EXPECT_TRUE(empty.empty());
}

// The noise comes from the library's generator: seeded alike, it is the same noise, filtered by
// a e^(icw) / (1 + ibw) as a plain DFT does it.
TEST(SimMathSeries, FirstOrderTransferFunctionAddsFilteredNoise) {
  // 48 is not a power of two, so a transform padded to 64 samples would not match the sums below.
  const int n = 48;
  const double a = 0.8, b = 3.0, c = 5.0;
  std::vector<double> signal = ramp(n);
  SimRandom::Seed(4242);
  SimMath::ApplyHumanTransferFunction(signal, a, b, c, false);

  SimRandom::Seed(4242);
  std::vector<double> noise(n);
  // Takes one draw per sample, in order, as the seeded call must. The remainder gives steps of
  // 0.0002 from 1.0 down to -0.9998.
  for (double& v : noise) v = 1.0 - (SimRandom::Draw() % 10000) * 0.0002;
  std::vector<std::complex<double>> y(n);
  for (int k = 0; k < n; ++k) {
    std::complex<double> bin;
    for (int j = 0; j < n; ++j) bin += noise[j] * std::polar(1.0, -2 * kPi * j * k / n);
    // The frequency runs from 0 to 47 / 48 without folding the upper half to negative values. The
    // filtered spectrum is therefore not symmetric, and the inverse sum has an imaginary part that
    // real() drops below.
    const double w = static_cast<double>(k) / n;
    y[k] = bin * a * std::polar(1.0, c * w) / std::complex<double>(1.0, b * w);
  }
  for (int i = 0; i < n; ++i) {
    std::complex<double> sum;
    for (int k = 0; k < n; ++k) sum += y[k] * std::polar(1.0, 2 * kPi * i * k / n);
    EXPECT_NEAR(signal[i], 0.5 * i + sum.real() / n, 1e-9) << i;
  }

  // The call does not reseed: a second call adds other noise.
  std::vector<double> again = ramp(n);
  SimMath::ApplyHumanTransferFunction(again, a, b, c, false);
  EXPECT_NE(again, signal);

  std::vector<double> centred = ramp(n);
  // The mean is taken out after the noise is added, so the result as a whole averages to 0.
  SimMath::ApplyHumanTransferFunction(centred, a, b, c, true);
  double mean = 1;
  SimMath::GetMean(centred.data(), n, mean);
  EXPECT_NEAR(mean, 0.0, 1e-12);
}

TEST(SimMathSeries, SecondOrderTransferFunctionChangesTheSignalAndCanRemoveTheMean) {
  std::vector<double> signal = ramp(64);
  SimMath::ApplyHumanTransferFunction(signal, 0.1, 1.0, 2.0, 3.0, 0.2, true);
  double mean = 1, change = 0;
  SimMath::GetMean(signal.data(), 64, mean);
  EXPECT_NEAR(mean, 0.0, 1e-12);
  const std::vector<double> original = ramp(64);
  for (int i = 0; i < 64; ++i) {
    ASSERT_TRUE(std::isfinite(signal[i]));
    // 15.75 is the mean of ramp(64), 0.5 * 63 / 2. A call that did nothing but centre the signal
    // would leave change near 0.
    change += std::fabs(signal[i] - (original[i] - 15.75));
  }
  EXPECT_GT(change, 1e-6);  // noise was added on top of the centred ramp
}

}  // namespace
