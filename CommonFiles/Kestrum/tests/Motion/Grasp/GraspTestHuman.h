#pragma once
// The standard human of the data set with the body points of the humanoid file (palms,
// fingertips, ...), and the sample kitchen loaded under a test simulation, for the grasp tests.
#include <memory>
#include <string>
#include <vector>

#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>

#include "../../Foundation/NodeFixtures.h"
#include "../../Human/Model/DataSetHuman.h"
#include "Body/BonePoi.h"
#include "Foundation/KestrumObject.h"
#include "Scene/MoveableObject.h"
#include "Scene/SceneModel.h"

namespace grasptest {

struct HumanWithPois : datasethuman::StandardHuman {
  HumanWithPois() {
    if (!loaded) return;
    xercesc::XercesDOMParser parser;
    xercesc::DOMElement* root = SimXml::GetXmlFileRootElement(parser, "Data/Humanoid.xml", 0);
    xercesc::DOMElement* skeleton = SimXml::GetSubElement(root, "skeleton", 0);
    xercesc::DOMElement* list = SimXml::GetSubElement(skeleton, "pois", 0);
    for (unsigned i = 0; xercesc::DOMElement* element = SimXml::GetSubElement(list, "poi", i);
         ++i) {
      Bone* bone = human->GetBoneManager()->GetBone(SimXml::GetElementAttribute(element, "bone"));
      const std::string lookAt = SimXml::GetElementAttribute(element, "lookAt");
      const std::string up = SimXml::GetElementAttribute(element, "upVector");
      const BonePoi::Type type = !up.empty()       ? BonePoi::PointLookAtUp
                                 : !lookAt.empty() ? BonePoi::PointLookAt
                                                   : BonePoi::PointOnly;
      BonePoi* poi = new BonePoi(SimXml::GetElementAttribute(element, "name"), bone, type);
      double v[3];
      SimXml::ParseTupleOfDoubles(SimXml::GetElementAttribute(element, "posRel"), 3, v);
      poi->SetPoint(v);
      if (!lookAt.empty()) {
        SimXml::ParseTupleOfDoubles(lookAt, 3, v);
        poi->SetLookAt(v);
      }
      if (!up.empty()) {
        SimXml::ParseTupleOfDoubles(up, 3, v);
        poi->SetUpVector(v);
      }
      bone->AddPoi(poi);
      pois.push_back(poi);
    }
    human->GetBoneManager()->GetBoneRoot()->ApplyConfigurationRecursive(nullptr, nullptr);
  }
  ~HumanWithPois() override {
    for (BonePoi* poi : pois) {
      poi->SetNodeParent(nullptr);
      delete poi;
    }
  }
  BonePoi* Poi(BonePoi::Id id) const {
    for (BonePoi* poi : pois)
      if (poi->GetId() == id) return poi;
    return nullptr;
  }
  std::vector<BonePoi*> pois;
};

// The sample kitchen under a test simulation, its geometries in their collision spaces.
struct Kitchen {
  Kitchen() {
    KestrumObject::Initialize();
    sim = new nodetest::TestSimulation();
    scene = sim->Own(new SceneModel("scene"));
    loaded = scene->ParseXML("Data/SceneModels/Kitchen.xml");
    KestrumNode::CleanUp();
  }
  nodetest::TestSimulation* sim = nullptr;
  SceneModel* scene = nullptr;
  bool loaded = false;
};

}  // namespace grasptest

namespace grasptest {

// Places a box object (its collision box centred on its position) so that its +x face lies
// `gap` in -x from the left palm, over the height of the hanging fingers.
inline void PlaceBoxBeforeLeftPalm(MoveableObject* box, HumanWithPois& man, double halfX,
                                   double gap) {
  double palm[3];
  man.Poi(BonePoi::LeftPalm)->GetPosAbs(palm);
  box->SetPosition(palm[0] - gap - halfX, palm[1], palm[2] - 0.1);
  box->CopyTransformationToOdeBody();
  box->Update();
}

}  // namespace grasptest
