/*
 * Fixes the base type to Braille and takes the back-end name from a table indexed by the sub-type.
 */
#include "ModuleBraille.h"

namespace Ravelix {

const std::string ModuleBraille::s_vSubTypeToStr[ModuleBraille::kNumSubTypes] = {"NVDA_v20100219"};

ModuleBraille::ModuleBraille(const SubType& subType) : Module(Braille), m_subType(subType) {}

std::string ModuleBraille::GetSubTypeStr() const { return s_vSubTypeToStr[m_subType]; }
}  // namespace Ravelix
