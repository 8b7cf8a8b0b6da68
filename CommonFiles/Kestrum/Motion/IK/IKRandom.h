#pragma once
// The random source of one inverse-kinematics solver: uniform values on the grid
// (r mod 32761) / 32760 in [0, 1] and Gaussian deviates clipped to [-1, 1]. A new source starts
// from the current time in seconds, so that two runs differ; Seed restarts it from a given value,
// so that a run repeats exactly. Each solver owns its source, so other users of random numbers in
// the process do not disturb a seeded run.
#include <random>

#include "CopyPolicy.h"

class IKRandom {
 public:
  VANTOR_DEFAULT_COPY_AND_MOVE(IKRandom);
  // Seeded with the current time in seconds.
  IKRandom();

  void Seed(unsigned seed) { m_engine.seed(seed); }
  // (r mod 32761) / 32760 for a uniform integer r.
  double Uniform();
  // A standard normal deviate times the spread, drawn again until it lies in [-1, 1].
  double Gaussian(double spread);

 private:
  std::mt19937 m_engine;
};
