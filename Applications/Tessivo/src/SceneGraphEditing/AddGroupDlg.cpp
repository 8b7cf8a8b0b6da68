/*
 * Builds a two-stage dialog whose radio index doubles as the node kind, and turns it into a scene
 * graph node on OK. OnOK asks TargetGroup whether the item can take children, then lets AddGroup
 * make and attach the node. Both are static, so AddItemDlg can apply the same target test without
 * opening this dialog.
 */
#include "SceneGraphEditing/AddGroupDlg.h"

#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <osg/Group>
#include <osg/LOD>
#include <osg/MatrixTransform>
#include <osg/Sequence>
#include <osg/Switch>

#include "SceneGraphEditing/DialogHelpers.h"
#include "Shell/AskUser.h"
#include "Shell/NodeData.h"

wxIMPLEMENT_CLASS(AddGroupDlg, wxDialog);

AddGroupDlg::AddGroupDlg(wxWindow* parent, const wxString& title) {
  scenedialogs::CreateInsertDialog(this, parent, title);
  CreateControls();
  scenedialogs::FinishInsertDialog(this);
}

void AddGroupDlg::CreateControls() {
  wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);
  SetSizer(top);
  // The order must match enum Kind, because OnOK passes the selected index to AddGroup
  // unconverted: index 3, "LOD", has to be KindLOD.
  const wxString kinds[] = {wxGetTranslation("&Group"), wxGetTranslation("Matrix Transform"),
                            wxGetTranslation("Switch"), wxGetTranslation("LOD"),
                            wxGetTranslation("Sequence")};
  m_kindBox = new wxRadioBox(this, ID_KIND_BOX, wxEmptyString, wxDefaultPosition, wxDefaultSize, 5,
                             kinds, 1, wxRA_SPECIFY_COLS, wxDefaultValidator, "radioBox");
  m_kindBox->SetSelection(0);
  top->Add(m_kindBox, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
  scenedialogs::AddOkCancelRow(this, top);
}

// Where osg::Geode derives from osg::Group, asGroup alone would accept a geode, so asGeode is
// asked first.
osg::Group* AddGroupDlg::TargetGroup(const NodeData* data) {
  osg::Node* node = data ? data->m_node : nullptr;
  return node && !node->asGeode() ? node->asGroup() : nullptr;
}

osg::Node* AddGroupDlg::AddGroup(osg::Group* group, int kind) {
  if (!group) return nullptr;
  osg::ref_ptr<osg::Group> node;
  switch (kind) {
    case KindGroup:
      node = new osg::Group;
      break;
    case KindMatrixTransform:
      node = new osg::MatrixTransform;
      break;
    case KindSwitch:
      node = new osg::Switch;
      break;
    case KindLOD:
      node = new osg::LOD;
      break;
    case KindSequence: {
      osg::ref_ptr<osg::Sequence> sequence = new osg::Sequence;
      // The sequence is set running at normal speed, and -1 repetitions make it loop without end.
      sequence->setMode(osg::Sequence::START);
      sequence->setDuration(1.0f, -1);
      node = sequence;
      break;
    }
    default:
      // Returning before addChild leaves the group untouched; a radio box without a selection (-1)
      // ends here too.
      return nullptr;
  }
  group->addChild(node.get());
  // The local reference ends here, so the returned pointer stays valid only while the group or
  // another owner holds the node.
  return node.get();
}

void AddGroupDlg::OnOK(wxCommandEvent&) {
  // Cleared first, so that a refused OK does not leave an earlier result in GetNewNode.
  m_newNode = nullptr;
  osg::Group* group = TargetGroup(m_nodeData);
  if (!group) {
    TheAskUser().Message(this, "Can't add here!", "Message", wxOK | wxCENTRE);
    return;
  }
  m_newNode = AddGroup(group, m_kindBox->GetSelection());
  // Ended from its own OK button the dialog is modal; a direct call only sets the result.
  if (IsModal())
    EndModal(wxID_OK);
  else
    SetReturnCode(wxID_OK);
}

// clang-format off
wxBEGIN_EVENT_TABLE(AddGroupDlg, wxDialog)
  EVT_BUTTON(wxID_OK, AddGroupDlg::OnOK)
  EVT_BUTTON(wxID_CANCEL, AddGroupDlg::OnCancel)
wxEND_EVENT_TABLE()
    // clang-format on
