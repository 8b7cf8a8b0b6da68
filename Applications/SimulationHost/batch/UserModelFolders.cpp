#include "batch/UserModelFolders.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace host {

namespace {

// The number in a user model's name ("UserModel7 - ..." gives 7), for ordering; names without
// one sort after those with one.
long userNumber(const std::string& name) {
  const std::size_t digit = name.find_first_of("0123456789");
  if (digit == std::string::npos) return LONG_MAX;
  // A number too long for a long is taken as the largest (strtol's clamp); still before no number.
  return std::min(std::strtol(name.c_str() + digit, nullptr, 10), LONG_MAX - 1);
}

// What the entry is when it is no regular file ("a FIFO", "a symbolic link that goes round");
// empty for a regular file, a link to one included.
std::string notAFile(const std::string& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) {
    if (errno == ELOOP) return "a symbolic link that goes round";
    struct stat link {};
    if (errno == ENOENT && lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode))
      return "a symbolic link to nothing";
    return std::strerror(errno);
  }
  if (S_ISREG(status.st_mode)) return std::string();
  if (S_ISDIR(status.st_mode)) return "a folder";
  if (S_ISFIFO(status.st_mode)) return "a FIFO";
  if (S_ISSOCK(status.st_mode)) return "a socket";
  return "a device";
}

// The user models of the folder, in order, after `paths`; false, with the reason, when the folder
// cannot be listed.
bool listFolder(const std::string& folder, std::vector<std::string>& paths, std::string& why,
                std::ostream& errors) {
  std::vector<std::string> names;
  errno = 0;
  DIR* listing = opendir(folder.c_str());
  if (!listing) {
    why = std::strerror(errno);
    return false;
  }
  std::string prefix = folder;
  while (prefix.size() > 1 && prefix.back() == '/') prefix.pop_back();
  if (prefix != "/") prefix += "/";
  std::vector<std::pair<std::string, std::string>> skipped;
  while (dirent* entry = readdir(listing)) {
    const std::string name = entry->d_name;
    if (name.size() <= 4 || name[0] == '.' || name.compare(name.size() - 4, 4, ".usi") != 0)
      continue;
    const std::string what = notAFile(prefix + name);
    if (what.empty())
      names.push_back(name);
    else
      skipped.emplace_back(name, what);
  }
  closedir(listing);
  // Warned of in the order of the names, whatever order the folder lists them in.
  std::sort(skipped.begin(), skipped.end());
  for (const auto& entry : skipped)
    errors << "vantor-sim: skipped " << prefix + entry.first << ": " << entry.second
           << ", not a user model file\n";
  std::vector<std::pair<long, std::string>> keyed;
  keyed.reserve(names.size());
  for (std::string& name : names) keyed.emplace_back(userNumber(name), std::move(name));
  std::sort(keyed.begin(), keyed.end());
  for (auto& entry : keyed) paths.push_back(prefix + entry.second);
  return true;
}

}  // namespace

std::vector<std::string> UserModelsIn(const std::string& folder, std::ostream& errors) {
  std::vector<std::string> paths;
  std::string unused;
  listFolder(folder, paths, unused, errors);
  return paths;
}

bool ExpandUserFolders(std::vector<std::string>& users, std::ostream& errors) {
  std::vector<std::string> expanded;
  for (const std::string& user : users) {
    struct stat status {};
    if (stat(user.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
      expanded.push_back(user);
      continue;
    }
    std::string why;
    const std::size_t before = expanded.size();
    if (!listFolder(user, expanded, why, errors)) {
      errors << "vantor-sim: the folder of user models " << user << " cannot be read: " << why
             << "\n";
      return false;
    }
    if (expanded.size() == before) {
      errors << "vantor-sim: the folder " << user
             << " holds no user model (no file ending in \".usi\")\n";
      return false;
    }
  }
  users.swap(expanded);
  return true;
}

}  // namespace host
