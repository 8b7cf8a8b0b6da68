/*
 * Keeps the one process-wide factory through which voice-command recognisers are made, with the
 * PocketSphinx one as its initial value.
 */
#include "VoiceCommandRecogniser.h"

#include <utility>

#include "SphinxVoiceCommandRecogniser.h"

namespace Ravelix {
namespace {

VoiceCommandRecogniser::Factory& installedFactory() {
  // Built at first use, so it is ready even for a caller that runs during static initialisation.
  static VoiceCommandRecogniser::Factory factory =
      [](const VoiceCommandRecogniser::Settings& settings) -> VoiceCommandRecogniser* {
    return new SphinxVoiceCommandRecogniser(settings);
  };
  return factory;
}

}  // namespace

VoiceCommandRecogniser::Factory VoiceCommandRecogniser::SetFactory(Factory factory) {
  // After the swap the parameter holds the previous factory, ready to be returned.
  std::swap(installedFactory(), factory);
  return factory;
}

const VoiceCommandRecogniser::Factory& VoiceCommandRecogniser::GetFactory() {
  return installedFactory();
}

}  // namespace Ravelix
