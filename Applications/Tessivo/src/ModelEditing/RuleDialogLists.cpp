/*
 * Finds chains and dofs of the current scene model for the rule dialogs, translating between
 * pointers and choice positions. Chain positions refer to the list that SceneChains builds anew on
 * each call.
 */
#include "ModelEditing/RuleDialogLists.h"

#include "ModelEditing/EditingDialogs.h"
#include "Scene/ObjectDof.h"
#include "Scene/ObjectDofChain.h"

namespace ruledialogs {

std::vector<ObjectDofChain*> SceneChains() {
  std::vector<ObjectDofChain*> chains;
  SceneModel* scene = modeledits::CurrentSceneModel();
  if (!scene) return chains;
  // Null entries are dropped, so a position here can differ from the scene's own index: chain A,
  // null, chain B puts B at 1, not 2.
  for (unsigned i = 0; i < scene->GetNumDofChains(); ++i)
    if (ObjectDofChain* chain = scene->GetDofChain(i)) chains.push_back(chain);
  return chains;
}

int ChainIndex(const ObjectDofChain* chain) {
  const std::vector<ObjectDofChain*> chains = SceneChains();
  for (std::size_t i = 0; i < chains.size(); ++i)
    if (chains[i] == chain) return static_cast<int>(i);
  return -1;
}

int DofIndex(ObjectDofChain* chain, const ObjectDof* dof) {
  if (!chain || !dof) return -1;
  for (unsigned j = 0; j < chain->GetNumDof(); ++j)
    if (chain->GetDof(j) == dof) return static_cast<int>(j);
  return -1;
}

ObjectDofChain* ChainOfDof(ObjectDof* dof) {
  if (!dof) return nullptr;
  KestrumNode* parent = dof->GetNodeParent();
  // The node parent answers directly; a dof whose parent is not a chain is searched for in the
  // listed chains.
  if (ObjectDofChain* chain = parent ? parent->AsObjectDofChain() : nullptr) return chain;
  for (ObjectDofChain* chain : SceneChains())
    if (DofIndex(chain, dof) >= 0) return chain;
  return nullptr;
}

}  // namespace ruledialogs
