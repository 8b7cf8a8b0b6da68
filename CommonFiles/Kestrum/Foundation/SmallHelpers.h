#pragma once
// Small helpers shared by the library and the editor: string-list search, time stamps and the
// wall clock, and two debug printouts of the collision-space and scene-graph trees.
#include <cstdint>
#include <fstream>
#include <istream>
#include <string>
#include <vector>

#include <ode/common.h>

namespace osg {
class Node;
}

// Index of the first element equal to the text; 0xFFFFFFFF when there is none.
unsigned GetIdxInStringVector(const std::vector<std::string>& list, const std::string& text);
bool IsInStringVector(const std::vector<std::string>& list, const std::string& text);

// Reads one line of text (up to a line feed, which is dropped, as is a carriage return before
// it) and keeps at most maxLength characters of it; tooLong tells whether the line held more.
// False at the end of the input when no character was left to read.
bool ReadTextLine(std::istream& in, std::string& line, std::size_t maxLength, bool& tooLong);

// The local time as "%Y-%m-%d_%H-%M-%S".
std::string GetCurrentTimeStr();
// Wall-clock nanoseconds since 1970-01-01 UTC, at microsecond resolution.
std::int64_t GetCurrentTimeNs();

// Prints the geometry (and, for a space, its geometries below it) to standard output, two
// blanks per depth level, each labelled by its owner's name and text or by its address.
void PrintOdeGeometryTree(dGeomID geometry, unsigned depth);
// Writes the node's name and, for a group, its children below it, two blanks per depth level.
void PrintOsgNodeToFile(std::ofstream& out, osg::Node* node, unsigned depth);
