#pragma once
// The toolset program (vantor-toolset [configuration.xml]): a Qt application showing the toolset
// dialog on the configuration of its command line (its path made absolute, so that the modules'
// data folders do not depend on the working folder). The modules' messages are shown as message
// boxes. When no haptic device is connected, a simulated grip is, so that the haptics page can be
// tried on any machine. The sign-language player reads its scene and avatar from the working
// folder: run the program where those are.
//
// Uses the running Qt application when there is one. Raises no numbered message of its own.

// Runs the program until its window is closed; returns the application's exit status, or 1
// after writing the reason to standard error when an error leaves the event loop.
int RunToolset(int argc, char** argv);
