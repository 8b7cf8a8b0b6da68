#pragma once
// Base of every modality module: its type, its name and data directory from the configuration,
// the manager it logs through, and a titled Qt group box for the GUI.
//
// Ownership: the module manager (or a host) creates modules, sets name, data directory and manager,
// calls Initialize once and Terminate once, and deletes them through Module pointers. The manager
// is not owned. The group box is created by the constructor without a parent and is never deleted
// by the module: copies share it, as they share the manager. Without a QApplication (a console
// host) there is no group box and GetQtGroupBox returns null.
//
// The destructor logs "Terminating Module "<name>"" through the manager (standard output when
// there is none). Module itself raises no numbered message; the derived classes raise their own,
// listed in each one's header.
#include <string>

#include "CopyPolicy.h"

class QGroupBox;

namespace Ravelix {

class ModuleManager;
class ModuleBraille;
class ModuleGestureRecognition;
class ModuleSpeechRecognition;
class ModuleSpeechSynthesis;
class ModuleHaptics;
class ModuleScreenMagnifier;
class ModuleScreenReader;
class ModuleSignLanguageSynthesis;
class ModuleSymbolic;
class ModuleTouchscreen;
class ModuleWiiHeadTracking;

class Module {
 public:
  // Values are stored and compared; 8 has no class, 12 is "unknown" (ConvertStr2Type).
  enum Type {
    Haptics = 0,
    ScreenMagnifier = 1,
    ScreenReader = 2,
    SignLanguageSynthesis = 3,
    SpeechRecognition = 4,
    SpeechSynthesis = 5,
    Symbolic = 6,
    WiiHeadTracking = 7,
    Braille = 9,
    GestureRecognition = 10,
    Touchscreen = 11,
    Unknown = 12
  };
  static const unsigned kNumNamedTypes = 8;
  // Key texts (the configuration's type names) and display texts of the types 0 to 7.
  static const std::string s_vTypeToStr[kNumNamedTypes];
  static const std::string s_vTypeToStr2[kNumNamedTypes];

  virtual ~Module();
  VANTOR_DEFAULT_COPY_AND_MOVE(Module);

  // Back-end name of the object's sub-type.
  virtual std::string GetSubTypeStr() const = 0;
  // Starts the back-end; called once, after name, data directory and paths are set.
  virtual void Initialize() = 0;
  // Stops the back-end; called once, before the module is destroyed.
  virtual void Terminate() = 0;

  void SetModuleManager(ModuleManager* manager) { m_manager = manager; }
  ModuleManager* GetModuleManager() const { return m_manager; }
  void SetName(const std::string& name) { m_name = name; }
  const std::string& GetName() const { return m_name; }
  void SetDataDir(const std::string& dataDir) { m_dataDir = dataDir; }
  const std::string& GetDataDir() const { return m_dataDir; }
  const Type& GetType() const { return m_type; }
  QGroupBox* GetQtGroupBox() const { return m_groupBox; }

  // The first type 0-7 whose key or display text equals the text exactly; Unknown otherwise.
  static Type ConvertStr2Type(const std::string& text);
  // The key text of types 0-7, the enumerator name of the placeholder types 9-11, "" otherwise.
  static std::string GetTypeKeyText(const Type& type);

  // This object as its class when the type says so, null otherwise.
  ModuleBraille* AsBrailleModule();
  ModuleGestureRecognition* AsGestureRecognitionModule();
  ModuleSpeechRecognition* AsSpeechRecognitionModule();
  ModuleSpeechSynthesis* AsSpeechSynthesisModule();
  ModuleHaptics* AsHapticsModule();
  ModuleScreenMagnifier* AsScreenMagnifierModule();
  ModuleScreenReader* AsScreenReaderModule();
  ModuleSignLanguageSynthesis* AsSignLanguageSynthesisModule();
  ModuleSymbolic* AsSymbolicModule();
  ModuleTouchscreen* AsTouchscreenModule();
  ModuleWiiHeadTracking* AsWiiHeadTrackingModule();

 protected:
  explicit Module(const Type& type);
  // Hands the text (with its own line end) to the manager's log, or to standard output.
  void log(const char* text) const;

 private:
  Type m_type;
  std::string m_name;
  std::string m_dataDir;
  ModuleManager* m_manager;
  QGroupBox* m_groupBox;
};

}  // namespace Ravelix
