#pragma once
// The pose of the standard man of the data set, read in the test from the joints section of
// Data/Humanoid.xml: every joint with its name, its parent and children, its id and one Euler
// slot per "dof" (axis and limits). Joint positions are left at zero; the tests read angles.
#include <map>
#include <memory>
#include <string>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>

#include "Body/BoneJoint.h"
#include "Body/DataConfiguration.h"
#include "Body/DataDof.h"
#include "Body/DataJoint.h"
#include "Foundation/SimXml.h"
#include "TestSupport.h"

namespace humanoidtest {

inline DataConfiguration* MakeHumanoidPose() {
  SimXml::InitializeXml();
  xercesc::XercesDOMParser parser;
  xercesc::DOMElement* root =
      SimXml::GetXmlFileRootElement(parser, vantor::test::SourceDir() + "/Data/Humanoid.xml", 0);
  if (!root) return nullptr;
  xercesc::DOMElement* joints =
      SimXml::GetSubElement(SimXml::GetSubElement(root, "skeleton", 0), "joints", 0);
  if (!joints) return nullptr;

  DataConfiguration* pose = new DataConfiguration();
  std::map<std::string, DataJoint*> byChildBone;  // the joint above each bone
  std::map<DataJoint*, std::string> parentBone;
  for (unsigned i = 0; i < SimXml::GetNumSubElements(joints, "joint"); ++i) {
    xercesc::DOMElement* e = SimXml::GetSubElement(joints, "joint", i);
    DataJoint* joint = new DataJoint();
    joint->SetName(SimXml::GetElementAttribute(e, "name"));
    joint->SetJID(BoneJoint::ConvertStrToJID(joint->GetName()));
    for (unsigned d = 0; d < SimXml::GetNumSubElements(e, "dof"); ++d) {
      xercesc::DOMElement* de = SimXml::GetSubElement(e, "dof", d);
      double axis[3];
      SimXml::ParseTupleOfDoubles(SimXml::GetElementAttribute(de, "axisRel"), 3, axis);
      DataDof* dof = new DataDof();
      dof->SetAxis(axis);
      dof->SetAxisNames(SimXml::GetElementAttribute(de, "movePos"),
                        SimXml::GetElementAttribute(de, "moveNeg"));
      const double deg = 3.141592653589793 / 180.0;
      dof->SetAngleMax(SimXml::ParseDoubleParameter(SimXml::GetElementAttribute(de, "angleMax")) *
                       deg);
      dof->SetAngleMin(SimXml::ParseDoubleParameter(SimXml::GetElementAttribute(de, "angleMin")) *
                       deg);
      joint->AddSlot(dof);
    }
    byChildBone[SimXml::GetElementAttribute(e, "bone2")] = joint;
    parentBone[joint] = SimXml::GetElementAttribute(e, "bone1");
    pose->AddJointData(joint);
  }
  for (unsigned i = 0; i < pose->GetNumJoints(); ++i) {
    DataJoint* joint = pose->GetJointData(i);
    auto above = byChildBone.find(parentBone[joint]);
    if (above == byChildBone.end()) continue;
    joint->SetParentName(above->second->GetName());
    above->second->AddChildName(joint->GetName());
  }
  pose->SetIgnoreGlobalTransform(true);
  pose->UpdateLocalTransforms();
  pose->UpdateGlobalTransforms();
  return pose;
}

}  // namespace humanoidtest
