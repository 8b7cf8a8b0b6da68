/*
 * Drives one OpenAL source through load, play and stop, with either a whole-file buffer or an Ogg
 * Vorbis decoder behind it. load checks that nothing plays, then hands over to loadStatic or
 * openStream; play starts the source itself or a new thread that feeds it. The thread works on
 * this object's decoder and, by reference, on its handles, so endThread comes before either is
 * changed or freed. The streaming flag picks the path and is set only while the decoder is open.
 */
#include "sound/AudioSource.h"

#include <AL/al.h>
#include <AL/alut.h>
#include <vorbis/vorbisfile.h>

#include <cstdio>
#include <iostream>

#include "sound/SoundErrors.h"
#include "sound/StreamingSourceThread.h"

// Without a source the object still exists with source name 0, which play and stop refuse with a
// message. The decoder's memory is made here once and reused for each stream; decoderOpen tells
// whether it holds one.
AudioSource::AudioSource(const std::string& name_, bool isStatic_)
    : name(name_),
      isStatic(isStatic_),
      loop(false),
      streaming(false),
      decoder(new OggVorbis_File()),
      decoderOpen(false) {
  ALuint generated = 0;
  alGenSources(1, &generated);
  handles.source = generated;
  if (handles.source == 0)
    std::cout << "\nAudioSource '" << name << "' :"
              << "OpenAL error: source not generated properly. Check the hw soundboard.\n";
  checkALError("alGenSources(1, &source);");
  if (handles.source == 0) return;
  const ALuint source = handles.source;
  alSourcef(source, AL_PITCH, 1.0f);
  alSourcef(source, AL_GAIN, 1.0f);
  alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
  alSource3f(source, AL_VELOCITY, 0.0f, 0.0f, 0.0f);
  alSourcei(source, AL_LOOPING, AL_FALSE);
  if (isStatic) {
    alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
  }
  checkALError("Setting source attributes.");
}

// The thread goes first because it uses the source, the stream buffers and the decoder. The source
// must let go of its buffers before they are deleted, as OpenAL refuses to delete a buffer still
// attached. The last alGetError clears what the clean-up raised, so a later check does not report
// it.
AudioSource::~AudioSource() {
  endThread();
  if (handles.source != 0 && alIsSource(handles.source)) {
    ALuint s = handles.source;
    alSourceStop(s);
    alSourcei(s, AL_BUFFER, AL_NONE);
    alDeleteSources(1, &s);
  }
  if (handles.buffer != AudioHandles::kNoBuffer && alIsBuffer(handles.buffer)) {
    ALuint b = handles.buffer;
    alDeleteBuffers(1, &b);
  }
  for (ALuint b : handles.streamBuffers)
    if (b != 0 && alIsBuffer(b)) alDeleteBuffers(1, &b);
  closeStream();
  alGetError();
}

std::string AudioSource::prefix() const { return "\nAudioSource '" + name + "' : "; }

bool AudioSource::isSourcePlaying() const {
  if (handles.source == 0 || !alIsSource(handles.source)) return false;
  ALint state = AL_STOPPED;
  alGetSourcei(handles.source, AL_SOURCE_STATE, &state);
  return state == AL_PLAYING;
}

bool AudioSource::isPlaying() const {
  return thread != nullptr ? thread->isPlaying() : isSourcePlaying();
}

bool AudioSource::hasRunningThread() const { return thread != nullptr && !thread->isFinished(); }

bool AudioSource::isStreamLooping() const { return thread != nullptr && thread->isLooping(); }

// The thread copies loop when play makes it, so a stream's flag must be set after load and before
// play; a thread already running keeps its old value.
void AudioSource::setLoop(bool loop_) {
  if (streaming) {
    loop = loop_;
    return;
  }
  alSourcei(handles.source, AL_LOOPING, loop_ ? AL_TRUE : AL_FALSE);
  checkALError(loop_ ? "alSourcei(source, AL_LOOPING, AL_TRUE);"
                     : "alSourcei(source, AL_LOOPING, AL_FALSE);");
}

void AudioSource::stop() {
  if (handles.source == 0) {
    std::cout << prefix() << "ERROR stopping AudioSource: source is NULL. \n";
    return;
  }
  alSourceStop(handles.source);
  checkALError("alSourceStop(source);");
  // The sound is already off. The thread is not waited for here, so it may still count as playing
  // for a moment and make a following load refuse.
  if (streaming && thread != nullptr) {
    std::cout << prefix() << "requesting the thread to stop...\n";
    thread->requestStop();
    std::cout << "\nExternal request to stop notificated.\n";
  }
}

void AudioSource::load(const std::string& fileName, bool streamingRequested) {
  // Starts as AL_INITIAL, so a query that fails counts as an idle source. A paused source is
  // refused like a playing one.
  ALint state = AL_INITIAL;
  alGetSourcei(handles.source, AL_SOURCE_STATE, &state);
  checkALError("alGetSourcei(source, AL_SOURCE_STATE, &state);");
  if (state != AL_INITIAL && state != AL_STOPPED) {
    std::cout << prefix()
              << "cannot set the buffer: AL_SOURCE_STATE was not AL_INITIAL or AL_STOPPED.\n";
    return;
  }
  if (thread != nullptr && thread->isPlaying()) {
    std::cout << prefix() << "cannot set the buffer: the thread is playing.\n";
    return;
  }
  if (streamingRequested) {
    openStream(fileName);
  } else {
    streaming = false;
    loadStatic(fileName);
  }
}

