#pragma once
// Whether the process can open windows on a screen. Image windows of the toolkits end the process
// when they are created without a display, so callers ask here first.

namespace platform {

// True when a connection to the default display opens (it is closed again at once).
bool CanOpenWindows();

}  // namespace platform
