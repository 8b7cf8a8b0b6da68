/*
 * Saves the children of paged nodes under their file names, then descends to reach paged nodes
 * nested deeper.
 */
#include "Shell/WriteOutPagedLODSubgraphsVistor.h"

#include <osg/PagedLOD>
#include <osgDB/Archive>

void WriteOutPagedLODSubgraphsVistor::apply(osg::PagedLOD& node) {
  // The archive is tested first, so a run without one marks no node as written.
  if (m_archive && m_written.insert(&node).second) {
    for (unsigned int i = 0; i < node.getNumChildren(); ++i) {
      if (i < node.getNumFileNames() && !node.getFileName(i).empty())
        m_archive->writeNode(*node.getChild(i), node.getFileName(i), nullptr);
    }
  }
  traverse(node);
}
