/*
 * Puts the input files of character tests on disk and builds an animations document for them. The
 * document is only returned as a string, so saving it takes a separate call to the text writer.
 * The meshes come from media/meshes under the current folder, which must hold them before the
 * copy.
 */
#include "support/CharacterFixtures.h"

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace pelmo_test {

void copyTestMeshes(const std::string& folder) {
  fs::create_directories(folder);
  // Overwriting lets a test copy into the same folder twice; a missing source file throws.
  for (const char* file : {"TestSkinned.mesh", "TestSkinned.skeleton", "TestPoses.mesh",
                           "TestBox.mesh", "TestMeshes.material"})
    fs::copy_file(fs::path("media/meshes") / file, fs::path(folder) / file,
                  fs::copy_options::overwrite_existing);
}

std::string unevenWaveAnimationsFile(const std::string& name) {
  // Rotations are quaternion text with w first: "0.9553365 0.2955202 0 0" is cos 0.3 and sin 0.3,
  // a turn of 0.6 radians about x.
  auto key = [](const char* time, const char* rotation) {
    return std::string("<node_keyframe time=\"") + time + "\" rotation=\"" + rotation + "\" />\n";
  };
  return "<mesh_animations version=\"1_1\">\n<skeletal_animations>\n"
         "<skeletal_animation name=\"" +
         name + "\" length=\"2\">\n<node_track associated_node=\"spine3\">\n" +
         key("0", "1 0 0 0") + key("0.5", "0.9553365 0.2955202 0 0") + key("1", "1 0 0 0") +
         "</node_track>\n<node_track associated_node=\"RightArm\">\n" + key("0", "1 0 0 0") +
         key("1", "0.8253356 0 0 -0.5646425") + key("2", "1 0 0 0") +
         "</node_track>\n<node_track associated_node=\"RightHand\">\n" + key("0", "1 0 0 0") +
         key("0.25", "0.9800666 0 0.1986693 0") +
         "</node_track>\n</skeletal_animation>\n</skeletal_animations>\n<pose_animations>\n"
         "<pose_animation name=\"" +
         name + "\" length=\"2\" />\n</pose_animations>\n</mesh_animations>\n";
}

void writeTextFile(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::trunc | std::ios::binary);
  out << content;
}

}  // namespace pelmo_test
