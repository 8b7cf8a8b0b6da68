// The run-time class records of the scene-graph panels and dialogs, and the level-of-detail
// panels made by class name.
#include <wx/dialog.h>
#include <wx/panel.h>

#include "ClassRecords.h"
#include "PanelHost.h"
#include "SceneGraphEditing/AddGroupDlg.h"
#include "SceneGraphEditing/AddItemDlg.h"
#include "SceneGraphEditing/AddStateSetDlg.h"
#include "SceneGraphEditing/AddUniformDlg.h"
#include "SceneGraphEditing/GeodeEditorPanel.h"
#include "SceneGraphEditing/GeometryPanel.h"
#include "SceneGraphEditing/GroupEditorPanel.h"
#include "SceneGraphEditing/LODPanel.h"
#include "SceneGraphEditing/MatrixPanel.h"
#include "SceneGraphEditing/OptimizerDlg.h"
#include "SceneGraphEditing/PagedLODPanel.h"
#include "SceneGraphEditing/SequenceNodePanel.h"
#include "SceneGraphEditing/SwitchNodePanel.h"

namespace tessivotest {
namespace {

TEST(SceneGraphClassRecords, EveryPanelAndDialogHasItsOwn) {
  ExpectClassRecords(
      {
          {wxCLASSINFO(MatrixPanel), "MatrixPanel", "wxPanel", false},
          {wxCLASSINFO(GroupEditorPanel), "GroupEditorPanel", "wxPanel", false},
          {wxCLASSINFO(GeodeEditorPanel), "GeodeEditorPanel", "GroupEditorPanel", false},
          {wxCLASSINFO(GeometryPanel), "GeometryPanel", "wxPanel", false},
          {wxCLASSINFO(LODPanel), "LODPanel", "wxPanel", true},
          {wxCLASSINFO(PagedLODPanel), "PagedLODPanel", "LODPanel", true},
          {wxCLASSINFO(SequenceNodePanel), "SequenceNodePanel", "wxPanel", false},
          {wxCLASSINFO(SwitchNodePanel), "SwitchNodePanel", "wxPanel", false},
      },
      wxCLASSINFO(wxPanel));
  ExpectClassRecords(
      {
          {wxCLASSINFO(OptimizerDlg), "OptimizerDlg", "wxDialog", true},
          {wxCLASSINFO(AddItemDlg), "AddItemDlg", "wxDialog", false},
          {wxCLASSINFO(AddGroupDlg), "AddGroupDlg", "wxDialog", false},
          {wxCLASSINFO(AddStateSetDlg), "AddStateSetDlg", "wxDialog", false},
          {wxCLASSINFO(AddUniformDlg), "AddUniformDlg", "wxDialog", false},
      },
      wxCLASSINFO(wxDialog));
}

// Made by name, a level-of-detail panel has no window, no controls and no node.
TEST(SceneGraphClassRecords, LevelOfDetailPanelsMadeByNameBuildNoControls) {
  PanelHost host;
  ASSERT_TRUE(host.Started());
  for (const char* name : {"LODPanel", "PagedLODPanel"}) {
    SCOPED_TRACE(name);
    wxObject* made = wxCreateDynamicObject(name);
    auto* panel = wxDynamicCast(made, LODPanel);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(wxString(panel->GetClassInfo()->GetClassName()), wxString(name));
    EXPECT_EQ(panel->GetLOD(), nullptr);
    EXPECT_EQ(panel->GetNameField(), nullptr);
    EXPECT_EQ(panel->GetChildList(), nullptr);
    EXPECT_EQ(panel->GetConvertButton(), nullptr);
    EXPECT_EQ(panel->GetChildren().GetCount(), 0u);
    delete made;
  }
  // Asked of its class record: wxDynamicCast would first cast the plain panel down to the class.
  auto* plain = new wxPanel(host.Frame());
  EXPECT_FALSE(plain->IsKindOf(wxCLASSINFO(LODPanel)));
  EXPECT_FALSE(plain->IsKindOf(wxCLASSINFO(GroupEditorPanel)));
}

}  // namespace
}  // namespace tessivotest
