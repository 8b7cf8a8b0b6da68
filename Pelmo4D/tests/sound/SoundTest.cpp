// Sound: the viewer's source pools, whole-file and streamed playing, and a stream heard through
// OpenAL Soft's wave-file output. Needs an X display (a viewer is started).
#include <gtest/gtest.h>

#include <AL/al.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>
#include <vector>

#include "FreshProcess.h"
#include "core/PelmoViewer.h"
#include "scene/PelmoScene.h"
#include "scene/SceneObject.h"
#include "sound/AudioSource.h"
#include "support/EngineTestSupport.h"

using namespace Pelmo;

namespace {

const char* const kTone = "media/sounds/tone_440.wav";
const char* const kChord = "media/sounds/chord_3s.ogg";

// A viewer started in a working folder whose pelmo.cfg asks for the given pool sizes.
class SoundViewer {
 public:
  SoundViewer(int staticSources, int movingSources) {
    dir.writeFile("pelmo.cfg",
                  "[Ogre]\nshadow_technique=NONE\nshadow_far_distance=0\n\n"
                  "[OpenAL]\nstatic_sources=" +
                      std::to_string(staticSources) +
                      "\nmoving_sources=" + std::to_string(movingSources) + "\n");
  }
  void start() { viewer.init(true, ""); }
  ~SoundViewer() { viewer.shutdown(); }
  std::string log() const { return vantor::test::ReadFile(dir.file("pelmo.log")); }

  pelmo_test::EngineWorkDir dir;
  PelmoViewer viewer;
};

// Waits up to the time-out for the condition.
template <typename Condition>
bool waitFor(Condition condition, int timeoutMillis) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMillis);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// Largest absolute sample of a WAV file of 16-bit integer or 32-bit float samples (the wave
// output writes float samples in the extensible format); -1 when the
// file cannot be read.
double peakOfWave(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0) return -1.0;
  uint16_t format = 0, bits = 0;
  for (size_t at = 12; at + 8 <= bytes.size();) {
    uint32_t size = 0;
    std::memcpy(&size, &bytes[at + 4], 4);
    const char* body = &bytes[at + 8];
    if (std::memcmp(&bytes[at], "fmt ", 4) == 0) {
      std::memcpy(&format, body, 2);
      std::memcpy(&bits, body + 14, 2);
    } else if (std::memcmp(&bytes[at], "data", 4) == 0) {
      const size_t available = std::min<size_t>(size, bytes.size() - at - 8);
      double peak = 0.0;
      if (bits == 32 && (format == 3 || format == 0xFFFE)) {  // float, maybe "extensible"
        for (size_t i = 0; i + 4 <= available; i += 4) {
          float v = 0;
          std::memcpy(&v, body + i, 4);
          peak = std::max(peak, std::fabs(static_cast<double>(v)));
        }
      } else if (bits == 16) {
        for (size_t i = 0; i + 2 <= available; i += 2) {
          int16_t v = 0;
          std::memcpy(&v, body + i, 2);
          peak = std::max(peak, std::fabs(v / 32768.0));
        }
      }
      return peak;
    }
    at += 8 + size + (size & 1);
  }
  return -1.0;
}

}  // namespace

TEST(SoundTest, StaticPoolPlaysWholeFilesAndWarnsWhenAllAreBusy) {
  SoundViewer sound(3, 2);
  sound.start();
  ASSERT_EQ(3u, sound.viewer.getStaticSources().size());
  ASSERT_EQ(2u, sound.viewer.getMovingSources().size());

  for (int i = 0; i < 3; ++i) sound.viewer.playSound(kTone, AudioFile::STATIC, true);
  for (AudioSource* source : sound.viewer.getStaticSources()) {
    EXPECT_TRUE(source->isSourcePlaying()) << source->getName();
    ALint looping = AL_FALSE;
    alGetSourcei(source->getSourceName(), AL_LOOPING, &looping);
    EXPECT_EQ(AL_TRUE, looping);
  }
  EXPECT_EQ(std::string::npos, sound.log().find("Warning!!!"));

  sound.viewer.playSound("media/sounds/other.wav", AudioFile::STATIC, false);
  EXPECT_NE(
      std::string::npos,
      sound.log().find(
          "Warning!!! There are no free Audio Sources to play file 'media/sounds/other.wav'"));
  for (AudioSource* source : sound.viewer.getStaticSources())
    EXPECT_TRUE(source->isSourcePlaying());

  // Moving sources are free until a scene object plays on them; stopping frees the static ones.
  EXPECT_EQ(sound.viewer.getMovingSources()[0], sound.viewer.searchFreeMovingAudioSource());
  sound.viewer.stopAllSounds();
  for (AudioSource* source : sound.viewer.getStaticSources())
    EXPECT_FALSE(source->isSourcePlaying());

  sound.viewer.setAudioGain(0.0f);
  ALfloat gain = 1.0f;
  alGetListenerf(AL_GAIN, &gain);
  EXPECT_EQ(0.0f, gain);
}

