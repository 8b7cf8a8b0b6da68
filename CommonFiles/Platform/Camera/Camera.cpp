#include "Camera/Camera.h"

#include <algorithm>

#include <osg/Camera>

namespace platform {

// Hangs on the scene-graph camera as a final draw callback (after the frame is complete) and
// hands each frame to the wrapper's callbacks. It is nested with any final draw callback the
// host installed, so both run.
class Camera::FinalDrawHook : public osg::Camera::DrawCallback {
 public:
  explicit FinalDrawHook(Camera* owner) : m_owner(owner) {}
  // A copy would keep the owner back-pointer that the camera's destructor clears in this one only.
  VANTOR_NO_COPY_NO_MOVE(FinalDrawHook);
  void operator()(osg::RenderInfo& renderInfo) const override {
    if (m_owner) m_owner->runPostDrawCallbacks(renderInfo);
  }
  void Detach() { m_owner = nullptr; }

 private:
  Camera* m_owner;
};

Camera::Camera(const std::string& name, osg::Camera* osgCamera)
    : m_name(name), m_osgCamera(osgCamera ? osgCamera : new osg::Camera) {
  m_hook = new FinalDrawHook(this);
  m_osgCamera->addFinalDrawCallback(m_hook.get());
}

Camera::~Camera() {
  m_osgCamera->removeFinalDrawCallback(m_hook.get());
  m_hook->Detach();
}

void Camera::AddPostDrawCallback(CameraDrawCallback& callback) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (std::find(m_postDrawCallbacks.begin(), m_postDrawCallbacks.end(), &callback) ==
      m_postDrawCallbacks.end())
    m_postDrawCallbacks.emplace_back(&callback);
}

bool Camera::RemovePostDrawCallback(CameraDrawCallback& callback) {
  std::lock_guard<std::mutex> lock(m_mutex);
  auto it = std::find(m_postDrawCallbacks.begin(), m_postDrawCallbacks.end(), &callback);
  if (it == m_postDrawCallbacks.end()) return false;
  m_postDrawCallbacks.erase(it);
  return true;
}

std::size_t Camera::GetNumPostDrawCallbacks() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_postDrawCallbacks.size();
}

void Camera::runPostDrawCallbacks(osg::RenderInfo& renderInfo) {
  std::vector<osg::ref_ptr<CameraDrawCallback>> callbacks;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    callbacks = m_postDrawCallbacks;
  }
  for (auto& callback : callbacks) (*callback)(*this, renderInfo);
}

}  // namespace platform

namespace platform {

void Camera::SetTransform(const Transform& transform) {
  m_transform = transform;
  // The scene-graph camera looks along its -z with y up; ours along y with z up.
  m_osgCamera->setViewMatrix(osg::Matrixd::inverse(transform.GetMatrix()) *
                             osg::Matrixd::rotate(-osg::PI_2, osg::Vec3d(1, 0, 0)));
}

}  // namespace platform
