#include "Motion/IK/IKTree.h"

#include <iostream>

#include <osg/MatrixTransform>

#include "Foundation/KestrumObject.h"
#include "Foundation/OSGShapeCreator.h"

namespace {

// The checks every inserted child passes, with the messages for a real parent, a first child
// and a next sibling.
void checkLoose(const IKNode* child, const char* hasParent, const char* hasChild,
                const char* hasSibling) {
  if (child->GetRealParent()) KestrumObject::SimLogError(hasParent);
  if (child->GetFirstChild()) KestrumObject::SimLogError(hasChild);
  if (child->GetNextSibling()) KestrumObject::SimLogError(hasSibling);
}

// A node's line, then its next sibling's lines, then its first child's lines.
void printTree(const IKNode* node) {
  if (!node) return;
  const IKNode* parent = node->GetRealParent();
  std::cout << (parent ? parent->GetName() : std::string("NULL/ROOT")) << " -> " << node->GetName()
            << "\n";
  printTree(node->GetNextSibling());
  printTree(node->GetFirstChild());
}

void drawRecursive(const IKNode* node, osg::Group* group) {
  for (; node; node = node->GetNextSibling()) {
    const osg::Vec3d p = node->GetWorldPosition();
    const osg::Vec4d joint(0.9, 0.6, 0.1, 1), effector(0.2, 0.8, 0.2, 1), target(0.8, 0.2, 0.2, 1);
    if (node->IsEffector()) {
      osg::ref_ptr<osg::MatrixTransform> box = OSGShapeCreator::CreateOSGBox(
          "effector", osg::Vec3d(), osg::Vec3d(0.04, 0.04, 0.04), effector);
      box->setMatrix(node->GetWorldMatrix());
      group->addChild(box.get());
      group->addChild(OSGShapeCreator::CreateOSGBox("target", node->GetTargetPosition(),
                                                    osg::Vec3d(0.04, 0.04, 0.04), target));
      group->addChild(
          OSGShapeCreator::CreateOSGLine("error", node->GetTargetPosition(), p, target, 1.0));
    } else {
      group->addChild(OSGShapeCreator::CreateOSGSphere("joint", p, 0.02, joint));
      group->addChild(
          OSGShapeCreator::CreateOSGLine("axis", p, p + node->GetWorldAxis() * 0.1, joint, 1.0));
    }
    if (const IKNode* parent = node->GetRealParent())
      group->addChild(
          OSGShapeCreator::CreateOSGLine("link", parent->GetWorldPosition(), p, joint, 1.0));
    drawRecursive(node->GetFirstChild(), group);
  }
}

}  // namespace

IKTree::~IKTree() {
  delete m_root;
  m_joints.clear();
  m_effectors.clear();
}

void IKTree::enlist(IKNode* node) {
  std::vector<IKNode*>& list = node->IsJoint() ? m_joints : m_effectors;
  node->SetIndex(static_cast<int>(list.size()));
  list.push_back(node);
}

void IKTree::InsertRoot(IKNode* node) {
  if (GetNumTotal() != 0) KestrumObject::SimLogError("0421");
  if (node->GetFirstChild()) KestrumObject::SimLogError("0422");
  if (node->GetNextSibling()) KestrumObject::SimLogError("0423");
  if (node->GetRealParent()) KestrumObject::SimLogError("0424");
  m_root = node;
  node->SetIndex(0);
  m_joints.push_back(node);
  node->SetRelativePosition(osg::Vec3d(0, 0, 0));
}

void IKTree::InsertLeftChild(IKNode* parent, IKNode* child) {
  if (!parent) KestrumObject::SimLogError("0425");
  checkLoose(child, "0426", "0427", "0428");
  enlist(child);
  parent->SetFirstChild(child);
  child->SetRealParent(parent);
  child->SetRelativePosition(child->GetAttachPoint() - parent->GetAttachPoint());
}

void IKTree::InsertRightSibling(IKNode* node, IKNode* child) {
  if (!node) KestrumObject::SimLogError("0429");
  checkLoose(child, "0430", "0431", "0432");
  enlist(child);
  IKNode* last = node;
  while (last->GetNextSibling()) last = last->GetNextSibling();
  last->SetNextSibling(child);
  IKNode* parent = last->GetRealParent();
  child->SetRealParent(parent);
  child->SetRelativePosition(parent ? child->GetAttachPoint() - parent->GetAttachPoint()
                                    : child->GetAttachPoint());
}

void IKTree::computeRecursive(IKNode* node, const osg::Matrixd& parent) {
  for (; node; node = node->GetNextSibling()) {
    node->ComputeFrom(parent);
    if (node->GetFirstChild()) computeRecursive(node->GetFirstChild(), node->GetWorldMatrix());
  }
}

void IKTree::Compute() { computeRecursive(m_root, m_base); }

void IKTree::ComputeAvgDistanceFromTargets(double& out) const {
  double sum = 0.0, weights = 0.0;
  for (const IKNode* e : m_effectors) {
    sum += e->GetWeight() * (e->GetTargetPosition() - e->GetWorldPosition()).length();
    weights += e->GetWeight();
  }
  out = sum / weights;
}

void IKTree::Print() const { printTree(m_root); }

osg::ref_ptr<osg::Group> IKTree::CreateDrawing() const {
  osg::ref_ptr<osg::Group> group = new osg::Group;
  drawRecursive(m_root, group.get());
  return group;
}