void AudioSource::loadStatic(const std::string& fileName) {
  // The previous stream's thread has ended (load refuses otherwise); its file goes now.
  endThread();
  closeStream();
  const ALuint source = handles.source;
  if (handles.buffer != AudioHandles::kNoBuffer && alIsBuffer(handles.buffer)) {
    alSourcei(source, AL_BUFFER, AL_NONE);
    checkALError("alSourcei(source, AL_BUFFER, AL_NONE); // 0 is reserved for the NULL buffer");
    ALuint old = handles.buffer;
    alDeleteBuffers(1, &old);
    checkALError("alDeleteBuffers(1, &buffer);");
    handles.buffer = AudioHandles::kNoBuffer;
  }
  const ALuint created = alutCreateBufferFromFile(fileName.c_str());
  // On failure the old buffer is already gone and handles.buffer is kNoBuffer, so play refuses
  // until another load succeeds.
  if (created == AL_NONE) {
    std::cout << prefix() << "loading file " << fileName << " failed!\n";
    checkALUTError("alutCreateBufferFromFile(pathname.c_str());");
    return;
  }
  checkALUTError("alutCreateBufferFromFile(pathname.c_str());");
  handles.buffer = created;
  alSourcei(source, AL_BUFFER, static_cast<ALint>(created));
  if (checkALError("alSourcei (source, AL_BUFFER, buffer);")) {
    ALuint b = created;
    alDeleteBuffers(1, &b);
    handles.buffer = AudioHandles::kNoBuffer;
  }
}

void AudioSource::openStream(const std::string& fileName) {
  // The name only has to contain .ogg in lower case: SONG.OGG is refused. This check and the
  // opening of the file come before the old stream is ended, so a wrong or missing file leaves
  // that stream as it was.
  if (fileName.find(".ogg") == std::string::npos) {
    std::cout << prefix() << fileName << " is not an OGG file.\n";
    return;
  }
  FILE* file = std::fopen(fileName.c_str(), "rb");
  if (file == nullptr) {
    std::cout << prefix() << "could not open the OGG file. \n";
    return;
  }
  // One stream per source: the previous thread has ended and its stream is closed first.
  endThread();
  closeStream();
  if (ov_open_callbacks(file, decoder.get(), nullptr, 0, OV_CALLBACKS_DEFAULT) < 0) {
    std::fclose(file);
    std::cout << prefix() << "could not open the OGG stream from file " << fileName << "\n";
    return;
  }
  decoderOpen = true;  // the decoder closes the file from now on
  const vorbis_info* streamInfo = ov_info(decoder.get(), -1);
  const vorbis_comment* streamComments = ov_comment(decoder.get(), -1);
  // The 16-bit formats match the two-byte samples that the thread asks ov_read for.
  handles.format = streamInfo->channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
  for (ALuint b : handles.streamBuffers)
    if (b != 0 && alIsBuffer(b)) alDeleteBuffers(1, &b);
  alGenBuffers(2, handles.streamBuffers);
  checkALError("alGenBuffers(2, str_buffers); // create the two buffer used for streaming ");

  std::cout << prefix() << "\n\nversion         " << streamInfo->version << "\n"
            << "channels        " << streamInfo->channels << "\n"
            << "rate (hz)       " << streamInfo->rate << "\n"
            << "bitrate upper   " << streamInfo->bitrate_upper << "\n"
            << "bitrate nominal " << streamInfo->bitrate_nominal << "\n"
            << "bitrate lower   " << streamInfo->bitrate_lower << "\n"
            << "bitrate window  " << streamInfo->bitrate_window << "\n"
            << "\n"
            << "vendor " << (streamComments->vendor != nullptr ? streamComments->vendor : "")
            << "\n";
  for (int i = 0; i < streamComments->comments; ++i)
    std::cout << "   " << streamComments->user_comments[i] << "\n";
  std::cout << std::endl;
  // A stream loops through its thread: a looping property left from a whole file would replay
  // the two queued buffers for ever instead of the file.
  alSourcei(handles.source, AL_LOOPING, AL_FALSE);
  streaming = true;
}

// Call only after endThread, since the thread reads the decoder. ov_clear also closes the file;
// the decoder's memory stays for the next open.
void AudioSource::closeStream() {
  if (!decoderOpen) return;
  ov_clear(decoder.get());
  decoderOpen = false;
  streaming = false;
}

// Blocks until the thread has run its release, after which the handles hold a new, unqueued pair
// of buffers. Does nothing without a thread.
void AudioSource::endThread() {
  if (thread == nullptr) return;
  thread->requestStop();
  thread->waitfor();
  thread.reset();
}

void AudioSource::play() {
  if (handles.source == 0 || !alIsSource(handles.source)) {
    std::cout << prefix() << "cannot play the source: source name invalid.\n";
    return;
  }
  if (streaming) {
    // Never two threads on one decoder: the previous stream's thread ends first.
    endThread();
    // Gets handles by reference and loop by value. It starts the file from the top: a thread that
    // ends without an error rewinds the decoder first.
    thread.reset(new StreamingSourceThread(handles, name, loop, decoder.get()));
    thread->start();
    return;
  }
  if (handles.buffer != AudioHandles::kNoBuffer && alIsBuffer(handles.buffer)) {
    alSourcePlay(handles.source);
    checkALError("alSourcePlay(source);");
  } else {
    std::cout << prefix() << "cannot play the source: buffer name invalid.\n";
  }
}
