/*
 * Keeps the points of a path and shows them as a line. setPoints replaces the points and the
 * picture together: it drops the old entity and mesh, draws the points into a temporary manual
 * object, converts that into a mesh and attaches an entity made from it. getLength works from the
 * points alone, through a spline built anew on each call.
 */
#include "scene/PathObject.h"

#include <OgreEntity.h>
#include <OgreManualObject.h>
#include <OgreMesh.h>
#include <OgreMeshManager.h>
#include <OgreResourceGroupManager.h>
#include <OgreSceneManager.h>
#include <OgreSimpleSpline.h>

#include "core/EngineContext.h"
#include "core/OgreUtils.h"
#include "threading/SynchCall.h"

namespace Pelmo {

PathObject::PathObject(EngineContext* context_, const std::string& name_)
    : SceneObject(context_, name_) {
  objectType = PATH;
}

PathObject::~PathObject() { points.clear(); }

void PathObject::getPoints(std::vector<Vect3>& out) const {
  out.insert(out.end(), points.begin(), points.end());
}

void PathObject::setPoints(const std::vector<Vect3>& newPoints) {
  if (newPoints.size() < 2) {
    context->logPrint("Cannot set less than 2 points in a path. Path left unchanged.");
    return;
  }
  // The entity goes first, since it uses the mesh that is removed next.
  removeMesh();
  // The name is empty until a line mesh has been built, so the first call has nothing to remove.
  if (!lineMeshName.empty()) {
    Ogre::MeshManager::getSingleton().remove(
        lineMeshName, Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);
    lineMeshName.clear();
  }
  points = newPoints;

  Ogre::SceneManager* manager = context->getSceneManager();
  Ogre::ManualObject* line = manager->createManualObject(getName());
  line->estimateVertexCount(points.size());
  line->estimateIndexCount(points.size());
  line->begin("PelmoPath", Ogre::RenderOperation::OT_LINE_STRIP);
  for (const Vect3& p : points) line->position(p.x, p.y, p.z);
  // A strip joins consecutive indices: three points give 0, 1, 2 and two segments.
  for (Ogre::uint32 i = 0; i < points.size(); ++i) line->index(i);
  line->end();
  const std::string meshName = generateUniqueMeshName();
  try {
    line->convertToMesh(meshName, Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);
  } catch (...) {
    // The temporary object carries the path's own name, and Ogre rejects a duplicate, so one left
    // behind would make the next setPoints fail.
    manager->destroyManualObject(line);
    throw;
  }
  // Recorded only after the conversion succeeded, so a later call never tries to remove a mesh
  // that was not built.
  lineMeshName = meshName;
  manager->destroyManualObject(line);
  attachMesh(manager->createEntity(generateUniqueEntityName(), lineMeshName));
}

float PathObject::getLength() const {
  std::vector<Ogre::Vector3> controlPoints;
  for (const Vect3& p : points) controlPoints.emplace_back(p.x, p.y, p.z);
  Ogre::SimpleSpline spline;
  fillSpline(spline, controlPoints);
  return splineLength(spline);
}

void PathObject::getPointsTS(std::vector<Vect3>& out) {
  callOnRenderThread(getRenderThread(), [&] { getPoints(out); });
}
void PathObject::setPointsTS(const std::vector<Vect3>& newPoints) {
  callOnRenderThread(getRenderThread(), [&] { setPoints(newPoints); });
}

}  // namespace Pelmo
