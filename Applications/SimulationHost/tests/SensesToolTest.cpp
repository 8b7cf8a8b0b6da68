// The senses tool on a sample image and sound made here: a low-vision user sees a changed image
// with each eye and hears the sound unchanged; a hearing-loss user sees the image unchanged and
// hears the sound filtered; a sound at another rate is resampled for the hearing model and back.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

namespace {

namespace fs = std::filesystem;

// A scene of colour gradients, a fine checkerboard and a white lamp on a dark area.
cv::Mat SampleImage() {
  cv::Mat image(240, 320, CV_8UC3);
  for (int y = 0; y < image.rows; ++y)
    for (int x = 0; x < image.cols; ++x)
      image.at<cv::Vec3b>(y, x) =
          cv::Vec3b(static_cast<unsigned char>(x * 255 / 320), static_cast<unsigned char>(y), 120);
  for (int y = 20; y < 80; ++y)
    for (int x = 20; x < 100; ++x)
      if ((x + y) % 2) image.at<cv::Vec3b>(y, x) = cv::Vec3b(250, 250, 250);
  cv::rectangle(image, cv::Rect(200, 140, 100, 80), cv::Scalar::all(20), cv::FILLED);
  cv::rectangle(image, cv::Rect(235, 165, 30, 30), cv::Scalar::all(255), cv::FILLED);
  return image;
}

// Two seconds of mono at the rate: tones at 500 Hz, 4 kHz and 10 kHz.
std::vector<float> SampleSound(int rate = 44100) {
  std::vector<float> samples(2 * rate);
  for (size_t i = 0; i < samples.size(); ++i) {
    const double t = i / static_cast<double>(rate);
    samples[i] = static_cast<float>(0.2 * std::sin(2 * M_PI * 500 * t) +
                                    0.2 * std::sin(2 * M_PI * 4000 * t) +
                                    0.2 * std::sin(2 * M_PI * 10000 * t));
  }
  return samples;
}

void WriteWav(const fs::path& path, const std::vector<float>& samples, int rate = 44100) {
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* file = sf_open(path.string().c_str(), SFM_WRITE, &info);
  ASSERT_NE(file, nullptr);
  sf_writef_float(file, samples.data(), static_cast<sf_count_t>(samples.size()));
  sf_close(file);
}

// One channel of a WAV file, as floats; empty when it cannot be read.
std::vector<float> ReadChannel(const fs::path& path, int channel, int* channels = nullptr,
                               int* rate = nullptr) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.string().c_str(), SFM_READ, &info);
  if (!file) return {};
  if (rate) *rate = info.samplerate;
  std::vector<float> interleaved(static_cast<size_t>(info.frames) * info.channels);
  sf_readf_float(file, interleaved.data(), info.frames);
  sf_close(file);
  if (channels) *channels = info.channels;
  std::vector<float> out;
  for (sf_count_t f = 0; f < info.frames; ++f)
    out.push_back(interleaved[f * info.channels + channel]);
  return out;
}

// The largest difference of the two, leaving out `margin` samples at either end.
double MaxDifference(const std::vector<float>& a, const std::vector<float>& b, size_t margin = 0) {
  double worst = 0.0;
  for (size_t i = margin; i + margin < a.size(); ++i)
    worst = std::max(worst, std::fabs(double(a[i]) - b[i]));
  return worst;
}

