// Line drawings of OSGShapeCreator: single, gradient, dashed and strip lines, arcs and
// line-built axes.
#include <algorithm>
#include <cmath>

#include <osg/Geode>
#include <osg/Geometry>
#include <osg/LineWidth>

#include "Foundation/OSGShapeCreator.h"
#include "Foundation/SimMath.h"

namespace {

// The geometries here carry no normals, so lighting would spoil their vertex colours. OVERRIDE
// keeps state sets further down from turning it back on.
const osg::StateAttribute::GLModeValue kOffOverride =
    osg::StateAttribute::OFF | osg::StateAttribute::OVERRIDE;

osg::ref_ptr<osg::MatrixTransform> namedTransform(const std::string& name) {
  osg::ref_ptr<osg::MatrixTransform> transform = new osg::MatrixTransform;
  transform->setName(name);
  return transform;
}

// Lists the indices 0 to count - 1, so vertices are drawn in stored order: GL_LINES pairs them as
// 0-1, 2-3, while GL_LINE_STRIP chains them as 0-1-2-3.
osg::ref_ptr<osg::DrawElementsUInt> sequence(GLenum mode, unsigned count) {
  osg::ref_ptr<osg::DrawElementsUInt> set = new osg::DrawElementsUInt(mode);
  for (unsigned i = 0; i < count; ++i) set->push_back(i);
  return set;
}

// A geode holding the geometry, drawn unlit.
osg::ref_ptr<osg::Geode> unlitGeode(osg::Geometry* geometry) {
  osg::ref_ptr<osg::Geode> geode = new osg::Geode;
  geode->addDrawable(geometry);
  geode->getOrCreateStateSet()->setMode(GL_LIGHTING, kOffOverride);
  return geode;
}

// The colour at t of a run from `from` to `to`.
osg::Vec4d blend(const osg::Vec4d& from, const osg::Vec4d& to, double t) {
  // Nothing is clamped, so callers keep t within 0 to 1. Red to blue at 0.25 gives (0.75, 0, 0.25,
  // 1).
  return from * (1.0 - t) + to * t;
}

// One segment with a colour per end point.
osg::ref_ptr<osg::Geode> segment(const osg::Vec3d& start, const osg::Vec3d& end,
                                 const osg::Vec4d& startColour, const osg::Vec4d& endColour) {
  osg::ref_ptr<osg::Vec3Array> vertices = new osg::Vec3Array;
  vertices->push_back(osg::Vec3(start));
  vertices->push_back(osg::Vec3(end));
  osg::ref_ptr<osg::Vec4Array> colours = new osg::Vec4Array;
  colours->push_back(osg::Vec4(startColour));
  colours->push_back(osg::Vec4(endColour));
  osg::ref_ptr<osg::Geometry> geometry = new osg::Geometry;
  geometry->setVertexArray(vertices.get());
  geometry->addPrimitiveSet(sequence(GL_LINES, 2).get());
  // A colour per vertex is interpolated along the segment; CreateOSGLine passes the same colour
  // twice to get a plain line.
  geometry->setColorArray(colours.get(), osg::Array::BIND_PER_VERTEX);
  return unlitGeode(geometry.get());
}

struct AxisLine {
  const char* name;
  osg::Vec3d direction;
  osg::Vec4d colour;
};
// Unit directions, which CreateAxis2 and AddShapeAxis multiply by their length, so both draw the
// axes in the same names and colours.
const AxisLine kAxisLines[3] = {
    {"xAxis", osg::Vec3d(1.0, 0.0, 0.0), osg::Vec4d(1.0, 0.0, 0.0, 1.0)},
    {"yAxis", osg::Vec3d(0.0, 1.0, 0.0), osg::Vec4d(0.0, 1.0, 0.0, 1.0)},
    {"zAxis", osg::Vec3d(0.0, 0.0, 1.0), osg::Vec4d(0.0, 0.0, 1.0, 1.0)},
};

}  // namespace

