#pragma once
// What the scene rule condition and result dialogs share: the scene model's chains in the order
// their choices list them, and finding a chain or dof again in those lists (their OK and Cancel
// row is modeledits::AddOkCancel in EditingDialogs.h). Reads the current scene model through the
// library facade; owns nothing. No numbered messages.
#include <vector>

class KestrumNode;
class ObjectDof;
class ObjectDofChain;

namespace ruledialogs {

// Every dof chain of the current scene model, object after object; empty without a scene.
std::vector<ObjectDofChain*> SceneChains();
// The chain's index in SceneChains(), -1 when it is not there.
int ChainIndex(const ObjectDofChain* chain);
// The chain the dof belongs to: its parent once linked, else the scene chain that holds it;
// null when none does.
ObjectDofChain* ChainOfDof(ObjectDof* dof);
// The dof's index in the chain, -1 when the chain does not hold it.
int DofIndex(ObjectDofChain* chain, const ObjectDof* dof);

}  // namespace ruledialogs
