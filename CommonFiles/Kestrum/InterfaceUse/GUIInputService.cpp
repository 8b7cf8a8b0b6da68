#include "InterfaceUse/GUIInputService.h"

#include "InterfaceUse/XTestInputService.h"

namespace {

GUIInputService* g_installed = nullptr;

}  // namespace

GUIInputService& GUIInputService::Current() {
  if (g_installed) return *g_installed;
  static XTestInputService defaultService;
  return defaultService;
}

GUIInputService* GUIInputService::SetCurrent(GUIInputService* service) {
  GUIInputService* previous = g_installed;
  g_installed = service;
  return previous;
}
