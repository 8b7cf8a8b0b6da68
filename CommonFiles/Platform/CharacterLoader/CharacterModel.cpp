/*
 * Answers questions about a character from two sources. Bone names and hierarchy come from the
 * core skeleton, which posing does not alter; bone positions and skinned vertices come from the
 * model, whose state changes with Update. Submesh data is read through the model's renderer, which
 * needs a mesh and submesh selected between beginRendering and endRendering.
 */
#include "CharacterModel.h"

#include <cal3d/cal3d.h>
#include <cal3d/coretrack.h>

#include <list>

namespace platform {

CharacterModel::CharacterModel(std::unique_ptr<CalCoreModel> core, std::unique_ptr<CalModel> model)
    : m_core(std::move(core)), m_model(std::move(model)) {}

CharacterModel::~CharacterModel() {
  // The model was created on the core model, so it must go while that still exists.
  m_model.reset();
  // A Cal3D core animation frees only its list of tracks, not the tracks and their key frames:
  // the owner of the core model does, for every animation, loaded or added by a caller.
  for (int i = 0; i < m_core->getCoreAnimationCount(); ++i) {
    CalCoreAnimation* animation = m_core->getCoreAnimation(i);
    if (!animation) continue;
    std::list<CalCoreTrack*>& tracks = animation->getListCoreTrack();
    for (CalCoreTrack* track : tracks) {
      // Frees the track's key frames, which deleting the track alone would leave behind.
      track->destroy();
      delete track;
    }
    // Leaves the core animation no pointers to the deleted tracks when the core model goes below.
    tracks.clear();
  }
  m_core.reset();
}

int CharacterModel::GetCoreBoneID(const std::string& name) const {
  CalCoreSkeleton* skeleton = m_core->getCoreSkeleton();
  return skeleton ? skeleton->getCoreBoneId(name) : -1;
}

// Needs a core skeleton, which GetCoreBoneID alone checks for. A name's position in the result is
// its bone id.
std::vector<std::string> CharacterModel::GetCoreBoneNames() const {
  std::vector<std::string> names;
  for (CalCoreBone* bone : m_core->getCoreSkeleton()->getVectorCoreBone())
    names.push_back(bone->getName());
  return names;
}

std::vector<int> CharacterModel::GetRootBoneIDs() const {
  return m_core->getCoreSkeleton()->getVectorRootCoreBoneId();
}

std::vector<int> CharacterModel::GetCoreBoneChildrenIDs(int boneId) const {
  CalCoreBone* bone = m_core->getCoreSkeleton()->getCoreBone(boneId);
  if (!bone) return {};
  const std::list<int>& children = bone->getListChildId();
  return std::vector<int>(children.begin(), children.end());
}

osg::Vec3f CharacterModel::GetBoneAbsoluteTranslation(int boneId) const {
  CalSkeleton* skeleton = m_model->getSkeleton();
  // Checked before the bone is dereferenced: with two bones, ids 0 and 1 pass, while -1 and 2 give
  // the zero vector.
  if (boneId < 0 || boneId >= static_cast<int>(skeleton->getVectorBone().size()))
    return osg::Vec3f();
  const CalVector& t = skeleton->getBone(boneId)->getTranslationAbsolute();
  return osg::Vec3f(t.x, t.y, t.z);
}

int CharacterModel::GetMeshCount() const {
  return static_cast<int>(m_model->getVectorMesh().size());
}

int CharacterModel::GetSubmeshCount(int meshId) const {
  if (meshId < 0 || meshId >= GetMeshCount()) return -1;
  return m_model->getVectorMesh()[meshId]->getSubmeshCount();
}

// On failure vertices is left empty, but faces and normals keep whatever the caller passed in.
bool CharacterModel::GetSubmeshVertices(int meshId, int submeshId, std::vector<float>& vertices,
                                        std::vector<int>* faces, std::vector<float>* normals) {
  vertices.clear();
  CalRenderer* renderer = m_model->getRenderer();
  if (!renderer->beginRendering()) return false;
  bool selected = renderer->selectMeshSubmesh(meshId, submeshId);
  if (selected) {
    // Sized before the call because the renderer writes straight into the buffer: 8 vertices need
    // 24 floats, and the normals as many again.
    vertices.resize(3 * static_cast<size_t>(renderer->getVertexCount()));
    if (!vertices.empty()) renderer->getVertices(vertices.data());
    if (normals) {
      normals->resize(vertices.size());
      if (!normals->empty()) renderer->getNormals(normals->data());
    }
    if (faces) {
      // The renderer writes CalIndex values, whose width may differ from int, so they go through a
      // buffer of their own and are converted one by one.
      std::vector<CalIndex> indices(3 * static_cast<size_t>(renderer->getFaceCount()));
      if (!indices.empty()) renderer->getFaces(indices.data());
      faces->assign(indices.begin(), indices.end());
    }
  }
  // Reached whether or not the selection succeeded, so each successful beginRendering is paired.
  renderer->endRendering();
  return selected;
}

void CharacterModel::GetSubmeshDiffuse(int meshId, int submeshId, float rgba[4]) {
  // White is set first, so it stands when rendering cannot begin or the submesh does not exist.
  for (int i = 0; i < 4; ++i) rgba[i] = 1.0f;
  CalRenderer* renderer = m_model->getRenderer();
  if (!renderer->beginRendering()) return;
  if (renderer->selectMeshSubmesh(meshId, submeshId)) {
    unsigned char colour[4];
    renderer->getDiffuseColor(colour);
    // Maps bytes to the 0 to 1 range: 255 becomes 1.0 and 51 becomes 0.2.
    for (int i = 0; i < 4; ++i) rgba[i] = colour[i] / 255.0f;
  }
  renderer->endRendering();
}

// Only starts the action in the mixer; the pose changes at the next Update. With autoLock the
// action holds its last key frame instead of ending.
bool CharacterModel::ExecuteAction(int animationId, float delayIn, float delayOut, float weight,
                                   bool autoLock) {
  return m_model->getMixer()->executeAction(animationId, delayIn, delayOut, weight, autoLock);
}

// Geometries already built from this character show the new pose only once they are skinned again.
void CharacterModel::Update(float seconds) { m_model->update(seconds); }

}  // namespace platform