TEST(SoundTest, NoFreeMovingSourceIsLoggedAndGivesNull) {
  SoundViewer sound(1, 1);
  sound.start();
  AudioSource* moving = sound.viewer.searchFreeMovingAudioSource();
  ASSERT_NE(nullptr, moving);
  moving->load(kTone, false);
  moving->setLoop(true);
  moving->play();
  EXPECT_EQ(nullptr, sound.viewer.searchFreeMovingAudioSource());
  EXPECT_NE(std::string::npos,
            sound.log().find("Warning!!! There are no free Moving Audio Sources!!!"));
}

TEST(SoundTest, BadRequestsArePrintedAndChangeNothing) {
  SoundViewer sound(1, 0);
  sound.start();
  struct Case {
    const char* file;
    AudioFile::AudioLoadMode mode;
    const char* printed;
  };
  const Case cases[] = {
      {"media/sounds/tone_440.wav", AudioFile::STREAMING,
       "media/sounds/tone_440.wav is not an OGG file.\n"},
      {"media/sounds/missing.ogg", AudioFile::STREAMING, "could not open the OGG file. \n"},
      {"media/sounds/missing.wav", AudioFile::STATIC,
       "loading file media/sounds/missing.wav failed!\n"},
      {"pelmo.cfg.ogg", AudioFile::STREAMING, ""},
  };
  std::ofstream("pelmo.cfg.ogg") << "not an ogg stream";
  for (const Case& c : cases) {
    testing::internal::CaptureStdout();
    sound.viewer.playSound(c.file, c.mode, false);
    const std::string out = testing::internal::GetCapturedStdout();
    if (*c.printed != '\0') {
      EXPECT_NE(std::string::npos, out.find(c.printed)) << c.file;
    }
    // Nothing was loaded, so there is nothing to play.
    EXPECT_NE(std::string::npos, out.find("cannot play the source: buffer name invalid.\n"))
        << c.file << "\n"
        << out;
    EXPECT_FALSE(sound.viewer.getStaticSources()[0]->isPlaying());
  }
}

TEST(SoundTest, StreamPlaysToItsEndAndCanBeReplayed) {
  SoundViewer sound(1, 0);
  sound.start();
  AudioSource* source = sound.viewer.getStaticSources()[0];
  testing::internal::CaptureStdout();
  // On a fresh source the loop flag goes to the looping property, not to the stream's thread;
  // the stream then switches the property off, so it plays the file once.
  sound.viewer.playSound(kChord, AudioFile::STREAMING, true);
  EXPECT_TRUE(source->isStreaming());
  EXPECT_FALSE(source->isStreamLooping());
  ALint looping = AL_TRUE;
  alGetSourcei(source->getSourceName(), AL_LOOPING, &looping);
  EXPECT_EQ(AL_FALSE, looping);
  EXPECT_TRUE(waitFor([&] { return source->isPlaying(); }, 2000));
  // 3 s of sound in two fills of 128 KiB and one short one; the thread ends after the last.
  EXPECT_TRUE(waitFor([&] { return !source->hasRunningThread(); }, 8000));
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(std::string::npos, out.find("StreamingSourceThread::execute() started."));
  const size_t reseek = out.find("\nOGG file re-seeked.\n");
  ASSERT_NE(std::string::npos, reseek) << out;
  EXPECT_LT(reseek, out.find("\nProgram thread normal termination.\n"));

  // A second play of the same stream runs one new thread, looping now that the source last
  // held a stream; a stop ends it within a second.
  testing::internal::CaptureStdout();
  sound.viewer.playSound(kChord, AudioFile::STREAMING, true);
  EXPECT_TRUE(source->isStreamLooping());
  EXPECT_TRUE(waitFor([&] { return source->isSourcePlaying(); }, 2000));
  sound.viewer.stopStaticSounds();
  EXPECT_TRUE(waitFor([&] { return !source->hasRunningThread(); }, 1500));
  out = testing::internal::GetCapturedStdout();
  EXPECT_NE(std::string::npos, out.find("requesting the thread to stop..."));
  EXPECT_FALSE(source->isPlaying());
}

