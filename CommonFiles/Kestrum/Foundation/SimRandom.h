#pragma once
// The library's one source of random numbers. Every random draw of the library's own code (the
// noise of the human transfer functions, the inverse-kinematics restarts, random poses and dof
// values, random trees and collision-graph points, wheelchair forces, blind-spot blobs, mouse
// paths) comes from this generator, so that two runs started from the same seed draw the same
// numbers and give the same results. The host seeds it once, before it builds anything (Seed);
// until then it runs from kDefaultSeed, so a host that never seeds is reproducible too. Calls
// from several threads are serialised; their order is then the threads' own.
//
// Not from it: the wheelchair planner's set-up and search (WheelchairPlanner::PrepareForSolving
// and Solve) and the planning library's self-test (OMPL_Planner::Debug_Test) sample from OMPL's
// own generators. Each takes its seed when it is made (a planner's when a wheelchair is loaded),
// from the clock unless WheelchairPlanner::SetRandomSeed came first in the process. The search's
// world steps (dWorldQuickStep) also reorder their constraints with ODE's own generator. Seed
// reaches neither, so two searches may find different motions. Neither the simulation (its
// update, step and task results) nor the host or the editor starts a search: only a direct
// caller of Solve does.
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
