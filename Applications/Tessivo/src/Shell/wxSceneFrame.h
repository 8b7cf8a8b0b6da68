#pragma once
// The editor's one main window. Its client area is laid out by the docking manager into the
// control and view toolbars, the 3-D view in the centre, the property window on the right and, on
// the left, a notebook with the pages "3D objects", "Scene", "Tasks" and "Humanoid". The
// constructor initialises the simulation-core library through its facade and keeps the
// simulation (not owned); it hands the view's camera to the simulation as "editorCam" (owned
// here). The frame owns the menus, the toolbars and the command table; the child windows are
// owned by the toolkit's window tree. Rendering is continuous: each idle event draws one frame.
//
// Numbered messages: the constructor passes on what the facade's start raises; the loads pass on
// what the view's scene files raise. A scene whose objects cannot be mapped onto its graphics is
// reported in a box and the editor stays.
#include <memory>
#include <vector>

#include <wx/aui/framemanager.h>
#include <wx/frame.h>

#include "CopyPolicy.h"

class CObjectPropWnd;
class DataPredefined;
class GraphicsWindowWX;
class HumanoidModelPanel;
class SceneModelPanel;
class SceneTreePanel;
class SceneTreeCommands;
class Simulation;
class TaskPanel;
class wxBookCtrlEvent;
class wxMenuItem;
class wxNotebook;
class wxToolBar;
namespace osg {
class Node;
}
namespace platform {
class Camera;
}

class wxSceneFrame : public wxFrame {
 public:
  // Identifiers of the commands, menu items, tools and the notebook.
  enum {
    ID_NEW_SESSION = 10008,
    ID_ABOUT = 10013,
    ID_IMPORT_3D_OBJECTS = 10017,
    ID_EXPORT_3D_OBJECTS = 10018,
    ID_VIEW_REFRESH = 10019,
    ID_TOOLBAR = 10020,
    ID_FIT_SCENE = 10021,
    ID_CAMERA_ONLY = 10022,
    ID_TRANSLATE_OBJECTS = 10023,
    ID_ROTATE_OBJECTS = 10024,
    ID_SCALE_OBJECTS = 10025,
    ID_SAVE_SCENE = 10027,
    ID_IMPORT_TASK_MODEL = 10031,
    ID_IMPORT_XML_POSTURE = 10032,
    ID_SAVE_SCENARIO = 10033,
    ID_VIEW_MESH = 10035,
    ID_VIEW_COLLISION = 10036,
    ID_VIEW_AVATAR = 10037,
    ID_NOTEBOOK = 10038,
    ID_LOAD_SCENE = 10039,
    ID_LOAD_SCENARIO = 10040,
    ID_IMPORT_EXP_POSTURE = 10041
  };
  // The camera's cull mask at the start: the node-mask bits the editor draws.
  static constexpr unsigned kInitialCullMask = 0x020031B1;

  wxSceneFrame(const wxString& title, const wxSize& size);
  ~wxSceneFrame() override;
  // A copy would share the frame's native window and the child windows wx deletes with it.
  VANTOR_NO_COPY_NO_MOVE(wxSceneFrame);

  // Builds both toolbars and the menu bar.
  void CreateMenusAndToolbars();
  // Hands the view and its scene root to the scene tree, which rebuilds; repaints the property
  // window. Nothing while the tree or the view is missing.
  void UpdateSceneTree();

  // --- Loads: the File menu's commands and the command line call these. ------------------------
  void Import3DModel(const wxString& path);
  void LoadScene(const wxString& path);
  void LoadTaskModel(const wxString& path);
  void LoadScenario(const wxString& path);
  void LoadXmlPostures(const wxString& path);
  void LoadExpPosture(const wxString& path);
  // The frame's own copies of the poses loaded (in load order), handed on after an import.
  const std::vector<DataPredefined*>& GetKeptPoses() const { return m_keptPoses; }

