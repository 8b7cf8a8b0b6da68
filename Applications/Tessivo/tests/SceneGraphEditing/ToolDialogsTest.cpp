// The optimiser, mesh reduction and add uniform dialogs on a private display: which optimiser
// passes the ticks run, the simplifier settings read from the dialog, and the uniforms added.
#include <cfloat>

#include <wx/checklst.h>
#include <wx/radiobox.h>
#include <wx/slider.h>
#include <osg/Camera>
#include <osg/Geode>
#include <osg/Group>
#include <osg/Material>
#include <osgUtil/Optimizer>
#include <osgUtil/Simplifier>

#include "PanelHost.h"
#include "SceneGraphEditing/AddUniformDlg.h"
#include "SceneGraphEditing/EyeCallback.h"
#include "SceneGraphEditing/MeshReducerDlg.h"
#include "SceneGraphEditing/OptimizerDlg.h"

namespace tessivotest {
namespace {

// An optimiser that only records the passes asked of it.
class RecordingOptimizer : public osgUtil::Optimizer {
 public:
  // The node is left alone and each call adds one entry, so the test can tell two separate passes
  // from a single call with both bits set.
  void optimize(osg::Node*, unsigned int options) override { passes.push_back(options); }
  std::vector<unsigned> passes;
};

// Finds the entry by its label rather than by position, so the list may be reordered without
// touching the cases. A missing label fails the test but returns from this helper alone; the
// caller's loop goes on to its next label.
void tick(wxCheckListBox* list, const char* label) {
  const int item = list->FindString(label);
  ASSERT_NE(item, wxNOT_FOUND) << label;
  list->Check(item);
}

TEST(OptimizerDlg, TicksRunTheirOptimiserPassesByName) {
  PanelHost host;
  ASSERT_TRUE(host.Started());
  using O = osgUtil::Optimizer;
  // Passes are listed in the order Apply must run them, which is not the order of the ticks:
  // "Merge Geodes" then "Merge Geometry" still gives MERGE_GEOMETRY first, then MERGE_GEODES. No
  // ticks means optimize is not called at all.
  const struct {
    bool all;
    std::vector<const char*> ticked;
    std::vector<unsigned> passes;
  } cases[] = {
      {false, {}, {}},
      {false, {"Merge Geodes", "Merge Geometry"}, {O::MERGE_GEOMETRY, O::MERGE_GEODES}},
      {false,
       {"Remove Redundant Nodes", "Make Texture Atlas", "Flatten Static Transforms"},
       {O::FLATTEN_STATIC_TRANSFORMS, O::TEXTURE_ATLAS_BUILDER, O::REMOVE_REDUNDANT_NODES}},
      // "All" is one pass of the fourteen general optimisations, whatever the list holds.
      {true, {"Merge Geometry"}, {OptimizerDlg::AllGeneralOptions()}},
  };
  osg::ref_ptr<osg::Group> node = new osg::Group;
  for (const auto& c : cases) {
    OptimizerDlg dialog(host.Frame(), "OptimizerDlg Settings", wxSize(400, 300));
    dialog.SetNode(node.get());
    for (const char* label : c.ticked) tick(dialog.GetGeneralList(), label);
    // SetValue sends no check box event, so no click handler has run by the time Apply is called;
    // Apply has to read the state of the box itself. In the last case the box overrides the ticked
    // "Merge Geometry".
    dialog.GetAllGeneralCheck()->SetValue(c.all);
    RecordingOptimizer optimizer;
    dialog.Apply(optimizer);
    // Comparing whole vectors checks the number of calls, their order and the option bits of each.
    // One call with MERGE_GEOMETRY | MERGE_GEODES would fail the two-tick case.
    EXPECT_EQ(optimizer.passes, c.passes) << "case with " << c.ticked.size() << " ticks";
  }
}

TEST(OptimizerDlg, AllGeneralIsTheFourteenNamedOptimisations) {
  using O = osgUtil::Optimizer;
  const unsigned all = OptimizerDlg::AllGeneralOptions();
  const unsigned named = O::MERGE_GEOMETRY | O::TEXTURE_ATLAS_BUILDER | O::MERGE_GEODES |
                         O::REMOVE_REDUNDANT_NODES |
                         O::FLATTEN_STATIC_TRANSFORMS_DUPLICATING_SHARED_SUBGRAPHS;
  // Each optimisation is one bit of the mask, so the number of set bits is the number of
  // optimisations. The five in `named` must be among the fourteen; the other nine are covered by
  // the count.
  EXPECT_EQ(__builtin_popcount(all), 14);
  EXPECT_EQ(all & named, named);
  // Neither fast geometry nor buffer object settings, which the library's ALL_OPTIMIZATIONS adds.
  EXPECT_EQ(all & (O::MAKE_FAST_GEOMETRY | O::BUFFER_OBJECT_SETTINGS), 0u);
}

TEST(OptimizerDlg, AllGeneralGreysTheListAndKeepsItsTicks) {
  PanelHost host;
  ASSERT_TRUE(host.Started());
  OptimizerDlg dialog(host.Frame(), "OptimizerDlg Settings", wxSize(400, 300));
  EXPECT_FALSE(dialog.GetAllGeneralCheck()->GetValue());
  // The entry is ticked before the "all" box is switched on and off again, so the last check shows
  // that greying the list does not clear it.
  dialog.GetGeneralList()->Check(1);
  Tick(dialog.GetAllGeneralCheck(), true);
  EXPECT_FALSE(dialog.GetGeneralList()->IsEnabled());
  Tick(dialog.GetAllGeneralCheck(), false);
  EXPECT_TRUE(dialog.GetGeneralList()->IsEnabled());
  EXPECT_TRUE(dialog.GetGeneralList()->IsChecked(1));
}

TEST(OptimizerDlg, StateSetToolsRunOnGroupsOnly) {
  PanelHost host;
  ASSERT_TRUE(host.Started());
  // A group whose two geodes carry equal but distinct state sets.
  osg::ref_ptr<osg::Group> group = new osg::Group;
  osg::ref_ptr<osg::Geode> first = new osg::Geode, second = new osg::Geode;
  // Each geode gets a state set and a material of its own. The materials hold the same default
  // values, so the two state sets compare equal while their addresses differ, which is what
  // sharing needs to have something to merge.
  for (osg::Geode* geode : {first.get(), second.get()}) {
    geode->getOrCreateStateSet()->setAttribute(new osg::Material);
    group->addChild(geode);
  }
  // Kept for comparing addresses; the reference that keeps the state set alive is the one held by
  // the first geode.
  osg::StateSet* firstLook = first->getStateSet();

  // On a geode the ticked tools do nothing.
  OptimizerDlg onGeode(host.Frame(), "OptimizerDlg Settings", wxSize(400, 300));
  onGeode.SetNode(second.get());
  onGeode.GetSpecialList()->Check(OptimizerDlg::RemoveStateSets);
  Send(onGeode.FindWindow(wxID_OK), wxEVT_BUTTON);
  // The dialog still closes with OK on a geode, so skipping the tool is not treated as an error;
  // the state set that RemoveStateSets would have taken away is still there.
  EXPECT_EQ(onGeode.GetReturnCode(), wxID_OK);
  EXPECT_NE(second->getStateSet(), nullptr);

  OptimizerDlg onGroup(host.Frame(), "OptimizerDlg Settings", wxSize(400, 300));
  onGroup.SetNode(group.get());
  onGroup.GetSpecialList()->Check(OptimizerDlg::ShareStateSets);
  Send(onGroup.FindWindow(wxID_OK), wxEVT_BUTTON);
  // Sharing keeps the state set met first and points the second geode at it, so both geodes now
  // give the address noted before the dialog ran.
  EXPECT_EQ(first->getStateSet(), firstLook);
  EXPECT_EQ(second->getStateSet(), firstLook);
}

TEST(MeshReducerDlg, SimplifierTakesTheDialogValues) {
  PanelHost host;
  ASSERT_TRUE(host.Started());
  // The slider's percent becomes a ratio from 0 to 1, so 30 gives 0.3. An empty field leaves the
  // error limit at FLT_MAX and the length limit at 0. A leading number counts and the text after
  // it is dropped, so "2.5mm" gives 2.5.
  const struct {
    int percent;  // -1: as the dialog opens
    bool smooth;
    const char* maxError;
    const char* maxLength;
    float ratio, error, length;
  } cases[] = {
      {-1, true, "", "", 0.5f, FLT_MAX, 0.0f},
      {100, false, "", "", 1.0f, FLT_MAX, 0.0f},
      {0, true, "0.01", "", 0.0f, 0.01f, 0.0f},
      {30, true, "", "2.5mm", 0.3f, FLT_MAX, 2.5f},
      // Text that does not begin with a number leaves the limit unset.
      {50, true, "about 3", "   ", 0.5f, FLT_MAX, 0.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.percent << " '" << c.maxError << "' '" << c.maxLength);
    MeshReducerDlg dialog(host.Frame(), "Mesh Reducer");
    if (c.percent >= 0) dialog.GetRatioSlider()->SetValue(c.percent);
    dialog.GetSmoothCheck()->SetValue(c.smooth);
    // ChangeValue sets the text without a text event, so the limits must be read from the fields
    // when MakeSimplifier is called.
    dialog.GetMaxErrorField()->ChangeValue(c.maxError);
    dialog.GetMaxLengthField()->ChangeValue(c.maxLength);
    osg::ref_ptr<osgUtil::Simplifier> simplifier = dialog.MakeSimplifier();
    EXPECT_FLOAT_EQ(simplifier->getSampleRatio(), c.ratio);
    EXPECT_FLOAT_EQ(simplifier->getMaximumError(), c.error);
    EXPECT_FLOAT_EQ(simplifier->getMaximumLength(), c.length);
    EXPECT_EQ(simplifier->getSmoothing(), c.smooth);
    EXPECT_TRUE(simplifier->getDoTriStrip());
  }
  // The loop sets the smoothing box in each case, so its opening state can be seen only in a
  // dialog nobody has touched. The slider's 50 is where the 0.5 of the first case comes from.
  MeshReducerDlg fresh(host.Frame(), "Mesh Reducer");
  EXPECT_TRUE(fresh.GetSmoothCheck()->GetValue());
  EXPECT_EQ(fresh.GetRatioSlider()->GetValue(), 50);
}

TEST(AddUniformDlg, AddsOneUniformOfTheChosenType) {
  PanelHost host;
  ASSERT_TRUE(host.Started());
  // Names are stored as typed: "3 counts" keeps its leading digit and its space, and the accented
  // letter must come back as the same two UTF-8 bytes.
  const struct {
    const char* label;
    const char* name;
    osg::Uniform::Type type;
  } cases[] = {{"float vec1", "weight", osg::Uniform::FLOAT},
               {"int vec3", "3 counts", osg::Uniform::INT_VEC3},
               {"bool vec2", "flags", osg::Uniform::BOOL_VEC2},
               {"matrix 3x3", "normalMatrix", osg::Uniform::FLOAT_MAT3},
               {"matrix 4x4", "vue\xC3\xA9", osg::Uniform::FLOAT_MAT4},
               {"CameraEye", "eye", osg::Uniform::FLOAT_VEC3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // A new state set for each case, so a size of 1 after OK means that this dialog added exactly
    // one uniform.
    osg::ref_ptr<osg::StateSet> stateSet = new osg::StateSet;
    AddUniformDlg dialog(host.Frame(), "Add GLSL Uniform");
    dialog.m_stateSet = stateSet.get();
    const int choice = dialog.GetTypeBox()->FindString(c.label);
    ASSERT_NE(choice, wxNOT_FOUND);
    dialog.GetTypeBox()->SetSelection(choice);
    dialog.GetNameField()->ChangeValue(wxString::FromUTF8(c.name));
    Send(dialog.FindWindow(wxID_OK), wxEVT_BUTTON);
    EXPECT_EQ(dialog.GetReturnCode(), wxID_OK);
    ASSERT_EQ(stateSet->getUniformList().size(), 1u);
    // The list maps a name to a pair of uniform and override flags, hence second.first. The next
    // two checks make sure that the key in the map and the uniform's own name agree.
    const osg::Uniform* uniform = stateSet->getUniformList().begin()->second.first.get();
    EXPECT_EQ(stateSet->getUniform(c.name), uniform);
    EXPECT_EQ(uniform->getName(), c.name);
    EXPECT_EQ(uniform->getType(), c.type);
    EXPECT_EQ(uniform->getNumElements(), 1u);
    // The cast gives null both for no callback and for one of another class, so the plain types
    // must yield false here. The eye is an ordinary FLOAT_VEC3, and the callback is what sets it
    // apart.
    EXPECT_EQ(dynamic_cast<const EyeCallback*>(uniform->getUpdateCallback()) != nullptr,
              std::string(c.label) == "CameraEye");
  }
}

TEST(AddUniformDlg, RefusesAnEmptyNameAndCancelAddsNothing) {
  PanelHost host;
  ASSERT_TRUE(host.Started());
  osg::ref_ptr<osg::StateSet> stateSet = new osg::StateSet;
  AddUniformDlg dialog(host.Frame(), "Add GLSL Uniform");
  dialog.m_stateSet = stateSet.get();
  EXPECT_EQ(dialog.GetTypeBox()->GetSelection(), 0);
  EXPECT_EQ(dialog.GetNameField()->GetValue(), "");
  // Clears the return code first, so that the 0 checked after pressing OK proves the dialog did
  // not accept the empty name.
  dialog.SetReturnCode(0);
  Send(dialog.FindWindow(wxID_OK), wxEVT_BUTTON);
  EXPECT_EQ(host.Asker().Messages(),
            std::vector<std::string>{"Message: Please type a name for your variable"});
  EXPECT_EQ(dialog.GetReturnCode(), 0);
  EXPECT_TRUE(stateSet->getUniformList().empty());
  // NumChoices is one past the last valid choice, and MakeUniform answers it with null instead of
  // a uniform.
  EXPECT_EQ(AddUniformDlg::MakeUniform(AddUniformDlg::NumChoices, "x"), nullptr);
}

TEST(EyeCallback, FollowsTheCameraEye) {
  osg::ref_ptr<osg::Uniform> eye = AddUniformDlg::MakeUniform(AddUniformDlg::CameraEye, "eye");
  osg::ref_ptr<osg::Camera> camera = new osg::Camera;
  // The second position shows that an earlier value is replaced. Neither eye lies straight above
  // the origin, where the up vector would be parallel to the line of sight and the view matrix
  // undefined.
  for (const osg::Vec3d& at : {osg::Vec3d(1, 2, 3), osg::Vec3d(-4, 0.5, 10)}) {
    camera->setViewMatrixAsLookAt(at, osg::Vec3d(0, 0, 0), osg::Vec3d(0, 0, 1));
    EyeCallback::SetToEye(eye.get(), *camera);
    osg::Vec3f value;
    ASSERT_TRUE(eye->get(value));
    // The camera stores a view matrix and not the eye, so the position has to be worked back from
    // it; the tolerance allows for that rounding.
    EXPECT_NEAR((value - osg::Vec3f(at)).length(), 0.0f, 1e-5f);
  }
  // Without the editor's view running the uniform stays as it is.
  (*eye->getUpdateCallback())(eye.get(), nullptr);
  osg::Vec3f value;
  eye->get(value);
  // Still the second position of the loop, because the callback had no view to take an eye from.
  EXPECT_NEAR((value - osg::Vec3f(-4, 0.5f, 10)).length(), 0.0f, 1e-5f);
}

}  // namespace
}  // namespace tessivotest
