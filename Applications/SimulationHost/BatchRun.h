#pragma once
// The simulation host's batch run and design comparison.
//
//   vantor-sim --batch scene scenario [user model ...] [--limit seconds] [--level 1|2]
//              [--avoidance] [--report file] [--design file] [--design-name name] [--seed N]
//              [--verbose]
//   vantor-sim --compare design-report design-report
//
// --batch runs the scenario in the scene once for each user model (default: every ".usi" file
// in Data/UserModels/, in the order of their numbers) through the simulation cascade, printing a
// line when a user starts, one per task when it ends and one with the user's result, then writes
// the simulation report (joint statistics of every user and their average, default
// "SimulationReport.xml") and a design report of the scene (the scenario and each of its tasks
// with every user's time or "Failed", default "DesignReport.xml"). The banner line and the
// library's log name the seed of the random generator (main takes "--seed N"): two runs with one
// seed write the same reports, byte for byte. The library's log goes to its file only
// ("Kestrum.log"), and to the terminal as well with --verbose. --compare reads two design
// reports and prints, per scenario, the users run in both and the fastest and slowest successful
// times in each design and overall.
//
// Both return the process's exit status: 0 when the batch ran or both reports were read, 1 when
// the scenario did not load or a report could not be read or written, 2 for a wrong command line.
int RunBatch(int argc, char** argv);
int CompareDesigns(int argc, char** argv);
