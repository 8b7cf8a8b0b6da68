/*
 * The work falls into two phases. While the visitor runs over the graph it only records LOD nodes;
 * ConvertCollectedLODs, called after the traversal, then swaps them, so no child list changes
 * while it is being walked. The set of references links the phases and keeps each replaced node
 * alive through its own replacement.
 */
#include "SceneGraphEditing/ConvertToPageLODVistor.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <osg/LOD>
#include <osg/Notify>
#include <osg/PagedLOD>

ConvertToPageLODVistor::ConvertToPageLODVistor(const std::string& baseName,
                                               const std::string& extension, bool makeAll)
    : osg::NodeVisitor(TRAVERSE_ALL_CHILDREN),
      m_baseName(baseName),
      m_extension(extension),
      m_makeAll(makeAll) {}

void ConvertToPageLODVistor::apply(osg::LOD& node) {
  // A set, so a LOD reached through several parents is recorded and converted once.
  m_lods.insert(&node);
  traverse(node);
}

// Needed because the base visitor would pass a PagedLOD on to the LOD overload, which would record
// it for conversion.
void ConvertToPageLODVistor::apply(osg::PagedLOD& node) { traverse(node); }

std::string ConvertToPageLODVistor::ChildFileName(unsigned int lodNumber,
                                                  unsigned int position) const {
  // With base "tile" and extension ".osgb", LOD 0 and position 2 give "tile_0_2.osgb".
  return m_baseName + "_" + std::to_string(lodNumber) + "_" + std::to_string(position) +
         m_extension;
}

void ConvertToPageLODVistor::ConvertCollectedLODs() {
  unsigned int lodNumber = 0;
  for (const osg::ref_ptr<osg::LOD>& lod : m_lods) {
    if (lod->getNumParents() == 0) {
      osg::notify(osg::NOTICE) << "Warning can't operator on root node." << std::endl;
      return;
    }
    if (!m_makeAll && lod->getNumRanges() < 2) {
      osg::notify(osg::NOTICE) << "Leaving LOD with one child as is." << std::endl;
      return;
    }
    osg::notify(osg::NOTICE) << "Converting LOD to PagedLOD." << std::endl;
    osg::ref_ptr<osg::PagedLOD> paged = new osg::PagedLOD;
    // Plain pointers are kept here and in the list; they stay valid only while the scene graph
    // holds the nodes.
    if (!m_firstPagedLOD) m_firstPagedLOD = paged.get();
    m_pagedLODs.push_back(paged.get());

    // Ranges with their index, ordered by minimum then maximum, taken from the largest down;
    // equal ranges come out in descending index order.
    using Entry = std::pair<osg::LOD::MinMaxPair, unsigned int>;
    std::vector<Entry> ranges;
    for (unsigned int i = 0; i < lod->getNumRanges(); ++i)
      ranges.emplace_back(lod->getRangeList()[i], i);
    std::stable_sort(ranges.begin(), ranges.end(),
                     [](const Entry& a, const Entry& b) { return a.first < b.first; });
    unsigned int position = 0;
    // Ranges 0-50, 50-200 and 200-1000 of children 0, 1, 2 put child 2 at position 0, child 1 at 1
    // and child 0 at 2.
    for (auto it = ranges.rbegin(); it != ranges.rend(); ++it, ++position) {
      const unsigned int index = it->second;
      // A range without a child is passed over, but its position is still used up, leaving a gap
      // in the file numbers.
      if (index >= lod->getNumChildren()) continue;
      osg::Node* child = lod->getChild(index);
      if (position == 0 && !m_makeAll)
        paged->addChild(child, it->first.first, it->first.second);
      else
        paged->addChild(child, it->first.first, it->first.second,
                        ChildFileName(lodNumber, position), 0.0f, 1.0f);
    }
    // A copy, because replaceChild removes entries from the node's own parent list during the
    // loop.
    const osg::Node::ParentList parents = lod->getParents();
    for (osg::Group* parent : parents) parent->replaceChild(lod.get(), paged.get());
    // Fixes the centre while all children are present; otherwise it would follow the bound, which
    // shifts as children are paged in and out.
    paged->setCenter(paged->getBound().center());
    ++lodNumber;
  }
}
