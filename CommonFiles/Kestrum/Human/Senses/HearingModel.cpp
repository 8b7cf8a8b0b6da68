#include "Human/Senses/HearingModel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "Foundation/FFT.h"

int HearingModel::s_received[2] = {0, 0};

namespace {

constexpr int kPairSize = 2 * HearingModel::BLOCK_SIZE;

// The Hann window over a pair of blocks; the halves of two overlapping pairs add up to about 1.
double window(int n) { return 0.5 * (1.0 - std::cos(2.0 * M_PI * n / (kPairSize - 1))); }

// The block read backwards: the neighbour of an end block of the history.
HearingModel::Block reversed(const HearingModel::Block& block) {
  HearingModel::Block out;
  std::reverse_copy(block.begin(), block.end(), out.begin());
  return out;
}

}  // namespace

HearingModel::HearingModel() : m_mode(0) {
  static const double kBands[NUM_BANDS] = {250, 500, 1000, 2000, 4000, 8000};
  for (int ear = 0; ear < 2; ++ear) {
    std::fill(std::begin(m_attributes[ear]), std::end(m_attributes[ear]), 0.0);
    std::copy(std::begin(kBands), std::end(kBands), m_bands[ear]);
    m_output[ear].fill(0.0f);
  }
  for (Block& block : m_filtered) block.fill(0.0f);
  Init(0);
  s_received[0] = s_received[1] = 0;
}

void HearingModel::Init(int /*ear*/) {
  for (auto& ear : m_history)
    for (Block& block : ear) block.fill(0.0f);
}

void HearingModel::SetInputData(int ear, const float* data, int count) {
  const int e = ear == 0 ? 0 : 1;
  if (!data) return;
  count = std::clamp(count, 0, BLOCK_SIZE);
  Block* history = m_history[e];
  for (int k = 0; k + 1 < NUM_BLOCKS; ++k)
    std::copy_n(history[k + 1].begin(), count, history[k].begin());
  std::copy_n(data, count, history[NUM_BLOCKS - 1].begin());
  if (s_received[e] < NUM_BLOCKS) ++s_received[e];
}

void HearingModel::Update(int /*ear*/) {
  // Both ears, left then right, whichever one the caller names.
  for (int ear = 0; ear < 2; ++ear) {
    const bool allZero = std::all_of(m_attributes[ear], m_attributes[ear] + NUM_BANDS,
                                     [](double threshold) { return threshold == 0.0; });
    if (s_received[ear] < NUM_BLOCKS || allZero)
      m_output[ear] = m_history[ear][NUM_BLOCKS - 1];
    else
      ApplyFrequencyFilter(ear);
  }
}

float* HearingModel::GetHearingData(int ear) {
  if (ear != 0 && ear != 1) return nullptr;
  return m_output[ear].data();
}

double HearingModel::GetGain(int ear, double frequency) const {
  if (frequency <= 0.0) return 1.0;
  if (frequency > HIGHEST_FREQUENCY) return 0.0;
  const double* threshold = m_attributes[ear];
  const double* band = m_bands[ear];
  // Frequencies above the last band keep the last threshold.
  double dB = threshold[NUM_BANDS - 1];
  for (int k = 0; k < NUM_BANDS; ++k) {
    // Interval k is (band k-1, band k], the first one (0, band 0] with its line from (1 Hz, 0 dB).
    const double low = k == 0 ? 0.0 : band[k - 1];
    if (frequency > low && frequency <= band[k]) {
      const double x0 = k == 0 ? 1.0 : band[k - 1];
      const double y0 = k == 0 ? 0.0 : threshold[k - 1];
      const double span = band[k] - x0;
      dB = span != 0.0 ? y0 + (threshold[k] - y0) * (frequency - x0) / span : threshold[k];
      break;
    }
  }
  return std::pow(10.0, dB / 10.0);
}

void HearingModel::addFilteredHalf(const float* gains, const Block& first, const Block& second,
                                   int offset, Block& out) {
  std::vector<float> samples(kPairSize), re(kPairSize), im(kPairSize);
  std::copy(first.begin(), first.end(), samples.begin());
  std::copy(second.begin(), second.end(), samples.begin() + BLOCK_SIZE);
  fft_real(samples.data(), re.data(), im.data(), kPairSize);
  re[0] *= gains[0];
  im[0] *= gains[0];
  re[BLOCK_SIZE] *= gains[0];
  im[BLOCK_SIZE] *= gains[0];
  for (int i = 1; i < BLOCK_SIZE; ++i) {
    re[i] *= gains[i];
    im[i] *= gains[i];
    re[kPairSize - i] *= gains[i];
    im[kPairSize - i] *= gains[i];
  }
  ifft(re.data(), im.data(), samples.data(), im.data(), kPairSize);
  for (int j = 0; j < BLOCK_SIZE; ++j)
    out[j] += static_cast<float>(window(offset + j) * samples[offset + j]);
}

void HearingModel::ApplyFrequencyFilter(int ear) {
  if (ear != 0 && ear != 1) return;
  std::vector<float> gains(BLOCK_SIZE);
  for (int i = 0; i < BLOCK_SIZE; ++i)
    gains[i] = static_cast<float>(GetGain(ear, i * SAMPLE_RATE / kPairSize));
  const Block* history = m_history[ear];
  for (int k = 0; k < NUM_BLOCKS; ++k) {
    const Block previous = k == 0 ? reversed(history[0]) : history[k - 1];
    const Block next = k == NUM_BLOCKS - 1 ? reversed(history[k]) : history[k + 1];
    Block& out = m_filtered[k];
    out.fill(0.0f);
    addFilteredHalf(gains.data(), previous, history[k], BLOCK_SIZE, out);
    addFilteredHalf(gains.data(), history[k], next, 0, out);
  }
  m_output[ear] = m_filtered[1];
}

double* HearingModel::ConvertByteToDouble(const unsigned char* samples) {
  double* values = new double[2]{0.0, 0.0};
  if (!samples) return values;
  for (int i = 0; i < 2; ++i)
    values[i] = static_cast<int16_t>(samples[2 * i] | (samples[2 * i + 1] << 8)) / 32767.0;
  return values;
}
