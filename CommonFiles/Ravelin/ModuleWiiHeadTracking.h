#pragma once
// Moves the desktop pointer with head movements: a Wii remote in front of the user watches an
// infrared light the user wears; the offset of the largest infrared dot from a calibrated rest
// position moves the pointer, faster the further the head turns. Spoken commands, looked up in a
// table of phrases, click the mouse: a voice-command recogniser (VoiceCommandRecogniser; by default
// the PocketSphinx speech-recognition module) runs on a thread of its own while the mouse is
// locked.
//
// Owns the remote object and the recogniser (copies share them); the recogniser thread belongs
// to the object that started it and is stopped by it. Pointer moves and clicks go through the
// platform's synthetic input.
// Messages: ShowWarning "033: First callibrate the wii-remote" (locking before calibrating).
#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include <xercesc/util/XercesDefs.hpp>

#include "Module.h"

XERCES_CPP_NAMESPACE_BEGIN
class DOMElement;
XERCES_CPP_NAMESPACE_END

namespace platform {
class WiiRemote;
}  // namespace platform

namespace Ravelix {

class VoiceCommandRecogniser;

class ModuleWiiHeadTracking : public Module {
 public:
  enum MouseMoveType { Free = 0, EightDirectional = 1, FourDirectional = 2 };
  static const std::string s_vStrMouseMoveType2Str[3];
  enum VoiceCommandType {
    LeftClick = 0,
    RightClick = 1,
    MiddleClick = 2,
    DoubleClick = 3,
    ScrollUp = 4,
    ScrollDown = 5,
    DragItem = 6,
    ReleaseItem = 7,
    StopTracking = 8,
    UnknownCommand = 10
  };
  static const std::string s_vStrVoiceCommandType2Str[9];

  ModuleWiiHeadTracking();
  // Stops the recogniser thread this object started.
  ~ModuleWiiHeadTracking() override;
  ModuleWiiHeadTracking(const ModuleWiiHeadTracking& other);
  ModuleWiiHeadTracking& operator=(const ModuleWiiHeadTracking& other);
  ModuleWiiHeadTracking(ModuleWiiHeadTracking&&) = delete;
  ModuleWiiHeadTracking& operator=(ModuleWiiHeadTracking&&) = delete;

  std::string GetSubTypeStr() const override { return "WiiYourself!_1.15"; }
  // Creates the remote object (not yet connected).
  void Initialize() override;
  // Disconnects and releases the remote, stops and terminates the recogniser.
  void Terminate() override;

  platform::WiiRemote* GetWiiMote() const { return m_remote.get(); }
  bool IsCalibrated() const { return m_calibrated; }
  bool IsMouseLocked() const { return m_mouseLocked; }
  void SetMouseMoveType(const MouseMoveType& type) { m_moveType = type; }
  void SetMouseVelocity(double velocity) { m_mouseVelocity = velocity; }
  double GetMouseVelocity() const { return m_mouseVelocity; }
  MouseMoveType GetMouseMoveType() const { return m_moveType; }
  double GetPointerX() const { return m_pointerX; }
  double GetPointerY() const { return m_pointerY; }
  double GetScreenMaxX() const { return m_screenMaxX; }
  double GetScreenMaxY() const { return m_screenMaxY; }

  bool IsConnected() const;
  // One connection attempt.
  void TryToConnect();
  // The remote reads its newest state.
  void Refresh();
  // Size of dot i (0 when it is not visible), its position in out.
  int GetDotPos(unsigned i, double* out) const;
  // Size of the largest visible dot (the later one on ties), its position in out; 0 for none.
  int GetDotPos(double* out) const;
  // As GetDotPos, the position relative to the calibrated centre.
  int GetDotPosCentered(double* out) const;
  // True with two visible dots in extended infrared mode (out left as it is); else out = 0, 0.
  bool GetPos(double* out) const;
  // Averages the dot over n readings into the centre; false when no reading saw a dot.
  bool Calibrate(int n);
  void SetMouseLocked(const bool& lock);
  void CenterMouse();
  // Moves the pointer position by dx and -dy, kept on the screen.
  void MoveMouse(double dx, double dy);
  // Moves the pointer position from the dot's offset over the elapsed seconds.
  void MoveMouseIR(double elapsed);
  // Sends the pointer position to the display while the mouse is locked.
  void UpdateMouse();
  void ExecuteCommand(const VoiceCommandType& command);
  static VoiceCommandType ConvertStr2VoiceCommand(const std::string& text);

  // Creates the recogniser the element names and reads its voice commands; null: nothing.
  void SetupSpeechRecogniser(XERCES_CPP_NAMESPACE::DOMElement* element);
  VoiceCommandRecogniser* GetSpeechRecogniser() const { return m_recogniser.get(); }
  const std::map<std::string, VoiceCommandType>& GetVoiceCommands() const {
    return m_voiceCommands;
  }
  void InitiateSpeechRecogniserThread();
  void StopSpeechRecogniserThread();
  bool IsSpeechRecogniserThreadRunning() const { return m_threadRunning; }
  static void SpeechRecogniserLoop(ModuleWiiHeadTracking* module);
  static void CallbackVoiceCommand(std::string phrase, void* recogniser, void* module);

 private:
  int getNumVisibleDots() const;
  static bool isAngleInside(double angle, double from, double to) {
    return angle >= from && angle <= to;
  }
  void printAvailableVoiceCommandsList() const;

  // The platform layer's remote in place of the outside kit's wiimote record.
  std::shared_ptr<platform::WiiRemote> m_remote;
  bool m_calibrated = false;
  // Written by the recogniser thread (StopTracking) and read by the GUI thread.
  std::atomic<bool> m_mouseLocked{false};
  MouseMoveType m_moveType = Free;
  double m_pointerX = -1.0;
  double m_pointerY = -1.0;
  double m_screenMaxX;
  double m_screenMaxY;
  double m_centerX = 0.5;
  double m_centerY = 0.5;
  double m_mouseVelocity = 100.0;
  double m_deadZone = 0.01;
  std::shared_ptr<VoiceCommandRecogniser> m_recogniser;
  std::thread m_thread;
  std::atomic<bool> m_threadRunning{false};
  std::map<std::string, VoiceCommandType> m_voiceCommands;
};

}  // namespace Ravelix
