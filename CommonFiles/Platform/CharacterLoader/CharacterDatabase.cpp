#include "CharacterDatabase.h"

#include <cal3d/cal3d.h>
#include <tinyxml.h>

#include <cctype>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "CharacterModel.h"

namespace platform {

namespace {

// The folder of a path, with its trailing separator ("" for a bare file name).
std::string FolderOf(const std::string& path) {
  const std::string::size_type slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The "file" attribute of an element as a path beside the character file; empty when missing.
std::string FileOf(const TiXmlElement* element, const std::string& folder) {
  const char* file = element->Attribute("file");
  if (!file || !*file) return std::string();
  return file[0] == '/' ? std::string(file) : folder + file;
}

std::string CalReason() {
  return CalError::getLastErrorDescription() + " (" + CalError::getLastErrorText() + ")";
}

// Whether every vertex influence of the mesh names a bone of the core skeleton and every face
// vertices of its submesh (skinning and drawing use both ids unchecked).
bool MeshIsConsistent(CalCoreModel& core, int meshId) {
  const int bones = static_cast<int>(core.getCoreSkeleton()->getVectorCoreBone().size());
  CalCoreMesh* mesh = core.getCoreMesh(meshId);
  for (int s = 0; s < mesh->getCoreSubmeshCount(); ++s) {
    CalCoreSubmesh* submesh = mesh->getCoreSubmesh(s);
    for (const CalCoreSubmesh::Vertex& v : submesh->getVectorVertex())
      for (const CalCoreSubmesh::Influence& influence : v.vectorInfluence)
        if (influence.boneId < 0 || influence.boneId >= bones) return false;
    const long vertices = static_cast<long>(submesh->getVectorVertex().size());
    for (const CalCoreSubmesh::Face& face : submesh->getVectorFace())
      for (CalIndex id : face.vertexId)
        if (static_cast<long>(id) < 0 || static_cast<long>(id) >= vertices) return false;
  }
  return true;
}

// The attributes that Cal3D's XML readers convert without checking that they are there (a
// missing one crashes the reader), by element.
struct RequiredAttributes {
  const char* element;
  std::vector<const char*> attributes;
};
const RequiredAttributes kCal3DXmlAttributes[] = {
    {"SKELETON", {"VERSION", "NUMBONES"}},
    {"BONE", {"ID", "NAME", "NUMCHILDS"}},
    {"MESH", {"VERSION", "NUMSUBMESH"}},
    {"SUBMESH",
     {"NUMVERTICES", "NUMFACES", "MATERIAL", "NUMLODSTEPS", "NUMSPRINGS", "NUMTEXCOORDS"}},
    {"VERTEX", {"ID", "NUMINFLUENCES"}},
    {"INFLUENCE", {"ID"}},
    {"FACE", {"VERTEXID"}},
    {"MATERIAL", {"VERSION", "NUMMAPS"}},
};

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string LowerExtension(const std::string& path) {
  const std::string::size_type dot = path.find_last_of('.');
  return dot == std::string::npos ? std::string() : Lower(path.substr(dot));
}

// The whole file as bytes, or false with the reason: a folder or a file that cannot be opened or
// read to its end.
bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& reason) {
  std::error_code error;
  if (std::filesystem::is_directory(path, error)) {
    reason = "it is a folder";
    return false;
  }
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    reason = errno ? std::strerror(errno) : "it cannot be opened";
    return false;
  }
  // In blocks: a character at a time costs more than the parse (a mesh is megabytes).
  bytes.clear();
  char block[1 << 16];
  while (in.read(block, sizeof block) || in.gcount() > 0)
    bytes.append(block, static_cast<std::size_t>(in.gcount()));
  if (in.bad()) {
    reason = errno ? std::strerror(errno) : "it cannot be read";
    return false;
  }
  return true;
}

// TinyXML steps over a UTF-8 character by its lead byte, so a text that ends in a cut character
// would be read past its end: it parses from a copy padded with enough terminating zeros.
void ParseText(TiXmlDocument& doc, std::string text) {
  text.append(4, '\0');
  doc.Parse(text.data());
}

// Whether the text ends inside a UTF-8 character (a lead byte without all its continuation
// bytes).
bool EndsInCutCharacter(const std::string& text) {
  std::size_t continuation = 0;
  for (auto i = text.rbegin(); i != text.rend() && continuation < 4; ++i) {
    const auto byte = static_cast<unsigned char>(*i);
    if ((byte & 0xC0) == 0x80) {
      ++continuation;
      continue;
    }
    const std::size_t length = byte < 0x80 ? 1 : byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
    return continuation + 1 < length;
  }
  return false;
}

// Why an XML Cal3D file (".xsf", ".xmf", ".xrf") would crash Cal3D's reader: a NUL byte (the
// parsers would stop at different places), a document element other than the file's kind (Cal3D
// compares names in any letter case), or an element without an attribute that the reader
// converts unchecked. Empty when none applies, and for other files (Cal3D reads and checks the
// binary formats itself).
std::string Cal3DXmlFault(const std::string& path) {
  std::error_code error;
  if (std::filesystem::is_directory(path, error)) return "it is a folder";
  const std::string extension = LowerExtension(path);
  const char* kind = extension == ".xsf"   ? "skeleton"
                     : extension == ".xmf" ? "mesh"
                     : extension == ".xrf" ? "material"
                                           : nullptr;
  if (!kind) return std::string();
  std::string bytes, reason;
  if (!ReadWholeFile(path, bytes, reason)) return reason;
  if (bytes.find('\0') != std::string::npos) return "not a text file";
  // Cal3D's reader would run past the end of its buffer.
  if (EndsInCutCharacter(bytes)) return "it ends inside a UTF-8 character";
  TiXmlDocument doc;
  ParseText(doc, bytes);
  if (doc.Error()) return "not an XML file: " + std::string(doc.ErrorDesc());
  const TiXmlElement* root = doc.FirstChildElement();
  if (root && Lower(root->Value()) == "header") root = root->NextSiblingElement();
  if (!root || Lower(root->Value()) != kind) return "no " + std::string(kind) + " element";
  std::vector<const TiXmlElement*> pending{root};
  while (!pending.empty()) {
    const TiXmlElement* element = pending.back();
    pending.pop_back();
    const std::string name = Lower(element->Value());
    for (const RequiredAttributes& required : kCal3DXmlAttributes) {
      if (name != Lower(required.element)) continue;
      for (const char* attribute : required.attributes)
        if (!element->Attribute(attribute))
          return "element " + std::string(required.element) + " lacks the attribute " + attribute;
    }
    for (const TiXmlElement* e = element->FirstChildElement(); e; e = e->NextSiblingElement())
      pending.push_back(e);
  }
  return std::string();
}

// Core data read from one Cal3D file, with the bytes it was read from.
template <class Core>
struct KeptFile {
  std::string bytes;
  cal3d::RefPtr<Core> core;
};
template <class Core>
using KeptFileMap = std::map<std::string, KeptFile<Core>>;

// The file's bytes; false when it cannot be read or is empty (no Cal3D file is).
bool ReadBytes(const std::string& path, std::string& bytes) {
  std::string reason;
  if (path.empty() || !ReadWholeFile(path, bytes, reason) || bytes.empty()) {
    bytes.clear();
    return false;
  }
  return true;
}

// What was kept of the file while it holds the bytes it was read from, else null; `bytes` gets
// what the file holds now (empty when it cannot be read).
template <class Core>
Core* KeptCore(const KeptFileMap<Core>& kept, const std::string& path, std::string& bytes) {
  if (!ReadBytes(path, bytes)) return nullptr;
  const auto found = kept.find(path);
  return found != kept.end() && found->second.bytes == bytes ? found->second.core.get() : nullptr;
}

// Keeps the core data just read from the file, with the bytes read before it.
template <class Core>
void Keep(KeptFileMap<Core>& kept, const std::string& path, std::string& bytes, Core* core) {
  if (bytes.empty() || !core) return;
  KeptFile<Core>& file = kept[path];
  file.bytes = std::move(bytes);
  file.core = core;
}

// Loads a Cal3D file into a core model: through what was kept of it while the file holds the
// same bytes (`add` takes it), else checked (a fault leaves its reason in `fault`) and read by
// `load`, which gives an id (negative when it fails), and kept (`loaded` gives it by that id).
template <class Core, class Add, class Load, class Loaded>
int LoadThroughKept(KeptFileMap<Core>& kept, const std::string& file, Add add, Load load,
                    Loaded loaded, std::string& fault) {
  fault.clear();
  std::string bytes;
  if (Core* shared = KeptCore(kept, file, bytes)) return add(shared);
  if (file.empty()) return -1;
  fault = Cal3DXmlFault(file);
  if (!fault.empty()) return -1;
  const int id = load(file);
  if (id >= 0) Keep(kept, file, bytes, loaded(id));
  return id;
}

}  // namespace

