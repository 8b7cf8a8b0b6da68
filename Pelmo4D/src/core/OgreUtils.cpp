/*
 * Removes and reloads the materials and GPU programs that a material script declares, and converts
 * numbers to and from text. Declarations are found by scanning the script's lines for their
 * keywords, and the names found go to removeResource or reloadResource with the manager of their
 * kind. A full reload unloads what the script declares, parses it, reloads its declarations,
 * follows its imports by recursion and then renders a test frame. One set of file names travels
 * through the recursion to stop import cycles. Ogre errors while parsing, reloading and rendering
 * are logged, but a script missing at the unload step raises an exception.
 */
#include "core/OgreUtils.h"

#include <OgreDataStream.h>
#include <OgreException.h>
#include <OgreHighLevelGpuProgramManager.h>
#include <OgreLogManager.h>
#include <OgreMaterial.h>
#include <OgreMaterialManager.h>
#include <OgreResourceGroupManager.h>
#include <OgreRoot.h>
#include <OgreStringConverter.h>

#include <set>
#include <sstream>
#include <vector>

#include "core/PelmoException.h"

namespace Pelmo {

namespace {

// Selects the keyword that declares looks for and the manager that managerOf returns. Both program
// kinds share one manager, so the keyword alone tells them apart.
enum class Kind { Material, VertexProgram, FragmentProgram };

// Resources are looked up by name in whatever group holds them.
const std::string& kAnyGroup = Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME;

void log(const std::string& message) {
  Ogre::LogManager::getSingleton().logMessage(message, Ogre::LML_NORMAL);
}

void logExistence(Ogre::ResourceManager& manager, const std::string& name) {
  log((manager.resourceExists(name, kAnyGroup) ? "Resource still exists: "
                                               : "Resource no longer exists: ") +
      name);
}

// The caller passes its own __LINE__, since the macro used here would report this function
// instead; __FILE__ is the same for all callers in this file.
std::string exceptionLine(int line, const Ogre::Exception& e) {
  return "Exception: FILE: " + std::string(__FILE__) + " LINE: " + std::to_string(line) +
         " DESC: " + e.getFullDescription() + "\n";
}

bool declares(const std::string& line, Kind kind) {
  switch (kind) {
    case Kind::Material:
      return Ogre::StringUtil::startsWith(line, "material", true);
    case Kind::VertexProgram:
      // The prefix test alone would also accept a vertex_program_ref line, which refers to a
      // program from inside a pass and declares nothing. The line's case is ignored.
      return Ogre::StringUtil::startsWith(line, "vertex_program", true) &&
             !Ogre::StringUtil::startsWith(line, "vertex_program_ref", true);
    case Kind::FragmentProgram:
      return Ogre::StringUtil::startsWith(line, "fragment_program", true) &&
             !Ogre::StringUtil::startsWith(line, "fragment_program_ref", true);
  }
  return false;
}

// The declared name: the first non-empty token after the keyword.
std::string declaredName(const std::string& line, Kind kind) {
  // A material may name its parent after a colon, so "material Glass : Base" and "material
  // Glass:Base" both give Glass. Programs split on blanks alone: "vertex_program Glow_VP glsl"
  // gives Glow_VP. A bare keyword gives an empty name.
  const std::string separators = kind == Kind::Material ? " \t:" : " \t";
  const Ogre::StringVector tokens = Ogre::StringUtil::split(line, separators);
  for (size_t i = 1; i < tokens.size(); ++i) {
    std::string token = tokens[i];
    Ogre::StringUtil::trim(token);
    if (!token.empty()) return token;
  }
  return std::string();
}

Ogre::ResourceManager& managerOf(Kind kind) {
  if (kind == Kind::Material) return Ogre::MaterialManager::getSingleton();
  return Ogre::HighLevelGpuProgramManager::getSingleton();
}

// The script's trimmed lines (default group first, the others searched).
std::vector<std::string> scriptLines(const std::string& file) {
  Ogre::DataStreamPtr stream = Ogre::ResourceGroupManager::getSingleton().openResource(
      file, Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME, nullptr, true);
  std::vector<std::string> lines;
  while (!stream->eof()) {
    // Trimming lets the keyword tests match indented lines too.
    std::string line = stream->getLine(true);
    lines.push_back(line);
  }
  stream->close();
  return lines;
}

void unloadDeclared(const std::string& file, Kind kind) {
  try {
    // The whole script is read and its stream closed before the first removal. An Ogre error from
    // one removal ends the loop and leaves the later declarations in place.
    for (const std::string& line : scriptLines(file))
      if (declares(line, kind)) removeResource(managerOf(kind), declaredName(line, kind));
  } catch (const Ogre::FileNotFoundException&) {
    // This handler has to stand before the general one, which would otherwise catch the derived
    // type and merely log it.
    throw;
  } catch (const Ogre::Exception& e) {
    log(exceptionLine(__LINE__, e));
  }
}

// The file named by an import line: its fourth token, without enclosing double quotes; empty for
// a shorter line, whose materials of no file then each log that their file name is empty.
std::string importedFile(const std::string& line) {
  const Ogre::StringVector tokens = Ogre::StringUtil::split(line, " \t:");
  if (tokens.size() < 4) return std::string();
  std::string name = tokens[3];
  // For import Glass from "base.material" the fourth token has 15 characters with its quotes;
  // dropping the first and last leaves base.material. A lone quote gives an empty name.
  if (!name.empty() && name[0] == '"')
    name = name.size() >= 2 ? name.substr(1, name.size() - 2) : "";
  return name;
}

void reloadScript(const std::string& material, const std::string& group, const std::string& file,
                  bool reparse, bool followImports, std::set<std::string>& reloadedFiles);

// Reloads what the script's lines declare; imports are followed at most once per file.
void reloadDeclared(const std::string& group, const std::string& file, bool followImports,
                    std::set<std::string>& reloadedFiles) {
  // The try encloses the loop, so an Ogre error, even one passed on by a nested reloadScript, ends
  // the work on the remaining lines of this script.
  try {
    for (const std::string& line : scriptLines(file)) {
      if (declares(line, Kind::Material)) {
        reloadResource(Ogre::MaterialManager::getSingleton(), declaredName(line, Kind::Material),
                       group);
      } else if (followImports && Ogre::StringUtil::startsWith(line, "import", true)) {
        const std::string imported = importedFile(line);
        // reloadScript records a file before working on it, so scripts that import each other stop
        // here. The test is made once per import line; the loop below then runs reloadScript for
        // each material of that file.
        if (reloadedFiles.count(imported) != 0) continue;
        // Collect first: reloading removes and re-creates entries of the manager's list.
        std::vector<std::string> names;
        Ogre::ResourceManager::ResourceMapIterator all =
            Ogre::MaterialManager::getSingleton().getResourceIterator();
        while (all.hasMoreElements()) {
          const Ogre::ResourcePtr resource = all.getNext();
          // The origin is the script a material was parsed from, so the import's text has to equal
          // that name exactly.
          if (resource->getOrigin() == imported) names.push_back(resource->getName());
        }
        for (const std::string& name : names)
          reloadScript(name, group, imported, true, true, reloadedFiles);
      } else if (declares(line, Kind::VertexProgram)) {
        reloadResource(Ogre::HighLevelGpuProgramManager::getSingleton(),
                       declaredName(line, Kind::VertexProgram), group);
      } else if (declares(line, Kind::FragmentProgram)) {
        reloadResource(Ogre::HighLevelGpuProgramManager::getSingleton(),
                       declaredName(line, Kind::FragmentProgram), group);
      }
    }
  } catch (const Ogre::Exception& e) {
    log(exceptionLine(__LINE__, e));
  }
}

void reloadScript(const std::string& material, const std::string& group, const std::string& file,
                  bool reparse, bool followImports, std::set<std::string>& reloadedFiles) {
  if (material.empty()) return log("Material name is empty.");
  if (group.empty()) return log("Group name is empty.");
  if (file.empty()) return log("Filename is empty.");
  reloadedFiles.insert(file);
  // The old definitions go before parsing because their names would still be taken in the
  // managers. These calls stand outside the try blocks, so a missing script leaves the function as
  // an exception.
  unloadMaterials(file);
  unloadVertexPrograms(file);
  unloadFragmentPrograms(file);
  if (!reparse) return;

  try {
    Ogre::DataStreamPtr stream = Ogre::ResourceGroupManager::getSingleton().openResource(
        file, Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME, nullptr, true);
    Ogre::MaterialManager::getSingleton().parseScript(stream, group);
    Ogre::MaterialPtr parsed = Ogre::MaterialManager::getSingleton().getByName(material, group);
    // Null when the group holds no material of this name after parsing; the declarations are still
    // reloaded below.
    if (parsed) {
      parsed->compile(true);
      parsed->load();
    }
  } catch (const Ogre::Exception& e) {
    log(exceptionLine(__LINE__, e));
  }
  reloadDeclared(group, file, followImports, reloadedFiles);

  try {
    Ogre::Root::getSingleton().renderOneFrame();
  } catch (const Ogre::Exception& e) {
    unloadVertexPrograms(file);
    log("Render test failed. Unloading vertex programs.\n" + exceptionLine(__LINE__, e));
    try {
      Ogre::Root::getSingleton().renderOneFrame();
    } catch (const Ogre::Exception& again) {
      // With reparse false the nested call returns after its unload steps, so it renders no
      // further frame and the recursion ends.
      reloadScript(material, group, file, false, followImports, reloadedFiles);
      log("Render test failed. Unloading materials.\n" + exceptionLine(__LINE__, again));
    }
  }
}

template <typename T>
void readNumber(const std::string& text, T& value) {
  std::istringstream in(text);
  // Reading into a local keeps the caller's value unchanged when the text holds no number.
  T read{};
  if (!(in >> read)) throw PelmoException("Exception parsing string '" + text + "'");
  value = read;
}

template <typename T>
std::string writeNumber(T value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

}  // namespace

void removeResource(Ogre::ResourceManager& manager, const std::string& name) {
  Ogre::ResourcePtr resource = manager.getResourceByName(name, kAnyGroup);
  if (!resource) {
    log("Resource no longer exists: " + name);
    return;
  }
  resource->unload();
  log((resource->isLoaded() ? "Resource was not unloaded: " : "Resource was unloaded: ") + name);
  manager.remove(resource);
  // Drops this function's own reference. The lookup below asks the manager, so references held
  // elsewhere do not affect its answer.
  resource.reset();
  log((manager.getResourceByName(name, kAnyGroup) ? "Resource was not removed: "
                                                  : "Resource was removed: ") +
      name);
  logExistence(manager, name);
}

void reloadResource(Ogre::ResourceManager& manager, const std::string& name,
                    const std::string& group) {
  Ogre::ResourcePtr resource = manager.load(name, group);
  if (!resource) {
    log("Resource no longer exists: " + name);
    return;
  }
  // load hands back an already loaded resource as it is, so the explicit reload is what rebuilds
  // it.
  resource->reload();
  log((resource->isLoaded() ? "Resource was reloaded: " : "Resource was not reloaded: ") + name);
  logExistence(manager, name);
}

void unloadMaterials(const std::string& file) {
  if (file.empty()) return log("Filename is empty.");
  unloadDeclared(file, Kind::Material);
}

void unloadVertexPrograms(const std::string& file) {
  if (file.empty()) return log("Material filename is empty.");
  unloadDeclared(file, Kind::VertexProgram);
}

void unloadFragmentPrograms(const std::string& file) {
  if (file.empty()) return log("Material filename is empty.");
  unloadDeclared(file, Kind::FragmentProgram);
}

void reloadMaterialScript(const std::string& material, const std::string& group,
                          const std::string& file, bool reparse, bool followImports) {
  // The set lives for one call, so a later call can reload the same files again.
  std::set<std::string> reloadedFiles;
  reloadScript(material, group, file, reparse, followImports, reloadedFiles);
}

void stringToNumber(const std::string& text, float& value) { readNumber(text, value); }
void stringToNumber(const std::string& text, int& value) { readNumber(text, value); }
void stringToNumber(const std::string& text, unsigned int& value) { readNumber(text, value); }

std::string numberToString(int value) { return writeNumber(value); }
std::string numberToString(unsigned int value) { return writeNumber(value); }
std::string numberToString(unsigned short value) { return writeNumber(value); }
std::string numberToString(float value) { return writeNumber(value); }

}  // namespace Pelmo
