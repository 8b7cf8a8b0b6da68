#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Support/CopyPolicy.h"

namespace KIVEN {

class SignAnimationStore;

// The sign catalogue: indexes the catalogue folder "media_objects/animations_catalog/KIVEN" (of
// the working folder, recursively) by sign id, imports sign animations into the avatar's store on
// demand, keeping at most MAX_SIGNS of them resident and evicting the least requested ones first,
// and remembers the duration of every sign it imported. A file is named "<5-digit id>-<name>-..."
// and holds the animation "<5-digit id>-<name>".
//
// The store is not owned, so a copy is a second catalogue over the same store. One catalogue at a
// time is the process-wide one (current()), through which the sequencer and the sentence readers
// reach it; the player that made it unsets it when it is destroyed.
//
// scanCatalogue throws KIVENException "Incorrect filename format (missing first dash) in '...'"
// and "... (missing second dash) in '...'", and Pelmo::PelmoException "Exception parsing string
// '...'" for an id that is not a number. loadSigns throws KIVENException "Exception loading some
// signs:\n" with one tab-led line per failed sign ("No sign with ID <id> is available in the disk
// storage", "Exception loading animation from file '<path>': <reason>").
class DataBaseManager {
 public:
  VANTOR_DEFAULT_COPY_AND_MOVE(DataBaseManager);
  static constexpr int MAX_SIGNS = 100;
  static const char* const CATALOGUE_FOLDER;

  explicit DataBaseManager(SignAnimationStore& store);
  virtual ~DataBaseManager();

  void scanCatalogue();
  // "" when the id is not in the catalogue.
  std::string getAnimationName(int id) const;
  // Makes every requested sign resident (see the class comment); every requested sign is tried.
  void loadSigns(const std::set<int>& ids);
  void importSign(int id);
  void unloadSign(int id);
  // The sign's duration in seconds; -1 when it was never imported.
  float getDuration(int id) const;

  const std::map<int, std::string>& getSignFiles() const { return signFiles; }
  const std::set<int>& getLoadedSigns() const { return loadedSigns; }
  const std::map<int, int>& getUseCounts() const { return useCounts; }

  static DataBaseManager* current();
  static void setCurrent(DataBaseManager* catalogue);

  // Every file under the folder (its sub-folders searched too); entries of one folder in name
  // order. A folder that cannot be read ends the search: false, with the paths found so far.
  static bool findFiles(const std::string& folder, std::vector<std::string>& paths);

 private:
  void addCatalogueFile(const std::string& path);

  SignAnimationStore* store;
  std::map<int, float> durations;
  std::map<int, int> useCounts;
  std::set<int> loadedSigns;
  std::map<int, std::string> signFiles;
  std::map<int, std::string> signAnimations;
};

}  // namespace KIVEN
