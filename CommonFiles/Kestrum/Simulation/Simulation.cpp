#include "Simulation/Simulation.h"

#include <ode/ode.h>

#include "Scene/SceneModel.h"

Simulation::Simulation(std::string name, Mode mode)
    : KestrumNode(CT_Simulation),
      m_mode(0),
      m_sceneModel(nullptr),
      m_humanModel(nullptr),
      m_wheelchairModel(nullptr),
      m_camera(nullptr) {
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

  // Lets the contact pass tell the simulation's own space.
  if (m_odeSpaceGlobal)
    dGeomSetData(reinterpret_cast<dGeomID>(m_odeSpaceGlobal),
                 new ODEGeomUserData(this, GetNodeClassTypeStr()));
}

Simulation::~Simulation() {
  m_osgRoot->removeChildren(0, m_osgRoot->getNumChildren());

  SimLogDependencyTree(this);
  SimLog("Simulation is terminated. Thank you!\n");

  if (m_odeSpaceGlobal) {
    dGeomID space = reinterpret_cast<dGeomID>(m_odeSpaceGlobal);
    delete static_cast<ODEGeomUserData*>(dGeomGetData(space));
    dGeomSetData(space, nullptr);
  }
}

bool Simulation::LoadSceneModel(const char* path) {
  SceneModel* scene = new SceneModel(path);
  if (!scene->ParseXML(path)) {
    delete scene;
    return false;
  }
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
