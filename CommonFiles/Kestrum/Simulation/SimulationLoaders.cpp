// The loaders of the simulation: the human from its files, the scene, the wheelchair, the
// scenario, and the 3-D configuration file naming a whole set-up.
#include <fstream>
#include <string>

#include "Foundation/NodeUnderConstruction.h"
#include "Foundation/SimReadFiles.h"
#include "Foundation/SimXml.h"
#include "Human/Model/HumanModel.h"
#include "Human/Senses/VisionModel.h"
#include "Motion/Planning/CollisionAvoidanceManager.h"
#include "Motion/Wheelchair/WheelchairModel.h"
#include "Scene/SceneModel.h"
#include "Simulation/InterfaceUseEngine.h"
#include "Simulation/Simulation.h"
#include "Simulation/Tasks/TaskManager.h"
#include "Simulation/Tasks/TaskRule.h"
#include "Simulation/Tasks/TaskRuleResult.h"
#include "Simulation/WheelchairUser.h"

void Simulation::dropHalfBuiltHuman() {
  // Connected first, so that the node tree finds every part made so far and deletes it.
  KestrumNode::CleanUp();
  removeNode(m_humanModel);
}

bool Simulation::CreateHumanModel() {
  removeNode(m_humanModel);
  m_humanModel = new HumanModel();
  bool built = false;
  try {
    built = m_humanModel->Create(m_humanoidFile, m_avatarFile, m_dynamicsTrainerFile,
                                 m_userModelDefaultFile, m_userModelCurrentFile, m_avatarType);
  } catch (...) {
    // A fatal message that returned to the caller: no half-built human stays behind.
    dropHalfBuiltHuman();
    throw;
  }
  if (!built) {
    dropHalfBuiltHuman();
    return false;
  }
  KestrumNode::CleanUp();
  m_osgRoot->addChild(m_humanModel->GetOsgRepresentation());
  if (m_humanModel->GetVisionModel()) m_humanModel->GetVisionModel()->SetMode(m_mode);
  m_collisionManager->SetHumanModel(m_humanModel);
  giveSceneToHuman();
  // A user whose person uses a wheelchair gets the chair, which seats and disables the human.
  const bool chairLoaded = WheelchairUser::ProvideChair(*this);
  // A human seated in a standing wheelchair is disabled, as one that the chair finds when it is
  // loaded: its bones take no contacts.
  if (m_wheelchairModel && !chairLoaded) {
    m_wheelchairModel->SetHumanModel(m_humanModel);
    m_humanModel->SetEnabled(false);
  }
  KestrumNode::CleanUp();
  SimLogDependencyTree(m_humanModel);
  Reset();
  LoadScenarioFile();
  return true;
}

void Simulation::installScene(SceneModel* scene) {
  m_sceneModel = scene;
  m_osgRoot->addChild(scene->GetOsgSceneModelRoot());
  m_collisionManager->SetSceneModel(scene);
  giveSceneToHuman();
}

void Simulation::CreateSceneModel() {
  replaceTaskManager(true);
  removeNode(m_sceneModel);
  installScene(new SceneModel("empty_scene"));
  KestrumNode::CleanUp();
  SimLogDependencyTree(m_sceneModel);
  Reset();
}

bool Simulation::LoadSceneModel(const char* path) {
  // The guard deletes a half-read scene also when a fatal message comes back to the caller.
  NodeUnderConstruction<SceneModel> reading(new SceneModel(path));
  if (!reading->ParseXML(path)) return false;
  SceneModel* scene = reading.Release();
  removeNode(m_wheelchairModel);
  m_scenarioFile.clear();
  replaceTaskManager(true);
  removeNode(m_sceneModel);
  installScene(scene);
  KestrumNode::CleanUp();
  SimLogDependencyTree(m_sceneModel);
  Reset();
  return true;
}

bool Simulation::LoadScenarioFile() {
  if (m_scenarioFile.empty()) return false;
  if ((m_mode == 0 || m_mode == 1) && !m_sceneModel) {
    SimLogWarning("0571: scene model must be loaded before loading the scenario.\n");
    return false;
  }
  if (!m_humanModel) {
    SimLogWarning("0572: human model must be loaded before loading the simulation scenario.\n");
    return false;
  }
  if (m_mode != 0 && m_mode != 1) return loadInterfaceUseScenario();
  replaceTaskManager(true);
  m_taskManager->SetHumanModel(m_humanModel);
  m_taskManager->SetSceneModel(m_sceneModel);
  bool loaded = false;
  try {
    loaded = m_taskManager->LoadScenarioFile(m_scenarioFile.c_str());
  } catch (...) {
    // A fatal message that returned to the caller: no half-loaded manager stays behind.
    replaceTaskManager(false);
    throw;
  }
  if (!loaded) {
    replaceTaskManager(false);
    Reset();
    return false;
  }
  KestrumNode::CleanUp();
  SimLogDependencyTree(m_taskManager);
  Reset();
  return true;
}

void Simulation::replaceInterfaceUseEngine() {
  KestrumNode::CleanUp();
  if (m_guiEngine) removeNode(m_guiEngine->AsNode());
  m_guiEngine = nullptr;
  InterfaceUseEngine::Factory factory = InterfaceUseEngine::GetFactory();
  if (factory) m_guiEngine = factory(m_mode);
  KestrumNode::CleanUp();
}

