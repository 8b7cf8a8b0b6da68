#pragma once
// The random source of one inverse-kinematics solver: uniform values on the grid
// (r mod 32761) / 32760 in [0, 1] and Gaussian deviates clipped to [-1, 1]. A new source starts
// from a seed drawn from the library's generator (SimRandom), so that a run seeded there repeats
// exactly; Seed restarts it from a given value. Each solver owns its source, so other users of
// random numbers in the process do not disturb a seeded solver.
#include <random>

#include "CopyPolicy.h"

class IKRandom {
 public:
  VANTOR_DEFAULT_COPY_AND_MOVE(IKRandom);
  // Seeded with the next number of the library's generator.
  IKRandom();

  void Seed(unsigned seed) { m_engine.seed(seed); }
  // (r mod 32761) / 32760 for a uniform integer r.
  double Uniform();
  // A standard normal deviate times the spread, drawn again until it lies in [-1, 1].
  double Gaussian(double spread);

 private:
  std::mt19937 m_engine;
};
