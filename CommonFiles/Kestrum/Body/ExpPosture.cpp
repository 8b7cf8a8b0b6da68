#include "Body/ExpPosture.h"

#include <cmath>
#include <cstdlib>
#include <fstream>

#include <osg/Group>

#include "Foundation/KestrumObject.h"
#include "Foundation/SimOsgText.h"
#include "Foundation/SimReadFiles.h"
#include "Foundation/SmallHelpers.h"

namespace {

const double kPi = 3.141592653589793;
const std::size_t kMaxLineLength = 2047;
const std::size_t kMaxFieldLength = 1023;

struct Section {
  const char* name;
  unsigned numFields;
  const char* missingCode;
};
const Section kSkeletonPoints = {"SKELETON_POINTS", 5, "0645"};
const Section kJoints = {"JOINTS", 7, "0646"};
const Section kCoordinateSystems = {"JOINTS_COORDINATE_SYSTEMS", 13, "0647"};

struct Line {
  std::string text;
  bool tooLong;
};

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The fields of a row line; a line that does not start with a blank or a tab is an empty row.
// False when the row breaks the length limits of the format.
bool splitRow(const Line& line, unsigned numFields, std::vector<std::string>& fields) {
  fields.assign(numFields, "");
  if (line.tooLong) return false;
  const std::string& text = line.text;
  if (text.empty() || !isBlank(text[0])) return true;
  unsigned count = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && isBlank(text[i])) ++i;
    const std::size_t start = i;
    while (i < text.size() && !isBlank(text[i])) ++i;
    if (i == start) break;
    if (i - start > kMaxFieldLength) return false;
    if (count < numFields) fields[count] = text.substr(start, i - start);
    ++count;
  }
  return true;
}

// The rows between the section's start and end lines (or the end of the file).
std::vector<std::vector<std::string>> readSection(const std::vector<Line>& lines,
                                                  const Section& section,
                                                  const std::string& fileName) {
  const std::string start = std::string("SECTION ") + section.name;
  const std::string end = std::string("ENDSECTION ") + section.name;
  std::size_t i = 0;
  while (i < lines.size() && (lines[i].tooLong || lines[i].text != start)) ++i;
  if (i == lines.size()) KestrumObject::SimLogError(section.missingCode);
  std::vector<std::vector<std::string>> rows;
  for (++i; i < lines.size() && (lines[i].tooLong || lines[i].text != end); ++i) {
    std::vector<std::string> fields;
    if (splitRow(lines[i], section.numFields, fields)) {
      rows.push_back(fields);
    } else {
      KestrumObject::SimLogWarning("0827: line " + std::to_string(i + 1) + " of \"" + fileName +
                                   "\" is longer than the format allows and is left out.");
    }
  }
  return rows;
}

// The number a field holds as the C library reads it; 0 with warning 0828 when the field is
// missing, not a number or not finite.
double readNumber(const std::string& field, const std::string& what, const std::string& fileName) {
  const char* begin = field.c_str();
  char* end = nullptr;
  const double value = std::strtod(begin, &end);
  if (end != begin && std::isfinite(value)) return value;
  KestrumObject::SimLogWarning("0828: " + what + " in \"" + fileName + "\" is not a number (\"" +
                               field + "\"); 0 is used.");
  return 0.0;
}

const std::vector<std::string>* findRow(const std::vector<std::vector<std::string>>& rows,
                                        const std::string& code) {
  for (const std::vector<std::string>& row : rows)
    if (row[0] == code) return &row;
  return nullptr;
}

}  // namespace

ExpPosture::ExpPosture(const std::string& path) : m_osgGroup(new osg::Group) {
  const std::size_t separator = path.find_last_of("/\\");
  if (separator == std::string::npos) {
    m_fileName = path;
    m_filePath = path;
  } else {
    m_fileName = path.substr(separator + 1);
    m_filePath = path.substr(0, separator);
  }
  m_osgGroup->setName("ExpPosture");
  try {
    read(path);
  } catch (...) {
    // A fatal message that returns to the caller (the throwing handler) leaves no joint behind.
    for (ExpJoint* joint : m_joints) delete joint;
    throw;
  }
  linkJoints();
  UpdateGraphics();
}

ExpPosture::~ExpPosture() {
  for (ExpJoint* joint : m_joints) delete joint;
  for (SimOsgText* label : m_labels) delete label;
}

void ExpPosture::read(const std::string& path) {
  std::vector<Line> lines;
  {
    SimReadFiles::Note(path);
    std::ifstream in(path.c_str(), std::ios::in | std::ios::binary);
    Line line;
    while (in && ReadTextLine(in, line.text, kMaxLineLength, line.tooLong)) lines.push_back(line);
  }
  const auto points = readSection(lines, kSkeletonPoints, m_fileName);
  const auto joints = readSection(lines, kJoints, m_fileName);
  const auto systems = readSection(lines, kCoordinateSystems, m_fileName);

  for (const std::vector<std::string>& row : joints) {
    ExpJoint* joint = new ExpJoint();
    m_joints.push_back(joint);
    const std::string& code = row[0];
    joint->SetNameShort(code);
    const std::vector<std::string>* point = findRow(points, code);
    if (point) joint->SetNameFull((*point)[1]);
    if (joint->GetNameFull().empty()) KestrumObject::SimLogWarning("0648");

    const std::string what = "joint \"" + code + "\"";
    double position[3];
    for (unsigned k = 0; k < 3; ++k)
      position[k] = readNumber(row[1 + k], "the position of " + what, m_fileName) / 1000.0;
    joint->SetPosAbs(position);
    for (unsigned k = 0; k < 3; ++k)
      joint->SetAngle(k, readNumber(row[4 + k], "an angle of " + what, m_fileName) * kPi / 180.0);

    const std::vector<std::string>* system = findRow(systems, code);
    if (!system) KestrumObject::SimLogError("0649");
    for (unsigned axis = 0; axis < 3; ++axis) {
      double v[3];
      for (unsigned k = 0; k < 3; ++k)
        v[k] = readNumber((*system)[4 + 3 * axis + k], "an axis of " + what, m_fileName);
      joint->SetAxis(axis, v);
    }
  }
}

void ExpPosture::linkJoints() {
  for (ExpJoint* joint : m_joints) {
    const std::string parentName = joint->GetParentNameFromTable();
    if (parentName.empty()) continue;
    ExpJoint* parent = GetJoint(parentName);
    if (!parent) continue;
    // Full names may repeat codes: a parent found that way may lie below the joint itself.
    bool cycle = false;
    for (const ExpJoint* up = parent; up && !cycle; up = up->GetParent()) cycle = up == joint;
    if (cycle) {
      KestrumObject::SimLogWarning("0829: the experiment joint \"" + joint->GetNameShort() +
                                   "\" of \"" + m_fileName +
                                   "\" would lie below itself; it stays a root.");
      continue;
    }
    joint->SetParent(parent);
  }
}

ExpJoint* ExpPosture::GetJoint(const std::string& name) const {
  for (ExpJoint* joint : m_joints)
    if (joint->GetNameShort() == name || joint->GetNameFull() == name) return joint;
  return nullptr;
}

ExpJoint* ExpPosture::GetJointRoot() const {
  if (m_joints.empty()) return nullptr;
  ExpJoint* joint = m_joints[0];
  while (joint->GetParent()) joint = joint->GetParent();
  return joint;
}

osg::Group* ExpPosture::GetGraphics() const { return m_osgGroup.get(); }
