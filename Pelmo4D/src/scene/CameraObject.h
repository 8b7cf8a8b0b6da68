#pragma once
#include "Support/CopyPolicy.h"
#include "navigation/NavigationController.h"
#include "scene/SceneObject.h"

namespace Ogre {
class Camera;
class Light;
}  // namespace Ogre

namespace Pelmo {

// A scene object carrying a renderer camera and a head light, moved by one navigation controller.
// It also holds the gate and safe-action frame settings that the viewer's overlays show while the
// camera is the active one.
class CameraObject : public SceneObject {
 public:
  // A copy would delete the navigation controller and destroy the Ogre camera twice.
  VANTOR_NO_COPY_NO_MOVE(CameraObject);
  enum RenderMode { SOLID = 0, WIREFRAME = 1, POINTS = 2 };

  ~CameraObject() override;

  NavigationController* getNavigationController() const { return navigationController; }
  NavigationController::NavigationMode getNavigationMode() const;
  // Replaces the controller; a visible mesh moves to the new camera node. Throws PelmoException
  // "Unknown Navigation Controller type" (the camera keeps its controller then).
  void setNavigationMode(NavigationController::NavigationMode mode);
  void setRenderMode(RenderMode mode);
  RenderMode getRenderMode() const;
  void setFOV(float radians);
  float getFOV() const;
  void setNearClipDistance(float distance);
  float getNearClipDistance() const;
  void setFarClipDistance(float distance);
  float getFarClipDistance() const;
  void setHeadLightStatus(bool on);
  bool getHeadLightStatus() const;
  bool isActive() const;
  // Frames the box from the front in viewer navigation.
  void lookBBox(const BBox& box);
  // Frames the box from above in navigation none, looking straight down.
  void lookBBoxInTopView(const BBox& box);
  // Animate the field of view (mask 16) and both clip distances (mask 256, eased).
  void fovTo(float fov, float time, bool smooth);
  void clipDistancesTo(float nearDistance, float farDistance, float time);
  // Follow-object navigation on the named object of the current scene, at the offset.
  void followNode(const std::string& name, float x, float y, float z);
  void setGateEnabled(bool enabled);
  bool getGateEnabled() const { return gateEnabled; }
  void setGateHeight(float height);
  float getGateHeight() const { return gateHeight; }
  void setGateAspectRatio(float ratio);
  float getGateAspectRatio() const { return gateAspectRatio; }
  void setSafeActionEnabled(bool enabled);
  bool getSafeActionEnabled() const { return safeActionEnabled; }
  void setSafeAction(float width, float height);
  void getSafeActionSize(float& width, float& height) const;

  Ogre::Camera* getOgreCamera() const { return camera; }

  // Thread-safe twins.
  NavigationController::NavigationMode getNavigationModeTS();
  void setNavigationModeTS(NavigationController::NavigationMode mode);
  void setRenderModeTS(RenderMode mode);
  RenderMode getRenderModeTS();
  void setFOVTS(float radians);
  float getFOVTS();
  void setNearClipDistanceTS(float distance);
  float getNearClipDistanceTS();
  void setFarClipDistanceTS(float distance);
  float getFarClipDistanceTS();
  void setHeadLightStatusTS(bool on);
  bool getHeadLightStatusTS();
  bool isActiveTS();
  void lookBBoxTS(const BBox& box);
  void lookBBoxInTopViewTS(const BBox& box);
  void fovToTS(float fov, float time, bool smooth);
  void clipDistancesToTS(float nearDistance, float farDistance, float time);
  void followNodeTS(const std::string& name, float x, float y, float z);
  void setGateEnabledTS(bool enabled);
  bool getGateEnabledTS();
  void setGateHeightTS(float height);
  float getGateHeightTS();
  void setGateAspectRatioTS(float ratio);
  float getGateAspectRatioTS();
  void setSafeActionEnabledTS(bool enabled);
  bool getSafeActionEnabledTS();
  void setSafeActionTS(float width, float height);
  void getSafeActionSizeTS(float& width, float& height);

 protected:
  friend class EngineContext;
  CameraObject(EngineContext* context, const std::string& name);

  // The controller's camera node, which carries the renderer camera and any mesh.
  Ogre::SceneNode* getLowestAttachNode() override;

 private:
  static const float DEFAULT_NEAR_CLIP_DISTANCE;
  static const float DEFAULT_FAR_CLIP_DISTANCE;

  void removeNavigationController();
  void updateViewerGate();
  void updateViewerSafeAction();
  // Centre and radius of the box, and the camera distance that frames it.
  void frameBox(const BBox& box, Ogre::Vector3& centre, float& distance) const;

  Ogre::Camera* camera;
  NavigationController* navigationController;
  Ogre::Light* headLight;
  float gateHeight;
  float gateAspectRatio;
  bool gateEnabled;
  float safeActionWidth;
  float safeActionHeight;
  bool safeActionEnabled;
};

}  // namespace Pelmo
