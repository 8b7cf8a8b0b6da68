/*
 * Gives one collision shape its three forms, which must agree: an ODE geometry, an OSG drawing and
 * a wireframe of that drawing. A geometry starts as an empty shell, and Create, called directly or
 * through CreateFromXml, fills it once. SetOdeBodyToGeom can then hang it on a rigid body. From
 * then on Update copies the pose from ODE to the drawings, whereas without a body it pushes the
 * parent's pose into ODE. Copies share the ODE geometry and drawings through a counted resource
 * block, whose holder list tells who is the last to leave.
 */
#include "Scene/ObjectGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include <ode/ode.h>
#include <osg/CopyOp>
#include <osg/Geode>
#include <osg/Group>
#include <xercesc/dom/DOMElement.hpp>

#include "Foundation/DrawableVisitor.h"
#include "Foundation/OSGShapeCreator.h"
#include "Foundation/SimMath.h"
#include "Foundation/SimXml.h"
#include "Foundation/TriangleRecorder.h"

namespace {

// Marks a geometry that has no index yet; constructName shows it as "x".
const unsigned kNoIndex = 0xFFFFFFFFu;

// The rigid-body library aborts the process on a negative (or not a number) shape size, so a
// scene file giving one ends with a numbered message instead.
void requireSizes(const std::string& geometry, const double* size, unsigned n) {
  // The test is written as !(size >= 0) because every comparison with NaN is false, so NaN is
  // caught along with negatives. Infinity passes that test and needs isfinite. A size of exactly 0
  // is accepted.
  for (unsigned i = 0; i < n; ++i)
    if (!(size[i] >= 0) || !std::isfinite(size[i]))
      KestrumObject::SimLogError("0782: the sizes of a " + geometry +
                                 " geometry must be finite numbers of at least 0.");
}

// The same for the texts of the size attributes, before they are read: a size that is not a
// finite number is refused, not read as 0.
void requireFiniteSizeTexts(const std::string& geometry, XERCES_CPP_NAMESPACE::DOMElement* element,
                            std::initializer_list<const char*> attributes) {
  for (const char* attribute : attributes)
    for (const std::string& piece :
         SimXml::SplitPattern(SimXml::GetElementAttribute(element, attribute), ","))
      if (SimXml::IsNotFiniteNumber(piece)) {
        // A NaN is handed to requireSizes on purpose, so that a bad text and a bad number end in
        // the same 0782 message.
        const double notFinite[1] = {std::nan("")};
        requireSizes(geometry, notFinite, 1);
      }
}

// Joins values in the form the tuple attributes use: {1, 2.5, 0} gives "1,2.5,0". The stream's
// default precision keeps six significant digits.
std::string joinNumbers(const double* values, unsigned n) {
  std::ostringstream out;
  for (unsigned i = 0; i < n; ++i) {
    if (i) out << ",";
    out << values[i];
  }
  return out.str();
}

}  // namespace

// Released when the last geometry sharing it goes: the user-data record first, then the
// rigid-body geometry, then the mesh data and its arrays.
struct ObjectGeometry::OdeResources {
  dGeomID geom = nullptr;
  ODEGeomUserData* userData = nullptr;
  dTriMeshDataID meshData = nullptr;
  // ODE keeps pointers into these two arrays instead of copying them, so they must not be resized
  // or freed while the mesh geometry exists.
  std::vector<dReal> meshVertices;       // four per vertex
  std::vector<dTriIndex> meshIndices;    // three per triangle
  std::vector<ObjectGeometry*> holders;  // the geometries sharing these, the creator first
  ~OdeResources() {
    // The record is detached before it is deleted, so the geometry never points at freed memory.
    // The mesh data goes after the geometry that refers to it, and the arrays go last, as members
    // are destroyed after this body has run.
    if (geom) dGeomSetData(geom, nullptr);
    delete userData;
    if (geom) dGeomDestroy(geom);
    if (meshData) dGeomTriMeshDataDestroy(meshData);
  }
};

