// GaitCycle: the diagnostic reader of motion-capture leg angles.
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Body/BoneJointManager.h"
#include "Body/DataConfiguration.h"
#include "Body/DataDof.h"
#include "Body/DataJoint.h"
#include "Foundation/SimReadFiles.h"
#include "Foundation/SimXml.h"
#include "Motion/IK/BoneIKChain.h"
#include "Motion/IK/BoneIKManager.h"
#include "Motion/SimulationHuman.h"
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

// The next line that is not a comment ("#") or a header line (":"); false at the end. Counts
// the lines read.
bool nextCaptureLine(std::istream& in, std::string& line, unsigned& lineNumber) {
  while (std::getline(in, line)) {
    ++lineNumber;
    if (line.empty() || (line[0] != '#' && line[0] != ':')) return true;
  }
  return false;
}

// Reads up to `count` numbers after the segment name into values, as "%lf" does: the reading
// stops at the first text that is not a number. A number that is not finite ("inf", "nan",
// "1e999") reads as 0, with the warning "0891".
void readSegmentValues(const std::string& line, const CaptureSegment& segment,
                       const std::string& where, double* values) {
  const char* cursor = line.c_str() + line.find(segment.name) + std::strlen(segment.name);
  for (unsigned v = 0; v < segment.count; ++v) {
    while (*cursor == ' ' || *cursor == '\t') ++cursor;
    char* end = nullptr;
    const double value = std::strtod(cursor, &end);
    if (end == cursor) return;
    values[v] = std::isfinite(value) ? value : 0.0;
    if (!std::isfinite(value)) {
      SimXml::WarnNotFiniteNumber(
          where + ": value " + std::to_string(v + 1) + " of \"" + segment.name + "\"",
          std::string(cursor, static_cast<const char*>(end)), "it reads as 0");
    }
    cursor = end;
  }
}

}  // namespace

GaitCycle::GaitCycle(std::string table, std::string file)
    : m_mapping(nullptr), m_representation(new osg::Group()) {
  for (int i = 0; i < 3; ++i) m_front[i] = m_up[i] = m_right[i] = 0.0;
  for (unsigned& idx : m_swingIdx) idx = ~0u;
  std::vector<std::array<double, 12>> frames(kMaxCaptureFrames);
  for (std::array<double, 12>& values : frames) values.fill(0.0);
  unsigned framesRead = 0;
  SimReadFiles::Note(file);
  std::ifstream in(file);
  std::string line;
  unsigned lineNumber = 0;
  while (nextCaptureLine(in, line, lineNumber)) {
    int frame = 0;
    // Frame numbers outside 1..5000 end the reading: they have no place in the table.
    if (std::sscanf(line.c_str(), "%d", &frame) != 1 || frame < 1 || frame > kMaxCaptureFrames)
      break;
    ++framesRead;
    for (unsigned s = 0; s < kSegmentLinesPerFrame && nextCaptureLine(in, line, lineNumber); ++s) {
      std::istringstream fields(line);
      std::string name;
      fields >> name;
      for (const CaptureSegment& segment : kCaptureSegments) {
        if (name != segment.name) continue;
        readSegmentValues(line, segment, "\"" + file + "\", line " + std::to_string(lineNumber),
                          &frames[frame - 1][segment.column]);
      }
    }
  }
  if (!table.empty()) {
    std::ofstream out(table);
    out << "FRAME\tlfemurA\tlfemurB\tlfemurC\tltibiaA\tlfootA\tlfootB\trfemurA\trfemurB"
           "\trfemurC\trtibiaA\trfootA\trfootB\n";
    for (unsigned i = 0; i < framesRead && i < frames.size(); ++i) {
      out << i;
      for (double value : frames[i]) out << '\t' << value;
      out << '\n';
    }
  }
  poseLeftLegFromCapture(frames, framesRead);
}

void GaitCycle::poseLeftLegFromCapture(const std::vector<std::array<double, 12>>& frames,
                                       unsigned count) {
  HumanModel* human = GetSimulationHumanModel();
  BoneIKChain* chain = human && human->GetIKManager()
                           ? human->GetIKManager()->GetChain(std::string("IKChain_gait_both"))
                           : nullptr;
  if (!chain) return;
  chain->ApplyConfiguration(human->GetJointManager()->GetDataConfiguration());
  DataConfiguration working(chain->GetConfiguration());
  DataJoint* hip = working.GetJointData("LeftUpperLeg_joint");
  DataJoint* knee = working.GetJointData("LeftKnee_joint");
  DataJoint* ankle = working.GetJointData("LeftAnkle_joint");
  // Left-leg angles in degrees: hip flexion, twist and (offset by 20) abduction, knee, ankle.
  const struct {
    DataJoint* joint;
    unsigned dof;
    unsigned column;
    double sign, offset;
  } drives[] = {{hip, 0, 0, 1, 0},
                {knee, 0, 3, 1, 0},
                {ankle, 0, 4, 1, 0},
                {hip, 2, 1, 1, 0},
                {hip, 1, 2, -1, -20}};
  const double toRadians = 3.141592653589793 / 180.0;
  for (unsigned i = 0; i < count && i < frames.size(); ++i)
    for (const auto& drive : drives) {
      DataDof* dof = drive.joint ? drive.joint->GetDof(drive.dof) : nullptr;
      if (dof) dof->SetAngle(drive.sign * (frames[i][drive.column] - drive.offset) * toRadians);
    }
}
