// Scene objects and cameras. No wrapper constructs a scene object: they come from the create and
// search operations of the viewer and the scenes and belong to the engine. Each further kind of
// scene object joins with its class declaration, its upcast and its downcast on SceneObject.

%{
#include "scene/CameraObject.h"
#include "scene/LightObject.h"
#include "scene/PathObject.h"
#include "scene/SceneObject.h"
static_assert(Pelmo::SceneObject::OBJECT == 0 && Pelmo::SceneObject::CAMERA == 1 &&
                  Pelmo::SceneObject::LIGHT == 2 && Pelmo::SceneObject::PATH == 3 &&
                  Pelmo::SceneObject::ANIMATED_OBJECT == 4,
              "SceneObject::ObjectType differs from the engine's");
static_assert(Pelmo::SceneObject::SPHERE == 0 && Pelmo::SceneObject::CAPSULE == 1 &&
                  Pelmo::SceneObject::BOX == 2 && Pelmo::SceneObject::PLANE == 3,
              "SceneObject::PhysicalShape differs from the engine's");
static_assert(Pelmo::SceneObject::ALONG_X == 1 && Pelmo::SceneObject::ALONG_Y == 2 &&
                  Pelmo::SceneObject::ALONG_Z == 3,
              "SceneObject::PhysicalOrientation differs from the engine's");
static_assert(Pelmo::SceneObject::CULLING_CLOCKWISE == 0 &&
                  Pelmo::SceneObject::CULLING_ANTICLOCKWISE == 1 &&
                  Pelmo::SceneObject::CULLING_NONE == 2,
              "SceneObject::FaceCullingMode differs from the engine's");
static_assert(Pelmo::CameraObject::SOLID == 0 && Pelmo::CameraObject::WIREFRAME == 1 &&
                  Pelmo::CameraObject::POINTS == 2,
              "CameraObject::RenderMode differs from the engine's");
static_assert(Pelmo::LightObject::POINT == 0 && Pelmo::LightObject::SPOT == 1,
              "LightObject::LightType differs from the engine's");
%}

namespace Pelmo {

%nodefaultctor SceneObject;
class SceneObject {
 public:
  enum ObjectType { OBJECT = 0, CAMERA = 1, LIGHT = 2, PATH = 3, ANIMATED_OBJECT = 4 };
  enum PhysicalShape { SPHERE = 0, CAPSULE = 1, BOX = 2, PLANE = 3 };
  enum PhysicalOrientation { ALONG_X = 1, ALONG_Y = 2, ALONG_Z = 3 };
  enum FaceCullingMode { CULLING_CLOCKWISE = 0, CULLING_ANTICLOCKWISE = 1, CULLING_NONE = 2 };
  virtual ~SceneObject();

  ObjectType getObjectTypeTS();
  std::string getNameTS();
  int getChildrenCountTS();
  SceneObject* getChildTS(int index);
  SceneObject* getParentTS();
  void addChildTS(SceneObject* child);
  void listObjectTreeTS(std::vector<SceneObject*>& out);
  void listObjectTreeTS(std::vector<SceneObject*>& out, ObjectType type);
  void loadMeshTS(const std::string& file);
  void removeMeshTS();
  bool hasMeshTS();
  std::string getMeshFileTS();
  std::string getUserDataTS();
  void setUserDataTS(const std::string& data);
  void setUserPropertyTS(const std::string& key, const std::string& value);
  std::string getUserPropertyTS(std::string key);
  void eraseUserPropertyTS(std::string key);
  void showTS();
  void hideTS();
  bool isVisibleTS();
  void setTranslationTS(float x, float y, float z);
  void setTranslationTS(const Vect3& v);
  void getTranslationTS(Vect3& out);
  void setScalingTS(float x, float y, float z);
  void setScalingTS(const Vect3& v);
  void getScalingTS(Vect3& out);
  void setRotationTS(const Rotation& r);
  void getRotationTS(Rotation& out);
  void getAbsoluteTranslationTS(Vect3& out);
  void lookAtTS(SceneObject* target);
  void lookAtTS(SceneObject* target, std::string boneName);
  void trackObjectTS(SceneObject* target);
  void trackObjectTS(SceneObject* target, const std::string& boneName);
  void stopTrackingTS();
  bool isTrackingTS();
  virtual void showBBoxTS();
  virtual void hideBBoxTS();
  bool isBBoxVisibleTS();
  void getBBoxTS(BBox& out);
  void setCastShadowsTS(bool cast);
  bool isCastingShadowsTS();
  void getAnimationListTS(std::vector<std::string>& out);
  float getAnimationLengthTS(const std::string& animation);
  void getAnimationLenghtTS(std::vector<float>& out);
  void playAnimationTS(const std::string& animation, bool loop);
  %extend {
    void playAnimationTS(const std::string& animation) { $self->playAnimationTS(animation, false); }
  }
  void stopAllAnimationsTS();
  void translateToTS(const Vect3& position, float time, bool smooth);
  void rotateToTS(const Rotation& rotation, float time, bool smooth);
  void reachObjectTS(SceneObject* target, float speed, float turnSpeed);
  void followSplineTS(PathObject* path, float speed);
  void translateOverSplineTS(PathObject* path, float time);
  void followPathTS(PathObject* path, float speed, float turnSpeed);
  void reachPointTS(const Vect3& point, float speed, float turnSpeed);
  void reachPointTS(const Vect3& point, float time);
  void smoothLookAtTS(SceneObject* target, float maxTurnSpeed, float gain);
  %extend {
    void smoothLookAtTS(SceneObject* target, float maxTurnSpeed) {
      $self->smoothLookAtTS(target, maxTurnSpeed, 1.0f);
    }
    void smoothLookAtTS(SceneObject* target) { $self->smoothLookAtTS(target, 1.0f, 1.0f); }
  }
  void playSoundTS(const std::string& file, AudioFile::AudioLoadMode mode, bool loop);
  void stopSoundsTS();
  void setAudioGainTS(float gain);
  void setAudioRollOffTS(float rollOff);
  void enablePhysicsTS();
  void disablePhysicsTS();
  bool isPhysicsEnabledTS();
  void setPhysicalShapeTS(PhysicalShape shape);
  void setPhysicalMassTS(float mass);
  void setPhysicalSphereDataTS(float radius);
  void setPhysicalCapsuleDataTS(float radius, float length, PhysicalOrientation orientation);
  void setPhysicalBoxDataTS(float x, float y, float z);
  void setPhysicalPlaneDataTS(float a, float b, float c, float d);
  void setPhysicalCategoryBitsTS(std::uint32_t bits);
  void setPhysicalCollideBitsTS(std::uint32_t bits);
  std::uint32_t getPhysicalCategoryBitsTS();
  std::uint32_t getPhysicalCollideBitsTS();
  void getPhysicalSpeedTS(Vect3& out);
  void setPhysicalSpeedTS(const Vect3& speed);
  void physicalImpulseTS(float x, float y, float z);
  void exportMeshAnimationsTS(const std::string& file);
  void importMeshAnimationsTS(const std::string& file);
  void deleteAllMeshAnimationsTS();
  std::string dumpSkeletonHierarchyTS();
  void forceFaceCullingModeTS(FaceCullingMode mode);
  void reloadMaterialsTS(bool followImports);

