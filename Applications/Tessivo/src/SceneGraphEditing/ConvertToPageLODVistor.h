#pragma once
// Collects the level-of-detail nodes of a subgraph (existing paged ones excepted, though their
// subgraphs are searched) and then replaces each, in address order, by a paged level-of-detail
// node in every parent. Of each converted node the child of the largest range stays inline unless
// every child is to be paged; the others get the file names base "_" number "_" position plus the
// extension. Holds the replaced nodes until it goes; the new nodes belong to the scene graph.
#include <set>
#include <string>
#include <vector>

#include <osg/NodeVisitor>
#include <osg/ref_ptr>

#include "CopyPolicy.h"

namespace osg {
class LOD;
class PagedLOD;
}  // namespace osg

class ConvertToPageLODVistor : public osg::NodeVisitor {
 public:
  ConvertToPageLODVistor(const std::string& baseName, const std::string& extension, bool makeAll);
  // osg::Object withholds assignment, so no visitor copies member-wise; one is made per traversal.
  VANTOR_NO_COPY_NO_MOVE(ConvertToPageLODVistor);

  void apply(osg::LOD& node) override;
  void apply(osg::PagedLOD& node) override;

  // Converts what was collected; stops at the first node that is a root or, unless every child
  // is to be paged, has fewer than two ranges (the nodes converted before it stay converted).
  void ConvertCollectedLODs();

  // The first paged node made, null until one is.
  osg::PagedLOD* GetFirstPagedLOD() const { return m_firstPagedLOD; }
  // Every paged node made, in the order made.
  const std::vector<osg::PagedLOD*>& GetPagedLODs() const { return m_pagedLODs; }
  // The name a paged child gets: base "_" LOD number "_" position extension.
  std::string ChildFileName(unsigned int lodNumber, unsigned int position) const;

 private:
  std::set<osg::ref_ptr<osg::LOD>> m_lods;
  std::string m_baseName;
  std::string m_extension;
  bool m_makeAll;
  osg::PagedLOD* m_firstPagedLOD = nullptr;
  std::vector<osg::PagedLOD*> m_pagedLODs;
};
