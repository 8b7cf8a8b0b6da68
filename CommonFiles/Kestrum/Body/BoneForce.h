#pragma once
// A named external force on one bone, with its point of application in the bone's frame and the
// arrow that draws it. Held by the force manager.
#include "CopyPolicy.h"

#include <string>

#include <osg/MatrixTransform>
#include <osg/ref_ptr>

class Bone;

class BoneForce {
 public:
  enum ForceType {
    World = 0,  // the force vector is given in world coordinates
    Local = 1   // in the bone's coordinates
  };

  BoneForce(const std::string& name, const double* force, const ForceType& type, Bone* bone);
  VANTOR_DEFAULT_COPY_AND_MOVE(BoneForce);

  void SetVector(const double* force);
  void SetPoint(const double* point);

  const double* GetVector() const { return m_force; }
  const double* GetPoint() const { return m_point; }
  const std::string& GetName() const { return m_name; }
  const ForceType& GetType() const { return m_type; }
  Bone* GetBone() const { return m_bone; }
  osg::MatrixTransform* GetOsgArrow() const { return m_osgArrow.get(); }
  void SetOsgArrow(osg::MatrixTransform* arrow) { m_osgArrow = arrow; }

 private:
  double m_force[3];
  double m_point[3];
  std::string m_name;
  ForceType m_type;
  Bone* m_bone;
  osg::ref_ptr<osg::MatrixTransform> m_osgArrow;
};
