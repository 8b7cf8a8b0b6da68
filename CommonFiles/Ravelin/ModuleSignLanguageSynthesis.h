#pragma once
// Sign-language output for a host: a list of annotated phrases (a written phrase and the
// sign-sentence file that signs it), read from an XML file of the module's data directory, and
// the sign player (KIVEN::KIVENPlayer), which opens the engine's own window and plays one
// sentence file at a time. Play blocks until the player has finished the sentence.
//
// Owns its phrases and, while one exists, its player. Copies share the player (the last holder
// deletes it) and get copies of the phrase records with the same names. The player reads its
// scene, avatar and sign catalogue relative to the working folder.
// Messages: none of its own; the player's exceptions (KIVEN::KIVENException) from its
// construction and from loading a sentence reach the caller of Start and Play.
#include <memory>
#include <string>
#include <vector>

#include "Module.h"

namespace KIVEN {
class KIVENPlayer;
}  // namespace KIVEN

namespace Ravelix {

class ModuleSignLanguageSynthesis : public Module {
 public:
  enum SubType { KIVENPlayerDemo = 0 };
  static const unsigned kNumSubTypes = 1;
  static const std::string s_vSubTypeToStr[kNumSubTypes];

  // One annotated phrase: its name "phrase #<n>" (n counts every phrase made in the process, the
  // first being 1), the written phrase and the path of its sign-sentence file.
  class KivenPhrase {
   public:
    KivenPhrase();
    VANTOR_DEFAULT_COPY_AND_MOVE(KivenPhrase);

    const std::string& GetName() const { return m_name; }
    const std::string& GetPhrase() const { return m_phrase; }
    const std::string& GetFile() const { return m_file; }
    void SetPhrase(const std::string& phrase) { m_phrase = phrase; }
    void SetFile(const std::string& file) { m_file = file; }

   private:
    std::string m_name;
    std::string m_phrase;
    std::string m_file;
  };

  explicit ModuleSignLanguageSynthesis(const SubType& subType);
  ~ModuleSignLanguageSynthesis() override;
  ModuleSignLanguageSynthesis(const ModuleSignLanguageSynthesis& other);
  ModuleSignLanguageSynthesis& operator=(const ModuleSignLanguageSynthesis& other);
  ModuleSignLanguageSynthesis(ModuleSignLanguageSynthesis&&) = delete;
  ModuleSignLanguageSynthesis& operator=(ModuleSignLanguageSynthesis&&) = delete;

  std::string GetSubTypeStr() const override;
  void Initialize() override {}
  // Deletes the player (after stopping it) and the phrases.
  void Terminate() override;

  const std::vector<KivenPhrase*>& GetAnnotatedPhrasesVector() const { return m_phrases; }
  // Appends the phrases of the file (relative to the data directory): one per "annotation"
  // child of the root, in document order. A missing or malformed file adds none.
  void LoadAnnotatedPhrases(const std::string& fileName);
  // Creates the player (with the engine's own window) unless there is one.
  void Start();
  // Plays the sign-sentence file from its start and returns when the player has finished it;
  // false (nothing played) without a player.
  bool Play(const std::string& sentenceFile);
  // Plays the phrase's file; false without a player or phrase.
  bool Play(KivenPhrase* phrase);
  // Stops and deletes the player; a later Start creates a new one.
  void Stop();

  bool HasPlayer() const { return m_player != nullptr; }
  KIVEN::KIVENPlayer* GetPlayer() const { return m_player.get(); }

 private:
  void deletePhrases();
  void copyPhrasesOf(const ModuleSignLanguageSynthesis& other);

  SubType m_subType;
  std::shared_ptr<KIVEN::KIVENPlayer> m_player;
  std::vector<KivenPhrase*> m_phrases;
};

}  // namespace Ravelix
