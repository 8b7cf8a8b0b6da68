#include "Scene/ObjectPoiSet.h"

#include <algorithm>
#include <memory>
#include <vector>

#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMNamedNodeMap.hpp>

#include "Body/DataConfiguration.h"
#include "Body/DataJoint.h"
#include "Foundation/NodeUnderConstruction.h"
#include "Foundation/SimMath.h"
#include "Foundation/SimXml.h"
#include "Scene/ObjectPoi.h"

ObjectPoiSet::ObjectPoiSet(std::string name)
    : KestrumNode(CT_ObjectPoiSet), m_name(name), m_osgRepresentation(new osg::Group) {
  m_osgRepresentation->setName("poiSet_" + name);
}

ObjectPoiSet::~ObjectPoiSet() {
  m_vPois.clear();
  if (m_osgRepresentation.valid())
    m_osgRepresentation->removeChildren(0, m_osgRepresentation->getNumChildren());
}

void ObjectPoiSet::AddPoi(ObjectPoi* poi) {
  if (GetPoi(poi->GetName())) SimLogError("0324");
  m_vPois.push_back(poi);
  m_osgRepresentation->addChild(poi->GetOsgRepresentation());
}

void ObjectPoiSet::RemovePoi(ObjectPoi* poi, bool silent) {
  std::vector<ObjectPoi*>::iterator it = std::find(m_vPois.begin(), m_vPois.end(), poi);
  if (it == m_vPois.end()) {
    if (silent) return;
    SimLogError("0455");
  }
  m_osgRepresentation->removeChild(poi->GetOsgRepresentation());
  m_vPois.erase(it);
  // A set that goes with its pois (a node-tree deletion) is not left empty.
  if (m_vPois.empty() && !IsFlaggedRemoved())
    SimLogWarning("0465: poi-set " + m_name + " is empty!");
}

ObjectPoi* ObjectPoiSet::GetPoi(std::string name) {
  for (ObjectPoi* poi : m_vPois)
    if (poi->GetName() == name) return poi;
  return nullptr;
}

void ObjectPoiSet::Update(const osg::Matrixd& parent) {
  const osg::Matrixd m = m_localTransform * parent;
  for (ObjectPoi* poi : m_vPois) poi->Update(m);
}

osg::Vec3d ObjectPoiSet::GetPoiPosLocal(const unsigned& i) {
  const double* p = m_vPois[i]->GetPosRelPtr();
  return (osg::Matrixd::translate(p[0], p[1], p[2]) * m_localTransform).getTrans();
}

osg::Matrixd ObjectPoiSet::GetMatrixLocalInterpolate(const unsigned& i, ObjectPoiSet* other,
                                                     double t) {
  osg::Quat q;
  q.slerp(t, m_localTransform.getRotate(), other->m_localTransform.getRotate());
  const osg::Vec3d p =
      m_localTransform.getTrans() * (1.0 - t) + other->m_localTransform.getTrans() * t;
  const double* rel = m_vPois[i]->GetPosRelPtr();
  return osg::Matrixd::translate(rel[0], rel[1], rel[2]) * osg::Matrixd::rotate(q) *
         osg::Matrixd::translate(p);
}

osg::Vec3d ObjectPoiSet::GetPoiPosLocalInterpolate(const unsigned& i, ObjectPoiSet* other,
                                                   double t) {
  return GetMatrixLocalInterpolate(i, other, t).getTrans();
}

double ObjectPoiSet::GetDistanceFromConfiguration(DataConfiguration* pose) {
  if (m_vPois.empty()) return 0.0;
  double sum = 0.0;
  for (ObjectPoi* poi : m_vPois) {
    DataJoint* joint = pose->GetJointData(poi->GetName());
    if (!joint) SimLogError("0353");
    sum += SimMath::GetDistance3D(joint->GetPosAbs(), poi->GetPosAbsPtr());
  }
  return sum / static_cast<double>(m_vPois.size());
}

ObjectPoiSet* ObjectPoiSet::CreatePoiSetFromXml(XERCES_CPP_NAMESPACE::DOMElement* element) {
  const std::vector<XERCES_CPP_NAMESPACE::DOMElement*> poiElements =
      SimXml::GetSubElements(element, "poi");
  NodeUnderConstruction<ObjectPoiSet> set(
      new ObjectPoiSet(SimXml::GetElementAttribute(element, "name")));

  osg::Matrixd local;
  for (XERCES_CPP_NAMESPACE::DOMElement* transform : SimXml::GetSubElements(element, "transform")) {
    const std::string translate = SimXml::GetElementAttribute(transform, "translate");
    if (!translate.empty()) {
      double t[3];
      SimXml::ParseTupleOf(transform, "translate", translate, 3, t);
      local = osg::Matrixd::translate(t[0], t[1], t[2]) * local;
    }
    const std::string rotate = SimXml::GetElementAttribute(transform, "rotate");
    if (!rotate.empty()) {
      double r[4];
      SimXml::ParseTupleOf(transform, "rotate", rotate, 4, r);
      local = osg::Matrixd::rotate(r[0] * SimMath::PI / 180.0, r[1], r[2], r[3]) * local;
    }
  }
  set->SetLocalTransform(local);
  if (poiElements.empty()) SimLogError("0691");

  for (XERCES_CPP_NAMESPACE::DOMElement* poiElement : poiElements) {
    const std::string name = SimXml::GetElementAttribute(poiElement, "name");
    double posRel[3];
    SimXml::GetTupleAttribute(poiElement, "posRel", 3, posRel);
    std::unique_ptr<ObjectPoi> owned(new ObjectPoi(name, posRel, osg::Vec4d(1, 1, 0, 0.5), 0.02));
    set->AddPoi(owned.get());
    ObjectPoi* poi = owned.release();

    for (XERCES_CPP_NAMESPACE::DOMElement* attribute :
         SimXml::GetSubElements(poiElement, "attribute")) {
      const std::vector<std::string> names = SimXml::GetAttributesList(attribute);
      if (names.size() != 1) SimLogError("0416");
      for (int k = 0; k < 5; ++k) {
        if (names[0] != ObjectPoi::s_vAttributeNames[k]) continue;
        const ObjectPoi::Attribute which = static_cast<ObjectPoi::Attribute>(k);
        double values[3] = {0, 0, 0};
        SimXml::GetTupleAttribute(attribute, names[0], ObjectPoi::s_vAttributeSize[which], values);
        poi->SetAttribute(which, values);
      }
    }
    poi->CreateAttributeGraphics();
  }
  return set.Release();
}

void ObjectPoiSet::connectPersonal() {
  SetNodeName(m_name);
  for (ObjectPoi* poi : m_vPois) poi->SetNodeParent(this);
}

void ObjectPoiSet::validatePersonal(std::stringstream& errors, std::stringstream&) {
  if (m_vPois.empty())
    errors << GetNodeClassTypeStr() << " \"" << GetNodeName() << "\" does not contain any PoI!"
           << std::endl;
}

void ObjectPoiSet::informRemovalOf(KestrumNode*& removed) {
  if (removed && removed->GetNodeClassType() == CT_ObjectPoi)
    RemovePoi(static_cast<ObjectPoi*>(removed), true);
}
