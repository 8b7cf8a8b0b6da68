#pragma once
// What Copy and Cut of the scene tree keep for Paste: one reference to each kind of object an item
// can show. Filling it from an item record replaces all seven, so kinds the record lacks become
// empty. A value held by the scene tree panel; the references keep the objects alive until
// the next fill. No numbered messages.
#include "CopyPolicy.h"

#include <osg/AnimationPath>
#include <osg/Drawable>
#include <osg/Node>
#include <osg/Shader>
#include <osg/StateAttribute>
#include <osg/StateSet>
#include <osg/Uniform>
#include <osg/ref_ptr>

class NodeData;

class TreeClipboard {
 public:
  TreeClipboard() = default;
  VANTOR_DEFAULT_COPY_AND_MOVE(TreeClipboard);

  void Set(const NodeData& data);
  bool HoldsSomething() const;

  osg::ref_ptr<osg::Node> m_node;
  osg::ref_ptr<osg::Drawable> m_drawable;
  osg::ref_ptr<osg::StateSet> m_stateSet;
  osg::ref_ptr<osg::StateAttribute> m_stateAttribute;
  osg::ref_ptr<osg::Shader> m_shader;
  osg::ref_ptr<osg::Uniform> m_uniform;
  osg::ref_ptr<osg::AnimationPathCallback> m_animationPath;
};
