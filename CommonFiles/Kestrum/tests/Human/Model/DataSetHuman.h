/*
 * Builds a complete HumanModel in the constructor of one struct. The avatar loads first, because
 * bones and joints are made from its bone records; then one pass over the XML file makes the
 * groups with their bones, and a second makes the joints, which look up their two bones in the
 * bone manager. Tree information, mass and configuration follow once the parts are registered. The
 * struct is also the current BoneHuman from the end of construction until its destructor clears
 * that again, so one instance should live at a time.
 */
#pragma once
// The standard human of the data set built in code as the humanoid reader will build it: the
// avatar's bone records give the bones and the joint anchors, Data/Humanoid.xml the bone groups
// with their mass shares, the joints with their DoF axes, names, limits and torque factors, and
// the body mass. Bones, groups and joints are released by the fixture.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>

#include "Body/Bone.h"
#include "Body/BoneGeometry.h"
#include "Body/BoneGroup.h"
#include "Body/BoneHuman.h"
#include "Body/BoneJoint.h"
#include "Body/BoneJointManager.h"
#include "Body/BoneManager.h"
#include "Body/Cal3DBoneInfo.h"
#include "Foundation/SimMath.h"
#include "Foundation/SimXml.h"
#include "Human/Avatar/Cal3DModule.h"
#include "Human/Model/HumanModel.h"

