/*
 * Builds the editor's main window and connects its commands to the 3D view, the simulation and the
 * notebook pages. The constructor creates the graphics window first, since the camera, the panes
 * and the scene tree all depend on it, and the AUI manager arranges the panes. Event handlers
 * mostly change shared state, such as the cull mask, pick mode, dragger or fit target, and the
 * idle handler draws the result in the next frame. On closing, the scene is cleared before the
 * window goes, and the destructor takes back what the simulation borrowed.
 */
#include "Shell/wxSceneFrame.h"

#include <GL/gl.h>

#include <wx/config.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/toolbar.h>
#include <wx/treectrl.h>
#include <osgViewer/Viewer>

#include "Body/DataPredefined.h"
#include "Camera/Camera.h"
#include "Foundation/OSGShapeCreator.h"
#include "Human/Model/HumanModel.h"
#include "ModelEditing/HumanoidModelPanel.h"
#include "ModelEditing/SceneModelPanel.h"
#include "ModelEditing/TaskPanel.h"
#include "Shell/AskUser.h"
#include "Shell/CObjectPropWnd.h"
#include "Shell/GraphicsWindowWX.h"
#include "Shell/PickModeHandler.h"
#include "Shell/SceneTreeCommands.h"
#include "Shell/SceneTreePanel.h"
#include "Simulation/CVantorLibrary.h"
#include "Simulation/Simulation.h"

// Still null while the first frame builds its panels: the constructor sets it only just before it
// fills the scene tree.
wxSceneFrame* g_sceneFrame = nullptr;

namespace {

// A toolbar pane docked at the top that may not dock left or right.
wxAuiPaneInfo toolbarPane(const char* name, const char* caption) {
  return wxAuiPaneInfo()
      .Name(name)
      .Caption(caption)
      .ToolbarPane()
      .Top()
      .LeftDockable(false)
      .RightDockable(false);
}

}  // namespace

wxSceneFrame::wxSceneFrame(const wxString& title, const wxSize& size)
    : wxFrame(nullptr, wxID_ANY, title, wxDefaultPosition, size,
              wxDEFAULT_FRAME_STYLE | wxSUNKEN_BORDER, "frame") {
  m_auiManager.SetManagedWindow(this);

  m_graphicsWindow = new GraphicsWindowWX(this, wxSize(800, 600), "TestGLCanvas");

  // The simulation is fetched after Init and dereferenced a few lines below without a test, so it
  // has to exist from here on.
  CVantorLibrary::Instance().Init(0);
  m_simulation = CVantorLibrary::Instance().GetSimulation();

  CreateMenusAndToolbars();
  m_auiManager.AddPane(m_controlToolbar, toolbarPane("tb2", "Control"));
  m_auiManager.AddPane(m_viewToolbar, toolbarPane("tb3", "View2"));

  // Wraps the viewer's camera, so the graphics window must exist already. The frame owns the
  // wrapper and the simulation only borrows the pointer; the destructor takes it back.
  m_editorCamera =
      std::make_unique<platform::Camera>("editorCam", m_graphicsWindow->GetViewer()->getCamera());
  m_simulation->SetCamera(m_editorCamera.get());

  m_auiManager.AddPane(m_graphicsWindow,
                       wxAuiPaneInfo().Name("notebook_content").CenterPane().PaneBorder(true));

  m_propWnd = new CObjectPropWnd(this, wxSize(300, 600));
  m_auiManager.AddPane(m_propWnd, wxAuiPaneInfo()
                                      .Name("test7")
                                      .Caption("Object Pane")
                                      .Right()
                                      .Row(1)
                                      .BestSize(330, 600)
                                      .MinSize(300, 600)
                                      .MaxSize(300, -1)
                                      .CloseButton(false)
                                      .MaximizeButton(false));

  m_graphicsWindow->ClearScene();

  wxScrolledWindow* scrolled =
      new wxScrolledWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxVSCROLL, "panel");
  // One scroll step is 5 pixels, so the virtual height of 1200 set below is 240 steps.
  scrolled->SetScrollRate(5, 5);
  scrolled->SetMinSize(wxSize(-1, 610));
  scrolled->SetMaxSize(wxSize(320, -1));
  scrolled->SetVirtualSize(320, 1200);
  m_notebook =
      new wxNotebook(scrolled, ID_NOTEBOOK, wxDefaultPosition, wxSize(290, 630), 0, "notebook");
  wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(m_notebook, 1, wxEXPAND | wxALL, 5);
  scrolled->SetSizer(sizer);

  m_sceneTreePanel = new SceneTreePanel(m_notebook);
  m_treeCommands.reset(new SceneTreeCommands(m_sceneTreePanel));
  m_sceneTreePanel->CentreOnParent();
  m_sceneTreePanel->Refresh();
  m_sceneTreePanel->Update();
  m_sceneModelPanel = new SceneModelPanel(m_notebook, wxSize(290, 630));
  m_taskPanel = new TaskPanel(m_notebook, wxSize(290, 630));
  m_humanoidPanel = new HumanoidModelPanel(m_notebook, wxSize(290, 630));
  m_propWnd->SetSceneTreePanel(m_sceneTreePanel);
  // The order of these calls fixes the page numbers 0 to 3 on which OnFitScene and
  // OnNotebookPageChanged switch. Adding or moving a page means changing both.
  m_notebook->AddPage(m_sceneTreePanel, _("3D objects"), true);
  m_notebook->AddPage(m_sceneModelPanel, _("Scene"));
  m_notebook->AddPage(m_taskPanel, _("Tasks"));
  m_notebook->AddPage(m_humanoidPanel, _("Humanoid"));
  // Unlike SetSelection, ChangeSelection sends no page-changed event, so this call does not run
  // OnNotebookPageChanged on a frame that is still being built.
  m_notebook->ChangeSelection(0);

  m_auiManager.AddPane(scrolled, wxAuiPaneInfo()
                                     .Name("test6")
                                     .Left()
                                     .Row(1)
                                     .BestSize(320, 700)
                                     .MinSize(-1, 700)
                                     .Caption(wxEmptyString)
                                     .CloseButton(false)
                                     .MaximizeButton(false));

  g_sceneFrame = this;
  UpdateSceneTree();
  m_notebook->Refresh();
  m_notebook->Update();
  // AddPane only registers a pane; nothing is laid out until Update, which is therefore called
  // once after the last pane.
  m_auiManager.Update();

  setCullMask(kInitialCullMask);
}

