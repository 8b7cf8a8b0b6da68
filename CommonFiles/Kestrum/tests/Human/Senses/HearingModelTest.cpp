#include "Human/Senses/HearingModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int kBlock = HearingModel::BLOCK_SIZE;

// A sine of `frequency` Hz and amplitude 0.5, continuous over consecutive blocks.
std::vector<float> SineBlock(double frequency, int block) {
  std::vector<float> samples(kBlock);
  for (int i = 0; i < kBlock; ++i) {
    const double t = (static_cast<double>(block) * kBlock + i) / HearingModel::SAMPLE_RATE;
    samples[i] = static_cast<float>(0.5 * std::sin(2.0 * M_PI * frequency * t));
  }
  return samples;
}

double Rms(const float* samples, int n) {
  double sum = 0.0;
  for (int i = 0; i < n; ++i) sum += samples[i] * samples[i];
  return std::sqrt(sum / n);
}

// The output of the ear after streaming `blocks` sine blocks into it; the filtered path outputs
// block blocks - 4.
std::vector<float> StreamSine(HearingModel& model, int ear, double frequency, int blocks) {
  for (int b = 0; b < blocks; ++b) model.SetInputData(ear, SineBlock(frequency, b).data(), kBlock);
  model.Update(ear);
  const float* out = model.GetHearingData(ear);
  return std::vector<float>(out, out + kBlock);
}

// A model (on the heap: it holds 17 blocks) with the same threshold at all six bands of both ears.
std::unique_ptr<HearingModel> FlatLoss(double dB) {
  auto model = std::make_unique<HearingModel>();
  for (int ear = 0; ear < 2; ++ear)
    for (int k = 0; k < HearingModel::NUM_BANDS; ++k) model->SetAttribute(ear, k, dB);
  return model;
}

// Frequencies on the transform's bins (m x 44100 / 8192) fill the filter's 8192-sample windows
// with whole periods, so the gain alone shapes them.
double OnBin(int m) { return m * HearingModel::SAMPLE_RATE / (2 * kBlock); }

TEST(HearingModel, NormalHearingPassesTheNewestBlockThrough) {
  auto model = std::make_unique<HearingModel>();
  for (int ear = 0; ear < 2; ++ear) {
    const std::vector<float> out = StreamSine(*model, ear, 1000.0, 7);
    const std::vector<float> newest = SineBlock(1000.0, 6);
    EXPECT_EQ(out, newest) << "ear " << ear;
  }
}

TEST(HearingModel, TheFilterWaitsForFiveBlocks) {
  auto model = FlatLoss(-20.0);
  const std::vector<float> out = StreamSine(*model, 0, 1000.0, 4);
  EXPECT_EQ(out, SineBlock(1000.0, 3));
  model->SetInputData(0, SineBlock(1000.0, 4).data(), kBlock);
  model->Update(0);
  EXPECT_LT(Rms(model->GetHearingData(0), kBlock), 0.05);
}

// One update refreshes both ears, whichever ear it names: neither ear's block is left stale.
TEST(HearingModel, AnUpdateRefreshesBothEars) {
  const double frequency = OnBin(186);  // about 1 kHz
  const double in = Rms(SineBlock(frequency, 2).data(), kBlock);
  for (int named : {0, 1}) {
    auto model = FlatLoss(-3.0);
    for (int b = 0; b < 6; ++b)
      for (int ear = 0; ear < 2; ++ear)
        model->SetInputData(ear, SineBlock(frequency, b).data(), kBlock);
    model->Update(named);
    for (int ear = 0; ear < 2; ++ear)
      EXPECT_NEAR(Rms(model->GetHearingData(ear), kBlock) / in, std::pow(10.0, -0.3), 0.02)
          << "ear " << ear << " after the update of ear " << named;
  }
}

TEST(HearingModel, SilenceStaysSilence) {
  auto model = FlatLoss(-10.0);
  const std::vector<float> silence(kBlock, 0.0f);
  for (int b = 0; b < 6; ++b) model->SetInputData(1, silence.data(), kBlock);
  model->Update(1);
  EXPECT_EQ(Rms(model->GetHearingData(1), kBlock), 0.0);
}

TEST(HearingModel, SoundAboveEightKilohertzIsRemoved) {
  for (double frequency : {10000.0, 12000.0, OnBin(2000)}) {
    auto model = FlatLoss(-3.0);
    const std::vector<float> out = StreamSine(*model, 0, frequency, 6);
    EXPECT_LT(Rms(out.data(), kBlock), 0.01 * Rms(SineBlock(frequency, 2).data(), kBlock))
        << frequency << " Hz";
  }
}

