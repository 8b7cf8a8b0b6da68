#pragma once
// vantor-sim --merge partial [partial ...] [--report file] [--design file] [--html file]
//            [--csv file] [--target percent]
//
// The merge of a design sweep run in shards (vantor-sim --batch ... --vary ... --shard K/N
// --partial file writes a partial per variant, each naming what the sweep varies, its values and
// the variant's own): the partials are grouped by variant, each variant's merged as a batch's
// partials are (BatchRun.h) into its own outputs, named as the one-process sweep names them
// ("-<value>" before the extension), and the sweep's curve lines and, with --html, its page
// follow, byte for byte those of the sweep in one process. Partials of another sweep or of
// another batch (scenario, users, seed, level, limit, ...), a plain batch's partial among a
// sweep's, and a variant that no partial holds are refused before any report is written, with a
// message naming the file or the variant, status 2; so is --target given for a batch's partials,
// and a variant whose partials do not make one whole batch (a shard missing or given twice).
// Each variant's merge runs in a process forked from the merge's (SweepRuns.h), and the curve is
// drawn from the copies of their design reports in the merge's own folder.
#include <string>

// Whether the merge's command line is that of a design sweep's partials (the first partial is a
// variant's, or --target is given).
bool MergesSweep(int argc, char** argv);
int MergeSweep(int argc, char** argv, const std::string& outputFolder);
