#include "Motion/ReachEnvelop.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include <osg/MatrixTransform>

#include "Foundation/KestrumObject.h"
#include "Foundation/OSGShapeCreator.h"
#include "Foundation/SimReadFiles.h"
#include "Foundation/SimXml.h"
#include "Foundation/SmallHelpers.h"

namespace {

const std::size_t kMaxLineLength = 1023;
const int kNumFields = 28;  // the leading number, 3 x 6 group numbers, 3 x 3 coordinates
// The line pattern up to its last number; the pattern's final tab follows it ("%n" takes the
// position after the last number, so that a line cut inside its last number can be told).
const char* const kLinePattern =
    "\t\t\t%d\t\t\t\t%d\t%d\t%d\t%d\t%d\t%d\t%f\t%f\t%f\t\t\t\t%d\t%d\t%d\t%d\t%d\t%d\t%f\t%f\t%f"
    "\t\t\t\t%d\t%d\t%d\t%d\t%d\t%d\t%f\t%f\t%f%n";

// Scans one line into the record: the number of fields read (EOF: none), or one less when the
// line ends without the final tab (its last number may be cut).
int scanLine(const std::string& line, ReachEnvelop::Record& r) {
  int(&g)[3][6] = r.m_groups;
  float(&p)[3][3] = r.m_points;
  int end = -1;
  const int fields =
      std::sscanf(line.c_str(), kLinePattern, &r.m_leading, &g[0][0], &g[0][1], &g[0][2], &g[0][3],
                  &g[0][4], &g[0][5], &p[0][0], &p[0][1], &p[0][2], &g[1][0], &g[1][1], &g[1][2],
                  &g[1][3], &g[1][4], &g[1][5], &p[1][0], &p[1][1], &p[1][2], &g[2][0], &g[2][1],
                  &g[2][2], &g[2][3], &g[2][4], &g[2][5], &p[2][0], &p[2][1], &p[2][2], &end);
  if (fields == kNumFields && (end < 0 || line[static_cast<std::size_t>(end)] != '\t'))
    return kNumFields - 1;
  return fields;
}

bool numbersAllNonZero(const ReachEnvelop::Record& r) {
  if (r.m_leading == 0) return false;
  for (const auto& group : r.m_groups)
    for (int value : group)
      if (value == 0) return false;
  return true;
}

// The first coordinate of the record that is not finite ("inf", "nan", "1e999" scan as such),
// named as "the y of point 2", with its text from the line; empty when every coordinate is
// finite.
std::string notFiniteCoordinate(const ReachEnvelop::Record& r, const std::string& line,
                                std::string& text) {
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 3; ++k) {
      if (std::isfinite(r.m_points[i][k])) continue;
      // A complete line holds its fields in order, parted by tabs: the leading number, then per
      // point six status numbers and three coordinates.
      std::istringstream fields(line);
      for (int field = 0; field <= 7 + 9 * i + k; ++field) fields >> text;
      return std::string("the ") + "xyz"[k] + " of point " + std::to_string(i + 1);
    }
  return std::string();
}

osg::Vec3d point(const ReachEnvelop::Record& r, int i) {
  return osg::Vec3d(r.m_points[i][0], r.m_points[i][1], r.m_points[i][2]);
}

}  // namespace

ReachEnvelop::ReachEnvelop(const char* name) : m_name(name ? name : "") {}

ReachEnvelop::~ReachEnvelop() { clear(); }

void ReachEnvelop::clear() {
  for (Record* record : m_records) delete record;
  m_records.clear();
}

void ReachEnvelop::ParseFile_Log3D(const std::string& fileName, bool clearFirst) {
  if (clearFirst) clear();
  std::cout << "Parsing Log3D file: " << fileName << "\n";
  SimReadFiles::Note(fileName);
  std::ifstream in(fileName.c_str(), std::ios::in | std::ios::binary);
  if (!in.is_open()) {
    KestrumObject::SimLogWarning("0820: cannot open the Log3D file \"" + fileName + "\".");
    return;
  }
  unsigned numLines = 0;
  std::string line;
  bool tooLong = false;
  while (ReadTextLine(in, line, kMaxLineLength, tooLong)) {
    ++numLines;
    if (tooLong) {
      KestrumObject::SimLogWarning("0821: line " + std::to_string(numLines) +
                                   " of the Log3D file \"" + fileName +
                                   "\" is longer than 1023 characters and is left out.");
      continue;
    }
    // Every line is scanned into a fresh record, so that no value of an earlier line survives.
    Record record;
    const int fields = scanLine(line, record);
    if (fields == kNumFields) {
      if (!numbersAllNonZero(record)) continue;
      std::string value;
      const std::string coordinate = notFiniteCoordinate(record, line, value);
      if (coordinate.empty()) {
        m_records.push_back(new Record(record));
      } else {
        SimXml::WarnNotFiniteNumber(
            "\"" + fileName + "\", line " + std::to_string(numLines) + ": " + coordinate, value,
            "the line is left out");
      }
    } else if (fields >= 1 && record.m_leading != 0) {
      KestrumObject::SimLogWarning("0822: line " + std::to_string(numLines) +
                                   " of the Log3D file \"" + fileName +
                                   "\" is incomplete and is left out.");
    }
  }
  std::cout << numLines << "\n"
            << "Parsing completed!\n";
}

void ReachEnvelop::PerformAlignment() {
  for (Record* r : m_records) {
    for (int k = 0; k < 3; ++k) {
      r->m_points[1][k] -= r->m_points[2][k];
      r->m_points[0][k] -= r->m_points[2][k];
      r->m_points[2][k] = 0.0f;
    }
  }
}

osg::ref_ptr<osg::MatrixTransform> ReachEnvelop::CreateDrawing(osg::Vec4d colour) const {
  osg::ref_ptr<osg::MatrixTransform> drawing = new osg::MatrixTransform;
  for (const Record* r : m_records) {
    drawing->addChild(OSGShapeCreator::CreateOSGLine("", point(*r, 2), point(*r, 1), colour, 1.0));
    drawing->addChild(OSGShapeCreator::CreateOSGLine("", point(*r, 1), point(*r, 0), colour, 1.0));
    drawing->addChild(OSGShapeCreator::CreateOSGSphere("", point(*r, 0), 0.01, colour));
  }
  return drawing;
}

void ReachEnvelop::PrintToFile(const std::string& fileName) const {
  std::ofstream out(fileName.c_str(), std::ios::out | std::ios::trunc);
  if (!out.is_open()) {
    KestrumObject::SimLogWarning("0823: cannot write the file \"" + fileName + "\".");
    return;
  }
  out << "NUM_POINTS=" << m_records.size() << "\n";
  for (const Record* r : m_records) {
    for (int k = 0; k < 3; ++k) {
      out << static_cast<float>(r->m_points[0][k] - r->m_points[2][k]);
      out << (k < 2 ? "\t" : "\n");
    }
  }
}
