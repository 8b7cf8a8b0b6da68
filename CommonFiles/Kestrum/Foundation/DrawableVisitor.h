#pragma once
// Node visitor that gathers the triangles of a scene-graph subgraph into a triangle collector
// (used with TriangleRecorder). Every triangle reaches the collector in the frame of the root's
// parent: the collector's current matrix is set, before each drawable, to the product of the
// transforms from the root (inclusive) down to the drawable.
#include "CopyPolicy.h"

#include <algorithm>

#include <osg/Drawable>
#include <osg/Geode>
#include <osg/NodeVisitor>
#include <osg/Transform>
#include <osg/TriangleFunctor>

template <class T>
class DrawableVisitor : public osg::NodeVisitor {
 public:
  // Its scene-graph visitor base has no assignment; each visitor gathers one traversal.
  VANTOR_NO_COPY_NO_MOVE(DrawableVisitor);
  explicit DrawableVisitor(osg::Node* root)
      : osg::NodeVisitor(osg::NodeVisitor::TRAVERSE_ACTIVE_CHILDREN), m_root(root) {}

  void apply(osg::Geode& geode) override {
    for (unsigned int i = 0; i < geode.getNumDrawables(); ++i) record(geode.getDrawable(i));
  }

  // Drawables are nodes in this scene-graph version and may hang directly under a group.
  void apply(osg::Drawable& drawable) override { record(&drawable); }

  T& GetRecorder() { return m_functor; }
  osg::TriangleFunctor<T>& GetFunctor() { return m_functor; }

 private:
  void record(osg::Drawable* drawable) {
    if (!drawable || !drawable->supports(m_functor)) return;
    const osg::NodePath& path = getNodePath();
    osg::NodePath::const_iterator from = std::find(path.begin(), path.end(), m_root);
    const osg::NodePath part(from, path.end());
    m_functor.m_currentMatrix = osg::computeLocalToWorld(part);
    drawable->accept(m_functor);
  }

  osg::TriangleFunctor<T> m_functor;
  osg::Node* m_root;
};
