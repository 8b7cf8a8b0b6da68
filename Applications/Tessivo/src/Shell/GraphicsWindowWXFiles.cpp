// The 3-D view's scene files: loading a scene model through the simulation and importing a 3-D
// model file as a new scene.
#include <string>

#include <wx/msgdlg.h>
#include <osgDB/ReadFile>
#include <osgViewer/Viewer>

#include "Foundation/GraphicsObject.h"
#include "Human/Model/HumanModel.h"
#include "Scene/SceneModel.h"
#include "Shell/AskUser.h"
#include "Shell/GraphicsWindowWX.h"
#include "Simulation/CVantorLibrary.h"
#include "Simulation/Simulation.h"

namespace {

// Paths cross into the simulation core as UTF-8 (the system's own encoding here).
std::string narrowPath(const wxString& path) { return std::string(path.utf8_str()); }

// The scale an ".obj" model is drawn at; asked again until the answer is a number.
double askGraphicsScale(wxWindow* parent) {
  double scale = 0.0;
  wxString answer;
  while (!TheAskUser().AskText(parent, "Please enter the graphics scale:", "Scale Graphics", "0.01",
                               answer) ||
         !answer.ToCDouble(&scale)) {
  }
  return scale;
}

}  // namespace

void GraphicsWindowWX::addSceneViews(osg::Node* objectsView) {
  Simulation* simulation = CVantorLibrary::Instance().GetSimulation();
  SceneModel* scene = simulation->GetSceneModel();
  m_sceneSwitch->addChild(objectsView, false);
  m_sceneSwitch->addChild(scene->GetOsgSceneModelRoot(), false);
  osg::ref_ptr<osg::Group> humanoidView = new osg::Group;
  humanoidView->addChild(scene->GetOsgSceneModelRoot());
  if (HumanModel* human = simulation->GetHumanModel())
    humanoidView->addChild(human->GetOsgRepresentation());
  m_sceneSwitch->addChild(humanoidView.get(), false);
}

bool GraphicsWindowWX::LoadSceneModel(const wxString& path) {
  ClearScene();
  std::string narrow = narrowPath(path);
  for (char& c : narrow)
    if (c == '\\') c = '/';
  Simulation* simulation = CVantorLibrary::Instance().GetSimulation();
  if (!simulation->LoadSceneModel(narrow.c_str())) return false;
  SceneModel* scene = simulation->GetSceneModel();
  scene->Update();
  scene->ShowDofChainsOfObject(nullptr);
  addSceneViews(scene->CreateOsgNodeForSimEditor().get());
  RenderFrame();
  simulation->Reset();
  return true;
}

bool GraphicsWindowWX::ImportModel(const wxString& path) {
  ClearScene();
  const std::string narrow = narrowPath(path);
  GraphicsObject graphics;
  if (!graphics.LoadFromFile(narrow) || !graphics.IsValid()) {
    // A file the library reads but cannot regroup is worth telling the user; an unreadable one
    // is dropped quietly.
    if (osgDB::readRefNodeFile(narrow).valid())
      TheAskUser().Message(this, "0739: Input file does not contain a group node as root...",
                           "Error", wxOK | wxICON_ERROR);
    return false;
  }
  if (graphics.GetFileType() == GraphicsObject::FT_Obj) {
    graphics.GroupNodesIntoMatrixTransforms('|');
    const double scale = askGraphicsScale(this);
    graphics.ScaleAll(scale, scale, scale);
  } else {
    graphics.ConvertChildNodesToMatrixTransforms();
  }

  Simulation* simulation = CVantorLibrary::Instance().GetSimulation();
  osg::ref_ptr<osg::Node> objectsView = graphics.GetRootNode();
  simulation->CreateSceneModel();
  simulation->GetSceneModel()->Update();
  addSceneViews(objectsView.get());
  RenderFrame();

  const std::string::size_type slash = narrow.rfind('/');
  simulation->GetSceneModel()->SetOsgFileName(
      slash == std::string::npos ? narrow : narrow.substr(slash + 1));
  simulation->Reset();
  return true;
}
