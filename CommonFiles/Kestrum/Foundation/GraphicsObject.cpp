#include "Foundation/GraphicsObject.h"

#include <fstream>
#include <map>

#include <osg/Group>
#include <osg/MatrixTransform>
#include <osgDB/ReadFile>
#include <osgDB/Registry>

#include "Foundation/KestrumObject.h"
#include "Foundation/SimXml.h"

namespace {

// A node that holds child nodes. Geodes hold drawables, not nodes: their root is no group.
osg::Group* asNodeGroup(osg::Node* node) {
  return node && !node->asGeode() ? node->asGroup() : nullptr;
}

}  // namespace

GraphicsObject::GraphicsObject() : m_fileType(FT_None), m_rootGroup(nullptr) {}

GraphicsObject::~GraphicsObject() { m_root = nullptr; }

bool GraphicsObject::LoadFromFile(const std::string& path) {
  if (m_root.valid() || m_rootGroup) KestrumObject::SimLogError("0737");

  const std::string::size_type dot = path.rfind('.');
  const std::string extension =
      dot == std::string::npos ? std::string() : SimXml::ConvertToLowercase(path.substr(dot));

  osg::ref_ptr<osg::Node> root =
      osgDB::readRefNodeFile(path, osgDB::Registry::instance()->getOptions());
  if (!root.valid()) return false;
  // A model file the user picked that cannot be regrouped is refused, not a reason to end the
  // editor: the caller sees false as for an unreadable file.
  if (!asNodeGroup(root.get())) {
    KestrumObject::SimLogWarning("0739: Input file does not contain a group node as root...");
    return false;
  }
  if (extension == ".osg")
    m_fileType = FT_Osg;
  else if (extension == ".obj")
    m_fileType = FT_Obj;
  m_root = root;
  m_rootGroup = asNodeGroup(m_root.get());
  return true;
}

bool GraphicsObject::GroupNodesIntoMatrixTransforms(char separator) {
  if (!m_rootGroup) KestrumObject::SimLogError("Cannot Load OBJ file!");
  osg::ref_ptr<osg::MatrixTransform> top = new osg::MatrixTransform;
  top->setName(m_root->getName());

  std::map<std::string, osg::MatrixTransform*> byKey;
  for (unsigned i = 0; i < m_rootGroup->getNumChildren(); ++i) {
    osg::Node* child = m_rootGroup->getChild(i);
    const std::string& name = child->getName();
    const std::string key = name.substr(0, name.find(separator));
    osg::MatrixTransform*& transform = byKey[key];
    if (!transform) {
      transform = new osg::MatrixTransform;
      transform->setName(key);
      top->addChild(transform);
    }
    transform->addChild(child);
  }
  m_root = top;
  m_rootGroup = top.get();

  std::ofstream list("text.txt", std::ios::out | std::ios::trunc);
  for (unsigned i = 0; i < m_rootGroup->getNumChildren(); ++i)
    list << m_rootGroup->getChild(i)->getName() << "\n";
  return true;
}

bool GraphicsObject::ConvertChildNodesToMatrixTransforms() {
  if (!m_rootGroup) return false;
  for (osg::Node* node : getNodes_1stLevel()) {
    if (std::string(node->className()) == "MatrixTransform") continue;
    osg::ref_ptr<osg::Node> keep = node;
    osg::ref_ptr<osg::MatrixTransform> transform = new osg::MatrixTransform;
    transform->setName(node->getName());
    transform->addChild(node);
    m_rootGroup->replaceChild(node, transform.get());
  }
  return true;
}

bool GraphicsObject::GroupMatrixTransforms(std::vector<osg::MatrixTransform*>& transforms) {
  if (transforms.empty() || !m_rootGroup) return false;
  osg::ref_ptr<osg::Group> group = new osg::Group;
  group->setName("New Group");
  m_rootGroup->addChild(group.get());
  bool allRemoved = true;
  for (osg::MatrixTransform* transform : transforms) {
    group->addChild(transform);
    allRemoved = RemoveNode_1stLevel(transform) && allRemoved;
  }
  return allRemoved;
}

void GraphicsObject::ScaleAll(double x, double y, double z) {
  if (!m_rootGroup) return;
  for (unsigned i = 0; i < m_rootGroup->getNumChildren(); ++i) {
    osg::Node* child = m_rootGroup->getChild(i);
    osg::MatrixTransform* transform =
        child->asTransform() ? child->asTransform()->asMatrixTransform() : nullptr;
    if (transform) transform->setMatrix(osg::Matrix::scale(x, y, z));
  }
}

bool GraphicsObject::RemoveNode_1stLevel(osg::Node* node) {
  osg::Group* group = asNodeGroup(m_root.get());
  return group ? group->removeChild(node) : false;
}

std::string GraphicsObject::getRootNodeTypeStr() {
  return m_root.valid() ? std::string(m_root->className()) : std::string();
}

std::vector<osg::Node*> GraphicsObject::getNodes_1stLevel() {
  std::vector<osg::Node*> nodes;
  const std::string type = getRootNodeTypeStr();
  if ((type == "Group" || type == "MatrixTransform") && m_rootGroup)
    for (unsigned i = 0; i < m_rootGroup->getNumChildren(); ++i)
      nodes.push_back(m_rootGroup->getChild(i));
  return nodes;
}
