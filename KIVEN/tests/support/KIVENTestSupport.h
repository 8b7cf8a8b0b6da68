#pragma once
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "SignAnimationStore.h"
#include "TestSupport.h"

namespace kiven_test {

// A fresh working folder for the player: the engine's configuration files and media, with the
// player's scene, avatar and catalogue linked in from Data/KIVEN (withData), and sound on
// OpenAL's null output.
class PlayerWorkDir {
 public:
  explicit PlayerWorkDir(bool withData = true);
  const std::string& path() const { return dir.Path(); }
  std::string file(const std::string& name) const { return dir.File(name); }
  // Adds a file to the sign catalogue (before a player scans it): the catalogue becomes a folder
  // of the working folder's own, holding copies of Data's signs beside the added ones.
  void addSign(const std::string& fileName, const std::string& content);

 private:
  vantor::test::ScopedWorkDir dir;
};

// The reason of the player's or the engine's exception that the call throws; "" when it throws
// none.
std::string reasonOf(const std::function<void()>& call);

// Writes the text to the file of the working folder, making its folders.
void writeFile(const std::string& path, const std::string& content);

// An animation store that remembers what the catalogue asks of it. Files whose path contains
// "broken" fail to import; an animation is as long as `lengths` says, else `length` seconds.
class RecordingStore : public KIVEN::SignAnimationStore {
 public:
  void importAnimations(const std::string& file) override;
  float getAnimationLength(const std::string& animation) override;
  void deleteAnimation(const std::string& animation) override;

  std::vector<std::string> imported;
  std::vector<std::string> deleted;
  std::map<std::string, float> lengths;
  float length = 1.5f;
};

}  // namespace kiven_test
