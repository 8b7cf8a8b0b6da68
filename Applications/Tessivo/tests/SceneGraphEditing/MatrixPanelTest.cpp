// The transform panel: steps typed into its fields move, turn, scale and clear a plain transform,
// and move and turn the kitchen's objects so that their points of interest follow; renaming and
// the mass field of a moveable object.
#include <algorithm>
#include <clocale>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/notebook.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>
#include <osg/MatrixTransform>
#include <osg/Quat>

#include "EditorSession.h"
#include "ModelEditing/SceneModelPanel.h"
#include "PanelHost.h"
#include "Scene/MoveableObject.h"
#include "Scene/ObjectPoi.h"
#include "Scene/ObjectPoiSet.h"
#include "Scene/SceneModel.h"
#include "SceneGraphEditing/MatrixPanel.h"
#include "Shell/CObjectPropWnd.h"
#include "Shell/GraphicsWindowWX.h"
#include "Shell/NodeData.h"
#include "Shell/NodeDataMap.h"
#include "Shell/SceneTreePanel.h"
#include "Shell/TreeReselect.h"
#include "Simulation/Simulation.h"
#include "tests/support/FatalMessages.h"

namespace tessivotest {
namespace {

enum : int {
  kName = 10015,
  kTranslatePlus = 10016,
  kTranslateMinus = 10017,
  kRotatePlus = 10005,
  kRotateMinus = 10006,
  kScalePlus = 10010,
  kScaleMinus = 10018,
  kClear = 10021,
  kMass = 10022,
};

void Type(MatrixPanel* panel, int row, double x, double y, double z) {
  const double values[3] = {x, y, z};
  for (int c = 0; c < 3; ++c)
    panel->GetValueField(row, c)->ChangeValue(wxString::Format("%g", values[c]));
}

void Press(MatrixPanel* panel, int id) { Send(panel->FindWindow(id), wxEVT_BUTTON); }

// Whether the two angle-axis rotations turn alike (a quaternion and its negation are one turn).
bool SameRotation(const double* a, const double* b) {
  const osg::Quat qa(a[0], osg::Vec3d(a[1], a[2], a[3]));
  const osg::Quat qb(b[0], osg::Vec3d(b[1], b[2], b[3]));
  return std::abs(qa.asVec4() * qb.asVec4()) > 1.0 - 1e-9;
}

bool Finite(const osg::Matrixd& m) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (!std::isfinite(m(r, c))) return false;
  return true;
}

TEST(MatrixPanel, StepsMoveTurnScaleAndClearAPlainTransform) {
  PanelHost host;
  ASSERT_TRUE(host.Started());
  auto* panel = new MatrixPanel(host.Frame(), "Matrix Dialog", wxSize(330, 300));
  EXPECT_EQ(panel->GetMinSize(), wxSize(280, 300));
  EXPECT_EQ(panel->GetTitle()->GetLabel(), "MatrixTransform");
  osg::ref_ptr<osg::MatrixTransform> node = new osg::MatrixTransform;
  node->setName("lamp");
  panel->SetMatrixTransform(node.get());
  EXPECT_EQ(panel->GetNameField()->GetValue(), "lamp");
  EXPECT_TRUE(panel->GetVisibleCheck()->IsShown());
  EXPECT_FALSE(panel->GetMassButton()->IsShown());

  // Translation along the parent's axes, twice the same typed step; "-" takes it back.
  Type(panel, 0, 0.5, 0, 0);
  Press(panel, kTranslatePlus);
  Press(panel, kTranslatePlus);
  EXPECT_NEAR(node->getMatrix().getTrans().x(), 1.0, 1e-12);
  Press(panel, kTranslateMinus);
  EXPECT_NEAR(node->getMatrix().getTrans().x(), 0.5, 1e-12);
  node->setMatrix(osg::Matrixd::identity());

  // Both turns apply, X first, with 3.1416 for pi.
  Type(panel, 1, 90, 90, 0);
  Press(panel, kRotatePlus);
  const double a = 90.0 / 180.0 * 3.1416;
  const osg::Matrixd expected = osg::Matrixd::rotate(osg::Quat(a, osg::X_AXIS)) *
                                osg::Matrixd::rotate(osg::Quat(a, osg::Y_AXIS));
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(node->getMatrix()(r, c), expected(r, c), 1e-9);

  // Scale "+" then "-" gives the matrix back; a zero factor in "-" is refused.
  const osg::Matrixd turned = node->getMatrix();
  Type(panel, 2, 2, 4, 0.5);
  Press(panel, kScalePlus);
  EXPECT_NEAR(node->getMatrix().getScale().y(), 4.0, 1e-9);
  Press(panel, kScaleMinus);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(node->getMatrix()(r, c), turned(r, c), 1e-9);
  Type(panel, 2, 2, 0, 1);
  Press(panel, kScaleMinus);
  EXPECT_TRUE(Finite(node->getMatrix()));
  EXPECT_EQ(node->getMatrix(), turned);
  // A field without a leading number leaves its axis alone.
  panel->GetValueField(2, 1)->ChangeValue("x");
  Press(panel, kScalePlus);
  EXPECT_NEAR(node->getMatrix().getScale().y(), 1.0, 1e-9);

  Press(panel, kClear);
  EXPECT_TRUE(node->getMatrix().isIdentity());

  Tick(panel->GetVisibleCheck(), false);
  EXPECT_EQ(node->getNodeMask(), 0u);
  panel->SetMatrixTransform(node.get());
  EXPECT_FALSE(panel->GetVisibleCheck()->GetValue());
}

TEST(MatrixPanel, TurningAndTurningBackGivesTheStartWithoutNaN) {
  // Angle, axis; for each typed turn and its inverse the rotation comes back, always finite.
  const double starts[][4] = {{0, 1, 0, 0}, {1.2, 0, 0, 1}, {3.1416, 0, 1, 0}, {0.3, 1, 1, 1}};
  for (const auto& start : starts) {
    for (double degrees = 0; degrees <= 360; degrees += 15) {
      const double a = degrees / 180.0 * 3.1416;
      const osg::Quat q(a, osg::X_AXIS, a / 2, osg::Y_AXIS, 0, osg::Z_AXIS);
      double there[4];
      double back[4];
      MatrixPanel::TurnAxisAngle(q, start, there);
      MatrixPanel::TurnAxisAngle(q.inverse(), there, back);
      for (double v : back) ASSERT_TRUE(std::isfinite(v)) << degrees;
      EXPECT_TRUE(SameRotation(start, back)) << degrees << " " << start[0];
    }
  }
  // A product a hair longer than unit length, as rounding leaves it.
  double out[4];
  const double none[4] = {0, 1, 0, 0};
  MatrixPanel::TurnAxisAngle(osg::Quat(0, 0, 0, 1.0 + 1e-15), none, out);
  for (double v : out) EXPECT_TRUE(std::isfinite(v));
  EXPECT_EQ(out[0], 0.0);
}

class MatrixPanelObjects : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(editor.Start({"-s", "Data/SceneModels/Kitchen.xml"}));
    window = editor.Frame()->m_propWnd;
    panel = window->GetMatrixPanel();
    scene = editor.Frame()->GetSimulation()->GetSceneModel();
    ASSERT_GT(scene->GetNumMoveableObjects(), 0u);
    door = scene->GetMoveableObject(0);
  }

  EditorSession editor;
  CObjectPropWnd* window = nullptr;
  MatrixPanel* panel = nullptr;
  SceneModel* scene = nullptr;
  MoveableObject* door = nullptr;
};

