// The scene's operations on typed objects (paths and lights) and on its file.
#include "core/EngineContext.h"
#include "core/PelmoException.h"
#include "scene/LightObject.h"
#include "scene/PathObject.h"
#include "scene/PelmoScene.h"
#include "scene/SceneFile.h"

namespace Pelmo {

namespace {
// The objects of the list that are of kind T, in the list's order.
template <typename T>
void keepOfKind(const std::vector<SceneObject*>& objects, std::vector<T*>& out) {
  out.clear();
  for (SceneObject* object : objects)
    if (T* typed = dynamic_cast<T*>(object)) out.push_back(typed);
}
}  // namespace

PathObject* PelmoScene::createPath(const std::string& objectName, SceneObject* parent) {
  checkParent(parent);
  PathObject* path = context->createPath(objectName);
  parent->addChild(path);
  return path;
}

PathObject* PelmoScene::createPath(const std::string& objectName) {
  PathObject* path = context->createPath(objectName);
  root->addChild(path);
  return path;
}

PathObject* PelmoScene::searchPath(const std::string& wanted) {
  PathObject* path = dynamic_cast<PathObject*>(searchObject(wanted));
  if (path == nullptr) throw PelmoException("The object named '" + wanted + "' is not a Path");
  return path;
}

void PelmoScene::listPaths(std::vector<PathObject*>& out) {
  std::vector<SceneObject*> objects;
  listObjects(objects);
  keepOfKind(objects, out);
}

LightObject* PelmoScene::createLight(const std::string& objectName, SceneObject* parent) {
  checkParent(parent);
  LightObject* light = context->createLight(objectName);
  parent->addChild(light);
  return light;
}

LightObject* PelmoScene::createLight(const std::string& objectName) {
  LightObject* light = context->createLight(objectName);
  root->addChild(light);
  return light;
}

LightObject* PelmoScene::searchLight(const std::string& wanted) {
  LightObject* light = dynamic_cast<LightObject*>(searchObject(wanted));
  if (light == nullptr) throw PelmoException("The object named '" + wanted + "' is not a light");
  return light;
}

void PelmoScene::listLights(std::vector<LightObject*>& out) {
  std::vector<SceneObject*> objects;
  listObjects(objects);
  keepOfKind(objects, out);
}

void PelmoScene::switchObjectLights(bool shown) {
  std::vector<LightObject*> lights;
  listLights(lights);
  for (LightObject* light : lights) light->setOgreEnabled(shown && light->getEnabled());
}

void PelmoScene::loadScene(const std::string& file) { SceneFile(*this).load(file); }

void PelmoScene::saveScene(const std::string& file, SceneObject* object) {
  SceneFile(*this).save(file, object);
}

void PelmoScene::mergeScene(const std::string& file, SceneObject* parent) {
  SceneFile(*this).merge(file, parent);
}

}  // namespace Pelmo
