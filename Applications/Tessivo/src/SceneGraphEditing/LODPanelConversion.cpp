// The paged level-of-detail conversion behind the level-of-detail panel's conversion button.
#include <osg/LOD>
#include <osg/PagedLOD>
#include <osg/ref_ptr>
#include <osgDB/Archive>
#include <osgDB/FileUtils>
#include <osgDB/ReadFile>
#include <osgDB/Registry>

#include "SceneGraphEditing/ConvertToPageLODVistor.h"
#include "SceneGraphEditing/LODPanel.h"
#include "SceneGraphEditing/NameVistor.h"
#include "Shell/WriteOutPagedLODSubgraphsVistor.h"

bool LODPanel::ConvertToPagedLOD(osg::LOD* lod, const std::string& archivePath,
                                 const std::string& baseName, bool makeAll) {
  if (!lod || lod->getNumParents() == 0) return false;
  osg::Group* parent = lod->getParent(0);
  osg::ref_ptr<osgDB::Archive> archive =
      osgDB::openArchive(archivePath, osgDB::ReaderWriter::CREATE, 4096);
  // The archive plugin hands back an archive even when the file could not be created.
  if (!archive || !osgDB::fileExists(archivePath)) {
    if (archive) archive->close();
    osgDB::Registry::instance()->removeFromArchiveCache(archivePath);
    return false;
  }
  ConvertToPageLODVistor converter(baseName, ".ive", makeAll);
  parent->accept(converter);
  converter.ConvertCollectedLODs();
  osg::PagedLOD* first = converter.GetFirstPagedLOD();
  // Without a converted node there is nothing to name or write.
  if (first) {
    NameVistor namer;
    namer.SetBaseName(baseName);
    first->accept(namer);
    archive->writeNode(*first, baseName + ".ive", nullptr);
    WriteOutPagedLODSubgraphsVistor writer;
    writer.SetArchive(archive.get());
    first->accept(writer);
    // The paged children of nodes converted outside the first one's subgraph, so that no saved
    // scene refers to an entry the archive lacks.
    for (osg::PagedLOD* paged : converter.GetPagedLODs())
      if (!writer.Wrote(paged)) paged->accept(writer);
  }
  archive->close();
  // The registry keeps every archive it opened; a closed one left there would be handed to the
  // next reader of this path (the view paging in the children) instead of the file.
  osgDB::Registry::instance()->removeFromArchiveCache(archivePath);
  return true;
}
