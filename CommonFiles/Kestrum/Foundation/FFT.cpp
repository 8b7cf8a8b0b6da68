#include "Foundation/FFT.h"

#include <fftw3.h>

namespace {

// Runs one transform of n complex values; in(i, re, im) fills input bin i, out(i, re, im) takes
// result bin i. A new plan is made (estimate mode) and released for every call.
template <typename In, typename Out>
void transform(int n, int sign, In in, Out out) {
  fftw_complex* src = static_cast<fftw_complex*>(fftw_malloc(sizeof(fftw_complex) * n));
  fftw_complex* dst = static_cast<fftw_complex*>(fftw_malloc(sizeof(fftw_complex) * n));
  for (int i = 0; i < n; ++i) in(i, src[i][0], src[i][1]);
  fftw_plan plan = fftw_plan_dft_1d(n, src, dst, sign, FFTW_ESTIMATE);
  fftw_execute(plan);
  for (int i = 0; i < n; ++i) out(i, dst[i][0], dst[i][1]);
  fftw_destroy_plan(plan);
  fftw_free(src);
  fftw_free(dst);
}

template <typename T>
bool forwardReal(T* values, T* re, T* im, int n) {
  if (n <= 0) return true;
  transform(
      n, FFTW_FORWARD,
      [values](int i, double& r, double& m) {
        r = values[i];
        m = 0.0;
      },
      [re, im](int i, double r, double m) {
        re[i] = static_cast<T>(r);
        im[i] = static_cast<T>(m);
      });
  return true;
}

template <typename T>
bool backward(T* re, T* im, T* outRe, T* outIm, int n) {
  if (n <= 0) return true;
  const double scale = 1.0 / n;
  transform(
      n, FFTW_BACKWARD,
      [re, im](int i, double& r, double& m) {
        r = re[i];
        m = im[i];
      },
      [outRe, outIm, scale](int i, double r, double m) {
        outRe[i] = static_cast<T>(r * scale);
        outIm[i] = static_cast<T>(m * scale);
      });
  return true;
}

}  // namespace

bool fft_real(double* values, double* re, double* im, int n) {
  return forwardReal(values, re, im, n);
}
bool fft_real(float* values, float* re, float* im, int n) { return forwardReal(values, re, im, n); }

bool ifft(double* re, double* im, double* outRe, double* outIm, int n) {
  return backward(re, im, outRe, outIm, n);
}
bool ifft(float* re, float* im, float* outRe, float* outIm, int n) {
  return backward(re, im, outRe, outIm, n);
}
