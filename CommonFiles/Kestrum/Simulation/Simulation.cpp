#include "Simulation/Simulation.h"

#include <ode/ode.h>

#include "Foundation/NodeUnderConstruction.h"
#include "Foundation/ViewContext.h"
#include "Scene/SceneModel.h"

Simulation::Simulation(std::string name, Mode mode)
    : KestrumNode(CT_Simulation),
      m_mode(0),
      m_sceneModel(nullptr),
      m_humanModel(nullptr),
      m_wheelchairModel(nullptr),
      m_camera(nullptr),
      m_screenShotCallback(new AdvanceScreenShotCallback) {
  if (KestrumNode::t_root) SimLogError("0560");
  KestrumNode::t_root = this;
  m_simulationPtr = this;

  m_name = name;
  m_mode = mode;
  m_osgRoot = new osg::Group;

  m_osgTmp = new osg::Group;
  m_osgRoot->addChild(m_osgTmp.get());
  m_osgLabels = new osg::Group;
  m_osgRoot->addChild(m_osgLabels.get());
  ViewContext::Current().SetGroups(m_osgTmp.get(), m_osgLabels.get());

  // Lets the contact pass tell the simulation's own space.
  if (m_odeSpaceGlobal)
    dGeomSetData(reinterpret_cast<dGeomID>(m_odeSpaceGlobal),
                 new ODEGeomUserData(this, GetNodeClassTypeStr()));
}

Simulation::~Simulation() {
  m_osgRoot->removeChildren(0, m_osgRoot->getNumChildren());

  if ((m_mode == 0 || m_mode == 1) && m_sceneModel) {
    m_sceneModel->setFlagRemovedRecursive();
    KestrumNode::CleanUp();
  }

  SimLogDependencyTree(this);
  SimLog("Simulation is terminated. Thank you!\n");
  ViewContext::Current().SetGroups(nullptr, nullptr);
  ViewContext::Current().SetCamera(nullptr);

  if (m_odeSpaceGlobal) {
    dGeomID space = reinterpret_cast<dGeomID>(m_odeSpaceGlobal);
    delete static_cast<ODEGeomUserData*>(dGeomGetData(space));
    dGeomSetData(space, nullptr);
  }
}

void Simulation::CreateSceneModel() {
  if (m_sceneModel) {
    m_sceneModel->setFlagRemovedRecursive();
    KestrumNode::CleanUp();
  }
  m_sceneModel = new SceneModel("empty_scene");
  m_osgRoot->addChild(m_sceneModel->GetOsgSceneModelRoot());
  KestrumNode::CleanUp();
  Reset();
}

bool Simulation::LoadSceneModel(const char* path) {
  NodeUnderConstruction<SceneModel> reading(new SceneModel(path));
  if (!reading->ParseXML(path)) return false;
  SceneModel* scene = reading.Release();
  if (m_sceneModel) {
    m_sceneModel->setFlagRemovedRecursive();
    KestrumNode::CleanUp();
  }
  m_sceneModel = scene;
  m_osgRoot->addChild(scene->GetOsgSceneModelRoot());
  KestrumNode::CleanUp();
  Reset();
  return true;
}

void Simulation::Update() {
  if (m_sceneModel) m_sceneModel->Update();
}

void Simulation::Reset() {
  if (m_sceneModel) m_sceneModel->Reset();
}

void Simulation::SetCamera(platform::Camera* camera) {
  m_camera = camera;
  ViewContext::Current().SetCamera(camera);
  if (m_camera) m_camera->AddPostDrawCallback(*m_screenShotCallback);
}

void Simulation::TakeScreenshot(std::string name, bool depth) {
  m_screenShotCallback->SetNameToOutput(name);
  m_screenShotCallback->SetArmed(true);
  m_screenShotCallback->SetImageMode(depth ? 1 : 0);
}

void Simulation::connectPersonal() {
  SetNodeName(m_name);
  if (m_sceneModel) m_sceneModel->SetNodeParent(this);
}

void Simulation::validatePersonal(std::stringstream&, std::stringstream&) {}

void Simulation::informRemovalOf(KestrumNode*& node) {
  if (!node || node->GetNodeClassType() != CT_SceneModel) return;
  if (node != m_sceneModel) SimLogError("0557");
  m_osgRoot->removeChild(m_sceneModel->GetOsgSceneModelRoot());
  m_sceneModel = nullptr;
}

void Simulation::connectOdeGeometryPersonal() {
  if (!m_sceneModel) return;
  setOdeParentSpace(m_odeSpaceGlobal,
                    reinterpret_cast<dGeomID>(m_sceneModel->GetOdeSpaceStaticObjects()));
  setOdeParentSpace(m_odeSpaceGlobal,
                    reinterpret_cast<dGeomID>(m_sceneModel->GetOdeSpaceMoveableObjects()));
}