TEST_F(MatrixPanelObjects, StepsMoveAndTurnTheObjectAndItsPoisFollow) {
  StaticObject* table = scene->GetStaticObject("table");
  ASSERT_NE(table, nullptr);
  for (StaticObject* object : {table, static_cast<StaticObject*>(door)}) {
    SCOPED_TRACE(object->GetName());
    if (object == door)
      window->ShowMoveableObject(door);
    else
      window->ShowStaticObject(object);
    ASSERT_GT(object->GetNumPoiSets(), 0u);
    ObjectPoi* poi = object->GetPoiSet(0u)->GetPoi(0u);
    double start[3];
    double poiStart[3];
    object->GetPosition(start);
    for (int i = 0; i < 3; ++i) poiStart[i] = poi->GetPosAbsPtr()[i];
    double rotation[4];
    for (int i = 0; i < 4; ++i) rotation[i] = object->GetRotAbsPtr()[i];

    Type(panel, 0, 0.5, 0, 0);
    Press(panel, kTranslatePlus);
    Press(panel, kTranslatePlus);
    double moved[3];
    object->GetPosition(moved);
    EXPECT_NEAR(moved[0], start[0] + 1.0, 1e-9);
    EXPECT_NEAR(moved[1], start[1], 1e-9);
    EXPECT_NEAR(poi->GetPosAbsPtr()[0], poiStart[0] + 1.0, 1e-6);
    EXPECT_NEAR(poi->GetPosAbsPtr()[2], poiStart[2], 1e-6);

    Type(panel, 1, 90, 0, 0);
    Press(panel, kRotatePlus);
    EXPECT_FALSE(SameRotation(rotation, object->GetRotAbsPtr()));
    Press(panel, kRotateMinus);
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(std::isfinite(object->GetRotAbsPtr()[i]));
    EXPECT_TRUE(SameRotation(rotation, object->GetRotAbsPtr()));

    // Scale and Clear leave a scene object alone.
    Type(panel, 2, 0, 0, 0);
    Press(panel, kScaleMinus);
    Press(panel, kClear);
    double after[3];
    object->GetPosition(after);
    EXPECT_EQ(after[0], moved[0]);
    EXPECT_TRUE(SameRotation(rotation, object->GetRotAbsPtr()));
  }
}

