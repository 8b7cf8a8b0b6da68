#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <iostream>
#include <memory>
#include <mutex>
#include <streambuf>
#include <string>
#include <thread>
#include <vector>

#include "AudioSource/FileAudioSource.h"
#include "ModuleSpeechRecognition.h"
#include "TestSupport.h"
#include "support/SpeechTestSupport.h"

using Ravelix::ModuleSpeechRecognition;
using State = ModuleSpeechRecognition::ContinuousState;

namespace {

// True once the condition holds, false when it has not within the time.
bool Eventually(const std::function<bool()>& condition, int seconds = 60) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// True when the call returns within the time; a call that hangs ends the test program, since
// the objects it uses cannot be released under it.
bool ReturnsWithin(const std::function<void()>& call, int seconds = 60) {
  auto done = std::make_shared<std::promise<void>>();
  std::future<void> returned = done->get_future();
  std::thread([call, done] {
    call();
    done->set_value();
  }).detach();
  if (returned.wait_for(std::chrono::seconds(seconds)) == std::future_status::ready) return true;
  std::fprintf(stderr, "a call that should return did not return within %d s\n", seconds);
  std::_Exit(1);
}

struct Phrases {
  std::mutex mutex;
  std::vector<std::string> heard;
  static void Add(std::string phrase, void*, void* data) {
    auto* self = static_cast<Phrases*>(data);
    std::lock_guard<std::mutex> lock(self->mutex);
    self->heard.push_back(phrase);
  }
  std::size_t Count() {
    std::lock_guard<std::mutex> lock(mutex);
    return heard.size();
  }
};

// Runs the listening loop on a thread of its own, then closes the device, as a host does.
std::thread ListenOnThread(ModuleSpeechRecognition& recogniser, Phrases& phrases) {
  return std::thread([&recogniser, &phrases] {
    recogniser.RecognizeContinuous(&Phrases::Add, &phrases);
    recogniser.RecognizeContinuousFinish();
  });
}

// A device whose stop fails, and which never delivers anything.
class StubbornSource : public platform::AudioSource {
 public:
  bool StartRecording() override { return true; }
  bool StopRecording() override { return false; }
  int Read(std::int16_t*, int) override { return 0; }
  unsigned GetSampleRate() const override { return 16000; }
};

// A recording, telling how often recording was started and whether it was read from since the
// last start: the listening loop starts recording again after each phrase and then reads while
// it waits for the next one.
class WatchedSource : public platform::AudioSource {
 public:
  struct Counts {
    std::atomic<int> starts{0};
    std::atomic<bool> readSinceStart{false};
  };
  WatchedSource(std::unique_ptr<platform::AudioSource> source, Counts& counts)
      : m_source(std::move(source)), m_counts(counts) {}
  bool StartRecording() override {
    const bool started = m_source->StartRecording();
    m_counts.readSinceStart = false;
    ++m_counts.starts;
    return started;
  }
  bool StopRecording() override { return m_source->StopRecording(); }
  int Read(std::int16_t* buffer, int max) override {
    const int n = m_source->Read(buffer, max);
    m_counts.readSinceStart = true;
    return n;
  }
  unsigned GetSampleRate() const override { return m_source->GetSampleRate(); }

  static platform::AudioSourceOpener Opener(const std::string& path, Counts& counts) {
    return [path, &counts](const std::string& device, unsigned rate) {
      std::unique_ptr<platform::AudioSource> source =
          platform::FileAudioSource::MakeOpener(path)(device, rate);
      return source ? std::make_unique<WatchedSource>(std::move(source), counts) : nullptr;
    };
  }

 private:
  std::unique_ptr<platform::AudioSource> m_source;
  Counts& m_counts;
};

class ContinuousRecognition : public testing::Test {
 protected:
  void SetUp() override {
    speechtest::MakeRecogniserDataDir("sr", {"open the window", "go to the kitchen", "stop"});
  }

  std::unique_ptr<ModuleSpeechRecognition> Recogniser(const std::string& name) {
    auto recogniser =
        std::make_unique<ModuleSpeechRecognition>(ModuleSpeechRecognition::Sphinx_v08);
    recogniser->SetName(name);
    recogniser->SetDataDir("sr");
    recogniser->SetLanguageModel("/commands.jsgf");
    recogniser->SetAcousticModel("/en-us");
    recogniser->SetDictionary("/cmudict-en-us.dict");
    recogniser->Initialize();
    return recogniser;
  }

  vantor::test::ScopedWorkDir m_dir;
};

}  // namespace

