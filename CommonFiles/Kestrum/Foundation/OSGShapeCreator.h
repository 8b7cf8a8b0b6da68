#pragma once
// The library's factory of small scene-graph drawings (solid shapes, outlines, lines, arcs and
// axes) and its utilities on existing subtrees (recolouring, wireframe display, lookups by name,
// regrouping by name, tree listing).
//
// Every creating function builds a fresh subtree and returns its top, a new matrix transform
// with the identity matrix; the caller owns the subtree through that reference. Colours are
// red, green, blue, alpha in 0..1. Nothing is reported: callers keep to the preconditions noted
// per function.
#include "CopyPolicy.h"

#include <string>
#include <vector>

#include <osg/MatrixTransform>
#include <osg/Vec3d>
#include <osg/Vec4d>
#include <osg/ref_ptr>

namespace osg {
class Node;
class Shape;
}  // namespace osg

class OSGShapeCreator {
 public:
  VANTOR_DEFAULT_COPY_AND_MOVE(OSGShapeCreator);

  // --- Solid shapes: a shape drawable in a geode, blended, unlit, in the transparent bin. -----
  // size holds the full edge lengths along x, y, z.
  static osg::ref_ptr<osg::MatrixTransform> CreateOSGBox(std::string name, osg::Vec3d centre,
                                                         osg::Vec3d size, osg::Vec4d colour);
  static osg::ref_ptr<osg::MatrixTransform> CreateOSGSphere(std::string name, osg::Vec3d centre,
                                                            double radius, osg::Vec4d colour);
  // Capsule, cylinder and cone lie along z.
  static osg::ref_ptr<osg::MatrixTransform> CreateOSGCapsule(std::string name, osg::Vec3d centre,
                                                             double radius, double height,
                                                             osg::Vec4d colour);
  static osg::ref_ptr<osg::MatrixTransform> CreateOSGCylinder(std::string name, osg::Vec3d centre,
                                                              double radius, double height,
                                                              osg::Vec4d colour);
  static osg::ref_ptr<osg::MatrixTransform> CreateOSGCone(std::string name, osg::Vec3d centre,
                                                          double radius, double height,
                                                          osg::Vec4d colour);
  // Cylinder shaft (name + "_cylinder") and cone head (name + "_cone") pointing along +z from
  // position, under an unnamed transform.
  static osg::ref_ptr<osg::MatrixTransform> CreateOSGArrow(std::string name, osg::Vec3d position,
                                                           double radius, double length,
                                                           osg::Vec4d colour);

  // --- Geometry drawings. ------------------------------------------------------------------
  // One point at the origin; the transform is not named.
  static osg::ref_ptr<osg::MatrixTransform> CreateOSGPoint(const double& size,
                                                           const osg::Vec4d& colour);
  // The 12 edges of a box centred at the origin.
  static osg::ref_ptr<osg::MatrixTransform> CreateOSGEmptyBox(std::string name, osg::Vec3d size,
                                                              osg::Vec4d colour, double lineWidth);
  // A deep copy of the matrix transform `node`, drawn as lines in one colour (the name is not
  // applied; the copy keeps the source's name). Any other node is deep-copied under a new
  // transform of its name; without a node the result is an empty transform of the given name.
  static osg::ref_ptr<osg::MatrixTransform> CreateWireframe(std::string name, osg::Node* node,
                                                            osg::Vec4d colour);
  // Opaque outline and filled face in the given colour (with its alpha).
  static osg::ref_ptr<osg::MatrixTransform> CreateOSGTriangle(std::string name, osg::Vec3d a,
                                                              osg::Vec3d b, osg::Vec3d c,
                                                              osg::Vec4d colour);
  static osg::ref_ptr<osg::MatrixTransform> CreateOSGQuad(std::string name, osg::Vec3d a,
                                                          osg::Vec3d b, osg::Vec3d c, osg::Vec3d d,
                                                          osg::Vec4d colour);
  // Disc in the xy-plane facing +z; zero segments give a transform without children.
  static osg::ref_ptr<osg::MatrixTransform> CreateOSGDisc(std::string name, double radius,
                                                          osg::Vec4d colour, unsigned int segments);
  // Square pyramid with its apex on +z, shaded from the base colour to the apex colour.
  static osg::ref_ptr<osg::MatrixTransform> CreateOSGPyramid(std::string name, double height,
                                                             double baseEdge, osg::Vec4d baseColour,
                                                             osg::Vec4d apexColour);
  // Three thin boxes "Axis_x", "Axis_y", "Axis_z" along the positive axes, under "Axis".
  static osg::ref_ptr<osg::MatrixTransform> CreateAxis(double length, double thickness);

