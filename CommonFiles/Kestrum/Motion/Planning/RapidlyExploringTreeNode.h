#pragma once
// One node of a random tree of poses: its pose and the pose's drawing, the parent link with its
// value, the smallest metric-0 difference to any other node seen so far, and the children.
//
// The drawing's geometry is built the first time the drawing is culled for a view, not with the
// node: a search grows thousands of nodes, mostly in batch runs or views that hide the planning
// drawings, and each pose's shapes hold about a megabyte of vertices.
//
// Ownership: the node owns its pose; parent and children belong to the tree, which owns every
// node. Nodes are neither copied nor moved. Fatal message: "0211" (AddChild with a null child).
#include <vector>

#include <osg/MatrixTransform>
#include <osg/Vec4d>
#include <osg/ref_ptr>

#include "CopyPolicy.h"

class DataConfiguration;

class RapidlyExploringTreeNode {
 public:
  // Takes the pose; its drawing in the colour is built when first culled.
  RapidlyExploringTreeNode(DataConfiguration* pose, const osg::Vec4d& colour);
  // Owns its pose: a copy would delete it twice.
  VANTOR_NO_COPY_NO_MOVE(RapidlyExploringTreeNode);
  ~RapidlyExploringTreeNode();

  DataConfiguration* GetData() const { return m_pose; }
  // Empty until a view culls it (or BuildDrawing), then holds the pose's shapes.
  osg::MatrixTransform* GetOsgRepresentation() const { return m_drawing.get(); }
  // Adds the pose's shapes to the drawing unless they are there already.
  void BuildDrawing();
  void SetVisible(bool visible) { m_drawing->setNodeMask(visible ? 1u : 0u); }
  RapidlyExploringTreeNode* GetParent() const { return m_parent; }
  double GetLinkValue() const { return m_linkValue; }
  double GetDistFromNearest() const { return m_distFromNearest; }
  void SetDistFromNearest(double d) { m_distFromNearest = d; }
  RapidlyExploringTreeNode* GetChild(unsigned i) const { return m_children[i]; }
  unsigned GetNumChildren() const { return static_cast<unsigned>(m_children.size()); }

  // The child stores the value and this node as its parent ("0211" for a null child).
  void AddChild(RapidlyExploringTreeNode* child, double value);

 private:
  DataConfiguration* m_pose;
  osg::ref_ptr<osg::MatrixTransform> m_drawing;
  osg::Vec4d m_colour;
  RapidlyExploringTreeNode* m_parent = nullptr;
  double m_linkValue = 0.0;
  double m_distFromNearest = 10000.0;
  std::vector<RapidlyExploringTreeNode*> m_children;
};
