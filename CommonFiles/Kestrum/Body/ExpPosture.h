#pragma once
// A posture measured in a motion-capture experiment, read from an experiment posture file: the
// measured joints (ExpJoint, owned) in the order of the file's JOINTS section, linked into the
// measured skeleton tree, with a drawing of them (boxes, name labels and lines to the parents in
// the group "ExpPosture"). SetAnglesToDataConfiguration turns the posture into joint angles and
// the base rotation of a pose of the human model.
//
// The file is text: the sections SKELETON_POINTS (code, full name), JOINTS (code, position in
// millimetres, three angles in degrees) and JOINTS_COORDINATE_SYSTEMS (code, three axes), each
// between its "SECTION name" and "ENDSECTION name" lines; a row line starts with a blank or a tab
// and has fields separated by blanks and tabs.
//
// Ownership: the posture owns its joints and labels and holds a reference to its drawing group;
// it is neither copied nor moved.
//
// Numbered messages: the constructor stops with fatal 0645, 0646 or 0647 when the section
// SKELETON_POINTS, JOINTS or JOINTS_COORDINATE_SYSTEMS is missing (also when the file cannot be
// read) and with fatal 0649 for a joint without a coordinate-system row; it warns with 0648 for a
// joint without a full name, 0827 for a row line longer than 2047 characters or with a field
// longer than 1023 (the row is left out), 0828 for a missing or unreadable number (read as 0) and
// 0829 for a joint that would become its own ancestor (it stays a root).
#include <string>
#include <vector>

#include <osg/ref_ptr>

#include "Body/ExpJoint.h"
#include "CopyPolicy.h"

namespace osg {
class Group;
}
class DataConfiguration;
class DataJoint;
class SimOsgText;

class ExpPosture {
 public:
  explicit ExpPosture(const std::string& path);
  // Owns its joints and labels: a copy would delete them twice.
  VANTOR_NO_COPY_NO_MOVE(ExpPosture);
  ~ExpPosture();

  // The path after its last "/" or "\", and the path before it (both the whole path when it has
  // neither).
  const std::string& GetFileName() const { return m_fileName; }
  const std::string& GetFilePath() const { return m_filePath; }

  unsigned GetNumJoints() const { return static_cast<unsigned>(m_joints.size()); }
  ExpJoint* GetJoint(const unsigned& index) const { return m_joints[index]; }
  // The first joint whose code or full name is the name; null when none.
  ExpJoint* GetJoint(const std::string& name) const;
  // The last joint reached from the first joint by following parents; null without joints.
  ExpJoint* GetJointRoot() const;

  osg::Group* GetGraphics() const;
  // Replaces the drawing: per joint a box, a label with its code and a line to its parent.
  void UpdateGraphics();
  // The pose takes the file name, the root joint's angles as its base rotation and, joint by
  // joint, the measured angles in its own convention (see ExpPostureMapping.cpp); joints the
  // posture cannot give are flagged HumanModelIgnore and keep their angles.
  void SetAnglesToDataConfiguration(DataConfiguration* pose) const;

  static const unsigned s_numJointMap = 30;
  // Rows of (human finger joint, experiment full name): the left hand, then the right hand.
  static const char* const s_vStrJointMap[s_numJointMap][2];

 private:
  void read(const std::string& path);
  void linkJoints();
  // The experiment full name of a human finger joint by s_vStrJointMap, and the reverse; "" when
  // there is none.
  static std::string convertDataJoint2ExpJoint(const std::string& humanJoint);
  static std::string convertExpJoint2DataJoint(const std::string& expJoint);
  // The three values a DataJoint of that name takes from the posture; false when the joint has
  // no rule or an experiment joint its rule needs is missing.
  bool computeAngles(const std::string& humanJoint, double* a) const;
  bool computeShoulderAngles(bool left, double* a) const;

  std::string m_fileName;
  std::string m_filePath;
  std::vector<ExpJoint*> m_joints;
  osg::ref_ptr<osg::Group> m_osgGroup;
  std::vector<SimOsgText*> m_labels;
};
