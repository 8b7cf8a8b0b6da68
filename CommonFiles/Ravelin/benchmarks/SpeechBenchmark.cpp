// Speech synthesis and recognition through the modality modules against the bare libraries, on
// the same texts and the same recordings. Each row compares two ways, a and b (named in the row:
// "Module:Bare" is the module against the bare library), run in turns 15 times each, so that the
// machine's changing load reaches both alike. It reports the real-time factors "RTF_a" and
// "RTF_b" (wall time divided by the duration of the audio made or decoded; below 1 is faster than
// real time) and the ratio "a/b" of each turn: the median, and the smallest and largest (_min,
// _max). Audio is made with eSpeak NG and sox in a temporary folder, where the modules also write
// their logs; the modules' players and microphones are replaced by a silent player and the
// recordings.
#include <benchmark/benchmark.h>
#include <err.h>
#include <espeak-ng/speak_lib.h>
#include <festival/festival.h>
#include <pocketsphinx.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "../tests/support/SpeechTestSupport.h"
#include "AudioOutput/AudioOutput.h"
#include "AudioSource/FileAudioSource.h"
#include "BenchmarkFolder.h"
#include "ModuleSpeechRecognition.h"
#include "ModuleSpeechSynthesis.h"

using Ravelix::ModuleSpeechRecognition;
using Ravelix::ModuleSpeechSynthesis;

namespace {

const char* const kText = "Please open the window, then go to the kitchen and stop.";
const char* const kRecording = "window.raw";  // "please open the window", 16 kHz

struct Fixture {
  std::unique_ptr<ModuleSpeechSynthesis> festival;
  std::unique_ptr<ModuleSpeechSynthesis> eSpeak;
  std::unique_ptr<ModuleSpeechRecognition> grammar;
  std::unique_ptr<ModuleSpeechRecognition> languageModel;
  ps_decoder_t* bareGrammar = nullptr;
  ps_decoder_t* bareLanguageModel = nullptr;
  double recordingSeconds = 0;
};

Fixture* g_fixture = nullptr;

std::unique_ptr<ModuleSpeechRecognition> recogniser(const std::string& languageModel) {
  auto module = std::make_unique<ModuleSpeechRecognition>(ModuleSpeechRecognition::Sphinx_v08);
  module->SetDataDir("sr");
  module->SetLanguageModel(languageModel);
  module->SetAcousticModel("/en-us");
  module->SetDictionary("/cmudict-en-us.dict");
  module->Initialize();
  return module;
}

ps_decoder_t* bareDecoder(const char* flag, const std::string& model) {
  cmd_ln_t* config = cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", "sr/en-us", flag, model.c_str(),
                                 "-dict", "sr/cmudict-en-us.dict", nullptr);
  ps_decoder_t* decoder = ps_init(config);
  cmd_ln_free_r(config);
  return decoder;
}

using Clock = std::chrono::steady_clock;

// One side of a comparison: runs once and returns the seconds of audio it made or decoded.
using Side = std::function<double()>;

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void report(benchmark::State& state, const std::string& name, const std::vector<double>& values) {
  state.counters[name] = median(values);
  state.counters[name + "_min"] = *std::min_element(values.begin(), values.end());
  state.counters[name + "_max"] = *std::max_element(values.begin(), values.end());
}

// Runs a and b in turns, state.range(0) times each, a first in even repetitions and b first in
// odd ones, so that a drift of the machine's load reaches both alike. Reports the real-time
// factor of each (wall time / seconds of audio) and the ratio a/b of each repetition: median,
// smallest and largest.
void compare(benchmark::State& state, const Side& a, const Side& b) {
  std::vector<double> rtfA, rtfB, ratio;
  auto timed = [](const Side& side) {
    const auto start = Clock::now();
    const double audio = side();
    return std::chrono::duration<double>(Clock::now() - start).count() / audio;
  };
  for (auto _ : state) {
    for (long r = 0; r < state.range(0); ++r) {
      double x = 0, y = 0;
      if (r % 2 == 0) {
        x = timed(a);
        y = timed(b);
      } else {
        y = timed(b);
        x = timed(a);
      }
      rtfA.push_back(x);
      rtfB.push_back(y);
      ratio.push_back(x / y);
    }
  }
  report(state, "RTF_a", rtfA);
  report(state, "RTF_b", rtfB);
  report(state, "a/b", ratio);
}

