// The material panel: its number conversions headless, then on a private display the fill from a
// material, the transparency slider, the colour pickers and Apply writing into the material.
#include <wx/button.h>
#include <wx/clrpicker.h>
#include <wx/slider.h>
#include <osg/Material>

#include "MaterialEditing/MaterialEditorPanel.h"
#include "PanelHost.h"

namespace tessivotest {
namespace {

using Panel = MaterialEditorPanel;
constexpr osg::Material::Face kFront = osg::Material::FRONT;
constexpr osg::Material::Face kBack = osg::Material::BACK;

TEST(MaterialPanelConversions, SliderFollowsTheAmbientAlphaRoundedHalfUpWithinRange) {
  const struct {
    float alpha;
    int slider;
  } cases[] = {{0.25f, 75},  {1.0f, 0},    {0.0f, 100}, {0.6f, 40},
               {0.125f, 88}, {0.333f, 67}, {1.5f, 0},   {-0.5f, 100}};
  for (const auto& c : cases) EXPECT_EQ(Panel::SliderFromAlpha(c.alpha), c.slider) << c.alpha;
}

TEST(MaterialPanelConversions, ComponentsBecomeSwatchChannelsByTruncationWithinRange) {
  const struct {
    float component;
    int channel;
  } cases[] = {{0.5f, 127}, {1.0f, 255}, {0.0f, 0}, {0.2f, 51}, {1.5f, 255}, {-0.2f, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(Panel::ChannelFromComponent(c.component), c.channel) << c.component;
}

TEST(MaterialPanelConversions, FieldsShowTwoDecimalsAndReadTheLeadingNumber) {
  EXPECT_EQ(Panel::FormatComponent(0.2f), "0.20");
  EXPECT_EQ(Panel::FormatComponent(0.333f), "0.33");
  EXPECT_EQ(Panel::FormatComponent(1.5f), "1.50");
  EXPECT_EQ(Panel::FormatComponent(-0.25f), "-0.25");
  const struct {
    const char* text;
    double value;
  } cases[] = {{"0.5x", 0.5}, {"  0.25", 0.25}, {"1.5", 1.5}, {"abc", -7}, {"", -7}, {"-2", -2}};
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(Panel::ParseComponent(c.text, -7), c.value) << c.text;
}

// A panel on a private display holding a material whose colours differ per row.
class MaterialPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_host.Started());
    m_panel = new Panel(m_host.Frame(), wxPoint(0, 0), wxSize(400, 300));
    m_material->setAmbient(osg::Material::FRONT_AND_BACK, osg::Vec4(0.2f, 0.3f, 0.4f, 0.25f));
    m_material->setDiffuse(osg::Material::FRONT_AND_BACK, osg::Vec4(0.5f, 0.6f, 0.7f, 0.9f));
    m_material->setSpecular(osg::Material::FRONT_AND_BACK, osg::Vec4(1, 1, 1, 1));
    m_material->setEmission(osg::Material::FRONT_AND_BACK, osg::Vec4(0, 0, 0, 1));
    m_panel->SetMaterial(m_material.get(), nullptr);
  }

  wxString Field(int row, int component) const {
    return m_panel->GetField(row, component)->GetValue();
  }
  void Pick(int row, const wxColour& colour) {
    wxColourPickerCtrl* picker = m_panel->GetPicker(row);
    picker->SetColour(colour);
    wxColourPickerEvent event(picker, picker->GetId(), colour);
    picker->GetEventHandler()->ProcessEvent(event);
  }
  void Slide(int value) {
    m_panel->GetSlider()->SetValue(value);
    Send(m_panel->GetSlider(), wxEVT_SLIDER, value);
  }
  void Apply() { Send(m_panel->FindWindow(wxID_APPLY), wxEVT_BUTTON); }

