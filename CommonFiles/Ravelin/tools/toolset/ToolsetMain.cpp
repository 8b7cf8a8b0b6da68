// vantor-toolset: the modality tools' own window.
//   vantor-toolset [configuration.xml]
// See ToolsetProgram.h.
#include "ToolsetProgram.h"

int main(int argc, char** argv) { return RunToolset(argc, argv); }
