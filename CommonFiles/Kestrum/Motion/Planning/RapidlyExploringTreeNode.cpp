#include "Motion/Planning/RapidlyExploringTreeNode.h"

#include "Body/DataConfiguration.h"
#include "Foundation/KestrumObject.h"

RapidlyExploringTreeNode::RapidlyExploringTreeNode(DataConfiguration* pose,
                                                   const osg::Vec4d& colour)
    : m_pose(pose), m_drawing(new osg::MatrixTransform()) {
  m_drawing->addChild(pose->CreateDrawing(colour, 0.01));
}

RapidlyExploringTreeNode::~RapidlyExploringTreeNode() { delete m_pose; }

void RapidlyExploringTreeNode::AddChild(RapidlyExploringTreeNode* child, double value) {
  if (!child) KestrumObject::SimLogError("0211");
  child->m_linkValue = value;
  child->m_parent = this;
  m_children.push_back(child);
}
