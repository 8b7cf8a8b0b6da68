/*
 * Walks a list of timed sentences on the engine's frame updates and puts one sign clip after
 * another on the player's mixer. An updating call takes the lock and runs step, which advances the
 * play time and then waits, jumps to the next sentence, moves to the next sign or ends the list.
 * _playCurrentSign starts the sign it is left on or, past the last one, blends the channels out.
 * currentSentence points into the sequencer's own copy of the list, so code that replaces or
 * clears that map must reposition it before the next step.
 */
#include "Sequencer.h"

#include <iostream>
#include <iterator>
#include <vector>

#include "AvatarChannels.h"
#include "DataBaseManager.h"
#include "KIVENException.h"
#include "KIVENPlayer.h"
#include "NonManualModifiers.h"
#include "ProgressLog.h"
#include "animation/ClipTrack.h"
#include "animation/OffsetAnimationGenerator.h"
#include "animation/ParallelTrack.h"
#include "animation/SpeedModulatedTrack.h"
#include "scene/AnimatedObject.h"

namespace KIVEN {

namespace {

// Channel 0 has no constant here: the idle animation plays there and has to survive when the sign
// channels are blended out.
constexpr int kSignChannel = 1;
constexpr int kFirstModifierChannel = 2;
constexpr int kLastChannel = 7;

// Deletes a temporary offset animation from the avatar when the clip that plays it dies.
class AnimKillHook : public Pelmo::AnimationTrack::DestructionHook {
 public:
  // A copy would delete the avatar's temporary animation a second time.
  VANTOR_NO_COPY_NO_MOVE(AnimKillHook);
  // The name is copied because the caller's string is a local; the avatar is held by reference and
  // must outlive the track.
  AnimKillHook(Pelmo::AnimatedObject& object, const std::string& name)
      : avatar(object), animation(name) {}
  void trackDestroyed() override {
    KIVEN::ProgressLine() << "Removing temporary animation '" << animation << "'" << std::endl;
    // Runs while the track tree is evaluated, inside the engine's frame update.
    try {
      avatar.deleteMeshAnimation(animation);
    } catch (...) {
      std::cerr << "Exception removing temporary animation '" << animation
                << "': " << reasonOf(std::current_exception()) << std::endl;
    }
  }

