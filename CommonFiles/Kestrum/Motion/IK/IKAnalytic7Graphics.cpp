// The debug drawing of the analytic limb solver: links, joints, target and frames in the scene
// graph, and the 2-D plots of the limit ellipses.
#include <cmath>
#include <cstdio>
#include <vector>

#include <osg/Geode>

#include "Foundation/OSGShapeCreator.h"
#include "Foundation/SimPath.h"
#include "Foundation/SimPlotter.h"
#include "Motion/IK/IKAnalytic7.h"

namespace {

const double kPlotPi = 3.14159265358979323846;

osg::ref_ptr<osg::MatrixTransform> NamedTransform(const std::string& name) {
  osg::ref_ptr<osg::MatrixTransform> t = new osg::MatrixTransform();
  t->setName(name);
  return t;
}

// A box of unit length along z, centred at the origin; its transform scales and places it.
osg::ref_ptr<osg::MatrixTransform> LinkBox(const std::string& name) {
  osg::ref_ptr<osg::MatrixTransform> t = NamedTransform(name);
  t->addChild(OSGShapeCreator::CreateOSGBox(name + "_box", osg::Vec3d(0, 0, 0),
                                            osg::Vec3d(0.02, 0.02, 1.0),
                                            osg::Vec4d(0.8, 0.8, 0.2, 0.6)));
  return t;
}

void AddSphere(osg::MatrixTransform* parent, const std::string& name) {
  parent->addChild(OSGShapeCreator::CreateOSGSphere(name + "_sphere", osg::Vec3d(0, 0, 0), 0.02,
                                                    osg::Vec4d(0.2, 0.6, 1.0, 0.6)));
}

void ClearChildren(osg::Group* group) { group->removeChildren(0, group->getNumChildren()); }

}  // namespace

void IKAnalytic7::buildGraphics() {
  m_osgGraphics = new osg::Group();
  m_osgGraphics->setName(m_name + "_IKAnalytic7");
  m_osgTarget = NamedTransform("target");
  m_osgTarget->addChild(OSGShapeCreator::CreateOSGArrow("target_arrow", osg::Vec3d(0, 0, 0), 0.005,
                                                        0.1, osg::Vec4d(1, 0, 0, 1)));
  OSGShapeCreator::AddShapeAxis(m_osgTarget.get(), 0.1, true, true, true);
  m_osgBaseFrame = NamedTransform("base_frame");
  OSGShapeCreator::AddShapeAxis(m_osgBaseFrame.get(), 0.1, true, true, true);
  m_osgBasePlot = NamedTransform(m_name + "_BaseEllipse");
  m_osgBaseJoint = NamedTransform("base_joint");
  AddSphere(m_osgBaseJoint.get(), "base_joint");
  m_osgLink1 = LinkBox("link1");
  m_osgTwistPlot = NamedTransform("twist_plot");
  m_osgMiddleJoint = NamedTransform("middle_joint");
  AddSphere(m_osgMiddleJoint.get(), "middle_joint");
  m_osgLink2 = LinkBox("link2");
  m_osgEndJoint = NamedTransform("end_joint");
  AddSphere(m_osgEndJoint.get(), "end_joint");
  m_osgEndPlot = NamedTransform("");
  m_osgEndFrame = NamedTransform("end_frame");
  OSGShapeCreator::AddShapeAxis(m_osgEndFrame.get(), 0.1, true, true, true);

  m_osgGraphics->addChild(m_osgTarget.get());
  m_osgGraphics->addChild(m_osgBaseFrame.get());
  m_osgBaseFrame->addChild(m_osgBasePlot.get());
  m_osgBaseFrame->addChild(m_osgTwistPlot.get());
  m_osgBaseFrame->addChild(m_osgBaseJoint.get());
  m_osgBaseJoint->addChild(m_osgLink1.get());
  m_osgBaseJoint->addChild(m_osgMiddleJoint.get());
  m_osgMiddleJoint->addChild(m_osgLink2.get());
  m_osgMiddleJoint->addChild(m_osgEndJoint.get());
  m_osgEndJoint->addChild(m_osgEndPlot.get());
  m_osgEndJoint->addChild(m_osgEndFrame.get());
}

