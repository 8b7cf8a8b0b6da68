// The player on the engine (each test on an X display of its own): playing a sentence to its
// end with frame recording, the state machine and its listeners, failing loads, sentence lists
// of several sentences, and the sign and non-manual channels of the mixer.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <regex>
#include <stdexcept>
#include <thread>
#include <type_traits>

#include "AvatarChannels.h"
#include "AvatarSignStore.h"
#include "DataBaseManager.h"
#include "KIVENPlayer.h"
#include "MyListener.h"
#include "PrivateDisplay.h"
#include "ProgressLog.h"
#include "Sequencer.h"
#include "animation/ClipTrack.h"
#include "animation/ParallelTrack.h"
#include "core/PelmoException.h"
#include "core/PelmoViewer.h"
#include "math/Vect3.h"
#include "scene/AnimatedObject.h"
#include "support/KIVENTestSupport.h"

namespace {

namespace fs = std::filesystem;

// The player's own listener holds nothing and copies member-wise; the player (viewer, sequencer,
// catalogue) and the sequencer (its lock) are not copied.
static_assert(std::is_copy_constructible_v<KIVEN::MyListener> &&
              std::is_copy_assignable_v<KIVEN::MyListener>);
static_assert(!std::is_copy_constructible_v<KIVEN::KIVENPlayer> &&
              !std::is_copy_constructible_v<KIVEN::Sequencer>);
// The avatar's channels and sign store refer to the avatar, the mixer and the runner only.
static_assert(std::is_copy_assignable_v<KIVEN::AvatarChannels> &&
              std::is_copy_assignable_v<KIVEN::AvatarSignStore>);
using KIVEN::KIVENPlayer;

const char* const kWhereWater = "project/kiven/sentences/where_water.xml";

// Remembers every notification; called on the host's thread and on the render thread.
class RecordingListener : public KIVEN::PlayerListener {
 public:
  void stateChanged(KIVEN::PlayerState state) override {
    std::lock_guard<std::mutex> lock(mutex);
    states.push_back(state);
  }
  void errorOccurred(const std::string& message) override {
    std::lock_guard<std::mutex> lock(mutex);
    errors.push_back(message);
  }
  std::vector<KIVEN::PlayerState> takeStates() {
    std::lock_guard<std::mutex> lock(mutex);
    return std::exchange(states, {});
  }
  std::vector<std::string> takeErrors() {
    std::lock_guard<std::mutex> lock(mutex);
    return std::exchange(errors, {});
  }

 private:
  std::mutex mutex;
  std::vector<KIVEN::PlayerState> states;
  std::vector<std::string> errors;
};

// Polls until the player reports the end (play time -1); returns the largest play time seen, or
// -1 after the timeout.
int playToEnd(KIVENPlayer& player, int timeoutSeconds = 120) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  int latest = 0;
  while (std::chrono::steady_clock::now() < deadline) {
    const int t = player.getPlayTime();
    if (t == -1) return latest;
    latest = std::max(latest, t);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return -1;
}

// The animation names of the clips on a channel of the player's mixer.
std::vector<std::string> clipsOn(KIVENPlayer& player, int channel) {
  std::vector<Pelmo::AnimationTrack*> tracks;
  player.getMixer()->listTracks(tracks, channel);
  std::vector<std::string> names;
  for (Pelmo::AnimationTrack* track : tracks)
    if (auto* clip = dynamic_cast<Pelmo::ClipTrack*>(track)) names.push_back(clip->getAnimName());
  return names;
}

// The avatar's mesh animations as a mesh animations file. While the player is PAUSED the render
// thread serves no calls: the test calls the engine itself then.
std::string exportedAnimations(KIVENPlayer& player, const std::string& file) {
  if (player.getState() == KIVENPlayer::PAUSED)
    player.getAvatar()->exportMeshAnimations(file);
  else
    player.getAvatar()->exportMeshAnimationsTS(file);
  return vantor::test::ReadFile(file);
}

class PlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!display.Started()) GTEST_SKIP() << "Xvfb cannot be started";
    player.reset(new KIVENPlayer(""));
    player->layoutForPCPlayer();
    player->addPlayerListener(&listener);
  }
  void TearDown() override { player.reset(); }

  vantortest::PrivateDisplay display;
  kiven_test::PlayerWorkDir dir;
  RecordingListener listener;
  std::unique_ptr<KIVENPlayer> player;
};

