#pragma once
#include <string>

namespace Pelmo {
class AnimatedObject;
class PelmoScene;
}  // namespace Pelmo

namespace pelmo_test {

// Copies the generated meshes (skinned body, pose box, box, their material) into `folder` of the
// working folder, so that files beside them (".animrefs", ".bindings") belong to the test.
void copyTestMeshes(const std::string& folder);

// A mesh animations file (version "1_1") with the skeletal animation `name` for the skinned body
// and an empty pose animation of the same name. Its IK-bone tracks end at different times:
// spine3 keys 0, 0.5, 1; RightArm keys 0, 1, 2 (about z); and the hand, outside the IK system,
// keys 0 and 0.25.
std::string unevenWaveAnimationsFile(const std::string& name);

// Writes the content to the file of the working folder.
void writeTextFile(const std::string& path, const std::string& content);

}  // namespace pelmo_test
