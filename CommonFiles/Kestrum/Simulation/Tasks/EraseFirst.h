#pragma once
// The task engine's lists hold pointers they do not delete; taking one out of such a list.
// Raises no message itself.
#include <algorithm>
#include <vector>

namespace tasks {

// Erases the first entry equal to the pointer; false when the list does not hold it.
template <class T>
bool EraseFirst(std::vector<T*>& list, T* item) {
  auto it = std::find(list.begin(), list.end(), item);
  if (it == list.end()) return false;
  list.erase(it);
  return true;
}

}  // namespace tasks
