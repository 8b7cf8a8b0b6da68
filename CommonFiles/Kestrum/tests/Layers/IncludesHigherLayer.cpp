// Compiled with the Body layer's include root: a Scene header must not be found.
#include "Scene/SceneModel.h"

int kestrumLayerProbeRefused() { return 0; }