// Indexed by the ShapeType value, so the order must follow that enum. The same words are the
// "geometry" attribute that CreateFromXml compares and GetXmlStr writes.
const std::string ObjectGeometry::s_vShapeToStr[6] = {"null",     "box",     "sphere",
                                                      "cylinder", "trimesh", "plane"};

// Leaves a shell named "x_null" without ODE geometry or drawings. The name is built last because
// it reads the index and the shape type.
ObjectGeometry::ObjectGeometry()
    : KestrumNode(CT_ObjectGeometry),
      m_idx(kNoIndex),
      m_odeGeom(nullptr),
      m_shapeType(ST_Null),
      m_bAttachedToBody(false),
      m_bCanCollide(true),
      m_bIsFloor(false),
      m_bIsVisible(true),
      m_massDistributionFactor(1.0) {
  SimMath::SetZeroVec3(m_posRel);
  SimMath::SetZeroRotVec4(m_rotRel);
  SimMath::SetZeroVec3(m_size);
  constructName();
}

// Shares instead of cloning: the copy uses the same ODE geometry and the same drawings, so moving
// or hiding one shows in the other. It signs up as a holder, which keeps the shared parts alive,
// while the user-data record goes on naming the geometry it named before.
ObjectGeometry::ObjectGeometry(const ObjectGeometry& other)
    : KestrumNode(other),
      KestrumObject(other),
      m_idx(other.m_idx),
      m_name(other.m_name),
      m_odeGeom(other.m_odeGeom),
      m_shapeType(other.m_shapeType),
      m_localMatrix(other.m_localMatrix),
      m_worldMatrix(other.m_worldMatrix),
      m_bAttachedToBody(other.m_bAttachedToBody),
      m_bCanCollide(other.m_bCanCollide),
      m_bIsFloor(other.m_bIsFloor),
      m_bIsVisible(other.m_bIsVisible),
      m_massDistributionFactor(other.m_massDistributionFactor),
      m_vCannotCollideWith(other.m_vCannotCollideWith),
      m_osgGraphics(other.m_osgGraphics),
      m_osgCollision(other.m_osgCollision),
      m_ode(other.m_ode) {
  SimMath::Copy3DPoint(other.m_posRel, m_posRel);
  SimMath::Copy4DPoint(other.m_rotRel, m_rotRel);
  SimMath::Copy3DPoint(other.m_size, m_size);
  if (m_ode) m_ode->holders.push_back(this);
}

ObjectGeometry& ObjectGeometry::operator=(const ObjectGeometry& other) {
  if (this == &other) return *this;
  // The old resources are left before any member is overwritten, because leaveOdeResources still
  // needs the old drawings to empty them. When both sides already share one block, this object is
  // a holder already and must not be listed twice.
  if (m_ode != other.m_ode) {
    leaveOdeResources();
    m_ode = other.m_ode;
    if (m_ode) m_ode->holders.push_back(this);
  }
  KestrumNode::operator=(other);
  m_idx = other.m_idx;
  m_name = other.m_name;
  m_odeGeom = other.m_odeGeom;
  m_shapeType = other.m_shapeType;
  SimMath::Copy3DPoint(other.m_posRel, m_posRel);
  SimMath::Copy4DPoint(other.m_rotRel, m_rotRel);
  SimMath::Copy3DPoint(other.m_size, m_size);
  m_localMatrix = other.m_localMatrix;
  m_worldMatrix = other.m_worldMatrix;
  m_bAttachedToBody = other.m_bAttachedToBody;
  m_bCanCollide = other.m_bCanCollide;
  m_bIsFloor = other.m_bIsFloor;
  m_bIsVisible = other.m_bIsVisible;
  m_massDistributionFactor = other.m_massDistributionFactor;
  m_vCannotCollideWith = other.m_vCannotCollideWith;
  m_osgGraphics = other.m_osgGraphics;
  m_osgCollision = other.m_osgCollision;
  return *this;
}

