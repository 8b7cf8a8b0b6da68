#pragma once
// Owns a node that a reader is building until the reader hands it over. When the reader leaves
// early (a fatal numbered message that throws, as in tests, fuzzers and an editor), the node and
// what its model holds are deleted (KestrumNode::DeleteDetachedTree), so nothing half-read is
// left behind. Raises no message itself.
#include "CopyPolicy.h"
#include "Foundation/KestrumNode.h"

template <class T>
class NodeUnderConstruction {
 public:
  explicit NodeUnderConstruction(T* node) : m_node(node) {}
  // The destructor deletes the node it still holds: a copy would delete it twice.
  VANTOR_NO_COPY_NO_MOVE(NodeUnderConstruction);
  ~NodeUnderConstruction() {
    if (m_node) KestrumNode::DeleteDetachedTree(m_node);
  }

  T* Get() const { return m_node; }
  T* operator->() const { return m_node; }
  // Hands the node over; the guard owns nothing afterwards.
  T* Release() {
    T* node = m_node;
    m_node = nullptr;
    return node;
  }

 private:
  T* m_node;
};
