#include "Foundation/TriangleRecorder.h"

#include <osg/Geometry>
#include <osg/TriangleFunctor>

#include <gtest/gtest.h>

namespace {

TEST(TriangleRecorder, EveryTriangleGetsThreeVerticesOfItsOwn) {
  TriangleRecorder recorder;
  recorder({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  recorder({0, 0, 0}, {0, 1, 0}, {0, 0, 1});
  ASSERT_EQ(recorder.m_vertices.size(), 6u);
  ASSERT_EQ(recorder.m_triangles.size(), 2u);
  EXPECT_EQ(recorder.m_triangles[0], (TriangleRecorder::Triangle{0, 1, 2}));
  EXPECT_EQ(recorder.m_triangles[1], (TriangleRecorder::Triangle{3, 4, 5}));
  // The shared corner is recorded twice.
  EXPECT_EQ(recorder.m_vertices[0][0], recorder.m_vertices[3][0]);
  EXPECT_EQ(recorder.m_vertices[5][2], 1.0);
  // The vertex layout is four doubles per vertex, back to back.
  EXPECT_EQ(sizeof(TriangleRecorder::Vertex), 4 * sizeof(double));
  EXPECT_EQ(&recorder.m_vertices[1][0], &recorder.m_vertices[0][0] + 4);
}

TEST(TriangleRecorder, TriangleFunctorFeedsItThroughTheCurrentMatrix) {
  // A unit quad, which the functor splits into two triangles.
  osg::ref_ptr<osg::Geometry> quad = new osg::Geometry;
  osg::ref_ptr<osg::Vec3Array> corners = new osg::Vec3Array;
  corners->push_back({0, 0, 0});
  corners->push_back({1, 0, 0});
  corners->push_back({1, 1, 0});
  corners->push_back({0, 1, 0});
  quad->setVertexArray(corners.get());
  quad->addPrimitiveSet(new osg::DrawArrays(GL_QUADS, 0, 4));

  osg::TriangleFunctor<TriangleRecorder> functor;
  functor.m_currentMatrix =
      osg::Matrixd::rotate(osg::PI_2, osg::Vec3d(0, 0, 1)) * osg::Matrixd::translate(10, 0, 0);
  quad->accept(functor);
  ASSERT_EQ(functor.m_triangles.size(), 2u);
  ASSERT_EQ(functor.m_vertices.size(), 6u);
  EXPECT_EQ(functor.m_triangles[1], (TriangleRecorder::Triangle{3, 4, 5}));
  // (1, 0, 0) is turned a quarter about z (row-vector order: rotation first), then moved.
  bool found = false;
  for (const TriangleRecorder::Vertex& v : functor.m_vertices)
    found |= std::abs(v[0] - 10) < 1e-6 && std::abs(v[1] - 1) < 1e-6 && std::abs(v[2]) < 1e-6;
  EXPECT_TRUE(found);
  for (const TriangleRecorder::Vertex& v : functor.m_vertices) EXPECT_GE(v[0], 9 - 1e-6);
}

}  // namespace