osg::ref_ptr<osg::MatrixTransform> OSGShapeCreator::CreateOSGLine(std::string name,
                                                                  osg::Vec3d start, osg::Vec3d end,
                                                                  osg::Vec4d colour, double width) {
  osg::ref_ptr<osg::Geode> geode = segment(start, end, colour, colour);
  // This returns the state set that unlitGeode already made, so the width joins the lighting mode
  // instead of replacing it.
  geode->getOrCreateStateSet()->setAttributeAndModes(new osg::LineWidth(width),
                                                     osg::StateAttribute::ON);
  osg::ref_ptr<osg::MatrixTransform> transform = namedTransform(name);
  transform->addChild(geode.get());
  return transform;
}

// Sets no line width, so the width comes from the surrounding state.
osg::ref_ptr<osg::MatrixTransform> OSGShapeCreator::CreateOSGLineGradient(std::string name,
                                                                          osg::Vec3d start,
                                                                          osg::Vec3d end,
                                                                          osg::Vec4d startColour,
                                                                          osg::Vec4d endColour) {
  osg::ref_ptr<osg::MatrixTransform> transform = namedTransform(name);
  transform->addChild(segment(start, end, startColour, endColour).get());
  return transform;
}

osg::ref_ptr<osg::MatrixTransform> OSGShapeCreator::CreateOSGLineDashed(
    std::string name, osg::Vec3d start, osg::Vec3d end, double dash, double gap,
    osg::Vec4d startColour, osg::Vec4d endColour) {
  osg::ref_ptr<osg::MatrixTransform> transform = namedTransform(name);
  const double total = SimMath::GetDistance3D(start.ptr(), end.ptr());
  // A zero length would divide by zero in the next step; the negated test also catches NaN. The
  // caller still gets a named, empty transform.
  if (!(total > 0.0) || !std::isfinite(total)) return transform;  // nothing to draw
  const osg::Vec3d u = (end - start) / total;

  osg::ref_ptr<osg::Vec3dArray> vertices = new osg::Vec3dArray;
  osg::ref_ptr<osg::Vec4dArray> colours = new osg::Vec4dArray;
  if (!(dash + gap > 0.0)) {
    // No pattern to repeat: one solid dash from start to end.
    vertices->push_back(start);
    vertices->push_back(end);
    colours->push_back(startColour);
    colours->push_back(endColour);
  } else {
    vertices->push_back(start);
    vertices->push_back(start + u * dash);
    // Each pass adds the previous dash moved on by dash + gap, until one ends beyond the line.
    // With total 10, dash 2 and gap 1 the dashes are 0-2, 3-5, 6-8 and 9-11. The step must be
    // positive, which the test above ensures, or the end would never be reached.
    while (SimMath::GetDistance3D(start.ptr(), vertices->back().ptr()) <= total) {
      const osg::Vec3d shift = u * (dash + gap);
      const osg::Vec3d first = (*vertices)[vertices->size() - 2] + shift;
      const osg::Vec3d second = vertices->back() + shift;
      vertices->push_back(first);
      vertices->push_back(second);
    }
    // The last dash ends at the end point; when the end point falls into a gap, that dash
    // would begin beyond the end point and is left out.
    const osg::Vec3d lastFirst = (*vertices)[vertices->size() - 2];
    // For total 10 the last dash 9-11 is cut to 9-10. For total 8.5 it would begin at 9, beyond
    // the end, so it is dropped and the line stops at 8.
    if (vertices->size() > 2 && SimMath::GetDistance3D(start.ptr(), lastFirst.ptr()) > total)
      vertices->resize(vertices->size() - 2);
    else
      vertices->back() = start + u * total;

    for (std::size_t k = 0; k < vertices->size() / 2; ++k) {
      // Colours follow the distance from the start, gaps included: with total 10, dash 2 and gap
      // 1, the second dash gets 0.3 and 0.5. The cap at 1 matches a last dash that was cut at the
      // end point.
      const double offset = k * (dash + gap);
      colours->push_back(blend(startColour, endColour, std::min(offset / total, 1.0)));
      colours->push_back(blend(startColour, endColour, std::min((offset + dash) / total, 1.0)));
    }
  }

  osg::ref_ptr<osg::Geometry> geometry = new osg::Geometry;
  geometry->setVertexArray(vertices.get());
  geometry->addPrimitiveSet(sequence(GL_LINES, vertices->size()).get());
  geometry->setColorArray(colours.get(), osg::Array::BIND_PER_VERTEX);
  transform->addChild(unlitGeode(geometry.get()).get());
  return transform;
}

