// Utilities of OSGShapeCreator on existing scene-graph subtrees. Drawables (nodes of the scene
// graph in its own right) are not treated as nodes here: searches, listings and recolouring
// look at groups, transforms and geodes, and at the drawables of a geode only for their colour.
#include <map>

#include <osg/Geode>
#include <osg/Material>
#include <osg/PolygonMode>
#include <osg/ShapeDrawable>

#include "Foundation/OSGShapeCreator.h"
#include "Foundation/SimXml.h"

namespace {

bool isDrawable(const osg::Node* node) { return node->asDrawable() != nullptr; }

void setPolygonMode(osg::Node* node, osg::PolygonMode::Mode mode) {
  if (!node) return;
  node->getOrCreateStateSet()->setAttributeAndModes(
      new osg::PolygonMode(osg::PolygonMode::FRONT_AND_BACK, mode), osg::StateAttribute::ON);
}

}  // namespace

void OSGShapeCreator::ChangeColor(osg::Group* group, osg::Vec4d colour) {
  if (!group) return;
  osg::StateSet* state = group->getOrCreateStateSet();
  osg::ref_ptr<osg::Material> material =
      dynamic_cast<osg::Material*>(state->getAttribute(osg::StateAttribute::MATERIAL));
  if (!material) material = new osg::Material;
  material->setEmission(osg::Material::FRONT_AND_BACK, osg::Vec4(colour));
  state->setAttributeAndModes(material.get(),
                              osg::StateAttribute::ON | osg::StateAttribute::OVERRIDE);
}

void OSGShapeCreator::ChangeColor(osg::Node* node, const osg::Vec4d& colour) {
  if (!node) return;
  if (osg::Geode* geode = node->asGeode()) {
    for (unsigned i = 0; i < geode->getNumDrawables(); ++i)
      if (auto* shape = dynamic_cast<osg::ShapeDrawable*>(geode->getDrawable(i)))
        shape->setColor(osg::Vec4(colour));
  } else if (osg::Group* group = node->asGroup()) {
    for (unsigned i = 0; i < group->getNumChildren(); ++i) ChangeColor(group->getChild(i), colour);
  }
}

void OSGShapeCreator::DisplayInWireframe(osg::Node* node) {
  setPolygonMode(node, osg::PolygonMode::LINE);
}

void OSGShapeCreator::DisplayInPolygons(osg::Node* node) {
  setPolygonMode(node, osg::PolygonMode::FILL);
}

osg::MatrixTransform* OSGShapeCreator::GetChild(osg::MatrixTransform* parent, std::string name) {
  if (!parent) return nullptr;
  for (unsigned i = 0; i < parent->getNumChildren(); ++i) {
    osg::Node* child = parent->getChild(i);
    if (child->getName() != name || !child->asTransform()) continue;
    if (osg::MatrixTransform* transform = child->asTransform()->asMatrixTransform())
      return transform;
  }
  return nullptr;
}

osg::Node* OSGShapeCreator::GetOsgChildNode(osg::Node* node, const std::string& name) {
  if (!node || isDrawable(node)) return nullptr;
  if (node->getName() == name) return node;
  osg::Group* group = node->asGroup();
  if (!group) return nullptr;
  for (unsigned i = 0; i < group->getNumChildren(); ++i)
    if (osg::Node* found = GetOsgChildNode(group->getChild(i), name)) return found;
  return nullptr;
}

osg::ref_ptr<osg::Group> OSGShapeCreator::GroupNodesWithSameNames(osg::Group* group,
                                                                  bool deepCopy) {
  osg::ref_ptr<osg::Group> grouped = new osg::Group;
  if (!group) return grouped;
  grouped->setName(group->getName());
  const osg::CopyOp copyOp(deepCopy ? osg::CopyOp::DEEP_COPY_ALL : osg::CopyOp::SHALLOW_COPY);
  std::map<std::string, osg::MatrixTransform*> byName;
  for (unsigned i = 0; i < group->getNumChildren(); ++i) {
    osg::Node* child = group->getChild(i);
    osg::MatrixTransform*& transform = byName[child->getName()];
    if (!transform) {
      transform = new osg::MatrixTransform;
      transform->setName(child->getName());
      grouped->addChild(transform);
    }
    osg::ref_ptr<osg::Node> copy = static_cast<osg::Node*>(child->clone(copyOp));
    transform->addChild(copy.get());
  }
  return grouped;
}

osg::Vec3d OSGShapeCreator::EstimateReferencePoint(osg::Node* node) {
  if (!node) return osg::Vec3d();
  return osg::Vec3d(node->getBound().center());
}

void OSGShapeCreator::PrintOsgTree_Recursive(osg::Node* node, std::string& out,
                                             unsigned int depth) {
  if (!node) return;
  out += SimXml::AddTabs(depth);
  out += node->getName().empty() ? std::string("???") : node->getName();
  out += " [";
  out += node->className();
  out += "]\n";
  if (isDrawable(node) || node->asGeode()) return;
  if (osg::Group* group = node->asGroup())
    for (unsigned i = 0; i < group->getNumChildren(); ++i)
      PrintOsgTree_Recursive(group->getChild(i), out, depth + 1);
}
