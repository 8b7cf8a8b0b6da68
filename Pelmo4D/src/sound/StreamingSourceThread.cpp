/*
 * Feeds an OpenAL source from an Ogg Vorbis decoder on a thread of its own. In each pass through
 * the file, playback gets the source going, update refills the processed buffers, and both take
 * their samples from stream. A decoding error is thrown in stream and caught in execute, so that
 * release still runs. stopRequested and started are atomic because the owner's thread sets the one
 * and reads the other.
 */
#include "sound/StreamingSourceThread.h"

#include <AL/al.h>
#include <vorbis/vorbisfile.h>

#include <array>
#include <iostream>
#include <stdexcept>

#include "Threads/Sleep.h"
#include "sound/SoundErrors.h"

namespace {
const int kRefillCheckMillis = 1000;
const int kTailPollMillis = 20;
}  // namespace

StreamingSourceThread::StreamingSourceThread(AudioHandles& handles_, const std::string& name,
                                             bool loop_, OggVorbis_File* decoder_)
    : handles(handles_),
      sourceName(name),
      loop(loop_),
      decoder(decoder_),
      started(false),
      stopRequested(false) {}

// Waits here because execute uses the members, which go once this body ends.
StreamingSourceThread::~StreamingSourceThread() {
  stopRequested = true;
  waitfor();
}

bool StreamingSourceThread::sourcePlaying() const {
  ALint state = AL_STOPPED;
  alGetSourcei(handles.source, AL_SOURCE_STATE, &state);
  return state == AL_PLAYING;
}

bool StreamingSourceThread::isPlaying() const {
  if (handles.source == 0 || !alIsSource(handles.source)) return false;
  return sourcePlaying() || started;
}

void StreamingSourceThread::execute() {
  std::cout << "\nStreamingSourceThread::execute() started.\n";
  try {
    do {
      if (!playback()) throw std::runtime_error("Ogg refused to play.");
      started = true;
      while (update() && !stopRequested) {
        if (!alIsSource(handles.source) || (!sourcePlaying() && !started)) {
          if (!playback()) throw std::runtime_error("Ogg abruptly stopped.");
          std::cout << "Ogg stream was interrupted.\n";
        }
        // The wait of 1000 ms is cut into 50 naps of 20 ms, so a stop request ends it after about
        // one nap.
        for (int waited = 0; waited < kRefillCheckMillis && !stopRequested;
             waited += kTailPollMillis)
          platform::SleepMillis(kTailPollMillis);
      }
      // The decoder has run out: rewind it for the next pass.
      if (ov_raw_seek(decoder, 0) == 0)
        std::cout << "\nOGG file re-seeked.\n"
                  << "\nOGG stream re-opened.\nOGG ready to play again.\n";
      else
        std::cout << "\nCannot repositionate the OGG file position.\n";
      // playback returns early while this is set, so it must be cleared before the next pass; the
      // wait after the loop goes by the source alone.
      started = false;
    } while (loop && !stopRequested);
    // What is still queued plays to its end unless a stop was asked for.
    while (!stopRequested && sourcePlaying()) platform::SleepMillis(kTailPollMillis);
    std::cout << "\nProgram thread normal termination.\n";
  } catch (const std::exception& error) {
    std::cout << error.what() << "\n";
  }
  release();
}

// A playing source refuses to change its buffer, and a queued buffer cannot be deleted, hence
// stop, detach, delete. The new pair is for the next thread, since AudioSource::play makes none.
void StreamingSourceThread::release() {
  started = false;
  const ALuint source = handles.source;
  alSourceStop(source);
  alSourcei(source, AL_BUFFER, 0);
  checkALError("releasing the thread: alSourcei(source, AL_BUFFER, 0);");
  alGetError();
  alDeleteBuffers(2, handles.streamBuffers);
  checkALError("releasing the thread: alDeleteBuffers(2, str_buffers);");
  alGenBuffers(2, handles.streamBuffers);
  checkALError("alGenBuffers(2, str_buffers); // create the two buffer used for streaming ");
}

bool StreamingSourceThread::playback() {
  if (alIsSource(handles.source) && (sourcePlaying() || started)) return true;
  if (!stream(handles.streamBuffers[0]) || !stream(handles.streamBuffers[1])) return false;
  alSourceQueueBuffers(handles.source, 2, handles.streamBuffers);
  checkALError("alSourceQueueBuffers(source, 2, str_buffers);");
  alSourcePlay(handles.source);
  checkALError("alSourcePlay(source);");
  return true;
}

bool StreamingSourceThread::update() {
  ALint processed = 0;
  alGetSourcei(handles.source, AL_BUFFERS_PROCESSED, &processed);
  checkALError("alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);");
  bool active = true;
  // A buffer that gets no data is not queued again, and the false it gives ends the pass in
  // execute.
  while (processed-- > 0) {
    ALuint buffer = 0;
    alSourceUnqueueBuffers(handles.source, 1, &buffer);
    checkALError("alSourceUnqueueBuffers(source, 1, &buffer);");
    active = stream(buffer);
    if (active) {
      alSourceQueueBuffers(handles.source, 1, &buffer);
      checkALError("alSourceQueueBuffers(source, 1, &buffer);");
    }
  }
  return active;
}

bool StreamingSourceThread::stream(unsigned int buffer) {
  std::array<char, kBufferSize> pcm;  // on this thread's stack: a refill allocates nothing
  int size = 0;
  // ov_read may give less than asked, so the reads are added up: at 4096 bytes each, 32 of them
  // fill the 131072. Near the end of the file the loop stops early and size holds what there is.
  while (size < kBufferSize) {
    int section = 0;
    const long result = ov_read(decoder, pcm.data() + size, kBufferSize - size, 0, 2, 1, &section);
    if (result < 0)
      throw std::runtime_error(
          "Error in StreamingSourceThread::stream(ALuint buffer): ov_read returned: " +
          std::to_string(result));
    if (result == 0) break;
    size += static_cast<int>(result);
  }
  if (size == 0) return false;
  const vorbis_info* info = ov_info(decoder, -1);
  // OpenAL copies the samples, so the array may go when this returns.
  alBufferData(buffer, handles.format, pcm.data(), size, static_cast<ALsizei>(info->rate));
  checkALError("alBufferData(buffer, format, pcm, size, vorbisInfo->rate);");
  return true;
}
