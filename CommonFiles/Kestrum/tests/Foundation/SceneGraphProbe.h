/*
 * Walks from a group to a child geode and its sole drawable, then reads vertices, colours, indices
 * and modes out as plain values that a test can compare. The two lookups give null when the graph
 * is not built as expected. The readers after them dereference the pointer they get, so a test
 * checks it first. The scene graph keeps ownership throughout.
 */
#pragma once
// Test helpers that open up the drawings built by OSGShapeCreator: the one geode under a
// transform, its geometry, arrays, index lists and state.
#include <string>
#include <vector>

#include <osg/Array>
#include <osg/Geode>
#include <osg/Geometry>
#include <osg/MatrixTransform>
#include <osg/PrimitiveSet>
#include <osg/StateSet>

#include <gtest/gtest.h>

namespace probe {

inline osg::Geode* OnlyGeode(osg::Group* transform, unsigned index = 0) {
  if (!transform || transform->getNumChildren() <= index) return nullptr;
  return transform->getChild(index)->asGeode();
}

inline osg::Geometry* GeometryOf(osg::Group* transform, unsigned index = 0) {
  osg::Geode* geode = OnlyGeode(transform, index);
  return geode && geode->getNumDrawables() == 1 ? geode->getDrawable(0)->asGeometry() : nullptr;
}

// index(i) resolves the kind of primitive set, so a DrawArrays from 4 with 3 vertices gives 4, 5,
// 6 just as an index list would.
inline std::vector<unsigned> Indices(const osg::PrimitiveSet* set) {
  std::vector<unsigned> indices;
  for (unsigned i = 0; i < set->getNumIndices(); ++i) indices.push_back(set->index(i));
  return indices;
}

// Both ends are included: 2 to 5 gives 2, 3, 4, 5. The list is empty when from is above to.
inline std::vector<unsigned> Sequence(unsigned from, unsigned to) {
  std::vector<unsigned> indices;
  for (unsigned i = from; i <= to; ++i) indices.push_back(i);
  return indices;
}

// The vertex (single or double precision array) as double precision.
inline osg::Vec3d Vertex(const osg::Geometry* geometry, unsigned i) {
  const osg::Array* array = geometry->getVertexArray();
  if (auto* d = dynamic_cast<const osg::Vec3dArray*>(array)) return (*d)[i];
  if (auto* f = dynamic_cast<const osg::Vec3Array*>(array)) return osg::Vec3d((*f)[i]);
  // A missing array lands here too, as the casts turn null into null. The failure does not end the
  // test, so a value still has to go back.
  ADD_FAILURE() << "vertex array of an unexpected type";
  return osg::Vec3d();
}

inline osg::Vec4d Colour(const osg::Geometry* geometry, unsigned i) {
  const osg::Array* array = geometry->getColorArray();
  if (auto* d = dynamic_cast<const osg::Vec4dArray*>(array)) return (*d)[i];
  if (auto* f = dynamic_cast<const osg::Vec4Array*>(array)) return osg::Vec4d((*f)[i]);
  ADD_FAILURE() << "colour array of an unexpected type";
  return osg::Vec4d();
}

inline unsigned NumColours(const osg::Geometry* geometry) {
  return geometry->getColorArray() ? geometry->getColorArray()->getNumElements() : 0;
}

inline unsigned NumVertices(const osg::Geometry* geometry) {
  return geometry->getVertexArray() ? geometry->getVertexArray()->getNumElements() : 0;
}

// The mode value as the state set holds it (INHERIT when the mode is not set).
inline unsigned Mode(const osg::Node* node, GLenum mode) {
  // Looks at the node's own state set and not at its parents, so a mode set higher up reads as
  // INHERIT here.
  const osg::StateSet* state = node->getStateSet();
  return state ? state->getMode(mode) : static_cast<unsigned>(osg::StateAttribute::INHERIT);
}

const unsigned kOn = osg::StateAttribute::ON;
// Modes compare as whole bit masks: ON with OVERRIDE is not equal to kOn.
const unsigned kOffOverride = osg::StateAttribute::OFF | osg::StateAttribute::OVERRIDE;
const unsigned kOnOverride = osg::StateAttribute::ON | osg::StateAttribute::OVERRIDE;
const unsigned kUnset = osg::StateAttribute::INHERIT;

}  // namespace probe