wxSceneFrame::~wxSceneFrame() {
  // The simulation may have ended before the frame (the application's exit).
  Simulation* simulation = CVantorLibrary::Instance().GetSimulation();
  // The library is asked again instead of using m_simulation, because the application's exit
  // deletes the simulation and leaves that member dangling. The camera is withdrawn only if it is
  // still this frame's own; it is destroyed with the frame's members, and the simulation would
  // keep a dead pointer.
  if (simulation && simulation->GetCamera() == m_editorCamera.get()) simulation->SetCamera(nullptr);
  // The Scene page's items go while the windows their selection handlers reach are all alive.
  if (m_sceneModelPanel) {
    // This body runs before the base class destroys the child windows, so the panel and both trees
    // still exist.
    m_sceneModelPanel->m_objectTree->DeleteAllItems();
    m_sceneModelPanel->m_ruleTree->DeleteAllItems();
  }
  // The manager has hooked itself into the frame's event handling and must be released before the
  // frame is gone.
  m_auiManager.UnInit();
  // The frame owns the kept poses through plain pointers, so they are deleted by hand.
  for (DataPredefined* pose : m_keptPoses) delete pose;
  m_keptPoses.clear();
}

// Hands the current view, pick handler and scene root to the tree panel. It runs at the end of
// construction and again after the command line's files are loaded, so the tree follows the root
// the viewer has by then. Without a panel or a graphics window it does nothing.
void wxSceneFrame::UpdateSceneTree() {
  if (!m_sceneTreePanel || !m_graphicsWindow) return;
  m_sceneTreePanel->SetGraphicsWindow(m_graphicsWindow);
  m_graphicsWindow->GetPickHandler()->SetSceneTree(m_sceneTreePanel->GetTree());
  m_sceneTreePanel->SetSceneRoot(m_graphicsWindow->GetSceneRoot());
  if (m_propWnd) m_propWnd->Update();
}

// Draws one frame per idle event. RequestMore keeps the idle events coming; without it the view
// would stand still until the next input.
void wxSceneFrame::OnIdle(wxIdleEvent& event) {
  if (m_graphicsWindow) {
    // Waits until the commands issued so far have been carried out, so frames do not pile up in
    // the driver.
    glFinish();
    // Carries out what OnFitScene asked for, before rendering, so that this very frame shows the
    // fitted view.
    if (m_graphicsWindow->IsFitPending()) m_graphicsWindow->FitToTarget();
    m_graphicsWindow->RenderFrame();
  }
  event.RequestMore();
}

// Skip passes the event on to the toolkit's own size handling, which lays out the frame's
// contents.
void wxSceneFrame::OnSize(wxSizeEvent& event) { event.Skip(); }

unsigned wxSceneFrame::getCullMask() const {
  return m_graphicsWindow->GetViewer()->getCamera()->getCullMask();
}

