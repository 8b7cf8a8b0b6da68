#pragma once
// One-dimensional discrete Fourier transforms of the hearing model and of the human transfer
// functions. Each call plans, runs and releases its own transform; nothing is cached between
// calls. Every array holds n values; the input is copied before the transform runs, so an
// output array may be the input array itself.

// Forward transform (unnormalised) of n real values: re and im receive the n complex bins.
// Always true; n <= 0 writes nothing.
bool fft_real(double* values, double* re, double* im, int n);
bool fft_real(float* values, float* re, float* im, int n);

// Backward transform of n complex bins, divided by n: outRe and outIm receive the n values.
// Always true; n <= 0 writes nothing.
bool ifft(double* re, double* im, double* outRe, double* outIm, int n);
bool ifft(float* re, float* im, float* outRe, float* outIm, int n);
