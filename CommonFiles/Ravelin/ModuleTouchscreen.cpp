/*
 * Builds a touchscreen module by handing the Touchscreen type to Module and keeping the subtype.
 */
#include "ModuleTouchscreen.h"

namespace Ravelix {

const std::string ModuleTouchscreen::s_vSubTypeToStr[ModuleTouchscreen::kNumSubTypes] = {"NULL"};

ModuleTouchscreen::ModuleTouchscreen(const SubType& subType)
    : Module(Touchscreen), m_subType(subType) {}

}  // namespace Ravelix
