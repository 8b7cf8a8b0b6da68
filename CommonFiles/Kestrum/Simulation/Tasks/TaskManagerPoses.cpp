// The predefined poses of the task manager and the readers of posture files.
#include <memory>

#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>

#include "Body/BoneJointManager.h"
#include "Body/DataPredefined.h"
#include "Body/ExpPosture.h"
#include "Foundation/SimXml.h"
#include "Human/Model/HumanModel.h"
#include "Simulation/Tasks/NodeLists.h"
#include "Simulation/Tasks/TaskManager.h"

namespace {

// Poses read from a file and not listed yet; deleted when the reader stops early.
struct PendingPoses {
  PendingPoses() = default;
  // The destructor deletes the pending poses: a copy would delete them twice.
  VANTOR_NO_COPY_NO_MOVE(PendingPoses);
  ~PendingPoses() {
    for (DataPredefined* pose : poses) delete pose;
  }
  std::vector<DataPredefined*> poses;
};

// A pose as the human stands now, every joint ignored until something names it.
DataPredefined* copyOfHumanPose(HumanModel* human) {
  DataPredefined* pose = new DataPredefined(human->GetJointManager()->GetDataConfiguration());
  for (unsigned i = 0; i < pose->GetNumJoints(); ++i)
    pose->GetJointData(i)->SetHumanModelIgnore(true);
  return pose;
}

}  // namespace

void TaskManager::AddPose(DataPredefined* pose) {
  if (GetPose(pose->GetName())) SimLogError("0480");
  m_poses.push_back(pose);
}

void TaskManager::RemovePose(DataPredefined* pose, bool quiet) {
  if (!tasks::EraseFirst(m_poses, pose) && !quiet) SimLogError("0481");
}

DataPredefined* TaskManager::GetPose(const std::string& name) const {
  for (DataPredefined* pose : m_poses)
    if (pose->GetName() == name) return pose;
  return nullptr;
}

DataPredefined* TaskManager::readPoseElement(xercesc::DOMElement* element) {
  std::unique_ptr<DataPredefined> pose(copyOfHumanPose(m_humanModel));
  pose->SetFromXml(element);
  pose->UpdateLocalTransforms();
  pose->UpdateGlobalTransforms();
  return pose.release();
}

void TaskManager::parsePoseElement(xercesc::DOMElement* element) {
  std::unique_ptr<DataPredefined> pose(readPoseElement(element));
  AddPose(pose.get());
  pose.release();
}

void TaskManager::LoadPostureFile(const char* path) {
  m_postureFile = path ? path : "";
  if (m_postureFile.empty()) SimLogError("A584");
  if (!m_humanModel || !m_sceneModel) SimLogError("A329");
  SimXml::InitializeXml();
  xercesc::XercesDOMParser parser;
  xercesc::DOMElement* root = SimXml::GetXmlFileRootElement(parser, m_postureFile, 0);
  if (!root) SimLogError("A328");

  // Every pose is read and checked before the list changes.
  PendingPoses read;
  for (xercesc::DOMElement* pose : SimXml::GetSubElements(root, "pose")) {
    read.poses.push_back(readPoseElement(pose));
    for (unsigned j = 0; j + 1 < read.poses.size(); ++j)
      if (read.poses[j]->GetName() == read.poses.back()->GetName()) SimLogError("0480");
  }
  for (DataPredefined* pose : read.poses) {
    DataPredefined* listed = GetPose(pose->GetName());
    if (listed && listed->GetCreatorName() != pose->GetCreatorName()) SimLogError("0480");
  }

  // A pose of a name already listed takes the listed pose's place: the listed object is kept and
  // given the new pose, so the rules and the editor that refer to it stay valid.
  for (DataPredefined*& pose : read.poses) {
    if (DataPredefined* listed = GetPose(pose->GetName())) {
      SimLogWarning("0861: The pose \"" + pose->GetName() + "\" is replaced by the one of \"" +
                    m_postureFile + "\"");
      listed->SetAllFrom(pose);
      listed->SetIgnoreGlobalTransform(pose->GetIgnoreGlobalTransform());
      listed->SetPosAbs(pose->GetPosAbs());
      listed->SetQuatAbs(pose->GetQuatAbs());
      listed->UpdateLocalTransforms();
      listed->UpdateGlobalTransforms();
      delete pose;
    } else {
      m_poses.push_back(pose);
    }
    pose = nullptr;
  }
  read.poses.clear();
}

DataPredefined* TaskManager::LoadPostureFile_Exp(const char* path) {
  m_postureFile = path ? path : "";
  if (m_postureFile.empty()) SimLogError("0650");
  if (!m_humanModel || !m_sceneModel) SimLogError("0651");
  std::unique_ptr<DataPredefined> pose;
  {
    ExpPosture posture(m_postureFile);
    pose.reset(new DataPredefined(m_humanModel->GetJointManager()->GetDataConfiguration()));
    posture.SetAnglesToDataConfiguration(pose.get());
  }
  AddPose(pose.get());
  return pose.release();
}