void IKAnalytic7::UpdateGraphics() {
  const double L1 = m_linkDistances[0];
  const double L2 = m_linkDistances[1];
  m_osgTarget->setMatrix(osg::Matrixd::rotate(m_targetRot) *
                         osg::Matrixd::translate(m_targetPos[0], m_targetPos[1], m_targetPos[2]));
  // The solver's frame in the world: mirrored first when inverse Z is set.
  osg::Matrixd base = m_baseTransform;
  if (m_inverseZ) base = osg::Matrixd::scale(-1, 1, 1) * base;
  m_osgBaseFrame->setMatrix(base);
  m_osgBaseJoint->setMatrix(osg::Matrixd::rotate(GetJointRelRotation(0)));
  m_osgLink1->setMatrix(osg::Matrixd::scale(1, 1, L1) * osg::Matrixd::translate(0, 0, L1 / 2));
  m_osgMiddleJoint->setMatrix(osg::Matrixd::rotate(GetJointRelRotation(1)) *
                              osg::Matrixd::translate(0, 0, L1));
  m_osgLink2->setMatrix(osg::Matrixd::scale(1, 1, L2) * osg::Matrixd::translate(0, 0, L2 / 2));
  m_osgEndJoint->setMatrix(osg::Matrixd::rotate(GetJointRelRotation(2)) *
                           osg::Matrixd::translate(0, 0, L2));
  m_osgEndFrame->setMatrix(m_endTransform);
}

void IKAnalytic7::UpdatePlots() {
  updateBaseEllipse(true);
  updateEndEllipse(true);
  createEulerPlot();
}

void IKAnalytic7::createEllipsePlot(const std::string& name, const double* ellipse, SimPath* path,
                                    const unsigned& i, const unsigned& j, double size,
                                    osg::MatrixTransform* parent) {
  ClearChildren(parent);
  parent->setName(name);
  if (size <= 0) size = 0.1;
  // Three axis arrows and the ellipse, an angle of pi drawn at the plot's size.
  const osg::Vec4d axisColours[3] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
  const osg::Matrixd axisTurns[3] = {osg::Matrixd::rotate(kPlotPi / 2, osg::Vec3d(0, 1, 0)),
                                     osg::Matrixd::rotate(-kPlotPi / 2, osg::Vec3d(1, 0, 0)),
                                     osg::Matrixd()};
  for (int k = 0; k < 3; ++k) {
    osg::ref_ptr<osg::MatrixTransform> arrow = OSGShapeCreator::CreateOSGArrow(
        name + "_axis", osg::Vec3d(0, 0, 0), size * 0.02, size, axisColours[k]);
    osg::ref_ptr<osg::MatrixTransform> turn = new osg::MatrixTransform(axisTurns[k]);
    turn->addChild(arrow.get());
    parent->addChild(turn.get());
  }
  std::vector<osg::Vec3d> points;
  for (double* p : path->GetPointVector())
    points.emplace_back(p[0] / kPlotPi * size, p[1] / kPlotPi * size, 0);
  parent->addChild(OSGShapeCreator::CreateOSGLineStrip(points, osg::Vec4d(1, 1, 0, 1), 1.0).get());
  if (name.empty()) return;

  // The 2-D plot window over [-pi, pi] x [-pi, pi]; it opens only where a display exists.
  SimPlotter plot(name.c_str(), 500, 500, -kPlotPi, kPlotPi, -kPlotPi, kPlotPi);
  plot.DrawAxisX();
  plot.DrawAxisY();
  plot.DrawPath(path, true, osg::Vec4d(1, 1, 0, 1));
  const osg::Vec4d limitColour(0.5, 0.5, 1, 1);
  plot.DrawLine(m_min[i], m_min[j], m_max[i], m_min[j], limitColour);
  plot.DrawLine(m_max[i], m_min[j], m_max[i], m_max[j], limitColour);
  plot.DrawLine(m_max[i], m_max[j], m_min[i], m_max[j], limitColour);
  plot.DrawLine(m_min[i], m_max[j], m_min[i], m_min[j], limitColour);
  const double limits[4] = {m_min[i], m_max[i], m_min[j], m_max[j]};
  const double at[4][2] = {{m_min[i], ellipse[3]},
                           {m_max[i], ellipse[3]},
                           {ellipse[2], m_min[j]},
                           {ellipse[2], m_max[j]}};
  for (int k = 0; k < 4; ++k) {
    char text[32];
    std::snprintf(text, sizeof(text), "%d",
                  static_cast<int>(std::lround(limits[k] * 180 / kPlotPi)));
    plot.DrawTextW(text, at[k][0], at[k][1], 0.5, osg::Vec4d(1, 1, 1, 1));
  }
  plot.Update();
}

void IKAnalytic7::createEulerPlot() {
  ClearChildren(m_osgTwistPlot.get());
  const double radius = 0.2 * (m_linkDistances[0] > 0 ? m_linkDistances[0] : 0.5);
  m_osgTwistPlot->addChild(OSGShapeCreator::CreateOSGArc("twist_range", radius, m_min[2], m_max[2],
                                                         osg::Vec4d(0, 1, 0, 0.5),
                                                         osg::Vec4d(1, 0, 0, 0.5), true)
                               .get());
}
