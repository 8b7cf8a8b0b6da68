// The uniform panel on a private display: the type words and value fields of each listed type,
// and what "Apply" writes back (and leaves alone) for uniforms built here.
#include <string>
#include <vector>

#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <osg/Uniform>

#include <osg/Geode>
#include <osgViewer/Viewer>

#include "EditorSession.h"
#include "MaterialEditing/UniformPanel.h"
#include "PanelHost.h"
#include "SceneGraphEditing/AddUniformDlg.h"
#include "Shell/CObjectPropWnd.h"

namespace tessivotest {
namespace {

// The shown texts of the value fields; hidden ones read "-".
std::vector<std::string> Shown(UniformPanel* panel) {
  // Goes over all the value fields and then drops the hidden ones at the end, so a float vec2
  // gives two texts and not sixteen. A hidden field in front of a shown one would stay in the list
  // as "-" and fail the comparison.
  std::vector<std::string> texts;
  for (int i = 0; i < UniformPanel::kValueFields; ++i) {
    wxTextCtrl* field = panel->GetValueField(i);
    texts.push_back(field->IsShown() ? field->GetValue().utf8_string() : "-");
  }
  while (!texts.empty() && texts.back() == "-") texts.pop_back();
  return texts;
}

// Goes through the button's event, so the panel's own handler reads the fields and writes the
// uniform.
void Apply(UniformPanel* panel) { Send(panel->FindWindow(wxID_APPLY), wxEVT_BUTTON); }

// One panel takes the uniforms one after another, so each row also checks that SetUniform clears
// up after the row before: going from the float vec4 to the int must hide three fields again.
// Before the first uniform the label holds a placeholder and all sixteen fields show.
TEST(UniformPanel, ShowsTheTypeAndTheFirstElementOfEachListedType) {
  PanelHost host;
  ASSERT_TRUE(host.Started());
  auto* panel = new UniformPanel(host.Frame(), wxEmptyString, wxSize(500, 300));
  EXPECT_EQ(panel->GetTypeLabel()->GetLabel(), "Uniform Type");
  EXPECT_EQ(Shown(panel).size(), 16u);
  EXPECT_EQ(panel->FindWindow(wxID_APPLY)->GetLabel(), "&Apply");

  // The second element differs from the first, so a panel that read the wrong one would show 9
  // instead of 0.25 and -1.5.
  osg::ref_ptr<osg::Uniform> array = new osg::Uniform(osg::Uniform::FLOAT_VEC2, "pair", 2);
  array->setElement(0, osg::Vec2(0.25f, -1.5f));
  array->setElement(1, osg::Vec2(9, 9));
  // The rows own their uniforms by reference, which keeps each one alive while the panel shows it.
  // The samplers are made without a value and so read 0.
  const struct {
    osg::ref_ptr<osg::Uniform> uniform;
    const char* label;
    std::vector<std::string> fields;
  } cases[] = {
      {new osg::Uniform("f", 2.5f), "float", {"2.500000"}},
      {array, "float vec2", {"0.250000", "-1.500000"}},
      {new osg::Uniform("v3", osg::Vec3(1, 2, 3)),
       "float vec3",
       {"1.000000", "2.000000", "3.000000"}},
      {new osg::Uniform("v4", osg::Vec4(1, 0, 0, 0.5f)),
       "float vec4",
       {"1.000000", "0.000000", "0.000000", "0.500000"}},
      {new osg::Uniform("i", -7), "int", {"-7"}},
      {new osg::Uniform("i2", 3, 4), "int vec2", {"3", "4"}},
      {new osg::Uniform("i3", 3, 4, 5), "int vec3", {"3", "4", "5"}},
      {new osg::Uniform("i4", 3, 4, 5, 6), "int vec4", {"3", "4", "5", "6"}},
      {new osg::Uniform("on", true), "bool", {"1"}},
      {new osg::Uniform("off", false), "bool", {"0"}},
      {new osg::Uniform("b2", true, false), "bool vec2", {"1", "0"}},
      {new osg::Uniform("b3", false, true, true), "bool vec3", {"0", "1", "1"}},
      {new osg::Uniform("b4", true, true, false, true), "bool vec4", {"1", "1", "0", "1"}},
      {new osg::Uniform(osg::Uniform::SAMPLER_2D, "s2", 1), "Sampler 2D", {"0"}},
      {new osg::Uniform(osg::Uniform::SAMPLER_3D, "s3", 1), "Sampler 3D", {"0"}},
      {new osg::Uniform(osg::Uniform::SAMPLER_CUBE, "sc", 1), "Sampler Cubemap", {"0"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    panel->SetUniform(c.uniform.get());
    EXPECT_EQ(panel->GetNameField()->GetValue().utf8_string(), c.uniform->getName());
    EXPECT_EQ(panel->GetTypeLabel()->GetLabel(), c.label);
    EXPECT_EQ(Shown(panel), c.fields);
  }

  // A matrix shows its name; the type and fields stay as the last listed uniform left them.
  osg::ref_ptr<osg::Uniform> matrix = new osg::Uniform("m", osg::Matrixf::scale(2, 2, 2));
  panel->SetUniform(matrix.get());
  EXPECT_EQ(panel->GetNameField()->GetValue(), "m");
  EXPECT_EQ(panel->GetTypeLabel()->GetLabel(), "Sampler Cubemap");
  EXPECT_EQ(Shown(panel), std::vector<std::string>{"0"});
  // The one visible field still holds the sampler's "0" at this point; applying it must not reach
  // the matrix.
  Apply(panel);
  osg::Matrixf kept;
  ASSERT_TRUE(matrix->get(kept));
  EXPECT_EQ(kept, osg::Matrixf::scale(2, 2, 2));
}

// Each block shows a uniform, types into the fields, applies and reads the uniform back. The order
// matters within a block, since a refused input is recognised by the value that the apply before
// it left behind.
TEST(UniformPanel, ApplyWritesFloatsIntsAndSamplersFromTheLeadingNumbers) {
  PanelHost host;
  ASSERT_TRUE(host.Started());
  auto* panel = new UniformPanel(host.Frame());
  // Fills the fields from the first one on and leaves the rest as they were. ChangeValue sends no
  // text event, so nothing but the Apply press can cause a write.
  auto type = [&](std::vector<const char*> texts) {
    for (size_t i = 0; i < texts.size(); ++i) panel->GetValueField(i)->ChangeValue(texts[i]);
  };

  osg::ref_ptr<osg::Uniform> colour = new osg::Uniform("colour", osg::Vec3(1, 2, 3));
  panel->SetUniform(colour.get());
  // Leading blanks are skipped, text after the number is ignored and exponents are understood,
  // which gives 0.5, -2 and 100.
  type({"0.5", "  -2 metres", "1e2"});
  Apply(panel);
  osg::Vec3 v3;
  ASSERT_TRUE(colour->get(v3));
  EXPECT_EQ(v3, osg::Vec3(0.5f, -2.0f, 100.0f));
  // A field without a number writes nothing at all.
  type({"7", "x", "7"});
  // The first and third fields hold a valid 7, yet neither is written: one unreadable field holds
  // back the whole vector.
  Apply(panel);
  ASSERT_TRUE(colour->get(v3));
  EXPECT_EQ(v3, osg::Vec3(0.5f, -2.0f, 100.0f));
  // The name field is only shown.
  panel->GetNameField()->ChangeValue("renamed");
  Apply(panel);
  EXPECT_EQ(colour->getName(), "colour");

  osg::ref_ptr<osg::Uniform> weight = new osg::Uniform("weight", 1.0f);
  panel->SetUniform(weight.get());
  type({"2.5 kg"});
  Apply(panel);
  float f = 0;
  ASSERT_TRUE(weight->get(f));
  EXPECT_EQ(f, 2.5f);

  osg::Vec4 v4;
  osg::ref_ptr<osg::Uniform> tint = new osg::Uniform("tint", osg::Vec4(0, 0, 0, 0));
  panel->SetUniform(tint.get());
  type({"1", "2", "3", "4"});
  Apply(panel);
  ASSERT_TRUE(tint->get(v4));
  EXPECT_EQ(v4, osg::Vec4(1, 2, 3, 4));

  osg::ref_ptr<osg::Uniform> sampler = new osg::Uniform(osg::Uniform::SAMPLER_2D, "map", 1);
  // A value other than the initial 0 shows that the field is filled from the uniform.
  sampler->set(2);
  panel->SetUniform(sampler.get());
  EXPECT_EQ(Shown(panel), std::vector<std::string>{"2"});
  type({"3"});
  Apply(panel);
  int unit = 0;
  ASSERT_TRUE(sampler->get(unit));
  EXPECT_EQ(unit, 3);
  type({"-1"});  // any unit is taken, a negative one too
  Apply(panel);
  ASSERT_TRUE(sampler->get(unit));
  EXPECT_EQ(unit, -1);
  type({"99999999999999999999"});  // out of range: nothing
  Apply(panel);
  ASSERT_TRUE(sampler->get(unit));
  // Still the -1 of the apply before, neither cut to the largest int nor set to 0.
  EXPECT_EQ(unit, -1);

  osg::ref_ptr<osg::Uniform> count = new osg::Uniform("count", 4);
  panel->SetUniform(count.get());
  // Reading an integer ends at the point, so the result is 12 and not a rounded 13.
  type({"12.9"});
  Apply(panel);
  ASSERT_TRUE(count->get(unit));
  EXPECT_EQ(unit, 12);

  // Shown but not written back: integer vectors and booleans.
  osg::ref_ptr<osg::Uniform> pair = new osg::Uniform("pair", 1, 2);
  osg::ref_ptr<osg::Uniform> flag = new osg::Uniform("flag", false);
  // Both texts are typed for the boolean too, although it shows a single field; the hidden ones
  // can still be filled.
  for (osg::Uniform* kept : {pair.get(), flag.get()}) {
    panel->SetUniform(kept);
    type({"5", "6"});
    Apply(panel);
  }
  int a = 0;
  int b = 0;
  ASSERT_TRUE(pair->get(a, b));
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  // Starts as the opposite of the expected value, so the check below cannot pass on the initial
  // value.
  bool on = true;
  ASSERT_TRUE(flag->get(on));
  EXPECT_FALSE(on);
}

// A uniform that follows the camera shows the eye of the moment it was shown; a value applied to
// it lasts until the scene's next update.
TEST(UniformPanelInEditor, TheCameraEyeUniformShowsTheEyeAndOverwritesAnAppliedValue) {
  EditorSession editor;
  ASSERT_TRUE(editor.Start({}));
  osg::ref_ptr<osg::Uniform> eye = AddUniformDlg::MakeUniform(AddUniformDlg::CameraEye, "eye");
  osg::ref_ptr<osg::Geode> geode = new osg::Geode;
  // The uniform has to hang in the scene, because it gets its value during the update of a drawn
  // frame; the frames pumped below supply the first one.
  geode->getOrCreateStateSet()->addUniform(eye.get());
  editor.View()->GetSceneRoot()->addChild(geode.get());
  editor.Pump(5);
  osg::Vec3d at;
  osg::Vec3d centre;
  osg::Vec3d up;
  editor.View()->GetViewer()->getCamera()->getViewMatrixAsLookAt(at, centre, up, 1.0);
  // With the eye at the origin, a uniform that was never updated and still held zeros would pass
  // the comparisons below.
  ASSERT_GT(at.length(), 0.0);
  editor.Frame()->m_propWnd->ShowUniform(eye.get());
  UniformPanel* panel = editor.Frame()->m_propWnd->GetUniformPanel();
  EXPECT_EQ(panel->GetTypeLabel()->GetLabel(), "float vec3");
  // The tolerance covers the way from the camera's doubles through a float uniform to a text with
  // six decimals.
  for (int i = 0; i < 3; ++i)
    EXPECT_NEAR(std::stod(panel->GetValueField(i)->GetValue().ToStdString()), at[i], 1e-3) << i;

  for (int i = 0; i < 3; ++i) panel->GetValueField(i)->ChangeValue("1234");
  Apply(panel);
  osg::Vec3 value;
  // Read before another frame runs, since the next update replaces the applied value.
  ASSERT_TRUE(eye->get(value));
  EXPECT_EQ(value, osg::Vec3(1234, 1234, 1234));
  editor.Pump(5);
  ASSERT_TRUE(eye->get(value));
  // Compares with the eye read at the start, which holds because nothing in between moves the
  // camera.
  EXPECT_NEAR((osg::Vec3d(value) - at).length(), 0.0, 1e-3);
}

}  // namespace
}  // namespace tessivotest
