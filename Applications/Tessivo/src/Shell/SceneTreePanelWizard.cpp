// The scene tree's material-wizard command.
#include "MaterialEditing/MaterialWizard.h"
#include "Shell/NodeData.h"
#include "Shell/SceneTreePanel.h"

void SceneTreePanel::OnMaterialWizard(wxCommandEvent&) {
  NodeData* target = GetSelectedNodeData();
  if (!target) return;
  osg::Node* node = target->m_node;
  auto* wizard = new MaterialWizard(this);
  wizard->SetTarget(target);
  const bool finished = wizard->RunWizard(wizard->GetStartPage());
  // A cancelled run keeps the state set it attached: the tree must not go on showing the one it
  // replaced, which the scene graph may have freed.
  const bool changed = finished || wizard->HasAttached();
  wizard->Destroy();
  if (!changed) return;
  RebuildTree();
  if (node) SelectNode(node);
}
