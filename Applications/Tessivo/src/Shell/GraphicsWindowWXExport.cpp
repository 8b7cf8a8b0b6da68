// The 3-D view's writers: exporting nodes and archives, saving the scene model with its model
// file beside it, saving the scenario, and writing objects and texture images.
#include <filesystem>
#include <string>
#include <system_error>

#include <wx/utils.h>
#include <osg/Image>
#include <osg/Texture>
#include <osgDB/Archive>
#include <osgDB/FileNameUtils>
#include <osgDB/Registry>
#include <osgDB/WriteFile>

#include "Scene/SceneModel.h"
#include "Shell/GraphicsWindowWX.h"
#include "Shell/WriteOutPagedLODSubgraphsVistor.h"
#include "Simulation/CVantorLibrary.h"
#include "Simulation/Simulation.h"

namespace {

std::string utf8(const wxString& text) { return std::string(text.utf8_str()); }

osgDB::Options* defaultOptions() { return osgDB::Registry::instance()->getOptions(); }

// The busy cursor for as long as it lives.
class BusyCursor {
 public:
  BusyCursor() { wxBeginBusyCursor(); }
  ~BusyCursor() { wxEndBusyCursor(); }
  // A copy would end the busy cursor a second time.
  VANTOR_NO_COPY_NO_MOVE(BusyCursor);
};

}  // namespace

bool ExportNodeArchive(const wxString& path, osg::Node* node) {
  const std::string file = utf8(path);
  osg::ref_ptr<osgDB::Archive> archive =
      osgDB::openArchive(file, osgDB::ReaderWriter::CREATE, 4096);
  if (!archive.valid()) return false;
  // The member keeps the archive's own name with ".ive" for its extension.
  const std::string name = osgDB::getNameLessExtension(osgDB::getSimpleFileName(file)) + ".ive";
  archive->writeNode(*node, name, nullptr);
  WriteOutPagedLODSubgraphsVistor pagedWriter;
  pagedWriter.SetArchive(archive.get());
  node->accept(pagedWriter);
  archive->close();
  // The registry keeps the archive it made; a closed one would answer later reads of the file.
  osgDB::Registry::instance()->removeFromArchiveCache(file);
  return true;
}

bool ExportObject(osg::Object* object, const wxString& path) {
  return object && osgDB::writeObjectFile(*object, utf8(path), defaultOptions());
}

bool ExportTextureImage(osg::Texture* texture, const wxString& path) {
  osg::Image* image = texture ? texture->getImage(0) : nullptr;
  return image && osgDB::writeImageFile(*image, utf8(path), defaultOptions());
}

bool GraphicsWindowWX::ExportScene(const wxString& path) {
  if (m_sceneSwitch->getNumChildren() == 0) return false;
  return ExportNode(m_sceneSwitch->getChild(0), path);
}

bool GraphicsWindowWX::ExportNode(osg::Node* node, const wxString& path) {
  m_objectDragger.Detach();
  if (!node) return false;
  const std::string file = utf8(path);
  const std::string extension = osgDB::convertToLowerCase(osgDB::getFileExtension(file));
  BusyCursor busy;
  if (extension == "osga") return ExportNodeArchive(path, node);
  return osgDB::writeNodeFile(*node, file, defaultOptions());
}

bool GraphicsWindowWX::SaveScene(const wxString& path) {
  m_objectDragger.Detach();
  // Without graphics there is no model file to name: nothing is written.
  if (m_sceneSwitch->getNumChildren() == 0) return false;
  const std::filesystem::path sceneFile = std::filesystem::u8path(utf8(path));
  // A name without a dot is its own base name.
  const std::string base = sceneFile.stem().u8string();
  const std::filesystem::path folder = sceneFile.parent_path() / "Scenes";
  BusyCursor busy;
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  const std::string modelFile = (folder / (base + ".osg")).u8string();
  // Without its model file the scene file would name a file that is missing or stale: keep the
  // scene file as it was.
  if (!osgDB::writeNodeFile(*m_sceneSwitch->getChild(0), modelFile, defaultOptions())) return false;
  SceneModel* scene = CVantorLibrary::Instance().GetSimulation()->GetSceneModel();
  scene->SetName(base);
  scene->SetOsgFileName("Scenes/" + base + ".osg");
  CVantorLibrary::Instance().SaveSceneModel(sceneFile.u8string().c_str());
  return true;
}

bool GraphicsWindowWX::SaveScenario(const wxString& path) {
  m_objectDragger.Detach();
  std::string file = utf8(path);
  CVantorLibrary::Instance().SaveSimScenario(file.c_str());
  return true;
}
