/*
 * Fixes the base type to GestureRecognition and keeps the sub-type, for which the table has one
 * text.
 */
#include "ModuleGestureRecognition.h"

namespace Ravelix {

const std::string
    ModuleGestureRecognition::s_vSubTypeToStr[ModuleGestureRecognition::kNumSubTypes] = {"NULL"};

ModuleGestureRecognition::ModuleGestureRecognition(const SubType& subType)
    : Module(GestureRecognition), m_subType(subType) {}

}  // namespace Ravelix
