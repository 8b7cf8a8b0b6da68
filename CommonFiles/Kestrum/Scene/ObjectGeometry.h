#pragma once
// One collision shape of a scene object (box, sphere, cylinder, plane or triangle mesh), placed
// relative to its object. It keeps three things in step: the rigid-body geometry that the
// simulation step collides, a shaded scene-graph drawing and a wireframe copy of it (the
// collision drawing the editor shows).
//
// Copies share what the geometry holds: the rigid-body geometry, the mesh arrays and data, the
// record attached to the rigid-body geometry, and both drawings. The last geometry that shares
// them releases them; while others remain, the record names one of the geometries still there.
// A copy starts outside the node tree.
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <ode/common.h>
#include <ode/mass.h>
#include <osg/MatrixTransform>
#include <osg/Matrixd>
#include <osg/Vec4d>
#include <osg/ref_ptr>
#include <xercesc/util/XercesDefs.hpp>

#include "Foundation/KestrumNode.h"
#include "Foundation/KestrumObject.h"

XERCES_CPP_NAMESPACE_BEGIN
class DOMElement;
XERCES_CPP_NAMESPACE_END

namespace osg {
class Node;
}

class ObjectGeometry : public KestrumNode, public KestrumObject {
 public:
  enum ShapeType : std::int32_t {
    ST_Null = 0,
    ST_Box = 1,       // size: edge lengths along local x, y, z
    ST_Sphere = 2,    // size[0]: radius
    ST_Cylinder = 3,  // size[0]: radius, size[1]: length along local z
    ST_Trimesh = 4,   // size unused
    ST_Plane = 5      // size[0], size[1]: extent of the drawn quad along local x and y
  };
  // The texts stored in scene files, indexed by ShapeType.
  static const std::string s_vShapeToStr[6];

  ObjectGeometry();
  // Member-wise: the copy shares the source's rigid-body geometry, mesh and drawings.
  ObjectGeometry(const ObjectGeometry& other);
  ObjectGeometry& operator=(const ObjectGeometry& other);
  ~ObjectGeometry() override;

  // Builds the shape once ("0466" when it already has one, "0467" for ST_Null). size is required
  // for every shape but the triangle mesh, which passes null; node is the mesh's source subgraph.
  void Create(const ShapeType& shape, double* posRel, double* rotRel, double* size, osg::Node* node,
              const osg::Vec4d& color);
  // Reads one "object" element of a scene file; color is the object's default colour (four
  // values) and parent the loaded graphics file in which mesh nodes are looked up.
  void CreateFromXml(XERCES_CPP_NAMESPACE::DOMElement* element, double* color, osg::Node* parent);
  // The geometry's "object" element on one line.
  std::string GetXmlStr();
  // Recomputes the world matrix from the parent's (or, once attached, from the rigid body) and
  // moves the rigid-body geometry and both drawings.
  void Update(const osg::Matrixd& parent);
  // Attaches the geometry to a rigid body and fills mass with the shape's mass, the mass
  // distribution factor being its density ("0470" without geometry or body).
  void SetOdeBodyToGeom(dBodyID body, dMass& mass);
  osg::ref_ptr<osg::MatrixTransform> CreateOsgNodeForSimEditor();
  void AddGeometryCannotCollideWith(ObjectGeometry* other);
  bool CanCollideWith(ObjectGeometry* other);
  void SetIdx(unsigned idx);
  void SetIsVisible(bool visible);
  void SetCollisionColor(const osg::Vec4d& colour);
  void SetCanCollide(bool canCollide);

  const unsigned& GetIdx() const { return m_idx; }
  const std::string& GetName() const { return m_name; }
  dGeomID const& GetOdeGeom() const { return m_odeGeom; }
  const ShapeType& GetShapeType() const { return m_shapeType; }
  double* GetPosRel() { return m_posRel; }
  double* GetRotRel() { return m_rotRel; }
  double* GetSize() { return m_size; }
  bool GetIsVisible() const { return m_bIsVisible; }
  bool GetCanCollide() const { return m_bCanCollide; }
  void SetIsFloor(const bool& isFloor) { m_bIsFloor = isFloor; }
  const bool& IsFloor() const { return m_bIsFloor; }
  void SetMassDistributionFactor(double factor) { m_massDistributionFactor = factor; }
  double GetMassDistributionFactor() const { return m_massDistributionFactor; }
  osg::MatrixTransform* GetOsgGraphics() { return m_osgGraphics.get(); }
  osg::MatrixTransform* GetOsgCollision() { return m_osgCollision.get(); }

 protected:
  void connectPersonal() override;
  void validatePersonal(std::stringstream& errors, std::stringstream& warnings) override;
  void informRemovalOf(KestrumNode*& removed) override;
  // It holds no other node.
  bool heedsRemovals() const override { return false; }
  dGeomID getOdeCollisionGeom() const override { return m_odeGeom; }
  bool isFloorGeometry() const override { return m_bIsFloor; }

 private:
  // What the rigid-body library holds for one geometry; released once, by the last holder.
  struct OdeResources;

  void constructName();
  void refreshCollisionState();
  // Stops sharing the rigid-body resources: the last holder empties the drawings and the
  // resources go; otherwise a record that names this geometry is handed to another holder.
  void leaveOdeResources();
  void createTrimesh(osg::Node* node, const osg::Vec4d& color);

  unsigned m_idx;
  std::string m_name;
  dGeomID m_odeGeom;
  ShapeType m_shapeType;
  double m_posRel[3];
  double m_rotRel[4];
  double m_size[3];
  osg::Matrixd m_localMatrix;
  osg::Matrixd m_worldMatrix;
  bool m_bAttachedToBody;
  bool m_bCanCollide;
  bool m_bIsFloor;
  bool m_bIsVisible;
  double m_massDistributionFactor;
  std::vector<ObjectGeometry*> m_vCannotCollideWith;
  osg::ref_ptr<osg::MatrixTransform> m_osgGraphics;
  osg::ref_ptr<osg::MatrixTransform> m_osgCollision;
  std::shared_ptr<OdeResources> m_ode;
};
