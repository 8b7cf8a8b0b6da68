#pragma once
// What the simulation needs of its interface-use task engine (modes 2 and 3), declared here
// because the engine lives in the layer above: creating one for a mode, loading a scenario into
// it, running and resetting it, and the data the interface-use log draws and writes. The engine
// layer installs the factory; without one the simulation has no interface-use engine.
//
// The engine is a node of the simulation tree and deleted through it. Raises no message.
#include <string>
#include <vector>

#include <opencv2/core/types.hpp>

#include "CopyPolicy.h"

class HumanModel;
class KestrumNode;
class SceneModel;

class InterfaceUseEngine {
 public:
  typedef InterfaceUseEngine* (*Factory)(int mode);

  InterfaceUseEngine() = default;
  VANTOR_DEFAULT_COPY_AND_MOVE(InterfaceUseEngine);
  virtual ~InterfaceUseEngine() = default;

  // The engine as a node of the simulation tree.
  virtual KestrumNode* AsNode() = 0;
  virtual void SetHumanModel(HumanModel* human) = 0;
  virtual void SetSceneModel(SceneModel* scene) = 0;
  // Reads the scenario; false when its rules cannot be assigned.
  virtual bool LoadGuiScenarioFile(const std::string& path) = 0;
  virtual void Run() = 0;
  virtual void Reset() = 0;
  virtual void setCascadeMode(bool on) = 0;
  // 0 not started, 1 running, 2 all tasks completed, 3 a task failed.
  virtual int GetRunState() const = 0;
  virtual void SetRunState(int state) = 0;

  virtual const std::string& GetTaskModelFileName() const = 0;
  virtual const std::vector<cv::Rect>& getMouseROIS() const = 0;
  virtual const std::vector<cv::Point>& getMousePresses() const = 0;
  // The screen size in pixels, from the engine's input service.
  virtual void GetScreenSize(int& width, int& height) const = 0;
  // The optimal points of every mouse path, path by path.
  virtual std::vector<std::vector<cv::Point>> GetOptimalMousePaths() const = 0;

  // The factory the simulation uses for modes 2 and 3 (installed by the engine's layer).
  static void SetFactory(Factory factory);
  static Factory GetFactory();
};
