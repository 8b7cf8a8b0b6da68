// Compiled with the Body layer's include root: a Foundation header is found.
#include "Foundation/SimMath.h"

int kestrumLayerProbeAllowed() { return 0; }
