#include "Foundation/TriangleRecorder.h"

void TriangleRecorder::operator()(const osg::Vec3& a, const osg::Vec3& b, const osg::Vec3& c) {
  const std::uint32_t n = static_cast<std::uint32_t>(m_vertices.size());
  m_triangles.push_back(Triangle{n, n + 1, n + 2});
  for (const osg::Vec3* corner : {&a, &b, &c}) {
    const osg::Vec3d p = m_currentMatrix.preMult(osg::Vec3d(*corner));
    m_vertices.push_back(Vertex{p.x(), p.y(), p.z(), 0.0});
  }
}
