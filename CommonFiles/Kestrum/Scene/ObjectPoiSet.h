#pragma once
// A named set of points of interest with its own placement within its object. Tasks and motion
// code use sets as targets (an inverse-kinematics chain steers each effector to the poi of the
// same name); gestures are series of sets. The set's pois become its child nodes on connection
// and are released through the node tree, not by the set.
#include <sstream>
#include <string>
#include <vector>

#include <osg/Group>
#include <osg/Matrixd>
#include <osg/Vec3d>
#include <osg/ref_ptr>
#include <xercesc/util/XercesDefs.hpp>

#include "Foundation/KestrumNode.h"
#include "Foundation/KestrumObject.h"

XERCES_CPP_NAMESPACE_BEGIN
class DOMElement;
XERCES_CPP_NAMESPACE_END

class DataConfiguration;
class ObjectPoi;

class ObjectPoiSet : public KestrumNode, public KestrumObject {
 public:
  explicit ObjectPoiSet(std::string name);
  // The destructor takes the pois' drawings out of the set's group: a copy would share the group,
  // and the first of the two to go would empty the other's drawing.
  VANTOR_NO_COPY_NO_MOVE(ObjectPoiSet);
  // Empties the list without deleting the pois.
  ~ObjectPoiSet() override;

  // A second poi of the same name is "0324".
  void AddPoi(ObjectPoi* poi);
  // A poi the set does not hold is "0455" unless silent; removing the last poi warns "0465".
  void RemovePoi(ObjectPoi* poi, bool silent);
  ObjectPoi* GetPoi(std::string name);
  // M = local transform x parent; each poi is updated with M.
  void Update(const osg::Matrixd& parent);
  // Position of poi i in the object's frame.
  osg::Vec3d GetPoiPosLocal(const unsigned& i);
  // Poi i of this set placed in the blend (at t) of this set's local transform into other's.
  osg::Vec3d GetPoiPosLocalInterpolate(const unsigned& i, ObjectPoiSet* other, double t);
  osg::Matrixd GetMatrixLocalInterpolate(const unsigned& i, ObjectPoiSet* other, double t);
  // Mean distance of each poi (as last updated) from the pose's joint of the same name; a poi
  // without such a joint is "0353". 0 for a set without pois.
  double GetDistanceFromConfiguration(DataConfiguration* pose);
  // Reads a "poiSet" element of a scene file into a new set.
  static ObjectPoiSet* CreatePoiSetFromXml(XERCES_CPP_NAMESPACE::DOMElement* element);

  std::string GetName() { return m_name; }
  void SetName(const std::string& name) { m_name = name; }
  unsigned GetNumPois() { return static_cast<unsigned>(m_vPois.size()); }
  ObjectPoi* GetPoi(unsigned i) { return m_vPois[i]; }
  osg::ref_ptr<osg::Group> GetOsgRepresentation() { return m_osgRepresentation; }
  void SetLocalTransform(const osg::Matrixd& m) { m_localTransform = m; }
  const osg::Matrixd& GetLocalTransform() { return m_localTransform; }

 protected:
  void connectPersonal() override;
  void validatePersonal(std::stringstream& errors, std::stringstream& warnings) override;
  void informRemovalOf(KestrumNode*& removed) override;
  std::string getObjectName() const override { return m_name; }

 private:
  std::string m_name;
  std::vector<ObjectPoi*> m_vPois;
  osg::ref_ptr<osg::Group> m_osgRepresentation;
  osg::Matrixd m_localTransform;
};
