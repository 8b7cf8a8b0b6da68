#pragma once
#include <string>

#include "Support/CopyPolicy.h"

class TiXmlElement;

namespace Pelmo {

class CameraObject;
class EngineContext;
class LightObject;
class PathObject;
class PelmoScene;
class Rotation;
class SceneObject;
class Vect3;

// Reader and writer of the scene file: an XML document with root "scene" (the scene's name, sun
// and ambient light) holding one tree of object elements ("object", "camera", "light", "path",
// "animated_object"). PelmoScene::loadScene, saveScene and mergeScene use it; it owns nothing
// beyond a call.
//
// A load reads the whole file and builds the whole tree before the scene is touched: a file that
// fails leaves the scene as it was and the objects built so far are destroyed. Every failure
// throws PelmoException with one of: "Exception loading '<file>' at line <n>: <description>",
// "Exception loading '<file>': <description>" (a value the renderer refuses),
// "Root element must be named 'scene': found '<name>'", "Missing root object element.",
// "Invalid light status '<v>'", "Invalid value for ambient_light_status", "Invalid value '<v>'
// for 'visible' attribute", "Invalid value '<v>' for 'cast_shadows' attribute", "Missing 'key'
// attribute in element 'property'", "Missing 'value' attribute in element 'property'",
// "Malformed xyz triplet", "Malformed rotation element", "Invalid head_light status '<v>'",
// "Invalid gate status '<v>'", "Missing 'follow_node_target' attribute while using follow_target
// navigation mode", "Unknown navigation mode named '<v>'", "Unknown render_mode named '<v>'",
// "Invalid light type '<v>'", "Invalid 'trace_shadows' value '<v>'", "Missing 'point' children
// in 'path' element", "A Path MUST have at least 2 points", "Exception parsing string '<v>'",
// "Object '<name>' is not in this scene.", "Exception saving to file '<file>': <description>".
//
// Each object read (loaded or merged, of any kind) is made by the viewer's unnamed creators, so
// it takes one of the viewer's generated "object_N" numbers before it gets the element's name,
// also when the read fails later.
class SceneFile {
 public:
  // Refers to its scene and context only; every load, merge and save makes its own reader.
  VANTOR_NO_COPY_NO_MOVE(SceneFile);
  explicit SceneFile(PelmoScene& scene);

  // The file's top object is its first "object" element, or else its first camera, light, path
  // or animated object element (the top of a subtree saved by older writers).
  //
  // Replaces the scene's settings and object tree by the file's; a typed top object goes below a
  // new plain root object named "root", as the writer puts it.
  void load(const std::string& file);
  // Reads the file's object tree (its scene settings are checked, not applied) and attaches its
  // top object below the parent, which must be in the scene: "This scene doesn't contain an
  // object '<name>'".
  void merge(const std::string& file, SceneObject* parent);
  // Writes the scene's settings and the subtree of the object (the root when null). A top object
  // that is not a plain object is written below a plain "root" object, so that the file loads.
  void save(const std::string& file, SceneObject* object);

 private:
  // Reading: the whole file is read before the scene changes.
  void read(const std::string& file, bool replace, SceneObject* parent);
  SceneObject* loadSceneTree(TiXmlElement* element);
  // Also reads an animated object, which has nothing of its own (no loadAnimatedObject).
  void loadObject(SceneObject* object, TiXmlElement* element);
  void loadCamera(CameraObject* camera, TiXmlElement* element);
  void loadLight(LightObject* light, TiXmlElement* element);
  void loadPath(PathObject* path, TiXmlElement* element);
  static void loadXYZTriplet(Vect3& out, TiXmlElement* element);
  static void loadRotation(Rotation& out, TiXmlElement* element);
  // Writing. Triplets and rotations go straight into element attributes: there are no
  // XYZTripletToXML and RotationToXML text writers. fillXMLObjectAttributes also writes an
  // animated object (no fillXMLAnimatedObjectAttributes).
  TiXmlElement* objectsTreeToXML_R(SceneObject* object);
  void fillXMLObjectAttributes(SceneObject* object, TiXmlElement* element);
  void fillXMLCameraAttributes(CameraObject* camera, TiXmlElement* element);
  void fillXMLLightAttributes(LightObject* light, TiXmlElement* element);
  void fillXMLPathObjectAttributes(PathObject* path, TiXmlElement* element);

  PelmoScene& scene;
  EngineContext& context;
};

}  // namespace Pelmo
