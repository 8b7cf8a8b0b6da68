/*
 * Turns sampled series into new series or changes them in place, and draws the random numbers that
 * feed the noise. Median and average share one window rule that repeats the end values. Every
 * random draw here comes from SimRandom: the normal generators reach it through the uniform one,
 * the noise maker directly, so the number and order of calls determine later results. Both
 * transfer functions supply only a frequency response; a shared helper draws noise, transforms it,
 * multiplies each bin by that response, transforms back and adds the real part to the signal.
 */
#include "Foundation/SimMathSeries.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>

#include "Foundation/FFT.h"
#include "Foundation/SimRandom.h"

namespace {

const double kDefaultGaussianSigma = 0.21233045413237528;
// Because this is e cut to ten digits, switching to std::exp would slightly change the samples.
const double kGaussianBase = 2.718281828;

// Position j of the series limited to [0, n - 1], so that the ends repeat.
int clampIndex(int j, int n) { return std::min(std::max(j, 0), n - 1); }

// One polar Box-Muller draw: a, b uniform in [-1, 1] with 0 < s = a^2 + b^2 < 1, and the factor
// k = sqrt(-2 ln s / s). s = 0 (both draws exactly at the middle) is drawn again: it has no
// finite factor.
void drawPolar(double& a, double& b, double& k) {
  double s = 0.0;
  // The middle is reachable because 16380 / 32760 is exactly 0.5. For example, u1 = 0.75 and u2 =
  // 0.5 give a = 0.5, b = 0, s = 0.25 and k of about 3.33, so a * k is about 1.67.
  do {
    double u1 = 0.0, u2 = 0.0;
    SimMath::GenerateRandom_Uniform(u1);
    SimMath::GenerateRandom_Uniform(u2);
    a = 2.0 * u1 - 1.0;
    b = 2.0 * u2 - 1.0;
    s = a * a + b * b;
  } while (s >= 1.0 || s == 0.0);
  k = std::sqrt(-2.0 * std::log(s) / s);
}

// Makes n noise values in (-1, 1] from the library's generator.
std::vector<double> makeNoise(std::size_t n) {
  std::vector<double> noise(n);
  // A remainder of 0 gives 1 and a remainder of 9999 gives -0.9998.
  for (double& v : noise) v = 1.0 - (SimRandom::Draw() % 10000) * 0.0002;
  return noise;
}

// Filters fresh noise through the frequency response h(w, re, im) (w = k / n for bin k) and adds
// the real part of the result to the signal; then removes the mean when asked.
template <typename Response>
void addFilteredNoise(std::vector<double>& signal, bool removeMean, Response h) {
  const int n = static_cast<int>(signal.size());
  if (n == 0) return;
  // Drawn before the transform is tried, so the random sequence advances by one number per sample
  // even if a transform fails.
  std::vector<double> noise = makeNoise(signal.size());
  std::vector<double> nRe(signal.size()), nIm(signal.size());
  if (fft_real(noise.data(), nRe.data(), nIm.data(), n)) {
    std::vector<double> yRe(signal.size()), yIm(signal.size());
    for (int k = 0; k < n; ++k) {
      const double w = static_cast<double>(k) / n;
      double hRe = 0.0, hIm = 0.0;
      h(w, hRe, hIm);
      SimMath::MultiplyComplexNumbers(hRe, hIm, nRe[k], nIm[k], yRe[k], yIm[k]);
    }
    std::vector<double> outRe(signal.size()), outIm(signal.size());
    if (ifft(yRe.data(), yIm.data(), outRe.data(), outIm.data(), n)) {
      for (int i = 0; i < n; ++i) signal[i] += outRe[i];
    }
  }
  // Runs even when a transform failed and the signal got no noise; the mean taken out includes the
  // signal's own offset.
  if (removeMean) {
    double mean = 0.0;
    SimMath::GetMean(signal.data(), n, mean);
    for (double& v : signal) v -= mean;
  }
}

}  // namespace