double festivalBare() {
  EST_Wave wave;
  festival_text_to_wave(kText, wave);
  return double(wave.num_samples()) / wave.sample_rate();
}

// What SayText does, with the seconds of audio it made.
double speakWithModule(ModuleSpeechSynthesis& module) {
  unsigned rate = 0;
  const std::vector<std::int16_t> samples = module.Synthesize(kText, rate);
  platform::PlayAudio(samples, rate);
  return double(samples.size()) / rate;
}

int collectBare(short* samples, int count, espeak_EVENT* events) {
  if (samples && count > 0)
    static_cast<std::vector<short>*>(events->user_data)
        ->insert(static_cast<std::vector<short>*>(events->user_data)->end(), samples,
                 samples + count);
  return 0;
}

double eSpeakBare() {
  std::vector<short> samples;
  espeak_SetSynthCallback(&collectBare);
  espeak_Synth(kText, std::char_traits<char>::length(kText) + 1, 0, POS_CHARACTER, 0,
               espeakCHARS_UTF8, nullptr, &samples);
  return double(samples.size()) / 22050.0;
}

// The bare library: the recording decoded as one utterance in pieces, as the module does.
double decodeBare(ps_decoder_t* decoder) {
  std::FILE* file = std::fopen(kRecording, "rb");
  ps_start_utt(decoder);
  short block[2048];
  std::size_t n = 0;
  while ((n = std::fread(block, 2, 2048, file)) > 0) ps_process_raw(decoder, block, n, 0, 0);
  ps_end_utt(decoder);
  std::fclose(file);
  int32 score = 0;
  benchmark::DoNotOptimize(ps_get_hyp(decoder, &score));
  return g_fixture->recordingSeconds;
}

// The library's one-call file decoding, which the module does not use.
double decodeBareOneCall(ps_decoder_t* decoder) {
  std::FILE* file = std::fopen(kRecording, "rb");
  ps_decode_raw(decoder, file, -1);
  std::fclose(file);
  int32 score = 0;
  benchmark::DoNotOptimize(ps_get_hyp(decoder, &score));
  return g_fixture->recordingSeconds;
}

double decodeModule(ModuleSpeechRecognition& module) {
  std::string phrase;
  module.RecognizeRawDataFromFile(kRecording, phrase);
  return g_fixture->recordingSeconds;
}

// One utterance from the "microphone" (the recording), stop after 1 s of silence: the speech
// detection pass while recording, then the decoding of the recorded file.
double microphoneModule(ModuleSpeechRecognition& module) {
  platform::AudioSourceOpener previous =
      platform::SetAudioSourceOpener(platform::FileAudioSource::MakeOpener(kRecording));
  std::string phrase;
  module.RecognizeFromMicrophone(ModuleSpeechRecognition::StopAfterSilence, 1.0, phrase, nullptr,
                                 nullptr);
  platform::SetAudioSourceOpener(previous);
  return double(speechtest::SampleCount("tmpAudio.raw")) / 16000.0;
}

void BM_Festival(benchmark::State& s) {
  compare(
      s, [] { return speakWithModule(*g_fixture->festival); }, festivalBare);
}
void BM_ESpeak(benchmark::State& s) {
  compare(
      s, [] { return speakWithModule(*g_fixture->eSpeak); }, eSpeakBare);
}
void BM_Grammar(benchmark::State& s) {
  compare(
      s, [] { return decodeModule(*g_fixture->grammar); },
      [] { return decodeBare(g_fixture->bareGrammar); });
}
void BM_GrammarMicrophone(benchmark::State& s) {
  compare(
      s, [] { return microphoneModule(*g_fixture->grammar); },
      [] { return decodeBare(g_fixture->bareGrammar); });
}
void BM_GrammarOneCall(benchmark::State& s) {
  compare(
      s, [] { return decodeBareOneCall(g_fixture->bareGrammar); },
      [] { return decodeBare(g_fixture->bareGrammar); });
}
void BM_LanguageModel(benchmark::State& s) {
  compare(
      s, [] { return decodeModule(*g_fixture->languageModel); },
      [] { return decodeBare(g_fixture->bareLanguageModel); });
}

