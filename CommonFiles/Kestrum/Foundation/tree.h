#pragma once
// A small n-ary tree of values with pre-order iteration, used for copies of the node tree that a
// host prints or walks (KestrumNode::CreateTreeFull and its variants).
#include <cstddef>
#include <utility>

template <class T>
class tree {
 public:
  struct tree_node {
    explicit tree_node(const T& value) : data(value) {}
    T data;
    tree_node* parent = nullptr;
    tree_node* first_child = nullptr;
    tree_node* last_child = nullptr;
    tree_node* next_sibling = nullptr;
  };

  // Visits a node before its children, the children in the order they were appended. The end
  // iterator holds no node.
  class pre_order_iterator {
   public:
    pre_order_iterator() = default;
    explicit pre_order_iterator(tree_node* n) : node(n) {}

    T& operator*() const { return node->data; }
    T* operator->() const { return &node->data; }
    bool operator==(const pre_order_iterator& other) const { return node == other.node; }
    bool operator!=(const pre_order_iterator& other) const { return node != other.node; }

    pre_order_iterator& operator++() {
      if (node->first_child) {
        node = node->first_child;
        return *this;
      }
      while (node && !node->next_sibling) node = node->parent;
      if (node) node = node->next_sibling;
      return *this;
    }
    pre_order_iterator operator++(int) {
      pre_order_iterator before = *this;
      ++*this;
      return before;
    }

    tree_node* node = nullptr;
  };
  typedef pre_order_iterator iterator;

  tree() = default;
  tree(const tree& other) { copy_from(other); }
  tree(tree&& other) noexcept : m_head(other.m_head), m_last_top(other.m_last_top) {
    other.m_head = other.m_last_top = nullptr;
  }
  tree& operator=(const tree& other) {
    if (this != &other) {
      clear();
      copy_from(other);
    }
    return *this;
  }
  tree& operator=(tree&& other) noexcept {
    if (this != &other) {
      clear();
      m_head = other.m_head;
      m_last_top = other.m_last_top;
      other.m_head = other.m_last_top = nullptr;
    }
    return *this;
  }
  ~tree() { clear(); }

  bool empty() const { return m_head == nullptr; }

  std::size_t size() const {
    std::size_t n = 0;
    for (pre_order_iterator it = begin(); it != end(); ++it) ++n;
    return n;
  }

  pre_order_iterator begin() const { return pre_order_iterator(m_head); }
  pre_order_iterator end() const { return pre_order_iterator(); }

  // Makes the value the single top node, dropping what the tree held.
  pre_order_iterator set_head(const T& value) {
    clear();
    return append_child(end(), value);
  }

  // Appends the value as the last child of the node at position; at the end iterator it becomes
  // the last top node.
  pre_order_iterator append_child(pre_order_iterator position, const T& value) {
    tree_node* child = new tree_node(value);
    tree_node* parent = position.node;
    child->parent = parent;
    tree_node*& first = parent ? parent->first_child : m_head;
    tree_node*& last = parent ? parent->last_child : m_last_top;
    if (last)
      last->next_sibling = child;
    else
      first = child;
    last = child;
    return pre_order_iterator(child);
  }

  pre_order_iterator parent(pre_order_iterator position) const {
    return pre_order_iterator(position.node->parent);
  }

  // Number of ancestors of the node at position (0 for the top node).
  int depth(pre_order_iterator position) const {
    int d = 0;
    for (tree_node* n = position.node->parent; n; n = n->parent) ++d;
    return d;
  }

  unsigned number_of_children(pre_order_iterator position) const {
    unsigned n = 0;
    for (tree_node* c = position.node->first_child; c; c = c->next_sibling) ++n;
    return n;
  }

  void clear() {
    destroy(m_head);
    m_head = m_last_top = nullptr;
  }

 private:
  static void destroy(tree_node* n) {
    while (n) {
      destroy(n->first_child);
      tree_node* next = n->next_sibling;
      delete n;
      n = next;
    }
  }

  void copy_from(const tree& other) {
    for (const tree_node* top = other.m_head; top; top = top->next_sibling)
      copy_children(top, append_child(end(), top->data));
  }

  void copy_children(const tree_node* from, pre_order_iterator to) {
    for (const tree_node* c = from->first_child; c; c = c->next_sibling)
      copy_children(c, append_child(to, c->data));
  }

  tree_node* m_head = nullptr;      // first top node
  tree_node* m_last_top = nullptr;  // last top node
};
