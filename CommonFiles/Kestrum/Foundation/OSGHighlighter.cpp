/*
 * Builds a highlight from one box and three axis lines of about unit size, then fits it to a node
 * by matrices alone. SetNode measures the node once, so it must be called again after the node
 * moves or changes size. SetColor rebuilds only the box and carries its matrix over.
 */
#include "Foundation/OSGHighlighter.h"

#include <algorithm>

#include <osg/Matrixd>
#include <osg/Node>

#include "Foundation/OSGShapeCreator.h"
#include "Foundation/OrientedBoundingBox.h"

namespace {

const char* const kSelectionBoxName = "*SelectionBox*";

}  // namespace

OSGHighlighter::OSGHighlighter() {
  m_switch = new osg::Switch;
  m_switch->setName("HighlighterSwitch");

  m_selectionBox = OSGShapeCreator::CreateOSGEmptyBox(
      kSelectionBoxName, osg::Vec3d(1.001, 1.001, 1.001), osg::Vec4d(1, 1, 0, 1), 2.0);
  m_switch->addChild(m_selectionBox.get());

  m_axes = new osg::MatrixTransform;
  m_axes->setName("Axes");
  m_axes->addChild(OSGShapeCreator::CreateOSGLine(
      "xAxis", osg::Vec3d(-1, 0, 0), osg::Vec3d(1, 0, 0), osg::Vec4d(1, 0, 0, 1), 2.0));
  m_axes->addChild(OSGShapeCreator::CreateOSGLine(
      "yAxis", osg::Vec3d(0, -1, 0), osg::Vec3d(0, 1, 0), osg::Vec4d(0, 1, 0, 1), 2.0));
  m_axes->addChild(OSGShapeCreator::CreateOSGLine(
      "zAxis", osg::Vec3d(0, 0, -1), osg::Vec3d(0, 0, 1), osg::Vec4d(0, 0, 1, 1), 2.0));
  m_switch->addChild(m_axes.get());
}

OSGHighlighter::~OSGHighlighter() {
  m_selectionBox = nullptr;
  m_axes = nullptr;
  m_switch = nullptr;
}

void OSGHighlighter::SetVisible(bool visible) {
  if (visible)
    m_switch->setAllChildrenOn();
  else
    m_switch->setAllChildrenOff();
}

void OSGHighlighter::SetNode(osg::Node* node) {
  if (node == nullptr) return;
  OrientedBoundingBox box;
  box.ComputeAABB(node);
  const double* c = box.GetPosPtr();
  const double* s = box.GetSizePtr();
  const osg::Matrixd toCentre = osg::Matrixd::translate(c[0], c[1], c[2]);
  // The scale applies first, then the move; the other order would scale the centre's coordinates
  // as well.
  m_selectionBox->setMatrix(osg::Matrixd::scale(s[0], s[1], s[2]) * toCentre);
  // One factor for all three axes keeps them equally long: sizes 2, 1 and 4 give 4, so each line
  // reaches 4 to either side of the centre.
  const double m = std::max(s[0], std::max(s[1], s[2]));
  m_axes->setMatrix(osg::Matrixd::scale(m, m, m) * toCentre);
}

void OSGHighlighter::SetColor(osg::Vec4d color) {
  // Read before m_selectionBox is replaced, or the new box would lose its place.
  const osg::Matrixd placement = m_selectionBox->getMatrix();
  // This takes the axes off too; m_axes keeps them alive until they are added again.
  m_switch->removeChildren(0, m_switch->getNumChildren());
  m_selectionBox = OSGShapeCreator::CreateOSGEmptyBox(kSelectionBoxName,
                                                      osg::Vec3d(1.05, 1.05, 1.05), color, 1.0);
  m_selectionBox->setMatrix(placement);
  // New children take the switch's current visibility. The axes go back after the box, so the
  // highlight stays complete.
  m_switch->addChild(m_selectionBox.get());
  m_switch->addChild(m_axes.get());
}
