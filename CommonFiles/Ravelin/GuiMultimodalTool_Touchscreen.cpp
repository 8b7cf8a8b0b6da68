/*
 * Passes the module to the base page, keeps its typed pointer and adds no widgets.
 */
#include "GuiMultimodalTool_Touchscreen.h"

#include "ModuleTouchscreen.h"

GuiMultimodalTool_Touchscreen::GuiMultimodalTool_Touchscreen(Ravelix::ModuleTouchscreen* module,
                                                             QWidget* parent)
    : GuiMultimodalTool(module, parent), m_moduleTouchscreen(module) {}
