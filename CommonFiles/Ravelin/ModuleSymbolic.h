#pragma once
// Two simple output channels for a host: sound files played from the module's data directory, and
// one text window (an OpenCV image window) in which the host paints a background colour and places
// lines of text. The window opens on the first drawing or ShowWindow and is repainted only inside
// the module's calls.
//
// Owns its image (copies share the pixels, as image copies do) and its window, which it closes at
// Terminate. Without a display the image is still kept and drawn into, but no window opens.
// Messages: logs "ERROR 021: cannot play back audio file" when a sound cannot be played.
#include <memory>
#include <string>

#include "Module.h"

namespace cv {
class Mat;
}  // namespace cv

namespace Ravelix {

class ModuleSymbolic : public Module {
 public:
  ModuleSymbolic();
  ~ModuleSymbolic() override;
  ModuleSymbolic(const ModuleSymbolic& other);
  ModuleSymbolic& operator=(const ModuleSymbolic& other);
  ModuleSymbolic(ModuleSymbolic&&) = delete;
  ModuleSymbolic& operator=(ModuleSymbolic&&) = delete;

  std::string GetSubTypeStr() const override { return ""; }
  // Names the window after the object and makes the grey 600 x 800 image; opens no window.
  void Initialize() override;
  // Stops sounds and closes the window.
  void Terminate() override;

  // Sleeps for the milliseconds.
  void Wait(int milliseconds);
  // Plays data directory + "/" + file; with wait the call returns when the sound has played.
  void PlaySoundFromFile(std::string file, bool wait);
  void StopAllSounds();
  void ShowWindow();
  void HideWindow();
  // Renames the window; it is open afterwards.
  void SetWindowName(std::string name);
  // Scales the image (bilinear) to width x height pixels.
  void SetWindowSize(int width, int height);
  void SetWindowLocation(int x, int y);
  // Fills the image with the colour (components 0..1, clamped), erasing any text.
  void SetWindowColor(double red, double green, double blue);
  // Draws the text with its baseline starting at (x, y) in the simplex font.
  void DisplayText(std::string text, int x, int y, double fontScale, double thickness, double red,
                   double green, double blue);

  const std::string& GetWindowName() const { return m_windowName; }
  // The image the window shows (empty before Initialize).
  const cv::Mat& GetImage() const { return *m_image; }
  bool IsWindowDisplayed() const { return isWindowDisplayed(); }
  int GetWindowX() const { return m_windowX; }
  int GetWindowY() const { return m_windowY; }

 private:
  void updateWindow();
  bool isWindowDisplayed() const { return m_windowOpen; }
  void openWindow();
  void closeWindow();

  std::string m_windowName;
  std::unique_ptr<cv::Mat> m_image;
  int m_windowX = 0;
  int m_windowY = 0;
  bool m_windowOpen = false;
};

}  // namespace Ravelix
