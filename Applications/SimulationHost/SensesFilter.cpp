// vantor-senses: shows a designer what a virtual user sees and hears.
//
//   vantor-senses <user model .usi> <image .png> <sound .wav> <output folder>
//
// Reads the vision and hearing capabilities of the user model, filters the image once per eye
// and the sound once per ear, and writes "<image>_left.png", "<image>_right.png" and
// "<sound>_heard.wav" (stereo: left ear, right ear) into the output folder. The hearing model
// works at 44100 Hz: a sound sampled at another rate is resampled to it and the heard sound back
// to the sound's own rate (libsamplerate), which the tool says; a stereo sound gives each ear its
// own channel, a mono sound both. Blind
// spots are placed from a fixed seed, so a run is repeatable. The library's log stays in its
// file but for its warnings and its sentence of a file it cannot parse, which the terminal shows
// once each (LibraryConsole.h). Exit status
// 1 on any error (the user model's numbered errors 0293 and 0294 through the library's
// fatal-error path).
#include <samplerate.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include <opencv2/imgcodecs.hpp>
#include <xercesc/dom/DOM.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>

#include "CommandLineHelp.h"
#include "Foundation/KestrumObject.h"
#include "Foundation/SimXml.h"
#include "Human/Senses/HearingModel.h"
#include "Human/Senses/UserModelSenses.h"
#include "Human/Senses/VisionModel.h"
#include "cli/LibraryConsole.h"
#include "cli/LibraryLog.h"