namespace datasethuman {

struct StandardHuman : BoneHuman {
  StandardHuman() : human(new HumanModel()) {
    Cal3DModule* avatar = human->GetCal3DModule();
    avatar->SetCal3DCharacterModelType(Cal3DModule::MT_RamsisMan);
    avatar->SetHumanModel(human.get());
    loaded = avatar->LoadCal3DCharacter("Data/Avatars/ManModel_Marine/Man.xml");
    // On failure the human exists without bones or joints from here, the vectors stay empty and
    // SetCurrent is not reached, so a test has to look at loaded before it uses the rest.
    if (!loaded) return;
    SimXml::InitializeXml();
    xercesc::XercesDOMParser parser;
    // The DOM elements belong to the parser and go with it at the end of the constructor, so
    // whatever is kept must be copied out of them.
    xercesc::DOMElement* root = SimXml::GetXmlFileRootElement(parser, "Data/Humanoid.xml", 0);
    xercesc::DOMElement* skeleton = SimXml::GetSubElement(root, "skeleton", 0);
    xercesc::DOMElement* boneList = SimXml::GetSubElement(skeleton, "bones", 0);
    for (unsigned g = 0;
         xercesc::DOMElement* group = SimXml::GetSubElement(boneList, "boneGroup", g); ++g) {
      BoneGroup* boneGroup = new BoneGroup(
          BoneGroup::StringToRegion(SimXml::GetElementAttribute(group, "region")),
          SimXml::ParseDoubleParameter(SimXml::GetElementAttribute(group, "massPercentage")));
      groups.push_back(boneGroup);
      for (unsigned b = 0; xercesc::DOMElement* element = SimXml::GetSubElement(group, "bone", b);
           ++b) {
        const Bone::BID id = Bone::ConvertStrToBID(SimXml::GetElementAttribute(element, "name"));
        const std::string shape = SimXml::GetElementAttribute(element, "geometry");
        // The comparison is exact: "box" gives ShapeBox, while "Box" or an unknown word ends in
        // ShapeNull.
        const BoneGeometry::Shape geometry = shape == "box"       ? BoneGeometry::ShapeBox
                                             : shape == "sphere"  ? BoneGeometry::ShapeSphere
                                             : shape == "capsule" ? BoneGeometry::ShapeCapsule
                                             : shape == "flatbox_foot"
                                                 ? BoneGeometry::ShapeFlatBoxFoot
                                                 : BoneGeometry::ShapeNull;
        Bone* bone = new Bone(id, avatar->GetCalBoneInfo(id), geometry, 1.0);
        bone->SetPosAbsFromBB();
        bone->SetPosAbsInit();
        // The same pointer goes to the vector, the bone manager and the group, so only one of them
        // may delete the bone.
        bones.push_back(bone);
        human->GetBoneManager()->AddBone(bone);
        boneGroup->AddBone(bone);
      }
      human->GetBoneManager()->AddBoneGroup(boneGroup);
    }
    xercesc::DOMElement* jointList = SimXml::GetSubElement(skeleton, "joints", 0);
    for (unsigned j = 0;
         xercesc::DOMElement* element = SimXml::GetSubElement(jointList, "joint", j); ++j) {
      const std::string name = SimXml::GetElementAttribute(element, "name");
      const unsigned dofs = SimXml::GetNumSubElements(element, "dof");
      const BoneJoint::JID id = BoneJoint::ConvertStrToJID(name);
      Cal3DBoneInfo* info = avatar->GetCalBoneInfo(id);
      BoneManager* manager = human->GetBoneManager();
      // The type is the number of dof elements less one: one dof gives 0, three give 2. A joint
      // element therefore needs at least one, as 0 - 1 wraps in unsigned arithmetic. Both bones
      // must already be in the manager.
      BoneJoint* joint = new BoneJoint(
          name.c_str(), manager->GetBone(SimXml::GetElementAttribute(element, "bone1")),
          manager->GetBone(SimXml::GetElementAttribute(element, "bone2")),
          static_cast<BoneJoint::Type>(dofs - 1), info, nullptr);
      joint->SetPosAnchorInit(info->m_pos);
      for (unsigned d = 0; d < dofs; ++d) {
        xercesc::DOMElement* dof = SimXml::GetSubElement(element, "dof", d);
        double axis[3];
        SimXml::ParseTupleOfDoubles(SimXml::GetElementAttribute(dof, "axisRel"), 3, axis);
        joint->SetAxis(d, axis);
        const std::string positive = SimXml::GetElementAttribute(dof, "movePos");
        const std::string negative = SimXml::GetElementAttribute(dof, "moveNeg");
        joint->SetAxisNames(d, positive.c_str(), negative.c_str());
        // The file gives the limits in degrees and the joint takes radians: 90 becomes about
        // 1.5708.
        joint->SetAngleMin(d, SimMath::ToRad(SimXml::ParseDoubleParameter(
                                  SimXml::GetElementAttribute(dof, "angleMin"))));
        joint->SetAngleMax(d, SimMath::ToRad(SimXml::ParseDoubleParameter(
                                  SimXml::GetElementAttribute(dof, "angleMax"))));
      }
      joint->SetTorqueFactor(
          SimXml::ParseDoubleParameter(SimXml::GetElementAttribute(element, "torqueFactor")));
      joints.push_back(joint);
      human->GetJointManager()->AddJoint(joint);
    }
    human->GetJointManager()->PassTreeInfoToLocalData();
    human->GetBoneManager()->DistributeMass(
        SimXml::ParseDoubleParameter(SimXml::GetElementAttribute(skeleton, "mass")));
    BoneHuman::SetCurrent(this);
    human->GetBoneManager()->GetBoneRoot()->ApplyConfigurationRecursive(nullptr, nullptr);
  }

  // The human frees the skeleton it was given, while this is still its bones' human.
  ~StandardHuman() override {
    // Reset by hand, because the member would otherwise be destroyed after this body, when the
    // current human is already null.
    human.reset();
    BoneHuman::SetCurrent(nullptr);
  }

  bool IsEnabled() const override { return false; }
  BoneJointManager* GetJointManager() const override { return human->GetJointManager(); }

  std::unique_ptr<HumanModel> human;
  bool loaded = false;
  // The three vectors keep the order of the XML file and own nothing; their pointers are dead once
  // human is reset.
  std::vector<Bone*> bones;
  std::vector<BoneGroup*> groups;
  std::vector<BoneJoint*> joints;
};

}  // namespace datasethuman
