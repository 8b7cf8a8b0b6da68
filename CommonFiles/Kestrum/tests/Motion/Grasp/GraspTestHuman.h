#pragma once
// The default human of the data set and the sample kitchen loaded under a test simulation, for
// the grasp tests.
#include <memory>
#include <string>
#include <vector>

#include "../../Foundation/NodeFixtures.h"
#include "../../Human/Model/HumanModelTestSupport.h"
#include "Body/BonePoi.h"
#include "Foundation/KestrumObject.h"
#include "Scene/MoveableObject.h"
#include "Scene/SceneModel.h"

namespace grasptest {

// The default human built from the data set's files (in the test's own folder) with its grasp
// module initialised.
struct DefaultHuman {
  humantest::HumanWorld world;
  std::unique_ptr<HumanModel> human = humantest::BuildHuman();
  bool loaded = human != nullptr;
  BonePoi* Poi(BonePoi::Id id) const { return human->GetPoi(id); }
};

// The sample kitchen under a test simulation, its geometries in their collision spaces (after
// the process state is initialised).
struct Kitchen {
  Kitchen() {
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
inline void PlaceBoxBeforeLeftPalm(MoveableObject* box, DefaultHuman& man, double halfX,
                                   double gap) {
  double palm[3];
  man.Poi(BonePoi::LeftPalm)->GetPosAbs(palm);
  box->SetPosition(palm[0] - gap - halfX, palm[1], palm[2] - 0.1);
  box->CopyTransformationToOdeBody();
  box->Update();
}

}  // namespace grasptest
