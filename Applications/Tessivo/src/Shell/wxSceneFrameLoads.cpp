// The main frame's loads: what the File menu's commands and the command line load.
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <osg/Switch>
#include <osgViewer/Viewer>

#include "Body/DataPredefined.h"
#include "Foundation/KestrumObject.h"
#include "Human/Avatar/Cal3DModule.h"
#include "Human/Model/HumanModel.h"
#include "ModelEditing/HumanoidModelPanel.h"
#include "ModelEditing/TaskPanel.h"
#include "Scene/SceneModel.h"
#include "Shell/AskUser.h"
#include "Shell/GraphicsWindowWX.h"
#include "Shell/KeepEditorOnFatal.h"
#include "Shell/SceneTreePanel.h"
#include "Shell/wxSceneFrame.h"
#include "Simulation/CVantorLibrary.h"
#include "Simulation/Simulation.h"
#include "Simulation/Tasks/TaskManager.h"

namespace {

// The avatar and the human follow the newly loaded scene.
void updateHuman(Simulation* simulation) {
  // Either the human or its avatar may be absent, and each is then skipped. The avatar is updated
  // before the human, and the loads call this before they draw their frame.
  HumanModel* human = simulation->GetHumanModel();
  if (!human) return;
  if (Cal3DModule* avatar = human->GetCal3DModule()) avatar->Update();
  human->Update();
}

}  // namespace

// The pending docking layout is applied first. Refresh only marks the notebook as needing paint;
// Update then paints it at once instead of waiting for the event loop.
void wxSceneFrame::refreshFrame() {
  m_auiManager.Update();
  m_notebook->Refresh();
  m_notebook->Update();
  UpdateSceneTree();
}

// The index follows the order of the notebook pages: 0 is "3D objects", 2 is "Tasks" and 3 is
// "Humanoid".
void wxSceneFrame::showPage(size_t page) { m_notebook->ChangeSelection(page); }

// Unlike LoadScene, this does not itself clear the view first, and it leaves the window title as
// it was.
void wxSceneFrame::Import3DModel(const wxString& path) {
  if (m_graphicsWindow) {
    m_graphicsWindow->ImportModel(path);
    // The scene model is fetched after the import, so the task manager gets the one the import
    // left behind.
    if (TaskManager* tasks = CVantorLibrary::Instance().GetSimulation()->GetTaskManager())
      tasks->SetSceneModel(CVantorLibrary::Instance().GetSimulation()->GetSceneModel());
    showPage(0);
    m_graphicsWindow->ShowOnlySwitchChild(0);
    refreshFrame();
    enableModelItems(true);
    m_graphicsWindow->SetFitPending(true);
    Simulation* simulation = CVantorLibrary::Instance().GetSimulation();
    updateHuman(simulation);
    // A failed import before any scene leaves the simulation without a scene model.
    if (SceneModel* scene = simulation->GetSceneModel()) scene->Update();
    m_graphicsWindow->RenderFrame();
    simulation->Reset();
  }
  // This stands outside the view test, so poses loaded earlier reach the current task manager in
  // either case.
  handOnKeptPoses();
}

// Poses are matched by name. With kept poses A and B and a manager that already holds B, only a
// copy of A is added, so repeated imports do not pile up duplicates.
void wxSceneFrame::handOnKeptPoses() {
  TaskManager* tasks = CVantorLibrary::Instance().GetSimulation()->GetTaskManager();
  if (!tasks) return;
  // The task manager deletes its poses with itself, so it gets copies; a manager that survived
  // a failed import may hold them already.
  for (DataPredefined* pose : m_keptPoses)
    if (!tasks->GetPose(pose->GetName())) tasks->AddPose(new DataPredefined(pose));
}

// The copy outlives the task manager's own pose, which is deleted with that manager. A null still
// takes a place in the list, so after LoadXmlPostures the list is as long as the manager's.
void wxSceneFrame::keepPose(DataPredefined* pose) {
  m_keptPoses.push_back(pose ? new DataPredefined(pose) : new DataPredefined);
}

