#pragma once
// The grasping model of the virtual human's two hands: per hand the joints and collision
// geometries of the five fingers and of the palm, the pairs of finger segments that must not
// touch, one inverse-kinematics chain per finger (built by Init) and two palm chains per hand
// supplied by the caller (Loose: 2 effectors, Strict: 3). On that model it computes poses that
// open or close fingers and hands as far as collisions with the finger itself, the other fingers
// and the object to grasp allow, records the contacts met, and generates grasp configurations of
// the left hand over the surface of an object (TEST).
//
// Ownership: owns the finger chains and its graphics group; the human, the palm chains and the
// object are the caller's. Returned poses, contact records and configurations belong to the
// caller. The operations leave the human's pose as they found it, except TEST, which leaves the
// skeleton at the last pose it applied.
//
// Fatal messages: "0412" (SetIkChain with a null chain), "0413" (Loose palm chain without 2
// effectors), "0414" (Strict palm chain without 3 effectors; a missing fingertip point in Init),
// "0264" (a joint twice in a finger or hand pose), "0417" (Strict pre-grasp without object axis).
#include <string>
#include <vector>

#include <ode/collision.h>
#include <osg/Group>
#include <osg/ref_ptr>

#include "CopyPolicy.h"
#include "Motion/Grasp/CollisionContactPoint.h"

class BoneIKChain;
class BoneJoint;
class DataConfiguration;
class DataJoint;
class GraspConfiguration;
class HumanModel;
class ObjectPoi;
class StaticObject;
class BonePoi;

class GraspModule {
 public:
  enum Hand { Left = 0, Right = 1, NumHands = 2, NoHand = 4 };
  enum Finger {
    Thumb = 0,
    Index = 1,
    Middle = 2,
    Ring = 3,
    Pinky = 4,
    NumFingers = 5,
    NoFinger = 6
  };
  enum OrientationType { Loose = 0, Strict = 1, NotSet = 3 };

  static const std::string s_vStrHandName[NumHands];
  static const std::string s_vStrFingerName[NumFingers];
  static const double s_vFingerGeomWeightFactor[NumFingers][3];
  static const double s_vPalmGeomWeightFactor[NumHands];
  // Names of the finger chains, hand-major ("IK_GRASP_LEFT_THUMB" ...); BoneIKChain admits them.
  static const std::string s_vStrFingerChainName[NumHands][NumFingers];

  // Owns the finger chains: a copy would delete them twice.
  VANTOR_NO_COPY_NO_MOVE(GraspModule);
  GraspModule();
  // Empties the graphics group and deletes the finger chains; the palm chains stay.
  ~GraspModule();

  void SetHumanModel(HumanModel* human) { m_human = human; }
  HumanModel* GetHumanModel() const { return m_human; }
  osg::Group* GetOsgGraphics() const { return m_osgGraphics.get(); }
  void SetObjectToGrasp(StaticObject* object) { m_objectToGrasp = object; }
  StaticObject* GetObjectToGrasp() const { return m_objectToGrasp; }

  // Builds the finger joints, geometries, collision pairs and chains of both hands and the palm
  // geometries; may be called again (the old chains are deleted).
  void Init();
  void SetIkChain(const Hand& hand, const OrientationType& type, BoneIKChain* chain);
  BoneIKChain* GetHandIKChain(const Hand& hand, const OrientationType& type) const;
  BoneIKChain* GetFingerIKChain(const Hand& hand, const Finger& finger) const;
  // BoneIKChain::SetNewLimitToMove on every finger chain.
  void SetNewIKLimits(const std::string& joint, const std::string& axisName, const double& limit);

  const std::vector<BoneJoint*>& GetFingerJoints(const Hand& h, const Finger& f) const {
    return m_vFingerJoints[h][f];
  }
  const std::vector<dGeomID>& GetFingerGeoms(const Hand& h, const Finger& f) const {
    return m_vFingerGeoms[h][f];
  }
  const std::vector<dGeomID>& GetFingerCollisionPairsFirst(const Hand& h, const Finger& f) const {
    return m_vFingerPairsFirst[h][f];
  }
  const std::vector<dGeomID>& GetFingerCollisionPairsSecond(const Hand& h, const Finger& f) const {
    return m_vFingerPairsSecond[h][f];
  }
  dGeomID GetPalmGeom(const Hand& h) const { return m_palmGeom[h]; }

  // A new pose (caller owns) of the finger's joints opened or closed as far as collisions allow;
  // finger-object contacts met on the way are appended to contacts when given.
  DataConfiguration* CreateOpenedClosedFingerConfiguration(
      const Hand& hand, const Finger& finger, bool close,
      std::vector<CollisionContactPoint*>* contacts);
  // The same for all fifteen finger joints of the hand.
  DataConfiguration* CreateOpenedClosedHandConfiguration(
      const Hand& hand, bool close, std::vector<CollisionContactPoint*>* contacts);

  // Closes the hand on the object: the closing pose is computed against the object and, when the
  // hand then holds it (HoldsObject), queued as OpenCloseHand queues it. The pose is left as it
  // was and the object to grasp is reset to none either way. False (nothing queued) when the hand
  // does not hold the object.
  bool CloseHandOnObject(const Hand& hand, StaticObject* object);
  // The holding rule: among the contacts, the thumb touches the object together with at least
  // one other finger of the same hand or its palm (an opposed grip); a hand whose fingers touch
  // without the thumb only pushes the object.
  bool HoldsObject(const Hand& hand, const std::vector<CollisionContactPoint*>& contacts) const;

