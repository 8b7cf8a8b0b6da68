#pragma once
// The model side of the Scene page and the dof chain panel: what their dialogs write into the
// scene model when OK is pressed, the checks that keep the model's fatal refusals out of reach,
// and the small conversions every editing page shares (numbers read from fields, names between
// the toolkit's wide strings and the model's UTF-8 strings, slider positions). Nothing here
// shows a window: a refusal comes back as the message text that the caller shows captioned
// "Error", and a refused edit changes nothing. Objects made here are handed at once to their
// container in the model, which owns them; callers run KestrumNode::CleanUp afterwards where
// noted. The model's own checks can still end the process with their numbered messages
// ("0483", "0313", "0301"), which the checks here keep away.
#include <string>
#include <vector>

#include <wx/string.h>

#include "Scene/ObjectDof.h"
#include "Scene/SceneModelRule.h"
#include "Scene/SceneModelRuleCondition.h"
#include "Scene/SceneModelRuleResult.h"

class MoveableObject;
class ObjectConfiguration;
class ObjectDofChain;
class SceneModel;
class StaticObject;

namespace modeledits {

// Degrees per radian and radians per degree as the editor converts them (pi taken as 3.1416).
constexpr double kDegreesPerRadian = 57.29564553093965;
constexpr double kRadiansPerDegree = 0.017453333333333335;
// Slider steps per shown unit.
constexpr double kSliderScale = 10000000.0;

// The decimal number at the start of the text (leading blanks allowed, anything after it
// ignored); the fallback when the text does not begin with a number or the number overflows.
double ReadNumber(const wxString& text, double fallback = 0.0);
// A model name from a field's text, and a field's text from a model name: UTF-8 both ways.
std::string ToModelName(const wxString& text);
wxString FromModelName(const std::string& name);
// The slider position of a shown value: value x 10,000,000 cut toward zero, clamped to the int
// range (the default ranges of a dof are the largest doubles).
int SliderPosition(double value);
// The text of a shown value, "%3.5f".
wxString FormatValue(double value);
// The texts a field may show for the value, longest first: FormatValue's, then without trailing
// zeros, then with fewer decimals down to none (each without trailing zeros, repeats left out).
std::vector<wxString> ValueTexts(double value);

// Rules ---------------------------------------------------------------------------------------

// "Rule_" and the number of rules, or the first larger count whose name is free.
std::string FreeRuleName(SceneModel& scene);
// A new rule of the type under a free name, handed to the scene model.
SceneModelRule* AddRule(SceneModel& scene, SceneModelRule::Type type);

// What the condition dialog shows when OK is pressed.
struct ConditionInput {
  SceneModelRuleCondition::Type type = SceneModelRuleCondition::DofValueBiggerThanParam1;
  ObjectDofChain* chain = nullptr;
  ObjectDof* dof = nullptr;
  double param = 0.0;
};
// Writes the input into the edited condition, or makes a new one and adds it to the rule
// (condition then points at it). A comparison without a dof is refused ("There are no DoFs
// defined in the Scene Model") and a chain test without a chain ("There are no DoF Chains
// defined in the Scene Model"); a refusal returns the message and changes nothing.
wxString ApplyCondition(SceneModelRule* rule, SceneModelRuleCondition*& condition,
                        const ConditionInput& input);

// What the result dialog shows when OK is pressed; other is a moveable (type 2) or static
// (type 3) object.
struct ResultInput {
  SceneModelRuleResult::Type type = SceneModelRuleResult::DofChainActivate;
  ObjectDofChain* chain = nullptr;
  ObjectDof* dof = nullptr;
  MoveableObject* moveable = nullptr;
  StaticObject* other = nullptr;
  double value = 0.0;
};
// As ApplyCondition for results: the first missing selection that the type needs gives its
// message, and nothing is added or changed.
wxString ApplyResult(SceneModelRule* rule, SceneModelRuleResult*& result, const ResultInput& input);

// Chains, dofs and configurations -------------------------------------------------------------

// A new chain of the name from start to end, registered with start; refused with "No
// End-Object Selected" without an end and "A DoF Chain with this name\nalready exists" when
// start has a chain of that name. Runs the clean-up.
wxString AddDofChain(MoveableObject* start, StaticObject* end, const std::string& name,
                     ObjectDofChain** made = nullptr);

// The dof dialog's fields as read, ranges in shown units (degrees for a rotational dof).
struct DofInput {
  ObjectDof::DofType type = ObjectDof::DT_Rotational;
  double position[3] = {0, 0, 0};
  double axis[3] = {0, 1, 0};
  double rangeMin = 0.0;
  double rangeMax = 0.0;
  double resist = 0.0;
  double velocity = 0.0;
};
// Writes the input into the edited dof, or into a new dof inserted at index. When the edited
// dof's type differs, confirmTypeChange says whether the user agreed: yes replaces the dof by
// one of the new type at its place (the chain's configurations go), no applies nothing and
// returns null. Re-finalizes the chain and runs the clean-up; returns the dof written.
ObjectDof* ApplyDof(ObjectDofChain* chain, ObjectDof* edited, unsigned index, const DofInput& input,
                    bool confirmTypeChange);

// Writes a configuration of the chain: the edited one, or a new one named before it enters the
// pool. shown holds the value fields of the rows shown (the first three dofs at most, shown
// units); a dof without a row keeps the edited value, or for a new configuration the dof's
// current value. A new configuration whose id the pool already holds is refused with "A
// Configuration with this name\nalready exists". Runs the clean-up.
wxString ApplyConfiguration(ObjectDofChain* chain, ObjectConfiguration*& configuration,
                            const std::string& id, const std::vector<double>& shown);
// The state of the dof chain panel's buttons for a tree item. changed false: leave the buttons
// as they are; an empty text: keep that label or tip.
struct ChainButtons {
  bool changed = false;
  bool addShown = true;
  bool addEnabled = false;
  bool removeEnabled = false;
  bool editEnabled = false;
  wxString addLabel, addTip, removeTip, editTip;
};
// The buttons for the item with the payload (a chain, dof or configuration; null for the root
// and folders), its text and its parent item's payload, in the scene (null without one). A
// chain holds at most three dofs, configurations need a dof, a chain needs a second object.
ChainButtons DofChainButtons(KestrumNode* payload, const wxString& text, KestrumNode* parentPayload,
                             SceneModel* scene);

// The shown value of a dof's stored value: degrees for a rotational dof.
double ShownValue(ObjectDof* dof, double stored);
double StoredValue(ObjectDof* dof, double shown);

}  // namespace modeledits
