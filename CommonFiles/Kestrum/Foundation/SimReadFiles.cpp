#include "Foundation/SimReadFiles.h"

#include <mutex>
#include <set>

#include <osgDB/Callbacks>
#include <osgDB/Registry>

namespace {

// Each path once, in the set; the order first read as pointers into it (a set's elements stay
// where they are), so that a host running many users in its own process keeps each user model's
// path once, not twice.
struct Kept {
  std::mutex mutex;
  std::set<std::string> known;
  std::vector<const std::string*> order;
};

// Made on first use: the labels' font is read while the library is loaded.
Kept& kept() {
  static Kept* files = new Kept();
  return *files;
}

// Finds files as the search it replaces did, keeping each file found.
class NotingFindFile : public osgDB::FindFileCallback {
 public:
  explicit NotingFindFile(osgDB::FindFileCallback* previous) : m_previous(previous) {}

  std::string findDataFile(const std::string& name, const osgDB::Options* options,
                           osgDB::CaseSensitivity sensitivity) override {
    const std::string found =
        m_previous.valid() ? m_previous->findDataFile(name, options, sensitivity)
                           : osgDB::FindFileCallback::findDataFile(name, options, sensitivity);
    SimReadFiles::Note(found);
    return found;
  }

 private:
  osg::ref_ptr<osgDB::FindFileCallback> m_previous;
};

}  // namespace

namespace SimReadFiles {

void Note(const std::string& path) {
  if (path.empty()) return;
  Kept& files = kept();
  std::lock_guard<std::mutex> lock(files.mutex);
  const auto inserted = files.known.insert(path);
  if (inserted.second) files.order.push_back(&*inserted.first);
}

std::vector<std::string> All() {
  Kept& files = kept();
  std::lock_guard<std::mutex> lock(files.mutex);
  std::vector<std::string> paths;
  paths.reserve(files.order.size());
  for (const std::string* path : files.order) paths.push_back(*path);
  return paths;
}

osg::ref_ptr<osgDB::Options> NotingOptions(const osgDB::Options* options) {
  osg::ref_ptr<osgDB::Options> noting =
      options ? static_cast<osgDB::Options*>(options->clone(osg::CopyOp::SHALLOW_COPY))
              : new osgDB::Options;
  osgDB::FindFileCallback* previous = noting->getFindFileCallback();
  if (!previous) previous = osgDB::Registry::instance()->getFindFileCallback();
  noting->setFindFileCallback(new NotingFindFile(previous));
  return noting;
}

}  // namespace SimReadFiles
