// The scene's operations on typed objects (paths, lights and animated objects) and on its file.
#include "core/EngineContext.h"
#include "core/PelmoException.h"
#include "scene/AnimatedObject.h"
#include "scene/LightObject.h"
#include "scene/PathObject.h"
#include "scene/PelmoScene.h"
#include "scene/SceneFile.h"

namespace Pelmo {

namespace {
// The objects of the list that are of kind T, in the list's order.
template <typename T>
void keepOfKind(const std::vector<SceneObject*>& objects, std::vector<T*>& out) {
  // Earlier contents go first, so a caller can reuse one vector for repeated listings.
  out.clear();
  // The dynamic_cast also keeps classes derived from T, and drops null entries along with other
  // kinds.
  for (SceneObject* object : objects)
    if (T* typed = dynamic_cast<T*>(object)) out.push_back(typed);
}
}  // namespace

namespace {
// The found object as kind T; throws "The object named '<name>' is not <what>" otherwise.
template <typename T>
T* foundAsKind(SceneObject* found, const std::string& wanted, const char* what) {
  // A null pointer also casts to null, so it ends in the same exception. Asking for a path "Lamp"
  // that is a light gives "The object named 'Lamp' is not a Path".
  T* typed = dynamic_cast<T*>(found);
  if (typed == nullptr) throw PelmoException("The object named '" + wanted + "' is not " + what);
  return typed;
}

// Hangs a new object below the parent as its last child and hands it back.
template <typename T>
T* hungBelow(T* made, SceneObject* parent) {
  // Returning T* instead of SceneObject* lets the create methods hand on the typed pointer without
  // a cast.
  parent->addChild(made);
  return made;
}
}  // namespace

// The parent is checked before the path is made, so a parent that checkParent refuses leaves no
// unattached path behind.
PathObject* PelmoScene::createPath(const std::string& objectName, SceneObject* parent) {
  checkParent(parent);
  return hungBelow(context->createPath(objectName), parent);
}

// The parent is the scene's own root, so no parent check is needed.
PathObject* PelmoScene::createPath(const std::string& objectName) {
  return hungBelow(context->createPath(objectName), root);
}

PathObject* PelmoScene::searchPath(const std::string& wanted) {
  return foundAsKind<PathObject>(searchObject(wanted), wanted, "a Path");
}

void PelmoScene::listPaths(std::vector<PathObject*>& out) {
  std::vector<SceneObject*> objects;
  listObjects(objects);
  keepOfKind(objects, out);
}

LightObject* PelmoScene::createLight(const std::string& objectName, SceneObject* parent) {
  checkParent(parent);
  return hungBelow(context->createLight(objectName), parent);
}

LightObject* PelmoScene::createLight(const std::string& objectName) {
  return hungBelow(context->createLight(objectName), root);
}

LightObject* PelmoScene::searchLight(const std::string& wanted) {
  return foundAsKind<LightObject>(searchObject(wanted), wanted, "a light");
}

// Lists every object first and then filters by kind, so the lights keep the order listObjects
// gives.
void PelmoScene::listLights(std::vector<LightObject*>& out) {
  std::vector<SceneObject*> objects;
  listObjects(objects);
  keepOfKind(objects, out);
}

AnimatedObject* PelmoScene::createAnimated(const std::string& objectName, SceneObject* parent) {
  checkParent(parent);
  return hungBelow(context->createAnimatedObject(objectName), parent);
}

AnimatedObject* PelmoScene::createAnimated(const std::string& objectName) {
  return hungBelow(context->createAnimatedObject(objectName), root);
}

AnimatedObject* PelmoScene::searchAnimatedObject(const std::string& wanted) {
  return foundAsKind<AnimatedObject>(searchObject(wanted), wanted, "an AnimatedObject");
}

void PelmoScene::listAnimatedObjects(std::vector<AnimatedObject*>& out) {
  std::vector<SceneObject*> objects;
  listObjects(objects);
  keepOfKind(objects, out);
}

// Combines the switch with each light's own setting, which is only read here. With one enabled and
// one disabled light, shown = false turns both off and shown = true turns on only the first.
void PelmoScene::switchObjectLights(bool shown) {
  std::vector<LightObject*> lights;
  listLights(lights);
  for (LightObject* light : lights) light->setOgreEnabled(shown && light->getEnabled());
}

// The SceneFile is a temporary that lives for this one call, so no reading state carries over to
// the next.
void PelmoScene::loadScene(const std::string& file) { SceneFile(*this).load(file); }

void PelmoScene::saveScene(const std::string& file, SceneObject* object) {
  SceneFile(*this).save(file, object);
}

void PelmoScene::mergeScene(const std::string& file, SceneObject* parent) {
  SceneFile(*this).merge(file, parent);
}

}  // namespace Pelmo
