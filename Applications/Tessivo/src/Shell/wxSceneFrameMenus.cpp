// The main frame's toolbars and menu bar.
#include <wx/bitmap.h>
#include <wx/menu.h>
#include <wx/toolbar.h>

#include "Shell/wxSceneFrame.h"

namespace {

// One toolbar button. The help texts are stored untranslated and looked up when the button is
// made; the bitmap is a PNG path relative to the working directory.
struct Tool {
  int id;
  wxItemKind kind;
  const char* bitmap;
  const char* shortHelp;
  const char* longHelp;
};

// Builds a toolbar from a table, keeping the table's order. Both toolbars get the same window id,
// so they are told apart by their member pointers and not by id.
wxToolBar* createToolbar(wxWindow* parent, const std::vector<Tool>& tools) {
  wxToolBar* toolbar =
      new wxToolBar(parent, wxSceneFrame::ID_TOOLBAR, wxDefaultPosition, wxDefaultSize,
                    wxTB_FLAT | wxTB_HORIZONTAL | wxTB_NODIVIDER, "toolbar");
  toolbar->SetToolBitmapSize(wxSize(22, 22));
  for (const Tool& tool : tools)
    toolbar->AddTool(tool.id, wxEmptyString, wxBitmap(tool.bitmap, wxBITMAP_TYPE_PNG), wxNullBitmap,
                     tool.kind, wxGetTranslation(tool.shortHelp), wxGetTranslation(tool.longHelp));
  // Realize must follow the last AddTool, since added tools are not laid out before it.
  toolbar->Realize();
  return toolbar;
}

}  // namespace

