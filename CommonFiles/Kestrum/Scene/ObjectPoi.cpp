#include "Scene/ObjectPoi.h"

#include <osg/Camera>
#include <osgText/Text>

#include "Camera/Camera.h"
#include "Foundation/NodeMask.h"
#include "Foundation/OSGShapeCreator.h"
#include "Foundation/SimOsgText.h"
#include "Foundation/ViewContext.h"

const unsigned ObjectPoi::s_vAttributeSize[5] = {3, 3, 3, 3, 1};
const char* const ObjectPoi::s_vAttributeNames[5] = {"pullAxis", "pushAxis", "turnClockwiseAxis",
                                                     "turnAnticlockwiseAxis", "radius"};

ObjectPoi::ObjectPoi(const std::string& name, double* posRel, osg::Vec4d color, double radius)
    : KestrumNode(CT_ObjectPoi), m_name(name) {
  for (int k = 0; k < 3; ++k) {
    m_posRel[k] = posRel[k];
    m_posAbs[k] = 0.0;
  }
  m_osgRepresentation = new osg::MatrixTransform;
  m_osgRepresentation->addChild(OSGShapeCreator::CreateOSGBox(
      "poi_" + name, osg::Vec3d(0, 0, 0), osg::Vec3d(radius, radius, radius), color));
}

ObjectPoi::~ObjectPoi() {}

void ObjectPoi::SetAttribute(const Attribute& attribute, double* values) {
  if (!values) {
    m_attributes[attribute].reset();
    return;
  }
  if (!m_attributes[attribute])
    m_attributes[attribute].reset(new double[s_vAttributeSize[attribute]],
                                  std::default_delete<double[]>());
  for (unsigned i = 0; i < s_vAttributeSize[attribute]; ++i)
    m_attributes[attribute].get()[i] = values[i];
}

const double* ObjectPoi::GetAttribute(const Attribute& attribute) {
  return m_attributes[attribute].get();
}

bool ObjectPoi::GetGlobalAttribute(const Attribute& attribute, double* out) {
  const double* values = m_attributes[attribute].get();
  if (!values || attribute == A_Radius) return false;
  const osg::Vec3d turned =
      osg::Matrixd::transform3x3(osg::Vec3d(values[0], values[1], values[2]), m_worldMatrix);
  out[0] = turned.x();
  out[1] = turned.y();
  out[2] = turned.z();
  return true;
}

void ObjectPoi::CreateAttributeGraphics() {
  if (m_osgRepresentation->getNumChildren() > 1)
    m_osgRepresentation->removeChildren(1, m_osgRepresentation->getNumChildren() - 1);
  if (const double* radius = m_attributes[A_Radius].get())
    m_osgRepresentation->addChild(OSGShapeCreator::CreateOSGSphere(
        "", osg::Vec3d(0, 0, 0), radius[0], osg::Vec4d(1, 1, 0, 0.1)));
}

void ObjectPoi::Update(const osg::Matrixd& parent) {
  m_worldMatrix = osg::Matrixd::translate(m_posRel[0], m_posRel[1], m_posRel[2]) * parent;
  const osg::Vec3d t = m_worldMatrix.getTrans();
  m_posAbs[0] = t.x();
  m_posAbs[1] = t.y();
  m_posAbs[2] = t.z();
  m_osgRepresentation->setMatrix(m_worldMatrix);

  if (!m_osgLabel) return;
  platform::Camera* camera = ViewContext::Current().GetCamera();
  osg::MatrixTransform* label = m_osgLabel->GetMatrixTransform();
  if (camera && camera->GetOSGCamera() && (camera->GetOSGCamera()->getCullMask() & NM_ObjectPoi)) {
    label->setNodeMask(NM_Label);
    label->setMatrix(m_worldMatrix);
  } else {
    label->setNodeMask(0);
  }
}

void ObjectPoi::connectPersonal() { SetNodeName(m_name); }

void ObjectPoi::validatePersonal(std::stringstream&, std::stringstream&) {}

void ObjectPoi::informRemovalOf(KestrumNode*&) {}
