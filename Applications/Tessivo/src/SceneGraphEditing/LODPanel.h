#pragma once
// The property panel of a level-of-detail node: its name, visibility, one list row per child with
// the chosen child's range, and the range mode, all edited on the live node. The same panel,
// built without the conversion button and titled for paged nodes, serves paged level-of-detail
// nodes (PagedLODPanel). "Change to Paged LOD" asks for the settings and turns the level-of-detail
// nodes under the node's parent into paged ones written to an archive (ConvertToPagedLOD). The
// node is not owned and not kept alive. A child window of the property window, owned by the
// toolkit's window tree. Messages: "Please select a LOD first." when a range is set without a
// chosen child.
#include <string>

#include <wx/panel.h>

#include "CopyPolicy.h"

namespace osg {
class LOD;
}
class wxButton;
class wxCheckBox;
class wxComboBox;
class wxCommandEvent;
class wxListBox;
class wxTextCtrl;

class LODPanel : public wxPanel {
 public:
  // Made by class name (the toolkit's dynamic creation): no window and no controls.
  LODPanel() = default;
  explicit LODPanel(wxWindow* parent, const wxString& caption = wxEmptyString,
                    const wxSize& size = wxDefaultSize);
  // A copy would share the panel's native window and the child windows wx deletes with it.
  VANTOR_NO_COPY_NO_MOVE(LODPanel);

  // Shows the node: name, visibility, the child rows, the first child's ranges, the range mode.
  void SetLOD(osg::LOD* lod);
  osg::LOD* GetLOD() const { return m_lod; }
  // Writes the chosen child's ranges into the two range fields; without a node or a chosen child
  // the fields keep their text.
  void UpdateRangeFields();
  // The same as UpdateRangeFields, under the name the level-of-detail panel's callers know.
  void ShowSelectedRange() { UpdateRangeFields(); }

  // The conversion behind "Change to Paged LOD", without its dialog: converts the level-of-detail
  // nodes under the node's first parent and writes the first paged node made, its subgraph and
  // the paged children of every node converted into a new archive at the path. False when the
  // node has no parent or the archive cannot be created; nothing is written when no node was
  // converted.
  static bool ConvertToPagedLOD(osg::LOD* lod, const std::string& archivePath,
                                const std::string& baseName, bool makeAll);

  wxTextCtrl* GetNameField() const { return m_nameField; }
  wxCheckBox* GetVisibleCheck() const { return m_visibleCheck; }
  wxListBox* GetChildList() const { return m_childList; }
  wxTextCtrl* GetMinField() const { return m_minField; }
  wxTextCtrl* GetMaxField() const { return m_maxField; }
  wxComboBox* GetRangeModeChoice() const { return m_rangeModeChoice; }
  wxButton* GetConvertButton() const { return m_convertButton; }

  void OnVisible(wxCommandEvent& event);
  void OnChildSelected(wxCommandEvent& event);
  void OnMinRange(wxCommandEvent& event);
  void OnMaxRange(wxCommandEvent& event);
  void OnRangeMode(wxCommandEvent& event);
  void OnChangeToPagedLOD(wxCommandEvent& event);

 protected:
  // The paged panel's constructor: its own title, no conversion button.
  LODPanel(wxWindow* parent, const wxString& caption, const wxSize& size, const wxString& title,
           bool withConversion);

 private:
  void CreateControls(const wxString& title, bool withConversion);
  // Sets child i's minimum (or maximum) range from its field; false without a chosen child.
  void setRangeFromField(bool minimum);

  osg::LOD* m_lod = nullptr;
  wxTextCtrl* m_nameField = nullptr;
  wxCheckBox* m_visibleCheck = nullptr;
  wxListBox* m_childList = nullptr;
  wxTextCtrl* m_minField = nullptr;
  wxTextCtrl* m_maxField = nullptr;
  wxComboBox* m_rangeModeChoice = nullptr;
  wxButton* m_convertButton = nullptr;

  wxDECLARE_DYNAMIC_CLASS(LODPanel);
  wxDECLARE_EVENT_TABLE();
};
