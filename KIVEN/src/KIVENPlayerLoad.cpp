// The player's loading: sentence lists, single sentences and single signs, the signs they need,
// and the generation of sentence lists.
#include <set>
#include <string>

#include "DataBaseManager.h"
#include "KIVENException.h"
#include "KIVENPlayer.h"
#include "ORVELT.h"
#include "SAL.h"
#include "Sequencer.h"
#include "core/PelmoViewer.h"

namespace KIVEN {

template <typename Build>
void KIVENPlayer::loadList(Build build) {
  if (state != STOPPED) stopSequence();
  SAL list;
  // True when the builder made the list's signs resident itself.
  if (!build(list)) _loadRequiredSigns(list);
  _changeState(PAUSED);
  // The first sign starts on the render thread, at the start of a frame, as rendering pauses:
  // nothing of the engine runs beside the clip and offset animation being made.
  try {
    onEngine([&] {
      viewer->pauseRendering();
      sequencer->setSentences(list);
    });
  } catch (...) {
    const std::string reason = reasonOf(std::current_exception());
    try {
      stopSequence();
    } catch (...) {
      _changeState(STOPPED);
    }
    throw KIVENException("Exception starting the loaded sentence list: " + reason);
  }
}

void KIVENPlayer::load(const std::string& sentenceListFile) {
  loadList([&](SAL& list) {
    // Each sentence's signs are made resident before its natural length is measured.
    list.load(sentenceListFile, [this](const ORVELT& sentence) { _loadRequiredSigns(sentence); });
    return true;
  });
}

void KIVENPlayer::loadSingleSentence(const std::string& signSentenceFile) {
  loadList([&](SAL& list) {
    list.loadSingleSentence(signSentenceFile);
    return false;
  });
}

void KIVENPlayer::loadSingleSign(int signId) {
  loadList([&](SAL& list) {
    list.loadSingleSign(signId);
    return false;
  });
}

void KIVENPlayer::_loadRequiredSigns(const SAL& list) {
  for (const auto& entry : list.sentences) _loadRequiredSigns(entry.second);
}

void KIVENPlayer::_loadRequiredSigns(const ORVELT& sentence) {
  std::set<int> ids;
  for (const SignEntry& sign : sentence.signs) ids.insert(sign.id);
  catalogue->loadSigns(ids);
}

void KIVENPlayer::generateSAL(const std::string& inputList, const std::string& outputFile,
                              float pause) {
  SAL::generate(inputList, outputFile, pause,
                [this](const ORVELT& sentence) { _loadRequiredSigns(sentence); });
}

}  // namespace KIVEN
