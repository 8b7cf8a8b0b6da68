#pragma once
// sweep/: a design sweep, its variants run by the same users.
//   VariantSweep   the sweep's command line (this file)
//   SweepRuns      the sweep's folder, its variants' batches, its last lines and page
//   SweepWorkers   the variants' users run in one pool of workers
//   SweepMerge     the merge of a sweep's partials
//   VariantCurves  the share accommodated against the value, on the terminal
//   SweepPage      the sweep's page with the curve
//
// vantor-sim --batch scene scenario [user model ...] --vary name@attribute[.part]=v1,v2,...
//            [--target percent] [the batch's other options]
// vantor-sim --batch scenario [user model ...] --vary scene=file,file,... [...]
//
// A sweep: the batch's users run against every variant of the scene, one number of the scene or
// of the scenario (populations::DesignDimension names it) set to each value in turn, in the order
// given, or each scene file of a list, all of them by the users the command line names when the
// sweep starts. Each variant runs as a batch of its own would (with the batch's options and seed;
// the variants' users run in one pool of workers, SweepWorkers.h, or, when a variant's batch would
// end before its users run, each variant's batch in a process forked from the sweep, one after the
// other) on a copy of the file that holds the number, written into the sweep's
// private folder (host::SweepFolder) with its references to other files leading back to those the
// file names, and writes its own outputs, which name the files the sweep varies rather than the
// copy; its design report is also written into that folder, and the curve is drawn from there,
// never from the outputs another run may write too. Each output's name, the default ones
// included, gets "-<value>" (for a scene file its name without folder and extension) before its
// extension (DesignReport-2.04.xml). With --shard K/N --partial file each variant's batch runs
// shard K's users into a partial of its own beside the file ("file-<value>"), which names the sweep
// and the variant, and the curve is left to the merge (SweepMerge.h).
//
// The terminal's last lines give, per scenario and task, the accommodation curve (the share of
// the users accommodated at each value with its 95 % Wilson band), the first value accommodating
// the target share (--target percent, default 95) or that none does, and each value's paired
// difference from the one before it (VariantCurves.h).
//
// A wrong --vary (a name that matches no element or several, no values, a value that is
// not a number, a scene file that is no scene) or a wrong --target is refused before any user
// runs, with the reason and status 2; so are --shard without --partial and --html or --csv with
// --partial. A variant's batch that is refused (status 2) stops the sweep with that status; one
// that ends with status 1 is kept, and the sweep ends with 1. A signal that ends a variant's batch,
// or that reaches the sweep (passed on to the process running the batches), ends the sweep by it,
// its folder removed.
#include <string>

// Whether the batch's command line asks for a sweep.
bool AsksForSweep(int argc, char** argv);
int RunVariantSweep(int argc, char** argv, const std::string& outputFolder);
