#pragma once
#include <atomic>
#include <string>

#include "Support/CopyPolicy.h"
#include "Threads/Thread.h"
#include "sound/AudioHandles.h"

struct OggVorbis_File;

// Plays one Ogg Vorbis stream on its source: decodes into the two stream buffers, queues them,
// refills each processed one every second, rewinds at the end and repeats while looping. Ends at
// the end of the file (after the last queued sound has played), on a stop request or a decoding
// error, and then releases its buffers and makes two fresh ones in the shared handles record.
// The decoder and handles belong to the audio source, which keeps them alive until the thread
// has finished. Prints its diagnostics to the standard output; throws nothing.
class StreamingSourceThread : public platform::Thread {
 public:
  // A copy would share the system thread and the source's OpenAL buffers.
  VANTOR_NO_COPY_NO_MOVE(StreamingSourceThread);
  StreamingSourceThread(AudioHandles& handles, const std::string& sourceName, bool loop,
                        OggVorbis_File* decoder);
  ~StreamingSourceThread() override;

  // True while the source plays or playback has started.
  bool isPlaying() const;
  void requestStop() { stopRequested = true; }
  bool isLooping() const { return loop; }

  // Size of one decoded fill, in bytes.
  static const int kBufferSize = 131072;

 protected:
  void execute() override;

 private:
  // Fills and queues both buffers and starts the source, unless it already plays.
  bool playback();
  // Refills the buffers the source has processed; false when the stream has run out.
  bool update();
  // Decodes up to one buffer's worth into the buffer; false when nothing was left.
  bool stream(unsigned int buffer);
  bool sourcePlaying() const;
  void release();

  AudioHandles& handles;
  std::string sourceName;
  bool loop;
  OggVorbis_File* decoder;
  std::atomic<bool> started;
  std::atomic<bool> stopRequested;
};
