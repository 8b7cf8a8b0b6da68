#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "KIVENException.h"
#include "PlayerListener.h"
#include "PlayerState.h"
#include "Support/CopyPolicy.h"

namespace Pelmo {
class AnimatedObject;
class CameraObject;
class OffsetAnimationGenerator;
class ParallelTrack;
class PelmoViewer;
class RenderThread;
class SpeedModulatedTrack;
}  // namespace Pelmo

namespace KIVEN {

class AvatarSignStore;
class FrameCalls;
class DataBaseManager;
class MyListener;
class ORVELT;
class SAL;
class Sequencer;

// The sign-language player. Owns one engine viewer with its own render thread, which shows the
// scene "project/kiven/KIVEN.scene" with the signing avatar "Brisala" (hair and eyes hung on its
// bones) seen through the camera "Camera1"; builds the avatar's track mixer (channel 0 the
// looping idle clip, 1 the manual sign, 2 to 6 the non-manual components); scans the sign
// catalogue and makes it the process-wide one; and plays sentence lists, single sign sentences or
// single signs through its sequencer, which runs on the render thread. Files are read relative to
// the working folder.
//
// The player owns its viewer, sequencer, catalogue, offset generator and track tree; listeners
// stay their adders'. It can be neither copied nor moved. Host calls come on one thread;
// listeners are called on it or on the render thread.
//
// The constructor throws KIVENException "Exception initializing the Player: <reason>" when the
// engine or the scene fails (nothing is left running), and lets the catalogue scan's exceptions
// through (DataBaseManager). The load operations pass on the exceptions of the sentence readers
// (ORVELT, SAL) and of the catalogue, and throw KIVENException when the loaded list cannot be
// started; after any failed load the player is STOPPED with nothing loaded. Engine work the
// player runs for its host throws the engine's PelmoException, never the renderer's own
// exceptions. An error of the sequencer's frame update ends the list: the listeners are told of
// it and the player becomes STOPPED, ready for the next load.
class KIVENPlayer {
 public:
  // A copy would delete the viewer, the sequencer and the listeners twice.
  VANTOR_NO_COPY_NO_MOVE(KIVENPlayer);
  using PlayerState = KIVEN::PlayerState;
  static constexpr PlayerState STOPPED = KIVEN::STOPPED;
  static constexpr PlayerState PAUSED = KIVEN::PAUSED;
  static constexpr PlayerState PLAYING = KIVEN::PLAYING;
  static const float DEFAULT_BLEND_TIME;
  static const char* const SCENE_FILE;

  // An empty handle opens a window of the engine's own; any other text names the window to draw
  // into. The engine starts with sound; without a sound output that opens, construction fails.
  explicit KIVENPlayer(const std::string& windowHandle);
  // The same; withSound false starts the engine without sound (a player that only records its
  // frames needs none), so it starts where no sound output opens.
  KIVENPlayer(const std::string& windowHandle, bool withSound);
  // Stops, detaches the track tree from the avatar, stops the engine and deletes what it owns.
  virtual ~KIVENPlayer();

  // Avatar at the origin facing the camera at (0, 0.52, 2) with a field of view of 0.2616667.
  void layoutForPCPlayer();
  void useModifiers(bool enabled) { modifiersEnabled = enabled; }

  void load(const std::string& sentenceListFile);
  void loadSingleSentence(const std::string& signSentenceFile);
  void loadSingleSign(int signId);
  // Nothing when STOPPED; else seeks to startMs and, when PAUSED, resumes.
  void play(int startMs);
  void play(const std::string& sentenceListFile, int startMs);
  void pause();
  void resume();
  void stop();
  // -1 when STOPPED, else the sequencer's play time in whole milliseconds.
  int getPlayTime();
  // The engine's simulated time in whole seconds, in microseconds.
  long getSimulatedTime();
  PlayerState getState() const { return state; }

  void addPlayerListener(PlayerListener* listener);
  void removePlayerListener(PlayerListener* listener);
  void removeAllListeners();

  // Off-line frames at 25 per second into folder/base<number>.png, and the avatar's poses into
  // folder/base.animations (animation named base).
  void startFrameRecording(const std::string& folder, const std::string& baseName);
  void stopFrameRecording();

  // Writes a sentence list of the input's sentence files with `pause` seconds between them.
  void generateSAL(const std::string& inputList, const std::string& outputFile, float pause);

  // For hosts that look inside (tests, tools).
  Pelmo::PelmoViewer& getViewer() const { return *viewer; }
  Pelmo::AnimatedObject* getAvatar() const { return avatar; }
  Pelmo::ParallelTrack* getMixer() const { return mixer; }
  DataBaseManager& getCatalogue() const { return *catalogue; }

 private:
  friend class Sequencer;

  void initEngine(const std::string& windowHandle, bool withSound);
  void buildMixer();
  void shutdownEngine();
  // Stops what plays and loads the list made by `build` (see load).
  template <typename Build>
  void loadList(Build build);
  void stopSequence();
  void resumePlaying();
  void _changeState(PlayerState newState);
  void _fireErrorOccurred(const std::string& message);
  // On the render thread, after the sequencer dropped its list because of an error: tells the
  // listeners and becomes STOPPED, whatever the listeners throw.
  void _stopAfterError(const std::string& message);
  void _loadRequiredSigns(const SAL& list);
  void _loadRequiredSigns(const ORVELT& sentence);
  // Runs the engine call on the render thread between two frames (at once on that thread),
  // paused or not. Errors come out as KIVENException or Pelmo::PelmoException.
  void onEngine(const std::function<void()>& call);
  Pelmo::RenderThread* renderThread() const;

  std::atomic<PlayerState> state;
  std::unique_ptr<Pelmo::PelmoViewer> viewer;
  std::unique_ptr<FrameCalls> frameCalls;
  Pelmo::AnimatedObject* avatar;
  Pelmo::CameraObject* camera;
  Pelmo::ParallelTrack* mixer;  // owned by the master track
  std::unique_ptr<Pelmo::SpeedModulatedTrack> masterTrack;
  std::unique_ptr<Pelmo::OffsetAnimationGenerator> offsetGenerator;
  std::vector<PlayerListener*> listeners;
  std::string idleAnimation;
  float blendTime;
  bool modifiersEnabled;
  std::unique_ptr<MyListener> myListener;
  std::unique_ptr<Sequencer> sequencer;
  std::unique_ptr<AvatarSignStore> signStore;
  std::unique_ptr<DataBaseManager> catalogue;
};

}  // namespace KIVEN
