#pragma once
// The single entry object of the simulation-core library. Init starts the library (log,
// parameters, rigid-body world), creates the one Simulation "MySim" and the default virtual human
// from the files under Data/; the loads and saves go to the simulation, the images and sound
// buffers to the human's vision and hearing models. Owns the simulation (deleted with the facade,
// which then ends the library log); the scene node is only held. Neither copied nor moved: two
// facades would delete one simulation twice.
//
// Numbered messages: Init raises "0560" (fatal) when a simulation already lives; SetVisionInput
// raises "0894" (fatal) for a frame of another size or type than the eye's image; the loads raise
// what the simulation's loaders raise. The pass-throughs need Init (and a human) first.
#include "Simulation/CVantor.h"

class CVantorLibrary : public CVantor {
 public:
  // Owns the simulation: a copy would delete it twice.
  VANTOR_NO_COPY_NO_MOVE(CVantorLibrary);
  CVantorLibrary() = default;
  virtual ~CVantorLibrary();

  // The process-wide facade, built on the first call and destroyed at process exit.
  static CVantorLibrary& Instance();

  void Init(Simulation::Mode mode) override;
  void SetScene(osg::MatrixTransform* scene) override { m_scene = scene; }
  osg::MatrixTransform* GetScene() override { return m_scene; }
  // Replaces the pointer without deleting the previous simulation.
  void SetSimulation(Simulation* simulation) override { m_simulation = simulation; }
  Simulation* GetSimulation() override { return m_simulation; }
  HumanModel* GetHumanModel() override;

  // Sets the current user model (the default one stays) and rebuilds the human.
  bool LoadUserModel(const char* path) override;
  bool LoadSceneModel(const char* path) override;
  void SaveSceneModel(const char* path) override;
  bool LoadSimScenario(const char* path) override;
  // Writes the task manager's scenario (nothing in modes without one); a file that cannot be
  // written is the warning "0870".
  void SaveSimScenario(const char* path) override;

  // Copies the image into the eye's input image; another size or type is the fatal "0894", which
  // names both.
  void SetVisionInput(int channel, const cv::Mat& image) override;
  void SetVisionData(int channel, unsigned char* data) override;
  unsigned char* GetVisionData(int channel) override;
  void SetVisionField(int channel, float a, float b) override;
  cv::Mat GetVisionImage(int channel) override;
  cv::Mat GetScotomaImage(int channel);
  void UpdateVision(int channel) override;

  // The sound buffer holds size float samples.
  void SetHearingData(int channel, void* data, int size) override;
  void* GetHearingData(int channel) override;
  void UpdateHearing(int channel) override;
  double GetHearingAttribute(int channel, int index) override;
  double GetEQBand(int channel, int band) override;

  void EnableVisualSimulation() override { m_visualSimulation = true; }
  void DisableVisualSimulation() override { m_visualSimulation = false; }
  bool isVisualSimulationEnabled() override { return m_visualSimulation; }
  void EnableHearingSimulation() { m_hearingSimulation = true; }
  void DisableHearingSimulation() { m_hearingSimulation = false; }
  bool isHearingSimulationEnabled() { return m_hearingSimulation; }

 private:
  Simulation* m_simulation = nullptr;
  osg::MatrixTransform* m_scene = nullptr;
  bool m_visualSimulation = false;
  bool m_hearingSimulation = false;
};

// A new facade (not the process-wide one) for a host that loads the library by name; the caller
// deletes it as a CVantorLibrary.
extern "C" CVantor* GetVantorInstance();
extern "C" CVantor* GetVantorLibrary();
