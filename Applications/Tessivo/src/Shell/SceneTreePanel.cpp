#include "Shell/SceneTreePanel.h"

#include <wx/sizer.h>
#include <wx/treectrl.h>

#include "Shell/GraphicsWindowWX.h"

SceneTreePanel::SceneTreePanel(wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel") {
  wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
  SetSizer(sizer);
  m_tree = new wxTreeCtrl(this, 10001, wxDefaultPosition, wxDefaultSize,
                          wxTR_HAS_BUTTONS | wxTR_SINGLE, wxDefaultValidator, "treeCtrl");
  m_tree->SetMinSize(wxSize(250, 600));
  m_tree->SetMaxSize(wxSize(250, -1));
  sizer->Add(m_tree, 1, wxEXPAND | wxALL, 5);
  sizer->SetSizeHints(this);
}

void SceneTreePanel::SetSceneRoot(osg::Node* root) {
  m_sceneRoot = root;
  RebuildTree();
}

void SceneTreePanel::RebuildTree() {
  if (m_view) m_view->GetObjectDragger().Detach();
  m_tree->DeleteAllItems();
}

osg::Node* SceneTreePanel::GetSelectedNode() const { return nullptr; }

void SceneTreePanel::MapSceneObjects(osg::Node*) {}

void SceneTreePanel::ClearNodeMap() {}