namespace SimMath {

void GetMean(double* values, int n, double& mean) {
  if (n <= 0) {
    mean = 0.0;
    return;
  }
  double sum = 0.0;
  for (int i = 0; i < n; ++i) sum += values[i];
  mean = sum / n;
}

double* GetMedian(double* values, int n, int w) {
  double* result = new double[n > 0 ? n : 0];
  const int half = std::max(w / 2, 0);
  // The length is odd, so there is a single middle element: w = 4 gives half = 2 and five values.
  std::vector<double> window(2 * half + 1);
  for (int i = 0; i < n; ++i) {
    // Refilled for each position because nth_element reorders the window.
    for (int j = -half; j <= half; ++j) window[j + half] = values[clampIndex(i + j, n)];
    std::nth_element(window.begin(), window.begin() + half, window.end());
    result[i] = window[half];
  }
  return result;
}

double* GetSmooth(double* values, int n, int w) {
  double* result = new double[n > 0 ? n : 0];
  const int half = std::max(w / 2, 0);
  for (int i = 0; i < n; ++i) {
    double sum = 0.0;
    // With w = 3 and values 1, 4, 7, the first result is (1 + 1 + 4) / 3 = 2.
    for (int j = -half; j <= half; ++j) sum += values[clampIndex(i + j, n)];
    result[i] = sum / w;
  }
  return result;
}

void NormalizeVector(std::vector<double>& v, bool minMax) {
  double lo = 1000000.0;
  double hi = 0.0;
  for (double x : v) {
    if (x < lo) lo = x;
    if (x > hi) hi = x;
  }
  // Needs its own pass, since both extremes must be known before any element is overwritten. 2, 4,
  // 6 become 0, 0.5, 1 with minMax.
  for (double& x : v) x = minMax ? (x - lo) / (hi - lo) : x / hi;
}

double* CreateGaussian(int n, double amplitude, double sigma) {
  double* result = new double[n > 0 ? n : 0];
  const double s = sigma == 0.0 ? kDefaultGaussianSigma : sigma;
  for (int i = 0; i < n; ++i) {
    // The single-sample case avoids 0 / 0; n = 5 gives x = -0.5, -0.25, 0, 0.25, 0.5.
    const double x = n == 1 ? 0.0 : static_cast<double>(i) / (n - 1) - 0.5;
    result[i] = amplitude * std::pow(kGaussianBase, -x * x / (2.0 * s * s));
  }
  return result;
}

double* CreateCumulative(double* values, int n) {
  double* result = new double[n > 0 ? n : 0];
  double sum = 0.0;
  for (int i = 0; i < n; ++i) {
    sum += values[i];
    result[i] = sum;
  }
  return result;
}

void GenerateRandom_Uniform(double& out) { out = (SimRandom::Draw() % 32761) / 32760.0; }

void GenerateRandom_GaussianBoxMuller1D(double& out) {
  double a = 0.0, b = 0.0, k = 0.0;
  // The second number of the pair is dropped, so one call uses up as many uniform draws as the 2D
  // version.
  drawPolar(a, b, k);
  out = a * k;
}

void GenerateRandom_GaussianBoxMuller2D(double& out1, double& out2) {
  double a = 0.0, b = 0.0, k = 0.0;
  drawPolar(a, b, k);
  out1 = a * k;
  out2 = b * k;
}

void GenerateRandom_Gaussian(double& out, const double& scale) {
  do {
    GenerateRandom_GaussianBoxMuller1D(out);
    // Values out of range are redrawn rather than clamped, so they don't pile up at -1 and 1; a
    // larger scale means more redraws.
    out = out * scale;
  } while (!(out >= -1.0 && out <= 1.0));
}

double GetFittsLaw(double w, double d, double a, double b) {
  if (w <= 0.0) return -1.0;
  // With a = 0.1, b = 0.2, d = 7 and w = 1, log2(8) = 3 gives 0.7.
  return a + b * std::log2(d / w + 1.0);
}

void MultiplyComplexNumbers(const double& aRe, const double& aIm, const double& bRe,
                            const double& bIm, double& re, double& im) {
  // Both parts are computed before either is stored, so an output may be the same variable as an
  // input.
  const double r = aRe * bRe - aIm * bIm;
  const double m = aIm * bRe + aRe * bIm;
  re = r;
  im = m;
}

void ApplyHumanTransferFunction(std::vector<double>& signal, double a, double b, double c,
                                bool removeMean) {
  // Returns before any noise is drawn, so the random sequence doesn't advance and the mean stays
  // even with removeMean.
  if (a == 0.0 || b == 0.0 || c == 0.0) return;
  addFilteredNoise(signal, removeMean, [a, b, c](double w, double& re, double& im) {
    // Multiplying by the conjugate 1 - ibw makes the denominator real; at w = 0 the response is
    // simply a.
    const double g = a / (1.0 + b * b * w * w);
    re = g * (std::cos(c * w) + b * w * std::sin(c * w));
    im = g * (std::sin(c * w) - b * w * std::cos(c * w));
  });
}

void ApplyHumanTransferFunction(std::vector<double>& signal, double a, double b, double c, double d,
                                double e, bool removeMean) {
  addFilteredNoise(signal, removeMean, [a, b, c, d, e](double w, double& re, double& im) {
    // In bin 0, with b, c and d non-zero, r, g and theta are 0 and f is 1, so the response is the
    // real number b * b * c * c.
    const double q = b * b * c * c;
    const double p = q + b * c * w * w / (q - b * b * w * w);
    const double r = b * c * c * w - b * b * c * w / (q - b * b * w * w);
    const double delta = std::pow(d * d - w * w, 2) - std::pow(2.0 * d * e * w, 2);
    const double f = d * d * (d * d - w * w) / delta;
    const double g = 2.0 * e * d * d * d * w / delta;
    const double theta = a * w;
    re = (f * p - g * r) * std::cos(theta) + (f * r + g * p) * std::sin(theta);
    im = (g * p - f * r) * std::cos(theta) - (f * p - g * r) * std::sin(theta);
  });
}

}  // namespace SimMath