ObjectGeometry::~ObjectGeometry() { leaveOdeResources(); }

// Takes this geometry out of the holder list and drops its share of the block; the last share
// frees the ODE objects. With holders A, B and C, where the record names A, the departure of A
// makes the record name B and leaves the drawings filled. A geometry without a block counts as the
// last one.
void ObjectGeometry::leaveOdeResources() {
  std::vector<ObjectGeometry*>* holders = m_ode ? &m_ode->holders : nullptr;
  if (holders) holders->erase(std::remove(holders->begin(), holders->end(), this), holders->end());
  if (!holders || holders->empty()) {
    // The drawings are emptied only by the last geometry that shares them.
    if (m_osgGraphics.valid()) m_osgGraphics->removeChildren(0, m_osgGraphics->getNumChildren());
    if (m_osgCollision.valid()) m_osgCollision->removeChildren(0, m_osgCollision->getNumChildren());
  } else if (m_ode->userData && m_ode->userData->m_node == this) {
    // The collision pass reads the geometry through the record: it must name one that exists.
    m_ode->userData->m_node = holders->front();
  }
  m_ode.reset();
}

// Builds index, underscore and shape: index 3 with a box gives "3_box", no index gives "x_box".
// Must run again whenever either part changes.
void ObjectGeometry::constructName() {
  m_name = (m_idx == kNoIndex ? std::string("x") : std::to_string(m_idx)) + "_" +
           s_vShapeToStr[m_shapeType];
}

// Renames this object only. Drawings made by Create received the name of that moment and are not
// renamed here.
void ObjectGeometry::SetIdx(unsigned idx) {
  m_idx = idx;
  constructName();
}

// Works once per object: a shape that is already set is refused with 0466. rotRel is an angle in
// radians followed by the axis. size may be null, as for a trimesh, and then counts as zeros; node
// is used by the trimesh alone.
void ObjectGeometry::Create(const ShapeType& shape, double* posRel, double* rotRel, double* size,
                            osg::Node* node, const osg::Vec4d& color) {
  if (m_shapeType != ST_Null) SimLogError("0466");
  m_shapeType = shape;
  constructName();

  SimMath::Copy3DPoint(posRel, m_posRel);
  SimMath::Copy4DPoint(rotRel, m_rotRel);
  if (size)
    SimMath::Copy3DPoint(size, m_size);
  else
    SimMath::SetZeroVec3(m_size);
  // OSG multiplies row vectors from the left, so the rotation acts first and the translation
  // second. With 90 degrees about z and posRel (1,0,0), the local point (1,0,0) turns to (0,1,0)
  // and lands at (1,1,0).
  m_localMatrix = osg::Matrixd::rotate(m_rotRel[0], m_rotRel[1], m_rotRel[2], m_rotRel[3]) *
                  osg::Matrixd::translate(m_posRel[0], m_posRel[1], m_posRel[2]);

  // Must exist before the switch, since createTrimesh stores its vertex and index arrays in it.
  m_ode = std::make_shared<OdeResources>();
  m_ode->holders.push_back(this);
  // Shapes are drawn around the origin because Update places them through the matrix of their
  // transform; an offset here would be applied twice.
  const osg::Vec3d origin(0, 0, 0);
  switch (m_shapeType) {
    case ST_Null:
      SimLogError("0467");
    case ST_Box:
      m_odeGeom = dCreateBox(nullptr, m_size[0], m_size[1], m_size[2]);
      m_osgGraphics = OSGShapeCreator::CreateOSGBox(
          m_name, origin, osg::Vec3d(m_size[0], m_size[1], m_size[2]), color);
      break;
    case ST_Sphere:
      m_odeGeom = dCreateSphere(nullptr, m_size[0]);
      m_osgGraphics = OSGShapeCreator::CreateOSGSphere(m_name, origin, m_size[0], color);
      break;
    case ST_Cylinder:
      m_odeGeom = dCreateCylinder(nullptr, m_size[0], m_size[1]);
      m_osgGraphics =
          OSGShapeCreator::CreateOSGCylinder(m_name, origin, m_size[0], m_size[1], color);
      break;
    case ST_Trimesh:
      createTrimesh(node, color);
      break;
    case ST_Plane: {
      // The normal starts as the z axis and is turned by rotRel. The quad below is drawn unrotated
      // in the local xy plane, as its transform supplies the turn.
      double normal[3] = {0, 0, 1};
      const double axis[3] = {m_rotRel[1], m_rotRel[2], m_rotRel[3]};
      SimMath::RotateVectorAroundAxis(normal, axis, m_rotRel[0]);
      const double d = SimMath::GetLength(m_posRel);
      m_odeGeom = dCreatePlane(nullptr, normal[0], normal[1], normal[2], d);
      // These extents size the drawn quad alone; an ODE plane is infinite.
      const double s0 = m_size[0], s1 = m_size[1];
      m_osgGraphics = OSGShapeCreator::CreateOSGQuad(
          m_name, osg::Vec3d(-s0 / 2, -s1 / 2, 0), osg::Vec3d(-s0 / 2, s1 / 2, 0),
          osg::Vec3d(s0 / 2, s1 / 2, 0), osg::Vec3d(s0 / 2, -s1 / 2, 0), color);
      break;
    }
  }
  // createTrimesh has already built its wireframe, named after the source node.
  if (m_shapeType != ST_Trimesh)
    m_osgCollision = OSGShapeCreator::CreateWireframe(m_name, m_osgGraphics.get(), color);
  // From here the shared block owns the geometry and destroys it; m_odeGeom is just a quick handle
  // to it.
  m_ode->geom = m_odeGeom;

  // SetCanCollide may have been called while the shape was still null, when it could merely store
  // the flag. This applies it to the new geometry and wireframe.
  refreshCollisionState();

  if (m_odeGeom) {
    m_ode->userData = new ODEGeomUserData(this, t_vClassToStr[CT_ObjectGeometry]);
    dGeomSetData(m_odeGeom, m_ode->userData);
  }
}