  // The same object seen as one of the derived kinds; null when it is of another kind.
  %extend {
    CameraObject* downcastToCamera() { return dynamic_cast<Pelmo::CameraObject*>($self); }
    LightObject* downcastToLight() { return dynamic_cast<Pelmo::LightObject*>($self); }
    PathObject* downcastToPath() { return dynamic_cast<Pelmo::PathObject*>($self); }
  }
};

%nodefaultctor CameraObject;
class CameraObject : public SceneObject {
 public:
  enum RenderMode { SOLID = 0, WIREFRAME = 1, POINTS = 2 };
  ~CameraObject();
  NavigationController::NavigationMode getNavigationModeTS();
  void setNavigationModeTS(NavigationController::NavigationMode mode);
  void setRenderModeTS(RenderMode mode);
  RenderMode getRenderModeTS();
  void setFOVTS(float radians);
  float getFOVTS();
  void setFarClipDistanceTS(float distance);
  float getFarClipDistanceTS();
  void setNearClipDistanceTS(float distance);
  float getNearClipDistanceTS();
  void setHeadLightStatusTS(bool on);
  bool getHeadLightStatusTS();
  bool isActiveTS();
  void lookBBoxTS(const BBox& box);
  void lookBBoxInTopViewTS(const BBox& box);
  void followNodeTS(const std::string& name, float x, float y, float z);
  %extend {
    void followNodeTS(const std::string& name, float x, float y) {
      $self->followNodeTS(name, x, y, 10.0f);
    }
    void followNodeTS(const std::string& name, float x) {
      $self->followNodeTS(name, x, 0.0f, 10.0f);
    }
    void followNodeTS(const std::string& name) { $self->followNodeTS(name, 0.0f, 0.0f, 10.0f); }
  }
  void fovToTS(float fov, float time, bool smooth);
  void clipDistancesToTS(float nearDistance, float farDistance, float time);
  void setGateHeightTS(float height);
  void setGateAspectRatioTS(float ratio);
  void setGateEnabledTS(bool enabled);
  float getGateHeightTS();
  float getGateAspectRatioTS();
  bool getGateEnabledTS();
  void setSafeActionEnabledTS(bool enabled);
  bool getSafeActionEnabledTS();
  void setSafeActionTS(float width, float height);
  void getSafeActionSizeTS(float& width, float& height);
};

%nodefaultctor LightObject;
class LightObject : public SceneObject {
 public:
  enum LightType { POINT = 0, SPOT = 1 };
  ~LightObject();
  void setEnabledTS(bool enabled);
  bool getEnabledTS();
  void setColorTS(const Color3& colour);
  void getColorTS(Color3& out);
  void setRangeTS(float range);
  float getRangeTS();
  void setAttenuationTS(const Vect3& terms);
  void getAttenuationTS(Vect3& out);
  void setSpotAngleTS(float radians);
  float getSpotAngleTS();
  void setSpotFalloffTS(float falloff);
  float getSpotFalloffTS();
  LightType getTypeTS();
  void setTypeTS(LightType type);
  void setTraceShadowsTS(bool cast);
  bool getTraceShadowsTS();
  void colorToTS(const Color3& colour, float time);
  void attenuationToTS(float constant, float linear, float quadratic, float range, float time);
  void spotAttributesToTS(float outerAngle, float falloff, float time);
};

%nodefaultctor PathObject;
class PathObject : public SceneObject {
 public:
  ~PathObject();
  void setPointsTS(const std::vector<Vect3>& points);
  void getPointsTS(std::vector<Vect3>& out);
};

}  // namespace Pelmo
