/*
 * Reads an ICF classification from XML into a tree of ICFElement objects and answers printing and
 * code searches on it. The constructor does all the parsing, sets the levels and hands the
 * finished tree to a process-wide store. The parser itself keeps only a plain pointer to the root,
 * so it must not be used after ReleaseKeptTrees.
 */
#include "ICFParser.h"

#include <memory>
#include <mutex>
#include <sstream>
#include <vector>

#include <xercesc/dom/DOM.hpp>

#include "MultimodalMessages.h"
#include "XmlFileScope.h"

namespace Ravelix {

namespace {

// The finished trees, kept until the process ends (the elements a parser hands out stay valid
// after the parser) or until ReleaseKeptTrees; destroyed with the other statics at exit.
struct KeptTrees {
  // Guards trees, since parsers on several threads may add to it.
  std::mutex mutex;
  std::vector<std::unique_ptr<ICFElement>> trees;
};

KeptTrees& keptTrees() {
  // Built on first use, and C++ makes that initialisation thread-safe.
  static KeptTrees kept;
  return kept;
}

void keepTree(std::unique_ptr<ICFElement> root) {
  KeptTrees& kept = keptTrees();
  const std::lock_guard<std::mutex> lock(kept.mutex);
  kept.trees.push_back(std::move(root));
}

}  // namespace

void ICFParser::ReleaseKeptTrees() {
  // Declared outside the locked block, so the trees are destroyed after the mutex is released.
  std::vector<std::unique_ptr<ICFElement>> released;
  {
    KeptTrees& kept = keptTrees();
    const std::lock_guard<std::mutex> lock(kept.mutex);
    released.swap(kept.trees);
  }
}

ICFParser::ICFParser(const std::string& path) : m_filename(path), m_root(nullptr) {
  std::unique_ptr<ICFElement> tree;
  {
    // The DOM elements are used only within this scope; the tree holds its own strings and
    // outlives it.
    XmlFileScope xml;
    XmlTools::DOMElement* root = xml.ReadRootRaising(path);
    if (!root) ShowError("0020: the ICF file \"" + path + "\" gives no root element");
    tree.reset(parseICFTree_recursive(root, nullptr, 1));
  }
  if (!tree) ShowError("0021: no ICF tree was built from \"" + path + "\"");
  tree->SetLevel_recursive();
  // Taken before the move, which leaves tree empty.
  m_root = tree.get();
  keepTree(std::move(tree));
}

ICFParser::~ICFParser() = default;

ICFElement* ICFParser::parseICFElement(XmlTools::DOMElement* element) {
  std::unique_ptr<ICFElement> node(new ICFElement());
  // The code is set first because the messages for an empty name or modality quote it.
  node->SetCode(XmlTools::GetElementAttribute(element, "code"));
  node->SetName(XmlTools::GetElementAttribute(element, "name"));
  node->SetModality(XmlTools::GetElementAttribute(element, "modality"));
  return node.release();
}

ICFElement* ICFParser::parseICFTree_recursive(XmlTools::DOMElement* element, ICFElement* parent,
                                              unsigned depth) {
  // The root counts as depth 1, so kMaxTreeDepth levels are accepted and the next is refused. This
  // bounds the recursion here and in the element methods.
  if (depth > kMaxTreeDepth)
    RaiseFileRefusal(m_filename, "The ICF tree of \"" + m_filename + "\" is nested deeper than " +
                                     std::to_string(kMaxTreeDepth) + " levels.");
  // Owned here until it hangs in the tree, so a fatal message or a refusal raised below frees it.
  std::unique_ptr<ICFElement> node(parseICFElement(element));
  ICFElement* made = node.get();
  // The parent now owns the node; made remains as a plain pointer for adding its children.
  if (parent) parent->AddChild(node.release());
  for (XmlTools::DOMElement* child : GetSubElements(element, "ICF"))
    parseICFTree_recursive(child, made, depth + 1);
  // Only the root is still held by node, and its ownership passes to the caller.
  return parent ? made : node.release();
}

std::string ICFParser::PrintICFTree() const {
  std::ostringstream text;
  if (m_root) m_root->PrintTree_recursive(text);
  return text.str();
}

ICFElement* ICFParser::SearchICFElementByCode(const std::string& code) const {
  ICFElement* found = nullptr;
  // Shortens the code until something matches: "b2101" is tried as "b2101", "b210", "b21" and
  // "b2". A single character is not searched, so a shorter or unmatched code gives null.
  for (std::string search = code; m_root && search.size() >= 2 && !found; search.pop_back())
    m_root->SearchTreeByCode_recursive(search, found);
  return found;
}

}  // namespace Ravelix