// Joins consecutive points, so n points give n - 1 segments and fewer than two draw nothing. The
// transform stays unnamed.
osg::ref_ptr<osg::MatrixTransform> OSGShapeCreator::CreateOSGLineStrip(
    const std::vector<osg::Vec3d>& points, osg::Vec4d colour, double width) {
  osg::ref_ptr<osg::Vec3Array> vertices = new osg::Vec3Array;
  for (const osg::Vec3d& point : points) vertices->push_back(osg::Vec3(point));
  osg::ref_ptr<osg::Vec4Array> colours = new osg::Vec4Array;
  colours->push_back(osg::Vec4(colour));
  osg::ref_ptr<osg::Geometry> geometry = new osg::Geometry;
  geometry->setVertexArray(vertices.get());
  geometry->addPrimitiveSet(sequence(GL_LINE_STRIP, vertices->size()).get());
  geometry->setColorArray(colours.get(), osg::Array::BIND_OVERALL);

  osg::ref_ptr<osg::Geode> geode = unlitGeode(geometry.get());
  geode->getOrCreateStateSet()->setAttributeAndModes(new osg::LineWidth(width),
                                                     osg::StateAttribute::ON);
  osg::ref_ptr<osg::MatrixTransform> transform = new osg::MatrixTransform;
  transform->addChild(geode.get());
  return transform;
}