void wxSceneFrame::setCullMask(unsigned mask) {
  m_graphicsWindow->GetViewer()->getCamera()->setCullMask(mask);
}

// Handles the whole id range from ID_VIEW_MESH to ID_VIEW_COLLISION; each id but the first gets
// the wireframe. Mask bits 0x1B0 become 0x120 there, as 0x90 is cleared and 0x120 set. The mesh
// view sets 0x1B0, which is both groups together, so switching back restores them.
void wxSceneFrame::OnViewMode(wxCommandEvent& event) {
  if (event.GetId() == ID_VIEW_MESH) {
    OSGShapeCreator::DisplayInPolygons(m_graphicsWindow->GetSceneRoot());
    setCullMask(getCullMask() | 0x1B0u);
  } else {
    OSGShapeCreator::DisplayInWireframe(m_graphicsWindow->GetSceneRoot());
    setCullMask((getCullMask() & ~0x90u) | 0x120u);
  }
}

// The bits changed here do not overlap the 0x1B0 of OnViewMode, so showing or hiding the avatar
// leaves the chosen view mode as it is.
void wxSceneFrame::OnViewAvatar(wxCommandEvent&) {
  // The tool's own state decides, whichever way the command came.
  if (m_viewToolbar->GetToolState(ID_VIEW_AVATAR))
    setCullMask(getCullMask() | 0x1C2C01u);
  else
    setCullMask((getCullMask() & ~0x1C2C01u) | 0x2u);
}

// Sets the pick mode and brings the dragger to the wanted kind. The old dragger is detached before
// its kind changes, and the selected node is attached last, so it gets the new kind. With nothing
// selected no node is attached, but mode and kind are still set.
void wxSceneFrame::setDragMode(unsigned mode, int draggerKind) {
  osg::Node* selected = m_sceneTreePanel ? m_sceneTreePanel->GetSelectedNode() : nullptr;
  ObjectDragger& dragger = m_graphicsWindow->GetObjectDragger();
  m_graphicsWindow->GetPickHandler()->SetMode(mode);
  if (dragger.GetDraggerType() != draggerKind) {
    dragger.Detach();
    dragger.SetDraggerType(draggerKind);
  }
  if (selected) dragger.Attach(selected);
}

// Mode 0 also keeps RebuildTree from attaching the dragger again.
void wxSceneFrame::OnCameraOnly(wxCommandEvent&) {
  m_graphicsWindow->GetPickHandler()->SetMode(0);
  m_graphicsWindow->GetObjectDragger().Detach();
}

// The three drag commands use modes 1 to 3, all nonzero, so RebuildTree calls Attach again after
// its Detach. The second number is the dragger kind.
void wxSceneFrame::OnTranslateObjects(wxCommandEvent&) { setDragMode(1, 5); }

void wxSceneFrame::OnRotateObjects(wxCommandEvent&) { setDragMode(2, 2); }

void wxSceneFrame::OnScaleObjects(wxCommandEvent&) { setDragMode(3, 6); }

// Only notes the target and raises the pending flag; the fit itself happens in OnIdle. What is
// fitted depends on the open page: the selected node or else the whole scene, the object selected
// in the scene model, or the humanoid.
void wxSceneFrame::OnFitScene(wxCommandEvent&) {
  if (!m_sceneTreePanel) return;
  osg::Node* target = nullptr;
  switch (m_notebook->GetSelection()) {
    case 0: {
      osg::Node* selected = m_sceneTreePanel->GetSelectedNode();
      target = selected ? selected : m_graphicsWindow->GetSceneRoot();
      break;
    }
    // The task page has no target of its own and uses the object selected on the Scene page.
    case 1:
    case 2:
      target = m_sceneModelPanel->GetSelectedObjectNode();
      break;
    case 3: {
      HumanModel* human = CVantorLibrary::Instance().GetSimulation()->GetHumanModel();
      target = human ? human->GetOsgRepresentation() : nullptr;
      break;
    }
    default:
      break;
  }
  // The target can be null, for instance with no humanoid loaded, and is passed on as such with
  // the flag still raised.
  m_graphicsWindow->SetFitTarget(target);
  m_graphicsWindow->SetFitPending(true);
}

void wxSceneFrame::OnViewRefresh(wxCommandEvent&) {
  if (m_sceneTreePanel) m_sceneTreePanel->RebuildTree();
}

