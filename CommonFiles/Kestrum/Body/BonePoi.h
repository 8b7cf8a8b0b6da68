#pragma once
// A named point of interest fixed on one bone (an eye, a palm, a fingertip, a heel, ...), given
// in the bone's frame, optionally with a look-at direction (type 1) and an up direction as well
// (type 2) that turn with the bone. Inverse kinematics, look-at, grasping and walking aim at these
// points; each owns a tracker of its world position.
//
// Ownership: the point owns its direction vectors and its tracker and frees them once; it is
// neither copied nor moved.
#include <sstream>
#include <string>

#include <osg/Group>
#include <osg/Matrixd>
#include <osg/ref_ptr>

#include "Foundation/KestrumNode.h"
#include "Foundation/KestrumObject.h"

class Bone;
class BoneTracker;

class BonePoi : public KestrumObject, public KestrumNode {
 public:
  enum Id {
    Unknown = 0,
    LeftEye = 1,
    LeftEar = 2,
    RightEye = 3,
    RightEar = 4,
    Mouth = 5,
    LeftPalm = 6,
    LeftIndexFingertip = 7,
    LeftMiddleFingertip = 8,
    LeftRingFingertip = 9,
    LeftPinkyFingertip = 10,
    LeftThumbFingertip = 11,
    RightPalm = 12,
    RightIndexFingertip = 13,
    RightMiddleFingertip = 14,
    RightRingFingertip = 15,
    RightPinkyFingertip = 16,
    RightThumbFingertip = 17,
    LeftHeel = 18,
    LeftFootCenter = 19,
    LeftToes = 20,
    RightHeel = 21,
    RightFootCenter = 22,
    RightToes = 23,
    LeftButtock = 24,
    RightButtock = 25,
    BodyCenter = 26,
    NumIds = 27
  };
  enum Type {
    PointOnly = 0,     // the point
    PointLookAt = 1,   // the point and a look-at direction
    PointLookAtUp = 2  // the point, a look-at and an up direction
  };

  static const std::string s_vIdToStr[NumIds];

  // A null bone is the fatal error "0401".
  BonePoi(const std::string& name, Bone* parent, Type type);
  // Owns its direction vectors and tracker: a copy would delete them twice.
  VANTOR_NO_COPY_NO_MOVE(BonePoi);
  ~BonePoi() override;

  // The table entry of the id; the empty text for values outside the table.
  static std::string ConvertIdToString(Id id);
  // The id whose name equals the text exactly; Unknown for any other text.
  static Id ConvertStringToId(const std::string& name);

  const std::string& GetName() const { return m_name; }
  Id GetId() const { return m_id; }
  Type GetType() const { return m_type; }
  Bone* GetParent() const { return m_parent; }
  const double* GetPoint() const { return m_point; }
  // Null when the point has no such direction.
  double* GetLookAt() const { return m_lookAt; }
  double* GetUpVector() const { return m_upVector; }
  osg::Group* GetOsgGraphics() const { return m_osgGraphics.get(); }
  BoneTracker* GetTracker() const { return m_tracker; }

  void SetPoint(const double* p);
  // Nothing when the point has no such direction.
  void SetLookAt(const double* v);
  void SetUpVector(const double* v);

  // World position of the point.
  void GetPosAbs(double* out) const;
  // The directions rotated into the world by the bone's rotation; (0, 0, 0) when absent.
  void GetLookAtAbs(double* out) const;
  void GetUpVectorAbs(double* out) const;
  // The world point plus the world look-at (up) direction.
  void GetPosAbs_LookAt(double* out) const;
  void GetPosAbs_UpVector(double* out) const;

  // Places the label from the bone's world matrix, then updates the tracker.
  void Update(const osg::Matrixd& boneMatrix);
  // Rebuilds the markers: the point, the look-at arrow and the up line.
  void UpdateGraphics();

 protected:
  void connectPersonal() override;
  void validatePersonal(std::stringstream& errors, std::stringstream& warnings) override;
  void informRemovalOf(KestrumNode*& node) override;

 private:
  // Frees the direction vectors and the tracker (the destructor).
  void releaseParts();
  void getDirectionAbs(const double* direction, double* out) const;

  std::string m_name;
  Id m_id;
  Bone* m_parent;
  Type m_type;
  double m_point[3];
  double* m_lookAt;
  double* m_upVector;
  BoneTracker* m_tracker;
  osg::ref_ptr<osg::Group> m_osgGraphics;
};