// Draws in the xy-plane around the origin, from the smaller to the larger limited angle. Swapping
// a and b therefore gives the same arc, with startColour still at the smaller angle.
osg::ref_ptr<osg::MatrixTransform> OSGShapeCreator::CreateOSGArc(std::string name, double radius,
                                                                 double a, double b,
                                                                 osg::Vec4d startColour,
                                                                 osg::Vec4d endColour, bool fill) {
  osg::ref_ptr<osg::MatrixTransform> transform = namedTransform(name);
  // This compares the angles as passed in; whole turns apart get through here and are caught by
  // the span test below.
  if (std::fabs(a - b) < 0.001) return transform;
  SimMath::LimitAngleInsidePI(a);
  SimMath::LimitAngleInsidePI(b);
  if (b < a) std::swap(a, b);
  // Not negative after the swap. A zero or NaN span must leave before the loop, which needs a
  // positive step to advance.
  const double span = b - a;
  // Angles a whole number of turns apart leave no arc to draw.
  if (!(span > 0.0) || !std::isfinite(radius)) return transform;

  // Aims at about 0.01 of arc length per step, with at least 5 steps for small arcs. Radius 0.1
  // over a quarter turn is 0.157 long and gives 15 steps; radius 0.02 over 1 radian gives 2,
  // raised to 5.
  const double steps = std::trunc(radius * span / 0.01);
  const double n = std::max(steps, 5.0);
  const double step = span / n;
  std::vector<osg::Vec3d> points;
  for (double theta = a; theta <= b; theta += step)
    points.push_back(osg::Vec3d(radius * std::cos(theta), radius * std::sin(theta), 0.0));
  // The summed steps may stop just short of b through rounding, so the end is added explicitly. It
  // can coincide with the loop's last point, and the point count may vary by one.
  points.push_back(osg::Vec3d(radius * std::cos(b), radius * std::sin(b), 0.0));
  const double m = static_cast<double>(points.size());
  // Blends by index over the actual point count, so the last of 7 points lies 6/7 of the way to
  // endColour. Outline and fill share this, which keeps their rim colours equal.
  auto colourAt = [&](double i) { return blend(startColour, endColour, i / m); };

  osg::ref_ptr<osg::Vec3dArray> outlineVertices = new osg::Vec3dArray(points.begin(), points.end());
  osg::ref_ptr<osg::Vec4dArray> outlineColours = new osg::Vec4dArray;
  for (std::size_t i = 0; i < points.size(); ++i) outlineColours->push_back(colourAt(i));
  osg::ref_ptr<osg::Geometry> outline = new osg::Geometry;
  outline->setVertexArray(outlineVertices.get());
  outline->addPrimitiveSet(sequence(GL_LINE_STRIP, points.size()).get());
  outline->setColorArray(outlineColours.get(), osg::Array::BIND_PER_VERTEX);
  transform->addChild(unlitGeode(outline.get()).get());

  if (fill) {
    osg::ref_ptr<osg::Vec3dArray> vertices = new osg::Vec3dArray;
    osg::ref_ptr<osg::Vec4dArray> colours = new osg::Vec4dArray;
    // One triangle from the centre per pair of neighbouring points: 7 points give 6 triangles and
    // 18 vertices. Separate triangles let the centre vertex take the mean colour of its own two
    // rim points, which a shared centre could not.
    for (std::size_t j = 1; j < points.size(); ++j) {
      const osg::Vec4d before = colourAt(j - 1), after = colourAt(j);
      vertices->push_back(osg::Vec3d(0.0, 0.0, 0.0));
      vertices->push_back(points[j - 1]);
      vertices->push_back(points[j]);
      colours->push_back((before + after) * 0.5);
      colours->push_back(before);
      colours->push_back(after);
    }
    osg::ref_ptr<osg::Geometry> sector = new osg::Geometry;
    sector->setVertexArray(vertices.get());
    sector->addPrimitiveSet(sequence(GL_TRIANGLES, vertices->size()).get());
    sector->setColorArray(colours.get(), osg::Array::BIND_PER_VERTEX);
    // The fill has its own geode so that blending and the transparent bin do not affect the
    // outline.
    osg::ref_ptr<osg::Geode> geode = new osg::Geode;
    geode->addDrawable(sector.get());
    osg::StateSet* state = geode->getOrCreateStateSet();
    state->setMode(GL_BLEND, osg::StateAttribute::ON);
    state->setMode(GL_DEPTH_TEST, osg::StateAttribute::ON);
    state->setMode(GL_LIGHTING, kOffOverride);
    // Drawn after the opaque geometry, so that a fill with alpha below 1 blends with what lies
    // behind it.
    state->setRenderingHint(osg::StateSet::TRANSPARENT_BIN);
    transform->addChild(geode.get());
  }
  return transform;
}

osg::ref_ptr<osg::MatrixTransform> OSGShapeCreator::CreateAxis2(double length, double width) {
  osg::ref_ptr<osg::MatrixTransform> axes = namedTransform("Axes");
  for (const AxisLine& line : kAxisLines)
    axes->addChild(
        CreateOSGLine(line.name, osg::Vec3d(), line.direction * length, line.colour, width));
  return axes;
}

// Adds the chosen lines directly to the group, which must not be null, without a transform of
// their own around the set. The group's reference keeps each line alive once the temporary pointer
// is gone.
void OSGShapeCreator::AddShapeAxis(osg::Group* group, double length, bool x, bool y, bool z) {
  const bool wanted[3] = {x, y, z};
  for (int i = 0; i < 3; ++i)
    if (wanted[i])
      group->addChild(CreateOSGLine(kAxisLines[i].name, osg::Vec3d(),
                                    kAxisLines[i].direction * length, kAxisLines[i].colour, 1.0));
}