struct CharacterDatabase::KeptFiles {
  KeptFileMap<CalCoreSkeleton> skeletons;
  KeptFileMap<CalCoreMesh> meshes;
  KeptFileMap<CalCoreMaterial> materials;
};

CharacterDatabase::CharacterDatabase() : m_kept(std::make_unique<KeptFiles>()) {}

CharacterDatabase::~CharacterDatabase() = default;

CharacterDatabase& CharacterDatabase::GetInstance() {
  static CharacterDatabase instance;
  return instance;
}

std::unique_ptr<CharacterModel> CharacterDatabase::fail(const std::string& reason) {
  m_lastError = reason;
  return nullptr;
}

std::unique_ptr<CharacterModel> CharacterDatabase::Load(const std::string& path) {
  m_lastError.clear();
  m_filesRead.assign(1, path);
  // Read here and parsed from memory: TinyXML's own file reading takes a folder for a file of
  // endless length.
  std::string bytes, reason;
  if (!ReadWholeFile(path, bytes, reason)) return fail("cannot read \"" + path + "\": " + reason);
  TiXmlDocument doc;
  ParseText(doc, bytes);
  if (doc.Error()) return fail("cannot read \"" + path + "\": " + doc.ErrorDesc());
  const TiXmlElement* root = doc.RootElement();
  if (!root || std::string(root->Value()) != "character")
    return fail("\"" + path + "\" is not a character file");
  const std::string folder = FolderOf(path);
  const char* name = root->Attribute("name");
  auto core = std::make_unique<CalCoreModel>(name ? name : "");

  const TiXmlElement* skeleton = root->FirstChildElement("skeleton");
  if (!skeleton || skeleton->NextSiblingElement("skeleton"))
    return fail("\"" + path + "\" must name exactly one skeleton");
  const std::string skeletonFile = FileOf(skeleton, folder);
  m_filesRead.push_back(skeletonFile);
  std::string fault;
  const int skeletonLoaded = LoadThroughKept(
      m_kept->skeletons, skeletonFile,
      [&](CalCoreSkeleton* kept) {
        core->setCoreSkeleton(kept);
        return 0;
      },
      [&](const std::string& file) { return core->loadCoreSkeleton(file) ? 0 : -1; },
      [&](int) { return core->getCoreSkeleton(); }, fault);
  if (!fault.empty()) return fail("cannot load skeleton \"" + skeletonFile + "\": " + fault);
  if (skeletonLoaded < 0)
    return fail("cannot load skeleton \"" + skeletonFile + "\": " + CalReason());

  std::vector<int> meshes;
  for (const TiXmlElement* m = root->FirstChildElement("mesh"); m;
       m = m->NextSiblingElement("mesh")) {
    const std::string file = FileOf(m, folder);
    m_filesRead.push_back(file);
    const int id = LoadThroughKept(
        m_kept->meshes, file, [&](CalCoreMesh* kept) { return core->addCoreMesh(kept); },
        [&](const std::string& meshFile) { return core->loadCoreMesh(meshFile); },
        [&](int loaded) { return core->getCoreMesh(loaded); }, fault);
    if (!fault.empty()) return fail("cannot load mesh \"" + file + "\": " + fault);
    if (id < 0) return fail("cannot load mesh \"" + file + "\": " + CalReason());
    if (!MeshIsConsistent(*core, id))
      return fail("mesh \"" + file + "\" names a bone or a vertex it lacks");
    meshes.push_back(id);
  }
  if (meshes.empty()) return fail("\"" + path + "\" names no mesh");

  int thread = 0;
  for (const TiXmlElement* m = root->FirstChildElement("material"); m;
       m = m->NextSiblingElement("material"), ++thread) {
    const std::string file = FileOf(m, folder);
    m_filesRead.push_back(file);
    const int id = LoadThroughKept(
        m_kept->materials, file, [&](CalCoreMaterial* kept) { return core->addCoreMaterial(kept); },
        [&](const std::string& materialFile) { return core->loadCoreMaterial(materialFile); },
        [&](int loaded) { return core->getCoreMaterial(loaded); }, fault);
    if (!fault.empty()) return fail("cannot load material \"" + file + "\": " + fault);
    if (id < 0) return fail("cannot load material \"" + file + "\": " + CalReason());
    core->createCoreMaterialThread(thread);
    core->setCoreMaterialId(thread, 0, id);
  }

  auto model = std::make_unique<CalModel>(core.get());
  for (int id : meshes)
    if (!model->attachMesh(id)) return fail("cannot attach a mesh: " + CalReason());
  model->setMaterialSet(0);
  model->update(0.0f);
  return std::make_unique<CharacterModel>(std::move(core), std::move(model));
}

}  // namespace platform