std::string ReadText(const fs::path& path) {
  std::ifstream in(path);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

double Energy(const std::vector<float>& samples) {
  double sum = 0.0;
  for (float v : samples) sum += double(v) * v;
  return sum;
}

class SensesTool : public testing::Test {
 protected:
  void SetUp() override {
    // A folder per test: the tests may run at the same time.
    m_folder = fs::current_path() / testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(m_folder);
    fs::create_directories(m_folder);
    ASSERT_TRUE(cv::imwrite((m_folder / "scene.png").string(), SampleImage()));
    WriteWav(m_folder / "tones.wav", SampleSound());
  }
  // Runs the tool for the bundled user model, its standard output to the log; its exit status.
  int Run(const std::string& userModel, const fs::path& output, const fs::path& log = "/dev/null") {
    return RunFor(fs::path("Data/UserModels") / userModel, output, log);
  }
  // The same for the user model file at the path, its standard error to the second file.
  int RunFor(const fs::path& userModel, const fs::path& output, const fs::path& log,
             const fs::path& errors = "/dev/null") {
    const std::string command = std::string("\"") + SENSES_TOOL + "\" \"" + userModel.string() +
                                "\" \"" + (m_folder / "scene.png").string() + "\" \"" +
                                (m_folder / "tones.wav").string() + "\" \"" + output.string() +
                                "\" > \"" + log.string() + "\" 2> \"" + errors.string() + "\"";
    return std::system(command.c_str());
  }
  fs::path m_folder;
};

TEST_F(SensesTool, LowVisionUserSeesAChangedImageAndHearsTheSound) {
  const fs::path out = m_folder / "low_vision";
  ASSERT_EQ(Run("UserModel8 - Low Vision.usi", out), 0);
  const cv::Mat input = cv::imread((m_folder / "scene.png").string());
  for (const char* eye : {"scene_left.png", "scene_right.png"}) {
    const cv::Mat seen = cv::imread((out / eye).string());
    ASSERT_EQ(seen.size(), input.size()) << eye;
    cv::Mat difference;
    cv::absdiff(seen, input, difference);
    EXPECT_GT(cv::countNonZero(difference.reshape(1)), input.total()) << eye;
  }
  const std::vector<float> input_sound = ReadChannel(m_folder / "tones.wav", 0);
  int channels = 0;
  const std::vector<float> heard = ReadChannel(out / "tones_heard.wav", 1, &channels);
  EXPECT_EQ(channels, 2);
  ASSERT_EQ(heard.size(), input_sound.size());
  EXPECT_EQ(MaxDifference(heard, input_sound), 0.0);
}

TEST_F(SensesTool, HearingLossUserHearsAFilteredSoundAndSeesTheImage) {
  const fs::path out = m_folder / "hearing_loss";
  ASSERT_EQ(Run("UserModel9 - Hearing Loss.usi", out), 0);
  const cv::Mat input = cv::imread((m_folder / "scene.png").string());
  const cv::Mat seen = cv::imread((out / "scene_left.png").string());
  ASSERT_EQ(seen.size(), input.size());
  EXPECT_EQ(cv::norm(seen, input, cv::NORM_INF), 0.0);

  const std::vector<float> input_sound = ReadChannel(m_folder / "tones.wav", 0);
  for (int ear = 0; ear < 2; ++ear) {
    const std::vector<float> heard = ReadChannel(out / "tones_heard.wav", ear);
    ASSERT_EQ(heard.size(), input_sound.size()) << ear;
    // Every tone loses: 4 kHz by 55 dB or more, 10 kHz entirely, 500 Hz by 10 dB.
    EXPECT_LT(Energy(heard), 0.05 * Energy(input_sound)) << ear;
    EXPECT_GT(Energy(heard), 0.0) << ear;
  }
}

// A sound at 22.05 kHz is resampled to the hearing model's 44.1 kHz and the heard sound back:
// the output keeps the input's rate and length, an unimpaired ear hears the tones as they were
// (but for the converter's ripple), an impaired one loses them, and the tool says it resampled.
TEST_F(SensesTool, ASoundAtAnotherRateIsResampledForTheModelAndBack) {
  const std::vector<float> input_sound = SampleSound(22050);
  WriteWav(m_folder / "tones.wav", input_sound, 22050);
  const fs::path unimpaired = m_folder / "unimpaired";
  ASSERT_EQ(Run("UserModel8 - Low Vision.usi", unimpaired, m_folder / "log.txt"), 0);
  std::ifstream log(m_folder / "log.txt");
  const std::string said((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  EXPECT_NE(said.find("is sampled at 22050 Hz: resampled to the hearing model's 44100 Hz and the "
                      "heard sound back to 22050 Hz."),
            std::string::npos)
      << said;
  int rate = 0;
  const std::vector<float> heard = ReadChannel(unimpaired / "tones_heard.wav", 0, nullptr, &rate);
  EXPECT_EQ(rate, 22050);
  ASSERT_EQ(heard.size(), input_sound.size());
  EXPECT_LT(MaxDifference(heard, input_sound, 256), 0.01);

  const fs::path impaired = m_folder / "impaired";
  ASSERT_EQ(Run("UserModel9 - Hearing Loss.usi", impaired), 0);
  const std::vector<float> filtered = ReadChannel(impaired / "tones_heard.wav", 0);
  ASSERT_EQ(filtered.size(), input_sound.size());
  EXPECT_LT(Energy(filtered), 0.05 * Energy(input_sound));
  EXPECT_GT(Energy(filtered), 0.0);
}

// A hearing threshold that is not a finite number reads as 0 with the library's warning 0891: the
// terminal shows it, once, on standard error; the library's other lines stay in its log file.
TEST_F(SensesTool, AWarningAboutTheUserModelIsShownOnTheTerminal) {
  std::string user = ReadText("Data/UserModels/UserModel9 - Hearing Loss.usi");
  const std::string threshold = "<hearingThreshold1 value=\"";
  const std::size_t at = user.find(threshold);
  ASSERT_NE(at, std::string::npos);
  user.replace(at + threshold.size(), user.find('"', at + threshold.size()) - at - threshold.size(),
               "inf");
  std::ofstream(m_folder / "Odd.usi") << user;
  ASSERT_EQ(
      RunFor(m_folder / "Odd.usi", m_folder / "odd", m_folder / "out.txt", m_folder / "err.txt"),
      0);
  const std::string errors = ReadText(m_folder / "err.txt");
  EXPECT_EQ(errors.find("WARNING 0891: \""), errors.rfind("WARNING 0891: \"")) << errors;
  EXPECT_NE(errors.find("Odd.usi\": the attribute \""), std::string::npos) << errors;
  EXPECT_NE(errors.find("hearingThreshold1?value\" of the element \"hearing\" holds \"inf\""),
            std::string::npos)
      << errors;
  const std::string said = ReadText(m_folder / "out.txt");
  EXPECT_EQ(said.find("Simulation Start."), std::string::npos) << said;
}

// A user model that cannot be read ends the tool with status 1, and the terminal says why: the
// library's sentence that names the file and what the parser found there.
TEST_F(SensesTool, AUserModelThatCannotBeReadIsNamedWithTheReason) {
  std::string noise;
  for (int i = 0; i < 2000; ++i) noise += static_cast<char>((i * 7919 + 13) % 256);
  std::ofstream(m_folder / "Noise.usi", std::ios::binary) << noise;
  std::ofstream(m_folder / "Cut.usi") << "<uiModel><capabilityModel><vision>";
  struct Case {
    const char* file;
    const char* reason;  // in the sentence after "cannot be parsed: "
  } const cases[] = {
      {"Noise.usi", "line 1, column 1: "},
      {"Cut.usi", "line 1, column "},
      {"Missing.usi", "no such file"},
  };
  for (const Case& c : cases) {
    const fs::path user = m_folder / c.file;
    EXPECT_EQ(RunFor(user, m_folder / "none", m_folder / "out.txt", m_folder / "err.txt"), 1 << 8)
        << c.file;
    const std::string errors = ReadText(m_folder / "err.txt");
    const std::string sentence =
        "vantor-senses: XML file \"" + user.string() + "\" cannot be parsed: ";
    const std::size_t at = errors.find(sentence);
    ASSERT_NE(at, std::string::npos) << c.file << ": " << errors;
    EXPECT_NE(errors.substr(at, errors.find('\n', at) - at).find(c.reason), std::string::npos)
        << errors;
    EXPECT_FALSE(fs::exists(m_folder / "none" / "scene_left.png")) << c.file;
  }
}

TEST_F(SensesTool, MissingUserModelOrSoundFails) {
  EXPECT_NE(Run("NoSuchUser.usi", m_folder / "none"), 0);
  fs::remove(m_folder / "tones.wav");
  EXPECT_NE(Run("UserModel9 - Hearing Loss.usi", m_folder / "nosound"), 0);
}

}  // namespace
