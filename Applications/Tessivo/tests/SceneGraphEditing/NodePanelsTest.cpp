// The group, geode, billboard and geometry panels on a private display: each fills from a node
// built here, and its controls change the node as the user would.
#include <wx/combobox.h>
#include <osg/Billboard>
#include <osg/Geode>
#include <osg/Geometry>
#include <osg/MatrixTransform>

#include "PanelHost.h"
#include "SceneGraphEditing/BillboardPanel.h"
#include "SceneGraphEditing/GeodeEditorPanel.h"
#include "SceneGraphEditing/GeometryPanel.h"
#include "SceneGraphEditing/GroupEditorPanel.h"

namespace tessivotest {
namespace {

TEST(GroupEditorPanel, RenamesHidesAndChangesTheGroupThroughItsControls) {
  PanelHost host;
  // Stops the test before any window is created if the display or the application did not start.
  ASSERT_TRUE(host.Started());
  // In wxWidgets a parent window destroys its children, so the panel is created with `new` and not
  // deleted here.
  auto* panel = new GroupEditorPanel(host.Frame(), "Group Editor");
  EXPECT_EQ(panel->GetMinSize(), wxSize(255, 300));
  osg::ref_ptr<osg::Group> parent = new osg::Group;
  osg::ref_ptr<osg::Group> group = new osg::Group;
  group->setName("shelf");
  group->addChild(new osg::Node);
  parent->addChild(group.get());
  panel->SetNode(group.get());
  EXPECT_EQ(panel->GetNameField()->GetValue(), "shelf");
  EXPECT_TRUE(panel->GetVisibleCheck()->GetValue());

  // Unticking clears the whole node mask, which hides the node from every traversal that tests it.
  // Setting the same node again must read that state back into the check box.
  Tick(panel->GetVisibleCheck(), false);
  EXPECT_EQ(group->getNodeMask(), 0u);
  panel->SetNode(group.get());
  EXPECT_FALSE(panel->GetVisibleCheck()->GetValue());
  // An empty name is accepted, by the button and by Enter.
  panel->GetNameField()->ChangeValue("");
  // `ChangeValue` sends no text event, so it is this button that stores the field's content in the
  // node.
  Send(panel->FindWindow(10015), wxEVT_BUTTON);
  EXPECT_EQ(group->getName(), "");
  Enter(panel->GetNameField(), "top");
  EXPECT_EQ(group->getName(), "top");

  // Swaps the group for a matrix transform under its parent. The result is looked up through the
  // parent because `group` still points to the old node. The name "top" shows that the latest edit
  // is carried along.
  Send(panel->FindWindow(10002), wxEVT_BUTTON);
  auto* transform = dynamic_cast<osg::MatrixTransform*>(parent->getChild(0));
  ASSERT_NE(transform, nullptr);
  EXPECT_EQ(transform->getName(), "top");
  EXPECT_EQ(transform->getNumChildren(), 1u);
}

TEST(GeodeEditorPanel, ChangesTheGeodeToABillboard) {
  PanelHost host;
  ASSERT_TRUE(host.Started());
  auto* panel = new GeodeEditorPanel(host.Frame(), "Geode Editor");
  // The id that makes a transform in the group panel must have no control here.
  EXPECT_EQ(panel->FindWindow(10002), nullptr);
  osg::ref_ptr<osg::Group> parent = new osg::Group;
  osg::ref_ptr<osg::Geode> geode = new osg::Geode;
  geode->setName("label");
  geode->addDrawable(new osg::Geometry);
  parent->addChild(geode.get());
  panel->SetNode(geode.get());
  EXPECT_EQ(panel->GetNameField()->GetValue(), "label");
  // Control ids have a meaning only within one panel: 10016 makes a billboard here but moves
  // vertices in the geometry panel. Always search from the panel under test.
  Send(panel->FindWindow(10016), wxEVT_BUTTON);
  auto* billboard = dynamic_cast<osg::Billboard*>(parent->getChild(0));
  ASSERT_NE(billboard, nullptr);
  // The old geode keeps its drawables, so both nodes share the same object.
  EXPECT_EQ(billboard->getDrawable(0), geode->getDrawable(0));
}

TEST(BillboardPanel, ShowsModeAxisAndNormalAndSetsOneComponentOnEnter) {
  PanelHost host;
  ASSERT_TRUE(host.Started());
  auto* panel = new BillboardPanel(host.Frame(), "", wxSize(500, 300));
  osg::ref_ptr<osg::Billboard> billboard = new osg::Billboard;
  billboard->setName("tree");
  billboard->setMode(osg::Billboard::POINT_ROT_EYE);
  billboard->setAxis({0, 0, 1});
  billboard->setNormal({0, -1, 0});
  panel->SetBillboard(billboard.get());
  EXPECT_EQ(panel->GetNameField()->GetValue(), "tree");
  EXPECT_EQ(panel->GetModeChoice()->GetValue(), "Point Rotation Eye");
  // Fields 0 to 2 hold the axis and 3 to 5 the normal, each printed with six decimals.
  const char* shown[] = {"0.000000", "0.000000", "1.000000", "0.000000", "-1.000000", "0.000000"};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(panel->GetVectorField(i)->GetValue(), shown[i]) << i;

  // Y and Z edited without Enter stay out; X with Enter goes in (the library normalises).
  panel->GetVectorField(1)->ChangeValue("5");
  panel->GetVectorField(2)->ChangeValue("6");
  // Enter writes only its own component and takes the others from the billboard, not from the
  // fields. The axis becomes (1, 0, 1), about (0.707, 0, 0.707) once normalised, and not (1, 5,
  // 6).
  Enter(panel->GetVectorField(0), "1");
  osg::Vec3 axis(1, 0, 1);
  axis.normalize();
  EXPECT_EQ(billboard->getAxis(), axis);
  osg::Vec3 normal(0.5f, -1, 0);
  normal.normalize();
  // The leading number counts and the letter after it is dropped: (0, -1, 0) becomes (0.5, -1, 0)
  // before normalising.
  Enter(panel->GetVectorField(3), "0.5x");
  EXPECT_EQ(billboard->getNormal(), normal);
  // Text that does not start with a number leaves the normal as it was, instead of writing a zero.
  Enter(panel->GetVectorField(4), "none");
  EXPECT_EQ(billboard->getNormal(), normal);

  panel->GetModeChoice()->SetValue("Axial Rotation");
  // Setting the text alone does not report a selection, so the event is sent by hand to run the
  // panel's handler.
  Send(panel->GetModeChoice(), wxEVT_COMBOBOX, 0);
  EXPECT_EQ(billboard->getMode(), osg::Billboard::AXIAL_ROT);
  Tick(panel->GetVisibleCheck(), false);
  EXPECT_EQ(billboard->getNodeMask(), 0u);
  // Filling the panel again shows that mode and visibility are read from the node and are not just
  // left over in the controls.
  panel->SetBillboard(billboard.get());
  EXPECT_EQ(panel->GetModeChoice()->GetValue(), "Axial Rotation");
  EXPECT_FALSE(panel->GetVisibleCheck()->GetValue());
  Enter(panel->GetNameField(), "oak");
  EXPECT_EQ(billboard->getName(), "oak");
}

TEST(NodePanelNames, NamesOutsideAsciiSurviveTheCLocale) {
  // The scene tree shows node names as UTF-8; the panels show and store them the same way.
  PanelHost host;
  ASSERT_TRUE(host.Started());
  // The literal is split because a hex escape takes in every hex digit that follows: the "c" of
  // "che" would become part of `\xBC`. The "r" in the next name is no hex digit, so that one needs
  // no split.
  const std::string kitchen =
      "K\xC3\xBC"
      "che";
  const std::string door = "T\xC3\xBCr";

  auto* groupPanel = new GroupEditorPanel(host.Frame(), "Group Editor");
  osg::ref_ptr<osg::Group> group = new osg::Group;
  group->setName(kitchen);
  // Only the filling and the storing run in the C locale, where a conversion that depends on the
  // locale could not represent the umlaut. The expected text comes from `FromUTF8`, which does not
  // depend on it.
  InCLocale([&] { groupPanel->SetNode(group.get()); });
  EXPECT_EQ(groupPanel->GetNameField()->GetValue(), wxString::FromUTF8(kitchen));
  groupPanel->GetNameField()->ChangeValue(wxString::FromUTF8(door));
  // The way back: the field's text must reach the node as the same UTF-8 bytes.
  InCLocale([&] { Send(groupPanel->FindWindow(10015), wxEVT_BUTTON); });
  EXPECT_EQ(group->getName(), door);

  auto* billboardPanel = new BillboardPanel(host.Frame(), "Billboard", wxSize(500, 300));
  osg::ref_ptr<osg::Billboard> billboard = new osg::Billboard;
  billboard->setName(kitchen);
  InCLocale([&] { billboardPanel->SetBillboard(billboard.get()); });
  EXPECT_EQ(billboardPanel->GetNameField()->GetValue(), wxString::FromUTF8(kitchen));
  InCLocale([&] { Enter(billboardPanel->GetNameField(), wxString::FromUTF8(door)); });
  EXPECT_EQ(billboard->getName(), door);
}

// A geometry of the given vertices, drawn as triangles when there are three.
osg::ref_ptr<osg::Geometry> GeometryOf(osg::Vec3Array* vertices) {
  osg::ref_ptr<osg::Geometry> geometry = new osg::Geometry;
  geometry->setVertexArray(vertices);
  // Any other vertex count gives a geometry with vertices but no primitive set, as in the test of
  // non-finite input below.
  if (vertices->size() == 3) geometry->addPrimitiveSet(new osg::DrawArrays(GL_TRIANGLES, 0, 3));
  return geometry;
}

TEST(GeometryPanel, ShowsCountAndBoxAndMovesCentresAndScalesTheVertices) {
  PanelHost host;
  ASSERT_TRUE(host.Started());
  auto* panel = new GeometryPanel(host.Frame(), "Geometry Editor");
  osg::ref_ptr<osg::Vec3Array> vertices = new osg::Vec3Array;
  vertices->push_back({0, 0, 0});
  vertices->push_back({2, 4, 6});
  vertices->push_back({2, 0, 0});
  osg::ref_ptr<osg::Geometry> geometry = GeometryOf(vertices.get());
  panel->SetDrawable(geometry.get());
  // The box runs from (0, 0, 0) to (2, 4, 6). Field 1 shows its largest x and field 6 one of its
  // lower limits; fields 7 and 10 start with the neutral x offset 0 and x factor 1.
  panel->UpdateGeometryInfo();
  EXPECT_EQ(panel->GetField(0)->GetValue(), "3");
  EXPECT_EQ(panel->GetField(1)->GetValue(), "2.000000");
  EXPECT_EQ(panel->GetField(6)->GetValue(), "0.000000");
  EXPECT_EQ(panel->GetField(7)->GetValue(), "0");
  EXPECT_EQ(panel->GetField(10)->GetValue(), "1");

  // "+" subtracts the offset, "-" adds it; trailing letters are ignored.
  panel->GetField(7)->ChangeValue("2.5abc");
  // 2 - 2.5 = -0.5 for the second vertex. The largest x in field 1 follows at once, without
  // another call to `UpdateGeometryInfo`.
  Send(panel->FindWindow(10016), wxEVT_BUTTON);
  EXPECT_EQ((*vertices)[1], osg::Vec3(-0.5f, 4, 6));
  EXPECT_EQ(panel->GetField(1)->GetValue(), "-0.500000");
  Send(panel->FindWindow(10022), wxEVT_BUTTON);
  EXPECT_EQ((*vertices)[1], osg::Vec3(2, 4, 6));

  // Centres the vertices: the middle of the box is (1, 2, 3), so the first vertex goes to (-1, -2,
  // -3) and the largest x becomes 1.
  Send(panel->FindWindow(10020), wxEVT_BUTTON);
  EXPECT_EQ((*vertices)[0], osg::Vec3(-1, -2, -3));
  EXPECT_EQ(panel->GetField(1)->GetValue(), "1.000000");

  panel->GetField(10)->ChangeValue("2");
  // Multiplies by the factors; only x was changed from 1, so (1, 2, 3) becomes (2, 2, 3). Button
  // 10027 divides by the same factors and restores it.
  Send(panel->FindWindow(10026), wxEVT_BUTTON);
  EXPECT_EQ((*vertices)[1], osg::Vec3(2, 2, 3));
  Send(panel->FindWindow(10027), wxEVT_BUTTON);
  EXPECT_EQ((*vertices)[1], osg::Vec3(1, 2, 3));

  // Generated normals and strips do not refresh the count.
  Send(panel->FindWindow(10001), wxEVT_BUTTON);
  EXPECT_NE(geometry->getNormalArray(), nullptr);
  Send(panel->FindWindow(10004), wxEVT_BUTTON);
  EXPECT_EQ(panel->GetField(0)->GetValue(), "3");

  // No vertices: a zero count and the empty box's limits.
  osg::ref_ptr<osg::Geometry> empty = new osg::Geometry;
  empty->setVertexArray(new osg::Vec3Array);
  panel->SetDrawable(empty.get());
  panel->UpdateGeometryInfo();
  EXPECT_EQ(panel->GetField(0)->GetValue(), "0");
  // An empty OSG bounding box has its upper limits at `-FLT_MAX`, so that the first point added
  // replaces them. The panel shows that value as it is.
  EXPECT_EQ(panel->GetField(1)->GetValue(), wxString::Format("%f", -FLT_MAX));
}

TEST(GeometryPanel, MoveFieldsWithoutAFiniteNumberLeaveTheVerticesAsTheyAre) {
  PanelHost host;
  ASSERT_TRUE(host.Started());
  auto* panel = new GeometryPanel(host.Frame(), "Geometry Editor");
  osg::ref_ptr<osg::Vec3Array> vertices = new osg::Vec3Array;
  vertices->push_back({1, 2, 3});
  osg::ref_ptr<osg::Geometry> geometry = GeometryOf(vertices.get());
  panel->SetDrawable(geometry.get());
  // "1e999" is a well-formed number too large for a double, so it reads as infinity; "abc"
  // contains no number at all. Neither these nor the spelled-out forms may reach the vertices,
  // since adding or subtracting them would lose the coordinates for good.
  for (const char* text : {"nan", "inf", "-inf", "infinity", "1e999", "abc"}) {
    // Both directions are tried, as subtracting and adding have separate buttons. The vertex is
    // reset each round so that one failure does not spoil the next.
    for (int button : {10016, 10022}) {
      (*vertices)[0].set(1, 2, 3);
      panel->GetField(7)->ChangeValue(text);
      Send(panel->FindWindow(button), wxEVT_BUTTON);
      EXPECT_EQ((*vertices)[0], osg::Vec3(1, 2, 3)) << text << " on " << button;
    }
  }
  // Puts the offset back to a valid number, so the rounds below test the scale factor alone.
  panel->GetField(7)->ChangeValue("0");
  for (const char* text : {"nan", "inf"}) {
    (*vertices)[0].set(1, 2, 3);
    panel->GetField(10)->ChangeValue(text);
    Send(panel->FindWindow(10026), wxEVT_BUTTON);
    EXPECT_EQ((*vertices)[0], osg::Vec3(1, 2, 3)) << text;
  }
}

TEST(GeometryPanel, TangentsGoToUnitOneOnlyWhenUnitZeroHasCoordinates) {
  PanelHost host;
  ASSERT_TRUE(host.Started());
  auto* panel = new GeometryPanel(host.Frame(), "Geometry Editor");
  osg::ref_ptr<osg::Vec3Array> vertices = new osg::Vec3Array;
  vertices->push_back({0, 0, 0});
  vertices->push_back({1, 0, 0});
  vertices->push_back({0, 1, 0});
  osg::ref_ptr<osg::Geometry> geometry = GeometryOf(vertices.get());
  // Unit 1 starts with a two-component array. The tangents have four components, so the type alone
  // later tells whether the array was replaced.
  osg::ref_ptr<osg::Vec2Array> second = new osg::Vec2Array(3);
  geometry->setTexCoordArray(1, second.get());
  panel->SetDrawable(geometry.get());

  // No coordinates on unit 0: nothing to generate, unit 1 keeps its coordinates.
  Send(panel->FindWindow(10028), wxEVT_BUTTON);
  // Compared by address: the very same array must still be there, not one with equal content.
  EXPECT_EQ(geometry->getTexCoordArray(1), second.get());

  // The coordinates follow x and y of the triangle's corners. Tangents are derived from how the
  // coordinates change across a triangle, so they must differ between the vertices.
  osg::ref_ptr<osg::Vec2Array> first = new osg::Vec2Array;
  first->push_back({0, 0});
  first->push_back({1, 0});
  first->push_back({0, 1});
  geometry->setTexCoordArray(0, first.get());
  // The same button now finds coordinates on unit 0 and replaces the array on unit 1 with the
  // tangents, one for each of the three vertices. `second` still holds the old array.
  Send(panel->FindWindow(10028), wxEVT_BUTTON);
  auto* tangents = dynamic_cast<osg::Vec4Array*>(geometry->getTexCoordArray(1));
  ASSERT_NE(tangents, nullptr);
  EXPECT_EQ(tangents->size(), 3u);
}

}  // namespace
}  // namespace tessivotest