// The "+" or "-" of the "Rotate (deg)" row, pressed `times` times with the typed angles.
void Turn(MatrixPanel* panel, int id, const double* degrees, int times) {
  Type(panel, 1, degrees[0], degrees[1], degrees[2]);
  for (int i = 0; i < times; ++i) Press(panel, id);
}

// The value of the attribute in the start tag of the saved object with that name.
std::string SavedAttribute(const std::string& file, const std::string& object,
                           const std::string& attribute) {
  const std::size_t element = file.find("name=\"" + object + "\"");
  if (element == std::string::npos) return "(no object " + object + ")";
  const std::size_t tagEnd = file.find('>', element);
  const std::size_t start = file.find(" " + attribute + "=\"", element);
  if (start == std::string::npos || start > tagEnd) return "(no " + attribute + ")";
  const std::size_t value = start + attribute.size() + 3;
  return file.substr(value, file.find('"', value) - value);
}

// A quarter turn as the panel computes it, with 3.1416 for pi.
constexpr double kQuarter = 90.0 / 180.0 * 3.1416;

// The stored rotation is the product's angle and axis as the conversion gives them: the angle
// anywhere in a full turn, never folded into half a turn by taking the other sign.
TEST_F(MatrixPanelObjects, TurnsStoreTheProductsAngleAndAxisAsTheyCome) {
  StaticObject* table = scene->GetStaticObject("table");
  ASSERT_NE(table, nullptr);
  window->ShowStaticObject(table);
  const double q = kQuarter;
  const double pi = M_PI;
  // The axis of a third of a turn about a diagonal (the case "x on z" below), a hair off it.
  const double d = 0.5773509761;
  const double dz = 0.5773488554;
  const struct {
    const char* what;
    double start[4];
    double degrees[3];
    int button;
    int times;
    double angle;
    double axis[3];
  } cases[] = {
      // Quarter turns about x from no rotation: one, two (a hair past half a turn), three.
      {"x once", {0, 1, 0, 0}, {90, 0, 0}, kRotatePlus, 1, q, {1, 0, 0}},
      {"x twice", {0, 1, 0, 0}, {90, 0, 0}, kRotatePlus, 2, 2 * q, {1, 0, 0}},
      {"x three times", {0, 1, 0, 0}, {90, 0, 0}, kRotatePlus, 3, 3 * q, {1, 0, 0}},
      // Four: w = cos(2 q) is just above -1 and x = sin(2 q) < 0; the arc cosine gives
      // 2 pi - 2 q, so the angle is 4 pi - 4 q about -x.
      {"x four times", {0, 1, 0, 0}, {90, 0, 0}, kRotatePlus, 4, 4 * pi - 4 * q, {-1, 0, 0}},
      {"y three times", {0, 1, 0, 0}, {0, 90, 0}, kRotatePlus, 3, 3 * q, {0, 1, 0}},
      // The matrix of a turn by -q (past a quarter turn) gives its quaternion with
      // x = +sin(q / 2) and w = -cos(q / 2): 2 pi - q about +x.
      {"x minus once", {0, 1, 0, 0}, {90, 0, 0}, kRotateMinus, 1, 2 * pi - q, {1, 0, 0}},
      // The matrix of a turn by 3 q gives w = +cos(3 q / 2) > 0 and x < 0.
      {"x 270 once", {0, 1, 0, 0}, {270, 0, 0}, kRotatePlus, 1, 2 * pi - 3 * q, {-1, 0, 0}},
      // The turn about the object's own x comes first, then its quarter turn about z:
      // (cos 45, 0, 0, sin 45) (cos k, sin k, 0, 0) with k = q / 2 is
      // (w, x, y, z) = sqrt(1/2) (cos k, sin k, sin k, cos k), 2.0943972231 about (d, d, dz).
      {"x on z", {pi / 2, 0, 0, 1}, {90, 0, 0}, kRotatePlus, 1, 2.0943972231, {d, d, dz}},
      // A full turn from a file is w = -1, x = sin(pi): the conversion gives it back.
      {"none on a full turn", {2 * pi, 1, 0, 0}, {0, 0, 0}, kRotatePlus, 1, 2 * pi, {1, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    table->SetRotation(c.start[0], c.start[1], c.start[2], c.start[3]);
    Turn(panel, c.button, c.degrees, c.times);
    const double* r = table->GetRotAbsPtr();
    EXPECT_NEAR(r[0], c.angle, 1e-9);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(r[i + 1], c.axis[i], 1e-5) << i;
  }
}

// Three quarter turns about x are 270 degrees about +x on the object, in the saved scene and in
// the scene loaded from it, for a static and a moveable object alike.
TEST_F(MatrixPanelObjects, ThreeQuarterTurnsAboutXAreSavedAndLoadedAsSuch) {
  const double x90[3] = {90, 0, 0};
  ASSERT_EQ(door->GetName(), "door");
  StaticObject* table = scene->GetStaticObject("table");
  ASSERT_NE(table, nullptr);
  for (StaticObject* object : {table, static_cast<StaticObject*>(door)}) {
    SCOPED_TRACE(object->GetName());
    object->SetRotation(0, 1, 0, 0);
    if (object == door)
      window->ShowMoveableObject(door);
    else
      window->ShowStaticObject(object);
    Turn(panel, kRotatePlus, x90, 3);
    const double* r = object->GetRotAbsPtr();
    EXPECT_NEAR(r[0], 3 * kQuarter, 1e-6);
    EXPECT_NEAR(r[1], 1.0, 1e-6);
    EXPECT_NEAR(r[2], 0.0, 1e-6);
    EXPECT_NEAR(r[3], 0.0, 1e-6);
  }

  const std::string path = editor.Dir().File("turned.xml");
  ASSERT_TRUE(editor.View()->SaveScene(wxString::FromUTF8(path)));
  const std::string saved = vantor::test::ReadFile(path);
  // 3 kQuarter is 270.00063 degrees, six significant digits.
  EXPECT_EQ(SavedAttribute(saved, "table", "rotAbs"), "270.001,1,0,0");
  EXPECT_EQ(SavedAttribute(saved, "door", "rotAbs"), "270.001,1,0,0");

  editor.Frame()->LoadScene(wxString::FromUTF8(path));
  SceneModel* loaded = editor.Frame()->GetSimulation()->GetSceneModel();
  for (StaticObject* object : {loaded->GetStaticObject("table"),
                               static_cast<StaticObject*>(loaded->GetMoveableObject("door"))}) {
    ASSERT_NE(object, nullptr);
    SCOPED_TRACE(object->GetName());
    const double* r = object->GetRotAbsPtr();
    EXPECT_NEAR(r[0], 270.001 / 180.0 * M_PI, 1e-9);
    EXPECT_NEAR(r[1], 1.0, 1e-6);
    EXPECT_NEAR(r[2], 0.0, 1e-6);
    EXPECT_NEAR(r[3], 0.0, 1e-6);
  }
}

// The texts the panel shows, sorted: its title, the grid's headers and the labels of its rows.
std::vector<std::string> ShownTexts(MatrixPanel* panel) {
  std::vector<std::string> texts;
  for (wxWindow* child : panel->GetChildren()) {
    auto* text = dynamic_cast<wxStaticText*>(child);
    if (text && text->IsShown() && !text->GetLabel().empty())
      texts.push_back(text->GetLabel().utf8_string());
  }
  std::sort(texts.begin(), texts.end());
  return texts;
}

std::vector<std::string> FieldTexts(MatrixPanel* panel) {
  std::vector<std::string> texts;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      texts.push_back(panel->GetValueField(r, c)->GetValue().utf8_string());
  return texts;
}

// The fields are steps: whatever the target and wherever it stands, the panel shows its title and
// labels only, and the fields keep the typed steps across targets and presses.
TEST_F(MatrixPanelObjects, ThePanelShowsStepsNeverTheTargetsPlacement) {
  MoveableObject* drawer = scene->GetMoveableObject("drawer");
  StaticObject* table = scene->GetStaticObject("table");
  ASSERT_NE(drawer, nullptr);
  ASSERT_NE(table, nullptr);
  osg::ref_ptr<osg::MatrixTransform> lamp = new osg::MatrixTransform;
  lamp->setMatrix(osg::Matrixd::rotate(0.7, osg::Z_AXIS) * osg::Matrixd::translate(1, 2, 3));
  const struct {
    const char* title;
    std::function<void()> show;
  } targets[] = {
      {"Moveable Object", [&] { window->ShowMoveableObject(drawer); }},
      {"Static Object", [&] { window->ShowStaticObject(table); }},
      {"Matrix Transform", [&] { window->ShowMatrixTransform(lamp.get()); }},
  };
  Type(panel, 0, 0.5, 0, -0.2);
  Type(panel, 1, 0, 0, 90);
  Type(panel, 2, 2, 1, 1);
  const std::vector<std::string> typed = FieldTexts(panel);
  for (const auto& target : targets) {
    SCOPED_TRACE(target.title);
    target.show();
    std::vector<std::string> expected = {target.title,   "X",    "Y", "Z", "Translate (m)",
                                         "Rotate (deg)", "Scale"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ShownTexts(panel), expected);
    EXPECT_EQ(FieldTexts(panel), typed);
    for (int id : {kTranslatePlus, kRotatePlus, kScalePlus}) {
      Press(panel, id);
      EXPECT_EQ(ShownTexts(panel), expected) << id;
      EXPECT_EQ(FieldTexts(panel), typed) << id;
    }
  }
}

TEST_F(MatrixPanelObjects, MassAndNamesOfObjects) {
  door->SetMass(2.5);
  window->ShowMoveableObject(door);
  EXPECT_EQ(panel->GetTitle()->GetLabel(), "Moveable Object");
  EXPECT_EQ(panel->GetMassField()->GetValue(), "2.500");
  EXPECT_TRUE(panel->GetMassButton()->IsShown());
  EXPECT_FALSE(panel->GetVisibleCheck()->IsShown());
  panel->GetMassField()->ChangeValue("7.25 kg");
  Press(panel, kMass);
  EXPECT_EQ(door->GetMass(), 7.25);

  // A name another object carries is taken as typed; the object's node keeps its own name.
  StaticObject* table = scene->GetStaticObject(0);
  const std::string nodeName = door->GetOsgGraphics() ? door->GetOsgGraphics()->getName() : "";
  panel->GetNameField()->ChangeValue(wxString(table->GetName()));
  Press(panel, kName);
  EXPECT_EQ(door->GetName(), table->GetName());
  if (door->GetOsgGraphics()) {
    EXPECT_EQ(door->GetOsgGraphics()->getName(), nodeName);
  }
  EXPECT_EQ(panel->GetMoveableObject(), door);
  Enter(panel->GetNameField(), "Door");
  EXPECT_EQ(door->GetName(), "Door");

  // A plain transform after a moveable object hides the mass controls.
  osg::ref_ptr<osg::MatrixTransform> node = new osg::MatrixTransform;
  window->ShowMatrixTransform(node.get());
  EXPECT_EQ(panel->GetMoveableObject(), nullptr);
  EXPECT_FALSE(panel->GetMassButton()->IsShown());
  EXPECT_FALSE(panel->GetMassField()->IsShown());
  EXPECT_TRUE(panel->GetVisibleCheck()->IsShown());
}

const NodeData* SelectedRecord(SceneTreePanel* tree) {
  const wxTreeItemId item = tree->GetTree()->GetSelection();
  return item.IsOk() ? static_cast<const NodeData*>(tree->GetTree()->GetItemData(item)) : nullptr;
}

TEST_F(MatrixPanelObjects, RenamingRebuildsTheSceneTreeAndKeepsNamesOutsideAscii) {
  SceneTreePanel* sceneTree = editor.Frame()->m_sceneTreePanel;
  wxTreeCtrl* tree = sceneTree->GetTree();
  const std::string umlaut = "T\xC3\xBCr";
  window->ShowMoveableObject(door);
  InCLocale([&] { Enter(panel->GetNameField(), wxString::FromUTF8(umlaut)); });
  EXPECT_EQ(door->GetName(), umlaut);
  // The scene tree was rebuilt with its root selected.
  EXPECT_EQ(tree->GetSelection(), tree->GetRootItem());
  // Shown again, the field holds the name as it was typed.
  InCLocale([&] { window->ShowMoveableObject(door); });
  EXPECT_EQ(panel->GetNameField()->GetValue(), wxString::FromUTF8(umlaut));

  // A plain transform is renamed and selected again in the rebuilt tree.
  osg::ref_ptr<osg::MatrixTransform> lamp = new osg::MatrixTransform;
  lamp->setName("lamp");
  editor.View()->GetSceneRoot()->addChild(lamp.get());
  editor.Frame()->UpdateSceneTree();
  window->ShowMatrixTransform(lamp.get());
  Enter(panel->GetNameField(), "ceiling lamp");
  EXPECT_EQ(lamp->getName(), "ceiling lamp");
  const NodeData* selected = SelectedRecord(sceneTree);
  ASSERT_NE(selected, nullptr);
  EXPECT_EQ(selected->m_node, lamp.get());
  EXPECT_TRUE(tree->GetItemText(tree->GetSelection()).Contains("ceiling lamp"));
  EXPECT_EQ(panel->GetMatrixTransform(), lamp.get());
}

TEST_F(MatrixPanelObjects, RenamingRelabelsTheScenePageAndKeepsTheObjectSelectedThere) {
  editor.Frame()->GetNotebook()->SetSelection(1);
  editor.Pump(3);
  SceneModelPanel* page = editor.Frame()->m_sceneModelPanel;
  wxTreeCtrl* objects = page->m_objectTree;
  const wxTreeItemId item = FindTreeItemByObject(objects, objects->GetRootItem(), door);
  ASSERT_TRUE(item.IsOk());
  objects->SelectItem(item);
  ASSERT_EQ(panel->GetMoveableObject(), door);
  const wxString before = objects->GetItemText(item);

  Enter(panel->GetNameField(), "Front door");
  const wxTreeItemId selected = objects->GetSelection();
  ASSERT_TRUE(selected.IsOk());
  EXPECT_EQ(ModelObjectOf(ItemNodeData(objects, selected)), door);
  EXPECT_EQ(objects->GetItemText(selected), "Front door");
  EXPECT_FALSE(FindTreeItemByName(objects, objects->GetRootItem(), before).IsOk());
}

TEST_F(MatrixPanelObjects, RenamingAnObjectMissingFromTheNodeMapIsFatal) {
  StaticObject* table = scene->GetStaticObject(0);
  window->ShowStaticObject(table);
  ASSERT_NE(editor.Frame()->m_sceneTreePanel->GetNodeMap()->GetNodeData(table), nullptr);
  ASSERT_TRUE(editor.Frame()->m_sceneTreePanel->GetNodeMap()->RemoveMapping(table));
  panel->GetNameField()->ChangeValue("orphan");
  wxCommandEvent press(wxEVT_BUTTON, kName);
  EXPECT_EQ(kestrumtest::FatalMessageOf([&] { panel->OnSetName(press); }).rfind("ERROR 0745", 0),
            0u);
}

}  // namespace
}  // namespace tessivotest