TEST_F(PlayerTest, ASentencePlaysToItsEndWhileFramesAreRecorded) {
  EXPECT_EQ(player->getPlayTime(), -1);
  player->play(500);
  EXPECT_EQ(player->getState(), KIVENPlayer::STOPPED);

  player->loadSingleSentence(kWhereWater);
  EXPECT_EQ(player->getState(), KIVENPlayer::PAUSED);
  EXPECT_EQ(player->getPlayTime(), 0);
  player->pause();
  fs::create_directory(dir.file("frames"));
  player->startFrameRecording(dir.file("frames"), "take");
  player->play(0);
  player->resume();
  EXPECT_GT(playToEnd(*player), 1500);
  player->stopFrameRecording();

  EXPECT_EQ(listener.takeStates(),
            (std::vector<KIVEN::PlayerState>{KIVENPlayer::PAUSED, KIVENPlayer::PLAYING,
                                             KIVENPlayer::STOPPED}));
  EXPECT_TRUE(listener.takeErrors().empty());
  EXPECT_EQ(player->getPlayTime(), -1);
  std::vector<std::string> frames;
  for (const auto& entry : fs::directory_iterator(dir.file("frames")))
    if (entry.path().extension() == ".png") frames.push_back(entry.path().string());
  std::sort(frames.begin(), frames.end());
  ASSERT_GE(frames.size(), 50u);  // 2.1 s of signs at 25 frames a second
  EXPECT_NE(vantor::test::ReadFile(frames[2]), vantor::test::ReadFile(frames[frames.size() / 2]));
  const std::string poses = vantor::test::ReadFile(dir.file("frames/take.animations"));
  EXPECT_NE(poses.find("<skeletal_animation name=\"take\""), std::string::npos);
  // The temporary offset animation of the located sign went with its clip.
  EXPECT_EQ(exportedAnimations(*player, dir.file("all.animations")).find("-offset-"),
            std::string::npos);
}

TEST_F(PlayerTest, StateChangesReachEveryListenerEntryAndPausingFreezesPlayTime) {
  player->addPlayerListener(&listener);  // now listed twice
  player->loadSingleSign(3);
  player->play(0);
  player->pause();
  player->pause();
  // A frame under way when the pause came still advances the time.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const int paused = player->getPlayTime();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(player->getPlayTime(), paused);
  player->resume();
  player->removePlayerListener(&listener);
  player->stop();
  player->stop();
  EXPECT_EQ(player->getPlayTime(), -1);
  EXPECT_EQ(
      listener.takeStates(),
      (std::vector<KIVEN::PlayerState>{
          KIVENPlayer::PAUSED, KIVENPlayer::PAUSED, KIVENPlayer::PLAYING, KIVENPlayer::PLAYING,
          KIVENPlayer::PAUSED, KIVENPlayer::PAUSED, KIVENPlayer::PLAYING, KIVENPlayer::PLAYING}));
  EXPECT_EQ(player->getState(), KIVENPlayer::STOPPED);
}

TEST_F(PlayerTest, FailedLoadsReportTheirErrorAndLeaveThePlayerStopped) {
  const struct {
    std::function<void()> load;
    std::string message;
  } cases[] = {
      {[&] { player->load("absent.sal"); }, "Cannot open SAL file 'absent.sal'"},
      {[&] { player->play("absent.sal", 0); }, "Cannot open SAL file 'absent.sal'"},
      {[&] { player->loadSingleSign(999); },
       "Exception loading some signs:\n\tException loading sign 999: No sign with ID 999 is "
       "available in the disk storage\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    player->loadSingleSentence(kWhereWater);
    listener.takeStates();
    try {
      c.load();
      ADD_FAILURE() << "no exception";
    } catch (const KIVEN::KIVENException& e) {
      EXPECT_EQ(e.getReason(), c.message);
    }
    EXPECT_EQ(player->getState(), KIVENPlayer::STOPPED);
    EXPECT_EQ(listener.takeStates(), std::vector<KIVEN::PlayerState>{KIVENPlayer::STOPPED});
    EXPECT_EQ(player->getPlayTime(), -1);
  }
}

TEST_F(PlayerTest, ASignTheAvatarLacksIsReportedToListenersAndTheListGoesOn) {
  player->loadSingleSign(3);
  player->stop();
  // Behind the catalogue's back: it still counts the sign resident.
  player->getAvatar()->deleteMeshAnimationTS("00003-YES");
  listener.takeStates();
  player->loadSingleSign(3);
  const std::vector<std::string> errors = listener.takeErrors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].rfind("Exception in playing Sign for lemma named '': ", 0), 0u) << errors[0];
  player->play(0);
  EXPECT_NE(playToEnd(*player, 30), -1);
  EXPECT_TRUE(listener.takeErrors().empty());  // the next-sign step finds the end at once
  EXPECT_EQ(listener.takeStates().back(), KIVENPlayer::STOPPED);
}

