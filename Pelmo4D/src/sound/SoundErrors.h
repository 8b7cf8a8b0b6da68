#pragma once
// Checks of the sound libraries' error states. Each prints a pending error with the code line to
// the standard output and returns true; nothing is thrown.

bool checkALError(const char* codeLine);
bool checkALUTError(const char* codeLine);
// The device error of the current context's device.
bool checkALCError();
