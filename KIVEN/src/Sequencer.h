#pragma once
#include <cstddef>
#include <mutex>
#include <string>

#include "SAL.h"
#include "Support/CopyPolicy.h"
#include "math/Vect3.h"
#include "scene/ObjectListener.h"

namespace KIVEN {

class KIVENPlayer;

// Turns a sentence list into animation. An object listener of the avatar, so the engine calls it
// on the render thread every frame before the avatar's tracks are evaluated: it keeps the play
// time and, whenever the sign channel (1) of the player's mixer has run dry, starts the next sign
// of the current sentence: a clip of the sign's catalogue animation played at the sentence's
// speed, moved into the signing space by a temporary offset animation when the sign has a
// location, with its non-manual clips on channels 2 to 6. When a sentence has no more signs the
// sequencer waits for the next sentence's start, or ends the list and tells the player to stop.
//
// Owned by the player; holds a copy of the list. Every entry point takes the re-entrant
// sequencer lock (taken before the mixer's own locks). Errors while starting a sign's clip go to
// the player's listeners and the list goes on; any other error of a frame update ends the list
// (the player is told of the error and becomes STOPPED). Nothing is thrown into the engine.
class Sequencer : public Pelmo::ObjectListener {
 public:
  // A copy would share the player back-reference and iterate the original's sentence list.
  VANTOR_NO_COPY_NO_MOVE(Sequencer);
  explicit Sequencer(KIVENPlayer& player);
  ~Sequencer() override;

  void updating(float time, float dt) override;
  void destroying() override {}

  // Copies the list, rewinds to 0 and starts the first sign.
  void setSentences(const SAL& list);
  // Empties the list and blends the sign channels out.
  void reset();
  // Play time t; positions on the first sentence starting at or after t, whose first sign starts
  // once its start is reached.
  void seek(float t);
  float getPlayTime();

  Pelmo::Vect3 signingSpaceMin;
  Pelmo::Vect3 signingSpaceMax;

 private:
  void step(float dt);
  void resetUnlocked();
  void resetIterators();
  void _playCurrentSign();
  // Plays the current sign's clip on channel 1; false when it failed (reported to listeners).
  bool startManualClip(const SignEntry& sign);
  void blendOutSignChannels();
  bool atEndOfSentence() const;
  void finishList();
  void abandonList(const std::string& reason);

  KIVENPlayer& player;
  SAL sentences;
  float playTime;
  SAL::Sentences::iterator currentSentence;
  std::size_t currentSign;
  // The current sentence's first sign waits for the sentence's start (after a seek).
  bool signPending;
  // A list was handed over and has not ended: reaching its end stops the player, even when it
  // holds no sentence.
  bool listActive;
  std::recursive_mutex sequencerLock;
};

}  // namespace KIVEN
