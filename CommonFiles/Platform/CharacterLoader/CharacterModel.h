#pragma once
// One loaded skinned character: a Cal3D core model (skeleton, meshes, materials, animations)
// and the Cal3D model built on it, with the queries the avatar code makes of them: bones by name
// and id, the bone hierarchy, absolute bone positions after the last update, the skinned
// vertices of each submesh, and the mixer's actions and update.
//
// Ownership: the character owns both Cal3D objects and deletes them (model first). Animations
// that callers add to the core model are owned by the core model from then on; their tracks and
// key frames, which Cal3D's core animation leaves behind, the character frees. Made by
// CharacterDatabase::Load; reports failures by return values only.
#include <memory>
#include <string>
#include <vector>

#include <osg/Vec3f>

#include "CopyPolicy.h"

class CalCoreModel;
class CalModel;

namespace platform {

class CharacterModel {
 public:
  // A copy would delete the Cal3D model and core model twice.
  VANTOR_NO_COPY_NO_MOVE(CharacterModel);
  // Takes both; the model must have been created on the core model.
  CharacterModel(std::unique_ptr<CalCoreModel> core, std::unique_ptr<CalModel> model);
  ~CharacterModel();

  CalCoreModel* GetCoreModel() const { return m_core.get(); }
  CalModel* GetCalModel() const { return m_model.get(); }

  // -1 when the skeleton has no bone of that name.
  int GetCoreBoneID(const std::string& name) const;
  // Every core bone's name, in id order.
  std::vector<std::string> GetCoreBoneNames() const;
  std::vector<int> GetRootBoneIDs() const;
  // The bone's children in the core bone's order; empty for an unknown id.
  std::vector<int> GetCoreBoneChildrenIDs(int boneId) const;
  // Absolute translation of the bone in the skeleton state of the last update; zero for an
  // unknown id.
  osg::Vec3f GetBoneAbsoluteTranslation(int boneId) const;

  int GetMeshCount() const;
  // -1 when the mesh is not attached.
  int GetSubmeshCount(int meshId) const;
  // The skinned vertices (three floats each, in the core submesh's vertex order) and, when
  // asked for, the triangles (three vertex indices each) of one submesh; false when the mesh or
  // submesh does not exist.
  bool GetSubmeshVertices(int meshId, int submeshId, std::vector<float>& vertices,
                          std::vector<int>* faces = nullptr, std::vector<float>* normals = nullptr);
  // Diffuse colour (0..1, RGBA) of the submesh's material; white without material.
  void GetSubmeshDiffuse(int meshId, int submeshId, float rgba[4]);

  bool ExecuteAction(int animationId, float delayIn, float delayOut, float weight, bool autoLock);
  // Advances the mixer by the time in seconds and recomputes the skeleton state.
  void Update(float seconds);

 private:
  std::unique_ptr<CalCoreModel> m_core;
  std::unique_ptr<CalModel> m_model;
};

}  // namespace platform
