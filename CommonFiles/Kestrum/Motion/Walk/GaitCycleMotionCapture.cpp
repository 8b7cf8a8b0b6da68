// GaitCycle: the diagnostic reader of motion-capture leg angles.
#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Motion/Walk/GaitCycle.h"

namespace {

const int kMaxCaptureFrames = 5000;
const unsigned kSegmentLinesPerFrame = 29;

// Column of the first value of each segment read, and how many values it has.
struct CaptureSegment {
  const char* name;
  unsigned column;
  unsigned count;
};
const CaptureSegment kCaptureSegments[] = {{"lfemur", 0, 3}, {"ltibia", 3, 1}, {"lfoot", 4, 2},
                                           {"rfemur", 6, 3}, {"rtibia", 9, 1}, {"rfoot", 10, 2}};

// The next line that is not a comment ("#") or a header line (":"); false at the end.
bool nextCaptureLine(std::istream& in, std::string& line) {
  while (std::getline(in, line))
    if (line.empty() || (line[0] != '#' && line[0] != ':')) return true;
  return false;
}

}  // namespace

GaitCycle::GaitCycle(std::string table, std::string file)
    : m_mapping(nullptr), m_representation(new osg::Group()) {
  for (int i = 0; i < 3; ++i) m_front[i] = m_up[i] = m_right[i] = 0.0;
  for (unsigned& idx : m_swingIdx) idx = ~0u;
  std::vector<std::array<double, 12>> frames(kMaxCaptureFrames);
  for (std::array<double, 12>& values : frames) values.fill(0.0);
  unsigned framesRead = 0;
  std::ifstream in(file);
  std::string line;
  while (nextCaptureLine(in, line)) {
    int frame = 0;
    // Frame numbers outside 1..5000 end the reading: they have no place in the table.
    if (std::sscanf(line.c_str(), "%d", &frame) != 1 || frame < 1 || frame > kMaxCaptureFrames)
      break;
    ++framesRead;
    for (unsigned s = 0; s < kSegmentLinesPerFrame && nextCaptureLine(in, line); ++s) {
      std::istringstream fields(line);
      std::string name;
      fields >> name;
      for (const CaptureSegment& segment : kCaptureSegments) {
        if (name != segment.name) continue;
        for (unsigned v = 0; v < segment.count; ++v)
          fields >> frames[frame - 1][segment.column + v];
      }
    }
  }
  if (table.empty()) return;
  std::ofstream out(table);
  out << "FRAME\tlfemurA\tlfemurB\tlfemurC\tltibiaA\tlfootA\tlfootB\trfemurA\trfemurB\trfemurC"
         "\trtibiaA\trfootA\trfootB\n";
  for (unsigned i = 0; i < framesRead && i < frames.size(); ++i) {
    out << i;
    for (double value : frames[i]) out << '\t' << value;
    out << '\n';
  }
}
