#pragma once
// Closed-form inverse kinematics of one limb of seven angles: three at the base joint (a swing
// pair and a twist), two at the middle joint (flexion about y and twist about z) and a swing pair
// at the end joint. The redundant swivel of the middle joint about the base-to-end line is
// searched in one-degree steps from the preferred swivel angle until every angle lies within its
// limits; otherwise the best candidate is clamped into the limits and repaired towards the
// target, and the result code names the limits that were violated.
//
// Angles (radians): 0, 1 base swing vector (limited by the base ellipse), 2 base twist, 3 middle
// flexion (0 = straight), 4 middle twist, 5, 6 end swing vector (limited by the end ellipse).
// Relative rotations: base = S(a0, a1) * Rz(a2), middle = Ry(a3) * Rz(a4), end = S(a5, a6), where
// S(p, q) turns by |(p, q)| about (p, q, 0). At zero angles both links lie along +z of the base
// frame.
//
// Ownership: the solver owns its two ellipse paths and its debug drawing (held by reference
// count); nothing copies a solver, so it is neither copied nor moved. Raises no numbered message:
// every failure is reported through the result code.
#include <string>

#include <osg/Group>
#include <osg/MatrixTransform>
#include <osg/Matrixd>
#include <osg/Quat>
#include <osg/Vec3d>
#include <osg/ref_ptr>

#include "CopyPolicy.h"

class SimPath;

class IKAnalytic7 {
 public:
  // Result bits; 0 is a solution within every limit.
  enum Result : unsigned {
    SolutionFound = 0x00,
    CannotReach = 0x01,
    InvalidBaseSwing = 0x02,
    InvalidBaseTwist = 0x04,
    InvalidMidFlexion = 0x08,
    InvalidMidTwist = 0x10,
    InvalidEndSwing = 0x20
  };

  explicit IKAnalytic7(const char* name);
  // Owns its two ellipse paths: a copy would delete them twice.
  VANTOR_NO_COPY_NO_MOVE(IKAnalytic7);
  ~IKAnalytic7();

  void SetLinkDistances(const double& L1, const double& L2);
  void SetSwivelAngle(const double& angle) { m_swivelAngle = angle; }
  void SetInverseZ(bool on);
  bool GetInverseZ() const { return m_inverseZ; }
  // Index 0, 1 (5, 6) rebuild the base (end) ellipse.
  void SetMin(const unsigned& index, const double& value);
  void SetMax(const unsigned& index, const double& value);
  void SetBaseTransform(const osg::Matrixd& m);
  void SetEndTransform(const osg::Matrixd& m);
  // World position of the end effector's target.
  void SetTargetPosition(const double* xyz);
  // World rotation of the end effector's target, quaternion in w, x, y, z order.
  void SetTargetRotation(const double& w, const double& x, const double& y, const double& z);

  const double* GetTargetPosition() const { return m_targetPos; }
  const osg::Quat& GetTargetRotation() const { return m_targetRot; }
  const double& GetSwivelAngle() const { return m_swivelAngle; }
  const double& GetAngleInternal(const unsigned& index) const { return m_angles[index]; }
  double* GetAngleInternalPtr() { return m_angles; }
  const double& GetMin(const unsigned& index) const { return m_min[index]; }
  const double& GetMax(const unsigned& index) const { return m_max[index]; }
  const double& GetLinkDistance(const unsigned& index) const { return m_linkDistances[index]; }
  // Semi-axis of the first angle, of the second, centre of the first, of the second.
  const double* GetBaseEllipse() const { return m_baseEllipse; }
  const double* GetEndEllipse() const { return m_endEllipse; }
  SimPath* GetBaseEllipsePath() const { return m_baseEllipsePath; }
  SimPath* GetEndEllipsePath() const { return m_endEllipsePath; }
  // The end-joint target in the base frame.
  const osg::Vec3d& GetInternalTargetPosition() const { return m_internalTargetPos; }
  const osg::Quat& GetInternalTargetRotation() const { return m_internalTargetRot; }
  const osg::Matrixd& GetBaseTransform() const { return m_baseTransform; }
  const osg::Matrixd& GetEndTransform() const { return m_endTransform; }
  osg::Group* GetOsgGraphics() const { return m_osgGraphics.get(); }
  // 0 base, 1 middle, 2 end joint, from the current angles; identity for any other index.
  osg::Quat GetJointRelRotation(const unsigned& joint) const;

  // Searches the swivel angle; leaves the chosen angles in the solver; returns the result bits.
  unsigned Compute();
  // Whether the end joint reaches the target position (no bit of 0x01 to 0x08).
  static bool HasReachedPosition(const unsigned& code);
  // "SolutionFound " for 0, else the texts of the set bits in bit order, concatenated.
  static std::string ResultToString(const unsigned& code);

  // Places the debug drawing after the current angles and targets.
  void UpdateGraphics();
  // Rebuilds both ellipses with their plots; the base ellipse opens a 2-D plot window when a
  // display exists and the solver has a name.
  void UpdatePlots();

 private:
  void updateInternalTarget();
  unsigned compute(double swivel);
  unsigned compute2456();
  unsigned checkLimits() const;
  static bool checkEllipseValues(const double& a, const double& b, const double* ellipse);
  void computeLimitEllipse(const unsigned& i, const unsigned& j, double* ellipse) const;
  static SimPath* computeLimitEllipsePath(const double* ellipse);
  void updateBaseEllipse(bool plot);
  void updateEndEllipse(bool plot);
  void clampAngles();
  double computeDistancesFromTarget() const;
  unsigned fixInvalidConfiguration();
  void createEllipsePlot(const std::string& name, const double* ellipse, SimPath* path,
                         const unsigned& i, const unsigned& j, double size,
                         osg::MatrixTransform* parent);
  void createEulerPlot();
  void buildGraphics();

  std::string m_name;
  bool m_inverseZ = false;
  double m_linkDistances[2] = {0, 0};
  double m_angles[7];
  double m_min[7];
  double m_max[7];
  double m_swivelAngle = 0;
  osg::Vec3d m_internalTargetPos;
  double m_targetPos[3] = {0, 0, 0};
  osg::Quat m_internalTargetRot;
  osg::Quat m_targetRot;
  osg::Vec3d m_refY{0, 1, 0};
  osg::Vec3d m_refZ{0, 0, 1};
  double m_baseEllipse[4] = {0, 0, 0, 0};
  double m_endEllipse[4] = {0, 0, 0, 0};
  SimPath* m_baseEllipsePath = nullptr;
  SimPath* m_endEllipsePath = nullptr;
  // Scratch results of the last solve: the swivel circle and the middle-joint position.
  osg::Vec3d m_u, m_v, m_n, m_circleCentre, m_middlePos;
  double m_circleRadius = 0;
  osg::Matrixd m_baseTransform, m_baseInverse, m_endTransform, m_endInverse;

  osg::ref_ptr<osg::Group> m_osgGraphics;
  osg::ref_ptr<osg::MatrixTransform> m_osgTarget, m_osgBaseFrame, m_osgBaseJoint, m_osgLink1,
      m_osgTwistPlot, m_osgMiddleJoint, m_osgLink2, m_osgEndJoint, m_osgEndFrame, m_osgBasePlot,
      m_osgEndPlot;
};
