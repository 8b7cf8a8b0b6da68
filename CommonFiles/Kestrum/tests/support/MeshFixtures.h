#pragma once
// Small triangle meshes built in code for the tests of boxes fitted to nodes and of collision
// meshes.
#include <osg/Geode>
#include <osg/Geometry>
#include <osg/Matrixd>

namespace kestrumtest {

// Corner i of a box of full edges (sx, sy, sz) about the origin: bit 0 of i picks +x, bit 1 +y,
// bit 2 +z.
inline osg::Vec3d BoxCorner(int i, double sx, double sy, double sz) {
  return osg::Vec3d((i & 1 ? 0.5 : -0.5) * sx, (i & 2 ? 0.5 : -0.5) * sy,
                    (i & 4 ? 0.5 : -0.5) * sz);
}

// A geode whose one geometry holds the box's twelve triangles, facing outwards.
inline osg::ref_ptr<osg::Geode> BoxMeshGeode(double sx, double sy, double sz) {
  osg::ref_ptr<osg::Vec3Array> v = new osg::Vec3Array;
  for (int i = 0; i < 8; ++i) v->push_back(BoxCorner(i, sx, sy, sz));
  static const unsigned faces[12][3] = {{0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6},
                                        {0, 1, 5}, {0, 5, 4}, {2, 6, 7}, {2, 7, 3},
                                        {0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5}};
  osg::ref_ptr<osg::DrawElementsUInt> tris = new osg::DrawElementsUInt(GL_TRIANGLES);
  for (const auto& f : faces) tris->insert(tris->end(), f, f + 3);
  osg::ref_ptr<osg::Geometry> geometry = new osg::Geometry;
  geometry->setVertexArray(v.get());
  geometry->addPrimitiveSet(tris.get());
  osg::ref_ptr<osg::Geode> geode = new osg::Geode;
  geode->addDrawable(geometry.get());
  return geode;
}

}  // namespace kestrumtest
