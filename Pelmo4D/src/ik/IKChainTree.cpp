/*
 * Builds the joint tree from nodes owned elsewhere and walks it to find nodes or refresh their
 * positions. Each insertion sets the links, derives the offset from the parent out of the two
 * attach points, and hands out the next number. Those numbers later serve as lookup keys.
 */
#include "ik/IKChainTree.h"

#include "ik/IKChainNode.h"

namespace Pelmo {

namespace {

// Depth first: the node, then its first child's subtree, then its next sibling's.
template <typename Predicate>
IKChainNode* search(IKChainNode* node, const Predicate& matches) {
  if (node == nullptr) return nullptr;
  if (matches(node)) return node;
  if (IKChainNode* found = search(node->leftChild, matches)) return found;
  return search(node->rightSibling, matches);
}

// Parents before children, so each node starts from its parent's current frame.
void computeSubtree(IKChainNode* node) {
  // Siblings are handled by the loop and only children by recursion, so the call depth follows the
  // depth of the chain.
  for (; node != nullptr; node = node->rightSibling) {
    node->computeFrame();
    computeSubtree(node->leftChild);
  }
}

}  // namespace

void IKChainTree::number(IKChainNode* node) {
  // Both counts start at 0, and the number of the other kind stays -1, so a lookup from 0 upwards
  // cannot confuse joints with effectors.
  if (node->isJoint())
    node->jointNumber = jointCount++;
  else
    node->effectorNumber = effectorCount++;
}

void IKChainTree::insertRoot(IKChainNode* node) {
  root = node;
  node->relativePosition = IKVector();
  number(node);
}

void IKChainTree::insertLeftChild(IKChainNode* parent, IKChainNode* child) {
  parent->leftChild = child;
  child->parent = parent;
  // Attach points share one rest space: parent (0,2,0) and child (1,5,0) give the offset (1,3,0).
  child->relativePosition = child->attach - parent->attach;
  number(child);
}

void IKChainTree::insertRightSibling(IKChainNode* node, IKChainNode* sibling) {
  IKChainNode* last = node;
  while (last->rightSibling != nullptr) last = last->rightSibling;
  last->rightSibling = sibling;
  sibling->parent = node->parent;
  // The offset is taken from the shared parent, not from the neighbouring sibling.
  sibling->relativePosition =
      node->parent != nullptr ? sibling->attach - node->parent->attach : sibling->attach;
  number(sibling);
}

IKChainNode* IKChainTree::findJoint(int n) const {
  return search(root, [n](const IKChainNode* node) { return node->jointNumber == n; });
}

IKChainNode* IKChainTree::findEffector(int n) const {
  return search(root, [n](const IKChainNode* node) { return node->effectorNumber == n; });
}

void IKChainTree::computeTree() { computeSubtree(root); }

}  // namespace Pelmo
