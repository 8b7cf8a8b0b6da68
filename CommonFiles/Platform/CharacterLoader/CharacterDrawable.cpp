/*
 * Builds one geometry per submesh of a character and later overwrites its vertices and normals in
 * place. The constructor fills the geode through buildGeometry and installs a callback, so each
 * update traversal runs Refresh, which calls skin on each part. Skinning only reads the pose the
 * character holds; the mixer must be advanced elsewhere, before the traversal that is to show it.
 */
#include "CharacterDrawable.h"

#include <osg/NodeCallback>
#include <osg/NodeVisitor>

#include "CharacterModel.h"

namespace platform {

namespace {

// Re-skins the drawable in each update traversal.
class SkinningCallback : public osg::NodeCallback {
 public:
  void operator()(osg::Node* node, osg::NodeVisitor* visitor) override {
    static_cast<CharacterDrawable*>(node)->Refresh();
    // Carries the traversal on to nested callbacks and the children; without it they would get no
    // update.
    traverse(node, visitor);
  }
};

}  // namespace

// The character must not be null, as its meshes are counted at once. Meshes attached later get no
// geometry here.
CharacterDrawable::CharacterDrawable(std::unique_ptr<CharacterModel> character)
    : m_character(std::move(character)), m_geode(new osg::Geode()) {
  setName("CharacterDrawable");
  addChild(m_geode.get());
  for (int mesh = 0; mesh < m_character->GetMeshCount(); ++mesh)
    for (int submesh = 0; submesh < m_character->GetSubmeshCount(mesh); ++submesh) {
      Submesh part{mesh, submesh, buildGeometry(mesh, submesh)};
      m_geode->addDrawable(part.geometry.get());
      m_parts.push_back(part);
    }
  setUpdateCallback(new SkinningCallback());
}

CharacterDrawable::~CharacterDrawable() = default;

osg::ref_ptr<osg::Geometry> CharacterDrawable::buildGeometry(int mesh, int submesh) {
  osg::ref_ptr<osg::Geometry> geometry = new osg::Geometry();
  // Marks the arrays as changing, so a viewer that draws in another thread does not start the next
  // update while this geometry is still being drawn.
  geometry->setDataVariance(osg::Object::DYNAMIC);
  // A display list would keep showing the vertices it was compiled with.
  geometry->setUseDisplayList(false);
  geometry->setUseVertexBufferObjects(true);
  std::vector<float> vertices, normals;
  std::vector<int> faces;
  m_character->GetSubmeshVertices(mesh, submesh, vertices, &faces, &normals);
  // The arrays get their size here and skin never resizes them: 24 floats make 8 points.
  osg::ref_ptr<osg::Vec3Array> points = new osg::Vec3Array(vertices.size() / 3);
  osg::ref_ptr<osg::Vec3Array> directions = new osg::Vec3Array(normals.size() / 3);
  geometry->setVertexArray(points.get());
  geometry->setNormalArray(directions.get(), osg::Array::BIND_PER_VERTEX);
  float rgba[4];
  m_character->GetSubmeshDiffuse(mesh, submesh, rgba);
  osg::ref_ptr<osg::Vec4Array> colours = new osg::Vec4Array(1);
  (*colours)[0].set(rgba[0], rgba[1], rgba[2], rgba[3]);
  geometry->setColorArray(colours.get(), osg::Array::BIND_OVERALL);
  osg::ref_ptr<osg::DrawElementsUInt> triangles = new osg::DrawElementsUInt(GL_TRIANGLES);
  for (int index : faces) triangles->push_back(static_cast<unsigned>(index));
  geometry->addPrimitiveSet(triangles.get());
  // This temporary part shares the geometry by reference count, so skin fills the arrays of the
  // geometry returned.
  Submesh part{mesh, submesh, geometry};
  skin(part);
  return geometry;
}

void CharacterDrawable::skin(Submesh& part) {
  std::vector<float> vertices, normals;
  m_character->GetSubmeshVertices(part.mesh, part.submesh, vertices, nullptr, &normals);
  auto* points = static_cast<osg::Vec3Array*>(part.geometry->getVertexArray());
  auto* directions = static_cast<osg::Vec3Array*>(part.geometry->getNormalArray());
  // When the submesh cannot be read, vertices comes back empty, n is 0 and the points keep their
  // last values.
  const size_t n = std::min(points->size(), vertices.size() / 3);
  for (size_t i = 0; i < n; ++i) {
    (*points)[i].set(vertices[3 * i], vertices[3 * i + 1], vertices[3 * i + 2]);
    if (i < directions->size() && 3 * i + 2 < normals.size())
      (*directions)[i].set(normals[3 * i], normals[3 * i + 1], normals[3 * i + 2]);
  }
  // Writing to the elements does not mark the arrays as changed; dirty makes the vertex buffers
  // upload again, and dirtyBound below keeps culling in step with the moved vertices.
  points->dirty();
  directions->dirty();
  part.geometry->dirtyBound();
}

void CharacterDrawable::Refresh() {
  for (Submesh& part : m_parts) skin(part);
}

// The new geometries are not entered in m_parts, so a later Refresh leaves them in the pose they
// were built in.
osg::ref_ptr<osg::Geode> CharacterDrawable::RebuildSubmeshes() {
  osg::ref_ptr<osg::Geode> geode = new osg::Geode();
  for (const Submesh& part : m_parts) geode->addDrawable(buildGeometry(part.mesh, part.submesh));
  return geode;
}

}  // namespace platform