 private:
  Pelmo::AnimatedObject& avatar;
  std::string animation;
};

// The location, from [-1, 1] per axis, mapped into the box between low and high.
Pelmo::Vect3 signingSpacePoint(const Pelmo::Vect3& location, const Pelmo::Vect3& low,
                               const Pelmo::Vect3& high) {
  // Linear and not clamped: -1 gives lo, 1 gives hi, and values beyond land outside the box. For y
  // between 1.0 and 1.7, a location of 0.5 gives 1.0 + 0.7 * 1.5 / 2 = 1.525.
  const auto map = [](float l, float lo, float hi) { return lo + (hi - lo) * (l + 1.0f) / 2.0f; };
  return Pelmo::Vect3(map(location.x, low.x, high.x), map(location.y, low.y, high.y),
                      map(location.z, low.z, high.z));
}

}  // namespace

Sequencer::Sequencer(KIVENPlayer& owner)
    : signingSpaceMin(-0.4f, 1.0f, 0.18f),
      signingSpaceMax(0.4f, 1.7f, 0.4f),
      player(owner),
      playTime(0.0f),
      currentSentence(sentences.sentences.end()),
      currentSign(0),
      signPending(false),
      listActive(false) {
  // On the still empty list this sets the sequencer's own members and prints a warning, without
  // reaching for the player's mixer as resetIterators would.
  seek(0.0f);
}

Sequencer::~Sequencer() = default;

float Sequencer::getPlayTime() {
  std::lock_guard<std::recursive_mutex> lock(sequencerLock);
  return playTime;
}

void Sequencer::setSentences(const SAL& list) {
  std::lock_guard<std::recursive_mutex> lock(sequencerLock);
  if (&list != &sentences) sentences = list;
  playTime = 0.0f;
  listActive = true;
  // Must follow the assignment, which leaves currentSentence pointing into the old map's contents.
  // It also starts the first sign at once, even if that sentence's start time is later than 0.
  resetIterators();
}

void Sequencer::reset() {
  std::lock_guard<std::recursive_mutex> lock(sequencerLock);
  resetUnlocked();
}

// For callers that already hold the lock. With the map empty, resetIterators ends in
// _playCurrentSign finding no sign, and that is what blends the channels out.
void Sequencer::resetUnlocked() {
  sentences.sentences.clear();
  listActive = false;
  playTime = 0.0f;
  resetIterators();
}

void Sequencer::seek(float t) {
  std::lock_guard<std::recursive_mutex> lock(sequencerLock);
  playTime = t;
  // With sentences at 0, 3 and 7, seeking to 2 selects the one at 3, and step waits there for the
  // play time to catch up. Seeking to 20 gives end(), which makes the next step finish an active
  // list.
  const SAL::Sentences::iterator found = sentences.sentences.lower_bound(t);
  if (found == sentences.sentences.end()) {
    std::cerr << "Warning, no signs for this sentence. Sign Iterator (m_CurrentSignIt) not "
                 "initialized."
              << std::endl;
    currentSentence = found;
    signPending = false;
    return;
  }
  // Already on that sentence's first sign (as after a load): nothing to start again.
  signPending = !(found == currentSentence && currentSign == 0);
  currentSentence = found;
  currentSign = 0;
}

void Sequencer::resetIterators() {
  currentSentence = sentences.sentences.begin();
  currentSign = 0;
  signPending = false;
  if (currentSentence == sentences.sentences.end())
    std::cerr << "Resetting iterators: Warning, no signs for this sentence. Sign Iterator "
                 "(m_CurrentSignIt) not initialized."
              << std::endl;
  _playCurrentSign();
}

bool Sequencer::atEndOfSentence() const {
  // The end test comes first because the end iterator must not be dereferenced.
  return currentSentence == sentences.sentences.end() ||
         currentSign >= currentSentence->second.signs.size();
}

void Sequencer::updating(float, float dt) {
  std::lock_guard<std::recursive_mutex> lock(sequencerLock);
  // An error leaving this call would end the engine's render thread.
  try {
    step(dt);
  } catch (...) {
    abandonList(reasonOf(std::current_exception()));
  }
}

void Sequencer::step(float dt) {
  // A play time of exactly -1 restarts at 0 instead of advancing by dt.
  playTime = playTime == -1.0f ? 0.0f : playTime + dt;
  if (currentSentence == sentences.sentences.end()) {
    // An empty list, or one sought past its last sentence: nothing more to play.
    if (listActive) finishList();
    return;
  }
  if (currentSentence->first > playTime) return;

  const SAL::Sentences::iterator next = std::next(currentSentence);
  // A sentence whose start has come cuts off what is left of the current one. One sentence is
  // taken per frame: with starts 0, 2 and 4 and a play time of 4.5, the first frame moves to 2 and
  // the following one to 4.
  if (next != sentences.sentences.end() && next->first <= playTime) {
    KIVEN::ProgressLine() << "Jumping to the next sentence..." << std::endl;
    currentSentence = next;
    currentSign = 0;
    signPending = false;
    _playCurrentSign();
    return;
  }
  // Has to come before the channel checks below: after a seek the channel may be dry, and they
  // would step past the first sign without playing it.
  if (signPending) {
    signPending = false;
    _playCurrentSign();
    return;
  }

  std::vector<Pelmo::AnimationTrack*> signTracks;
  player.mixer->listTracks(signTracks, kSignChannel);
  const bool starving = player.mixer->areStarving(kSignChannel);
  if (currentSign >= currentSentence->second.signs.size()) {
    if (next != sentences.sentences.end()) {
      // Between sentences: the last sign fades out and the next sentence starts at its time.
      if (starving) blendOutSignChannels();
      return;
    }
    KIVEN::ProgressLine() << "No more signs..." << std::endl;
    if (starving) _playCurrentSign();
    // Reached a frame after the last sign ran out. With two signs, currentSign goes from 1 to 2
    // and the channels blend out; the next frame finds 2 >= 2 and ends the list here.
    finishList();
  } else if (signTracks.empty() || starving) {
    // An empty channel moves on just like a starving one, so a sign whose clip could not be
    // started does not hold up the list.
    KIVEN::ProgressLine() << "Jumping to next sign..." << std::endl;
    ++currentSign;
    _playCurrentSign();
  }
}

// The list is emptied before the state changes, so a listener that throws on STOPPED leaves
// nothing to play, and the cleared listActive keeps the next frame from finishing the list again.
void Sequencer::finishList() {
  resetUnlocked();
  player._changeState(STOPPED);
}

void Sequencer::abandonList(const std::string& reason) {
  const std::string message = "Exception while playing the sentence list: " + reason;
  std::cerr << message << std::endl;
  // A failing reset is caught here so that the player is still told of the original error.
  try {
    resetUnlocked();
  } catch (...) {
    std::cerr << "Exception resetting the sequencer: " << reasonOf(std::current_exception())
              << std::endl;
  }
  player._stopAfterError(message);
}

void Sequencer::blendOutSignChannels() {
  player.mixer->blendOutTracks(player.blendTime, kSignChannel);
  if (player.modifiersEnabled)
    for (int channel = kFirstModifierChannel; channel <= kLastChannel; ++channel)
      player.mixer->blendOutTracks(player.blendTime, channel);
  // The speed factor belongs to the sentence just played; what follows runs at normal speed until
  // another sign sets its own.
  player.masterTrack->setSpeedFactor(1.0f);
}

void Sequencer::_playCurrentSign() {
  if (atEndOfSentence()) {
    blendOutSignChannels();
    return;
  }
  const float speed = currentSentence->second.speed;
  const SignEntry& sign = currentSentence->second.signs[currentSign];
  player.masterTrack->setSpeedFactor(speed);
  KIVEN::ProgressLine() << "Going to play sign '" << sign.lemma << "' with speed " << speed
                        << std::endl;
  // Without its manual clip a sign gets no non-manual clips either. The failure has already been
  // reported, and a later step moves on.
  if (!startManualClip(sign)) return;
  if (player.modifiersEnabled) {
    AvatarChannels channels(*player.avatar, *player.mixer, player.blendTime);
    NonManualModifiers::apply(sign.nonManuals, channels);
  }
}

// For a located sign, generates a shifted copy of the catalogue animation and plays that in its
// place. The string temporary stays empty until the copy exists, and so decides both whether the
// clip needs a hook and whether a failure has something to delete.
bool Sequencer::startManualClip(const SignEntry& sign) {
  const DataBaseManager* catalogue = DataBaseManager::current();
  std::string animation = catalogue != nullptr ? catalogue->getAnimationName(sign.id) : "";
  KIVEN::ProgressLine() << "ID " << sign.id << " -> '" << animation << "'" << std::endl;
  Pelmo::AnimatedObject& avatar = *player.avatar;
  std::string temporary;
  try {
    if (sign.hasSpatialLocation()) {
      // The right hand is always moved and measured, the left one just for two-handed signs;
      // switches and bones must agree on that.
      const std::vector<bool> switches{true, sign.handsNumber == 2};
      std::vector<std::string> bones{"RightHandIndex4"};
      if (switches[1]) bones.push_back("LeftHandIndex4");
      const Pelmo::Vect3 centre = avatar.calcAnimCenter(animation, bones);
      const Pelmo::Vect3 target =
          signingSpacePoint(sign.spatialLocation, signingSpaceMin, signingSpaceMax);
      // The shift carries the centre of the index fingers' movement to the target. With the
      // default box, location (0, 0, 0) means the point (0, 1.35, 0.29).
      temporary =
          player.offsetGenerator->generateAnim(&avatar, animation, target - centre, switches);
      animation = temporary;
    }
    Pelmo::ClipTrack* clip =
        avatar.newClipAnimationTrack(animation, false, player.blendTime, false);
    // Catalogue animations get no hook, because later signs play them again.
    if (!temporary.empty()) clip->setDestructionHook(new AnimKillHook(avatar, temporary));
    player.mixer->blendClipTracksTo(clip, player.blendTime, kSignChannel);
  } catch (...) {
    // The engine's errors and the renderer's own alike.
    const std::string reason = reasonOf(std::current_exception());
    if (!temporary.empty()) avatar.deleteMeshAnimation(temporary);
    player._fireErrorOccurred("Exception in playing Sign for lemma named '" + sign.lemma +
                              "': " + reason);
    return false;
  }
  return true;
}

}  // namespace KIVEN