// Every page first switches the 3D view to its content and then refreshes its own trees, so
// changes made while another page was open show up. On page 0 this is a full rebuild, which
// invalidates all item ids of the scene tree.
void wxSceneFrame::OnNotebookPageChanged(wxBookCtrlEvent& event) {
  switch (event.GetSelection()) {
    case 0:
      m_graphicsWindow->ShowOnlySwitchChild(0);
      m_sceneTreePanel->Show();
      m_sceneTreePanel->RebuildTree();
      break;
    // The other pages leave the tree panel to the notebook, which shows one page at a time: a
    // hidden page window would also hide its tab on GTK, and the "3D objects" page could no
    // longer be chosen.
    case 1:
      m_graphicsWindow->ShowSceneModelView();
      m_sceneModelPanel->UpdateObjectTree();
      m_sceneModelPanel->UpdateRuleTree();
      break;
    case 2:
      m_graphicsWindow->ShowSceneModelView();
      m_taskPanel->UpdateTaskTree();
      break;
    case 3:
      m_graphicsWindow->ShowHumanoidView();
      m_humanoidPanel->UpdatePostureTree();
      break;
    default:
      break;
  }
  // The notebook and the property window repaint on the event loop's next pass, once the toolkit
  // has given them their new sizes: painting them here, before that, draws the notebook's tabs
  // with no size (GTK warns of negative dimensions).
  m_auiManager.Update();
  m_notebook->Refresh();
  m_propWnd->Refresh();
}

void wxSceneFrame::OnAbout(wxCommandEvent&) {
  // One name everywhere, the one of the title and the settings, and the version.
  TheAskUser().Message(this, "Brivant-3D " BRIVANT_VERSION "\n", "About Brivant-3D",
                       wxOK | wxICON_INFORMATION);
}

// Close sends the close event, so quitting from the menu runs through OnClose like the window's
// close button.
void wxSceneFrame::OnQuit(wxCommandEvent&) { Close(true); }

void wxSceneFrame::OnClose(wxCloseEvent& event) {
  if (!wxConfigBase::Get(true)) {
    event.Veto();
    return;
  }
  // The scene is cleared while the graphics window is still alive. Destroy only queues a top-level
  // window for deletion, so the frame outlives this handler and its destructor runs later.
  if (m_graphicsWindow) m_graphicsWindow->ClearScene();
  Destroy();
}

wxIMPLEMENT_CLASS(wxSceneFrame, wxFrame);

// clang-format off
wxBEGIN_EVENT_TABLE(wxSceneFrame, wxFrame)
  EVT_IDLE(wxSceneFrame::OnIdle)
  EVT_SIZE(wxSceneFrame::OnSize)
  EVT_MENU(ID_NEW_SESSION, wxSceneFrame::OnNewSession)
  EVT_MENU(ID_LOAD_SCENE, wxSceneFrame::OnLoadScene)
  EVT_MENU(ID_LOAD_SCENARIO, wxSceneFrame::OnLoadScenario)
  EVT_MENU(ID_IMPORT_3D_OBJECTS, wxSceneFrame::OnImport3DObjects)
  EVT_MENU(ID_IMPORT_TASK_MODEL, wxSceneFrame::OnImportTaskModel)
  EVT_MENU(ID_IMPORT_XML_POSTURE, wxSceneFrame::OnImportXmlPosture)
  EVT_MENU(ID_IMPORT_EXP_POSTURE, wxSceneFrame::OnImportExpPosture)
  EVT_MENU(ID_EXPORT_3D_OBJECTS, wxSceneFrame::OnExport3DObjects)
  EVT_MENU(ID_SAVE_SCENE, wxSceneFrame::OnSaveScene)
  EVT_MENU(ID_SAVE_SCENARIO, wxSceneFrame::OnSaveScenario)
  EVT_MENU(wxID_EXIT, wxSceneFrame::OnQuit)
  EVT_MENU(ID_ABOUT, wxSceneFrame::OnAbout)
  EVT_MENU_RANGE(ID_VIEW_MESH, ID_VIEW_COLLISION, wxSceneFrame::OnViewMode)
  EVT_MENU(ID_VIEW_AVATAR, wxSceneFrame::OnViewAvatar)
  EVT_MENU(ID_FIT_SCENE, wxSceneFrame::OnFitScene)
  EVT_MENU(ID_VIEW_REFRESH, wxSceneFrame::OnViewRefresh)
  EVT_MENU(ID_CAMERA_ONLY, wxSceneFrame::OnCameraOnly)
  EVT_MENU(ID_TRANSLATE_OBJECTS, wxSceneFrame::OnTranslateObjects)
  EVT_MENU(ID_ROTATE_OBJECTS, wxSceneFrame::OnRotateObjects)
  EVT_MENU(ID_SCALE_OBJECTS, wxSceneFrame::OnScaleObjects)
  EVT_NOTEBOOK_PAGE_CHANGED(ID_NOTEBOOK, wxSceneFrame::OnNotebookPageChanged)
  EVT_CLOSE(wxSceneFrame::OnClose)
wxEND_EVENT_TABLE()
    // clang-format on
