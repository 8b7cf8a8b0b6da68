/*
 * Maps sign ids to animation files and keeps a limited set of their animations in the store. A
 * scan fills the two id maps; a load then evicts little-used signs, imports the requested ones
 * that are not resident and gathers the failures into one exception. The scan must come before any
 * load, as an import looks up its file in those maps. The process-wide pointer is atomic, but the
 * maps have no lock.
 */
#include "DataBaseManager.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <iostream>
#include <utility>

#include "KIVENException.h"
#include "ORVELT.h"
#include "ProgressLog.h"
#include "SignAnimationStore.h"
#include "core/PelmoException.h"

namespace fs = std::filesystem;

namespace KIVEN {

namespace {
std::atomic<DataBaseManager*> theDataBaseManager{nullptr};
}  // namespace

const char* const DataBaseManager::CATALOGUE_FOLDER = "media_objects/animations_catalog/KIVEN";

DataBaseManager::DataBaseManager(SignAnimationStore& signStore) : store(&signStore) {}

DataBaseManager::~DataBaseManager() {
  DataBaseManager* self = this;
  // Clears the process-wide pointer only while it still names this catalogue, so one set later
  // stays current. The exchange needs a local variable, since a mismatch overwrites it.
  theDataBaseManager.compare_exchange_strong(self, nullptr);
}

DataBaseManager* DataBaseManager::current() { return theDataBaseManager; }

void DataBaseManager::setCurrent(DataBaseManager* catalogue) { theDataBaseManager = catalogue; }

// Walks the tree with an explicit stack: a folder's files are added before its sub-folders are
// opened, and the sub-folder pushed last is opened first. With sub-folders a and b, the files of b
// come before those of a.
bool DataBaseManager::findFiles(const std::string& folder, std::vector<std::string>& paths) {
  std::vector<std::string> stack{folder};
  while (!stack.empty()) {
    const std::string current = stack.back();
    stack.pop_back();
    std::error_code error;
    std::vector<fs::directory_entry> entries;
    for (fs::directory_iterator it(current, error), end; !error && it != end; it.increment(error))
      entries.push_back(*it);
    if (error) return false;
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
      return a.path().filename() < b.path().filename();
    });
    for (const fs::directory_entry& entry : entries) {
      const std::string path = current + "/" + entry.path().filename().string();
      // Linked folders are not followed, so that a link cannot make the search go round.
      if (entry.is_directory(error) && !entry.is_symlink(error))
        stack.push_back(path);
      else if (entry.is_regular_file(error))
        paths.push_back(path);
    }
  }
  return true;
}

void DataBaseManager::scanCatalogue() {
  // The paths come narrow from findFiles, so no listCatalogueFiles step narrows them.
  std::vector<std::string> paths;
  findFiles(CATALOGUE_FOLDER, paths);  // a missing folder gives an empty catalogue
  for (const std::string& path : paths) addCatalogueFile(path);
}

// Id and animation come from the file name alone: "00042-hello-v1.x" has its first dash at index
// 5, which gives id 42, and its second at 11, which gives the animation "00042-hello".
void DataBaseManager::addCatalogueFile(const std::string& path) {
  std::string name = path;
  std::replace(name.begin(), name.end(), '\\', '/');
  const std::string::size_type slash = name.rfind('/');
  if (slash != std::string::npos) name = name.substr(slash + 1);
  if (name.find('-') != 5)
    throw KIVENException("Incorrect filename format (missing first dash) in '" + name + "'");
  const int id = ORVELT::parseInt(name.substr(0, 5));
  const std::string::size_type dash = name.find('-', 6);
  if (dash == std::string::npos)
    throw KIVENException("Incorrect filename format (missing second dash) in '" + name + "'");
  const std::string animation = name.substr(0, dash);
  KIVEN::ProgressLine() << "Found file '" << path << "': id=" << id << " anim_name='" << animation
                        << "'" << std::endl;
  // A repeated id changes nothing here: emplace keeps the file and animation found first.
  signFiles.emplace(id, path);
  signAnimations.emplace(id, animation);
}

std::string DataBaseManager::getAnimationName(int id) const {
  const auto found = signAnimations.find(id);
  return found != signAnimations.end() ? found->second : std::string();
}

float DataBaseManager::getDuration(int id) const {
  const auto found = durations.find(id);
  return found != durations.end() ? found->second : -1.0f;
}

void DataBaseManager::loadSigns(const std::set<int>& ids) {
  KIVEN::ProgressLine() << "Signs in memory=" << loadedSigns.size() << ", requested=" << ids.size()
                        << ", max allowed=" << MAX_SIGNS << std::endl;
  // A sign both requested and resident counts twice, so this is an upper bound: 98 resident and 5
  // requested, 3 of them resident, give 3, though only 2 are new.
  int excess = static_cast<int>(ids.size() + loadedSigns.size()) - MAX_SIGNS;
  if (excess > 0) {
    KIVEN::ProgressLine() << "Going to remove up to " << excess << " signs" << std::endl;
    std::vector<std::pair<int, int>> byUse;  // (use count, id): ascending count, then id
    for (const auto& [id, count] : useCounts) byUse.emplace_back(count, id);
    std::sort(byUse.begin(), byUse.end());
    for (const auto& entry : byUse) {
      if (excess <= 0) break;
      const int id = entry.second;
      // Requested signs stay however seldom they were used. Use counts outlive eviction, so an
      // entry here may no longer be resident.
      if (ids.count(id) != 0 || loadedSigns.count(id) == 0) continue;
      KIVEN::ProgressLine() << "Removing sign " << id << " from memory" << std::endl;
      unloadSign(id);
      --excess;
    }
  }
  std::string errors;
  for (const int id : ids) {
    ++useCounts[id];
    if (loadedSigns.count(id) != 0) continue;
    try {
      importSign(id);
    } catch (const KIVENException& e) {
      errors += "\tException loading sign " + std::to_string(id) + ": " + e.getReason() + "\n";
    }
  }
  if (!errors.empty()) throw KIVENException("Exception loading some signs:\n" + errors);
}

// Engine errors leave as KIVENException, the one type loadSigns collects, so one bad file does not
// keep the remaining signs from being tried.
void DataBaseManager::importSign(int id) {
  const auto file = signFiles.find(id);
  if (file == signFiles.end())
    throw KIVENException("No sign with ID " + std::to_string(id) +
                         " is available in the disk storage");
  const std::string& path = file->second;
  KIVEN::ProgressLine() << "Importing animation file '" << path << "' for sign " << id << std::endl;
  try {
    store->importAnimations(path);
    durations.emplace(id, store->getAnimationLength(getAnimationName(id)));
  } catch (const Pelmo::PelmoException& e) {
    throw KIVENException("Exception loading animation from file '" + path + "': " + e.getReason());
  }
  // Reached only when both store calls succeeded, so a failed sign is tried again at the next
  // request.
  loadedSigns.insert(id);
}

void DataBaseManager::unloadSign(int id) {
  if (loadedSigns.count(id) == 0) return;
  store->deleteAnimation(getAnimationName(id));
  loadedSigns.erase(id);
}

}  // namespace KIVEN