// Builds drawing, wireframe and ODE mesh from a deep copy of the node, so the source scene stays
// unchanged. A MatrixTransform keeps its own matrix; another group or a geode is wrapped in a new
// transform. A null node or one of another kind is refused with 0653.
void ObjectGeometry::createTrimesh(osg::Node* node, const osg::Vec4d& color) {
  osg::ref_ptr<osg::MatrixTransform> meshRoot;
  if (node && node->asTransform() && node->asTransform()->asMatrixTransform()) {
    meshRoot = new osg::MatrixTransform(*node->asTransform()->asMatrixTransform(),
                                        osg::CopyOp::DEEP_COPY_ALL);
  } else if (node && (node->asGroup() || node->asGeode())) {
    meshRoot = new osg::MatrixTransform;
    meshRoot->setName(node->getName());
    meshRoot->addChild(static_cast<osg::Node*>(node->clone(osg::CopyOp::DEEP_COPY_ALL)));
  } else {
    SimLogError("0653: OSG Node \"" + (node ? node->getName() : std::string()) +
                "\" is neither of types: osg::Group / osg::MatrixTransform / osg::Geode.");
  }
  const osg::Vec3d reference = OSGShapeCreator::EstimateReferencePoint(node);
  // Multiplying on the right applies the shift after the node's own matrix. With reference
  // (2,0,0), a vertex which that matrix puts at (2.5,0,0) ends at (0.5,0,0).
  meshRoot->setMatrix(meshRoot->getMatrix() * osg::Matrixd::translate(-reference));

  // This outer transform is needed because Update overwrites its matrix on every call; the mesh's
  // own matrix and the shift survive one level below.
  m_osgGraphics = new osg::MatrixTransform;
  m_osgGraphics->setName(node->getName());
  m_osgGraphics->addChild(meshRoot.get());
  m_osgCollision = OSGShapeCreator::CreateWireframe(node->getName(), m_osgGraphics.get(), color);

  DrawableVisitor<TriangleRecorder> visitor(meshRoot.get());
  meshRoot->accept(visitor);
  const TriangleRecorder& recorder = visitor.GetRecorder();
  if (recorder.m_vertices.empty() || recorder.m_triangles.empty()) SimLogError("0471");

  // The simple ODE builder steps four values per vertex, so each gets a padding 0. Four vertices
  // and two triangles give 16 reals and 6 indices.
  for (const TriangleRecorder::Vertex& v : recorder.m_vertices)
    m_ode->meshVertices.insert(m_ode->meshVertices.end(), {v[0], v[1], v[2], 0.0});
  for (const TriangleRecorder::Triangle& t : recorder.m_triangles)
    m_ode->meshIndices.insert(m_ode->meshIndices.end(), {t[0], t[1], t[2]});
  m_ode->meshData = dGeomTriMeshDataCreate();
  // Expects the number of vertices but the number of indices, not of triangles, hence the factor
  // 3. The arrays must be complete by now, because growing them later could move the memory ODE
  // points to.
  dGeomTriMeshDataBuildSimple(
      m_ode->meshData, m_ode->meshVertices.data(), static_cast<int>(recorder.m_vertices.size()),
      m_ode->meshIndices.data(), static_cast<int>(3 * recorder.m_triangles.size()));
  m_odeGeom = dCreateTriMesh(nullptr, m_ode->meshData, nullptr, nullptr, nullptr);
}

