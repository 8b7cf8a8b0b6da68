#pragma once
// The model side of the Tasks page and its three dialogs: the lists their rows offer (tasks,
// rules, the human's IK chains and bones, poses, POI sets, DoF chains and their parts), what a
// rule, condition or result dialog writes into the task model when OK is pressed, the checks that
// keep the task engine's fatal refusals of null elements ("0361", "0362") out of reach, and the
// conversions between a look-at of the viewer camera and the six numbers of a camera result.
// Nothing here shows a window: a refusal comes back as the message text that the caller shows
// captioned "Error", and a refused edit changes nothing. Objects made here are handed at once to
// their container in the model (a task, a rule), which owns them; callers run
// KestrumNode::CleanUp afterwards.
#include <string>
#include <vector>

#include <wx/string.h>
#include <osg/Vec3d>

#include "ModelEditing/ModelEdits.h"
#include "Simulation/Tasks/TaskRuleCondition.h"
#include "Simulation/Tasks/TaskRuleResult.h"

class Bone;
class BoneIKChain;
class BoneIKChainNode;
class DataPredefined;
class HumanModel;
class KestrumNode;
class MoveableObject;
class ObjectConfiguration;
class ObjectDof;
class ObjectDofChain;
class ObjectPoi;
class ObjectPoiSet;
class Simulation;
class Task;
class TaskRule;

