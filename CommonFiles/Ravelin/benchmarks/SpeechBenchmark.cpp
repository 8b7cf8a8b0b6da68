// Speech synthesis and recognition through the modality modules against the bare libraries, on
// the same texts and the same recordings. Each benchmark reports its real-time factor "RTF":
// wall time divided by the duration of the audio made or decoded (below 1 is faster than real
// time). Audio is made with eSpeak NG and sox in a temporary folder; the modules' players and
// microphones are replaced by a silent player and the recordings.
#include <benchmark/benchmark.h>
#include <err.h>
#include <espeak-ng/speak_lib.h>
#include <festival/festival.h>
#include <pocketsphinx.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "../tests/support/SpeechTestSupport.h"
#include "AudioOutput/AudioOutput.h"
#include "AudioSource/FileAudioSource.h"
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

void rtf(benchmark::State& state, double audioSeconds) {
  state.counters["RTF"] =
      benchmark::Counter(audioSeconds * double(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_FestivalBare(benchmark::State& state) {
  double seconds = 0;
  for (auto _ : state) {
    EST_Wave wave;
    festival_text_to_wave(kText, wave);
    seconds = double(wave.num_samples()) / wave.sample_rate();
  }
  rtf(state, seconds);
}

// What SayText does, with the seconds of audio it made.
void speakWithModule(benchmark::State& state, ModuleSpeechSynthesis& module) {
  double seconds = 0;
  for (auto _ : state) {
    unsigned rate = 0;
    const std::vector<std::int16_t> samples = module.Synthesize(kText, rate);
    platform::PlayAudio(samples, rate);
    seconds = double(samples.size()) / rate;
  }
  rtf(state, seconds);
}

void BM_FestivalModule(benchmark::State& state) { speakWithModule(state, *g_fixture->festival); }

int collectBare(short* samples, int count, espeak_EVENT* events) {
  if (samples && count > 0)
    static_cast<std::vector<short>*>(events->user_data)
        ->insert(static_cast<std::vector<short>*>(events->user_data)->end(), samples,
                 samples + count);
  return 0;
}

void BM_ESpeakBare(benchmark::State& state) {
  double seconds = 0;
  for (auto _ : state) {
    std::vector<short> samples;
    espeak_SetSynthCallback(&collectBare);
    espeak_Synth(kText, std::char_traits<char>::length(kText) + 1, 0, POS_CHARACTER, 0,
                 espeakCHARS_UTF8, nullptr, &samples);
    seconds = double(samples.size()) / 22050.0;
  }
  rtf(state, seconds);
}

void BM_ESpeakModule(benchmark::State& state) { speakWithModule(state, *g_fixture->eSpeak); }

// The bare library: the recording decoded as one utterance in pieces, as the module does.
void decodeBare(benchmark::State& state, ps_decoder_t* decoder) {
  for (auto _ : state) {
    std::FILE* file = std::fopen(kRecording, "rb");
    ps_start_utt(decoder);
    short block[2048];
    std::size_t n = 0;
    while ((n = std::fread(block, 2, 2048, file)) > 0) ps_process_raw(decoder, block, n, 0, 0);
    ps_end_utt(decoder);
    std::fclose(file);
    int32 score = 0;
    benchmark::DoNotOptimize(ps_get_hyp(decoder, &score));
  }
  rtf(state, g_fixture->recordingSeconds);
}

// The library's one-call file decoding, which the module does not use.
void decodeBareOneCall(benchmark::State& state, ps_decoder_t* decoder) {
  for (auto _ : state) {
    std::FILE* file = std::fopen(kRecording, "rb");
    ps_decode_raw(decoder, file, -1);
    std::fclose(file);
    int32 score = 0;
    benchmark::DoNotOptimize(ps_get_hyp(decoder, &score));
  }
  rtf(state, g_fixture->recordingSeconds);
}

void decodeModule(benchmark::State& state, ModuleSpeechRecognition& module) {
  std::string phrase;
  for (auto _ : state) module.RecognizeRawDataFromFile(kRecording, phrase);
  rtf(state, g_fixture->recordingSeconds);
}

// One utterance from the "microphone" (the recording), stop after 1 s of silence: the speech
// detection pass while recording, then the decoding of the recorded file.
void microphoneModule(benchmark::State& state, ModuleSpeechRecognition& module) {
  platform::AudioSourceOpener previous =
      platform::SetAudioSourceOpener(platform::FileAudioSource::MakeOpener(kRecording));
  std::string phrase;
  double seconds = 0;
  for (auto _ : state) {
    module.RecognizeFromMicrophone(ModuleSpeechRecognition::StopAfterSilence, 1.0, phrase, nullptr,
                                   nullptr);
    seconds = double(speechtest::SampleCount("tmpAudio.raw")) / 16000.0;
  }
  platform::SetAudioSourceOpener(previous);
  rtf(state, seconds);
}

void BM_GrammarBare(benchmark::State& s) { decodeBare(s, g_fixture->bareGrammar); }
void BM_GrammarBareOneCall(benchmark::State& s) { decodeBareOneCall(s, g_fixture->bareGrammar); }
void BM_GrammarModule(benchmark::State& s) { decodeModule(s, *g_fixture->grammar); }
void BM_GrammarModuleMicrophone(benchmark::State& s) { microphoneModule(s, *g_fixture->grammar); }
void BM_LanguageModelBare(benchmark::State& s) { decodeBare(s, g_fixture->bareLanguageModel); }
void BM_LanguageModelModule(benchmark::State& s) { decodeModule(s, *g_fixture->languageModel); }

BENCHMARK(BM_FestivalBare)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FestivalModule)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ESpeakBare)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ESpeakModule)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GrammarBare)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GrammarBareOneCall)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GrammarModule)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GrammarModuleMicrophone)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LanguageModelBare)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_LanguageModelModule)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  namespace fs = std::filesystem;
  std::string pattern = (fs::temp_directory_path() / "speech-benchmark-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return 1;
  fs::current_path(pattern);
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
  std::error_code error;
  fs::current_path(fs::temp_directory_path());
  fs::remove_all(pattern, error);
  return 0;
}
