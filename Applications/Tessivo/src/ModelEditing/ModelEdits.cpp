/*
 * Turns the dialogs' input structs into changes of the scene model. Each Apply function first
 * tests for missing selections or taken names and returns a message before touching anything; only
 * then does it write the edited object, or make one, fill it and hand it to its rule or chain. An
 * empty message means no complaint, not that something was written, since a null rule, chain or
 * start object also gives one. The pointers taken by reference end up at the new object, so a
 * second call edits it. Dof values cross between degrees and radians here, and the text and slider
 * helpers keep no state.
 */
#include "ModelEditing/ModelEdits.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "Foundation/KestrumNode.h"
#include "Scene/MoveableObject.h"
#include "Scene/ObjectConfiguration.h"
#include "Scene/ObjectDofChain.h"
#include "Scene/SceneModel.h"
#include "Scene/StaticObject.h"

namespace modeledits {

namespace {

const char* const kNoChains = "There are no DoF Chains defined in the Scene Model";
const char* const kNoDofs = "There are no DoFs defined in the Scene Model";
const char* const kNoMoveables = "There are no Moveable Objects defined in the Scene Model";
const char* const kNoStatics = "There are no Static Objects defined in the Scene Model";

// Relies on the enum listing the comparison types first, up to this one; a type inserted among
// them counts as a comparison and then needs a dof.
bool isComparison(SceneModelRuleCondition::Type type) {
  return type <= SceneModelRuleCondition::DofValueSmallerOrEqualToParam1;
}

// The first selection the result type needs that is missing, as its message; empty when
// everything is there.
wxString missingForResult(const ResultInput& input, bool editing) {
  switch (input.type) {
    case SceneModelRuleResult::DofChainActivate:
    case SceneModelRuleResult::DofChainDeactivate:
      return input.chain ? wxString() : wxString(kNoChains);
    case SceneModelRuleResult::MoveableCannotCollideWithMoveable:
      // The field is typed as a static object, so the pairing also checks that the second object
      // really is a moveable one.
      return input.moveable && input.other && input.other->AsMoveableObject()
                 ? wxString()
                 : wxString(kNoMoveables);
    case SceneModelRuleResult::MoveableCannotCollideWithStatic:
      if (!input.moveable) return kNoMoveables;
      if (!input.other) return editing ? kNoMoveables : kNoStatics;
      return wxString();
    default:
      // The remaining types set a value on a dof. The chain is tested first, so with neither
      // selected the message is the one about chains.
      if (!input.chain) return kNoChains;
      return input.dof ? wxString() : wxString(kNoDofs);
  }
}

void writeResult(SceneModelRuleResult* result, const ResultInput& input) {
  switch (input.type) {
    case SceneModelRuleResult::DofChainActivate:
    case SceneModelRuleResult::DofChainDeactivate:
      result->SetElement(0, input.chain);
      break;
    case SceneModelRuleResult::MoveableCannotCollideWithMoveable:
    case SceneModelRuleResult::MoveableCannotCollideWithStatic:
      result->SetElement(0, input.moveable);
      result->SetElement(1, input.other);
      break;
    default:
      result->SetElement(0, input.dof);
      result->SetParam(0, input.value);
      break;
  }
}

// Fills only the slots that the type uses: dof and parameter for a comparison, the chain for a
// chain test, nothing for AlwaysTrue.
void writeCondition(SceneModelRuleCondition* condition, const ConditionInput& input) {
  if (isComparison(input.type)) {
    condition->SetElement(0, input.dof);
    condition->SetParam(0, input.param);
  } else if (input.type != SceneModelRuleCondition::AlwaysTrue) {
    condition->SetElement(0, input.chain);
  }
}

void writeDof(ObjectDof* dof, const DofInput& input) {
  double position[3] = {input.position[0], input.position[1], input.position[2]};
  double axis[3] = {input.axis[0], input.axis[1], input.axis[2]};
  // Only the range is an angle: 90 typed for a rotational dof is stored as 1.5708, while for other
  // types the scale of 1 leaves it alone. Position, axis, resistance and velocity go through
  // unscaled.
  const double scale = input.type == ObjectDof::DT_Rotational ? kRadiansPerDegree : 1.0;
  dof->SetPosition(position);
  dof->SetAxis(axis);
  dof->SetValidRange(input.rangeMin * scale, input.rangeMax * scale);
  dof->SetResistance(input.resist, input.velocity);
}

}  // namespace

double ReadNumber(const wxString& text, double fallback) {
  const std::string narrow = text.utf8_string();
  const char* begin = narrow.c_str();
  char* end = nullptr;
  errno = 0;
  const double value = std::strtod(begin, &end);
  // No digits leaves end at begin, and an overflow sets errno, which is why it is cleared first.
  // strtod also accepts the words "inf" and "nan", which the finite test turns away. "12abc" gives
  // 12.
  if (end == begin || errno == ERANGE || !std::isfinite(value)) return fallback;
  return value;
}

std::string ToModelName(const wxString& text) { return text.utf8_string(); }

wxString FromModelName(const std::string& name) { return wxString::FromUTF8(name); }

int SliderPosition(double value) {
  const double scaled = value * kSliderScale;
  // NaN fails both comparisons below and would reach the cast, which is undefined for it as for
  // values outside the int range. Shown values beyond about 214.7 are clamped: 215 scales to
  // 2,150,000,000, above INT_MAX.
  if (std::isnan(scaled)) return 0;
  if (scaled >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (scaled <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(scaled);
}

wxString FormatValue(double value) { return wxString::Format("%3.5f", value); }

std::vector<wxString> ValueTexts(double value) {
  const auto withoutTrailingZeros = [](wxString text) {
    // Without a decimal point the zeros belong to the number: "100" must not shrink to "1".
    if (text.Find('.') != wxNOT_FOUND) {
      while (text.EndsWith("0")) text.RemoveLast();
      if (text.EndsWith(".")) text.RemoveLast();
    }
    // A tiny negative value rounds to "-0.000", which the trimming leaves as "-0".
    return text == "-0" ? wxString("0") : text;
  };
  std::vector<wxString> texts = {FormatValue(value)};
  // For 0.126 the list becomes 0.12600, 0.126, 0.13, 0.1, 0. Fewer decimals round the value, so
  // the later texts are only approximations.
  for (int decimals = 5; decimals >= 0; --decimals) {
    const wxString text = withoutTrailingZeros(wxString::Format("%.*f", decimals, value));
    if (text != texts.back()) texts.push_back(text);
  }
  return texts;
}

std::string FreeRuleName(SceneModel& scene) {
  // The count alone is not enough once rules have been removed: with Rule_1 and Rule_2 left, it
  // starts at Rule_2, finds it taken and returns Rule_3.
  for (unsigned count = scene.GetNumRules();; ++count) {
    const std::string name = "Rule_" + std::to_string(count);
    if (!scene.GetRule(name)) return name;
  }
}

SceneModelRule* AddRule(SceneModel& scene, SceneModelRule::Type type) {
  SceneModelRule* rule = new SceneModelRule(FreeRuleName(scene), type);
  scene.AddRule(rule);
  return rule;
}

wxString ApplyCondition(SceneModelRule* rule, SceneModelRuleCondition*& condition,
                        const ConditionInput& input) {
  // Both refusals come before any write, so the edited condition and the rule stay as they were.
  if (isComparison(input.type) && !input.dof) return kNoDofs;
  if (input.type != SceneModelRuleCondition::AlwaysTrue && !isComparison(input.type) &&
      !input.chain)
    return kNoChains;
  // Nothing here changes the type of an existing condition; input.type only picks the slots to
  // fill, so it has to match the type the condition was made with.
  if (condition) {
    writeCondition(condition, input);
    return wxString();
  }
  if (!rule) return wxString();
  SceneModelRuleCondition* made = new SceneModelRuleCondition(input.type);
  writeCondition(made, input);
  // Added only once filled, so the rule does not receive a condition without its element.
  rule->AddCondition(made);
  condition = made;
  return wxString();
}

wxString ApplyResult(SceneModelRule* rule, SceneModelRuleResult*& result,
                     const ResultInput& input) {
  // Tells the check whether a result is being edited, because the wording for a missing second
  // object depends on it.
  const wxString missing = missingForResult(input, result != nullptr);
  if (!missing.empty()) return missing;
  if (result) {
    writeResult(result, input);
    return wxString();
  }
  if (!rule) return wxString();
  SceneModelRuleResult* made = new SceneModelRuleResult(input.type);
  writeResult(made, input);
  rule->AddResult(made);
  result = made;
  return wxString();
}

wxString AddDofChain(MoveableObject* start, StaticObject* end, const std::string& name,
                     ObjectDofChain** made) {
  if (!start) return wxString();
  if (!end) return "No End-Object Selected";
  // Names are compared within the start object only, so this check lets another object have a
  // chain of the same name.
  if (start->GetDofChain(name)) return "A DoF Chain with this name\nalready exists";
  ObjectDofChain* chain = new ObjectDofChain(name);
  chain->SetChainStart(start);
  chain->SetChainEnd(end);
  KestrumNode::CleanUp();
  if (made) *made = chain;
  return wxString();
}

ObjectDof* ApplyDof(ObjectDofChain* chain, ObjectDof* edited, unsigned index, const DofInput& input,
                    bool confirmTypeChange) {
  if (!chain) return nullptr;
  ObjectDof* dof = edited;
  if (edited && edited->GetType() != input.type) {
    if (!confirmTypeChange) return nullptr;
    // The place must be read before the clean-up deletes the old dof. After that the caller's
    // edited pointer is dead, and only the returned dof may be used.
    index = edited->GetIdx();
    edited->SetToBeDeleted(false);
    KestrumNode::CleanUp();
    dof = nullptr;
  }
  const bool isNew = dof == nullptr;
  if (isNew) dof = new ObjectDof(input.type);
  writeDof(dof, input);
  // The position is capped at the current count, which a replacement has just lowered. Replacing
  // the last of three dofs leaves two, and index 2 appends the new one; an index of 7 would also
  // become 2.
  if (isNew) chain->InsertDof(dof, index > chain->GetNumDof() ? chain->GetNumDof() : index);
  // Runs for edits as well as insertions, after the dof is written, so the chain is finalized with
  // the new values.
  chain->Finalize();
  KestrumNode::CleanUp();
  return dof;
}

double ShownValue(ObjectDof* dof, double stored) {
  return dof->GetType() == ObjectDof::DT_Rotational ? stored * kDegreesPerRadian : stored;
}

double StoredValue(ObjectDof* dof, double shown) {
  return dof->GetType() == ObjectDof::DT_Rotational ? shown * kRadiansPerDegree : shown;
}

wxString ApplyConfiguration(ObjectDofChain* chain, ObjectConfiguration*& configuration,
                            const std::string& id, const std::vector<double>& shown) {
  if (!chain || chain->GetNumDof() == 0) return wxString();
  const bool isNew = configuration == nullptr;
  // Only a new configuration is tested, since an edited one would find its own id in the pool.
  if (isNew && chain->GetPredefinedConfigurationFromPool(id))
    return "A Configuration with this name\nalready exists";
  ObjectConfiguration* target = isNew ? new ObjectConfiguration(chain->GetNumDof()) : configuration;
  target->SetId(id);
  // Bounded by both counts, as an edited configuration may hold a different number of values than
  // the chain has dofs.
  for (unsigned i = 0; i < chain->GetNumDof() && i < target->GetNumValues(); ++i) {
    ObjectDof* dof = chain->GetDof(i);
    if (i < shown.size())
      target->SetValue(i, StoredValue(dof, shown[i]));
    else if (isNew)
      target->SetValue(i, dof->GetValue());
  }
  if (isNew) chain->AddPredefinedConfigurationToPool(target);
  KestrumNode::CleanUp();
  configuration = target;
  return wxString();
}

// The payload decides before the text does, so a chain that happens to be named "DoFs" is not
// taken for the folder.
ChainButtons DofChainButtons(KestrumNode* payload, const wxString& text, KestrumNode* parentPayload,
                             SceneModel* scene) {
  ChainButtons b;
  b.changed = true;
  ObjectDofChain* parentChain = parentPayload ? parentPayload->AsObjectDofChain() : nullptr;
  if (payload && payload->AsObjectDofChain()) {
    b = {true,
         false,
         false,
         true,
         true,
         "Add DoF",
         "Add a new DoF",
         "Remove DoF Chain",
         "Edit DoF Chain"};
  } else if (payload && payload->AsObjectDof()) {
    KestrumNode* parent = payload->GetNodeParent();
    ObjectDofChain* chain = parent ? parent->AsObjectDofChain() : nullptr;
    // Inserting is offered only while the parent chain has room; a dof without a parent chain gets
    // a disabled button.
    b = {true,      true,         chain && chain->GetNumDof() < 3, true,
         true,      "Insert Dof", "Insert a new DoF after this",   "Remove DoF",
         "Edit DoF"};
  } else if (payload && payload->AsObjectConfiguration()) {
    b = {true,
         true,
         false,
         true,
         true,
         "Add Config",
         "Add a new Configuration",
         "Remove Config",
         "Edit Config"};
  } else if (payload) {
    b.changed = false;
  } else if (text == "Object DoF Chains") {
    // A chain starts at a moveable object and ends at another object: two moveables will do, or
    // one moveable and one static, but not a single moveable alone.
    const bool room =
        scene && (scene->GetNumMoveableObjects() > 1 ||
                  (scene->GetNumMoveableObjects() > 0 && scene->GetNumStaticObjects() > 0));
    if (room) {
      b.addEnabled = true;
      b.addLabel = "Add Chain";
      b.addTip = "Add a new DoF Chain";
    }
  } else if (text == "DoFs") {
    // The folder has no payload of its own, so the chain comes from its parent item; without one,
    // adding stays disabled.
    b.addEnabled = parentChain && parentChain->GetNumDof() < 3;
    b.addLabel = "Add DoF";
    b.addTip = "Add a new DoF";
  } else if (text == "Configurations") {
    b.addEnabled = parentChain && parentChain->GetNumDof() > 0;
    b.addLabel = "Add Config";
    b.addTip = "Add a new Configuration";
  } else {
    b.changed = false;
  }
  return b;
}

}  // namespace modeledits