  // The poses above without contacts, queued on the human's motion manager as one timed motion
  // (start 0.01 s from now, 0.5 s long, constant velocity) named "grasp_module".
  void OpenCloseHand(const Hand& hand, bool close);
  void OpenCloseFinger(const Hand& hand, const Finger& finger, bool close);

  // Collision tests of the current pose of the bones (the object tests are false without one).
  // These and the look-ups below are the module's own steps, public so that they can be tested.
  bool isFingerSelfColliding(const Hand& hand, const Finger& finger);
  bool isFingerCollidingWithOtherFingers(const Hand& hand, const Finger& finger);
  bool isFingerCollidingWithObject(const Hand& hand, const Finger& finger,
                                   std::vector<CollisionContactPoint*>* contacts);
  bool isHandCollidingWithObject(const Hand& hand, std::vector<CollisionContactPoint*>* contacts);

  // Grasp generation with the left hand over the object's surface around the poi (which carries
  // a radius attribute); replaces the contents of result (old elements deleted). The name is
  // parenthesised so that a test framework's TEST macro does not expand it; such callers write
  // (module.TEST)(...).
  void(TEST)(StaticObject* object, ObjectPoi* poi, osg::Group* debug,
             std::vector<GraspConfiguration*>& result);

  // The pose joints of the finger's second and third joints in the pose, or null.
  DataJoint* getProximalInterphalangealJointData(const Hand& hand, const Finger& finger,
                                                 DataConfiguration* pose) const;
  DataJoint* getDistalInterphalangealJointData(const Hand& hand, const Finger& finger,
                                               DataConfiguration* pose) const;

  // Contact look-ups: (hand, finger, segment) of the finger geometry the contact touches, or
  // (NoHand, NoFinger, the largest unsigned); the hand whose palm it touches, or NoHand.
  void getFingerFromContactPoint(const CollisionContactPoint* contact, Hand& hand, Finger& finger,
                                 unsigned& segment) const;
  Hand getPalmFromContactPoint(const CollisionContactPoint* contact) const;
  // Weighted mean of the contacts merged by geometry pair into net; marks the contact flags of
  // the configuration when given.
  void estimateNetContactForce(const std::vector<CollisionContactPoint*>& contacts,
                               CollisionContactPoint& net, GraspConfiguration* configuration);
  // A palm pose of the hand brought to the surface point by its palm chain, or null.
  DataConfiguration* createPreGraspConfiguration(const Hand& hand, const OrientationType& type,
                                                 const double* point, const double* normal,
                                                 const double& maxDistance, const double* axis,
                                                 std::vector<CollisionContactPoint*>* contacts);

 private:
  void getFingerJoints(const Hand& hand, const Finger& finger);
  void getFingerGeoms(const Hand& hand, const Finger& finger);
  void getFingerCollisionPairs(const Hand& hand, const Finger& finger);
  void createFingerIKChain(const Hand& hand, const Finger& finger);
  DataConfiguration* createHandConfiguration(const Hand& hand);
  DataConfiguration* createFingerCollisionFreeConfiguration(
      const Hand& hand, const Finger& finger, DataConfiguration* start, DataConfiguration* target,
      std::vector<CollisionContactPoint*>* contacts, const unsigned& steps);
  DataConfiguration* closeOrOpenLongFinger(const Hand& hand, const Finger& finger, bool close,
                                           std::vector<CollisionContactPoint*>* contacts);
  DataConfiguration* closeOrOpenThumb(const Hand& hand, bool close,
                                      std::vector<CollisionContactPoint*>* contacts);
  bool areFingersColliding(const Hand& hand, const Finger& a, const Finger& b);
  bool collide(dGeomID a, dGeomID b);
  // Tests a geometry against the object's space; appends the contacts when given.
  bool collideWithObject(dGeomID geom, std::vector<CollisionContactPoint*>* contacts);
  BonePoi* findPoi(const int& id) const;
  // The human's joints at or below `joint` take the pose's angles (clamped); the bones and their
  // collision geometries follow.
  void applyBelowJoint(DataConfiguration* pose, BoneJoint* joint);
  void applyToSkeleton(DataConfiguration* pose);
  DataConfiguration* currentPose() const;
  // Queues a timed motion toward the pose and deletes the pose.
  void queueMotion(DataConfiguration* pose);

  HumanModel* m_human = nullptr;
  osg::ref_ptr<osg::Group> m_osgGraphics;
  std::vector<BoneJoint*> m_vFingerJoints[NumHands][NumFingers];
  std::vector<dGeomID> m_vFingerGeoms[NumHands][NumFingers];
  std::vector<dGeomID> m_vFingerPairsFirst[NumHands][NumFingers];
  std::vector<dGeomID> m_vFingerPairsSecond[NumHands][NumFingers];
  dGeomID m_palmGeom[NumHands] = {nullptr, nullptr};
  int m_testFlags = static_cast<int>(0x80000001u);
  int m_contactLimit = 8;
  dContactGeom m_contacts[16];
  StaticObject* m_objectToGrasp = nullptr;
  BoneIKChain* m_handChains[NumHands][2] = {{nullptr, nullptr}, {nullptr, nullptr}};
  BoneIKChain* m_fingerChains[NumHands][NumFingers] = {};
};
