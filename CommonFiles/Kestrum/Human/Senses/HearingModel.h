#pragma once
// What the virtual user hears: per ear (0 left, 1 right) a host streams blocks of 4096 float
// samples at 44100 Hz, asks for an update and reads back a block in which every frequency is
// scaled by a gain interpolated from six hearing thresholds at six band frequencies, and every
// frequency above 8000 Hz is removed. The human model owns one and fills the thresholds, bands and
// resonance frequencies from the user model.
//
// A threshold is the attenuation the filter applies, in decibels: 0 for normal hearing, negative
// for a loss (minus the audiogram's hearing level), since the gain is 10^(dB / 10). The user
// models under Data/ store them this way and UserModelSenses reads them unchanged.
//
// Each ear keeps the five most recent blocks; until five have arrived, and while all six
// thresholds of the ear are 0, Update passes the newest block through. Otherwise the output is
// the second-oldest block filtered by overlap-add over its neighbours (three blocks behind the
// newest). The count of blocks received is process-wide per ear: every new model restarts it,
// for the models made before it too. Copies copy everything. Raises no numbered messages.
#include <array>

#include "CopyPolicy.h"

class HearingModel {
 public:
  VANTOR_DEFAULT_COPY_AND_MOVE(HearingModel);

  static constexpr int BLOCK_SIZE = 4096;
  static constexpr int NUM_BLOCKS = 5;
  static constexpr int NUM_ATTRIBUTES = 7;  // six thresholds (dB), then the resonance (Hz)
  static constexpr int NUM_BANDS = 6;
  static constexpr double SAMPLE_RATE = 44100.0;
  static constexpr double HIGHEST_FREQUENCY = 8000.0;

  // One block of samples of one ear.
  using Block = std::array<float, BLOCK_SIZE>;

  // Thresholds 0 (normal hearing), bands 250, 500, 1000, 2000, 4000 and 8000 Hz, silent histories;
  // restarts both block counts.
  HearingModel();

  // Silences both ears' histories (whatever the ear); the block counts stay.
  void Init(int ear);
  // Takes the next block of an ear (0; any other value is ear 1): the history moves one block
  // towards the old end, each block taking the first `count` samples of the next, and the first
  // `count` samples of data become the newest block. count is held to 0 to 4096.
  void SetInputData(int ear, const float* data, int count);
  // Fills the output blocks of both ears (see above), left then right; the argument does not
  // select an ear.
  void Update(int ear);
  // Filters the ear's five history blocks and outputs the second-oldest.
  void ApplyFrequencyFilter(int ear);
  // The ear's output block of 4096 samples; null for an ear other than 0 and 1.
  float* GetHearingData(int ear);

  // The gain the filter applies to `frequency` (Hz) for the ear: 1 at 0 Hz and below,
  // 10^(dB / 10) up to 8000 Hz with dB linear between (1 Hz, 0 dB) and the (band, threshold)
  // points (above the last band the last threshold), 0 above 8000 Hz.
  double GetGain(int ear, double frequency) const;

  void SetAttribute(int ear, int index, double value) { m_attributes[ear][index] = value; }
  double GetAttribute(int ear, int index) const { return m_attributes[ear][index]; }
  void SetBand(int ear, int band, double frequency) { m_bands[ear][band] = frequency; }
  double GetBand(int ear, int band) const { return m_bands[ear][band]; }
  // Kept for the host; the filter does not use it.
  void SetMode(int mode) { m_mode = mode; }
  int GetMode() const { return m_mode; }

  // The first sample of each of the two channels of 16-bit signed little-endian stereo bytes,
  // divided by 32767, in a new array of two doubles that the caller frees with delete[] (both 0
  // for null bytes).
  static double* ConvertByteToDouble(const unsigned char* samples);

  // Kept for hosts of the older interface; they do nothing.
  void Clear(int /*ear*/) {}
  void ApplyGain(int /*ear*/) {}
  void SetInputStream(int /*ear*/) {}

 private:
  // Adds to `out` the windowed half at `offset` (0 or BLOCK_SIZE) of the pair `first` followed by
  // `second`, filtered with gains[i] for bins i and 2 x BLOCK_SIZE - i.
  static void addFilteredHalf(const float* gains, const Block& first, const Block& second,
                              int offset, Block& out);

  // Blocks received per ear, up to five; shared by every model of the process.
  static int s_received[2];

  double m_attributes[2][NUM_ATTRIBUTES];
  Block m_output[2];
  Block m_history[2][NUM_BLOCKS];  // per ear, oldest first
  Block m_filtered[NUM_BLOCKS];
  double m_bands[2][NUM_BANDS];
  int m_mode;
};
