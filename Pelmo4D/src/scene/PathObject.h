#pragma once
#include <string>
#include <vector>

#include "Support/CopyPolicy.h"
#include "scene/SceneObject.h"

namespace Pelmo {

// A scene object holding an ordered list of at least two points, shown as a line strip (a mesh
// built from the points, drawn with the material "PelmoPath") in the object's own frame. Other
// objects move along it (followSpline, translateOverSpline, followPath). Created only by the
// scene and the engine context; owned like every scene object by its parent. The line meshes it
// builds stay in the renderer's mesh list until the next setPoints replaces them.
//
// setPoints passes renderer errors on (the twin as PelmoException); fewer than two points are
// logged and ignored.
class PathObject : public SceneObject {
 public:
  // A copy would destroy the line mesh and the scene node twice.
  VANTOR_NO_COPY_NO_MOVE(PathObject);
  ~PathObject() override;

  // Appends the points, in order, to the list (which is not cleared first).
  void getPoints(std::vector<Vect3>& out) const;
  // Replaces the points and rebuilds the line strip; fewer than two points change nothing.
  void setPoints(const std::vector<Vect3>& points);
  // Length of the polyline through the points (0 for a new path).
  float getLength() const;

  void getPointsTS(std::vector<Vect3>& out);
  void setPointsTS(const std::vector<Vect3>& points);

 private:
  friend class EngineContext;
  PathObject(EngineContext* context, const std::string& name);

  std::vector<Vect3> points;
  std::string lineMeshName;
};

}  // namespace Pelmo