TEST_F(PlayerTest, AListOfSeveralSentencesPlaysEachOfThem) {
  player->getViewer().activateOffLineMode(25.0f);
  // The list asks for each sentence's natural length, known only once its signs are loaded.
  player->load("project/kiven/sentences/sample.sal");
  EXPECT_EQ(player->getCatalogue().getLoadedSigns(), (std::set<int>{1, 2, 5, 6, 7, 9, 10, 11}));
  player->play(0);
  // The third sentence starts at 7.1 s and lasts 3.7 s.
  EXPECT_GT(playToEnd(*player), 9000);
  EXPECT_TRUE(listener.takeErrors().empty());
}

TEST_F(PlayerTest, SeekingPastTheLastSentenceEndsTheList) {
  player->load("project/kiven/sentences/sample.sal");
  player->play(20000);
  EXPECT_NE(playToEnd(*player, 30), -1);
  EXPECT_EQ(player->getState(), KIVENPlayer::STOPPED);
}

TEST_F(PlayerTest, SignsAndTheirNonManualsTakeTheirChannels) {
  // WATER: located at the centre of the signing space, with the mouth item "mm".
  player->loadSingleSentence(kWhereWater);
  const std::vector<std::string> sign = clipsOn(*player, 1);
  ASSERT_EQ(sign.size(), 1u);
  EXPECT_EQ(sign[0].rfind("00009-WATER-offset-", 0), 0u) << sign[0];
  EXPECT_NE(exportedAnimations(*player, dir.file("all.animations")).find(sign[0]),
            std::string::npos);
  // Located at (0, 0, 0): the index finger works around the middle of the signing space.
  const Pelmo::Vect3 centre = player->getAvatar()->calcAnimCenter(sign[0], {"RightHandIndex4"});
  EXPECT_NEAR(centre.x, 0.0f, 0.03f);
  EXPECT_NEAR(centre.y, 1.35f, 0.03f);
  EXPECT_NEAR(centre.z, 0.29f, 0.03f);
  EXPECT_EQ(clipsOn(*player, 2), std::vector<std::string>{"mouth_mm"});
  EXPECT_EQ(clipsOn(*player, 0), std::vector<std::string>{"idle"});

  player->stop();
  player->useModifiers(false);
  player->loadSingleSentence(kWhereWater);
  for (int channel = 2; channel <= 7; ++channel) {
    for (const std::string& name : clipsOn(*player, channel)) {
      // Only the clip of the first load may still be fading out there.
      EXPECT_EQ(name, "mouth_mm") << channel;
    }
  }
}

TEST_F(PlayerTest, ListsWithoutSentencesStopAtTheFirstFrameOfPlay) {
  kiven_test::writeFile("comments.sal", "# no sentence\n\n  # nor here\r\n");
  kiven_test::writeFile("empty.sal", "");
  for (const char* list : {"comments.sal", "empty.sal"}) {
    SCOPED_TRACE(list);
    player->load(list);
    EXPECT_EQ(player->getState(), KIVENPlayer::PAUSED);
    player->play(0);
    EXPECT_NE(playToEnd(*player, 10), -1);
    EXPECT_EQ(listener.takeStates(),
              (std::vector<KIVEN::PlayerState>{KIVENPlayer::PAUSED, KIVENPlayer::PLAYING,
                                               KIVENPlayer::STOPPED}));
  }
}

