// The main frame's File commands that open or save a file through a chooser, and "New Session".
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/notebook.h>

#include "Shell/AskUser.h"
#include "Shell/GraphicsWindowWX.h"
#include "Shell/KeepEditorOnFatal.h"
#include "Shell/SceneTreePanel.h"
#include "Shell/wxSceneFrame.h"
#include "Simulation/CVantorLibrary.h"
#include "Simulation/Simulation.h"

namespace {

// The existing regular file the user chose, or the empty text (cancelled, empty or missing).
wxString chooseExistingFile(wxWindow* parent, const wxString& message, const wxString& folder,
                            const wxString& wildcard) {
  // The chooser is not asked to insist on an existing file, so a typed name that is not on disk
  // can come back. FileExists is also false for a folder, so callers need a single test, for the
  // empty text.
  const wxString path = TheAskUser().ChooseFile(parent, message, folder, wildcard, wxFD_OPEN);
  return !path.empty() && wxFileName::FileExists(path) ? path : wxString();
}

// The path the user chose to save to, or the empty text when cancelled.
wxString chooseSaveFile(wxWindow* parent, const wxString& wildcard) {
  // The overwrite flag has the dialog itself confirm replacing an existing file, so the save
  // handlers test for an empty path and nothing more.
  return TheAskUser().ChooseFile(parent, "Save file", wxEmptyString, wildcard,
                                 wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
}

}  // namespace

// There is no test for the view here: Import3DModel makes that test itself and hands on the kept
// poses even without a view.
void wxSceneFrame::OnImport3DObjects(wxCommandEvent&) {
  const wxString path = chooseExistingFile(
      this, "Open file", wxEmptyString,
      "Supported Formats|*.ac;*.AC;*.acc;*.ACC;*.3ds;*.3ds;*osg;*.OSG;*.ive;*.IVE;*.osga;*.OSGA;"
      "*.obj;*.OBJ;*.x;*.X;*.flt;*.FLT;*.dae;*.DAE|All files|*.*");
  if (!path.empty()) Import3DModel(path);
}

// LoadScene uses the view without testing it, so the test has to come first.
void wxSceneFrame::OnLoadScene(wxCommandEvent&) {
  if (!m_graphicsWindow) return;
  const wxString path = TheAskUser().ChooseFile(this, "Load file", "Data/SceneModels",
                                                "Halvora Scene Model (*.xml)|*.xml", wxFD_OPEN);
  if (path.empty()) return;
  // The wait cursor is set after the test for a cancelled chooser, so cancelling leaves the cursor
  // alone. The existence test sits between the two cursor calls, so a missing file still gets the
  // standard cursor back.
  SetCursor(wxCursor(wxCURSOR_WAIT));
  if (wxFileName::FileExists(path)) LoadScene(path);
  SetCursor(*wxSTANDARD_CURSOR);
}

// The menu item for this is enabled by an import or a scene load and disabled again by a new
// session, so a model normally precedes the task file.
void wxSceneFrame::OnImportTaskModel(wxCommandEvent&) {
  const wxString path =
      TheAskUser().ChooseFile(this, "Open file", "./Data/TaskModels",
                              "Supported Task Model Formats|*.usi;*.USI|All files|*.*", wxFD_OPEN);
  if (path.empty()) return;
  SetCursor(wxCursor(wxCURSOR_WAIT));
  if (wxFileName::FileExists(path)) LoadTaskModel(path);
  SetCursor(*wxSTANDARD_CURSOR);
}

void wxSceneFrame::OnLoadScenario(wxCommandEvent&) {
  // LoadScenario draws a frame through the view without testing it, so without a view the chooser
  // is not even opened.
  if (!m_graphicsWindow) return;
  const wxString path = chooseExistingFile(this, "Load file", "Data/TaskModels",
                                           "Halvora Simulation Scenario (*.xml)|*.xml");
  if (!path.empty()) LoadScenario(path);
}

void wxSceneFrame::OnImportXmlPosture(wxCommandEvent&) {
  const wxString path =
      chooseExistingFile(this, "Open file", "./Data/Postures",
                         "Supported Human Posture Formats|*.xml;*.XML|All files|*.*");
  if (!path.empty()) LoadXmlPostures(path);
}

// Returns the editor to an empty scene. The kept poses are left alone, so the next Import3DModel
// can still hand them to the task manager.
void wxSceneFrame::OnNewSession(wxCommandEvent&) {
  if (!m_graphicsWindow) return;
  // The scene and the node map are emptied together, as in LoadScene, and before UpdateSceneTree,
  // which rebuilds the tree from what the view then holds.
  m_graphicsWindow->ClearScene();
  m_sceneTreePanel->ClearNodeMap();
  CVantorLibrary::Instance().GetSimulation()->CreateSceneModel();
  UpdateSceneTree();
  // The same two calls end CreateMenusAndToolbars, so the File menu is back in its starting state.
  enableModelItems(false);
  enableTaskItems(false);
  // SetSelection sends page-change events, unlike the ChangeSelection call in showPage.
  m_notebook->SetSelection(0);
  SetTitle("Brivant-3D");
}

void wxSceneFrame::OnImportExpPosture(wxCommandEvent&) {
  const wxString path = chooseExistingFile(this, "Open Posture EXP file", "./Data/Postures",
                                           "Human Posture EXP files|*.exp;*.EXP");
  if (!path.empty()) LoadExpPosture(path);
}

void wxSceneFrame::OnExport3DObjects(wxCommandEvent&) {
  if (!m_graphicsWindow) return;
  const wxString path = chooseSaveFile(this, "Supported Formats |*.osg,*.obj");
  if (!path.empty()) m_graphicsWindow->ExportScene(path);
}

void wxSceneFrame::OnSaveScene(wxCommandEvent&) {
  if (!m_graphicsWindow) return;
  const wxString path = chooseSaveFile(this, "Halvora Scene Model (*.xml)|*.xml");
  if (!path.empty()) m_graphicsWindow->SaveScene(path);
}

void wxSceneFrame::OnSaveScenario(wxCommandEvent&) {
  if (!m_graphicsWindow) return;
  const wxString path = chooseSaveFile(this, "Halvora Simulation Scenario (*.xml)|*.xml");
  // A scenario the task engine refuses to write (a result meant only for debugging) is told in a
  // box; the editor keeps its unsaved work.
  if (!path.empty()) KeepEditorOnFatal(this, [&]() { m_graphicsWindow->SaveScenario(path); });
}
