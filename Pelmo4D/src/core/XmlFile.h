#pragma once
#include <string>

class TiXmlDocument;

namespace Pelmo {

// Reads the XML file into the document; true when it parsed. A path that is no regular file (a
// folder, say), or a file that cannot be opened or read to its end, fails as TinyXML's own loader
// fails to open a file: error "Failed to open file", at row 0. Otherwise the document holds what
// the parser made of the text, its error included.
//
// TinyXML's own loader trusts the size that the file reports (a folder passes for a file of near
// unbounded size) and its parser can step past the end of a text that ends inside a multi-byte
// character: the text is read here and parsed with zero bytes behind it. Line ends become "\n",
// as that loader makes them.
bool loadXmlDocument(const std::string& file, TiXmlDocument& document);

}  // namespace Pelmo
