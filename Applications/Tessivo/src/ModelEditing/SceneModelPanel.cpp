#include "ModelEditing/SceneModelPanel.h"

#include "Scene/SceneModel.h"
#include "Simulation/CVantorLibrary.h"
#include "Simulation/Simulation.h"

osg::Node* SceneModelPanel::GetSelectedObjectNode() {
  Simulation* simulation = CVantorLibrary::Instance().GetSimulation();
  SceneModel* scene = simulation ? simulation->GetSceneModel() : nullptr;
  return scene ? scene->GetOsgSceneModelRoot() : nullptr;
}
