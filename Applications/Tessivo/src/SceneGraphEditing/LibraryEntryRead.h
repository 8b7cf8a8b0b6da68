#pragma once
// The read of one state-set library file, as the editor's library dialog makes it and as the
// checking program brivant-entry-check makes it first in a process of its own
// (AddStateSetDlg::ReadEntry). A ".osg" file is read as if closed by one more "}", since the
// scene-graph library's reader of that format looks one token past the end of a file whose top
// object is a state set; the files the entry names are looked for beside it first. Any other file
// is read by the scene-graph library's reader of its kind. Uses the scene-graph registry's options
// and data folders. Raises no numbered message.
#include <string>

#include <osg/Object>
#include <osg/ref_ptr>

// The object the library file holds; null when it cannot be read.
osg::ref_ptr<osg::Object> ReadLibraryEntry(const std::string& file);
