#pragma once
// The settings of the outside screen-magnifier program as its own INI file keeps them: lens size
// (in squares of 32 pixels), magnification, colour inversion and the program's other keys. Read
// from and written back to that file whole; the written file has a fixed 25-line layout.
//
// A value type. SetFromIniFile raises the fatal ShowError 0024 (parameters file) when the file
// cannot be opened; writing reports nothing.
#include <string>

#include "CopyPolicy.h"

namespace Ravelix {

class VirtualMagnifyingGlassParameters {
 public:
  VirtualMagnifyingGlassParameters() = default;
  VANTOR_DEFAULT_COPY_AND_MOVE(VirtualMagnifyingGlassParameters);

  // Reads every field from the INI file; ends the process (0024) when it cannot be opened.
  bool SetFromIniFile(const std::string& path);
  // Writes every field, replacing the file; a file that cannot be written is left alone.
  void WriteToIniFile(const std::string& path) const;

  // Lens size in pixels (squares times 32).
  int GetWidth() const { return m_xSquare * 32; }
  int GetHeight() const { return m_square * 32; }
  // Stores pixels / 32, truncated toward zero.
  void SetWidth(const int& pixels) { m_xSquare = pixels / 32; }
  void SetHeight(const int& pixels) { m_square = pixels / 32; }

  bool m_showWhenExecuted = true;
  bool m_invertColors = false;
  bool m_antiAliasing = true;
  bool m_firstRun = false;
  bool m_graphicsTools = false;
  bool m_autoRun = false;
  bool m_graphicalBorder = false;
  int m_xSquare = 10;
  int m_square = 7;
  int m_language = 0;
  float m_magnification = 2.0f;
  bool m_allowHotKey = false;
  char m_hotKeyKey = 'm';
  int m_hotKeyMode = 49;
  bool m_usePlugins = false;
  int m_pluginData = 4;
  std::string m_pluginName = "dynamic_mode_windows.dll";
  std::string m_myDirectory;

 private:
  static bool convertStrToBool(const std::string& text) { return text != "0"; }
  // The number at the start of the text; the fallback when there is none.
  static int convertStrToInt(const std::string& text, int fallback);
  static float convertStrToFloat(const std::string& text, float fallback);
  static char convertBoolToCh(bool value) { return value ? '1' : '0'; }
};

}  // namespace Ravelix
