// The dof and configuration dialogs on a private display, over a scene with a door, its frame,
// a drawer and its cabinet.
#include <clocale>

#include <wx/choice.h>
#include <wx/slider.h>
#include <wx/textctrl.h>

#include "ModelEditing/ConfigDialog.h"
#include "ModelEditing/DofDialog.h"
#include "ModelEditing/ModelEdits.h"
#include "PanelHost.h"
#include "Scene/MechanismFixture.h"

namespace {

using tessivotest::PanelHost;

// Drives the dialogs without a modal loop: a test builds one on the host's frame, sets its members
// directly, clicks OK through Press and then reads the model. Since nothing runs modally, a
// refused OK is recognised by a return code that keeps the wxID_CANCEL set beforehand. SetUp needs
// the host started before it builds the scene; if that assertion fails, the test body is skipped.
class DialogsTest : public scenetest::MechanismTest {
 protected:
  void SetUp() override {
    MechanismTest::SetUp();
    ASSERT_TRUE(m_host.Started());
    BuildDoor();
    BuildDrawer();
    Connect();
  }

  // Handles the click synchronously, so the model can be checked on the next line. The event
  // carries wxID_OK and travels from the button up to the dialog's handlers.
  static void Press(wxDialog& dialog) {
    wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
    dialog.FindWindow(wxID_OK)->GetEventHandler()->ProcessEvent(click);
  }

  PanelHost m_host;
};

TEST_F(DialogsTest, DofDialogConvertsDegreesAndFallsBack) {
  ObjectDofChain* chain = nullptr;
  ASSERT_TRUE(modeledits::AddDofChain(m_door, m_cabinet, "door_cabinet", &chain).empty());
  DofDialog add(m_host.Frame(), "DoF Properties", wxSize(340, 250));
  add.SetChain(chain);
  EXPECT_EQ(add.m_position[0]->GetValue(), "1.00000");
  add.m_insertIndex = chain->GetNumDof();
  add.m_rangeMin->ChangeValue("-90");
  add.m_rangeMax->ChangeValue("90");
  Press(add);
  ASSERT_EQ(chain->GetNumDof(), 1u);
  ObjectDof* dof = chain->GetDof(0);
  // The tolerance pins the rounded factor 1.5708 / 90: an exact pi/2 is 1.5707963, about 3.7e-6
  // away, and would fail.
  EXPECT_NEAR(dof->GetParam_rangeMin(), -1.5708, 1e-12);
  EXPECT_NEAR(dof->GetParam_rangeMax(), 1.5708, 1e-12);

  DofDialog edit(m_host.Frame(), "DoF Properties", wxSize(340, 250));
  edit.SetChain(chain);
  edit.ShowDof(dof);
  EXPECT_EQ(edit.m_rangeMin->GetValue(), "-90.00000");
  EXPECT_EQ(edit.m_rangeMax->GetValue(), "90.00000");
  // An empty maximum is 0.001 degrees.
  edit.m_rangeMax->ChangeValue("");
  Press(edit);
  EXPECT_DOUBLE_EQ(dof->GetParam_rangeMax(), 0.001 * modeledits::kRadiansPerDegree);

  // Refusing a type change applies nothing and keeps the dialog open.
  DofDialog change(m_host.Frame(), "DoF Properties", wxSize(340, 250));
  change.SetChain(chain);
  change.ShowDof(dof);
  change.SetReturnCode(wxID_CANCEL);
  change.m_typeChoice->SetSelection(1);
  // Typed along with the refused type, so the old maximum checked below shows that no field was
  // applied on its own.
  change.m_rangeMax->ChangeValue("5");
  m_host.Asker().AnswerYes(false);
  Press(change);
  EXPECT_EQ(change.GetReturnCode(), wxID_CANCEL);
  EXPECT_EQ(dof->GetType(), ObjectDof::DT_Rotational);
  EXPECT_DOUBLE_EQ(dof->GetParam_rangeMax(), 0.001 * modeledits::kRadiansPerDegree);
  ASSERT_FALSE(m_host.Asker().Questions().empty());
  EXPECT_EQ(m_host.Asker().Questions().back().caption, "Confirm type change");
}

TEST_F(DialogsTest, ConfigDialogKeepsSliderAndFieldInStepAndStoresTheCurrentPose) {
  ConfigDialog add(m_host.Frame(), m_hinge, "Configuration Properties");
  EXPECT_EQ(add.GetSize(), wxSize(320, 185));
  // The hinge has one dof, so only the first row gets a slider.
  ASSERT_NE(add.m_sliders[0], nullptr);
  EXPECT_EQ(add.m_sliders[1], nullptr);
  EXPECT_EQ(add.m_chain, nullptr);
  // SetValue sends a text event, which ChangeValue would not, so the slider can follow. The
  // leading 12.5 counts and the slider holds ten million steps per degree: 125000000.
  add.m_values[0]->SetValue("12.5abc");
  EXPECT_EQ(add.m_sliders[0]->GetValue(), 125000000);
  add.m_sliders[0]->SetValue(300000000);
  // Setting a slider from code sends no event, so the move is reported by hand; 300000000 steps
  // become 30 degrees.
  wxCommandEvent moved(wxEVT_SLIDER, add.m_sliders[0]->GetId());
  add.m_sliders[0]->GetEventHandler()->ProcessEvent(moved);
  EXPECT_EQ(add.m_values[0]->GetValue(), "30.00000");

  // A non-ASCII name survives in the C locale: the model holds UTF-8.
  const char* locale = std::setlocale(LC_ALL, nullptr);
  // Copied because a later setlocale call may overwrite the returned string.
  const std::string saved = locale ? locale : "C";
  std::setlocale(LC_ALL, "C");
  // The constructor leaves m_chain null, so it is set before OK; LoadConfiguration sets it itself.
  add.m_chain = m_hinge;
  add.m_name->ChangeValue(wxString::FromUTF8("T\xC3\xBCr"));
  Press(add);
  std::setlocale(LC_ALL, saved.c_str());
  ASSERT_EQ(m_hinge->GetNumPredefinedConfigurationsFromPool(), 3u);
  ObjectConfiguration* made = m_hinge->GetPredefinedConfigurationFromPool(2u);
  EXPECT_EQ(made->GetId(), "T\xC3\xBCr");
  EXPECT_NEAR(made->GetValue(0), 30 * modeledits::kRadiansPerDegree, 1e-12);

  ConfigDialog edit(m_host.Frame(), m_hinge, "Configuration Properties");
  edit.LoadConfiguration(made);
  EXPECT_EQ(edit.m_name->GetValue(), wxString::FromUTF8("T\xC3\xBCr"));
  EXPECT_EQ(edit.m_values[0]->GetValue(), "30.00000");
  EXPECT_EQ(edit.m_chain, m_hinge);

  // A second configuration under an id the pool holds is refused and the dialog stays open.
  ConfigDialog clash(m_host.Frame(), m_hinge, "Configuration Properties");
  clash.m_chain = m_hinge;
  clash.m_name->ChangeValue("open");
  clash.SetReturnCode(wxID_CANCEL);
  Press(clash);
  EXPECT_EQ(clash.GetReturnCode(), wxID_CANCEL);
  EXPECT_EQ(m_hinge->GetNumPredefinedConfigurationsFromPool(), 3u);
}

}  // namespace
