/*
 * Hands the module to the base page, which builds the display, and keeps a second pointer of the
 * derived module type.
 */
#include "GuiMultimodalTool_Braille.h"

#include "ModuleBraille.h"

GuiMultimodalTool_Braille::GuiMultimodalTool_Braille(Ravelix::ModuleBraille* module,
                                                     QWidget* parent)
    : GuiMultimodalTool(module, parent), m_moduleBraille(module) {}