// The former scene is cleared before the file is read, so it is gone even when the file proves
// invalid.
void wxSceneFrame::LoadScene(const wxString& path) {
  m_graphicsWindow->ClearScene();
  m_sceneTreePanel->ClearNodeMap();
  if (!m_graphicsWindow->LoadSceneModel(path)) {
    TheAskUser().Message(this, "Invalid scene file", "Error", wxOK);
    return;
  }
  SetTitle("Brivant-3D - " + path);
  if (TaskManager* tasks = CVantorLibrary::Instance().GetSimulation()->GetTaskManager())
    tasks->SetSceneModel(CVantorLibrary::Instance().GetSimulation()->GetSceneModel());
  osg::Switch* sceneSwitch = m_graphicsWindow->GetSceneSwitch();
  // getChild does not check its index, so an empty switch must be caught here; the mapping then
  // receives null.
  osg::Node* objectsView = sceneSwitch->getNumChildren() > 0 ? sceneSwitch->getChild(0) : nullptr;
  // A scene whose objects name nodes its graphics lack is reported, not a reason to end the
  // editor and lose the user's work: the view stays empty.
  const bool mapped =
      KeepEditorOnFatal(this, [&]() { m_sceneTreePanel->MapSceneObjects(objectsView); });
  // A mapping that failed midway may leave entries behind, so scene and map are emptied again and
  // the tree is rebuilt from the empty view.
  if (!mapped) {
    m_graphicsWindow->ClearScene();
    m_sceneTreePanel->ClearNodeMap();
    UpdateSceneTree();
    return;
  }
  showPage(0);
  m_graphicsWindow->ShowOnlySwitchChild(0);
  refreshFrame();
  enableModelItems(true);
  Simulation* simulation = CVantorLibrary::Instance().GetSimulation();
  updateHuman(simulation);
  m_graphicsWindow->RenderFrame();
  simulation->Reset();
  // The fit is requested after the frame above, so that frame is drawn without it and a later one
  // can apply it.
  m_graphicsWindow->SetFitPending(true);
}

// Requires a simulation that has a task manager. Success is not reported back, so the task page is
// shown and the task items are enabled in every case.
void wxSceneFrame::LoadTaskModel(const wxString& path) {
  CVantorLibrary::Instance().GetSimulation()->GetTaskManager()->LoadTaskModelFile(path.utf8_str());
  m_taskPanel->UpdateTaskTree();
  showPage(2);
  refreshFrame();
  enableTaskItems(true);
}

void wxSceneFrame::LoadScenario(const wxString& path) {
  // Backslashes become slashes, so Data\TaskModels\a.xml is passed on as Data/TaskModels/a.xml.
  // Working byte by byte cannot split a character, because every byte of a multi-byte UTF-8
  // character is 0x80 or above.
  std::string narrow(path.utf8_str());
  for (char& c : narrow)
    if (c == '\\') c = '/';
  Simulation* simulation = CVantorLibrary::Instance().GetSimulation();
  simulation->SetScenarioFile(narrow.c_str());
  // On failure the current page, the task tree and the menu items stay as they were, but the
  // simulation keeps the new scenario path.
  if (!simulation->LoadScenarioFile()) {
    TheAskUser().Message(this, "Error while loading scenario file\nLoad first the correct scene",
                         "Error", wxOK);
    return;
  }
  updateHuman(simulation);
  m_graphicsWindow->RenderFrame();
  simulation->Reset();
  m_taskPanel->UpdateTaskTree();
  showPage(2);
  refreshFrame();
  enableTaskItems(true);
}

// Rebuilds the kept list from every pose the manager holds after the load, not just those from
// this file. If it then holds five, the list ends with five copies; without deleting the old ones
// first, each load would leak or repeat them.
void wxSceneFrame::LoadXmlPostures(const wxString& path) {
  TaskManager* tasks = CVantorLibrary::Instance().GetSimulation()->GetTaskManager();
  tasks->LoadPostureFile(path.utf8_str());
  for (DataPredefined* pose : m_keptPoses) delete pose;
  m_keptPoses.clear();
  for (unsigned i = 0; i < tasks->GetNumPoses(); ++i) keepPose(tasks->GetPose(i));
  showPosturePage();
}

// This load yields a single pose, which is appended, so the poses kept earlier remain.
void wxSceneFrame::LoadExpPosture(const wxString& path) {
  TaskManager* tasks = CVantorLibrary::Instance().GetSimulation()->GetTaskManager();
  keepPose(tasks->LoadPostureFile_Exp(path.utf8_str()));
  showPosturePage();
}

// The posture tree is filled before its page comes to the front. The posture loads work without a
// view, hence the test before drawing.
void wxSceneFrame::showPosturePage() {
  m_humanoidPanel->UpdatePostureTree();
  showPage(3);
  if (m_graphicsWindow) m_graphicsWindow->RenderFrame();
  refreshFrame();
}