// A host's listener that throws from the first STOPPED notification: the one of the list's end,
// inside the engine's frame update.
class ThrowingListener : public KIVEN::PlayerListener {
 public:
  void stateChanged(KIVEN::PlayerState state) override {
    if (state == KIVENPlayer::STOPPED && armed.exchange(false))
      throw std::runtime_error("listener failed");
  }
  void errorOccurred(const std::string&) override {}

 private:
  std::atomic<bool> armed{true};
};

TEST_F(PlayerTest, AnErrorInAFrameUpdateEndsTheListAndThePlayerStaysUsable) {
  ThrowingListener throwing;
  player->addPlayerListener(&throwing);
  player->loadSingleSign(3);
  player->play(0);
  EXPECT_NE(playToEnd(*player, 30), -1);
  EXPECT_EQ(player->getState(), KIVENPlayer::STOPPED);
  EXPECT_EQ(listener.takeErrors(),
            std::vector<std::string>{"Exception while playing the sentence list: listener failed"});

  player->loadSingleSentence(kWhereWater);
  player->play(0);
  EXPECT_GT(playToEnd(*player), 1500);
  EXPECT_TRUE(listener.takeErrors().empty());
  player->removePlayerListener(&throwing);
}

// Once the engine's render thread has ended, the player's calls fail instead of running on the
// stopped engine: also on threads started afterwards, which the system may give that thread's id.
TEST_F(PlayerTest, CallsAfterTheRenderThreadEndedFailOnEveryThread) {
  player->getViewer().stopRendering();
  EXPECT_EQ(std::vector<std::string>(10, "The render thread has stopped"),
            vantor::test::WhatNewThreadsGet([&] { player->layoutForPCPlayer(); }, 10));
  EXPECT_THROW(player->layoutForPCPlayer(), Pelmo::PelmoException);
}

// The WATER sign's animations as a sign of another id and name, without the pose animation of
// its name (an empty pose animation list).
std::string skeletalOnlySign(const std::string& name) {
  std::string text = vantor::test::ReadFile(
      std::string(KIVEN_RUNTIME_DIR) +
      "/media_objects/animations_catalog/KIVEN/things/00009-WATER-sign.animations");
  text = std::regex_replace(text, std::regex("<pose_animation [^>]*/>\n"), "");
  text = std::regex_replace(text, std::regex("name=\"00009-WATER\""), "name=\"" + name + "\"");
  return text;
}

TEST(PlayerCatalogue, ASignWithoutAPoseAnimationPlaysFirstOrLaterInASentence) {
  vantortest::PrivateDisplay display;
  if (!display.Started()) GTEST_SKIP() << "Xvfb cannot be started";
  kiven_test::PlayerWorkDir dir;
  const std::string sign = skeletalOnlySign("00050-DRINK");
  ASSERT_NE(sign.find("<skeletal_animation name=\"00050-DRINK\""), std::string::npos);
  ASSERT_EQ(sign.find("<pose_animation "), std::string::npos);
  dir.addSign("00050-DRINK-sign.animations", sign);
  // Located, so the sign is played through an offset animation made from it.
  const std::string drink =
      "<newLemma lemma=\"DRINK\" idKivenSign=\"50\"><signSpatialLocation>0 0.5 0"
      "</signSpatialLocation><labial>mouth:mm</labial></newLemma>";
  kiven_test::writeFile("drink.xml", "<ORVELT><newSentence>" + drink + "</newSentence></ORVELT>");
  kiven_test::writeFile("hello_drink.xml",
                        "<ORVELT><newSentence><newLemma lemma=\"HELLO\" idKivenSign=\"1\"/>" +
                            drink + "</newSentence></ORVELT>");
  RecordingListener listener;
  KIVENPlayer player("");
  player.addPlayerListener(&listener);

  // First in its sentence: the sign starts as the sentence loads.
  player.loadSingleSentence("drink.xml");
  EXPECT_EQ(player.getState(), KIVENPlayer::PAUSED);
  const std::vector<std::string> clips = clipsOn(player, 1);
  ASSERT_EQ(clips.size(), 1u);
  EXPECT_EQ(clips[0].rfind("00050-DRINK-offset-", 0), 0u) << clips[0];
  player.play(0);
  EXPECT_GT(playToEnd(player, 60), 500);
  // Second: it starts inside a frame update.
  player.loadSingleSentence("hello_drink.xml");
  player.play(0);
  EXPECT_GT(playToEnd(player, 60), 1500);

  EXPECT_TRUE(listener.takeErrors().empty());
  EXPECT_EQ(listener.takeStates(),
            (std::vector<KIVEN::PlayerState>{KIVENPlayer::PAUSED, KIVENPlayer::PLAYING,
                                             KIVENPlayer::STOPPED, KIVENPlayer::PAUSED,
                                             KIVENPlayer::PLAYING, KIVENPlayer::STOPPED}));
}

