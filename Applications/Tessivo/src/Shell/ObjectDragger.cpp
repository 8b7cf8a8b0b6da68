/*
 * Lets the user move a node with a manipulator by rearranging the graph around it for a time.
 * While attached, the node hangs under a selection whose matrix takes up the motion, and the
 * dragger stands next to that selection. Detaching moves the motion into the node's own matrix or
 * animation path and undoes the rearrangement. The selection pointer doubles as the sign that
 * something is attached.
 */
#include "Shell/ObjectDragger.h"

#include <osg/AnimationPath>
#include <osg/LightSource>
#include <osg/MatrixTransform>
#include <osgManipulator/CommandManager>
#include <osgManipulator/Dragger>
#include <osgManipulator/Selection>
#include <osgManipulator/TabBoxDragger>
#include <osgManipulator/TabPlaneDragger>
#include <osgManipulator/TabPlaneTrackballDragger>
#include <osgManipulator/TrackballDragger>
#include <osgManipulator/Translate1DDragger>
#include <osgManipulator/Translate2DDragger>
#include <osgManipulator/TranslateAxisDragger>

#include "MaterialEditing/TranslateAnimationPath.h"

namespace {

// A new dragger has no shape until setupDefaultGeometry gives it one to draw and pick. It is
// returned with no reference held, so the caller must put it in a ref_ptr or a graph.
template <class DraggerType>
osgManipulator::Dragger* withGeometry() {
  DraggerType* dragger = new DraggerType;
  dragger->setupDefaultGeometry();
  return dragger;
}

}  // namespace

ObjectDragger::ObjectDragger(int kind) : m_kind(kind) {}

ObjectDragger::~ObjectDragger() { Detach(); }

void ObjectDragger::SetCommandManager(osgManipulator::CommandManager* manager) {
  m_commandManager = manager;
}

osgManipulator::Dragger* ObjectDragger::GetDragger() const { return m_dragger.get(); }

osgManipulator::Dragger* ObjectDragger::CreateDragger() const {
  switch (m_kind) {
    case 0:
      return withGeometry<osgManipulator::TabPlaneDragger>();
    case 1:
      return withGeometry<osgManipulator::TabPlaneTrackballDragger>();
    case 2:
      return withGeometry<osgManipulator::TrackballDragger>();
    case 3:
      return withGeometry<osgManipulator::Translate1DDragger>();
    case 4:
      return withGeometry<osgManipulator::Translate2DDragger>();
    case 5:
      return withGeometry<osgManipulator::TranslateAxisDragger>();
    case 6:
      return withGeometry<osgManipulator::TabBoxDragger>();
    default:
      return nullptr;
  }
}

void ObjectDragger::Attach(osg::Node* node) {
  // A null node passes this test on purpose, so Attach(nullptr) works as a detach.
  if (node && node == m_node.get()) return;
  Detach();
  if (!node ||
      (!dynamic_cast<osg::MatrixTransform*>(node) && !dynamic_cast<osg::LightSource*>(node)))
    return;
  osg::Group* parent = node->getNumParents() > 0 ? node->getParent(0) : nullptr;
  // Held by a ref_ptr so that the new dragger is freed if the next line returns.
  osg::ref_ptr<osgManipulator::Dragger> dragger = CreateDragger();
  if (!parent || !dragger) return;

  m_node = node;
  m_parent = parent;
  m_dragger = dragger;
  const osg::BoundingSphere& bound = node->getBound();
  // The dragger is made a tenth larger than the node's bounding sphere and centred on it: a radius
  // of 10 gives a scale of 11.
  const float scale = static_cast<float>(bound.radius() * 1.1);
  m_dragger->setMatrix(osg::Matrix::scale(scale, scale, scale) *
                       osg::Matrix::translate(bound.center()));
  // m_node already holds a reference here; without it, removeChild could free the node.
  m_parent->removeChild(node);
  m_parent->addChild(m_dragger.get());
  m_selection = new osgManipulator::Selection;
  m_selection->addChild(node);
  m_parent->addChild(m_selection.get());
  if (m_commandManager.valid()) m_commandManager->connect(*m_dragger, *m_selection);
}

void ObjectDragger::Detach() {
  if (!m_selection.valid()) return;
  if (osg::MatrixTransform* transform = dynamic_cast<osg::MatrixTransform*>(m_node.get())) {
    // The selection starts with an identity matrix, so this is the drag alone. It is multiplied on
    // the right below, which applies it after the node's own matrix.
    const osg::Matrixd motion = m_selection->getMatrix();
    auto* pathCallback = dynamic_cast<osg::AnimationPathCallback*>(transform->getUpdateCallback());
    // An animation path callback writes the transform's matrix at every update, so a change to the
    // matrix would be lost; the path itself is shifted instead.
    if (m_kind == 5 && pathCallback && pathCallback->getAnimationPath())
      TranslateAnimationPath(pathCallback->getAnimationPath(), motion);
    else if (m_kind == 5 || m_kind == 2 || m_kind == 6)
      transform->setMatrix(transform->getMatrix() * motion);
  }
  if (m_commandManager.valid()) m_commandManager->disconnect(*m_dragger);
  m_parent->removeChild(m_dragger.get());
  // The node returns at the end of the child list: children A, node, B become A, B, node.
  m_parent->addChild(m_node.get());
  m_parent->removeChild(m_selection.get());
  m_selection->removeChild(m_node.get());
  m_dragger = nullptr;
  m_parent = nullptr;
  m_selection = nullptr;
  m_node = nullptr;
}
