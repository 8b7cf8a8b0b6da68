#include "Simulation/Simulation.h"

#include <ode/ode.h>
#include <osg/Camera>

#include "Body/DataConfiguration.h"
#include "Camera/OrbitMotionModel.h"
#include "Foundation/OSGShapeCreator.h"
#include "Foundation/ViewContext.h"
#include "Human/Model/HumanModel.h"
#include "Motion/IK/BoneIKChain.h"
#include "Motion/IK/BoneIKManager.h"
#include "Motion/Planning/CollisionAvoidanceManager.h"
#include "Motion/Walk/GaitModule.h"
#include "Motion/Wheelchair/WheelchairModel.h"
#include "Scene/SceneModel.h"
#include "Simulation/InterfaceUseEngine.h"
#include "Simulation/Tasks/TaskManager.h"
#include "Simulation/WheelchairUser.h"

namespace {

// The three coloured unit axes at the origin.
osg::ref_ptr<osg::Group> makeWorldAxes() {
  osg::ref_ptr<osg::Group> axes = new osg::Group;
  axes->setName("Simulation_World_Axes");
  axes->setNodeMask(0x100);
  const osg::Vec3d origin(0, 0, 0);
  axes->addChild(
      OSGShapeCreator::CreateOSGLine("", origin, osg::Vec3d(1, 0, 0), osg::Vec4d(1, 0, 0, 1), 1.0));
  axes->addChild(
      OSGShapeCreator::CreateOSGLine("", origin, osg::Vec3d(0, 1, 0), osg::Vec4d(0, 1, 0, 1), 1.0));
  axes->addChild(
      OSGShapeCreator::CreateOSGLine("", origin, osg::Vec3d(0, 0, 1), osg::Vec4d(0, 0, 1, 1), 1.0));
  return axes;
}

// A small half-transparent box with an axis cross, two metres above the origin.
osg::ref_ptr<osg::MatrixTransform> makeTargetBox() {
  osg::ref_ptr<osg::MatrixTransform> box =
      OSGShapeCreator::CreateOSGBox("Simulation_targetBox", osg::Vec3d(0, 0, 0),
                                    osg::Vec3d(0.03, 0.03, 0.03), osg::Vec4d(1, 1, 1, 0.5));
  box->setNodeMask(0x4000);
  box->addChild(OSGShapeCreator::CreateAxis(0.5, 0.015));
  box->preMult(osg::Matrix::translate(0, 0, 2));
  return box;
}

// The human's chain that a host moves when it sets the left arm by hand.
const char* const kManualArmChain = "IKChain_LeftArm_manual_set";

}  // namespace

Simulation::Simulation(std::string name, Mode mode)
    : KestrumNode(CT_Simulation),
      m_mode(0),
      m_sceneModel(nullptr),
      m_humanModel(nullptr),
      m_wheelchairModel(nullptr),
      m_collisionManager(nullptr),
      m_taskManager(nullptr),
      m_avatarType(Cal3DModule::MT_Undefined),
      m_odeContactGroup(nullptr),
      m_odeMaxContacts(0),
      m_camera(nullptr),
      m_cameraMotionModel(nullptr),
      m_screenShotCallback(new AdvanceScreenShotCallback) {
  if (KestrumNode::t_root) SimLogError("0560");
  KestrumNode::t_root = this;
  m_simulationPtr = this;

  m_name = name;
  m_mode = mode;
  m_osgRoot = new osg::Group;
  m_osgAxes = makeWorldAxes();
  m_osgRoot->addChild(m_osgAxes.get());
  if (m_mode == 0 || m_mode == 1) {
    m_taskManager = new TaskManager();
    m_osgRoot->addChild(m_taskManager->GetOsgGraphics());
  } else if (InterfaceUseEngine::Factory factory = InterfaceUseEngine::GetFactory()) {
    // The interface-use engine of the mode; making it sets the interface-use time step.
    m_guiEngine = factory(m_mode);
  }

  m_odeContactGroup = dJointGroupCreate(0);
  SetOdeMaxContacts(4);

  m_collisionManager = new CollisionAvoidanceManager();
  m_osgRoot->addChild(m_collisionManager->GetOsgGraphics());

  m_osgTargetBox = makeTargetBox();
  m_osgRoot->addChild(m_osgTargetBox.get());

  m_osgTmp = new osg::Group;
  m_osgRoot->addChild(m_osgTmp.get());
  m_osgLabels = new osg::Group;
  m_osgRoot->addChild(m_osgLabels.get());
  ViewContext::Current().SetGroups(m_osgTmp.get(), m_osgLabels.get());
  buildStatusDisplay();

  // Lets the contact pass tell the simulation's own space.
  if (m_odeSpaceGlobal)
    dGeomSetData(reinterpret_cast<dGeomID>(m_odeSpaceGlobal),
                 new ODEGeomUserData(this, GetNodeClassTypeStr()));
}

