#include "Body/BoneHuman.h"

namespace {

BoneHuman* g_current = nullptr;

}  // namespace

BoneHuman* BoneHuman::GetCurrent() { return g_current; }

void BoneHuman::SetCurrent(BoneHuman* human) { g_current = human; }
