// The run-time class records of the scene-model page and the rule dialogs.
#include <wx/dialog.h>
#include <wx/panel.h>

#include "ClassRecords.h"
#include "ModelEditing/RuleConditionDialog.h"
#include "ModelEditing/RuleDialog.h"
#include "ModelEditing/RuleResultDialog.h"
#include "ModelEditing/SceneModelPanel.h"
#include "ModelEditing/TaskRuleResultDialog.h"

namespace tessivotest {
namespace {

// Compares each listed class's wxWidgets run-time record with an expected class name and direct
// base: wxPanel for the page, wxDialog for the four rule dialogs. wxCLASSINFO names a static
// member, so a class that declared no record of its own would yield its base's and fail the name.
TEST(ModelEditingClassRecords, ThePageAndTheRuleDialogsHaveTheirOwn) {
  ExpectClassRecords({{wxCLASSINFO(SceneModelPanel), "SceneModelPanel", "wxPanel", false}},
                     wxCLASSINFO(wxPanel));
  ExpectClassRecords(
      {
          {wxCLASSINFO(RuleDialog), "RuleDialog", "wxDialog", false},
          {wxCLASSINFO(RuleConditionDialog), "RuleConditionDialog", "wxDialog", false},
          {wxCLASSINFO(RuleResultDialog), "RuleResultDialog", "wxDialog", false},
          {wxCLASSINFO(TaskRuleResultDialog), "TaskRuleResultDialog", "wxDialog", false},
      },
      wxCLASSINFO(wxDialog));
}

}  // namespace
}  // namespace tessivotest
