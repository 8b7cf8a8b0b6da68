#pragma once
// vantor-sim --batch scene scenario [user model ...] --vary name@attribute[.part]=v1,v2,...
//            [--target percent] [the batch's other options]
//
// A sweep: the batch's users run against every variant of the scene, one number of it
// (populations::DesignDimension names it) set to each value in turn, in the order given. Each
// variant runs as a batch of its own (a process of this program, with the batch's options and
// seed) on a copy of the scene file written beside it (a hidden file, removed at the end), and
// writes its own outputs: each output's name, the default ones included, gets "-<value>" before
// its extension (DesignReport-2.04.xml). The terminal's last lines then give, per scenario and
// task, the accommodation curve (the share of the users accommodated at each value with its 95 %
// Wilson band), the first value accommodating the target share (--target, default 95 %) or that
// none does, and each value's paired difference from the one before it (VariantCurves.h).
//
// A wrong specification (a name that matches no element or several, no values, a value that is
// not a number, a scene file that is no scene) or a wrong --target is refused before any user
// runs, with the reason and status 2; so are --shard and --partial, which go with a batch of one
// scene. A variant's batch that is refused (status 2) stops the sweep with that status; one that
// ends with status 1 is kept, and the sweep ends with 1. A signal that ends a variant's batch
// (Ctrl-C reaches both) ends the sweep by it, its variant scene files removed.
#include <string>

// Whether the batch's command line asks for a sweep.
bool AsksForSweep(int argc, char** argv);
int RunVariantSweep(int argc, char** argv, const std::string& outputFolder);