namespace {

namespace fs = std::filesystem;

// Fills the two models from the user model's "capabilityModel".
void readUserModel(const std::string& path, VisionModel& vision, HearingModel& hearing) {
  SimXml::InitializeXml();
  xercesc::XercesDOMParser parser;
  xercesc::DOMElement* root = SimXml::GetXmlFileRootElement(parser, path, 0);
  if (!root) KestrumObject::SimLogError("0293: Virtual User Model file does not exist!");
  if (SimXml::GetNodeName(root) != "uiModel") KestrumObject::SimLogError("0294");
  xercesc::DOMElement* capabilities = SimXml::GetSubElement(root, "capabilityModel", 0);
  if (!capabilities) return;
  UserModelSenses::ReadVision(SimXml::GetSubElement(capabilities, "vision", 0), vision);
  UserModelSenses::ReadHearing(SimXml::GetSubElement(capabilities, "hearing", 0), hearing);
}

bool filterImage(VisionModel& vision, const fs::path& input, const fs::path& folder) {
  const cv::Mat image = cv::imread(input.string(), cv::IMREAD_COLOR);
  if (image.empty()) {
    std::cerr << "Cannot read the image " << input << ".\n";
    return false;
  }
  const char* names[2] = {"_left.png", "_right.png"};
  for (int eye = 0; eye < 2; ++eye) {
    vision.SetVisualField(eye, static_cast<float>(image.cols), static_cast<float>(image.rows));
    vision.SetInputImage(eye, image);
    vision.Update(eye);
    const fs::path output = folder / (input.stem().string() + names[eye]);
    if (!cv::imwrite(output.string(), vision.GetVisionImage(eye))) {
      std::cerr << "Cannot write " << output << ".\n";
      return false;
    }
  }
  return true;
}

// The ear's samples as the user hears them. The model outputs a block one update after it
// arrives when it passes sound through, four when it filters (it waits for five blocks and
// filters the second-oldest), so the stream is framed by silence and the output realigned.
std::vector<float> filterEar(HearingModel& hearing, int ear, const std::vector<float>& samples) {
  const int block = HearingModel::BLOCK_SIZE;
  const int blocks = static_cast<int>((samples.size() + block - 1) / block);
  bool passThrough = true;
  for (int k = 0; k < HearingModel::NUM_BANDS; ++k)
    passThrough = passThrough && hearing.GetAttribute(ear, k) == 0.0;
  const int delay = passThrough ? 1 : 4;
  std::vector<float> heard(static_cast<size_t>(blocks) * block, 0.0f);
  std::vector<float> next(block);
  for (int fed = 0; fed < blocks + 4; ++fed) {
    std::fill(next.begin(), next.end(), 0.0f);
    const long first = static_cast<long>(fed - 1) * block;
    if (fed >= 1 && fed <= blocks)
      std::copy(samples.begin() + first,
                samples.begin() + std::min<long>(first + block, samples.size()), next.begin());
    hearing.SetInputData(ear, next.data(), block);
    hearing.Update(ear);
    const int out = fed - delay;
    if (out >= 0 && out < blocks)
      std::copy_n(hearing.GetHearingData(ear), block,
                  heard.begin() + static_cast<long>(out) * block);
  }
  heard.resize(samples.size());
  return heard;
}

// The rate the hearing model works at.
const int kModelRate = 44100;

// One channel at another rate, by libsamplerate's best sinc converter, its length the input's
// scaled by the ratio; the samples themselves when the rates agree. False with the message when
// the converter refuses.
bool resample(std::vector<float>& samples, int from, int to) {
  if (from == to || samples.empty()) return true;
  const double ratio = static_cast<double>(to) / from;
  const long length = std::lround(static_cast<double>(samples.size()) * ratio);
  std::vector<float> out(static_cast<size_t>(length) + 64);
  SRC_DATA data{};
  data.data_in = samples.data();
  data.input_frames = static_cast<long>(samples.size());
  data.data_out = out.data();
  data.output_frames = static_cast<long>(out.size());
  data.src_ratio = ratio;
  data.end_of_input = 1;
  if (const int error = src_simple(&data, SRC_SINC_BEST_QUALITY, 1)) {
    std::cerr << "Cannot resample the sound: " << src_strerror(error) << "\n";
    return false;
  }
  out.resize(static_cast<size_t>(length), 0.0f);
  samples.swap(out);
  return true;
}

bool filterSound(HearingModel& hearing, const fs::path& input, const fs::path& folder,
                 std::ostream& terminal) {
  SF_INFO info{};
  SNDFILE* in = sf_open(input.string().c_str(), SFM_READ, &info);
  if (!in) {
    std::cerr << "Cannot read the sound " << input << ": " << sf_strerror(nullptr) << "\n";
    return false;
  }
  if (info.samplerate <= 0 || info.channels < 1) {
    std::cerr << "The sound " << input << " holds no channel.\n";
    sf_close(in);
    return false;
  }
  if (info.samplerate != kModelRate)
    terminal << "The sound " << input << " is sampled at " << info.samplerate
             << " Hz: resampled to the hearing model's " << kModelRate
             << " Hz and the heard sound back to " << info.samplerate << " Hz.\n";
  std::vector<float> interleaved(static_cast<size_t>(info.frames) * info.channels);
  const sf_count_t frames = sf_readf_float(in, interleaved.data(), info.frames);
  sf_close(in);
  std::vector<float> channel[2];
  for (int ear = 0; ear < 2; ++ear) {
    const int source = std::min(ear, info.channels - 1);
    for (sf_count_t f = 0; f < frames; ++f)
      channel[ear].push_back(interleaved[static_cast<size_t>(f) * info.channels + source]);
    if (!resample(channel[ear], info.samplerate, kModelRate)) return false;
    channel[ear] = filterEar(hearing, ear, channel[ear]);
    if (!resample(channel[ear], kModelRate, info.samplerate)) return false;
    channel[ear].resize(static_cast<size_t>(frames), 0.0f);
  }

  SF_INFO outInfo{};
  outInfo.samplerate = info.samplerate;
  outInfo.channels = 2;
  outInfo.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  const fs::path output = folder / (input.stem().string() + "_heard.wav");
  SNDFILE* out = sf_open(output.string().c_str(), SFM_WRITE, &outInfo);
  if (!out) {
    std::cerr << "Cannot write " << output << ": " << sf_strerror(nullptr) << "\n";
    return false;
  }
  sf_command(out, SFC_SET_CLIPPING, nullptr, SF_TRUE);
  std::vector<float> stereo(static_cast<size_t>(frames) * 2);
  for (sf_count_t f = 0; f < frames; ++f) {
    stereo[2 * f] = channel[0][f];
    stereo[2 * f + 1] = channel[1][f];
  }
  const bool written = sf_writef_float(out, stereo.data(), frames) == frames;
  sf_close(out);
  return written;
}

}  // namespace

const char* const kUsage =
    "usage: vantor-senses <user model .usi> <image .png> <sound .wav> <output folder>\n"
    "Writes the image as each eye of the user sees it (<image>_left.png, <image>_right.png) and\n"
    "the sound as the user's ears hear it (<sound>_heard.wav, left and right ear) into the output\n"
    "folder. -h or --help prints this.\n";

int main(int argc, char** argv) {
  if (platform::AnswerHelp(argc, argv, kUsage)) return 0;
  if (argc != 5) {
    std::cerr << kUsage;
    return 1;
  }
  // A user model the library cannot parse ends the tool with the error 0293 or 0294: the
  // library's sentence before it says why.
  host::ClaimLibraryLog("Kestrum.log");
  LibraryConsole console(LibraryConsole::Shows::WarningsOnce, "vantor-senses", {}, {"XML file "});
  std::ostream terminal(console.Terminal());
  KestrumObject::Initialize();
  VisionModel vision;
  HearingModel hearing;
  readUserModel(argv[1], vision, hearing);
  const fs::path folder = argv[4];
  std::error_code error;
  fs::create_directories(folder, error);
  const bool ok =
      filterImage(vision, argv[2], folder) && filterSound(hearing, argv[3], folder, terminal);
  KestrumObject::EndSimulation();
  return ok ? 0 : 1;
}
