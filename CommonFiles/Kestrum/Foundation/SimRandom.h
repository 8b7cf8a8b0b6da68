#pragma once
// The library's one source of random numbers. Every random draw of the library's own code (the
// noise of the human transfer functions, the inverse-kinematics restarts, random poses and dof
// values, random trees and collision-graph points, wheelchair forces, blind-spot blobs, mouse
// paths) comes from this generator, so that two runs started from the same seed draw the same
// numbers and give the same results. The host seeds it once, before it builds anything (Seed);
// until then it runs from kDefaultSeed, so a host that never seeds is reproducible too. Calls
// from several threads are serialised; their order is then the threads' own.
//
// Not from it: the wheelchair planner's searches and the planning library's self-test
// (OMPL_Planner::Debug_Test) sample from OMPL's own generators, and the search's world steps
// (dWorldQuickStep) reorder their constraints with ODE's own generator. A search started by
// WheelchairPlanner::SolveSeeded (as the simulation's drives are) starts all three from a seed
// drawn from this generator, so that it repeats with the run; a plain Solve takes each
// generator's seed from when it was made (from the clock unless WheelchairPlanner::SetRandomSeed
// came first in the process).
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
  // The destructor sets the sequence back: a copy would do it again, undoing later draws.
  VANTOR_NO_COPY_NO_MOVE(KeepSequence);
  KeepSequence();
  ~KeepSequence();

 private:
  std::mt19937 m_saved;
};

}  // namespace SimRandom