// Reads the attributes, lets Create build the shape, then applies the flags that need the finished
// shape. parent is searched for the named node of a trimesh, and color must hold four values
// unless the element is a floor.
void ObjectGeometry::CreateFromXml(XERCES_CPP_NAMESPACE::DOMElement* element, double* color,
                                   osg::Node* parent) {
  const std::string geometry = SimXml::GetElementAttribute(element, "geometry");
  const std::string canCollide = SimXml::GetElementAttribute(element, "canCollide");
  const std::string isFloor = SimXml::GetElementAttribute(element, "isFloor");
  std::string isVisible = SimXml::GetElementAttribute(element, "isVisible");
  const std::string colorText = SimXml::GetElementAttribute(element, "color");
  std::string massText = SimXml::GetElementAttribute(element, "massDistributionFactor");
  const std::string posRelText = SimXml::GetElementAttribute(element, "posRel");
  const std::string rotRelText = SimXml::GetElementAttribute(element, "rotRel");
  // The flags treat odd texts differently: a missing isVisible means visible but a text other than
  // "true" hides, canCollide is off for "false" alone, and isFloor is on for "true" alone.
  if (isVisible.empty()) isVisible = "true";
  if (massText.empty()) massText = "1.0";
  m_massDistributionFactor = SimXml::ParseDoubleOf(element, "massDistributionFactor", massText);

  // Floors start from this fixed colour, other shapes from the caller's; a "color" attribute
  // overrides both.
  double colour[4] = {1, 1, 0, 0.5};
  if (isFloor != "true") SimMath::Copy4DPoint(color, colour);
  if (!colorText.empty()) SimXml::ParseTupleOf(element, "color", colorText, 4, colour);

  double posRel[3] = {0, 0, 0};
  if (!posRelText.empty()) SimXml::ParseTupleOf(element, "posRel", posRelText, 3, posRel);
  // No rotation still needs an axis that is not zero, so the default is angle 0 about x.
  double rotRel[4] = {0, 1, 0, 0};
  if (!rotRelText.empty()) {
    SimXml::ParseTupleOf(element, "rotRel", rotRelText, 4, rotRel);
    // Files hold degrees and the object holds radians: 90 becomes about 1.5708. GetXmlStr converts
    // back.
    rotRel[0] = rotRel[0] * SimMath::PI / 180.0;
  }

  const osg::Vec4d rgba(colour[0], colour[1], colour[2], colour[3]);
  double size[3] = {0, 0, 0};
  if (geometry == s_vShapeToStr[ST_Box]) {
    requireFiniteSizeTexts(geometry, element, {"boxSize"});
    SimXml::GetTupleAttribute(element, "boxSize", 3, size);
    requireSizes(geometry, size, 3);
    Create(ST_Box, posRel, rotRel, size, nullptr, rgba);
  } else if (geometry == s_vShapeToStr[ST_Sphere]) {
    requireFiniteSizeTexts(geometry, element, {"radius"});
    size[0] = SimXml::GetDoubleAttribute(element, "radius");
    requireSizes(geometry, size, 1);
    Create(ST_Sphere, posRel, rotRel, size, nullptr, rgba);
  } else if (geometry == s_vShapeToStr[ST_Cylinder]) {
    requireFiniteSizeTexts(geometry, element, {"radius", "height"});
    size[0] = SimXml::GetDoubleAttribute(element, "radius");
    size[1] = SimXml::GetDoubleAttribute(element, "height");
    requireSizes(geometry, size, 2);
    Create(ST_Cylinder, posRel, rotRel, size, nullptr, rgba);
  } else if (geometry == s_vShapeToStr[ST_Trimesh]) {
    const std::string nodeName = SimXml::GetElementAttribute(element, "osgNode");
    osg::Node* node = OSGShapeCreator::GetOsgChildNode(parent, nodeName);
    if (!node)
      SimLogError("0319: The OSG Node \"" + nodeName +
                  "\" could not be found inside the OSG file.");
    Create(ST_Trimesh, posRel, rotRel, nullptr, node, rgba);
  } else if (geometry == s_vShapeToStr[ST_Plane]) {
    SimLogError("0491: Plane geometry is not supported for compound objects");
  } else {
    SimLogError("0305: Invalid geometry type!");
  }

  // Create ran with the earlier flag, so the state is refreshed once more. SetIsVisible also has
  // to follow Create, as it needs the drawing to set its mask.
  m_bCanCollide = canCollide != "false";
  refreshCollisionState();
  m_bIsFloor = isFloor == "true";
  SetIsVisible(isVisible == "true");
}

