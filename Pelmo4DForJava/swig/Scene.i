// A scene of the viewer. Scenes come from the viewer's createSceneTS and belong to it.

%{
#include "scene/PelmoScene.h"
%}

// A Java listener gives its native object's life to the scene when it is registered.
%typemap(javain, pre="    if ($javainput != null) $javainput.swigReleaseOwnership();")
    Pelmo::CollisionListener* listener "CollisionListener.getCPtr($javainput)"

namespace Pelmo {

%nodefaultctor PelmoScene;
class PelmoScene {
 public:
  virtual ~PelmoScene();
  void clearTS();
  std::string getNameTS();
  void setNameTS(const std::string& name);
  SceneObject* getRootTS();
  void setAmbientLightEnabledTS(bool enabled);
  bool getAmbientLightEnabledTS();
  void setAmbientLightColorTS(const Color3& colour);
  void getAmbientLightColorTS(Color3& out);
  void setSunLightEnabledTS(bool enabled);
  bool getSunLightEnabledTS();
  void setSunLightElevationTS(float radians);
  float getSunLightElevationTS();
  void setSunLightDirectionTS(float radians);
  float getSunLightDirectionTS();
  void setSunLightColorTS(const Color3& colour);
  void getSunLightColorTS(Color3& out);
  SceneObject* searchObjectTS(const std::string& name);
  CameraObject* searchCameraTS(const std::string& name);
  LightObject* searchLightTS(const std::string& name);
  PathObject* searchPathTS(const std::string& name);
  AnimatedObject* searchAnimatedObjectTS(const std::string& name);
  SceneObject* createObjectTS(const std::string& name, SceneObject* parent);
  LightObject* createLightTS(const std::string& name, SceneObject* parent);
  CameraObject* createCameraTS(const std::string& name, NavigationController::NavigationMode mode,
                               SceneObject* parent);
  void attachObjectTS(SceneObject* object, SceneObject* parent);
  void attachObjectTS(SceneObject* object);
  void detachObjectTS(SceneObject* object);
  bool containsObjectTS(const SceneObject* object);
  bool containsObjectTS(const std::string& name);
  void renameObjectTS(const std::string& name, const std::string& newName);
  void renameObjectTS(SceneObject* object, const std::string& newName);
  void listCamerasTS(std::vector<CameraObject*>& out);
  void listLightsTS(std::vector<LightObject*>& out);
  void listPathsTS(std::vector<PathObject*>& out);
  void listAnimatedObjectsTS(std::vector<AnimatedObject*>& out);
  void loadSceneTS(const std::string& file);
  void saveSceneTS(const std::string& file, SceneObject* root);
  %extend {
    void saveSceneTS(const std::string& file) { $self->saveSceneTS(file, nullptr); }
  }
  void mergeSceneTS(const std::string& file, SceneObject* parent);
  std::string sceneTreeToStringTS();
  // The contact parameters are read, not changed; Java sees them as a plain reference.
  void addCollisionInfoTS(std::uint32_t categoryBits, CollisionInfo& info);
  // The scene takes the listener over: a Java listener hands its life to the native side first.
  void addCollisionListenerTS(CollisionListener* listener);
};

}  // namespace Pelmo
