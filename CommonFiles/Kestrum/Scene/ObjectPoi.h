#pragma once
// A named target point on a scene object: a position relative to its poi set, with optional
// attributes read by the grasp code (pull, push and turn axes, or a radius). Drawn as a small cube.
// A copy shares the attribute arrays (each freed by the last poi holding it) and the drawing, and
// starts outside the node tree.
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

#include <osg/MatrixTransform>
#include <osg/Matrixd>
#include <osg/Vec4d>
#include <osg/ref_ptr>

#include "Foundation/KestrumNode.h"
#include "Foundation/KestrumObject.h"

class ObjectPoi : public KestrumNode, public KestrumObject {
 public:
  enum Attribute : std::int32_t {
    A_PullAxis = 0,               // "pullAxis", 3 values
    A_PushAxis = 1,               // "pushAxis", 3 values
    A_TurnClockwiseAxis = 2,      // "turnClockwiseAxis", 3 values
    A_TurnAnticlockwiseAxis = 3,  // "turnAnticlockwiseAxis", 3 values
    A_Radius = 4                  // "radius", 1 value
  };
  static const unsigned s_vAttributeSize[5];
  // The attribute names of the scene file, in the order of Attribute.
  static const char* const s_vAttributeNames[5];

  // The cube drawn for the poi has the edge length radius.
  ObjectPoi(const std::string& name, double* posRel, osg::Vec4d color, double radius);
  VANTOR_DEFAULT_COPY_AND_MOVE(ObjectPoi);
  ~ObjectPoi() override;

  // With values: copies s_vAttributeSize values; with null: the attribute becomes absent.
  void SetAttribute(const Attribute& attribute, double* values);
  const double* GetAttribute(const Attribute& attribute);
  // An axis turned into the scene by the rotation of the last Update; false for an absent
  // attribute and always for the radius.
  bool GetGlobalAttribute(const Attribute& attribute, double* out);
  // Rebuilds the attribute drawings: a faint sphere for the radius.
  void CreateAttributeGraphics();
  // Places the poi in the parent's frame.
  void Update(const osg::Matrixd& parent);

  const std::string& GetName() { return m_name; }
  void SetName(const std::string& name) { m_name = name; }
  double* GetPosRelPtr() { return m_posRel; }
  double* GetPosAbsPtr() { return m_posAbs; }
  void SetRelPos(double* p) {
    m_posRel[0] = p[0];
    m_posRel[1] = p[1];
    m_posRel[2] = p[2];
  }
  osg::MatrixTransform* GetOsgRepresentation() { return m_osgRepresentation.get(); }

 protected:
  void connectPersonal() override;
  void validatePersonal(std::stringstream& errors, std::stringstream& warnings) override;
  void informRemovalOf(KestrumNode*& removed) override;
  // It holds no other node.
  bool heedsRemovals() const override { return false; }

 private:
  std::string m_name;
  double m_posRel[3];
  double m_posAbs[3];
  osg::Matrixd m_worldMatrix;
  osg::ref_ptr<osg::MatrixTransform> m_osgRepresentation;
  std::shared_ptr<double> m_attributes[5];
};