// Writes the element with the attribute names CreateFromXml reads, so that shape, pose and flags
// can be loaded again.
std::string ObjectGeometry::GetXmlStr() {
  std::ostringstream out;
  const double rotDeg[4] = {m_rotRel[0] * 180.0 / SimMath::PI, m_rotRel[1], m_rotRel[2],
                            m_rotRel[3]};
  out << "<object geometry=\"" << s_vShapeToStr[m_shapeType] << "\" posRel=\""
      << joinNumbers(m_posRel, 3) << "\" rotRel=\"" << joinNumbers(rotDeg, 4) << "\"";
  switch (m_shapeType) {
    case ST_Box:
      out << " boxSize=\"" << joinNumbers(m_size, 3) << "\"";
      break;
    case ST_Sphere:
      out << " radius=\"" << joinNumbers(m_size, 1) << "\"";
      break;
    // The radius is in m_size[0] and the height in m_size[1], so m_size + 1 with a count of 1
    // writes the height alone.
    case ST_Cylinder:
      // Without these a saved cylinder would read back with size 0.
      out << " radius=\"" << joinNumbers(m_size, 1) << "\" height=\"" << joinNumbers(m_size + 1, 1)
          << "\"";
      break;
    case ST_Trimesh:
      // createTrimesh named the drawing after the source node, not after m_name, so this is the
      // name by which the node is found on reading.
      out << " osgNode=\""
          << SimXml::EscapeXmlText(m_osgGraphics.valid() ? m_osgGraphics->getName() : "") << "\"";
      break;
    default:
      break;
  }
  out << " canCollide=\"" << (m_bCanCollide ? "true" : "false") << "\"";
  // Written for floors only, so that a floor stays a floor when read back.
  if (m_bIsFloor) out << " isFloor=\"true\"";
  out << " isVisible=\"" << (m_bIsVisible ? "true" : "false") << "\""
      << " massDistributionFactor=\"" << m_massDistributionFactor << "\" />";
  return out.str();
}