// Must run before enableModelItems, enableTaskItems or IsFileItemEnabled, because those use the
// item pointers set here without testing them.
void wxSceneFrame::CreateMenusAndToolbars() {
  // Neighbouring radio tools form one group, so exactly one of these four is pressed at a time.
  m_controlToolbar = createToolbar(
      this,
      {{ID_CAMERA_ONLY, wxITEM_RADIO, "icons/cameraonly.png", "Camera Only", "Camera Only"},
       {ID_TRANSLATE_OBJECTS, wxITEM_RADIO, "icons/translate.png", "Translate Objects",
        "Translate Objects"},
       {ID_ROTATE_OBJECTS, wxITEM_RADIO, "icons/rotate.png", "Rotate Objects", "Rotate Objects"},
       {ID_SCALE_OBJECTS, wxITEM_RADIO, "icons/scale.png", "Scale Objects", "Scale Objects"}});
  // ToggleTool changes the button's look but sends no event, so no handler runs from here.
  m_controlToolbar->ToggleTool(ID_CAMERA_ONLY, true);

  // The mesh and collision tools are a radio pair because they stand side by side; the avatar tool
  // is a check tool and switches independently of them.
  m_viewToolbar = createToolbar(
      this,
      {{ID_FIT_SCENE, wxITEM_NORMAL, "icons/fitscene.png", "Fit Scene", "FitScene"},
       {ID_VIEW_REFRESH, wxITEM_NORMAL, "icons/view-refresh.png", "View Refresh", "View Refresh"},
       {ID_VIEW_MESH, wxITEM_RADIO, "icons/shaded.png", "View Mesh", "View Mesh"},
       {ID_VIEW_COLLISION, wxITEM_RADIO, "icons/wireframe.png", "View Collision", "View Collision"},
       {ID_VIEW_AVATAR, wxITEM_CHECK, "icons/shownormal.png", "View Avatar", "View Avatar"}});
  m_viewToolbar->ToggleTool(ID_VIEW_MESH, true);
  m_viewToolbar->ToggleTool(ID_VIEW_AVATAR, false);

  // Items reuse the ids of the toolbar buttons where both exist. The toolkit sends menu and tool
  // clicks as the same kind of event, so one handler can serve both.
  wxMenu* file = new wxMenu;
  file->Append(ID_NEW_SESSION, _("New Session"), wxEmptyString, wxITEM_NORMAL);
  file->AppendSeparator();
  file->Append(ID_IMPORT_3D_OBJECTS, _("Import 3D Objects..."), wxEmptyString, wxITEM_NORMAL);
  file->Append(ID_EXPORT_3D_OBJECTS, _("Export 3D Objects..."), wxEmptyString, wxITEM_NORMAL);
  file->AppendSeparator();
  // Pointers are kept for the items that are enabled and disabled later or asked about by name;
  // the others are reached by id alone.
  m_itemLoadScene = file->Append(ID_LOAD_SCENE, _("Load Halvora Scene..."), wxEmptyString);
  m_itemSaveScene = file->Append(ID_SAVE_SCENE, _("Save Halvora Scene..."), wxEmptyString);
  file->AppendSeparator();
  m_itemImportTaskModel = file->Append(ID_IMPORT_TASK_MODEL, _("Import Task Model"), wxEmptyString);
  m_itemLoadScenario = file->Append(ID_LOAD_SCENARIO, _("Load Simulation Scenario"), wxEmptyString);
  m_itemSaveScenario = file->Append(ID_SAVE_SCENARIO, _("Save Simulation Scenario"), wxEmptyString);
  file->AppendSeparator();
  m_itemImportXmlPosture =
      file->Append(ID_IMPORT_XML_POSTURE, _("Import Humanoid XML Posture..."), wxEmptyString);
  m_itemImportExpPosture =
      file->Append(ID_IMPORT_EXP_POSTURE, _("Import Humanoid EXP Posture..."), wxEmptyString);
  file->AppendSeparator();
  file->Append(wxID_EXIT, _("Quit"), wxEmptyString, wxITEM_NORMAL);

  wxMenu* view = new wxMenu;
  view->Append(ID_FIT_SCENE, _("Fit Scene"), wxEmptyString, wxITEM_NORMAL);
  view->Append(ID_VIEW_REFRESH, _("View Refresh"), wxEmptyString, wxITEM_NORMAL);
  // The view modes are plain items here, so the menu shows no mark for the current mode; the
  // toolbar's radio pair does.
  view->Append(ID_VIEW_MESH, _("View Meshes"), wxEmptyString, wxITEM_NORMAL);
  view->Append(ID_VIEW_COLLISION, _("View Collision Geometries"), wxEmptyString, wxITEM_NORMAL);

  wxMenu* help = new wxMenu;
  help->Append(ID_ABOUT, _("About"), wxEmptyString, wxITEM_NORMAL);

  wxMenuBar* bar = new wxMenuBar;
  bar->Append(file, _("File"));
  bar->Append(view, _("View"));
  bar->Append(help, _("Help"));
  // From here the frame owns the bar, and the bar owns its menus and their items, so the kept item
  // pointers must not be deleted.
  SetMenuBar(bar);

  // Nothing is loaded yet, so the dependent items start disabled. The calls need the item pointers
  // and so come last.
  enableModelItems(false);
  enableTaskItems(false);
}

// These items need a scene. Import3DModel and LoadScene turn them on; loading a scene and
// importing objects stay available throughout.
void wxSceneFrame::enableModelItems(bool enable) {
  m_itemSaveScene->Enable(enable);
  m_itemImportTaskModel->Enable(enable);
  m_itemLoadScenario->Enable(enable);
}

// These items need tasks. LoadTaskModel and LoadScenario turn them on, so the menu leads from a
// scene to a task model or scenario and then to postures.
void wxSceneFrame::enableTaskItems(bool enable) {
  m_itemSaveScenario->Enable(enable);
  m_itemImportXmlPosture->Enable(enable);
  m_itemImportExpPosture->Enable(enable);
}

// Labels are compared without mnemonics or accelerators but in their translated form, so the text
// must be in the current language. An item whose pointer is not kept gives false even when
// enabled, as "Quit" does.
bool wxSceneFrame::IsFileItemEnabled(const wxString& text) const {
  for (wxMenuItem* item :
       {m_itemImportTaskModel, m_itemLoadScenario, m_itemLoadScene, m_itemSaveScenario,
        m_itemSaveScene, m_itemImportXmlPosture, m_itemImportExpPosture})
    if (item->GetItemLabelText() == text) return item->IsEnabled();
  return false;
}