Simulation::~Simulation() {
  // Linked first: the removals below find only nodes in the tree, and a node never linked (the
  // task manager of a simulation that loaded nothing) would otherwise be left behind. Nothing is
  // rebuilt or drawn while the simulation goes: at process exit the text library may already be
  // torn down, and a label made then could wait for ever.
  KestrumNode::CleanUpForTeardown();
  m_osgRoot->removeChildren(0, m_osgRoot->getNumChildren());
  delete m_collisionManager;
  m_collisionManager = nullptr;

  // In every mode: the interface-use modes load scenes, task managers and humans as well, and
  // nothing else deletes them. The wheelchair first: it keeps a pointer to the scene.
  dropNode(m_wheelchairModel);
  dropNode(m_taskManager);
  dropNode(m_sceneModel);
  dropNode(m_humanModel);
  if (m_guiEngine) dropNode(m_guiEngine->AsNode());

  SimLogDependencyTree(this);
  SimLog("Simulation is terminated. Thank you!\n");
  ViewContext::Current().SetGroups(nullptr, nullptr);
  ViewContext::Current().SetCamera(nullptr);

  if (m_odeSpaceGlobal) {
    dGeomID space = reinterpret_cast<dGeomID>(m_odeSpaceGlobal);
    delete static_cast<ODEGeomUserData*>(dGeomGetData(space));
    dGeomSetData(space, nullptr);
  }
  if (m_odeContactGroup) dJointGroupDestroy(m_odeContactGroup);
  // Nothing may reach the simulation through the process-wide pointers once it is gone.
  if (KestrumNode::t_root == this) KestrumNode::t_root = nullptr;
  if (m_simulationPtr == this) m_simulationPtr = nullptr;
}

void Simulation::removeNode(KestrumNode* node) {
  if (!node) return;
  node->setFlagRemovedRecursive();
  KestrumNode::CleanUp();
}

void Simulation::dropNode(KestrumNode* node) {
  if (!node) return;
  node->setFlagRemovedRecursive();
  KestrumNode::CleanUpForTeardown();
}

void Simulation::replaceTaskManager(bool drawn) {
  // Connected first, so that the node tree finds every task and rule a stopped load left.
  KestrumNode::CleanUp();
  removeNode(m_taskManager);
  m_taskManager = new TaskManager();
  if (drawn) m_osgRoot->addChild(m_taskManager->GetOsgGraphics());
  KestrumNode::CleanUp();
}

void Simulation::giveSceneToHuman() {
  if (!m_sceneModel || !m_humanModel) return;
  m_humanModel->SetSceneOdeSpaces(m_sceneModel->GetOdeSpaceStaticObjects(),
                                  m_sceneModel->GetOdeSpaceMoveableObjects());
  // The gait module plans its walks on a floor graph of this scene.
  if (GaitModule* gait = m_humanModel->GetGaitModule()) gait->SetSceneModel(m_sceneModel);
}