// Chooses who leads. On a body, ODE holds the world pose, offset included, and parent is ignored.
// Otherwise the pose comes from parent and is pushed into ODE, so collisions happen where the
// shape is drawn.
void ObjectGeometry::Update(const osg::Matrixd& parent) {
  if (m_bAttachedToBody && m_odeGeom) {
    dQuaternion q;
    dGeomGetQuaternion(m_odeGeom, q);
    const dReal* p = dGeomGetPosition(m_odeGeom);
    // ODE stores quaternions as w, x, y, z and OSG takes x, y, z, w; the same reordering is done
    // in reverse below.
    m_worldMatrix = osg::Matrixd::rotate(osg::Quat(q[1], q[2], q[3], q[0])) *
                    osg::Matrixd::translate(p[0], p[1], p[2]);
  } else {
    // The local pose applies first, then the parent's: a local shift of (1,0,0) under a parent
    // shifted by (0,0,2) ends at (1,0,2).
    m_worldMatrix = m_localMatrix * parent;
    // A plane is not placeable in ODE, so setting its position would be an error; its drawing
    // still moves.
    if (m_shapeType != ST_Plane && m_odeGeom) {
      const osg::Vec3d t = m_worldMatrix.getTrans();
      const osg::Quat r = m_worldMatrix.getRotate();
      dGeomSetPosition(m_odeGeom, t.x(), t.y(), t.z());
      const dQuaternion q = {r.w(), r.x(), r.y(), r.z()};
      dGeomSetQuaternion(m_odeGeom, q);
    }
  }
  if (m_osgGraphics.valid()) m_osgGraphics->setMatrix(m_worldMatrix);
  if (m_osgCollision.valid()) m_osgCollision->setMatrix(m_worldMatrix);
}

// Attaches the geometry at its relative pose and returns its mass through the parameter, which is
// overwritten. The body must exist, and 0470 also refuses a geometry that was never created.
void ObjectGeometry::SetOdeBodyToGeom(dBodyID body, dMass& mass) {
  // A plane cannot be attached to a body: the rigid-body library refuses non-placeable
  // geometries.
  if (!m_odeGeom || !body || m_shapeType == ST_Plane) SimLogError("0470");
  // The body has to be set first, as ODE accepts offsets only for a geometry that has one.
  dGeomSetBody(m_odeGeom, body);
  dGeomSetOffsetPosition(m_odeGeom, m_posRel[0], m_posRel[1], m_posRel[2]);
  dQuaternion q;
  // ODE takes the axis first and the angle last, while m_rotRel keeps the angle in front.
  dQFromAxisAndAngle(q, m_rotRel[1], m_rotRel[2], m_rotRel[3], m_rotRel[0]);
  dGeomSetOffsetQuaternion(m_odeGeom, q);

  // A shape without density or volume carries no mass: it stays zero (the rigid-body library
  // reports a zero mass it is asked to compute as an error).
  dMassSetZero(&mass);
  // The factor is used as a density: 2 with a box of 1 x 1 x 0.5 gives mass 1.
  const double density = m_massDistributionFactor;
  const auto positive = [](double a, double b, double c) { return a > 0.0 && b > 0.0 && c > 0.0; };
  if (density <= 0.0) {
    // A massless shape still hangs on the body, so the flag must be set before returning, or
    // Update would place it from the parent.
    m_bAttachedToBody = true;
    return;
  }
  switch (m_shapeType) {
    case ST_Box:
      if (positive(m_size[0], m_size[1], m_size[2]))
        dMassSetBox(&mass, density, m_size[0], m_size[1], m_size[2]);
      break;
    case ST_Sphere:
      if (m_size[0] > 0.0) dMassSetSphere(&mass, density, m_size[0]);
      break;
    case ST_Cylinder:
      // A cylinder has two sizes; the 1.0 merely fills the third argument. Direction 3 is z, the
      // axis along which ODE creates cylinders.
      if (positive(m_size[0], m_size[1], 1.0))
        dMassSetCylinder(&mass, density, 3, m_size[0], m_size[1]);
      break;
    case ST_Trimesh: {
      // The mesh's mass is approximated by its bounding box. ODE lists the bounds as pairs, min
      // then max per axis, so {0,2,0,1,-1,0} gives a box of 2 x 1 x 1.
      dReal aabb[6];
      dGeomGetAABB(m_odeGeom, aabb);
      if (positive(aabb[1] - aabb[0], aabb[3] - aabb[2], aabb[5] - aabb[4]))
        dMassSetBox(&mass, density, aabb[1] - aabb[0], aabb[3] - aabb[2], aabb[5] - aabb[4]);
      break;
    }
    default:
      break;
  }
  m_bAttachedToBody = true;
}

