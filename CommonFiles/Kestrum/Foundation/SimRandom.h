#pragma once
// The library's one source of random numbers. Every random draw of the library (the noise of the
// human transfer functions, the inverse-kinematics restarts, random poses and dof values, random
// trees and collision-graph points, wheelchair forces, blind-spot blobs, mouse paths) comes from
// this generator, so that two runs started from the same seed draw the same numbers and give the
// same results. The host seeds it once, before it builds anything (Seed); until then it runs
// from kDefaultSeed, so a host that never seeds is reproducible too. Calls from several threads
// are serialised; their order is then the threads' own.
#include <random>

#include "CopyPolicy.h"

namespace SimRandom {

// The seed of a generator that nobody has seeded.
const unsigned kDefaultSeed = 1;
// The largest value Draw returns (2^31 - 1).
const int kMaximum = 2147483647;

// Restarts the sequence from the seed.
void Seed(unsigned seed);
// The seed the sequence last started from.
unsigned GetSeed();
// The next number of the sequence, uniform in [0, kMaximum].
int Draw();

// While it lives, the sequence goes on as usual; when it goes, the sequence is back where it was
// when it was made, as if nothing had been drawn meanwhile: for work whose draws must not change
// what the rest of a run draws (building what was only put off). Draws of other threads
// meanwhile are taken back too.
class KeepSequence {
 public:
  VANTOR_NO_COPY_NO_MOVE(KeepSequence);
  KeepSequence();
  ~KeepSequence();

 private:
  std::mt19937 m_saved;
};

}  // namespace SimRandom
