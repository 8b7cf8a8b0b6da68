// The scene tree's tools on the selected node: the optimiser and the mesh reduction.
#include <wx/checklst.h>
#include <osg/Node>
#include <osgUtil/Simplifier>

#include "SceneGraphEditing/MeshReducerDlg.h"
#include "SceneGraphEditing/OptimizerDlg.h"
#include "Shell/AskUser.h"
#include "Shell/NodeDataMap.h"
#include "Shell/SceneTreeCommands.h"
#include "Shell/SceneTreePanel.h"

void SceneTreeCommands::OnOptimize(wxCommandEvent&) {
  osg::Node* node = m_panel->GetSelectedNode();
  if (!node) return;
  int result = wxID_CANCEL;
  {
    OptimizerDlg dialog(m_panel, wxGetTranslation("OptimizerDlg Settings"), wxSize(400, 300));
    dialog.SetNode(node);
    if (!OptimizerDlg::StateSetToolsTarget(node)) dialog.GetSpecialList()->Disable();
    result = dialog.ShowModal();
  }
  if (result != wxID_OK) return;
  // The optimiser merges and removes nodes in place: the objects' nodes are looked up again.
  m_panel->GetNodeMap()->Refresh(m_panel->GetSceneRoot());
  m_panel->RebuildTree();
}

void SceneTreeCommands::OnMeshReduction(wxCommandEvent&) {
  osg::Node* node = m_panel->GetSelectedNode();
  if (!node) return;
  MeshReducerDlg dialog(m_panel, wxGetTranslation("Mesh Reducer"));
  if (dialog.ShowModal() != wxID_OK) return;
  osg::ref_ptr<osgUtil::Simplifier> simplifier = dialog.MakeSimplifier();
  node->accept(*simplifier);
  TheAskUser().Message(m_panel, "Mesh Reduction successful", wxEmptyString, wxOK);
}
