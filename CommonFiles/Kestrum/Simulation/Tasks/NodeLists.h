#pragma once
// The task engine's lists hold pointers to nodes they do not delete: finding the entry that is a
// given node (without casting a node the list does not hold) and taking an entry out. Raises no
// message itself.
#include <algorithm>
#include <string>
#include <vector>

#include "Foundation/KestrumNode.h"
#include "Foundation/KestrumObject.h"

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

// Erases the rule's entry and renumbers the ones after it (SetIdx). An entry the list does not
// hold is the fatal error with the code unless quiet; the warning is logged when the list
// becomes empty.
template <class Entry>
void RemoveAndRenumber(std::vector<Entry*>& list, Entry* entry, bool quiet, const char* code,
                       const std::string& emptyWarning) {
  auto it = std::find(list.begin(), list.end(), entry);
  if (it == list.end()) {
    if (!quiet) KestrumObject::SimLogError(code);
    return;
  }
  const auto from = static_cast<std::size_t>(it - list.begin());
  list.erase(it);
  for (std::size_t i = from; i < list.size(); ++i) list[i]->SetIdx(static_cast<unsigned>(i));
  if (list.empty()) KestrumObject::SimLogWarning(emptyWarning);
}

}  // namespace tasks
