/*
 * Puts one Ogre light on a scene object's node and exposes its settings. Colour, range,
 * attenuation, cone and shadow casting have no copy here: setters write to the Ogre light and
 * getters read it back, so the light itself is the one record of them. Only the type and the
 * enabled flag are stored beside it, because the light's own type and visibility can differ from
 * them. The methods ending in To add an animator to the object instead of setting a value, and the
 * TS twins run the plain method through callOnRenderThread.
 */
#include "scene/LightObject.h"

#include <OgreLight.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include "animation/LightAttenuationAnimator.h"
#include "animation/LightColorAnimator.h"
#include "animation/LightSpotAttributesAnimator.h"
#include "core/EngineContext.h"
#include "threading/SynchCall.h"

namespace Pelmo {

// The light gets a generated name because Ogre refuses two lights of the same name in one scene
// manager, while scene objects may share a name.
LightObject::LightObject(EngineContext* context_, const std::string& name_)
    : SceneObject(context_, name_), type(POINT), light(nullptr), enabled(false) {
  objectType = LIGHT;
  light = context->getSceneManager()->createLight(generateUniqueEntityName());
  sceneNode->attachObject(light);
  // Ogre objects cast shadows unless told otherwise, so this has to be switched off explicitly.
  light->setCastShadows(false);
  const Color3 white("white");
  light->setDiffuseColour(white.toOgreColour());
  light->setSpecularColour(white.toOgreColour());
  // A new Ogre light is visible; hiding it matches the enabled flag, which starts false.
  light->setVisible(false);
  light->setType(Ogre::Light::LT_POINT);
  // The renderer's spot shines along the node's -z, as a camera looks: looking operations and
  // the motion animators turn that axis towards their targets. A stored orientation keeps its
  // meaning, since only the axis that lookAt turns changes, not the node.
  setLookingDirection(Vect3(0.0f, 0.0f, -1.0f));
}

LightObject::~LightObject() {
  if (light == nullptr) return;
  // The base class destructor runs after this one, so the light leaves the node before the scene
  // object's own teardown begins.
  if (light->isAttached()) light->detachFromParent();
  context->getSceneManager()->destroyLight(light);
  light = nullptr;
}

// Writes the flag and the light together, so both agree after this call; setOgreEnabled is what
// can part them.
void LightObject::setEnabled(bool enabled_) {
  enabled = enabled_;
  light->setVisible(enabled_);
}

void LightObject::setOgreEnabled(bool on) { light->setVisible(on); }

bool LightObject::getOgreEnabled() const { return light->getVisible(); }

void LightObject::setColor(const Color3& colour) {
  light->setDiffuseColour(colour.toOgreColour());
  light->setSpecularColour(colour.toOgreColour());
}

// Reading the diffuse colour is enough, since setColor gives both colours the same value. The
// alpha part is dropped.
void LightObject::getColor(Color3& out) const {
  const Ogre::ColourValue c = light->getDiffuseColour();
  out.set(c.r, c.g, c.b);
}

// Ogre takes range and terms in a single call, so the current terms are read back and passed on.
// With terms 1, 0.1 and 0, setRange(50) sends (50, 1, 0.1, 0).
void LightObject::setRange(float range) {
  light->setAttenuation(range, light->getAttenuationConstant(), light->getAttenuationLinear(),
                        light->getAttenuationQuadric());
}

float LightObject::getRange() const { return light->getAttenuationRange(); }

// The counterpart of setRange: the range is read back and kept while x, y and z replace the three
// terms.
void LightObject::setAttenuation(const Vect3& terms) {
  light->setAttenuation(light->getAttenuationRange(), terms.x, terms.y, terms.z);
}

void LightObject::getAttenuation(Vect3& out) const {
  out.set(light->getAttenuationConstant(), light->getAttenuationLinear(),
          light->getAttenuationQuadric());
}

// With an inner angle of 0 there is no evenly lit core, so the light fades from the axis outwards.
// Ogre's outer angle spans the whole cone: 1.0 reaches 0.5 radians to each side of the axis.
void LightObject::setSpotAngle(float radians) {
  light->setSpotlightInnerAngle(Ogre::Radian(0.0f));
  light->setSpotlightOuterAngle(Ogre::Radian(radians));
}

float LightObject::getSpotAngle() const { return light->getSpotlightOuterAngle().valueRadians(); }

void LightObject::setSpotFalloff(float falloff) { light->setSpotlightFalloff(falloff); }

float LightObject::getSpotFalloff() const { return light->getSpotlightFalloff(); }

// Neither test matches an unknown value. After SPOT, a value of 2 leaves the Ogre light a
// spotlight while getType returns 2.
void LightObject::setType(LightType type_) {
  if (type_ == POINT) light->setType(Ogre::Light::LT_POINT);
  if (type_ == SPOT) light->setType(Ogre::Light::LT_SPOTLIGHT);
  type = type_;
}

void LightObject::setTraceShadows(bool cast) { light->setCastShadows(cast); }

bool LightObject::getTraceShadows() const { return light->getCastShadows(); }

void LightObject::colorTo(const Color3& colour, float time) {
  addAnimator(new LightColorAnimator(this, colour, time));
}

// The range comes after the three terms here, whereas Ogre's own setAttenuation takes it first;
// mind the order when passing values between the two.
void LightObject::attenuationTo(float constant, float linear, float quadratic, float range,
                                float time) {
  addAnimator(new LightAttenuationAnimator(this, constant, linear, quadratic, range, time));
}

void LightObject::spotAttributesTo(float outerAngle, float falloff, float time) {
  addAnimator(new LightSpotAttributesAnimator(this, outerAngle, falloff, time));
}

// The lambdas of these twins capture by reference and so read the caller's arguments in place.
// They rely on callOnRenderThread returning only once the lambda has run.
void LightObject::setEnabledTS(bool on) {
  callOnRenderThread(getRenderThread(), [&] { setEnabled(on); });
}
bool LightObject::getEnabledTS() {
  return callOnRenderThread(getRenderThread(), [&] { return getEnabled(); });
}
void LightObject::setColorTS(const Color3& colour) {
  callOnRenderThread(getRenderThread(), [&] { setColor(colour); });
}
// The caller's object is filled on the render thread, so no other thread may touch it during the
// call.
void LightObject::getColorTS(Color3& out) {
  callOnRenderThread(getRenderThread(), [&] { getColor(out); });
}
void LightObject::setRangeTS(float range) {
  callOnRenderThread(getRenderThread(), [&] { setRange(range); });
}
float LightObject::getRangeTS() {
  return callOnRenderThread(getRenderThread(), [&] { return getRange(); });
}
void LightObject::setAttenuationTS(const Vect3& terms) {
  callOnRenderThread(getRenderThread(), [&] { setAttenuation(terms); });
}
void LightObject::getAttenuationTS(Vect3& out) {
  callOnRenderThread(getRenderThread(), [&] { getAttenuation(out); });
}
void LightObject::setSpotAngleTS(float radians) {
  callOnRenderThread(getRenderThread(), [&] { setSpotAngle(radians); });
}
float LightObject::getSpotAngleTS() {
  return callOnRenderThread(getRenderThread(), [&] { return getSpotAngle(); });
}
void LightObject::setSpotFalloffTS(float falloff) {
  callOnRenderThread(getRenderThread(), [&] { setSpotFalloff(falloff); });
}
float LightObject::getSpotFalloffTS() {
  return callOnRenderThread(getRenderThread(), [&] { return getSpotFalloff(); });
}
void LightObject::setTypeTS(LightType type_) {
  callOnRenderThread(getRenderThread(), [&] { setType(type_); });
}
LightObject::LightType LightObject::getTypeTS() {
  return callOnRenderThread(getRenderThread(), [&] { return getType(); });
}
void LightObject::setTraceShadowsTS(bool cast) {
  callOnRenderThread(getRenderThread(), [&] { setTraceShadows(cast); });
}
bool LightObject::getTraceShadowsTS() {
  return callOnRenderThread(getRenderThread(), [&] { return getTraceShadows(); });
}
// Returns once the animator has been added, not when the colour has arrived.
void LightObject::colorToTS(const Color3& colour, float time) {
  callOnRenderThread(getRenderThread(), [&] { colorTo(colour, time); });
}
void LightObject::attenuationToTS(float constant, float linear, float quadratic, float range,
                                  float time) {
  callOnRenderThread(getRenderThread(),
                     [&] { attenuationTo(constant, linear, quadratic, range, time); });
}
void LightObject::spotAttributesToTS(float outerAngle, float falloff, float time) {
  callOnRenderThread(getRenderThread(), [&] { spotAttributesTo(outerAngle, falloff, time); });
}

}  // namespace Pelmo
