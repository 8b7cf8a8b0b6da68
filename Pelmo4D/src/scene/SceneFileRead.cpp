// Scene file: reading.
#include <OgreException.h>
#include <OgreMatrix3.h>
#include <OgreQuaternion.h>
#include <OgreStringConverter.h>
#include <tinyxml.h>

#include <sstream>
#include <vector>

#include "core/EngineContext.h"
#include "core/OgreUtils.h"
#include "core/PelmoException.h"
#include "core/PelmoViewer.h"
#include "core/XmlFile.h"
#include "math/Color3.h"
#include "math/Rotation.h"
#include "math/Vect3.h"
#include "navigation/FollowObjectNavigation.h"
#include "navigation/FreeFlightNavigation.h"
#include "scene/CameraObject.h"
#include "scene/LightObject.h"
#include "scene/PathObject.h"
#include "scene/PelmoScene.h"
#include "scene/SceneFile.h"

namespace Pelmo {

namespace {

// The attribute's text, or null when absent.
const char* sceneAttribute(const TiXmlElement* element, const char* name) {
  // The text belongs to the XML document; copy it if it must outlive the document.
  return element->Attribute(name);
}

// A float read as a stream reads it; the value stays as it was when the text holds no number.
void readPlainFloat(const TiXmlElement* element, const char* name, float& value) {
  // Reads into a separate variable because a failed stream extraction can write 0 to its target.
  // Text after the number is ignored: "2.5 m" gives 2.5, while "abc" leaves the value alone.
  const char* text = element->Attribute(name);
  if (text == nullptr) return;
  std::istringstream in(text);
  float read = 0.0f;
  if (in >> read) value = read;
}

// The fallback is a copy that doubles as the result: an absent attribute and one without a number
// both return it unchanged.
float plainFloatOr(const TiXmlElement* element, const char* name, float fallback) {
  readPlainFloat(element, name, fallback);
  return fallback;
}

// "on"/"off" (or another pair) with a default; anything else throws the given reason.
bool readSwitch(const TiXmlElement* element, const char* name, bool fallback, const char* onWord,
                const char* offWord, const std::string& reasonBefore,
                const std::string& reasonAfter) {
  // Only an absent attribute gives the fallback. The words must match exactly, so "On" or an empty
  // text throws.
  const char* text = element->Attribute(name);
  if (text == nullptr) return fallback;
  const std::string value(text);
  if (value == onWord) return true;
  if (value == offWord) return false;
  throw PelmoException(reasonBefore + value + reasonAfter);
}

// The order matters: loadSceneTree adds an element's children kind by kind in this sequence.
const char* const kObjectKinds[] = {"object", "camera", "light", "path", "animated_object"};

// The top object of the file: its first "object" element, or else its first element of another
// object kind (a subtree saved with a camera, light, path or animated object on top); null when
// there is none.
TiXmlElement* topObjectElement(TiXmlElement* sceneElement) {
  // A plain "object" wins even when it stands later: with a "light" followed by an "object", the
  // object is the top. Only one element is returned, so further object elements beside it are not
  // loaded.
  if (TiXmlElement* plain = sceneElement->FirstChildElement("object")) return plain;
  for (TiXmlElement* e = sceneElement->FirstChildElement(); e != nullptr;
       e = e->NextSiblingElement())
    for (const char* kind : kObjectKinds)
      if (e->ValueStr() == kind) return e;
  return nullptr;
}

// A word's position is cast to NavigationMode, so the order must follow that enumeration, and
// loadCamera's loop bound of 5 must follow the length.
const char* const kNavigationWords[] = {"none", "viewer", "first_person", "free_flight",
                                        "follow_node"};
// Positions are cast to CameraObject::RenderMode in the same way; loadCamera's loop bound of 3
// goes with this list.
const char* const kRenderModeWords[] = {"solid", "wireframe", "points"};

}  // namespace

SceneFile::SceneFile(PelmoScene& scene_) : scene(scene_), context(*scene_.context) {}

// The null parent is never used, since only the merge branch of read() looks at it.
void SceneFile::load(const std::string& file) { read(file, true, nullptr); }

void SceneFile::merge(const std::string& file, SceneObject* parent) {
  // Checked before the file is opened, so a wrong parent costs no reading and makes no objects.
  if (!scene.containsObject(parent))
    throw PelmoException("This scene doesn't contain an object '" + parent->getName() + "'");
  read(file, false, parent);
}

void SceneFile::read(const std::string& file, bool replace, SceneObject* parent) {
  // The document owns every element and attribute text used below, so it has to live until the
  // tree is built.
  TiXmlDocument document;
  if (!loadXmlDocument(file, document))
    throw PelmoException("Exception loading '" + file + "' at line " +
                         std::to_string(document.ErrorRow()) + ": " + document.ErrorDesc());
  // An XML file without any root element takes the same error, with an empty name between the
  // quotes.
  TiXmlElement* root = document.RootElement();
  if (root == nullptr || std::string(root->Value()) != "scene")
    throw PelmoException("Root element must be named 'scene': found '" +
                         std::string(root != nullptr ? root->Value() : "") + "'");

  // Every scene setting is read and checked before anything changes.
  const char* nameText = sceneAttribute(root, "name");
  const std::string name = nameText != nullptr ? nameText : "unnamed";
  // An absent status means off; a present one must be exactly "on" or "off".
  bool ambientOn = false;
  if (const char* text = sceneAttribute(root, "ambient_light_status")) {
    if (std::string(text) != "on" && std::string(text) != "off")
      throw PelmoException("Invalid value for ambient_light_status");
    ambientOn = std::string(text) == "on";
  }
  const char* ambientText = sceneAttribute(root, "ambient_light_color");
  const Color3 ambient(ambientText != nullptr ? ambientText : "#ffffff");
  const bool sunOn =
      readSwitch(root, "sun_light_status", false, "on", "off", "Invalid light status '", "'");
  const char* sunText = sceneAttribute(root, "sun_light_color");
  const Color3 sun(sunText != nullptr ? sunText : "#ffffff");
  const float elevation = plainFloatOr(root, "sun_light_elevation", 0.0f);
  const float direction = plainFloatOr(root, "sun_light_direction", 0.0f);

  TiXmlElement* top = topObjectElement(root);
  if (top == nullptr) throw PelmoException("Missing root object element.");
  // Until it is attached or made the root, the tree belongs to no scene. If building fails,
  // loadSceneTree has already destroyed its part before the exception gets here.
  SceneObject* tree = nullptr;
  try {
    tree = loadSceneTree(top);
    // Only a load needs this: a file with a camera on top yields a plain "root" with the camera as
    // its child. A merge attaches the camera itself below the given parent.
    if (replace && tree->getObjectType() != SceneObject::OBJECT) {
      // A scene's root is a plain object: a typed top goes below one, as the writer puts it.
      SceneObject* holder = context.createObject("root");
      holder->addChild(tree);
      tree = holder;
    }
  } catch (const Ogre::Exception& e) {
    // A value the renderer refuses (a near clip of 0, say) fails the load like any other.
    throw PelmoException("Exception loading '" + file + "': " + e.getDescription());
  }

  // The settings were read and checked above for a merge too, so a bad one still stops it, but
  // their values are dropped here.
  if (!replace) {
    // A merged tree keeps its names; attaching it gives all of it the scene's physics world.
    scene.attachObject(tree, parent);
    return;
  }
  // The old scene is given up only here, after the file has been read and the new tree built.
  scene.clear();
  scene.setName(name);
  scene.setAmbientLightEnabled(ambientOn);
  scene.setAmbientLightColor(ambient);
  scene.setSunLightEnabled(sunOn);
  scene.setSunLightColor(sun);
  scene.setSunLightElevation(elevation);
  scene.setSunLightDirection(direction);
  // Has to come before joinRootToPhysics, which works on the scene's current root.
  scene.setRoot(tree);
  // The whole tree joins the scene's physics world, not only its top object.
  scene.joinRootToPhysics();
  // joinRootToPhysics gives the world to the root alone, so each child of the root is brought in
  // here, after the root has it.
  for (int i = 0; i < tree->getChildrenCount(); ++i)
    tree->getChild(i)->adoptPhysicsWorld(tree, true);
}

// Builds the element's object, then calls itself for the child elements and adds each finished
// subtree. Children come out grouped by kind: light A, object B, light C in the file become B, A,
// C.
SceneObject* SceneFile::loadSceneTree(TiXmlElement* element) {
  const std::string kind = element->Value();
  // Made by the viewer's unnamed creators (the object takes a generated number), then named from
  // the element: an element without a name gives an empty name. A camera's navigation mode is
  // the element's, set by loadCamera.
  PelmoViewer& viewer = *context.getViewer();
  SceneObject* object = nullptr;
  if (kind == "camera")
    object = viewer.createCamera();
  else if (kind == "light")
    object = viewer.createLight();
  else if (kind == "path")
    object = viewer.createPath();
  else if (kind == "animated_object")
    object = viewer.createAnimatedObject();
  else
    object = viewer.createObject();
  const char* nameText = element->Attribute("name");
  object->setName(nameText != nullptr ? nameText : "");
  // A child is added only once its own call has returned. A failing child thus destroys itself at
  // its own level, and this level then destroys the object with the children already added, so
  // nothing is destroyed twice.
  try {
    // The common attributes are read for every kind, before those of the camera, light or path.
    loadObject(object, element);
    if (kind == "camera") loadCamera(static_cast<CameraObject*>(object), element);
    if (kind == "light") loadLight(static_cast<LightObject*>(object), element);
    if (kind == "path") loadPath(static_cast<PathObject*>(object), element);
    // Children grouped by kind, each kind in document order.
    for (const char* childKind : kObjectKinds)
      for (TiXmlElement* child = element->FirstChildElement(childKind); child != nullptr;
           child = child->NextSiblingElement(childKind))
        object->addChild(loadSceneTree(child));
  } catch (...) {
    context.destroyObject(object);  // with the children built so far
    // Rethrows the original exception, so read() can still recognise one from Ogre and add the
    // file name.
    throw;
  }
  return object;
}

void SceneFile::loadObject(SceneObject* object, TiXmlElement* element) {
  if (const char* mesh = element->Attribute("mesh_file")) object->loadMesh(mesh);
  // Without the attribute neither show() nor hide() is called and the object stays as it was
  // created.
  if (element->Attribute("visible") != nullptr) {
    if (readSwitch(element, "visible", true, "true", "false", "Invalid value '",
                   "' for 'visible' attribute"))
      object->show();
    else
      object->hide();
  }
  if (element->Attribute("cast_shadows") != nullptr)
    object->setCastShadows(readSwitch(element, "cast_shadows", false, "true", "false",
                                      "Invalid value '", "' for 'cast_shadows' attribute"));
  // Starts from the object's current gain, so an absent or unreadable attribute writes the same
  // value back.
  float gain = object->getAudioGain();
  readPlainFloat(element, "audio_gain", gain);
  object->setAudioGain(gain);
  // Files of earlier writers name the roll-off "audio_rolloff"; both names are read.
  float rollOff = object->getAudioRollOff();
  // The second read wins when both hold a number: audio_rolloff 2 and roll_off 3 give 3. If
  // roll_off is unreadable, the 2 stays.
  readPlainFloat(element, "audio_rolloff", rollOff);
  readPlainFloat(element, "roll_off", rollOff);
  object->setAudioRollOff(rollOff);
  if (const char* data = element->Attribute("user_data")) object->setUserData(data);

  // A missing element means no offset, and it is set explicitly. Rotation and scaling likewise
  // fall back to the identity and to 1 on each axis.
  Vect3 translation(0, 0, 0);
  if (TiXmlElement* t = element->FirstChildElement("translation")) loadXYZTriplet(translation, t);
  object->setTranslation(translation);
  // Passes the new position on when the object has physics enabled; the rotation is set
  // afterwards, so the same step is repeated after it.
  if (object->isPhysicsEnabled()) object->positionToPhysics();
  Rotation rotation(0, 0, 0, 1);
  if (TiXmlElement* r = element->FirstChildElement("rotation")) loadRotation(rotation, r);
  object->setRotation(rotation);
  if (object->isPhysicsEnabled()) object->positionToPhysics();
  Vect3 scaling(1, 1, 1);
  if (TiXmlElement* s = element->FirstChildElement("scaling")) loadXYZTriplet(scaling, s);
  object->setScaling(scaling);

  // Only the first "user_properties" element is read. Its properties are set in document order; an
  // empty value is accepted, a missing one is not.
  if (TiXmlElement* properties = element->FirstChildElement("user_properties"))
    for (TiXmlElement* p = properties->FirstChildElement("property"); p != nullptr;
         p = p->NextSiblingElement("property")) {
      const char* key = p->Attribute("key");
      if (key == nullptr) throw PelmoException("Missing 'key' attribute in element 'property'");
      const char* value = p->Attribute("value");
      if (value == nullptr) throw PelmoException("Missing 'value' attribute in element 'property'");
      object->setUserProperty(key, value);
    }
}

void SceneFile::loadCamera(CameraObject* camera, TiXmlElement* element) {
  // Field of view and clip distances are set only when given, so the camera otherwise keeps its
  // own. Head light, gate and modes are set in any case, from defaults when absent.
  float number = 0.0f;
  if (const char* text = element->Attribute("fov")) {
    stringToNumber(text, number);
    camera->setFOV(number);
  }
  if (const char* text = element->Attribute("near_clip")) {
    stringToNumber(text, number);
    camera->setNearClipDistance(number);
  }
  if (const char* text = element->Attribute("far_clip")) {
    stringToNumber(text, number);
    camera->setFarClipDistance(number);
  }
  camera->setHeadLightStatus(
      readSwitch(element, "head_light", false, "on", "off", "Invalid head_light status '", "'"));
  camera->setGateEnabled(
      readSwitch(element, "gate", false, "on", "off", "Invalid gate status '", "'"));
  // The gate's height and ratio are applied even when the gate is off, so they are in place if it
  // is enabled later.
  float gateHeight = 0.75f;
  if (const char* text = element->Attribute("gate_height")) stringToNumber(text, gateHeight);
  camera->setGateHeight(gateHeight);
  float gateRatio = 1.33f;
  if (const char* text = element->Attribute("gate_ratio")) stringToNumber(text, gateRatio);
  camera->setGateAspectRatio(gateRatio);

  const char* modeText = element->Attribute("navigation_mode");
  const std::string modeWord = modeText != nullptr ? modeText : "none";
  // Stays -1 when no word matches. "first_person" gives 2, an absent attribute counts as "none"
  // and gives 0.
  int mode = -1;
  for (int i = 0; i < 5; ++i)
    if (modeWord == kNavigationWords[i]) mode = i;
  if (mode < 0) throw PelmoException("Unknown navigation mode named '" + modeWord + "'");
  // Tested before the mode is set, because the target's name is taken from this attribute further
  // down without another check.
  if (mode == NavigationController::FOLLOW_OBJECT &&
      element->Attribute("follow_node_target") == nullptr)
    throw PelmoException(
        "Missing 'follow_node_target' attribute while using follow_target navigation mode");
  // Must precede the two casts below, which look at the camera's current navigation controller and
  // read only the attributes that fit it.
  camera->setNavigationMode(static_cast<NavigationController::NavigationMode>(mode));
  // Text that is no number gives a speed of 0, the default of Ogre's parseReal; an absent
  // attribute leaves the speed alone.
  if (auto* flight = dynamic_cast<FreeFlightNavigation*>(camera->getNavigationController()))
    if (const char* text = element->Attribute("free_flight_speed"))
      flight->speed = Ogre::StringConverter::parseReal(text);
  if (auto* follow = dynamic_cast<FollowObjectNavigation*>(camera->getNavigationController())) {
    // The target is kept by name and not looked up here, so it may be an object that comes later
    // in the file.
    follow->targetName = element->Attribute("follow_node_target");
    follow->offset[0] = plainFloatOr(element, "follow_node_offset_x", 0.0f);
    follow->offset[1] = plainFloatOr(element, "follow_node_offset_y", 0.0f);
    follow->offset[2] = plainFloatOr(element, "follow_node_offset_z", 0.0f);
  }

  const char* renderText = element->Attribute("render_mode");
  const std::string renderWord = renderText != nullptr ? renderText : "solid";
  int render = -1;
  for (int i = 0; i < 3; ++i)
    if (renderWord == kRenderModeWords[i]) render = i;
  if (render < 0) throw PelmoException("Unknown render_mode named '" + renderWord + "'");
  camera->setRenderMode(static_cast<CameraObject::RenderMode>(render));
}

// Every property is set, so a light element without attributes gives an enabled white point light
// with range 1000. The spot values are set for point lights as well.
void SceneFile::loadLight(LightObject* light, TiXmlElement* element) {
  const char* typeText = element->Attribute("type");
  const std::string type = typeText != nullptr ? typeText : "point";
  if (type == "point")
    light->setType(LightObject::POINT);
  else if (type == "spot")
    light->setType(LightObject::SPOT);
  else
    throw PelmoException("Invalid light type '" + type + "'");
  // An absent status means on, unlike trace_shadows below, where absent means off.
  light->setEnabled(
      readSwitch(element, "status", true, "on", "off", "Invalid light status '", "'"));
  const char* colour = element->Attribute("color");
  light->setColor(Color3(colour != nullptr ? colour : "white"));
  light->setRange(plainFloatOr(element, "range", 1000.0f));
  // The defaults 1, 0, 0 leave only the constant term, so the light does not fade with distance
  // inside its range.
  light->setAttenuation(Vect3(plainFloatOr(element, "attenuation_constant", 1.0f),
                              plainFloatOr(element, "attenuation_linear", 0.0f),
                              plainFloatOr(element, "attenuation_quadric", 0.0f)));
  light->setSpotAngle(plainFloatOr(element, "spot_angle", 1.57f));
  light->setSpotFalloff(plainFloatOr(element, "spot_falloff", 0.0f));
  light->setTraceShadows(readSwitch(element, "trace_shadows", false, "true", "false",
                                    "Invalid 'trace_shadows' value '", "'"));
}

void SceneFile::loadPath(PathObject* path, TiXmlElement* element) {
  // Points are gathered in document order and given to the path in one go, after their number has
  // been checked.
  std::vector<Vect3> points;
  for (TiXmlElement* p = element->FirstChildElement("point"); p != nullptr;
       p = p->NextSiblingElement("point")) {
    Vect3 point;
    loadXYZTriplet(point, p);
    points.push_back(point);
  }
  if (points.empty()) throw PelmoException("Missing 'point' children in 'path' element");
  if (points.size() < 2) throw PelmoException("A Path MUST have at least 2 points");
  path->setPoints(points);
}

// All three attributes must be present, but one without a number counts as 0: x="a", y="2", z="3"
// gives (0, 2, 3). The output is written only after the last check, so a malformed triplet leaves
// it unchanged.
void SceneFile::loadXYZTriplet(Vect3& out, TiXmlElement* element) {
  const char* names[] = {"x", "y", "z"};
  float values[3] = {0.0f, 0.0f, 0.0f};
  for (int i = 0; i < 3; ++i) {
    if (element->Attribute(names[i]) == nullptr) throw PelmoException("Malformed xyz triplet");
    readPlainFloat(element, names[i], values[i]);
  }
  out.set(values[0], values[1], values[2]);
}

// Accepts three notations and takes the first whose attributes are all present: quaternion, axis
// with angle in radians, then three angles in radians. An incomplete set is skipped, and if none
// is complete the element is refused.
void SceneFile::loadRotation(Rotation& out, TiXmlElement* element) {
  const auto has = [element](std::initializer_list<const char*> names) {
    for (const char* name : names)
      if (element->Attribute(name) == nullptr) return false;
    return true;
  };
  if (has({"qx", "qy", "qz", "qw"})) {
    out = Rotation(plainFloatOr(element, "qx", 0.0f), plainFloatOr(element, "qy", 0.0f),
                   plainFloatOr(element, "qz", 0.0f), plainFloatOr(element, "qw", 1.0f));
  } else if (has({"axisX", "axisY", "axisZ", "angle"})) {
    // The axis may have another length than 1, but Ogre's quaternion expects a unit axis, hence
    // the normalised copy. Axis (0, 0, 2) with angle 3.1416 becomes (0, 0, 1) and gives about (0,
    // 0, 1, 0) as x, y, z, w.
    const Ogre::Vector3 axis(plainFloatOr(element, "axisX", 0.0f),
                             plainFloatOr(element, "axisY", 0.0f),
                             plainFloatOr(element, "axisZ", 0.0f));
    const Ogre::Quaternion q(Ogre::Radian(plainFloatOr(element, "angle", 0.0f)),
                             axis.normalisedCopy());
    out = Rotation(q.x, q.y, q.z, q.w);
  } else if (has({"angleX", "angleY", "angleZ"})) {
    // Ogre takes these angles in the order Y, X, Z, as its function name says, so X and Y are
    // swapped on purpose. An angleY of 1.5708 alone gives about (0, 0.707, 0, 0.707) as x, y, z,
    // w.
    Ogre::Matrix3 m;
    m.FromEulerAnglesYXZ(
        Ogre::Radian(Ogre::StringConverter::parseReal(element->Attribute("angleY"))),
        Ogre::Radian(Ogre::StringConverter::parseReal(element->Attribute("angleX"))),
        Ogre::Radian(Ogre::StringConverter::parseReal(element->Attribute("angleZ"))));
    const Ogre::Quaternion q(m);
    out = Rotation(q.x, q.y, q.z, q.w);
  } else {
    throw PelmoException("Malformed rotation element");
  }
}

}  // namespace Pelmo
