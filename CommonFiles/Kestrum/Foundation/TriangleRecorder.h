#pragma once
// Collects triangles handed over by osg::TriangleFunctor<TriangleRecorder>, each vertex moved by
// the current matrix. Vertices are never shared: triangle i uses vertices 3i, 3i + 1, 3i + 2.
// The vertex layout (four doubles, the fourth unset) is the one the rigid-body library's
// triangle meshes read.
#include "CopyPolicy.h"

#include <array>
#include <cstdint>
#include <vector>

#include <osg/Matrixd>
#include <osg/Vec3>

class TriangleRecorder {
 public:
  TriangleRecorder() = default;
  VANTOR_DEFAULT_COPY_AND_MOVE(TriangleRecorder);
  typedef std::array<double, 4> Vertex;
  typedef std::array<std::uint32_t, 3> Triangle;

  void operator()(const osg::Vec3& a, const osg::Vec3& b, const osg::Vec3& c);

  std::vector<Vertex> m_vertices;
  std::vector<Triangle> m_triangles;
  osg::Matrixd m_currentMatrix;  // set by the visitor before each drawable
};
