#pragma once
// Writes the paged children of every paged level-of-detail node it meets into an open scene-graph
// archive: each child whose file name is set goes in under that name. The archive is not owned;
// the caller sets it before the visitor runs and keeps it open until the run ends. A paged node
// met again in a later run of the same visitor is not written twice.
#include "CopyPolicy.h"

#include <set>

#include <osg/NodeVisitor>

namespace osg {
class PagedLOD;
}
namespace osgDB {
class Archive;
}

class WriteOutPagedLODSubgraphsVistor : public osg::NodeVisitor {
 public:
  WriteOutPagedLODSubgraphsVistor() : osg::NodeVisitor(TRAVERSE_ALL_CHILDREN) {}
  // osg::Object withholds assignment, so no visitor copies member-wise; one is made per traversal.
  VANTOR_NO_COPY_NO_MOVE(WriteOutPagedLODSubgraphsVistor);

  void SetArchive(osgDB::Archive* archive) { m_archive = archive; }
  osgDB::Archive* GetArchive() const { return m_archive; }

  void apply(osg::PagedLOD& node) override;
  // Whether the node was written by a run of this visitor.
  bool Wrote(const osg::PagedLOD* node) const { return m_written.count(node) != 0; }

 private:
  osgDB::Archive* m_archive = nullptr;
  std::set<const osg::PagedLOD*> m_written;
};
