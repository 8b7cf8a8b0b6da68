/*
 * Holds what the modality modules have in common: the translation between types and texts, the
 * checked way from a base pointer to the derived class, and the log path. The type given to the
 * constructor decides the title of the group box and which of the As... methods returns an object.
 * Log text goes to the manager once one is set and to standard output until then, which also
 * covers modules used without a manager.
 */
#include "Module.h"

#include <iostream>

#include <QApplication>
#include <QGroupBox>
#include <QString>

#include "ModuleBraille.h"
#include "ModuleGestureRecognition.h"
#include "ModuleHaptics.h"
#include "ModuleManager.h"
#include "ModuleScreenMagnifier.h"
#include "ModuleScreenReader.h"
#include "ModuleSignLanguageSynthesis.h"
#include "ModuleSpeechRecognition.h"
#include "ModuleSpeechSynthesis.h"
#include "ModuleSymbolic.h"
#include "ModuleTouchscreen.h"
#include "ModuleWiiHeadTracking.h"

namespace Ravelix {

// Indexed by the value of Type, so the order must follow the enumerators 0 to 7. A text moved here
// would change both the lookup and the key text of its type.
const std::string Module::s_vTypeToStr[Module::kNumNamedTypes] = {
    "Haptics",           "ScreenMagnifier", "ScreenReader", "SignLanguageSynthesis",
    "SpeechRecognition", "SpeechSynthesis", "Symbolic",     "WiiHeadTracking"};

// Same order as the key texts. The last entry reads "Tracker" where the key text has "Tracking",
// so the one cannot be derived from the other by adding blanks.
const std::string Module::s_vTypeToStr2[Module::kNumNamedTypes] = {"Haptics",
                                                                   "Screen Magnifier",
                                                                   "Screen Reader",
                                                                   "Sign Language Synthesis",
                                                                   "Speech Recognition",
                                                                   "Speech Synthesis",
                                                                   "Symbolic",
                                                                   "Wii Head Tracker"};

// The cast gives null both when there is no application object and when it is a plain
// QCoreApplication.
Module::Module(const Type& type) : m_type(type), m_manager(nullptr), m_groupBox(nullptr) {
  // Widgets need a GUI application; a console host gets modules without a box instead of an abort.
  if (qobject_cast<QApplication*>(QCoreApplication::instance()))
    m_groupBox = new QGroupBox(QString::fromStdString(GetTypeKeyText(type)));
}

// Runs after the destructor of the derived class, while the name and the manager pointer are still
// intact. A manager that was set must therefore outlive the module, or be reset to null first.
Module::~Module() {
  const std::string line = "Terminating Module \"" + m_name + "\"\n";
  log(line.c_str());
}

Module::Type Module::ConvertStr2Type(const std::string& text) {
  // Both "SpeechRecognition" and "Speech Recognition" stop at i = 4. "Braille" is in neither table
  // and gives Unknown, though GetTypeKeyText knows its text.
  for (unsigned i = 0; i < kNumNamedTypes; ++i)
    if (s_vTypeToStr[i] == text || s_vTypeToStr2[i] == text) return static_cast<Type>(i);
  return Unknown;
}

std::string Module::GetTypeKeyText(const Type& type) {
  // The range check guards the table: types 9 to 11 lie past its end and are named in the switch,
  // and 8 and Unknown fall to the default.
  if (static_cast<unsigned>(type) < kNumNamedTypes) return s_vTypeToStr[type];
  switch (type) {
    case Braille:
      return "Braille";
    case GestureRecognition:
      return "GestureRecognition";
    case Touchscreen:
      return "Touchscreen";
    default:
      return "";
  }
}

// The static_cast checks nothing at run time; m_type alone vouches for it. A derived class must
// therefore pass its own type to the Module constructor, and the same holds for the other As...
// methods.
ModuleBraille* Module::AsBrailleModule() {
  return m_type == Braille ? static_cast<ModuleBraille*>(this) : nullptr;
}

ModuleGestureRecognition* Module::AsGestureRecognitionModule() {
  return m_type == GestureRecognition ? static_cast<ModuleGestureRecognition*>(this) : nullptr;
}

ModuleSpeechRecognition* Module::AsSpeechRecognitionModule() {
  return m_type == SpeechRecognition ? static_cast<ModuleSpeechRecognition*>(this) : nullptr;
}

ModuleSpeechSynthesis* Module::AsSpeechSynthesisModule() {
  return m_type == SpeechSynthesis ? static_cast<ModuleSpeechSynthesis*>(this) : nullptr;
}

ModuleTouchscreen* Module::AsTouchscreenModule() {
  return m_type == Touchscreen ? static_cast<ModuleTouchscreen*>(this) : nullptr;
}

ModuleHaptics* Module::AsHapticsModule() {
  return m_type == Haptics ? static_cast<ModuleHaptics*>(this) : nullptr;
}

ModuleScreenMagnifier* Module::AsScreenMagnifierModule() {
  return m_type == ScreenMagnifier ? static_cast<ModuleScreenMagnifier*>(this) : nullptr;
}

ModuleScreenReader* Module::AsScreenReaderModule() {
  return m_type == ScreenReader ? static_cast<ModuleScreenReader*>(this) : nullptr;
}

ModuleSignLanguageSynthesis* Module::AsSignLanguageSynthesisModule() {
  return m_type == SignLanguageSynthesis ? static_cast<ModuleSignLanguageSynthesis*>(this)
                                         : nullptr;
}

ModuleSymbolic* Module::AsSymbolicModule() {
  return m_type == Symbolic ? static_cast<ModuleSymbolic*>(this) : nullptr;
}

ModuleWiiHeadTracking* Module::AsWiiHeadTrackingModule() {
  return m_type == WiiHeadTracking ? static_cast<ModuleWiiHeadTracking*>(this) : nullptr;
}

void Module::log(const char* text) const {
  // The flush makes a line without a manager appear at once, even if the process ends soon after.
  if (m_manager)
    m_manager->Log(text);
  else
    std::cout << text << std::flush;
}

}  // namespace Ravelix