  PanelHost m_host;
  Panel* m_panel = nullptr;
  osg::ref_ptr<osg::Material> m_material = new osg::Material;
};

TEST_F(MaterialPanelTest, FillShowsEveryColourWithTwoDecimalsAndTheSliderFromTheAmbientAlpha) {
  EXPECT_EQ(Field(Panel::Ambient, 0), "0.20");
  EXPECT_EQ(Field(Panel::Ambient, 3), "0.25");
  EXPECT_EQ(Field(Panel::Diffuse, 2), "0.70");
  EXPECT_EQ(Field(Panel::Specular, 3), "1.00");
  EXPECT_EQ(Field(Panel::Emissive, 0), "0.00");
  EXPECT_EQ(m_panel->GetSlider()->GetValue(), 75);
  EXPECT_EQ(m_panel->GetPicker(Panel::Diffuse)->GetColour().GetRGB(),
            wxColour(127, 153, 178).GetRGB());
  EXPECT_EQ(m_panel->GetPicker(Panel::Specular)->GetColour().GetRGB(),
            wxColour(255, 255, 255).GetRGB());
}

TEST_F(MaterialPanelTest, SliderSetsEveryAlphaFrontAndBackAndTheRefreshKeepsIt) {
  Slide(40);
  for (osg::Material::Face face : {kFront, kBack}) {
    EXPECT_FLOAT_EQ(m_material->getAmbient(face).a(), 0.6f);
    EXPECT_FLOAT_EQ(m_material->getDiffuse(face).a(), 0.6f);
    EXPECT_FLOAT_EQ(m_material->getSpecular(face).a(), 0.6f);
    EXPECT_FLOAT_EQ(m_material->getEmission(face).a(), 0.6f);
  }
  for (int row = 0; row < Panel::RowCount; ++row) EXPECT_EQ(Field(row, 3), "0.60") << row;
  EXPECT_EQ(m_panel->GetSlider()->GetValue(), 40);
  // The colours themselves stay.
  EXPECT_FLOAT_EQ(m_material->getDiffuse(kBack).g(), 0.6f);
}

TEST_F(MaterialPanelTest, PickedColourGoesToItsRowWithAlphaOneAndLeavesAlphaFieldAndSlider) {
  Pick(Panel::Diffuse, wxColour(255, 0, 0));
  EXPECT_EQ(Field(Panel::Diffuse, 0), "1.00");
  EXPECT_EQ(Field(Panel::Diffuse, 1), "0.00");
  EXPECT_EQ(Field(Panel::Diffuse, 2), "0.00");
  EXPECT_EQ(Field(Panel::Diffuse, 3), "0.90");
  EXPECT_EQ(m_material->getDiffuse(kFront), osg::Vec4(1, 0, 0, 1));
  EXPECT_EQ(m_material->getDiffuse(kBack), osg::Vec4(1, 0, 0, 1));
  // Other rows are untouched.
  EXPECT_FLOAT_EQ(m_material->getAmbient(kFront).r(), 0.2f);

  // The ambient pick makes its alpha 1, yet the slider shows the old 75 until the next fill.
  Pick(Panel::Ambient, wxColour(0, 51, 255));
  EXPECT_EQ(m_material->getAmbient(kBack), osg::Vec4(0, 0.2f, 1, 1));
  EXPECT_EQ(Field(Panel::Ambient, 3), "0.25");
  EXPECT_EQ(m_panel->GetSlider()->GetValue(), 75);
  m_panel->SetMaterial(m_material.get(), nullptr);
  EXPECT_EQ(m_panel->GetSlider()->GetValue(), 0);
}

TEST_F(MaterialPanelTest, ApplyStoresTypedNumbersUnclampedThenShowsThemRounded) {
  m_panel->GetField(Panel::Ambient, 0)->ChangeValue("0.333");
  m_panel->GetField(Panel::Specular, 0)->ChangeValue("1.5");
  m_panel->GetField(Panel::Emissive, 1)->ChangeValue("0.5x");
  m_panel->GetField(Panel::Diffuse, 1)->ChangeValue("none");
  m_panel->GetField(Panel::Ambient, 3)->ChangeValue("0.5");
  Apply();
  EXPECT_FLOAT_EQ(m_material->getAmbient(kFront).r(), 0.333f);
  EXPECT_FLOAT_EQ(m_material->getAmbient(kBack).r(), 0.333f);
  EXPECT_FLOAT_EQ(m_material->getSpecular(kFront).r(), 1.5f);
  EXPECT_FLOAT_EQ(m_material->getEmission(kFront).g(), 0.5f);
  // A field without a number keeps the material's component.
  EXPECT_FLOAT_EQ(m_material->getDiffuse(kFront).g(), 0.6f);
  EXPECT_EQ(Field(Panel::Ambient, 0), "0.33");
  EXPECT_EQ(Field(Panel::Specular, 0), "1.50");
  EXPECT_EQ(Field(Panel::Diffuse, 1), "0.60");
  EXPECT_EQ(m_panel->GetSlider()->GetValue(), 50);
  Apply();
  EXPECT_FLOAT_EQ(m_material->getAmbient(kFront).r(), 0.33f);
}

// The panel has a class record of its own: a plain panel is not taken for one, and the toolkit
// can make one by name, without a window or controls.
TEST_F(MaterialPanelTest, ClassRecordTellsTheMaterialPanelFromAPlainPanel) {
  // Asked of its class record: wxDynamicCast would first cast the plain panel down to the class.
  auto* plain = new wxPanel(m_host.Frame());
  EXPECT_FALSE(plain->IsKindOf(wxCLASSINFO(MaterialEditorPanel)));
  wxWindow* asWindow = m_panel;
  EXPECT_EQ(wxDynamicCast(asWindow, MaterialEditorPanel), m_panel);
  EXPECT_EQ(wxString(m_panel->GetClassInfo()->GetClassName()), wxString("MaterialEditorPanel"));
  EXPECT_EQ(wxString(plain->GetClassInfo()->GetClassName()), wxString("wxPanel"));

  wxObject* made = wxCreateDynamicObject("MaterialEditorPanel");
  auto* byName = wxDynamicCast(made, MaterialEditorPanel);
  ASSERT_NE(byName, nullptr);
  EXPECT_EQ(byName->GetMaterial(), nullptr);
  EXPECT_EQ(byName->GetSlider(), nullptr);
  EXPECT_EQ(byName->GetPicker(Panel::Ambient), nullptr);
  delete made;
}

}  // namespace
}  // namespace tessivotest
