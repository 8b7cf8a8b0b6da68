/*
 * Draws into an image held in memory and mirrors it in a HighGUI window. The setters change the
 * image or window state first and then call updateWindow, which opens the window if necessary,
 * shows the image and moves the window into place. Initialize has to come before drawing, because
 * it gives the image its pixels.
 */
#include "ModuleSymbolic.h"

#include <algorithm>
#include <sstream>

#include <opencv2/core.hpp>
#include <opencv2/highgui.hpp>
#include <opencv2/imgproc.hpp>

#include "Display/Display.h"
#include "ModuleFactory.h"
#include "SoundFile/SoundFilePlayer.h"
#include "Threads/Sleep.h"

namespace Ravelix {
namespace {

const ModuleFactory::Registrar registrar(
    Module::Symbolic, {{}, [](unsigned) { return new ModuleSymbolic(); }, {}, {}});

// Clamps after scaling and drops the fraction: 0.5 gives 127, 1.2 gives 306 and so 255, -0.1 gives
// 0.
int colourByte(double component) {
  return std::max(0, std::min(255, static_cast<int>(component * 255)));
}

}  // namespace

ModuleSymbolic::ModuleSymbolic() : Module(Symbolic), m_image(std::make_unique<cv::Mat>()) {}

ModuleSymbolic::~ModuleSymbolic() = default;

ModuleSymbolic::ModuleSymbolic(const ModuleSymbolic& other)
    : Module(other),
      m_windowName(other.m_windowName),
      m_image(std::make_unique<cv::Mat>(*other.m_image)),
      m_windowX(other.m_windowX),
      m_windowY(other.m_windowY),
      m_windowOpen(other.m_windowOpen) {}

ModuleSymbolic& ModuleSymbolic::operator=(const ModuleSymbolic& other) {
  Module::operator=(other);
  m_windowName = other.m_windowName;
  *m_image = *other.m_image;
  m_windowX = other.m_windowX;
  m_windowY = other.m_windowY;
  m_windowOpen = other.m_windowOpen;
  return *this;
}

void ModuleSymbolic::Initialize() {
  std::ostringstream name;
  name << "WIN_" << static_cast<const void*>(this);
  // The object's address keeps the names of modules alive at the same time apart; HighGUI
  // identifies windows by name.
  m_windowName = name.str();
  *m_image = cv::Mat(800, 600, CV_8UC3, cv::Scalar(128, 128, 128));
  m_windowX = 0;
  m_windowY = 0;
}

void ModuleSymbolic::Terminate() {
  platform::StopSoundFile();
  if (isWindowDisplayed()) closeWindow();
}

void ModuleSymbolic::Wait(int milliseconds) { platform::SleepMillis(milliseconds); }

void ModuleSymbolic::PlaySoundFromFile(std::string file, bool wait) {
  if (!platform::PlaySoundFile(GetDataDir() + "/" + file, wait))
    log("ERROR 021: cannot play back audio file");
}

void ModuleSymbolic::StopAllSounds() { platform::StopSoundFile(); }

void ModuleSymbolic::openWindow() {
  // Image windows end the process when there is no display: keep drawing into the image only.
  if (!platform::CanOpenWindows()) return;
  cv::namedWindow(m_windowName, cv::WINDOW_AUTOSIZE);
  m_windowOpen = true;
}

void ModuleSymbolic::closeWindow() {
  cv::destroyWindow(m_windowName);
  // HighGUI handles window events only inside calls such as waitKey, so this lets the closing take
  // effect.
  cv::waitKey(1);
  m_windowOpen = false;
}

void ModuleSymbolic::ShowWindow() {
  if (isWindowDisplayed()) return;
  openWindow();
  updateWindow();
}

// The window stays hidden only until the next call that reaches updateWindow, which opens it
// again.
void ModuleSymbolic::HideWindow() {
  if (isWindowDisplayed()) closeWindow();
}

void ModuleSymbolic::SetWindowName(std::string name) {
  // Must happen before the name changes, since closeWindow finds the window by its current name.
  if (isWindowDisplayed()) closeWindow();
  m_windowName = name;
  openWindow();
  updateWindow();
}

void ModuleSymbolic::SetWindowSize(int width, int height) {
  if (width <= 0 || height <= 0 || m_image->empty()) return;
  cv::Mat scaled;
  // Scales into a new matrix, so copies of the module that shared the old pixels keep them at the
  // old size. Text already drawn is scaled too.
  cv::resize(*m_image, scaled, cv::Size(width, height), 0, 0, cv::INTER_LINEAR);
  *m_image = scaled;
  updateWindow();
}

void ModuleSymbolic::SetWindowLocation(int x, int y) {
  m_windowX = x;
  m_windowY = y;
  updateWindow();
}

void ModuleSymbolic::SetWindowColor(double red, double green, double blue) {
  // OpenCV stores the channels as blue, green, red, hence the reversed order.
  m_image->setTo(cv::Scalar(colourByte(blue), colourByte(green), colourByte(red)));
  updateWindow();
}

void ModuleSymbolic::DisplayText(std::string text, int x, int y, double fontScale, double thickness,
                                 double red, double green, double blue) {
  cv::putText(*m_image, text, cv::Point(x, y), cv::FONT_HERSHEY_SIMPLEX, fontScale,
              cv::Scalar(blue * 255, green * 255, red * 255), static_cast<int>(thickness),
              cv::LINE_AA);
  updateWindow();
}

void ModuleSymbolic::updateWindow() {
  if (!isWindowDisplayed()) openWindow();
  // Tested again because openWindow leaves the window closed when there is no display; the drawing
  // then stays in the image.
  if (!isWindowDisplayed() || m_image->empty()) return;
  cv::imshow(m_windowName, *m_image);
  // Repeated at each repaint, so a window the user has dragged returns to the stored position.
  cv::moveWindow(m_windowName, m_windowX, m_windowY);
  cv::waitKey(1);
}

}  // namespace Ravelix