// The player's progress goes to its log file and the engine's messages to theirs: starting and
// ending a player leaves the terminal without a line from either, and without colour codes.
TEST(PlayerStart, ProgressAndEngineMessagesGoToTheirLogFilesNotTheTerminal) {
  vantortest::PrivateDisplay display;
  if (!display.Started()) GTEST_SKIP() << "Xvfb cannot be started";
  kiven_test::PlayerWorkDir dir;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  {
    KIVENPlayer player("");
    player.layoutForPCPlayer();
  }
  const std::string out = testing::internal::GetCapturedStdout();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(out, "");
  EXPECT_EQ(err.find('\x1b'), std::string::npos) << err;
  EXPECT_EQ(err.find("Exception"), std::string::npos) << err;
  const std::string progress = vantor::test::ReadFile(dir.file(KIVEN::ProgressLine::kFileName));
  EXPECT_NE(progress.find("player init ok..."), std::string::npos) << progress;
  EXPECT_NE(vantor::test::ReadFile(dir.file("pelmo.log")).find("Initializing Pelmo4D subsystem"),
            std::string::npos);
}

// Where no sound output opens, a player with sound fails to start with the engine's reason, and
// one without sound starts and plays a sentence to its end. KIVENRecord, which plays no sound,
// records the sentence there, says so, and ends with status 0.
TEST(PlayerStart, WithoutASoundOutputOnlyAPlayerWithoutSoundStartsAndKIVENRecordRecords) {
  vantortest::PrivateDisplay display;
  if (!display.Started()) GTEST_SKIP() << "Xvfb cannot be started";
  kiven_test::PlayerWorkDir dir;
  setenv("ALSOFT_DRIVERS", "bogus", 1);
  EXPECT_EQ(kiven_test::reasonOf([] { KIVENPlayer player(""); }),
            "Exception initializing the Player: Sound Manager initilization failed!!!");
  {
    KIVENPlayer player("", false);
    player.layoutForPCPlayer();
    player.loadSingleSentence(kWhereWater);
    player.play(0);
    EXPECT_GT(playToEnd(player), 1500);
  }

  const std::string command = std::string(KIVEN_RECORD_PROGRAM) +
                              " project/kiven/sentences/hello_friend.xml frames take > record.txt" +
                              " 2>&1";
  const int status = std::system(command.c_str());
  const std::string output = vantor::test::ReadFile(dir.file("record.txt"));
  ASSERT_TRUE(WIFEXITED(status)) << output;
  EXPECT_EQ(WEXITSTATUS(status), 0) << output;
  EXPECT_NE(output.find("KIVENRecord plays no sound"), std::string::npos) << output;
  int frames = 0;
  for (const auto& entry : fs::directory_iterator(dir.file("frames")))
    if (entry.path().extension() == ".png") ++frames;
  EXPECT_GT(frames, 25) << output;
}

TEST(PlayerStart, AMissingSceneFailsConstructionCleanly) {
  vantortest::PrivateDisplay display;
  if (!display.Started()) GTEST_SKIP() << "Xvfb cannot be started";
  kiven_test::PlayerWorkDir dir(false);
  try {
    KIVENPlayer player("");
    FAIL() << "constructed without a scene";
  } catch (const KIVEN::KIVENException& e) {
    EXPECT_EQ(e.getReason().rfind("Exception initializing the Player: ", 0), 0u) << e.getReason();
  }
  EXPECT_EQ(KIVEN::DataBaseManager::current(), nullptr);
}

}  // namespace
