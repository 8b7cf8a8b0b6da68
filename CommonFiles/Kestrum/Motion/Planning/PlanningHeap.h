#pragma once
// The open list of the planners' A* searches: a binary min-heap of element pointers keyed by the
// elements' total cost. Positions are handled 1-based (the children of p are 2p and 2p + 1); each
// element keeps its 0-based position through SetHeapIndex, so that an element whose cost dropped
// can move up from where it is. An element moves up only on a strictly lower total and swaps down
// with the child of lower total (the left one on a tie); a missing child counts as `missing`.
// The heap owns nothing.
#include <cstddef>
#include <utility>
#include <vector>

#include "CopyPolicy.h"

template <class Element, class Key>
class PlanningHeap {
 public:
  explicit PlanningHeap(Key missing) : m_missing(missing) {}
  VANTOR_DEFAULT_COPY_AND_MOVE(PlanningHeap);

  bool IsEmpty() const { return m_items.empty(); }
  std::size_t GetSize() const { return m_items.size(); }
  Element* GetFirst() const { return m_items.front(); }

  void Add(Element* element) {
    m_items.push_back(element);
    element->SetHeapIndex(m_items.size() - 1);
    MoveUp(m_items.size() - 1);
  }

  // Moves the element at the 0-based position up while its total is below its parent's.
  void MoveUp(std::size_t index) {
    std::size_t p = index + 1;
    while (p > 1 && m_items[p - 1]->GetTotalCost() < m_items[p / 2 - 1]->GetTotalCost()) {
      swap(p, p / 2);
      p /= 2;
    }
  }

  // The last element replaces the first, which leaves the heap (its heap index becomes -1).
  void RemoveFirst() {
    m_items.front()->SetHeapIndex(static_cast<std::size_t>(-1));
    m_items.front() = m_items.back();
    m_items.pop_back();
    if (m_items.empty()) return;
    m_items.front()->SetHeapIndex(0);
    if (m_items.size() < 2) return;
    std::size_t p = 1;
    for (;;) {
      const Key own = m_items[p - 1]->GetTotalCost();
      const Key left = 2 * p <= m_items.size() ? m_items[2 * p - 1]->GetTotalCost() : m_missing;
      const Key right = 2 * p + 1 <= m_items.size() ? m_items[2 * p]->GetTotalCost() : m_missing;
      if (own <= left && own <= right) return;
      const std::size_t child = left <= right ? 2 * p : 2 * p + 1;
      swap(p, child);
      p = child;
    }
  }

 private:
  // Swaps the 1-based positions a and b and records the new positions.
  void swap(std::size_t a, std::size_t b) {
    std::swap(m_items[a - 1], m_items[b - 1]);
    m_items[a - 1]->SetHeapIndex(a - 1);
    m_items[b - 1]->SetHeapIndex(b - 1);
  }

  Key m_missing;
  std::vector<Element*> m_items;
};