// Prepared (1), the loop pauses (2); a resume (3) starts listening (0) and the phrase of the fed
// recording reaches the callback; a pause during the wait for the next speech ends that wait
// without a phrase ("NONSENSE!") and pauses again; a stop (4) ends the loop and the finish
// closes the device (5).
TEST_F(ContinuousRecognition, WalksItsSixStatesOnAFedRecording) {
  ASSERT_TRUE(speechtest::MakeSpeechRaw("go to the kitchen", "kitchen.raw", 0.5, 1.5));
  WatchedSource::Counts device;
  speechtest::ScopedAudioSourceOpener opener(WatchedSource::Opener("kitchen.raw", device));
  auto recogniser = Recogniser("Kitchen");
  ASSERT_EQ(recogniser->GetContinuousState(), State::Stopped);

  testing::internal::CaptureStdout();
  recogniser->RecognizeContinuousPrepare();
  ASSERT_EQ(recogniser->GetContinuousState(), State::PauseRequested);
  Phrases phrases;
  std::thread loop = ListenOnThread(*recogniser, phrases);
  EXPECT_TRUE(Eventually([&] { return recogniser->IsContinuousRecognitionPaused(); }));

  recogniser->ResumeContinuousRecognition();
  EXPECT_TRUE(Eventually([&] { return recogniser->IsContinuousRecognitionRunning(); }));
  EXPECT_TRUE(Eventually([&] { return phrases.Count() == 1; }));

  // Once the loop waits for the next speech (recording started again after the phrase, and read
  // from), a pause ends that wait.
  EXPECT_TRUE(Eventually([&] { return device.starts == 2 && device.readSinceStart; }));
  recogniser->PauseContinuousRecognition();
  EXPECT_TRUE(Eventually([&] { return recogniser->IsContinuousRecognitionPaused(); }));
  recogniser->StopContinuousRecognition();
  loop.join();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(recogniser->GetContinuousState(), State::Stopped);
  ASSERT_EQ(phrases.heard, std::vector<std::string>{"go to the kitchen"});

  const std::vector<std::string> inOrder = {
      "Starting continuous recognition preparation from microphone...\n",
      "SR Kitchen: To be paused.\n",
      "2\t\n",
      "SR Kitchen: Resumed.\n",
      "0\t\n",
      "SR Kitchen: Ready for voice command.\n",
      "go to the kitchen (score: ",
      "SR Kitchen: Ready for voice command.\n",
      "NONSENSE!\n",
      "SR Kitchen: To be paused.\n",
      "SR Kitchen: To be stopped.\n",
      "SR: Stopped recording from mic...\n",
      "Continuous recognition from microphone stopped!\n"};
  std::size_t at = 0;
  for (const std::string& line : inOrder) {
    at = out.find(line, at);
    ASSERT_NE(at, std::string::npos) << "missing in order: " << line << "\n" << out;
    at += line.size();
  }
}

// Each wait has its way out: a loop that was never prepared returns at once, a stop of a stopped
// recogniser changes nothing, and Terminate of a prepared recogniser whose loop never ran closes
// the device itself instead of waiting for a loop.
TEST_F(ContinuousRecognition, WaitsEndWhenNoLoopIsLeftToAnswer) {
  speechtest::MakeSilenceRaw("silence.raw", 0.1);
  speechtest::ScopedAudioSourceOpener opener(platform::FileAudioSource::MakeOpener("silence.raw"));
  auto never = Recogniser("Never");
  Phrases phrases;
  EXPECT_TRUE(ReturnsWithin([&] { never->RecognizeContinuous(&Phrases::Add, &phrases); }));
  never->StopContinuousRecognition();
  never->StopContinuousRecognition_thread();
  EXPECT_EQ(never->GetContinuousState(), State::Stopped);

  auto prepared = Recogniser("Prepared");
  prepared->RecognizeContinuousPrepare();
  ASSERT_EQ(prepared->GetContinuousState(), State::PauseRequested);
  prepared->StopContinuousRecognition_thread();
  testing::internal::CaptureStdout();
  EXPECT_TRUE(ReturnsWithin([&] { prepared->Terminate(); }));
  EXPECT_NE(testing::internal::GetCapturedStdout().find(
                "Continuous recognition from microphone stopped!\n"),
            std::string::npos);
  EXPECT_EQ(prepared->GetContinuousState(), State::Stopped);
  EXPECT_FALSE(prepared->HasDecoder());

  // A loop still running when Terminate comes is stopped; its own thread finishes it.
  auto running = Recogniser("Running");
  running->RecognizeContinuousPrepare();
  std::thread loop = ListenOnThread(*running, phrases);
  running->ResumeContinuousRecognition();
  EXPECT_TRUE(Eventually([&] { return running->IsContinuousRecognitionRunning(); }));
  EXPECT_TRUE(ReturnsWithin([&] { running->Terminate(); }));
  loop.join();
  EXPECT_EQ(running->GetContinuousState(), State::Stopped);
  EXPECT_EQ(phrases.Count(), 0u);
}

// Standard output that hands each piece of text written to a hook, in the thread that writes it
// (the listening loop logs "To be paused." between reading a pause request and answering it).
class HookedOutput : public std::streambuf {
 public:
  explicit HookedOutput(std::function<void(const std::string&)> hook)
      : m_hook(std::move(hook)), m_previous(std::cout.rdbuf(this)) {}
  ~HookedOutput() override { std::cout.rdbuf(m_previous); }
  // Standard output writes into this object; a copy would put its buffer back twice.
  HookedOutput(const HookedOutput&) = delete;
  HookedOutput& operator=(const HookedOutput&) = delete;

