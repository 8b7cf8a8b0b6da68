/*
 * Keeps the one process-wide engine factory, which is null until SetFactory installs one; a later
 * call replaces it.
 */
#include "Simulation/InterfaceUseEngine.h"

namespace {

InterfaceUseEngine::Factory& installedFactory() {
  static InterfaceUseEngine::Factory factory = nullptr;
  return factory;
}

}  // namespace

void InterfaceUseEngine::SetFactory(Factory factory) { installedFactory() = factory; }

InterfaceUseEngine::Factory InterfaceUseEngine::GetFactory() { return installedFactory(); }
