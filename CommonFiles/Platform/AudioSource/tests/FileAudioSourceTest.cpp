/*
 * Checks a file-backed audio source: reading in periods, copying, opening raw and wave files, and
 * serving as the source behind a device name. The helpers build file contents byte by byte, and
 * the tests write them into the working directory and open them by name. A source must be started
 * before it hands out samples, so the reading tests call StartRecording first.
 */
#include "AudioSource/FileAudioSource.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "AudioSource/AudioSource.h"

using platform::AudioSource;
using platform::FileAudioSource;

namespace {

void writeBytes(const std::string& path, const std::string& bytes) {
  // The temporary stream closes at the end of this statement, so the bytes are in the file before
  // a test opens it.
  std::ofstream(path, std::ios::binary) << bytes;
}

// Low byte first, whatever the byte order of the machine: 0xfff6 becomes f6 ff, which reads back
// as the 16-bit sample -10.
std::string le16(int v) { return std::string{char(v & 0xff), char((v >> 8) & 0xff)}; }
std::string le32(unsigned v) { return le16(v & 0xffff) + le16(v >> 16); }

// Puts a LIST chunk between the format and the data, so a reader has to skip chunks it does not
// use. That chunk is 3 bytes long and is followed by a zero byte, since RIFF chunks start at even
// offsets; the pad byte is not counted in the chunk's own length.
std::string wave(unsigned rate, int channels, int bits, const std::string& data) {
  std::string fmt = le16(1) + le16(channels) + le32(rate) + le32(rate * 2) + le16(2) + le16(bits);
  std::string body = "WAVE" + std::string("fmt ") + le32(16) + fmt + "LIST" + le32(3) + "abc" +
                     std::string(1, '\0') + "data" + le32(unsigned(data.size())) + data;
  // The RIFF length counts everything after the eight bytes of tag and length, so the body is
  // built first.
  return "RIFF" + le32(unsigned(body.size())) + body;
}

}  // namespace

// The recording comes out in periods, then silence without end; a stopped source reads negative.
TEST(FileAudioSource, HandsOutTheRecordingInPeriodsThenSilence) {
  // Five samples with a period of 2: a read gives at most two samples, however large the buffer.
  FileAudioSource source({1, -2, 3, -4, 5}, 16000, 2);
  std::int16_t buffer[8] = {};
  EXPECT_LT(source.Read(buffer, 8), 0) << "nothing before recording starts";
  ASSERT_TRUE(source.StartRecording());
  EXPECT_EQ(source.Read(buffer, 8), 2);
  EXPECT_EQ(buffer[0], 1);
  EXPECT_EQ(buffer[1], -2);
  // A request smaller than the period is met exactly, and the next read goes on with sample 4.
  EXPECT_EQ(source.Read(buffer, 1), 1);
  EXPECT_EQ(buffer[0], 3);
  EXPECT_EQ(source.Read(buffer, 8), 2);
  EXPECT_EQ(buffer[1], 5);
  // Non-zero values go in first, so the zeros below prove that the read wrote silence into the
  // buffer.
  buffer[0] = buffer[1] = 7;
  EXPECT_EQ(source.Read(buffer, 8), 2);
  EXPECT_EQ(buffer[0], 0);
  EXPECT_EQ(buffer[1], 0);
  // Silence counts as read too: 2 + 1 + 2 samples of the recording and 2 of silence make 7.
  EXPECT_EQ(source.GetSamplesRead(), 7u);
  EXPECT_TRUE(source.StopRecording());
  EXPECT_LT(source.Read(buffer, 8), 0);
}

// A copy holds the same recording and reads on from where its source was, apart from it.
TEST(FileAudioSource, CopiesReadTheSameRecordingApart) {
  FileAudioSource source({1, 2, 3, 4}, 16000, 2);
  ASSERT_TRUE(source.StartRecording());
  std::int16_t buffer[2] = {};
  ASSERT_EQ(source.Read(buffer, 1), 1);
  FileAudioSource copy(source);
  ASSERT_EQ(copy.Read(buffer, 2), 2);
  EXPECT_EQ(buffer[0], 2);
  EXPECT_EQ(buffer[1], 3);
  // The two samples that the copy read do not move the source, which goes on with sample 2.
  EXPECT_EQ(source.GetSamplesRead(), 1u);
  ASSERT_EQ(source.Read(buffer, 1), 1);
  EXPECT_EQ(buffer[0], 2);
  EXPECT_TRUE(copy.StopRecording());
  EXPECT_EQ(source.Read(buffer, 1), 1) << "the source records on";

  // Starts with another recording and rate, so the checks show that assignment replaces both the
  // settings and the reading state.
  FileAudioSource assigned({9}, 8000);
  assigned = copy;
  EXPECT_EQ(assigned.GetSampleRate(), 16000u);
  EXPECT_LT(assigned.Read(buffer, 1), 0) << "stopped, as the copy was";
  // One sample read before the copy was made plus two read by the copy; the refused read above
  // adds nothing.
  EXPECT_EQ(assigned.GetSamplesRead(), 3u);
}

// Each case is written to disk and opened at 16000 Hz. Stereo, 8-bit, and a rate other than the
// requested one are refused with null. The truncated file keeps 30 bytes: 12 of RIFF header, 8 of
// chunk header and only 10 of the 16 format bytes.
TEST(FileAudioSource, ReadsRawAndWaveFilesAndRefusesOtherFormats) {
  const std::string samples = le16(100) + le16(0xfff6);  // 100, -10
  struct Case {
    const char* name;
    std::string bytes;
    bool opens;
  } cases[] = {
      {"raw.raw", samples + "x", true},  // an odd trailing byte is ignored
      {"mono16.wav", wave(16000, 1, 16, samples), true},
      {"stereo.wav", wave(16000, 2, 16, samples), false},
      {"8bit.wav", wave(16000, 1, 8, samples), false},
      {"8khz.wav", wave(8000, 1, 16, samples), false},
      {"truncated.wav", wave(16000, 1, 16, samples).substr(0, 30), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeBytes(c.name, c.bytes);
    auto source = FileAudioSource::Open(c.name, 16000);
    ASSERT_EQ(source != nullptr, c.opens);
    if (!source) continue;
    source->StartRecording();
    std::int16_t buffer[4] = {};
    // The file holds two samples, yet four come back: no period was given to limit the read, and
    // silence fills the rest.
    EXPECT_EQ(source->Read(buffer, 4), 4);
    EXPECT_EQ(buffer[0], 100);
    EXPECT_EQ(buffer[1], -10);
    EXPECT_EQ(buffer[2], 0);
  }
  EXPECT_EQ(FileAudioSource::Open("missing.raw", 16000), nullptr);
}

// An installed opener serves every device name; removing it goes back to the microphone, which
// this machine does not have under the name used here.
TEST(AudioSource, InstalledOpenerReplacesTheMicrophone) {
  writeBytes("opener.raw", le16(42));
  // Setting an opener returns the one it replaces, which is kept to be put back at the end.
  platform::AudioSourceOpener previous =
      platform::SetAudioSourceOpener(FileAudioSource::MakeOpener("opener.raw", 4));
  std::unique_ptr<AudioSource> source = platform::OpenAudioSource("default", 16000);
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(source->GetSampleRate(), 16000u);
  source->StartRecording();
  std::int16_t buffer[4];
  EXPECT_EQ(source->Read(buffer, 4), 4);
  EXPECT_EQ(buffer[0], 42);
  platform::SetAudioSourceOpener(previous);
  EXPECT_EQ(platform::OpenAudioSource("no-such-capture-device", 16000), nullptr);
}
