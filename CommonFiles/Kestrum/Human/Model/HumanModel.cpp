#include "Human/Model/HumanModel.h"

#include "Body/BoneJointManager.h"
#include "Body/BoneManager.h"
#include "Human/Avatar/Cal3DModule.h"
#include "Motion/IK/BoneIKManager.h"

HumanModel::HumanModel()
    : KestrumNode(CT_HumanModel),
      m_enabled(true),
      m_osgRoot(new osg::Group()),
      m_boneManager(new BoneManager(this)),
      m_jointManager(new BoneJointManager(this)),
      m_ikManager(new BoneIKManager(this)),
      m_cal3DModule(new Cal3DModule()) {
  m_osgRoot->setName("HumanModel");
  m_osgRoot->addChild(m_cal3DModule->GetOsgGraphics());
  m_ikManager->SetNodeParent(this);
}

void HumanModel::connectPersonal() { m_ikManager->SetNodeParent(this); }

HumanModel::~HumanModel() {
  delete m_boneManager;
  delete m_jointManager;
  m_ikManager->SetNodeParent(nullptr);
  delete m_ikManager;
  m_osgRoot->removeChild(m_cal3DModule->GetOsgGraphics());
  delete m_cal3DModule;
}
