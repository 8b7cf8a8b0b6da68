/*
 * Adds no widgets to the base page and only keeps the module under its own type as well.
 */
#include "GuiMultimodalTool_GestureRecognition.h"

#include "ModuleGestureRecognition.h"

GuiMultimodalTool_GestureRecognition::GuiMultimodalTool_GestureRecognition(
    Ravelix::ModuleGestureRecognition* module, QWidget* parent)
    : GuiMultimodalTool(module, parent), m_moduleGestureRecognition(module) {}
