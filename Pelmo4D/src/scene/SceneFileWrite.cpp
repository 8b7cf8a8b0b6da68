// Scene file: writing.
#include <OgreLight.h>
#include <OgreSceneNode.h>
#include <tinyxml.h>

#include <algorithm>
#include <map>
#include <vector>

#include "core/EngineContext.h"
#include "core/OgreUtils.h"
#include "core/PelmoException.h"
#include "math/Color3.h"
#include "math/Rotation.h"
#include "math/Vect3.h"
#include "navigation/FollowObjectNavigation.h"
#include "navigation/FreeFlightNavigation.h"
#include "scene/AnimatedObject.h"
#include "scene/CameraObject.h"
#include "scene/LightObject.h"
#include "scene/PathObject.h"
#include "scene/PelmoScene.h"
#include "scene/SceneFile.h"

namespace Pelmo {

namespace {

// The colour's text with every channel clamped to 0 .. 1, so that it is always "#rrggbb".
std::string clampedColourText(const Color3& colour) {
  // The bounds come first in both calls, so a NaN channel is settled too: std::min(1.0f, NaN)
  // returns its first argument, and the channel becomes 1. Otherwise 1.7 gives 1, -0.2 gives 0 and
  // 0.5 stays 0.5.
  const auto clamp = [](float v) { return std::max(0.0f, std::min(1.0f, v)); };
  return Color3(clamp(colour.r), clamp(colour.g), clamp(colour.b)).toString();
}

// The one way floats reach the XML here, so a change of number format belongs in numberToString
// and then applies to every float attribute alike.
void setFloatAttribute(TiXmlElement* element, const char* name, float value) {
  element->SetAttribute(name, numberToString(value));
}

// LinkEndChild takes the new element itself, not a copy. The parent owns it from then on and frees
// it, so it must not be deleted here.
void appendTriplet(TiXmlElement* parent, const char* name, float x, float y, float z) {
  TiXmlElement* triplet = new TiXmlElement(name);
  setFloatAttribute(triplet, "x", x);
  setFloatAttribute(triplet, "y", y);
  setFloatAttribute(triplet, "z", z);
  parent->LinkEndChild(triplet);
}

// Indexed directly by the value of getNavigationMode(), without a range check: the entries must
// stand in the order of that enumeration, with values 0 to 4. A new mode needs its name added here
// at the same position.
const char* const kNavigationNames[] = {"none", "viewer", "first_person", "free_flight",
                                        "follow_node"};
// Indexed by getRenderMode() under the same rule, with values 0 to 2.
const char* const kRenderModeNames[] = {"solid", "wireframe", "points"};

}  // namespace

// With a null object the whole tree from the scene's root is written; otherwise just the object
// and what hangs below it. The scene's name and its sun and ambient light settings are written in
// both cases. Throws PelmoException for an object of another scene and when the file cannot be
// written.
void SceneFile::save(const std::string& file, SceneObject* object) {
  TiXmlElement* sceneElement = new TiXmlElement("scene");
  TiXmlDocument document;
  // Linked before any step that can throw: the document lives on the stack and frees the element
  // with itself, also when save() is left by an exception.
  document.LinkEndChild(sceneElement);
  sceneElement->SetAttribute("name", scene.getName());
  sceneElement->SetAttribute("sun_light_status", scene.getSunLightEnabled() ? "on" : "off");
  Color3 colour;
  scene.getSunLightColor(colour);
  sceneElement->SetAttribute("sun_light_color", clampedColourText(colour));
  setFloatAttribute(sceneElement, "sun_light_elevation", scene.getSunLightElevation());
  setFloatAttribute(sceneElement, "sun_light_direction", scene.getSunLightDirection());
  sceneElement->SetAttribute("ambient_light_status", scene.getAmbientLightEnabled() ? "on" : "off");
  scene.getAmbientLightColor(colour);
  sceneElement->SetAttribute("ambient_light_color", clampedColourText(colour));

  // Checked before the disk is touched, so a refused object leaves an existing file as it was.
  if (object != nullptr && !scene.containsObject(object))
    throw PelmoException("Object '" + object->getName() + "' is not in this scene.");
  SceneObject* top = object != nullptr ? object : scene.getRoot();
  TiXmlElement* tree = objectsTreeToXML_R(top);
  // Value() gives a plain character pointer; the std::string makes this a comparison of text, not
  // of addresses. Saving a camera alone thus gives scene, then an object named "root", then the
  // camera.
  if (std::string(tree->Value()) != "object") {
    // Only an "object" element can be a file's top object: a typed top goes below a plain root.
    TiXmlElement* holder = new TiXmlElement("object");
    holder->SetAttribute("name", "root");
    holder->LinkEndChild(tree);
    tree = holder;
  }
  sceneElement->LinkEndChild(tree);
  // SaveFile reports failure by returning false, not by throwing, so the result has to be turned
  // into an exception here.
  if (!document.SaveFile(file.c_str()))
    throw PelmoException("Exception saving to file '" + file + "': " + document.ErrorDesc());
}

// Builds the element for one object and, by recursion, for its whole subtree. The returned element
// belongs to nobody yet: the caller must link it into a parent, as save() and the child loop below
// do.
TiXmlElement* SceneFile::objectsTreeToXML_R(SceneObject* object) {
  auto* camera = dynamic_cast<CameraObject*>(object);
  auto* light = dynamic_cast<LightObject*>(object);
  auto* path = dynamic_cast<PathObject*>(object);
  // The most specific kind names the element, so that the object loads back as what it is.
  const char* kind = camera != nullptr                                  ? "camera"
                     : light != nullptr                                 ? "light"
                     : dynamic_cast<AnimatedObject*>(object) != nullptr ? "animated_object"
                     : path != nullptr                                  ? "path"
                                                                        : "object";
  TiXmlElement* element = new TiXmlElement(kind);
  fillXMLObjectAttributes(object, element);
  // These add to the shared attributes written above. An animated object differs from a plain one
  // in its element name alone; nothing more is stored for it here.
  if (camera != nullptr) fillXMLCameraAttributes(camera, element);
  if (light != nullptr) fillXMLLightAttributes(light, element);
  if (path != nullptr) fillXMLPathObjectAttributes(path, element);
  // Children follow in index order, after the object's own transform, properties and path points,
  // so the file keeps the order of siblings.
  for (int i = 0; i < object->getChildrenCount(); ++i)
    element->LinkEndChild(objectsTreeToXML_R(object->getChild(i)));
  return element;
}

// Writes what all kinds of object share. An empty mesh file leaves its attribute out, whereas
// empty user data is still written as an empty attribute.
void SceneFile::fillXMLObjectAttributes(SceneObject* object, TiXmlElement* element) {
  element->SetAttribute("name", object->getName());
  if (!object->getMeshFile().empty()) element->SetAttribute("mesh_file", object->getMeshFile());
  element->SetAttribute("visible", object->isVisible() ? "true" : "false");
  element->SetAttribute("cast_shadows", object->isCastingShadows() ? "true" : "false");
  setFloatAttribute(element, "audio_gain", object->getAudioGain());
  // The name the reader's table gives (older files wrote "audio_rolloff", still read).
  setFloatAttribute(element, "roll_off", object->getAudioRollOff());
  element->SetAttribute("user_data", object->getUserData());

  // Position, orientation and scale are relative to the node's parent, not to the world. The
  // nesting of the elements therefore carries the rest of the transform, and writing world values
  // here would apply the parents' transforms twice on loading.
  const Ogre::SceneNode* node = object->getHighestAttachNode();
  const Ogre::Vector3 p = node->getPosition();
  appendTriplet(element, "translation", p.x, p.y, p.z);
  const Ogre::Quaternion q = node->getOrientation();
  TiXmlElement* rotation = new TiXmlElement("rotation");
  setFloatAttribute(rotation, "qx", q.x);
  setFloatAttribute(rotation, "qy", q.y);
  setFloatAttribute(rotation, "qz", q.z);
  setFloatAttribute(rotation, "qw", q.w);
  element->LinkEndChild(rotation);
  const Ogre::Vector3 s = node->getScale();
  appendTriplet(element, "scaling", s.x, s.y, s.z);
  // Linked even when the object has no properties, which gives an empty element.
  TiXmlElement* properties = new TiXmlElement("user_properties");
  for (const auto& entry : object->userProperties) {
    TiXmlElement* property = new TiXmlElement("property");
    property->SetAttribute("key", entry.first);
    property->SetAttribute("value", entry.second);
    properties->LinkEndChild(property);
  }
  element->LinkEndChild(properties);
}

void SceneFile::fillXMLCameraAttributes(CameraObject* camera, TiXmlElement* element) {
  setFloatAttribute(element, "fov", camera->getFOV());
  setFloatAttribute(element, "near_clip", camera->getNearClipDistance());
  setFloatAttribute(element, "far_clip", camera->getFarClipDistance());
  element->SetAttribute("head_light", camera->getHeadLightStatus() ? "on" : "off");
  element->SetAttribute("gate", camera->getGateEnabled() ? "on" : "off");
  setFloatAttribute(element, "gate_height", camera->getGateHeight());
  setFloatAttribute(element, "gate_ratio", camera->getGateAspectRatio());
  // dynamic_cast of a null pointer gives null, so a camera without a controller, or with one of
  // another class, skips both blocks and gets none of their attributes.
  if (auto* flight = dynamic_cast<FreeFlightNavigation*>(camera->getNavigationController()))
    setFloatAttribute(element, "free_flight_speed", flight->speed);
  if (auto* follow = dynamic_cast<FollowObjectNavigation*>(camera->getNavigationController())) {
    // The target goes into the file as a name, since a pointer would mean nothing in a later run.
    element->SetAttribute("follow_node_target", follow->targetName);
    setFloatAttribute(element, "follow_node_offset_x", follow->offset[0]);
    setFloatAttribute(element, "follow_node_offset_y", follow->offset[1]);
    setFloatAttribute(element, "follow_node_offset_z", follow->offset[2]);
  }
  element->SetAttribute("navigation_mode", kNavigationNames[camera->getNavigationMode()]);
  element->SetAttribute("render_mode", kRenderModeNames[camera->getRenderMode()]);
}

void SceneFile::fillXMLLightAttributes(LightObject* light, TiXmlElement* element) {
  LightObject::LightType type = light->getType();
  // An unexpected type does not stop the save. The replacement is made in the local variable only,
  // the light object keeps its value, and whatever is not a spotlight for the renderer is written
  // as "point".
  if (type != LightObject::POINT && type != LightObject::SPOT) {
    context.logPrint("Un-handled light type!!!");
    // The renderer light kept its type: that is the type the light has.
    type = light->getOgreLight()->getType() == Ogre::Light::LT_SPOTLIGHT ? LightObject::SPOT
                                                                         : LightObject::POINT;
  }
  element->SetAttribute("type", type == LightObject::SPOT ? "spot" : "point");
  element->SetAttribute("status", light->getEnabled() ? "on" : "off");
  Color3 colour;
  light->getColor(colour);
  element->SetAttribute("color", clampedColourText(colour));
  setFloatAttribute(element, "range", light->getRange());
  // One vector carries the three attenuation terms: x constant, y linear, z quadratic.
  Vect3 terms;
  light->getAttenuation(terms);
  setFloatAttribute(element, "attenuation_constant", terms.x);
  setFloatAttribute(element, "attenuation_linear", terms.y);
  setFloatAttribute(element, "attenuation_quadric", terms.z);
  element->SetAttribute("trace_shadows", light->getTraceShadows() ? "true" : "false");
  // Written for point lights as well, so the spot settings are kept in the file whatever the type.
  setFloatAttribute(element, "spot_angle", light->getSpotAngle());
  setFloatAttribute(element, "spot_falloff", light->getSpotFalloff());
}

// Each point becomes a child element rather than an attribute, and their order in the file is the
// order along the path. A path without points adds nothing.
void SceneFile::fillXMLPathObjectAttributes(PathObject* path, TiXmlElement* element) {
  std::vector<Vect3> points;
  path->getPoints(points);
  for (const Vect3& p : points) appendTriplet(element, "point", p.x, p.y, p.z);
}

}  // namespace Pelmo