// Each row: a = the first named, b = the second; 15 repetitions of each, interleaved.
const long kRepetitions = 15;
void row(void (*run)(benchmark::State&), const char* name) {
  benchmark::RegisterBenchmark(name, run)
      ->Arg(kRepetitions)
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond);
}

void registerRows() {
  row(BM_Festival, "Festival/Module:Bare");
  row(BM_ESpeak, "ESpeak/Module:Bare");
  row(BM_Grammar, "Grammar/Module:Bare");
  row(BM_GrammarMicrophone, "Grammar/ModuleMicrophone:Bare");
  row(BM_GrammarOneCall, "Grammar/BareOneCall:Bare");
  row(BM_LanguageModel, "LanguageModel/Module:Bare");
}

}  // namespace

int main(int argc, char** argv) {
  benchsupport::TemporaryRunFolder folder("speech-benchmark", argc, argv);
  benchmark::Initialize(&argc, argv);
  registerRows();
  speechtest::MakeRecogniserDataDir(
      "sr", {"open the window", "please open the window", "go to the kitchen", "stop"});
  speechtest::MakeFestivalDataDir("festival");
  speechtest::MakeESpeakDataDir("espeak");
  if (!speechtest::MakeSpeechRaw("please open the window", kRecording)) {
    std::cerr << "espeak-ng and sox are needed to make the recording\n";
    return 1;
  }
  err_set_logfp(nullptr);
  // Module logs go to standard output: keep them out of the report.
  std::ostream report(std::cout.rdbuf());
  std::ofstream quiet("/dev/null");
  std::cout.rdbuf(quiet.rdbuf());
  platform::SetAudioPlayer([](const std::vector<std::int16_t>&, unsigned) { return true; });

  {
    Fixture fixture;
    g_fixture = &fixture;
    fixture.festival = std::make_unique<ModuleSpeechSynthesis>(ModuleSpeechSynthesis::Festival);
    fixture.festival->SetDataDir("festival");
    fixture.festival->Initialize();
    fixture.festival->SetVoice("kal_diphone");
    fixture.eSpeak = std::make_unique<ModuleSpeechSynthesis>(ModuleSpeechSynthesis::ESpeak);
    fixture.eSpeak->SetDataDir("espeak");
    fixture.eSpeak->Initialize();
    fixture.eSpeak->SetVoice("en-us");
    fixture.grammar = recogniser("/commands.jsgf");
    fixture.languageModel = recogniser("/en-us.lm.bin");
    fixture.bareGrammar = bareDecoder("-jsgf", "sr/commands.jsgf");
    fixture.bareLanguageModel = bareDecoder("-lm", "sr/en-us.lm.bin");
    fixture.recordingSeconds = double(speechtest::SampleCount(kRecording)) / 16000.0;

    benchmark::ConsoleReporter reporter(benchmark::ConsoleReporter::OO_Tabular);
    reporter.SetOutputStream(&report);
    reporter.SetErrorStream(&std::cerr);
    benchmark::RunSpecifiedBenchmarks(&reporter);

    fixture.grammar->Terminate();
    fixture.languageModel->Terminate();
    fixture.eSpeak->Terminate();
    fixture.festival->Terminate();
    ps_free(fixture.bareGrammar);
    ps_free(fixture.bareLanguageModel);
    fixture = Fixture();
    g_fixture = nullptr;
  }
  std::cout.rdbuf(report.rdbuf());
  return 0;
}
