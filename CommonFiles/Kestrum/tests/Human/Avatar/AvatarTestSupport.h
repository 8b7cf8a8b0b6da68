#pragma once
// A human model with its avatar loaded, and small generated avatars for the avatar tests: the
// standard skeleton's bones in the human frame, one small box of skin per bone.
#include <cal3d/cal3d.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CharacterFiles.h"
#include "CharacterLoader/CharacterDatabase.h"
#include "CharacterLoader/CharacterDrawable.h"
#include "CharacterLoader/CharacterModel.h"
#include "Foundation/KestrumObject.h"
#include "Human/Avatar/Cal3DModule.h"
#include "Human/Model/HumanModel.h"
#include "TestSupport.h"
#include "tests/support/FatalMessages.h"

namespace avatartest {

using kestrumtest::FatalMessageOf;
using kestrumtest::StopsWith;

const char* const kStandardAvatar = "Data/Avatars/ManModel_Marine/Man.xml";

// The process state of one test: a fresh folder (with Data) and the log.
struct World {
  World() { KestrumObject::Initialize(); }
  vantor::test::ScopedWorkDir dir;
};

// A human whose avatar module has the model type and the human assigned.
struct Human {
  explicit Human(Cal3DModule::ModelType type) : human(new HumanModel()) {
    avatar()->SetCal3DCharacterModelType(type);
    avatar()->SetHumanModel(human.get());
  }
  Cal3DModule* avatar() const { return human->GetCal3DModule(); }
  bool Load(const std::string& path) { return avatar()->LoadCal3DCharacter(path.c_str()); }
  platform::CharacterModel* character() const {
    return avatar()->GetDtAnimCharDrawablePtr()->GetCal3DWrapper();
  }
  std::unique_ptr<HumanModel> human;
};

// The standard skeleton in the human frame (arms still held out sideways), read from the
// standard avatar; bones listed in its id order.
inline std::vector<vantor::test::CharacterBone> StandardBonesInHumanFrame() {
  std::unique_ptr<platform::CharacterModel> man =
      platform::CharacterDatabase::GetInstance().Load(kStandardAvatar);
  CalCoreSkeleton* skeleton = man->GetCoreModel()->getCoreSkeleton();
  std::vector<vantor::test::CharacterBone> bones;
  for (CalCoreBone* bone : skeleton->getVectorCoreBone()) {
    const CalVector& a = bone->getTranslationAbsolute();
    bones.push_back({bone->getName(), bone->getParentId(), {-a.y, a.x, a.z}});
  }
  return bones;
}

inline int IndexOf(const std::vector<vantor::test::CharacterBone>& bones, const std::string& name) {
  for (size_t i = 0; i < bones.size(); ++i)
    if (bones[i].name == name) return static_cast<int>(i);
  return -1;
}

// A 4 cm box of skin per bone, centred between the bone and its first child (at the bone for a
// leaf), bound to the bone alone.
inline vantor::test::CharacterMesh BoxPerBone(
    const std::vector<vantor::test::CharacterBone>& bones) {
  vantor::test::CharacterMesh mesh;
  const double size[3] = {0.04, 0.04, 0.04};
  for (size_t i = 0; i < bones.size(); ++i) {
    double centre[3] = {bones[i].at[0], bones[i].at[1], bones[i].at[2]};
    for (const auto& child : bones)
      if (child.parent == static_cast<int>(i)) {
        for (int k = 0; k < 3; ++k) centre[k] = (bones[i].at[k] + child.at[k]) / 2.0;
        break;
      }
    mesh.AddBox(static_cast<int>(i), centre, size);
  }
  return mesh;
}

// Writes the bones with one box each (and any extra vertices) as "<name>.xml" in the folder.
inline std::string WriteSmallAvatar(const std::string& folder, const std::string& name,
                                    const std::vector<vantor::test::CharacterBone>& bones,
                                    const std::vector<vantor::test::CharacterVertex>& extra = {}) {
  vantor::test::CharacterMesh mesh = BoxPerBone(bones);
  for (const auto& v : extra) mesh.vertices.push_back(v);
  return vantor::test::WriteCharacter(folder, name, bones, mesh);
}

// The bones without the named one (its children hang from its parent).
inline std::vector<vantor::test::CharacterBone> Without(
    std::vector<vantor::test::CharacterBone> bones, const std::string& name) {
  const int gone = IndexOf(bones, name);
  for (auto& b : bones)
    if (b.parent == gone) b.parent = bones[gone].parent;
  bones.erase(bones.begin() + gone);
  for (auto& b : bones)
    if (b.parent > gone) --b.parent;
  return bones;
}

}  // namespace avatartest
