#pragma once
// The property panel of a moveable object's degree-of-freedom chains, with the tree
// "Object DoF Chains". It holds the object it is handed; the tree's content and the buttons come
// with its editing. A child window of the property window.
#include "CopyPolicy.h"

#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/treectrl.h>

class MoveableObject;

class DofChainPanel : public wxPanel {
 public:
  explicit DofChainPanel(wxWindow* parent, const wxString& caption = wxEmptyString,
                         const wxSize& size = wxDefaultSize)
      : wxPanel(parent, wxID_ANY, wxDefaultPosition, size, wxTAB_TRAVERSAL, "panel") {
    SetLabel(caption);
    m_tree = new wxTreeCtrl(this, wxID_ANY);
    m_tree->AddRoot("Object DoF Chains");
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_tree, 1, wxEXPAND | wxALL, 5);
    SetSizer(sizer);
  }
  VANTOR_NO_COPY_NO_MOVE(DofChainPanel);

  wxTreeCtrl* GetTree() const { return m_tree; }
  void SetObject(MoveableObject* object) { m_object = object; }
  MoveableObject* GetObject() const { return m_object; }
  // Relabels and enables the add, edit and remove buttons for the item.
  void UpdateButtons(const wxTreeItemId& item) { m_buttonsItem = item; }
  const wxTreeItemId& GetButtonsItem() const { return m_buttonsItem; }
  // Rebuilds the tree of chains, their dofs and configurations.
  void UpdateTree() {}

 private:
  wxTreeCtrl* m_tree = nullptr;
  MoveableObject* m_object = nullptr;
  wxTreeItemId m_buttonsItem;
};
