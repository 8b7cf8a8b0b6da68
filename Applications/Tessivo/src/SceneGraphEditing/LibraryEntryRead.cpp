/*
 * Loads one object from a file, passing ".osg" text through memory with a closing brace added and
 * leaving other extensions to osgDB.
 */
#include "SceneGraphEditing/LibraryEntryRead.h"

#include <fstream>
#include <sstream>

#include <osgDB/FileNameUtils>
#include <osgDB/ReadFile>
#include <osgDB/Registry>

osg::ref_ptr<osg::Object> ReadLibraryEntry(const std::string& file) {
  const osgDB::Options* given = osgDB::Registry::instance()->getOptions();
  if (osgDB::getLowerCaseFileExtension(file) != "osg") return osgDB::readRefObjectFile(file, given);
  osgDB::ReaderWriter* reader = osgDB::Registry::instance()->getReaderWriterForExtension("osg");
  std::ifstream in(file, std::ios::binary);
  if (!reader || !in) return nullptr;
  std::stringstream text;
  text << in.rdbuf() << "\n}\n";
  // Files the entry names are found beside it, as when the file is read by name.
  osg::ref_ptr<osgDB::Options> options =
      given ? static_cast<osgDB::Options*>(given->clone(osg::CopyOp::SHALLOW_COPY))
            : new osgDB::Options;
  // The folder goes into a clone of the options; pushed onto the registry's own, it would stay
  // there for later reads.
  options->getDatabasePathList().push_front(osgDB::getFilePath(file));
  std::istringstream stream(text.str());
  return osg::ref_ptr<osg::Object>(reader->readObject(stream, options.get()).getObject());
}
