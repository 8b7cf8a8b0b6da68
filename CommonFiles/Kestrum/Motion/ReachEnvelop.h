#pragma once
// The space a tracked limb reached, from a "Log3D" motion log: per complete log line a record of
// three tracked points with their status numbers; the first two points can be expressed relative
// to the third (PerformAlignment), drawn as a stick figure of two segments and a small sphere per
// record, and written as a point file of the first point's offsets from the third.
//
// A log line is tab-separated: a leading whole number, then three groups of six whole numbers
// each followed by a point of three numbers, and a final tab; a line is kept only when all its
// fields are there, up to the final tab, and its leading number and eighteen group numbers are
// all non-zero.
//
// Ownership: the envelope owns its records; it is neither copied nor moved.
//
// Numbered messages: ParseFile_Log3D warns with 0820 when the file cannot be opened, 0821 for a
// line longer than 1023 characters and 0822 for a line that starts a record but is incomplete
// (both lines are left out), and 0891 for a complete line with a coordinate that is not a finite
// number ("inf", "nan", "1e999"), which is left out as well; PrintToFile warns with 0823 when the
// file cannot be written.
#include <string>
#include <vector>

#include <osg/Vec4d>
#include <osg/ref_ptr>

#include "CopyPolicy.h"

namespace osg {
class MatrixTransform;
}

class ReachEnvelop {
 public:
  // One line of the log: the leading number, the three groups and the three points.
  struct Record {
    int m_leading = 0;
    int m_groups[3][6] = {};
    float m_points[3][3] = {};
  };

  explicit ReachEnvelop(const char* name);
  // Owns its records: a copy would delete them twice.
  VANTOR_NO_COPY_NO_MOVE(ReachEnvelop);
  ~ReachEnvelop();

  std::string GetName() const { return m_name; }
  unsigned GetNumRecords() const { return static_cast<unsigned>(m_records.size()); }
  const Record* GetRecord(const unsigned& index) const { return m_records[index]; }

  // Appends the complete lines of the log as records (after deleting the old ones when clear is
  // set); progress goes to standard output.
  void ParseFile_Log3D(const std::string& fileName, bool clear);
  // Points 1 and 2 of every record relative to point 3, which becomes the origin.
  void PerformAlignment();
  // Per record a line from point 3 to point 2, one from point 2 to point 1 and a sphere of
  // radius 0.01 at point 1, all in the colour.
  osg::ref_ptr<osg::MatrixTransform> CreateDrawing(osg::Vec4d colour) const;
  // "NUM_POINTS=" and the number of records, then per record point 1 minus point 3.
  void PrintToFile(const std::string& fileName) const;

 private:
  void clear();

  std::string m_name;
  std::vector<Record*> m_records;
};