TEST(HearingModel, GainScalesEachBandByItsThreshold) {
  // Output block 2 of six: the filter lags three blocks behind the newest.
  struct Case {
    double dB;
    double frequency;
    double gain;
  };
  const Case cases[] = {{-20.0, OnBin(186), 0.01},  // about 1 kHz
                        {-20.0, OnBin(558), 0.01},  // about 3 kHz
                        {-10.0, OnBin(93), 0.1},    // about 500 Hz
                        {-3.0, OnBin(1300), std::pow(10.0, -0.3)}};
  for (const Case& c : cases) {
    auto model = FlatLoss(c.dB);
    const std::vector<float> out = StreamSine(*model, 1, c.frequency, 6);
    const std::vector<float> in = SineBlock(c.frequency, 2);
    // Sample by sample: the output is the input scaled, not merely as loud.
    double worst = 0.0;
    for (int i = 0; i < kBlock; ++i) worst = std::max(worst, std::fabs(out[i] - c.gain * in[i]));
    EXPECT_LT(worst, 0.01 * 0.5 * c.gain) << c.frequency << " Hz at " << c.dB << " dB";
  }
}

TEST(HearingModel, UnimpairedBandPassesASineWithinOnePercent) {
  // A loss only at 8 kHz switches the filter on; 1 kHz keeps a gain of 1.
  auto model = std::make_unique<HearingModel>();
  model->SetAttribute(0, 5, -30.0);
  const std::vector<float> out = StreamSine(*model, 0, 1000.0, 6);
  const std::vector<float> in = SineBlock(1000.0, 2);
  double worst = 0.0;
  for (int i = 0; i < kBlock; ++i)
    worst = std::max(worst, std::fabs(static_cast<double>(out[i]) - in[i]));
  EXPECT_LT(worst, 0.01 * 0.5);
}

TEST(HearingModel, GainInterpolatesTheThresholdsInDecibels) {
  HearingModel model;
  const double thresholds[] = {-20, -10, -10, -30, -60, -40};
  for (int k = 0; k < 6; ++k) model.SetAttribute(0, k, thresholds[k]);
  model.SetBand(1, 5, 6000.0);
  model.SetAttribute(1, 5, -10.0);
  struct Case {
    int ear;
    double frequency;
    double dB;  // NAN: gain 0
  };
  const Case cases[] = {{0, 0.0, 0.0},      {0, -5.0, 0.0},     {0, 1.0, 0.0},
                        {0, 125.5, -10.0},  {0, 250.0, -20.0},  {0, 375.0, -15.0},
                        {0, 1500.0, -20.0}, {0, 8000.0, -40.0}, {0, 8000.5, NAN},
                        {0, 20000.0, NAN},  {1, 7000.0, -10.0}, {1, 5000.0, -5.0}};
  for (const Case& c : cases) {
    const double expected = std::isnan(c.dB) ? 0.0 : std::pow(10.0, c.dB / 10.0);
    EXPECT_NEAR(model.GetGain(c.ear, c.frequency), expected, 1e-12)
        << "ear " << c.ear << " at " << c.frequency << " Hz";
  }
}

TEST(HearingModel, InputBlocksTakeAtMostOneBlock) {
  auto model = std::make_unique<HearingModel>();
  std::vector<float> ramp(3 * kBlock);
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<float>(i);
  model->SetInputData(0, ramp.data(), static_cast<int>(ramp.size()));
  model->Update(0);
  const float* out = model->GetHearingData(0);
  EXPECT_EQ(out[0], 0.0f);
  EXPECT_EQ(out[kBlock - 1], static_cast<float>(kBlock - 1));
  // The other ear is untouched, and a negative count takes nothing.
  model->Update(1);
  EXPECT_EQ(Rms(model->GetHearingData(1), kBlock), 0.0);
  model->SetInputData(0, ramp.data() + kBlock, -3);
  model->Update(0);
  EXPECT_EQ(model->GetHearingData(0)[kBlock - 1], static_cast<float>(kBlock - 1));
  EXPECT_EQ(model->GetHearingData(2), nullptr);
}

// The two values come in an array of the caller's, freed with delete[].
TEST(HearingModel, ConvertByteToDoubleDecodesSignedSixteenBitSamples) {
  const unsigned char samples[] = {0xFF, 0x7F, 0x01, 0x80, 0x00, 0x40};
  std::unique_ptr<double[]> values(HearingModel::ConvertByteToDouble(samples));
  EXPECT_DOUBLE_EQ(values[0], 1.0);
  EXPECT_DOUBLE_EQ(values[1], -1.0);
  const unsigned char quiet[] = {0x00, 0x40, 0x00, 0xC0};
  std::unique_ptr<double[]> half(HearingModel::ConvertByteToDouble(quiet));
  EXPECT_DOUBLE_EQ(half[0], 16384.0 / 32767.0);
  EXPECT_DOUBLE_EQ(half[1], -16384.0 / 32767.0);
  std::unique_ptr<double[]> none(HearingModel::ConvertByteToDouble(nullptr));
  EXPECT_EQ(none[0], 0.0);
  EXPECT_EQ(none[1], 0.0);
}

}  // namespace