// Returns a new transform at the local, not the world, pose. Its children are the shared drawing
// nodes, not copies, so a change to one of them shows in both places. Visibility is not carried
// over, as that mask sits on m_osgGraphics itself.
osg::ref_ptr<osg::MatrixTransform> ObjectGeometry::CreateOsgNodeForSimEditor() {
  osg::ref_ptr<osg::MatrixTransform> node = new osg::MatrixTransform;
  node->setName(m_name);
  node->setMatrix(m_localMatrix);
  if (m_osgGraphics.valid())
    for (unsigned i = 0; i < m_osgGraphics->getNumChildren(); ++i)
      node->addChild(m_osgGraphics->getChild(i));
  return node;
}

// Enters the pair on both sides, because CanCollideWith searches just the list of the object it is
// called on. other must not be null.
void ObjectGeometry::AddGeometryCannotCollideWith(ObjectGeometry* other) {
  m_vCannotCollideWith.push_back(other);
  other->m_vCannotCollideWith.push_back(this);
}

// Checks the exclusion list alone; whether collisions are switched off altogether is kept in
// m_bCanCollide.
bool ObjectGeometry::CanCollideWith(ObjectGeometry* other) {
  for (ObjectGeometry* g : m_vCannotCollideWith)
    if (g == other) return false;
  return true;
}

// A node mask of 0 makes OSG skip the drawing. The wireframe and the ODE geometry are not touched,
// so a hidden shape can still collide.
void ObjectGeometry::SetIsVisible(bool visible) {
  m_bIsVisible = visible;
  if (m_osgGraphics.valid()) m_osgGraphics->setNodeMask(visible ? 0xFFFFFFFFu : 0u);
}

void ObjectGeometry::SetCollisionColor(const osg::Vec4d& colour) {
  if (m_osgCollision.valid())
    OSGShapeCreator::ChangeColor(static_cast<osg::Group*>(m_osgCollision.get()), colour);
}

void ObjectGeometry::SetCanCollide(bool canCollide) {
  m_bCanCollide = canCollide;
  refreshCollisionState();
}

// Keeps the wireframe and the ODE geometry in step with m_bCanCollide: ODE ignores a disabled
// geometry in collision tests, and its wireframe disappears with it. Does nothing before Create,
// so the flag may be set early.
void ObjectGeometry::refreshCollisionState() {
  if (m_shapeType == ST_Null) return;
  if (m_osgCollision.valid()) m_osgCollision->setNodeMask(m_bCanCollide ? 0xFFFFFFFFu : 0u);
  if (m_odeGeom) {
    if (m_bCanCollide)
      dGeomEnable(m_odeGeom);
    else
      dGeomDisable(m_odeGeom);
  }
}

// Passes on the name as it is when the tree is connected; a later SetIdx changes m_name without
// calling SetNodeName.
void ObjectGeometry::connectPersonal() { SetNodeName(m_name); }

void ObjectGeometry::validatePersonal(std::stringstream&, std::stringstream&) {}

void ObjectGeometry::informRemovalOf(KestrumNode*&) {}