  // --- Lines. --------------------------------------------------------------------------------
  static osg::ref_ptr<osg::MatrixTransform> CreateOSGLine(std::string name, osg::Vec3d start,
                                                          osg::Vec3d end, osg::Vec4d colour,
                                                          double width);
  // Colour interpolated from the start colour to the end colour; default line width.
  static osg::ref_ptr<osg::MatrixTransform> CreateOSGLineGradient(std::string name,
                                                                  osg::Vec3d start, osg::Vec3d end,
                                                                  osg::Vec4d startColour,
                                                                  osg::Vec4d endColour);
  // Dashes of the given length and gap from start to end, the last one cut at the end point,
  // coloured along the way from the start colour to the end colour.
  static osg::ref_ptr<osg::MatrixTransform> CreateOSGLineDashed(std::string name, osg::Vec3d start,
                                                                osg::Vec3d end, double dash,
                                                                double gap, osg::Vec4d startColour,
                                                                osg::Vec4d endColour);
  // A line strip through the points; the transform is not named.
  static osg::ref_ptr<osg::MatrixTransform> CreateOSGLineStrip(
      const std::vector<osg::Vec3d>& points, osg::Vec4d colour, double width);
  // Counter-clockwise arc about the origin in the xy-plane between the two angles (radians,
  // taken into [-pi, pi], never crossing +-pi), optionally filled as a sector.
  static osg::ref_ptr<osg::MatrixTransform> CreateOSGArc(std::string name, double radius, double a,
                                                         double b, osg::Vec4d startColour,
                                                         osg::Vec4d endColour, bool fill);
  // Lines "xAxis", "yAxis", "zAxis" of the given width under a transform named "Axes".
  static osg::ref_ptr<osg::MatrixTransform> CreateAxis2(double length, double width);
  // Adds the chosen axis lines (width 1) directly to the group.
  static void AddShapeAxis(osg::Group* group, double length, bool x, bool y, bool z);

  // --- Utilities on existing subtrees. --------------------------------------------------------
  // Emissive material with override on the group's state set (the one already there is reused).
  static void ChangeColor(osg::Group* group, osg::Vec4d colour);
  // Colour of every shape drawable below the node; other drawables are left alone.
  static void ChangeColor(osg::Node* node, const osg::Vec4d& colour);
  static void DisplayInWireframe(osg::Node* node);
  static void DisplayInPolygons(osg::Node* node);
  // The first direct child of that name that is a matrix transform; else null.
  static osg::MatrixTransform* GetChild(osg::MatrixTransform* parent, std::string name);
  // The first node of that name in the subtree, depth first, the node before its children.
  static osg::Node* GetOsgChildNode(osg::Node* node, const std::string& name);
  // A new group (named like the given one) with one transform per distinct child name, in the
  // order the names first occur; each holds copies (deep or shallow) of the children of its name.
  static osg::ref_ptr<osg::Group> GroupNodesWithSameNames(osg::Group* group, bool deepCopy);
  // Centre of the node's bounding sphere.
  static osg::Vec3d EstimateReferencePoint(osg::Node* node);
  // Appends one line per node: depth tabs, the name (or "???"), " [", the class name, "]\n".
  static void PrintOsgTree_Recursive(osg::Node* node, std::string& out, unsigned int depth);

 private:
  static osg::ref_ptr<osg::MatrixTransform> createMatrixTransform(std::string name,
                                                                  osg::Shape* shape,
                                                                  osg::Vec4d colour);
};