 protected:
  std::streamsize xsputn(const char* text, std::streamsize size) override {
    m_hook(std::string(text, static_cast<std::size_t>(size)));
    return size;
  }
  int overflow(int c) override {
    if (c != traits_type::eof()) m_hook(std::string(1, static_cast<char>(c)));
    return traits_type::not_eof(c);
  }

 private:
  std::function<void(const std::string&)> m_hook;
  std::streambuf* m_previous;
};

// The loop's answer to a pause never undoes a request made while it answers: a stop or a resume
// that comes just then is kept.
TEST_F(ContinuousRecognition, RequestsMadeWhileTheLoopAnswersAPauseAreKept) {
  speechtest::MakeSilenceRaw("silence.raw", 0.1);
  speechtest::ScopedAudioSourceOpener opener(platform::FileAudioSource::MakeOpener("silence.raw"));
  auto recogniser = Recogniser("Racing");
  const struct {
    const char* request;
    void (ModuleSpeechRecognition::*make)();
    int answer;
  } cases[] = {
      {"stop", &ModuleSpeechRecognition::StopContinuousRecognition, State::Stopped},
      {"resume", &ModuleSpeechRecognition::ResumeContinuousRecognition, State::Listening},
  };
  for (const auto& c : cases) {
    recogniser->RecognizeContinuousPrepare();
    ASSERT_EQ(recogniser->GetContinuousState(), State::PauseRequested) << c.request;
    std::atomic<bool> armed{true};
    HookedOutput output([&](const std::string& text) {
      if (text.find("To be paused.") != std::string::npos && armed.exchange(false))
        (recogniser.get()->*c.make)();
    });
    Phrases phrases;
    std::thread loop = ListenOnThread(*recogniser, phrases);
    EXPECT_TRUE(Eventually([&] { return recogniser->GetContinuousState() == c.answer; }, 30))
        << c.request << " lost: the state is " << recogniser->GetContinuousState();
    recogniser->StopContinuousRecognition();
    loop.join();
    EXPECT_FALSE(armed) << c.request;
  }
}

// Resuming pauses the recognisers that listen and waits for them only; a stopped one, or a
// prepared one whose loop does not run, is not waited for.
TEST_F(ContinuousRecognition, ResumePausesTheListeningOthersAndWaitsForThemOnly) {
  speechtest::MakeSilenceRaw("silence.raw", 0.1);
  speechtest::ScopedAudioSourceOpener opener(platform::FileAudioSource::MakeOpener("silence.raw"));
  auto stopped = Recogniser("Stopped");
  auto idle = Recogniser("Idle");
  auto listening = Recogniser("Listening");
  auto resumed = Recogniser("Resumed");
  idle->RecognizeContinuousPrepare();
  listening->RecognizeContinuousPrepare();
  resumed->RecognizeContinuousPrepare();
  Phrases phrases;
  std::thread loop = ListenOnThread(*listening, phrases);
  listening->ResumeContinuousRecognition();
  ASSERT_TRUE(Eventually([&] { return listening->IsContinuousRecognitionRunning(); }));

  EXPECT_TRUE(ReturnsWithin([&] { resumed->ResumeContinuousRecognition(); }));
  EXPECT_EQ(listening->GetContinuousState(), State::Paused);
  EXPECT_EQ(resumed->GetContinuousState(), State::ResumeRequested);
  EXPECT_EQ(stopped->GetContinuousState(), State::Stopped);
  EXPECT_EQ(idle->GetContinuousState(), State::PauseRequested);

  // The same from a helper thread.
  listening->ResumeContinuousRecognition();
  ASSERT_TRUE(Eventually([&] { return listening->IsContinuousRecognitionRunning(); }));
  idle->ResumeContinuousRecognition_thread();
  EXPECT_TRUE(Eventually([&] { return idle->GetContinuousState() == State::ResumeRequested; }));
  EXPECT_TRUE(Eventually([&] { return listening->IsContinuousRecognitionPaused(); }));

  listening->StopContinuousRecognition();
  loop.join();
  for (auto* r : {idle.get(), resumed.get()}) EXPECT_TRUE(ReturnsWithin([&] { r->Terminate(); }));
}

// A finish whose device does not stop still releases it and stops the recogniser, so nobody
// waits for a stop that cannot come.
TEST_F(ContinuousRecognition, AFailedFinishStillStops) {
  speechtest::ScopedAudioSourceOpener opener([](const std::string&, unsigned) {
    return std::unique_ptr<platform::AudioSource>(new StubbornSource);
  });
  auto recogniser = Recogniser("Stubborn");
  recogniser->RecognizeContinuousPrepare();
  ASSERT_EQ(recogniser->GetContinuousState(), State::PauseRequested);
  testing::internal::CaptureStdout();
  recogniser->RecognizeContinuousFinish();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Error 029: could not stop recording from mic.\n"), std::string::npos);
  EXPECT_EQ(out.find("Continuous recognition from microphone stopped!"), std::string::npos);
  EXPECT_EQ(recogniser->GetContinuousState(), State::Stopped);
  EXPECT_TRUE(ReturnsWithin([&] { recogniser->Terminate(); }));
}
