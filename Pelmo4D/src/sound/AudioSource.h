#pragma once
#include <memory>
#include <string>

#include "Support/CopyPolicy.h"
#include "sound/AudioHandles.h"

struct OggVorbis_File;
class StreamingSourceThread;

// One source of the sound library, kept and owned by the sound manager. Static sources play
// without position (listener-relative, no distance attenuation); moving ones are placed by scene
// objects. A source plays either a whole file loaded into one buffer, or an Ogg Vorbis file
// streamed by a thread of its own (StreamingSourceThread), which it owns until the next stream
// replaces it or the source goes. The source keeps at most one open stream and closes it when a
// new file is loaded or the source is destroyed.
//
// Nothing is thrown: every problem is printed to the standard output and the call ends without
// effect. Runs on the render thread (the streaming thread shares the handles record).
class AudioSource {
 public:
  // A copy would delete the OpenAL source twice and share the streaming thread.
  VANTOR_NO_COPY_NO_MOVE(AudioSource);
  AudioSource(const std::string& name, bool isStatic);
  // Stops and waits for the streaming thread, deletes source and buffers, closes the stream.
  ~AudioSource();

  const std::string& getName() const { return name; }
  bool isStaticSource() const { return isStatic; }
  // The sound library's name of the source (0 when none could be made).
  unsigned int getSourceName() const { return handles.source; }
  // True when the sound library reports the source as playing.
  bool isSourcePlaying() const;
  // True while the source plays or its streaming thread has started playback.
  bool isPlaying() const;
  bool isStreaming() const { return streaming; }
  // True while a streaming thread exists that has not finished.
  bool hasRunningThread() const;
  // Whether the current streaming thread repeats the stream (false without a thread).
  bool isStreamLooping() const;

  // A whole-file source takes the flag as its looping property; a streaming one hands it to its
  // next streaming thread.
  void setLoop(bool loop);
  // Stops the source and asks its streaming thread to end (it notices within a second).
  void stop();
  // Loads a whole file or opens an Ogg Vorbis stream; refused while the source plays.
  void load(const std::string& fileName, bool streamingRequested);
  // Plays the loaded file: a stream on a new streaming thread (after the previous one ended),
  // a whole file directly.
  void play();

  // Gain last given by a scene object.
  float gain = 1.0f;

 private:
  void loadStatic(const std::string& fileName);
  void openStream(const std::string& fileName);
  void closeStream();
  // Asks the streaming thread to stop, waits for it and deletes it.
  void endThread();
  std::string prefix() const;

  std::string name;
  bool isStatic;
  bool loop;
  bool streaming;
  std::unique_ptr<OggVorbis_File> decoder;
  bool decoderOpen;
  AudioHandles handles;
  std::unique_ptr<StreamingSourceThread> thread;
};
