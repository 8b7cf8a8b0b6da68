#pragma once
// The root of a simulation and the only root node of the library's node tree. It owns the
// scene-graph root under which the temporary drawings and the node labels hang, and holds the
// view camera given by the host or the editor. It fills in the process's view context with the two
// groups and the camera, which is how the lower layers reach them.
#include <sstream>
#include <string>

#include <osg/Group>
#include <osg/ref_ptr>

#include "Foundation/AdvanceScreenShotCallback.h"
#include "Foundation/KestrumNode.h"
#include "Foundation/KestrumObject.h"

class Simulation : public KestrumObject, public KestrumNode {
 public:
  // 0 and 1 run 3-D tasks; 2 runs interface-use tasks, 3 the same marked immersive. Any other
  // value behaves as 2 and 3 do.
  typedef int Mode;

  // A second simulation in one process is the fatal error "0560"; otherwise this one becomes the
  // node tree's root and the current simulation for the rest of the process.
  Simulation(std::string name, Mode mode);
  VANTOR_NO_COPY_NO_MOVE(Simulation);
  // In modes 0 and 1 the scene model is removed through the node tree first; in the other modes
  // the owned nodes are left.
  ~Simulation() override;

  std::string GetName() { return m_name; }
  const Mode& GetMode() { return m_mode; }

  // Replaces the scene by a new, empty one named "empty_scene" (its drawing under the
  // simulation's) and resets the simulation.
  void CreateSceneModel();
  // Reads the scene file into a new scene model (named with the path). False when the file names
  // no graphics file: the current scene stays. Otherwise the current scene is removed through the
  // node tree, the new one installed (its drawing under the simulation's) and the simulation
  // reset. Every other failure of the file is fatal.
  bool LoadSceneModel(const char* path);
  // One update of the owned models: the scene model first.
  void Update();
  // Resets the owned models: the scene model first.
  void Reset();

  SceneModel* GetSceneModel() { return m_sceneModel; }
  HumanModel* GetHumanModel() { return m_humanModel; }
  WheelchairModel* GetWheelchairModel() { return m_wheelchairModel; }

  osg::Group* GetOsgRepresentation() { return m_osgRoot.get(); }
  // Other parts of the library hang temporary debug drawings here.
  osg::Group* GetOsgTmp() { return m_osgTmp.get(); }
  // The node tree hangs the node labels here.
  osg::Group* GetOsgLabels() { return m_osgLabels.get(); }

  // The view camera handed over by the host or the editor; not owned; null until set. The
  // simulation's screenshot callback runs after every frame the camera draws.
  platform::Camera* GetCamera() { return m_camera; }
  void SetCamera(platform::Camera* camera);
  // Writes the next frame the camera draws to the named file: the depth image when depth is
  // true, else the colour image. Without a camera nothing is written.
  void TakeScreenshot(std::string name, bool depth);

 protected:
  void connectPersonal() override;
  void validatePersonal(std::stringstream& errors, std::stringstream& warnings) override;
  // Forgets a removed scene model ("0557" for a scene model that is not this simulation's).
  void informRemovalOf(KestrumNode*& node) override;
  // The scene model's two collision spaces go into the process-wide space.
  void connectOdeGeometryPersonal() override;

 private:
  std::string m_name;
  Mode m_mode;
  SceneModel* m_sceneModel;
  HumanModel* m_humanModel;
  WheelchairModel* m_wheelchairModel;
  osg::ref_ptr<osg::Group> m_osgRoot;
  osg::ref_ptr<osg::Group> m_osgTmp;
  osg::ref_ptr<osg::Group> m_osgLabels;
  platform::Camera* m_camera;
  osg::ref_ptr<AdvanceScreenShotCallback> m_screenShotCallback;
};
