#pragma once
// The series, random-number and human-performance functions of the SimMath namespace: mean,
// moving median and average, normalisation, a sampled Gaussian bell, running sums, uniform and
// normal random numbers over the library's generator (SimRandom), Fitts' law and the two human
// transfer functions that add filtered noise to a sampled movement.
//
// Functions that return a series allocate it with new double[n]; the caller frees it with
// delete[]. The random functions and the transfer functions' noise continue the library's one
// random sequence; none of them seeds it.
#include <vector>

namespace SimMath {

// mean = the sum of the n values / n (0 for n <= 0).
void GetMean(double* values, int n, double& mean);

// Moving median and moving average over the neighbourhood i - w/2 ... i + w/2 of each position
// (integer division; positions outside the series repeat the first or the last value). The
// average divides the neighbourhood's sum by w.
double* GetMedian(double* values, int n, int w);
double* GetSmooth(double* values, int n, int w);

// With minMax: (x - lo) / (hi - lo), else x / hi; lo is the smallest element below 1000000
// (1000000 when there is none), hi the largest element above 0 (0 when there is none).
void NormalizeVector(std::vector<double>& v, bool minMax);

// n samples of amplitude * 2.718281828^(-x^2 / (2 sigma^2)) for x from -0.5 to 0.5; sigma 0
// stands for 0.21233045413237528. A single sample lies at the centre (x = 0).
double* CreateGaussian(int n, double amplitude, double sigma);

// Running sums: element i = values[0] + ... + values[i].
double* CreateCumulative(double* values, int n);

// out = (r mod 32761) / 32760 for the generator's next number r, in [0, 1].
void GenerateRandom_Uniform(double& out);
// Standard normal numbers by the polar Box-Muller method.
void GenerateRandom_GaussianBoxMuller1D(double& out);
void GenerateRandom_GaussianBoxMuller2D(double& out1, double& out2);
// A standard normal number times scale, drawn again until it lies in [-1, 1].
void GenerateRandom_Gaussian(double& out, const double& scale);

// Pointing time a + b log2(d / w + 1); -1 when the target width w is not positive.
double GetFittsLaw(double w, double d, double a, double b);

// (re, im) = (aRe + i aIm) (bRe + i bIm).
void MultiplyComplexNumbers(const double& aRe, const double& aIm, const double& bRe,
                            const double& bIm, double& re, double& im);

// Adds to the signal noise filtered by a e^(icw) / (1 + ibw) (w = k / n for bin k); nothing
// happens when a, b or c is 0. With removeMean the signal's mean is subtracted afterwards.
void ApplyHumanTransferFunction(std::vector<double>& signal, double a, double b, double c,
                                bool removeMean);
// The same with a second-order filter of the five parameters.
void ApplyHumanTransferFunction(std::vector<double>& signal, double a, double b, double c, double d,
                                double e, bool removeMean);

}  // namespace SimMath
