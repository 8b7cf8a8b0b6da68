#pragma once
// The library's entry interface: the operations a host calls on the facade, in a fixed order.
// Pure, without data; images cross as cv::Mat (a header sharing the pixels). Implemented by
// CVantorLibrary, which says what each call raises.
#include <opencv2/core/mat.hpp>

#include "CopyPolicy.h"
#include "Simulation/Simulation.h"

namespace osg {
class MatrixTransform;
}

class CVantor {
 public:
  VANTOR_DEFAULT_COPY_AND_MOVE(CVantor);
  CVantor() = default;
  virtual void Init(Simulation::Mode mode) = 0;
  virtual void SetScene(osg::MatrixTransform* scene) = 0;
  virtual void SetSimulation(Simulation* simulation) = 0;
  virtual bool LoadUserModel(const char* path) = 0;
  virtual bool LoadSceneModel(const char* path) = 0;
  virtual void SaveSceneModel(const char* path) = 0;
  virtual bool LoadSimScenario(const char* path) = 0;
  virtual void SaveSimScenario(const char* path) = 0;
  virtual void SetVisionInput(int channel, const cv::Mat& image) = 0;
  virtual void SetVisionData(int channel, unsigned char* data) = 0;
  virtual unsigned char* GetVisionData(int channel) = 0;
  virtual void SetVisionField(int channel, float a, float b) = 0;
  virtual cv::Mat GetVisionImage(int channel) = 0;
  virtual void UpdateVision(int channel) = 0;
  virtual Simulation* GetSimulation() = 0;
  virtual HumanModel* GetHumanModel() = 0;
  virtual osg::MatrixTransform* GetScene() = 0;
  virtual void EnableVisualSimulation() = 0;
  virtual void DisableVisualSimulation() = 0;
  virtual bool isVisualSimulationEnabled() = 0;
  virtual void SetHearingData(int channel, void* data, int size) = 0;
  virtual void* GetHearingData(int channel) = 0;
  virtual void UpdateHearing(int channel) = 0;
  virtual double GetHearingAttribute(int channel, int index) = 0;
  virtual double GetEQBand(int channel, int band) = 0;

 protected:
  // Hosts delete the facade as a CVantorLibrary.
  ~CVantor() = default;
};
