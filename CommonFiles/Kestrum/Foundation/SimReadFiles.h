#pragma once
// The files the simulation core has read since the process started, so that a host can tell which
// of its outputs would replace one of them: every XML file (SimXml::GetXmlFileRootElement), the
// graphics files and the files they name as the scene graph's file search finds them (the
// materials of an OBJ file, images), the avatar's character file and the Cal3D files it names,
// the fonts of the labels and other files the readers open. Each path is kept once, as the reader
// was given it (relative to the working folder of that moment), in the order first read; a read
// that failed is kept too. Raises no numbered message. Calls may come from any thread.
#include <string>
#include <vector>

#include <osg/ref_ptr>
#include <osgDB/Options>

namespace SimReadFiles {

// Keeps the path of a file a reader of the library reads (an empty path is ignored).
void Note(const std::string& path);
// The paths kept so far.
std::vector<std::string> All();
// Options for reading a graphics file: those given (none: the default ones), with a file search
// that keeps every file it finds through the search they had.
osg::ref_ptr<osgDB::Options> NotingOptions(const osgDB::Options* options);

}  // namespace SimReadFiles
