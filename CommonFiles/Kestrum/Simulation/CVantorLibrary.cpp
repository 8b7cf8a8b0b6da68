/*
 * Puts a flat set of calls in front of the simulation: they go on to m_simulation, or through its
 * human model to that human's vision or hearing model. Init has to run first, because it creates
 * the simulation and the human that the forwarding calls dereference. The human is looked up anew
 * on each call, so one rebuilt by LoadUserModel is used from the next call on. For an eye or ear,
 * the input is handed over first, then the update for that channel is called, then the results are
 * read.
 */
#include "Simulation/CVantorLibrary.h"

#include <string>

#include <opencv2/core.hpp>

#include "Foundation/KestrumNode.h"
#include "Foundation/KestrumObject.h"
#include "Human/Model/HumanModel.h"
#include "Human/Senses/HearingModel.h"
#include "Human/Senses/VisionModel.h"
#include "Scene/SceneModel.h"
#include "Simulation/Tasks/TaskManager.h"

// Ending the log acts on the whole library, not on this facade alone, so destroying any facade
// ends it, even one that never ran Init.
CVantorLibrary::~CVantorLibrary() {
  // Deleted while the log is still open, so that the simulation's destruction can write to it. The
  // pointer is null if Init never ran, which delete accepts.
  delete m_simulation;
  // Logs "Simulation End." and closes the log.
  KestrumObject::EndSimulation();
}

CVantorLibrary& CVantorLibrary::Instance() {
  static CVantorLibrary instance;
  return instance;
}

void CVantorLibrary::Init(Simulation::Mode mode) {
  // One simulation per process: refused before anything is reset, so that a fatal handler that
  // returns to the host leaves the living simulation, its log, parameters and rigid-body world
  // as they were.
  if (KestrumNode::t_root) KestrumObject::SimLogError("0560");
  m_simulation = nullptr;
  // A scene node set before Init is dropped here, so SetScene belongs after it.
  m_scene = nullptr;
  KestrumObject::Initialize();
  m_simulation = new Simulation("MySim", mode);
  KestrumObject::SetSimulationLevel(1);
  KestrumObject::SetParam(KestrumObject::SP_BodyCollidesWithStatic, 0);
  KestrumObject::SetParam(KestrumObject::SP_BodyCollidesWithMoveable, 0);
  KestrumObject::SetParam(KestrumObject::SP_CollisionAvoidance, 0);
  // The human's files are named before CreateHumanModel, which builds the human from them. The
  // paths are relative, so the Data folder must be reachable from where the host runs.
  m_simulation->SetHumanFile_HumanoidXml("Data/Humanoid.xml");
  m_simulation->SetHumanFile_AvatarXml("Data/Avatars/ManModel_Marine/Man.xml",
                                       Cal3DModule::MT_RamsisMan);
  m_simulation->SetHumanFile_DynamicsTrainer("Data/humanoid_dynamicsTrainer.xml");
  m_simulation->SetHumanFile_UserModelDefault("Data/UserModels/UserModel6 - Default.usi");
  // Default and current start on the same file; LoadUserModel later changes only the current one.
  m_simulation->SetHumanFile_UserModelCurrent("Data/UserModels/UserModel6 - Default.usi");
  m_simulation->CreateHumanModel();
  m_simulation->Reset();
  m_visualSimulation = false;
}

HumanModel* CVantorLibrary::GetHumanModel() { return m_simulation->GetHumanModel(); }

bool CVantorLibrary::LoadUserModel(const char* path) {
  m_simulation->SetHumanFile_UserModelCurrent(path);
  return m_simulation->CreateHumanModel();
}

bool CVantorLibrary::LoadSceneModel(const char* path) { return m_simulation->LoadSceneModel(path); }

void CVantorLibrary::SaveSceneModel(const char* path) {
  m_simulation->GetSceneModel()->SaveXML(path);
}

bool CVantorLibrary::LoadSimScenario(const char* path) {
  m_simulation->SetScenarioFile(path);
  return m_simulation->LoadScenarioFile();
}

void CVantorLibrary::SaveSimScenario(const char* path) {
  TaskManager* manager = m_simulation->GetTaskManager();
  if (manager) manager->SaveScenarioToXml(path);
}

void CVantorLibrary::SetVisionInput(int channel, const cv::Mat& image) {
  VisionModel* vision = GetHumanModel()->GetVisionModel();
  if (vision->SetInputImage(channel, image)) return;
  // A frame that does not fit the eye's image would leave the eye seeing its previous frame.
  const cv::Mat eye = vision->GetVisionImage(channel);
  // Gives width, height and element type, such as "640 x 480 CV_8UC3" for a colour frame of 480
  // rows and 640 columns.
  const auto describe = [](const cv::Mat& m) {
    return std::to_string(m.cols) + " x " + std::to_string(m.rows) + " " +
           cv::typeToString(m.type());
  };
  KestrumObject::SimLogError("0894: the frame for eye " + std::to_string(channel) + " is " +
                             describe(image) + ", the eye's image " + describe(eye));
}

// Only a bare pointer arrives, without size or type, so the comparison behind "0894" does not take
// place; matching the eye's layout is up to the caller.
void CVantorLibrary::SetVisionData(int channel, unsigned char* data) {
  GetHumanModel()->GetVisionModel()->SetInputData(channel, data);
}

unsigned char* CVantorLibrary::GetVisionData(int channel) {
  return GetHumanModel()->GetVisionModel()->GetVisionData(channel);
}

void CVantorLibrary::SetVisionField(int channel, float a, float b) {
  GetHumanModel()->GetVisionModel()->SetVisualField(channel, a, b);
}

cv::Mat CVantorLibrary::GetVisionImage(int channel) {
  return GetHumanModel()->GetVisionModel()->GetVisionImage(channel);
}

cv::Mat CVantorLibrary::GetScotomaImage(int channel) {
  return GetHumanModel()->GetVisionModel()->GetScotomaImage(channel);
}

void CVantorLibrary::UpdateVision(int channel) {
  GetHumanModel()->GetVisionModel()->Update(channel);
}

// The size counts floats, not bytes: 1024 stands for a buffer of 4096 bytes. The cast converts
// nothing, so the data must already be floats.
void CVantorLibrary::SetHearingData(int channel, void* data, int size) {
  GetHumanModel()->GetHearingModel()->SetInputData(channel, static_cast<const float*>(data), size);
}

void* CVantorLibrary::GetHearingData(int channel) {
  return GetHumanModel()->GetHearingModel()->GetHearingData(channel);
}

void CVantorLibrary::UpdateHearing(int channel) {
  GetHumanModel()->GetHearingModel()->Update(channel);
}

double CVantorLibrary::GetHearingAttribute(int channel, int index) {
  return GetHumanModel()->GetHearingModel()->GetAttribute(channel, index);
}

double CVantorLibrary::GetEQBand(int channel, int band) {
  return GetHumanModel()->GetHearingModel()->GetBand(channel, band);
}

// Each call makes another facade with no simulation until its own Init, which is refused while
// another simulation lives.
extern "C" CVantor* GetVantorInstance() { return new CVantorLibrary(); }
extern "C" CVantor* GetVantorLibrary() { return GetVantorInstance(); }
