#pragma once
#include "Support/CopyPolicy.h"

// The sound library's names that one audio source uses: the source, the buffer of a whole-file
// load, the two buffers a stream alternates and the stream's sample format. Shared by the source
// and its streaming thread; a plain record.
struct AudioHandles {
  VANTOR_DEFAULT_COPY_AND_MOVE(AudioHandles);
  AudioHandles() = default;

  // A buffer name that the sound library never hands out: "no whole-file buffer".
  static const unsigned int kNoBuffer = 0xA001;

  unsigned int source = 0;
  unsigned int buffer = kNoBuffer;
  unsigned int streamBuffers[2] = {0, 0};
  int format = 0;
};
