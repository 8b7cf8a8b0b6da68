// Brivant-3D, the editor: the toolkit's GUI entry with the editor's application.
#include "Shell/TessivoApp.h"

wxIMPLEMENT_APP(TessivoApp);
