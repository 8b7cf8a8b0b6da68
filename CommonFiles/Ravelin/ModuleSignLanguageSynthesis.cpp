/*
 * Keeps a list of phrase records read from XML and drives one sign player that plays their
 * sentence files. The factory callbacks registered here create the module and fill its list
 * through LoadAnnotatedPhrases. Start has to come before Play, which polls the player until the
 * sentence ends. The phrases are raw pointers owned by the module, so copies clone them, while the
 * player is shared between copies.
 */
#include "ModuleSignLanguageSynthesis.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <thread>

#include <xercesc/dom/DOM.hpp>

#include "KIVENPlayer.h"
#include "ModuleFactory.h"
#include "XmlFileScope.h"
#include "XmlTools.h"

namespace Ravelix {
namespace {

namespace fs = std::filesystem;

const ModuleFactory::Registrar registrar(
    Module::SignLanguageSynthesis,
    {{"KIVENPlayerDemo"},
     [](unsigned) {
       return new ModuleSignLanguageSynthesis(ModuleSignLanguageSynthesis::KIVENPlayerDemo);
     },
     {},
     [](Module& module, XERCES_CPP_NAMESPACE::DOMElement* element) {
       static_cast<ModuleSignLanguageSynthesis&>(module).LoadAnnotatedPhrases(
           XmlTools::GetElementValue(XmlTools::GetSubElement(element, "annotationsFile", 0)));
     }});

// Numbers the phrases of the whole process.
std::atomic<unsigned> s_phraseCounter{0};

// Stops the player and deletes this holder's share of it; a failing deletion is reported on
// standard output and swallowed.
void releasePlayer(std::shared_ptr<KIVEN::KIVENPlayer>& player) {
  if (!player) return;
  // Copies of the module share the player, so this stops it for all of them, even when the reset
  // below only drops one share.
  player->stop();
  try {
    player.reset();
  } catch (...) {
    std::cout << "Exception\n" << std::flush;
  }
  player = nullptr;
}

}  // namespace

const std::string ModuleSignLanguageSynthesis::s_vSubTypeToStr[kNumSubTypes] = {"KIVENPlayerDemo"};

// The atomic increment gives each new phrase its own number, even across threads. The defaulted
// copy constructor bypasses it, so clones keep their name.
ModuleSignLanguageSynthesis::KivenPhrase::KivenPhrase()
    : m_name("phrase #" + std::to_string(++s_phraseCounter)) {}

ModuleSignLanguageSynthesis::ModuleSignLanguageSynthesis(const SubType& subType)
    : Module(SignLanguageSynthesis), m_subType(subType) {}

ModuleSignLanguageSynthesis::~ModuleSignLanguageSynthesis() {
  // Terminate returns early for an unknown subtype, so the phrases are deleted separately; after a
  // full Terminate the second deletion finds an empty list.
  Terminate();
  deletePhrases();
}

ModuleSignLanguageSynthesis::ModuleSignLanguageSynthesis(const ModuleSignLanguageSynthesis& other)
    : Module(other), m_subType(other.m_subType), m_player(other.m_player) {
  copyPhrasesOf(other);
}

ModuleSignLanguageSynthesis& ModuleSignLanguageSynthesis::operator=(
    const ModuleSignLanguageSynthesis& other) {
  // Without this check, self-assignment would delete the phrases before copying them.
  if (this == &other) return *this;
  Module::operator=(other);
  m_subType = other.m_subType;
  m_player = other.m_player;
  deletePhrases();
  copyPhrasesOf(other);
  return *this;
}

void ModuleSignLanguageSynthesis::copyPhrasesOf(const ModuleSignLanguageSynthesis& other) {
  for (const KivenPhrase* phrase : other.m_phrases) m_phrases.push_back(new KivenPhrase(*phrase));
}

void ModuleSignLanguageSynthesis::deletePhrases() {
  // Pointers taken earlier from GetAnnotatedPhrasesVector dangle after this.
  for (KivenPhrase* phrase : m_phrases) delete phrase;
  m_phrases.clear();
}

std::string ModuleSignLanguageSynthesis::GetSubTypeStr() const {
  return m_subType < kNumSubTypes ? s_vSubTypeToStr[m_subType] : std::string();
}

void ModuleSignLanguageSynthesis::Terminate() {
  if (m_subType != KIVENPlayerDemo) return;
  releasePlayer(m_player);
  deletePhrases();
}

void ModuleSignLanguageSynthesis::LoadAnnotatedPhrases(const std::string& fileName) {
  const fs::path dataDir(GetDataDir());
  XmlFileScope scope;
  XmlTools::DOMElement* root = scope.ReadRoot((dataDir / fileName).string());
  for (XmlTools::DOMElement* annotation : GetSubElements(root, "annotation")) {
    auto* phrase = new KivenPhrase();
    phrase->SetPhrase(XmlTools::GetElementAttribute(annotation, "phrase"));
    // The path operator joins "data" and "a.xml" to "data/a.xml", but an absolute name replaces
    // the data directory.
    phrase->SetFile((dataDir / XmlTools::GetElementAttribute(annotation, "file")).string());
    m_phrases.push_back(phrase);
  }
}

void ModuleSignLanguageSynthesis::Start() {
  if (m_player) return;
  auto player = std::make_shared<KIVEN::KIVENPlayer>("");
  player->layoutForPCPlayer();
  // Stored only once construction and layout have succeeded, so an exception leaves the module
  // without a player and Start can be called again.
  m_player = std::move(player);
}

bool ModuleSignLanguageSynthesis::Play(const std::string& sentenceFile) {
  if (!m_player) return false;
  // An exception from loading leaves here before play, so the wait below is never entered for a
  // sentence that did not load.
  m_player->loadSingleSentence(sentenceFile);
  m_player->play(0);
  // The render thread plays the sentence; this thread only waits for the end.
  while (m_player->getPlayTime() != -1) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  return true;
}

bool ModuleSignLanguageSynthesis::Play(KivenPhrase* phrase) {
  return phrase ? Play(phrase->GetFile()) : false;
}

// Unlike Terminate this keeps the phrases, so they can be played again after another Start.
void ModuleSignLanguageSynthesis::Stop() { releasePlayer(m_player); }

}  // namespace Ravelix
