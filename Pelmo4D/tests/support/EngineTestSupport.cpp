/*
 * Prepares the surroundings of a viewer test and measures or produces the files it works with. The
 * hosted viewer declares its folder ahead of the viewer, so the folder is filled before
 * initialisation and still exists during shutdown. Its clock carries on from one run of frames to
 * the next. Writing the cube needs an initialised viewer, while the image measure works on a file
 * alone.
 */
#include "support/EngineTestSupport.h"

#include <OgreImage.h>
#include <OgreManualObject.h>
#include <OgreMesh.h>
#include <OgreMeshManager.h>
#include <OgreMeshSerializer.h>
#include <OgreSceneManager.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "threading/SynchCall.h"

namespace fs = std::filesystem;

namespace pelmo_test {

EngineWorkDir::EngineWorkDir() : m_sound("ALSOFT_DRIVERS", "null") {
  const fs::path runtime(PELMO4D_RUNTIME_DIR);
  for (const char* cfg : {"plugins.cfg", "ogre.cfg", "resources.cfg", "pelmo.cfg"})
    fs::copy_file(runtime / cfg, fs::path(path()) / cfg, fs::copy_options::overwrite_existing);
  // The target is made absolute because a relative link would be resolved from the new folder.
  // Media is shared, not copied: writing below it changes the runtime's own files.
  fs::create_directory_symlink(fs::canonical(runtime / "media"), fs::path(path()) / "media");
}

void EngineWorkDir::writeFile(const std::string& name, const std::string& content) const {
  std::ofstream out(file(name), std::ios::trunc);
  out << content;
}

HostedViewer::HostedViewer() : viewer(new Pelmo::PelmoViewer()) { viewer->init(true, ""); }

HostedViewer::~HostedViewer() {
  viewer->shutdown();
  viewer.reset();
}

void HostedViewer::frames(int count, float dt) {
  // The time grows after the update, so the first frame runs at 0: frames(2) and then frames(1)
  // update at 0, 0.04 and 0.08.
  for (int i = 0; i < count; ++i) {
    viewer->update(time);
    time += dt;
  }
}

void writeCubeMesh(Pelmo::PelmoViewer& viewer, const std::string& path) {
  Pelmo::callOnRenderThread(*viewer.getRenderThread(), [&] {
    Ogre::SceneManager* manager = viewer.getSceneManager();
    Ogre::ManualObject* cube = manager->createManualObject();
    cube->begin("BaseWhite", Ogre::RenderOperation::OT_TRIANGLE_LIST);
    const Ogre::Vector3 normals[] = {Ogre::Vector3::UNIT_X, Ogre::Vector3::NEGATIVE_UNIT_X,
                                     Ogre::Vector3::UNIT_Y, Ogre::Vector3::NEGATIVE_UNIT_Y,
                                     Ogre::Vector3::UNIT_Z, Ogre::Vector3::NEGATIVE_UNIT_Z};
    Ogre::uint32 base = 0;
    for (const Ogre::Vector3& n : normals) {
      // With v = n x u, u x v gives n again, so the corners below run counter-clockwise seen from
      // outside and the faces point outwards.
      const Ogre::Vector3 u = n.perpendicular();
      const Ogre::Vector3 v = n.crossProduct(u);
      const Ogre::Vector3 c = n * 0.5f;
      for (const Ogre::Vector3& corner : {c - u * 0.5f - v * 0.5f, c + u * 0.5f - v * 0.5f,
                                          c + u * 0.5f + v * 0.5f, c - u * 0.5f + v * 0.5f}) {
        cube->position(corner);
        cube->normal(n);
      }
      // Faces share no vertices, as each corner carries its face's normal. The second face has
      // base 4 and the triangles 4, 5, 6 and 4, 6, 7.
      cube->triangle(base, base + 1, base + 2);
      cube->triangle(base, base + 2, base + 3);
      base += 4;
    }
    cube->end();
    const std::string meshName = "pelmo_test_cube_source";
    Ogre::MeshPtr mesh = cube->convertToMesh(meshName);
    Ogre::MeshSerializer().exportMesh(mesh.get(), path);
    manager->destroyManualObject(cube);
    // The local reference is dropped before the manager's. Without the removal, the fixed name
    // would clash on the next call.
    mesh.reset();
    Ogre::MeshManager::getSingleton().remove(meshName);
  });
}

UnreadableFiles makeUnreadableFiles(const EngineWorkDir& dir, const std::string& start) {
  UnreadableFiles files{dir.file("a-folder.xml"), "/proc/self/mem", dir.file("cut.xml")};
  fs::create_directories(files.folder);
  // The temporary stream closes at the end of this statement, so the bytes are written before the
  // paths are returned.
  std::ofstream(files.cutCharacter, std::ios::binary) << start << "\xE2\x82";
  return files;
}

double nonUniformFraction(const std::string& imageFile) {
  Ogre::Image image;
  std::ifstream in(imageFile, std::ios::binary);
  // False leaves the stream undeleted by OGRE, since it is a local variable here.
  Ogre::DataStreamPtr stream(new Ogre::FileStreamDataStream(&in, false));
  // A name without a dot gives npos + 1 = 0, so the whole name is taken as the type.
  const std::string extension = imageFile.substr(imageFile.rfind('.') + 1);
  image.load(stream, extension);
  const Ogre::ColourValue first = image.getColourAt(0, 0, 0);
  size_t different = 0;
  for (size_t y = 0; y < image.getHeight(); ++y)
    for (size_t x = 0; x < image.getWidth(); ++x)
      if (image.getColourAt(x, y, 0) != first) ++different;
  // A 4 by 4 image with 4 pixels unlike the first gives 4 / 16 = 0.25.
  return static_cast<double>(different) / (image.getWidth() * image.getHeight());
}

}  // namespace pelmo_test
