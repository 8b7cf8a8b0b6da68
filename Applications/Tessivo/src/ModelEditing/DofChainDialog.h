#pragma once
// The dialog "DoF Chain Properties" that makes a dof chain from a moveable start object to an end
// object chosen in its tree of the scene model's objects (other moveable objects, then static
// ones). OK writes the model: the new chain is registered with its start object, which owns it;
// without an end object or under a name the start object's chains already hold, OK shows an
// "Error" message and the dialog stays open. Opened for an existing chain it only shows the
// chain's name, read-only, and OK changes nothing. The tree's item records are the tree's; the
// dialog keeps plain pointers into the model. Raises no numbered message (the checks keep the
// scene model's refusal of a duplicate chain name out of reach).
#include <wx/dialog.h>

#include "CopyPolicy.h"

class MoveableObject;
class ObjectDofChain;
class StaticObject;
class wxButton;
class wxTextCtrl;
class wxTreeCtrl;
class wxTreeEvent;

class DofChainDialog : public wxDialog {
 public:
  DofChainDialog(wxWindow* parent, const wxString& title, const wxSize& size);
  ~DofChainDialog() override;
  // A copy would share the dialog's native window and the child windows wx deletes with it.
  VANTOR_NO_COPY_NO_MOVE(DofChainDialog);

  // Lists the scene model's objects a chain from the start object can end at; the root selected.
  void FillObjectTree();
  // Shows an existing chain: its name, which OK leaves as it is.
  void SetChain(ObjectDofChain* chain);
  void OnEndObjectSelChanged(wxTreeEvent& event);
  void OnOK(wxCommandEvent& event);

  wxTextCtrl* GetNameField() const { return m_name; }
  wxTreeCtrl* GetObjectTree() const { return m_tree; }
  // The object the selected tree item shows, null when none does.
  StaticObject* GetEndObject() const { return m_noEnd ? nullptr : m_end; }

  // Where a new chain starts; set by the opener before it fills the tree.
  MoveableObject* m_startObject = nullptr;

 private:
  wxTextCtrl* m_name = nullptr;
  wxTreeCtrl* m_tree = nullptr;
  wxButton* m_okButton = nullptr;
  ObjectDofChain* m_chain = nullptr;
  StaticObject* m_end = nullptr;
  bool m_noEnd = true;
  wxDECLARE_EVENT_TABLE();
};