void Simulation::Update() {
  if (m_sceneModel) m_sceneModel->Update();
  if (m_mode != 0 && m_mode != 1) {
    if (m_guiEngine) {
      m_guiEngine->setCascadeMode(m_cascadeMode);
      m_guiEngine->Run();
    }
    return;
  }
  if (m_humanModel) m_humanModel->Update();
  if (m_wheelchairModel) {
    WheelchairUser::AdvanceDrive(*this);
    m_wheelchairModel->Update();
  }
  if (m_taskManager) m_taskManager->Run();
  updateManualArmSet();
  refreshStatusText();
}

void Simulation::updateManualArmSet() {
  if (!m_bMovingLeftArmByHand || !m_humanModel || !m_humanModel->GetIKManager()) return;
  BoneIKChain* chain = m_humanModel->GetIKManager()->GetChain(kManualArmChain);
  if (!chain) return;
  chain->ComputeIK(30, false);
  if (GetParam(SP_CollisionAvoidance) == 1.0) {
    DataConfiguration own(chain->GetConfiguration());
    chain->ApplyConfiguration(&own);
  }
}

void Simulation::DeactivateManualArmSet() {
  if (!m_bMovingLeftArmByHand) return;
  BoneIKChain* chain = m_humanModel && m_humanModel->GetIKManager()
                           ? m_humanModel->GetIKManager()->GetChain(kManualArmChain)
                           : nullptr;
  if (chain) m_humanModel->ApplyConfiguration(chain->GetConfiguration());
  m_bMovingLeftArmByHand = false;
}

bool Simulation::RunStep(bool force) {
  const double step = GetGlobalTimeStep();
  if (m_mode != 0 && m_mode != 1) {
    m_globalTime += step;
    return true;
  }
  const bool running = m_taskManager && m_taskManager->GetCurrentState() == TaskManager::Running;
  if (force || running) {
    dWorldStep(m_odeWorldGlobal, step);
    RunCollisionCheck(m_odeSpaceGlobal, false);
    m_globalTime += step;
  }
  m_osgStatusText->setColor(statusColour());
  return true;
}

void Simulation::Reset() {
  SimLog("Simulation reset\n");
  m_globalTime = 0;
  if (m_sceneModel) m_sceneModel->Reset();
  if (m_humanModel) m_humanModel->Reset(nullptr);
  if (m_wheelchairModel) m_wheelchairModel->Reset();
  if (m_taskManager) m_taskManager->Reset();
  if (m_guiEngine) m_guiEngine->Reset();
  m_actions.clear();
  m_pathDeviations.clear();
  m_mouseImage.release();
  m_collisionManager->Reset();
  m_osgTmp->removeChildren(0, m_osgTmp->getNumChildren());
  // The avatar shows while a task model is loaded.
  if (m_taskManager) setVisibleAvatar(m_taskManager->GetRootTask() != nullptr);
  if (m_odeContactGroup) dJointGroupEmpty(m_odeContactGroup);
}

void Simulation::SetCamera(platform::Camera* camera, platform::OrbitMotionModel* motionModel) {
  m_camera = camera;
  ViewContext::Current().SetCamera(camera);
  m_cameraMotionModel = motionModel;
  if (m_cameraMotionModel) {
    m_cameraMotionModel->SetAngularRate(33.0);
    m_cameraMotionModel->SetLinearRate(-5.0);
    m_cameraMotionModel->SetDistance(1.0);
    m_cameraMotionModel->SetEnabled(true);
  }
  if (!m_camera) return;
  // Near and far planes stay where the host put them.
  if (m_camera->GetOSGCamera())
    m_camera->GetOSGCamera()->setComputeNearFarMode(osg::CullSettings::DO_NOT_COMPUTE_NEAR_FAR);
  m_camera->GetTransform(m_cameraTransform);
  m_camera->AddPostDrawCallback(*m_screenShotCallback);
}

void Simulation::SetCameraTransform(double x, double y, double z, double h, double p, double r) {
  m_cameraTransform.SetTranslation(
      osg::Vec3d(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)));
  m_cameraTransform.SetRotation(
      osg::Vec3d(static_cast<float>(h), static_cast<float>(p), static_cast<float>(r)));
  if (m_camera) m_camera->SetTransform(m_cameraTransform);
}

