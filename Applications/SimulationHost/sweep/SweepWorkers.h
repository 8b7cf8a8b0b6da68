#pragma once
// A design sweep's variants run as one batch's users (VariantSweep.h): in one process forked from
// the sweep, the library starts once and reads the user models once, every variant's scene and
// scenario are loaded and checked as its own batch checks them, then one pool of workers
// (BatchWorkers.h) runs every (variant, user) pair, the variants in their order and each
// variant's users in theirs. A worker loads the scene and the scenario of the variant its next
// user runs when they are not those it holds, quietly, and keeps them for the users after it;
// each user's results are those its variant's own batch gives it. The terminal, the standard
// error and the outputs are those of the variants' batches run one after the other, byte for
// byte: each variant's lines (its line in the sweep, but the first variant's, which the sweep
// shows before it starts this run; the lines its batch writes before its first
// user, its users' lines, its last lines) are shown once its first user's run has ended, in the
// variants' order, and its outputs (or its partial) and its copy of the design report are written
// as soon as its last user's run has ended.
//
// A variant's batch that would end before its users run (a refused command line or output, a
// scenario that does not load, a numbered error of the library's readers), or a shard without
// users, ends this run with kRunAlone before anything is shown or written: the sweep then runs
// each variant's batch on its own (SweepFolder::Run), which says why. A variant whose outputs
// are refused once its users ran (status 2) ends the sweep with it, the later variants not shown.
// A signal stops the pool as it stops a batch: the variant being shown writes what its finished
// users gave and the process ends by the signal; a variant not shown yet never is. Workers that
// cannot be started end the sweep with status 1 after the variant being shown.
#include <string>
#include <vector>

#include "sweep/SweepRuns.h"

namespace host {

// A variant's batch: its command line as RunBatch takes it, what the sweep hands it, and the line
// the terminal shows before it ("Variant 2 of 9: wallShelf@posAbs.z = 2.1").
struct SweepBatch {
  std::vector<std::string> arguments;
  VariantRun run;
  std::string line;
};

// The status with which RunSweepInWorkers says that the variants' batches are to run on their
// own.
extern const int kRunAlone;

// Runs the variants' batches, in a process forked from the sweep for them (SweepFolder::Run);
// returns 2 when a variant's batch ended with 2 (the later ones not run), else 1 when one ended
// with 1, else 0; or kRunAlone as above.
int RunSweepInWorkers(const std::vector<SweepBatch>& batches, const std::string& outputFolder);

}  // namespace host
