#include "Motion/Planning/RapidlyExploringTreeNode.h"

#include <osg/NodeCallback>

#include "Body/DataConfiguration.h"
#include "Foundation/KestrumObject.h"

namespace {

// Builds the node's shapes on the first cull of its drawing, then stays out of the way.
class BuildOnCull : public osg::NodeCallback {
 public:
  explicit BuildOnCull(RapidlyExploringTreeNode* node) : m_node(node) {}
  void operator()(osg::Node* drawing, osg::NodeVisitor* visitor) override {
    osg::ref_ptr<BuildOnCull> keep(this);
    m_node->BuildDrawing();
    traverse(drawing, visitor);
  }

 private:
  RapidlyExploringTreeNode* m_node;
};

}  // namespace

RapidlyExploringTreeNode::RapidlyExploringTreeNode(DataConfiguration* pose,
                                                   const osg::Vec4d& colour)
    : m_pose(pose), m_drawing(new osg::MatrixTransform()), m_colour(colour) {
  m_drawing->setCullCallback(new BuildOnCull(this));
}

// The drawing may outlive the node in a scene graph: it keeps what was built and forgets the node.
RapidlyExploringTreeNode::~RapidlyExploringTreeNode() {
  m_drawing->setCullCallback(nullptr);
  delete m_pose;
}

void RapidlyExploringTreeNode::BuildDrawing() {
  if (!m_drawing->getCullCallback()) return;
  m_drawing->setCullCallback(nullptr);
  m_drawing->addChild(m_pose->CreateDrawing(m_colour, 0.01));
}

void RapidlyExploringTreeNode::AddChild(RapidlyExploringTreeNode* child, double value) {
  if (!child) KestrumObject::SimLogError("0211");
  child->m_linkValue = value;
  child->m_parent = this;
  m_children.push_back(child);
}
