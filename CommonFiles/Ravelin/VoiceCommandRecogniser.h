#pragma once
// What the head tracker needs of a speech recogniser for its voice commands: a continuous
// listening loop that hands every recognised phrase to a call-back, a request that makes that
// loop return, and the recogniser's end. The head tracker creates one through the installed
// factory when its configuration names a recogniser: by default a PocketSphinx recogniser
// (SphinxVoiceCommandRecogniser); tests install others. With an empty factory the voice commands
// are read but nothing listens.
//
// The head tracker owns the recognisers it creates. RecognizeContinuous runs on the head
// tracker's recogniser thread; RequestStop comes from the GUI thread and must make the loop
// return. Raises no numbered message.
#include <functional>
#include <string>

namespace Ravelix {

class ModuleManager;

class VoiceCommandRecogniser {
 public:
  typedef void (*PhraseCallback)(std::string phrase, void* recogniser, void* userData);

  virtual ~VoiceCommandRecogniser() = default;
  // Listens until RequestStop; calls back with each recognised phrase.
  virtual void RecognizeContinuous(PhraseCallback callback, void* userData) = 0;
  // Makes a running RecognizeContinuous return (and one started later return at once).
  virtual void RequestStop() = 0;
  // Releases the speech engine.
  virtual void Terminate() = 0;

  // Names of the recogniser and its models as the configuration gives them.
  struct Settings {
    ModuleManager* manager = nullptr;
    std::string name;
    std::string dataDirectory;
    std::string dictionary;
    std::string languageModel;
    std::string acousticModel;
  };
  typedef std::function<VoiceCommandRecogniser*(const Settings& settings)> Factory;

  // Installs the factory (an empty one: no recogniser); returns the previous one.
  static Factory SetFactory(Factory factory);
  static const Factory& GetFactory();
};

}  // namespace Ravelix