bool Simulation::loadInterfaceUseScenario() {
  replaceInterfaceUseEngine();
  if (!m_guiEngine) {
    SimLogWarning("0721: The scenario \"" + m_scenarioFile +
                  "\" cannot be loaded: this build has no interface-use task engine.");
    return false;
  }
  m_guiEngine->SetHumanModel(m_humanModel);
  m_guiEngine->SetSceneModel(m_sceneModel);
  bool loaded = false;
  try {
    loaded = m_guiEngine->LoadGuiScenarioFile(m_scenarioFile);
  } catch (...) {
    // A fatal message that returned to the caller: no half-loaded engine stays behind.
    replaceInterfaceUseEngine();
    throw;
  }
  if (!loaded) {
    // The scenario's rules could not be assigned: an empty engine takes its place.
    replaceInterfaceUseEngine();
    Reset();
    return false;
  }
  KestrumNode::CleanUp();
  SimLogDependencyTree(m_guiEngine->AsNode());
  Reset();
  return true;
}

bool Simulation::ContainsGaitTypeScenario() const {
  if (!m_taskManager) return false;
  for (unsigned r = 0; r < m_taskManager->GetNumTaskRules(); ++r) {
    TaskRule* rule = m_taskManager->GetTaskRule(r);
    for (unsigned i = 0; i < rule->GetNumResults(); ++i)
      if (rule->GetResult(i)->GetType() == TaskRuleResult::Type_WalkToTarget) return true;
  }
  return false;
}

void Simulation::LoadWheelchairModel(const char* path) {
  removeNode(m_wheelchairModel);
  // The guard deletes a half-read chair when a fatal message comes back to the caller.
  NodeUnderConstruction<WheelchairModel> reading(new WheelchairModel());
  reading->CreateFromXmlFile(path);
  m_wheelchairModel = reading.Release();
  m_wheelchairModel->SetOdeMaxContacts(m_odeMaxContacts);
  if (m_sceneModel) m_wheelchairModel->SetSceneModel(m_sceneModel);
  if (m_humanModel) {
    m_wheelchairModel->SetHumanModel(m_humanModel);
    m_humanModel->SetEnabled(false);
  }
  KestrumNode::CleanUp();
  SimLogDependencyTree(m_wheelchairModel);
  Reset();
  m_osgRoot->addChild(m_wheelchairModel->GetOsgRepresentation());
}

void Simulation::RemoveWheelchairModel() {
  if (!m_wheelchairModel) {
    SimLogWarning("0655: A wheelchair model has not been loaded. So there's nothing to remove!");
    return;
  }
  removeNode(m_wheelchairModel);
}

namespace {

// The avatar model type named by a configuration value; unknown names leave the type.
void readAvatarType(const std::string& value, Cal3DModule::ModelType& type) {
  if (value == "Ramsis_Man") type = Cal3DModule::MT_RamsisMan;
  if (value == "QUELP_Woman") type = Cal3DModule::MT_QuelpWoman;
  if (value == "QUELP_Boy") type = Cal3DModule::MT_QuelpBoy;
}

}  // namespace

bool Simulation::ReadConfigurationFile3D(const char* path, Configuration3D& named) {
  SimReadFiles::Note(path);
  std::ifstream in(path);
  if (!in) {
    SimLogWarning(std::string("0716: The 3-D configuration file \"") + path +
                  "\" cannot be opened.");
    return false;
  }
  named = Configuration3D();
  std::string line;
  // Lines of any length; a carriage return of a file written elsewhere ends the line.
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string> parts = SimXml::SplitPattern(line, "=");
    if (parts.size() != 2) SimLogError("0715");
    const std::string& key = parts[0];
    const std::string& value = parts[1];
    if (key == "Avatar") named.avatar = value;
    if (key == "AvatarType") readAvatarType(value, named.avatarType);
    if (key == "VirtualUserModel") named.userModel = value;
    if (key == "Scene") named.scene = value;
    if (key == "Scenario") named.scenario = value;
    if (key == "Wheelchair") named.wheelchair = value;
  }
  return true;
}

bool Simulation::LoadConfigurationFile3D(const char* path) {
  Configuration3D named;
  if (!ReadConfigurationFile3D(path, named)) return false;
  const Cal3DModule::ModelType type =
      named.avatarType != Cal3DModule::MT_Undefined ? named.avatarType : m_avatarType;
  removeNode(m_taskManager);
  if (!named.avatar.empty()) SetHumanFile_AvatarXml(named.avatar.c_str(), type);
  if (!named.userModel.empty()) SetHumanFile_UserModelCurrent(named.userModel.c_str());
  if (!named.avatar.empty() || !named.userModel.empty()) CreateHumanModel();
  if (!named.scene.empty()) LoadSceneModel(named.scene.c_str());
  if (!named.wheelchair.empty()) LoadWheelchairModel(named.wheelchair.c_str());
  if (!named.scenario.empty()) {
    SetScenarioFile(named.scenario.c_str());
    LoadScenarioFile();
  }
  Reset();
  return true;
}
