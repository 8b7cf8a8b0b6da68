#pragma once
// The scene camera that the simulation core and its hosts share: a named wrapper around one
// scene-graph camera that runs our draw callbacks after every frame the camera has drawn.
#include "CopyPolicy.h"

#include <mutex>
#include <string>
#include <vector>

#include <osg/Referenced>
#include <osg/ref_ptr>

#include "Camera/Transform.h"

namespace osg {
class Camera;
class RenderInfo;
}  // namespace osg

namespace platform {

class Camera;

// Run after each frame that its camera has drawn, on the drawing thread, with the camera's
// graphics context current (pixels can be read back).
class CameraDrawCallback : public virtual osg::Referenced {
 public:
  CameraDrawCallback() = default;
  VANTOR_DEFAULT_COPY_AND_MOVE(CameraDrawCallback);
  virtual void operator()(Camera& camera, osg::RenderInfo& renderInfo) = 0;

 protected:
  ~CameraDrawCallback() override = default;
};

// A draw callback that keeps the name of the file it writes; subclasses decide what they write
// and when.
class ScreenShotCallback : public CameraDrawCallback {
 public:
  ScreenShotCallback() = default;
  VANTOR_DEFAULT_COPY_AND_MOVE(ScreenShotCallback);
  void SetNameToOutput(const std::string& name) { m_nameToOutput = name; }
  const std::string& GetNameToOutput() const { return m_nameToOutput; }

 protected:
  ~ScreenShotCallback() override = default;

 private:
  std::string m_nameToOutput;
};

class Camera {
 public:
  // Wraps the given scene-graph camera (shared by reference count), or a new one when none is
  // given.
  explicit Camera(const std::string& name, osg::Camera* osgCamera = nullptr);
  // Detaches this camera's callbacks from the scene-graph camera, which may live on elsewhere.
  ~Camera();
  // A copy would share the final draw hook, which both destructors would remove and detach.
  VANTOR_NO_COPY_NO_MOVE(Camera);

  const std::string& GetName() const { return m_name; }
  osg::Camera* GetOSGCamera() const { return m_osgCamera.get(); }

  // Adds a callback run after each drawn frame, after those added before it. Adding one that
  // is already there does nothing.
  void AddPostDrawCallback(CameraDrawCallback& callback);
  // Removes the callback; false when it was not there.
  bool RemovePostDrawCallback(CameraDrawCallback& callback);
  std::size_t GetNumPostDrawCallbacks() const;

  // Places the camera in the world: it looks along the transform's y axis with z up.
  void SetTransform(const Transform& transform);
  // The placement last given (all zero for a new camera).
  void GetTransform(Transform& transform) const { transform = m_transform; }

 private:
  class FinalDrawHook;
  friend class FinalDrawHook;
  void runPostDrawCallbacks(osg::RenderInfo& renderInfo);

  std::string m_name;
  Transform m_transform;
  osg::ref_ptr<osg::Camera> m_osgCamera;
  osg::ref_ptr<FinalDrawHook> m_hook;
  mutable std::mutex m_mutex;  // the list is read on the drawing thread
  std::vector<osg::ref_ptr<CameraDrawCallback>> m_postDrawCallbacks;
};

}  // namespace platform
