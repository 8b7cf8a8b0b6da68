#pragma once
#include <memory>
#include <string>

#include "TestSupport.h"
#include "core/PelmoViewer.h"

namespace pelmo_test {

// A fresh working folder holding the engine's configuration files and media, with sound on
// OpenAL's null output, for tests that build a viewer (they need an X display).
class EngineWorkDir {
 public:
  EngineWorkDir();
  const std::string& path() const { return m_dir.Path(); }
  std::string file(const std::string& name) const { return m_dir.File(name); }
  // Replaces a configuration file of the working folder.
  void writeFile(const std::string& name, const std::string& content) const;

 private:
  // OpenAL's null output while the folder is in use, whatever the environment had.
  vantor::test::ScopedEnvironmentVariable m_sound;
  vantor::test::ScopedWorkDir m_dir;
};

// A viewer driven by the test's own thread (which so is its render thread), initialised with its
// own window in a fresh engine working folder. Plain operations may be called directly.
class HostedViewer {
 public:
  HostedViewer();
  ~HostedViewer();
  Pelmo::PelmoViewer& operator*() { return *viewer; }
  Pelmo::PelmoViewer* operator->() { return viewer.get(); }
  // Frames with a positive step of dt seconds each.
  void frames(int count, float dt = 0.04f);

  EngineWorkDir dir;
  std::unique_ptr<Pelmo::PelmoViewer> viewer;
  float time = 0.0f;
};

// Writes a unit cube (edge 1, centred at the origin, with normals) as a mesh file. Runs on the
// render thread of an initialised viewer; the mesh is not kept in the renderer's mesh list.
void writeCubeMesh(Pelmo::PelmoViewer& viewer, const std::string& path);

// Paths of the working folder's engine files that cannot be read: a folder, a file that opens
// but fails every read (/proc/self/mem: the tests run as root, who reads any mode), and a file
// ending inside a multi-byte character (its text is `start` and the first two bytes of "€").
struct UnreadableFiles {
  std::string folder;
  std::string failingReads;
  std::string cutCharacter;
};
UnreadableFiles makeUnreadableFiles(const EngineWorkDir& dir, const std::string& start);

// Fraction of the image's pixels whose colour differs from the colour of its first pixel.
double nonUniformFraction(const std::string& imageFile);

}  // namespace pelmo_test