namespace taskedits {

// The entries of a dialog row: the names shown and, at the same positions, the model objects
// they stand for (null for the state and flag texts).
struct Candidates {
  std::vector<std::string> names;
  std::vector<KestrumNode*> nodes;
  void Add(const std::string& name, KestrumNode* node) {
    names.push_back(name);
    nodes.push_back(node);
  }
  KestrumNode* At(int position) const {
    return position >= 0 && position < static_cast<int>(nodes.size()) ? nodes[position] : nullptr;
  }
  // The first position that shows the name, -1 when none does.
  int Find(const std::string& name) const;
};

// What the rows of the dialogs list. Every function takes the current simulation (null gives
// empty lists) or the parent object whose children it lists (null gives an empty list).
enum class List {
  None,
  Tasks,          // every task of the task manager's flat list
  Rules,          // every rule of every task, task by task
  IKChains,       // the human's IK chains
  PoiSets,        // the POI sets of the moveable objects, then of the static objects
  MovingPoiSets,  // the moveable objects' POI sets; the static objects' when there is none
  Poses,          // the task manager's poses
  DofChains,      // the scene's DoF chains
  Dofs,           // the DoFs of the chosen DoF chain
  States,         // "NotStarted", "Running", "Succeded", "Failed"
  TrueFalse,      // "True", "False"
  Flags,          // "False", "True"
  Bones,          // the human's bones in identifier order, missing ones skipped
  Moveables,      // the scene's moveable objects
  Pois,           // the POIs of the chosen POI set
  ChainNodes,     // the nodes of the chosen IK chain
  Configurations  // the pool of the chosen DoF chain
};
// A list of the simulation; the child lists (Dofs, Pois, ChainNodes, Configurations) take their
// parent instead and give nothing here.
Candidates ListOf(List list, Simulation* simulation);
// A child list of the parent object (a DoF chain, POI set or IK chain).
Candidates ChildrenOf(List list, KestrumNode* parent);

// The POI set a row entry names: of the moveable objects the last one that has a set of the name
// gives its first such set; only when none has one are the static objects searched the same way
// (skipped with movingOnly when the scene has moveable objects). Null when there is none.
ObjectPoiSet* PoiSetNamed(Simulation* simulation, const std::string& name, bool movingOnly);

// Rules ---------------------------------------------------------------------------------------

// Renames the edited rule (no check), or adds a new rule of the name to the task. A name the
// task already has is refused with "A Task Rule with this name\nalready exists".
wxString ApplyTaskRule(Task* task, TaskRule*& rule, const std::string& name);

// Conditions ----------------------------------------------------------------------------------

// How the condition dialog shows a type: the labels of its rows (null: the row is hidden), the
// lists of the two data rows, and whether the value is shown as a whole count.
struct ConditionLayout {
  const char* label1;
  List list1;
  const char* label2;
  List list2;
  const char* valueLabel;
  bool count;
};
// The layout of one of the 19 types offered (0 to 18).
const ConditionLayout& ConditionLayoutOf(TaskRuleCondition::Type type);
// The names offered in the type choice, indexed by type.
extern const char* const kConditionTypeNames[19];

// What the condition dialog holds when OK is pressed.
struct ConditionInput {
  TaskRuleCondition::Type type = TaskRuleCondition::TaskJustStarted;
  Task* task = nullptr;
  TaskRule* rule = nullptr;
  BoneIKChain* chain = nullptr;
  ObjectPoiSet* poiSet = nullptr;
  DataPredefined* pose = nullptr;
  ObjectDof* dof = nullptr;
  HumanModel* human = nullptr;
  // The position chosen in the "State:" row; an edited condition's stored value when the row
  // shows none of its entries.
  double state = 0.0;
  // The Value text's number in shown units (degrees for a rotational DoF).
  double value = 0.0;
};
// Writes the input into the edited condition, or, when every pick the type needs is there, makes
// a new condition and appends it to the rule (condition then points at it). A missing pick is
// refused with its message before anything is made or written.
wxString ApplyTaskCondition(TaskRule* rule, TaskRuleCondition*& condition,
                            const ConditionInput& input);
// The shown value of a condition's parameter: degrees for a rotational DoF, the number otherwise.
double ShownConditionValue(TaskRuleCondition* condition);

// Results -------------------------------------------------------------------------------------

// The result type at a position of the type choice (21 entries); the position of a type, -1 when
// the choice does not offer it.
TaskRuleResult::Type ResultTypeAt(int position);
int ResultPosition(TaskRuleResult::Type type);
extern const char* const kResultTypeNames[21];

// How the result dialog shows a type: row labels and lists (null label: row hidden; "" keeps the
// row's last label), the labels of the value fields shown, and whether the camera controls show.
struct ResultLayout {
  const char* label[4];
  List list[4];
  const char* field[3];
  int fieldLength;
  bool camera;
};
const ResultLayout& ResultLayoutOf(TaskRuleResult::Type type);

// What the result dialog holds when OK is pressed.
struct ResultInput {
  TaskRuleResult::Type type = TaskRuleResult::Type_DisplayMessage;
  BoneIKChain* chain = nullptr;
  BoneIKChainNode* node = nullptr;
  ObjectPoiSet* poiSet = nullptr;
  ObjectPoi* poi = nullptr;
  DataPredefined* pose = nullptr;
  ObjectDofChain* dofChain = nullptr;
  ObjectConfiguration* configuration = nullptr;
  Bone* bone = nullptr;
  MoveableObject* moveable = nullptr;
  // The row-1 position of a "State:" row; an edited result's stored value when the row shows
  // none of its entries.
  double state = 0.0;
  double duration = 0.0;
  std::string message;
  // X, Y, Z, heading, pitch, roll of a camera result.
  double camera[6] = {0, 0, 0, 0, 0, 0};
};
// Writes the input into the edited result, or makes a new result of the type and appends it to
// the rule. A type whose row has nothing to pick is refused with a message naming what is
// missing, before anything is made or written. Only the parameters the type holds are written.
wxString ApplyTaskResult(TaskRule* rule, TaskRuleResult*& result, const ResultInput& input);

// The viewer camera -----------------------------------------------------------------------------

// A camera placement: position and heading, pitch, roll in degrees, as the simulation's camera
// takes them (looking along its y with z up).
struct Placement {
  osg::Vec3d position;
  osg::Vec3d hpr;
};
// The placement of a look-at (eye, centre, up), each vector narrowed to single precision first.
Placement PlacementOfLookAt(const osg::Vec3d& eye, const osg::Vec3d& centre, const osg::Vec3d& up);
// The view matrix of a placement, as the simulation sets its camera.
osg::Matrixd ViewMatrixOf(const Placement& placement);

}  // namespace taskedits

namespace taskedits {

// The state of the Tasks page's buttons for a tree item: its payload (a task, rule, condition or
// result; null for the root and the folders), its label, and its parent item's payload.
modeledits::ChainButtons TaskButtons(KestrumNode* payload, const wxString& label,
                                     KestrumNode* parentPayload);

}  // namespace taskedits
