#pragma once
// The task engine's lists hold pointers to nodes they do not delete: finding the entry that is a
// given node (without casting a node the list does not hold) and taking an entry out. Raises no
// message itself.
#include <algorithm>
#include <vector>

#include "Foundation/KestrumNode.h"

namespace tasks {

// The entry of the list that is the node, else null.
template <class T>
T* FindListed(const std::vector<T*>& list, KestrumNode* node) {
  for (T* entry : list)
    if (static_cast<KestrumNode*>(entry) == node) return entry;
  return nullptr;
}

// Erases the first entry equal to the pointer; false when the list does not hold it.
template <class T>
bool EraseFirst(std::vector<T*>& list, T* item) {
  auto it = std::find(list.begin(), list.end(), item);
  if (it == list.end()) return false;
  list.erase(it);
  return true;
}

}  // namespace tasks