TEST(SoundTest, StreamedOggIsHeardOnTheWaveOutput) {
  if (vantor::test::RanInAFreshProcess()) return;  // OpenAL keeps the first settings it reads
  SoundViewer sound(1, 0);
  const std::string wave = sound.dir.file("al_out.wav");
  sound.dir.writeFile("alsoft.conf", "[general]\ndrivers = wave\n[wave]\nfile = " + wave + "\n");
  const vantor::test::ScopedEnvironmentVariable conf("ALSOFT_CONF",
                                                     sound.dir.file("alsoft.conf").c_str());
  vantor::test::ScopedEnvironmentVariable drivers("ALSOFT_DRIVERS", "wave");
  sound.start();
  AudioSource* source = sound.viewer.getStaticSources()[0];
  sound.viewer.playSound(kChord, AudioFile::STREAMING, false);
  EXPECT_TRUE(waitFor([&] { return source->isPlaying(); }, 2000));
  EXPECT_TRUE(waitFor([&] { return !source->hasRunningThread(); }, 8000));
  sound.viewer.shutdown();  // closes the device, which completes the file
  drivers.Set("null");
  EXPECT_GT(peakOfWave(wave), 0.05);
}

TEST(SoundTest, SceneObjectSoundsFollowTheObjectOnMovingSources) {
  SoundViewer sound(1, 2);
  sound.start();
  PelmoScene* scene = sound.viewer.createScene("sounds");
  sound.viewer.showScene(scene);
  SceneObject* bell = scene->createObject("bell");
  bell->setTranslation(4, 0, 0);
  bell->setAudioGain(0.5f);
  bell->setAudioRollOff(3.0f);
  bell->playSound(kTone, AudioFile::STATIC, true);
  ASSERT_EQ(1, bell->getSoundCount());
  AudioSource* source = sound.viewer.getMovingSources()[0];
  ALfloat value = 0.0f;
  alGetSourcef(source->getSourceName(), AL_GAIN, &value);
  EXPECT_EQ(0.5f, value);
  alGetSourcef(source->getSourceName(), AL_ROLLOFF_FACTOR, &value);
  EXPECT_EQ(3.0f, value);

  // A frame places the playing source at the object.
  sound.viewer.update(0.0f);
  sound.viewer.update(0.04f);
  ALfloat p[3] = {0, 0, 0};
  alGetSourcefv(source->getSourceName(), AL_POSITION, p);
  EXPECT_EQ(4.0f, p[0]);

  // A changed gain is for the next sound; with both moving sources busy a third plays nowhere.
  bell->setAudioGain(0.25f);
  alGetSourcef(source->getSourceName(), AL_GAIN, &value);
  EXPECT_EQ(0.5f, value);
  bell->playSound(kTone, AudioFile::STATIC, true);
  bell->playSound(kTone, AudioFile::STATIC, true);
  EXPECT_EQ(2, bell->getSoundCount());

  // Stopped sources leave the list at the next frame; stopSounds empties it at once.
  source->stop();
  sound.viewer.update(0.08f);
  EXPECT_EQ(1, bell->getSoundCount());
  bell->stopSounds();
  EXPECT_EQ(0, bell->getSoundCount());
  EXPECT_FALSE(sound.viewer.getMovingSources()[1]->isSourcePlaying());
}