  // --- Command handlers. -------------------------------------------------------------------------
  // File: each chooser's path must name an existing file; a cancelled or bad one loads nothing.
  void OnNewSession(wxCommandEvent& event);
  void OnImport3DObjects(wxCommandEvent& event);
  void OnLoadScene(wxCommandEvent& event);
  void OnImportTaskModel(wxCommandEvent& event);
  void OnLoadScenario(wxCommandEvent& event);
  void OnImportXmlPosture(wxCommandEvent& event);
  void OnImportExpPosture(wxCommandEvent& event);
  void OnExport3DObjects(wxCommandEvent& event);
  void OnSaveScene(wxCommandEvent& event);
  void OnSaveScenario(wxCommandEvent& event);
  void OnIdle(wxIdleEvent& event);
  void OnSize(wxSizeEvent& event);
  void OnQuit(wxCommandEvent& event);
  void OnAbout(wxCommandEvent& event);
  void OnViewMode(wxCommandEvent& event);
  void OnViewAvatar(wxCommandEvent& event);
  void OnFitScene(wxCommandEvent& event);
  void OnViewRefresh(wxCommandEvent& event);
  void OnCameraOnly(wxCommandEvent& event);
  void OnTranslateObjects(wxCommandEvent& event);
  void OnRotateObjects(wxCommandEvent& event);
  void OnScaleObjects(wxCommandEvent& event);
  void OnNotebookPageChanged(wxBookCtrlEvent& event);
  void OnClose(wxCloseEvent& event);

  wxAuiManager& GetAuiManager() { return m_auiManager; }
  wxNotebook* GetNotebook() const { return m_notebook; }
  wxToolBar* GetViewToolbar() const { return m_viewToolbar; }
  wxToolBar* GetControlToolbar() const { return m_controlToolbar; }
  Simulation* GetSimulation() const { return m_simulation; }
  // Whether the named kept File item is enabled ("Save Halvora Scene...", ...).
  bool IsFileItemEnabled(const wxString& text) const;

  // Reached by the panels through the process-wide frame pointer.
  GraphicsWindowWX* m_graphicsWindow = nullptr;
  SceneTreePanel* m_sceneTreePanel = nullptr;
  // The editing buttons of the scene tree panel.
  std::unique_ptr<SceneTreeCommands> m_treeCommands;
  SceneModelPanel* m_sceneModelPanel = nullptr;
  TaskPanel* m_taskPanel = nullptr;
  HumanoidModelPanel* m_humanoidPanel = nullptr;
  CObjectPropWnd* m_propWnd = nullptr;

 private:
  // Pick mode and dragger kind of a drag tool; the dragger goes to the selected node.
  void setDragMode(unsigned mode, int draggerKind);
  // Applies the layout, paints the notebook and refreshes the scene tree.
  void refreshFrame();
  // Makes the page current without a page-change event.
  void showPage(size_t page);
  void setCullMask(unsigned mask);
  unsigned getCullMask() const;
  void enableModelItems(bool enable);
  void enableTaskItems(bool enable);
  // Hands a copy of each kept pose the current task manager lacks to it, in list order.
  void handOnKeptPoses();
  // Appends a copy of the pose (an empty pose for null) to the kept list.
  void keepPose(DataPredefined* pose);
  void showPosturePage();

  wxToolBar* m_viewToolbar = nullptr;
  wxToolBar* m_controlToolbar = nullptr;
  wxAuiManager m_auiManager;
  wxNotebook* m_notebook = nullptr;
  Simulation* m_simulation = nullptr;
  std::unique_ptr<platform::Camera> m_editorCamera;
  std::vector<DataPredefined*> m_keptPoses;  // owned
  wxMenuItem* m_itemImportTaskModel = nullptr;
  wxMenuItem* m_itemLoadScenario = nullptr;
  wxMenuItem* m_itemLoadScene = nullptr;
  wxMenuItem* m_itemSaveScenario = nullptr;
  wxMenuItem* m_itemSaveScene = nullptr;
  wxMenuItem* m_itemImportXmlPosture = nullptr;
  wxMenuItem* m_itemImportExpPosture = nullptr;

  wxDECLARE_CLASS(wxSceneFrame);
  wxDECLARE_EVENT_TABLE();
};

// The running main frame; set by its constructor and by the application's start, never cleared.
extern wxSceneFrame* g_sceneFrame;
