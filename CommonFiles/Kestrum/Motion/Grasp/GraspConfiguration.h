#pragma once
// One candidate grasp of a hand: a full-body pose, which finger segments and whether the palm
// touch the object, how the hand was aligned (orientation type) and two alignment angles, with a
// group for its debug drawings. Also the criteria filter over sets of configurations.
//
// Ownership: owns a deep copy of its pose and holds its drawing group by reference count. Copying
// from a pointer is a deep copy (pose and drawings); copying from a reference is not offered.
//
// Fatal messages: "0419" (a hand other than left or right), "0420" (IsShoulderAdducted on a pose
// without the grasping side's shoulder joint).
#include <string>
#include <vector>

#include <osg/Group>
#include <osg/ref_ptr>

#include "CopyPolicy.h"
#include "Motion/Grasp/GraspModule.h"

class DataConfiguration;

class GraspConfiguration {
 public:
  // Criteria bits of ApplyCriteriaToDataSet.
  enum Criteria : unsigned {
    C_Palm = 0x001,
    C_Thumb = 0x002,
    C_Index = 0x004,
    C_Middle = 0x008,
    C_Ring = 0x010,
    C_Pinky = 0x020,
    C_AllFingers = 0x040,
    C_ObjectAxis15 = 0x080,
    C_ObjectAxis30 = 0x100,
    C_ShoulderNotAdducted = 0x200,
    C_LowerArmAxis30 = 0x400,
    C_LowerArmAxis45 = 0x800
  };

  GraspConfiguration(const GraspModule::Hand& hand, const GraspModule::OrientationType& type,
                     DataConfiguration* pose);
  explicit GraspConfiguration(GraspConfiguration* other);
  // Owns its pose: a copy would delete it twice.
  VANTOR_NO_COPY_NO_MOVE(GraspConfiguration);
  ~GraspConfiguration();

  DataConfiguration* GetConfiguration() const { return m_pose; }
  const GraspModule::Hand& GetHand() const { return m_hand; }
  const GraspModule::OrientationType& GetOrientationType() const { return m_orientationType; }
  const double& GetAngleWithObjectPrimaryAxis() const { return m_angleObjectAxis; }
  const double& GetAngleWithLowerArmAxis() const { return m_angleLowerArmAxis; }
  osg::Group* GetOsgTmp() const { return m_osgTmp.get(); }
  bool IsPalmColliding() const { return m_palmContact; }
  void SetPalmCollidingWithObject(const bool& on) { m_palmContact = on; }
  void SetFingerPartCollidingWithObject(const GraspModule::Finger& finger, const unsigned& segment,
                                        const bool& on);
  bool IsFingerPartColliding(const GraspModule::Finger& finger, const unsigned& segment) const {
    return m_fingerContacts[finger][segment];
  }
  bool IsFingerColliding(const GraspModule::Finger& finger) const;
  bool AreAllFingersColliding() const;

  // Stores |degrees|, folded to 180 - |degrees| above 90.
  void SetAngleWithObjectPrimaryAxis(double degrees);
  // The angle (degrees, folded into 0..90) between axis and the pose's lower arm (elbow minus
  // wrist) of the grasping side.
  void SetAngleWithLowerArmAxis(double* axis);
  // Whether the grasping side's shoulder is turned in the adduction sense.
  bool IsShoulderAdducted() const;

  std::string GetConfigurationString() const;

  // Deletes output's elements, then appends a deep copy of every input configuration that
  // passes all the set criteria bits.
  static void ApplyCriteriaToDataSet(const std::vector<GraspConfiguration*>& input,
                                     const unsigned& criteria,
                                     std::vector<GraspConfiguration*>& output);

 private:
  bool passes(const unsigned& criteria) const;

  DataConfiguration* m_pose;
  GraspModule::Hand m_hand;
  GraspModule::OrientationType m_orientationType;
  bool m_fingerContacts[GraspModule::NumFingers][3] = {};
  bool m_palmContact = false;
  double m_angleObjectAxis = 0.0;
  double m_angleLowerArmAxis = 0.0;
  osg::ref_ptr<osg::Group> m_osgTmp;
};