void Simulation::TakeScreenshot(std::string name, bool depth) {
  m_screenShotCallback->SetNameToOutput(name);
  m_screenShotCallback->SetArmed(true);
  m_screenShotCallback->SetImageMode(depth ? 1 : 0);
}

void Simulation::connectPersonal() {
  SetNodeName(m_name);
  if (m_sceneModel) m_sceneModel->SetNodeParent(this);
  if (m_humanModel) m_humanModel->SetNodeParent(this);
  if (m_wheelchairModel) m_wheelchairModel->SetNodeParent(this);
  if (m_taskManager) m_taskManager->SetNodeParent(this);
  if (m_guiEngine) m_guiEngine->AsNode()->SetNodeParent(this);
}

void Simulation::validatePersonal(std::stringstream&, std::stringstream&) {}

void Simulation::informRemovalOf(KestrumNode*& node) {
  if (!node) return;
  switch (node->GetNodeClassType()) {
    case CT_SceneModel:
      if (m_taskManager && m_taskManager->GetRootTask() && !m_taskManager->IsFlaggedRemoved())
        SimLogError("0573: Cannot erase scene model when task manager contains tasks.");
      if (node != m_sceneModel) SimLogError("0557");
      m_osgRoot->removeChild(m_sceneModel->GetOsgSceneModelRoot());
      m_sceneModel = nullptr;
      if (m_collisionManager) m_collisionManager->SetSceneModel(nullptr);
      // The chair would otherwise keep measuring its floor on the deleted scene.
      if (m_wheelchairModel) m_wheelchairModel->SetSceneModel(nullptr);
      break;
    case CT_HumanModel:
      if (node != m_humanModel) SimLogError("0558");
      m_osgRoot->removeChild(m_humanModel->GetOsgRepresentation());
      m_humanModel = nullptr;
      if (m_collisionManager) m_collisionManager->SetHumanModel(nullptr);
      if (m_taskManager) m_taskManager->SetHumanModel(nullptr);
      // The interface-use engine holds the human's cognitive model runner.
      if (m_guiEngine) m_guiEngine->SetHumanModel(nullptr);
      // The chair would otherwise keep seating the deleted human.
      if (m_wheelchairModel) m_wheelchairModel->SetHumanModel(nullptr);
      break;
    case CT_WheelchairModel:
      if (node != m_wheelchairModel) SimLogError("0609");
      m_osgRoot->removeChild(m_wheelchairModel->GetOsgRepresentation());
      m_wheelchairModel = nullptr;
      break;
    case CT_TaskManager:
      if (node != m_taskManager) break;
      m_osgRoot->removeChild(m_taskManager->GetOsgGraphics());
      m_taskManager = nullptr;
      break;
    case CT_GUITaskManager:
      if (m_guiEngine && node == m_guiEngine->AsNode()) m_guiEngine = nullptr;
      break;
    default:
      break;
  }
}

void Simulation::connectOdeGeometryPersonal() {
  if (m_sceneModel) {
    setOdeParentSpace(m_odeSpaceGlobal,
                      reinterpret_cast<dGeomID>(m_sceneModel->GetOdeSpaceStaticObjects()));
    setOdeParentSpace(m_odeSpaceGlobal,
                      reinterpret_cast<dGeomID>(m_sceneModel->GetOdeSpaceMoveableObjects()));
  }
  // The wheelchair places its own space (WheelchairModel::connectOdeGeometryPersonal).
  if (m_humanModel)
    setOdeParentSpace(m_odeSpaceGlobal,
                      reinterpret_cast<dGeomID>(m_humanModel->GetOdeSpaceHuman()));
}

void Simulation::SetEnableCreationOfDebugElements(bool on) {
  KestrumObject::SetEnableCreationOfDebugElements(on);
  SimLog(on ? "Enabling creation of debugging elements.\n"
            : "Disabling creation of debugging elements.\n");
}
