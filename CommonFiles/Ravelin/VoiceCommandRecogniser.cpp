#include "VoiceCommandRecogniser.h"

#include <utility>

namespace Ravelix {
namespace {

VoiceCommandRecogniser::Factory& installedFactory() {
  static VoiceCommandRecogniser::Factory factory;
  return factory;
}

}  // namespace

VoiceCommandRecogniser::Factory VoiceCommandRecogniser::SetFactory(Factory factory) {
  std::swap(installedFactory(), factory);
  return factory;
}

const VoiceCommandRecogniser::Factory& VoiceCommandRecogniser::GetFactory() {
  return installedFactory();
}

}  // namespace Ravelix
