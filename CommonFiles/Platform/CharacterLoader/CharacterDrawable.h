#pragma once
// The scene-graph node of a skinned character: a transform (the character's own placement,
// SetMatrix) over one geode with one geometry per submesh, whose vertices and normals are
// skinned in software from the character's current skeleton state. An update callback re-skins
// them in every update traversal, so the node follows the character's mixer each frame;
// Refresh does the same on request (for example without a viewer).
//
// Ownership: the drawable owns its character (deleted with the node) and is held by reference
// count like every scene-graph node. Raises nothing.
#include <memory>
#include <vector>

#include <osg/Geode>
#include <osg/Geometry>
#include <osg/MatrixTransform>
#include <osg/ref_ptr>

#include "CopyPolicy.h"

namespace platform {

class CharacterModel;

class CharacterDrawable : public osg::MatrixTransform {
 public:
  // A copy would delete the character twice.
  VANTOR_NO_COPY_NO_MOVE(CharacterDrawable);
  explicit CharacterDrawable(std::unique_ptr<CharacterModel> character);

  CharacterModel* GetCal3DWrapper() const { return m_character.get(); }
  void SetMatrix(const osg::Matrixd& matrix) { setMatrix(matrix); }
  // Re-skins every submesh geometry from the character's current skeleton state.
  void Refresh();
  // A new geode with freshly built submesh geometries of the current state (not attached).
  osg::ref_ptr<osg::Geode> RebuildSubmeshes();
  osg::Geode* GetGeode() const { return m_geode.get(); }

 protected:
  ~CharacterDrawable() override;

 private:
  struct Submesh {
    int mesh;
    int submesh;
    osg::ref_ptr<osg::Geometry> geometry;
  };
  osg::ref_ptr<osg::Geometry> buildGeometry(int mesh, int submesh);
  void skin(Submesh& part);

  std::unique_ptr<CharacterModel> m_character;
  osg::ref_ptr<osg::Geode> m_geode;
  std::vector<Submesh> m_parts;
};

}  // namespace platform
