/*
 * Turns the offset of an infrared dot into pointer motion, and recognised phrases into mouse
 * clicks. Initialize creates the remote, TryToConnect links it and Calibrate stores the rest
 * position, without which SetMouseLocked refuses. While locked, a cycle is Refresh, MoveMouseIR,
 * UpdateMouse: the first reads the remote, the second changes only the stored pointer position,
 * the third sends it to the desktop. The recogniser thread enters through CallbackVoiceCommand and
 * shares the atomic lock flag and the phrase table with the other callers.
 */
#include "ModuleWiiHeadTracking.h"

#include <chrono>
#include <cmath>
#include <iostream>

#include <xercesc/dom/DOM.hpp>

#include "ModuleFactory.h"
#include "MultimodalMessages.h"
#include "SyntheticInput/SyntheticInput.h"
#include "Threads/Sleep.h"
#include "VoiceCommandRecogniser.h"
#include "WiiRemote/WiiRemote.h"
#include "XmlTools.h"

namespace Ravelix {
namespace {

// Runs during static initialisation, so the factory knows the module before any call asks for it.
// The cast in the last function holds only for modules of this class.
const ModuleFactory::Registrar registrar(
    Module::WiiHeadTracking, {{},
                              [](unsigned) { return new ModuleWiiHeadTracking(); },
                              {},
                              [](Module& module, XERCES_CPP_NAMESPACE::DOMElement* element) {
                                static_cast<ModuleWiiHeadTracking&>(module).SetupSpeechRecogniser(
                                    XmlTools::GetSubElement(element, "speechRecogniser", 0));
                              }});

const double kSqrt2 = std::sqrt(2.0);
const double kPi = 3.14159265358979323846;

// The screen size minus one, or the common 1024 x 768 when there is no display.
platform::ScreenSize screenSize() {
  // One dimension of zero or less replaces both, so without a display the constructor gets 1023
  // and 767 as its largest coordinates, not negative ones.
  platform::ScreenSize size = platform::GetScreenSize();
  if (size.width <= 0 || size.height <= 0) size = {1024, 768};
  return size;
}

std::string childText(XERCES_CPP_NAMESPACE::DOMElement* element, const char* name) {
  return XmlTools::GetElementValue(XmlTools::GetSubElement(element, name, 0));
}

}  // namespace

const std::string ModuleWiiHeadTracking::s_vStrMouseMoveType2Str[3] = {"Free", "8-Directional",
                                                                       "4-Directional"};
// The index is the VoiceCommandType value, which ConvertStr2VoiceCommand casts back, so the order
// must follow the enum. UnknownCommand is 10 and has no entry.
const std::string ModuleWiiHeadTracking::s_vStrVoiceCommandType2Str[9] = {
    "LeftClick",  "RightClick", "MiddleClick", "DoubleClick", "ScrollUp",
    "ScrollDown", "DragItem",   "ReleaseItem", "StopTracking"};

// Pixels count from 0, hence the minus one. The pointer position stays at -1, -1 until CenterMouse
// or MoveMouse sets it.
ModuleWiiHeadTracking::ModuleWiiHeadTracking()
    : Module(WiiHeadTracking),
      m_screenMaxX(screenSize().width - 1),
      m_screenMaxY(screenSize().height - 1) {}

// The thread works on this object, and destroying a std::thread that is still joinable would
// terminate the process, so it is joined first.
ModuleWiiHeadTracking::~ModuleWiiHeadTracking() { StopSpeechRecogniserThread(); }

ModuleWiiHeadTracking::ModuleWiiHeadTracking(const ModuleWiiHeadTracking& other) : Module(other) {
  *this = other;
}

// Remote and recogniser are shared with the other object. The thread and its running flag are left
// out, because a thread works for the object that started it; a copy of a locked module is
// therefore locked without a thread of its own.
ModuleWiiHeadTracking& ModuleWiiHeadTracking::operator=(const ModuleWiiHeadTracking& other) {
  if (this == &other) return *this;
  Module::operator=(other);
  m_remote = other.m_remote;
  m_calibrated = other.m_calibrated;
  m_mouseLocked = other.m_mouseLocked.load();
  m_moveType = other.m_moveType;
  m_pointerX = other.m_pointerX;
  m_pointerY = other.m_pointerY;
  m_screenMaxX = other.m_screenMaxX;
  m_screenMaxY = other.m_screenMaxY;
  m_centerX = other.m_centerX;
  m_centerY = other.m_centerY;
  m_mouseVelocity = other.m_mouseVelocity;
  m_deadZone = other.m_deadZone;
  m_recogniser = other.m_recogniser;
  m_voiceCommands.clear();
  for (const auto& entry : other.m_voiceCommands) m_voiceCommands[entry.first] = entry.second;
  return *this;
}

void ModuleWiiHeadTracking::Initialize() {
  // A remote that exists is kept, so a repeated call does not drop its connection.
  if (!m_remote) m_remote = std::make_shared<platform::WiiRemote>();
}

void ModuleWiiHeadTracking::Terminate() {
  if (m_remote && m_remote->IsConnected()) {
    m_remote->Disconnect();
    m_remote.reset();
  }
  // The thread sits inside the recogniser's loop, so it has to be joined before the recogniser is
  // terminated.
  StopSpeechRecogniserThread();
  if (m_recogniser) m_recogniser->Terminate();
}

bool ModuleWiiHeadTracking::IsConnected() const { return m_remote && m_remote->IsConnected(); }

void ModuleWiiHeadTracking::TryToConnect() {
  if (!m_remote) return;
  // The page calls this on every idle pass until a remote answers: a failed attempt writes
  // nothing, so that an idle toolset stays silent.
  if (!m_remote->Connect()) {
    // Slows down repeated attempts; the caller is blocked for these 100 ms.
    platform::SleepMillis(100);
    return;
  }
  m_remote->SetReportType(platform::WiiReportType::ButtonsAccelIr, false);
  std::cout << "Wii remote connected!\n" << std::flush;
}

void ModuleWiiHeadTracking::Refresh() {
  if (m_remote) m_remote->RefreshState();
}

// A result of 0 leaves out unwritten, so test the result before using the position.
int ModuleWiiHeadTracking::GetDotPos(unsigned i, double* out) const {
  if (i >= 4 || !IsConnected()) return 0;
  const platform::WiiIrDot& dot = m_remote->GetState().dots[i];
  if (!dot.visible) return 0;
  out[0] = dot.x;
  out[1] = dot.y;
  return dot.size;
}

int ModuleWiiHeadTracking::GetDotPos(double* out) const {
  int best = 0;
  for (unsigned i = 0; i < 4; ++i) {
    double position[2] = {0.0, 0.0};
    const int size = GetDotPos(i, position);
    // Because best starts at 0, the second test is needed to keep an unseen dot from passing as 0
    // >= 0 and writing 0, 0. Sizes 3, 0, 5, 5 select the fourth dot.
    if (size >= best && size != 0) {
      best = size;
      out[0] = position[0];
      out[1] = position[1];
    }
  }
  return best;
}

int ModuleWiiHeadTracking::GetDotPosCentered(double* out) const {
  const int size = GetDotPos(out);
  out[0] -= m_centerX;
  out[1] -= m_centerY;
  return size;
}

int ModuleWiiHeadTracking::getNumVisibleDots() const {
  // Outside the extended infrared mode the count is 0 even if dots are seen, which makes GetPos
  // return false.
  if (!IsConnected() || m_remote->GetState().irMode != platform::WiiIrMode::Extended) return 0;
  int visible = 0;
  for (const platform::WiiIrDot& dot : m_remote->GetState().dots) visible += dot.visible ? 1 : 0;
  return visible;
}

bool ModuleWiiHeadTracking::GetPos(double* out) const {
  if (getNumVisibleDots() == 2) return true;
  out[0] = out[1] = 0.0;
  return false;
}

// Readings without a dot do not weigh on the mean: x values 0.4, none, 0.6 give two hits and a
// centre of 0.5. If none hits, or n is not positive, the old centre stays but the module counts as
// uncalibrated.
bool ModuleWiiHeadTracking::Calibrate(int n) {
  double sumX = 0.0, sumY = 0.0;
  int hits = 0;
  for (int i = 0; i < n; ++i) {
    Refresh();
    double position[2];
    if (GetDotPos(position) > 0) {
      sumX += position[0];
      sumY += position[1];
      ++hits;
    }
  }
  m_calibrated = hits > 0;
  if (m_calibrated) {
    m_centerX = sumX / hits;
    m_centerY = sumY / hits;
  }
  return m_calibrated;
}

void ModuleWiiHeadTracking::SetMouseLocked(const bool& lock) {
  if (!m_calibrated) {
    ShowWarning("033: First callibrate the wii-remote");
    return;
  }
  // The flag is set before the thread starts, since CallbackVoiceCommand drops phrases while it is
  // false. Unlocking blocks until the thread has ended.
  m_mouseLocked = lock;
  std::cout << "Mouse: " << (lock ? "Locked!" : "Unlocked") << "\n" << std::flush;
  if (lock)
    InitiateSpeechRecogniserThread();
  else
    StopSpeechRecogniserThread();
}

// Changes the stored position only; the desktop pointer follows at the next UpdateMouse.
void ModuleWiiHeadTracking::CenterMouse() {
  m_pointerX = m_screenMaxX * 0.5;
  m_pointerY = m_screenMaxY * 0.5;
}

// Screen y grows downwards while dy grows upwards, hence the minus. With a maximum of 767, y = 760
// and dy = -20 give 780, which is cut to 767.
void ModuleWiiHeadTracking::MoveMouse(double dx, double dy) {
  m_pointerX = std::max(0.0, std::min(m_screenMaxX, m_pointerX + dx));
  m_pointerY = std::max(0.0, std::min(m_screenMaxY, m_pointerY - dy));
}

void ModuleWiiHeadTracking::MoveMouseIR(double elapsed) {
  double position[2];
  if (!m_mouseLocked || GetDotPos(position) == 0) return;
  const double dx = position[0] - m_centerX, dy = position[1] - m_centerY;
  const double r = std::sqrt(dx * dx + dy * dy);
  const double theta = std::atan2(dy, dx);
  // This is a distance in pixels, as the elapsed time is already in it, and it grows with the
  // square of the offset. At velocity 100 and 0.02 s, an offset of 0.1 moves 6 pixels and 0.2
  // moves 24.
  const double speed = r * r * 300.0 * m_mouseVelocity * elapsed;
  // Offsets up to and including the dead zone move nothing, so slight shaking at rest leaves the
  // pointer still.
  if (r <= m_deadZone) return;
  const double degrees = theta * 180.0 / kPi;
  // Each axis gets this share so that a diagonal step is as long as a straight one: 6 pixels
  // become about 4.24 on both axes.
  const double diagonal = speed / kSqrt2;
  switch (m_moveType) {
    case Free:
      MoveMouse(speed * std::cos(theta), speed * std::sin(theta));
      break;
    case EightDirectional: {
      // The first sector that holds the angle (bounds included) decides.
      struct Sector {
        double from, to, dx, dy;
      };
      const Sector sectors[] = {{-22.5, 22.5, speed, 0},
                                {22.5, 67.5, diagonal, diagonal},
                                {67.5, 112.5, 0, speed},
                                {112.5, 157.5, -diagonal, diagonal},
                                {-67.5, -22.5, diagonal, -diagonal},
                                {-112.5, -67.5, 0, -speed},
                                {-157.5, -112.5, -diagonal, -diagonal}};
      for (const Sector& s : sectors)
        if (isAngleInside(degrees, s.from, s.to)) return MoveMouse(s.dx, s.dy);
      // What is left lies above 157.5 or below -157.5 degrees. Both mean left, because atan2 jumps
      // from 180 to -180 there.
      MoveMouse(-speed, 0);
      break;
    }
    case FourDirectional:
      // The bounds belong to the first test that holds them: 45 and -45 degrees move right, 135 up
      // and -135 down.
      if (isAngleInside(degrees, -45, 45))
        MoveMouse(speed, 0);
      else if (isAngleInside(degrees, 45, 135))
        MoveMouse(0, speed);
      else if (isAngleInside(degrees, -135, -45))
        MoveMouse(0, -speed);
      else
        MoveMouse(-speed, 0);
      break;
  }
}

void ModuleWiiHeadTracking::UpdateMouse() {
  if (!m_mouseLocked) return;
  // The absolute 0..65535 position of the pointer, mapped back to the screen's pixels.
  const float maxX = static_cast<float>(m_screenMaxX), maxY = static_cast<float>(m_screenMaxY);
  // The cast cuts off the fraction and the rounding below restores whole pixels. With a maximum of
  // 1023, position 511.5 becomes 32767 and then pixel 511.
  const long absoluteX = static_cast<long>(65535.0 / maxX * m_pointerX);
  const long absoluteY = static_cast<long>(65535.0 / maxY * m_pointerY);
  platform::MovePointerTo(static_cast<int>(std::lround(absoluteX * double(maxX) / 65535.0)),
                          static_cast<int>(std::lround(absoluteY * double(maxY) / 65535.0)));
}

void ModuleWiiHeadTracking::ExecuteCommand(const VoiceCommandType& command) {
  using platform::MouseButton;
  switch (command) {
    case LeftClick:
      platform::ClickMouseButton(MouseButton::Left);
      break;
    case RightClick:
      platform::ClickMouseButton(MouseButton::Right);
      break;
    case MiddleClick:
      platform::ClickMouseButton(MouseButton::Middle);
      break;
    case DoubleClick:
      platform::ClickMouseButton(MouseButton::Left);
      platform::ClickMouseButton(MouseButton::Left);
      break;
    // This command and the next three are accepted from the configuration but only print a line;
    // the mouse is not touched.
    case ScrollUp:
      std::cout << "\"Scroll up\" command is excluded!\n" << std::flush;
      break;
    case ScrollDown:
      std::cout << "\"Scroll down\" command is excluded!\n" << std::flush;
      break;
    case DragItem:
      std::cout << "\"Drag item\" command is excluded!\n" << std::flush;
      break;
    case ReleaseItem:
      std::cout << "\"Release item\" command is excluded!\n" << std::flush;
      break;
    case StopTracking:
      // Only the flag is cleared. A spoken command runs on the recogniser thread, which cannot
      // join itself, so the thread keeps listening, its phrases ignored, until
      // StopSpeechRecogniserThread is called.
      m_mouseLocked = false;
      break;
    default:
      break;
  }
}

// The comparison is exact, including upper and lower case.
ModuleWiiHeadTracking::VoiceCommandType ModuleWiiHeadTracking::ConvertStr2VoiceCommand(
    const std::string& text) {
  for (int i = 0; i < 9; ++i)
    if (s_vStrVoiceCommandType2Str[i] == text) return static_cast<VoiceCommandType>(i);
  return UnknownCommand;
}

void ModuleWiiHeadTracking::SetupSpeechRecogniser(XERCES_CPP_NAMESPACE::DOMElement* element) {
  if (!element) return;
  // The old recogniser goes before the subtype is examined, so an unsupported subtype leaves the
  // module without one. The thread must end first: it uses both the recogniser and the phrase
  // table, which has no lock.
  StopSpeechRecogniserThread();
  if (m_recogniser) m_recogniser->Terminate();
  m_recogniser.reset();
  const std::string subType = childText(element, "subType");
  if (subType != "Sphinx_v0.8") return;

  const VoiceCommandRecogniser::Factory& factory = VoiceCommandRecogniser::GetFactory();
  // Without a factory the phrases are still read, but InitiateSpeechRecogniserThread then has
  // nothing to start.
  if (factory) {
    VoiceCommandRecogniser::Settings settings;
    settings.manager = GetModuleManager();
    settings.name = GetName() + subType;
    settings.dataDirectory = GetDataDir();
    settings.dictionary = childText(element, "defaultDictionaryFile");
    settings.languageModel = childText(element, "defaultLanguageModelFile");
    settings.acousticModel = childText(element, "defaultAcousticModelDirectory");
    log(("Initializing Module \"" + settings.name + "\" ...\n").c_str());
    m_recogniser.reset(factory(settings));
  }

  m_voiceCommands.clear();
  XERCES_CPP_NAMESPACE::DOMElement* commands = XmlTools::GetSubElement(element, "voiceCommands", 0);
  for (XERCES_CPP_NAMESPACE::DOMElement* command : GetSubElements(commands, "voiceCommand")) {
    const std::string speech = XmlTools::GetElementAttribute(command, "speech");
    const VoiceCommandType type =
        ConvertStr2VoiceCommand(XmlTools::GetElementAttribute(command, "mouse"));
    // Entries with no phrase or an unknown mouse command are skipped; of two entries with the same
    // phrase the later wins.
    if (!speech.empty() && type != UnknownCommand) m_voiceCommands[speech] = type;
  }
  printAvailableVoiceCommandsList();
}

void ModuleWiiHeadTracking::printAvailableVoiceCommandsList() const {
  std::cout << "Available voice command for WiiHeadTracker module:\n========================\n";
  for (const auto& entry : m_voiceCommands) std::cout << "\t" << entry.first << "\n";
  std::cout << std::flush;
}

void ModuleWiiHeadTracking::InitiateSpeechRecogniserThread() {
  // A thread whose loop has returned stays joinable, so StopSpeechRecogniserThread must be called
  // before a new start takes effect.
  if (!m_recogniser || m_thread.joinable()) return;
  // Set before the thread exists, because a loop that returns at once clears it and a later write
  // would leave it true.
  m_threadRunning = true;
  m_thread = std::thread(&ModuleWiiHeadTracking::SpeechRecogniserLoop, this);
}

void ModuleWiiHeadTracking::SpeechRecogniserLoop(ModuleWiiHeadTracking* module) {
  module->m_recogniser->RecognizeContinuous(&ModuleWiiHeadTracking::CallbackVoiceCommand, module);
  module->m_threadRunning = false;
}

// Does nothing without a thread to join, so repeated calls are harmless. It must not run on the
// recogniser thread itself.
void ModuleWiiHeadTracking::StopSpeechRecogniserThread() {
  if (!m_thread.joinable()) return;
  // The recogniser's loop returns on request whatever state it is in, so the join ends.
  if (m_recogniser) m_recogniser->RequestStop();
  m_thread.join();
  m_threadRunning = false;
}

void ModuleWiiHeadTracking::CallbackVoiceCommand(std::string phrase, void* /*recogniser*/,
                                                 void* module) {
  // The pointer is the one SpeechRecogniserLoop passed along with this callback.
  auto* self = static_cast<ModuleWiiHeadTracking*>(module);
  if (!self->m_mouseLocked) return;
  auto found = self->m_voiceCommands.find(phrase);
  if (found != self->m_voiceCommands.end()) self->ExecuteCommand(found->second);
}

}  // namespace Ravelix
