// The senses tool on a sample image and sound made here: a low-vision user sees a changed image
// with each eye and hears the sound unchanged; a hearing-loss user sees the image unchanged and
// hears the sound filtered.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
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

// Two seconds of 44100 Hz mono: tones at 500 Hz, 4 kHz and 10 kHz.
std::vector<float> SampleSound() {
  std::vector<float> samples(2 * 44100);
  for (size_t i = 0; i < samples.size(); ++i) {
    const double t = i / 44100.0;
    samples[i] = static_cast<float>(0.2 * std::sin(2 * M_PI * 500 * t) +
                                    0.2 * std::sin(2 * M_PI * 4000 * t) +
                                    0.2 * std::sin(2 * M_PI * 10000 * t));
  }
  return samples;
}

void WriteWav(const fs::path& path, const std::vector<float>& samples) {
  SF_INFO info{};
  info.samplerate = 44100;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* file = sf_open(path.string().c_str(), SFM_WRITE, &info);
  ASSERT_NE(file, nullptr);
  sf_writef_float(file, samples.data(), static_cast<sf_count_t>(samples.size()));
  sf_close(file);
}

// One channel of a WAV file, as floats; empty when it cannot be read.
std::vector<float> ReadChannel(const fs::path& path, int channel, int* channels = nullptr) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.string().c_str(), SFM_READ, &info);
  if (!file) return {};
  std::vector<float> interleaved(static_cast<size_t>(info.frames) * info.channels);
  sf_readf_float(file, interleaved.data(), info.frames);
  sf_close(file);
  if (channels) *channels = info.channels;
  std::vector<float> out;
  for (sf_count_t f = 0; f < info.frames; ++f)
    out.push_back(interleaved[f * info.channels + channel]);
  return out;
}

double MaxDifference(const std::vector<float>& a, const std::vector<float>& b) {
  double worst = 0.0;
  for (size_t i = 0; i < a.size(); ++i) worst = std::max(worst, std::fabs(double(a[i]) - b[i]));
  return worst;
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
  // Runs the tool for the user model; its exit status.
  int Run(const std::string& userModel, const fs::path& output) {
    const std::string command = std::string("\"") + SENSES_TOOL + "\" \"Data/UserModels/" +
                                userModel + "\" \"" + (m_folder / "scene.png").string() + "\" \"" +
                                (m_folder / "tones.wav").string() + "\" \"" + output.string() +
                                "\" > /dev/null";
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
    double inEnergy = 0.0, heardEnergy = 0.0;
    for (size_t i = 0; i < heard.size(); ++i) {
      inEnergy += input_sound[i] * input_sound[i];
      heardEnergy += heard[i] * heard[i];
    }
    EXPECT_LT(heardEnergy, 0.05 * inEnergy) << ear;
    EXPECT_GT(heardEnergy, 0.0) << ear;
  }
}

TEST_F(SensesTool, MissingUserModelOrSoundFails) {
  EXPECT_NE(Run("NoSuchUser.usi", m_folder / "none"), 0);
  fs::remove(m_folder / "tones.wav");
  EXPECT_NE(Run("UserModel9 - Hearing Loss.usi", m_folder / "nosound"), 0);
}

}  // namespace
