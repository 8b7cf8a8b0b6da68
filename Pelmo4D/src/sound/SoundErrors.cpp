/*
 * Reads the pending error of OpenAL, ALUT or ALC, which also clears it, and prints it if there is
 * one. Call a check right after the call it names: OpenAL keeps the first error until it is read,
 * so a late check blames the wrong line.
 */
#include "sound/SoundErrors.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alut.h>

#include <iostream>

bool checkALError(const char* codeLine) {
  const ALenum error = alGetError();
  if (error == AL_NO_ERROR) return false;
  const ALchar* text = alGetString(error);
  std::cout << "\nOpenAL error was raised: " << (text != nullptr ? text : "unknown")
            << "\nCodeline: " << codeLine << "\n";
  return true;
}

bool checkALUTError(const char* codeLine) {
  const ALenum error = alutGetError();
  if (error == ALUT_ERROR_NO_ERROR) return false;
  std::cout << "ALUT error was raised: " << alutGetErrorString(error) << "\nCodeline: " << codeLine
            << "\n";
  return true;
}

bool checkALCError() {
  // Without a current context the null device is asked.
  ALCcontext* context = alcGetCurrentContext();
  ALCdevice* device = context != nullptr ? alcGetContextsDevice(context) : nullptr;
  const ALCenum error = alcGetError(device);
  if (error == ALC_NO_ERROR) return false;
  const ALCchar* text = alcGetString(device, error);
  std::cout << "\nALC error was raised: " << (text != nullptr ? text : "unknown")
            << "\nCodeline: Destroying context and closing device\n";
  return true;
}
