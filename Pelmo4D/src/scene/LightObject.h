#pragma once
#include <string>

#include "Support/CopyPolicy.h"
#include "math/Color3.h"
#include "scene/SceneObject.h"

namespace Ogre {
class Light;
}  // namespace Ogre

namespace Pelmo {

// A scene object carrying one renderer light, point or spot, with its colour, range,
// attenuation, spot cone and shadow casting; colour, attenuation and spot cone can be animated.
// Created switched off, white, point, without shadows, looking along -z (the way the renderer's
// spot shines, so lookAt aims it), by the scene and the engine context; owns its renderer light.
// The enabled flag is the client's switch; the scene hides and shows the renderer lights with
// setOgreEnabled when it is hidden and shown, leaving the flag alone. Raises nothing of its own;
// renderer errors pass through (the twins as PelmoException).
class LightObject : public SceneObject {
 public:
  // A copy would destroy the Ogre light and the scene node twice.
  VANTOR_NO_COPY_NO_MOVE(LightObject);
  // Of a fixed underlying type: an unknown type is stored as given (the renderer light keeps its
  // type), so any number must be a value of the type.
  enum LightType : int { POINT = 0, SPOT = 1 };

  ~LightObject() override;

  void setEnabled(bool enabled);
  bool getEnabled() const { return enabled; }
  // Shows or hides the renderer light, keeping the enabled flag.
  void setOgreEnabled(bool on);
  bool getOgreEnabled() const;
  // Diffuse and specular colour; getColor gives the diffuse one.
  void setColor(const Color3& colour);
  void getColor(Color3& out) const;
  void setRange(float range);
  float getRange() const;
  // (constant, linear, quadratic) attenuation terms.
  void setAttenuation(const Vect3& terms);
  void getAttenuation(Vect3& out) const;
  // Inner cone angle 0, outer angle the value.
  void setSpotAngle(float radians);
  float getSpotAngle() const;
  void setSpotFalloff(float falloff);
  float getSpotFalloff() const;
  // Point or spot; another value is stored while the renderer light keeps its type.
  void setType(LightType type);
  LightType getType() const { return type; }
  void setTraceShadows(bool cast);
  bool getTraceShadows() const;
  void colorTo(const Color3& colour, float time);
  void attenuationTo(float constant, float linear, float quadratic, float range, float time);
  void spotAttributesTo(float outerAngle, float falloff, float time);

  Ogre::Light* getOgreLight() const { return light; }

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
  void setTypeTS(LightType type);
  LightType getTypeTS();
  void setTraceShadowsTS(bool cast);
  bool getTraceShadowsTS();
  void colorToTS(const Color3& colour, float time);
  void attenuationToTS(float constant, float linear, float quadratic, float range, float time);
  void spotAttributesToTS(float outerAngle, float falloff, float time);

 private:
  friend class EngineContext;
  LightObject(EngineContext* context, const std::string& name);

  LightType type;
  Ogre::Light* light;
  bool enabled;
};

}  // namespace Pelmo
