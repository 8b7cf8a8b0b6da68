// The 3-D view: its scene layout, clearing, view switches, fitting, the events it hands the
// viewer, and importing model files.
#include <osg/Geode>
#include <osg/MatrixTransform>
#include <osg/ShapeDrawable>
#include <osg/Switch>
#include <osgDB/WriteFile>
#include <osgGA/EventQueue>
#include <osgViewer/Viewer>
#include <osgViewer/ViewerEventHandlers>

#include <fstream>
#include "EditorSession.h"
#include "Foundation/OSGTrackballManipulatorFixed.h"
#include "Shell/PickModeHandler.h"

namespace tessivotest {
namespace {

// The names of the children of a group, in order.
std::vector<std::string> ChildNames(osg::Group* group) {
  std::vector<std::string> names;
  // A child without a name adds an empty string, so positions in the list match those in the
  // group.
  for (unsigned i = 0; i < group->getNumChildren(); ++i)
    names.push_back(group->getChild(i)->getName());
  return names;
}

TEST(GraphicsWindowWX, ClearingTwiceLeavesOneEmptySceneRoot) {
  EditorSession editor;
  // The kitchen gives the first clearing something to remove; the second then works on a scene
  // that is already empty.
  ASSERT_TRUE(editor.Start({"-s", "Data/SceneModels/Kitchen.xml"}));
  GraphicsWindowWX* view = editor.View();
  view->ClearScene();
  view->ClearScene();
  osg::Group* all = view->GetOsgAll();
  EXPECT_EQ(all->getName(), "OsgAll");
  const std::vector<std::string> names = ChildNames(all);
  // Had a clearing added a new root without removing the old one, the count would be 2 or 3 here.
  EXPECT_EQ(std::count(names.begin(), names.end(), "SceneRoot"), 1);
  EXPECT_EQ(std::count(names.begin(), names.end(), "Root"), 0);
  // The root must stay the last child: the test that closes the frame in EditorStartTest.cpp finds
  // it by that position.
  EXPECT_EQ(names.back(), "SceneRoot");
  EXPECT_EQ(std::count(names.begin(), names.end(), "HighlighterSwitch"), 1);
  ASSERT_EQ(view->GetSceneRoot()->getNumChildren(), 1u);
  EXPECT_EQ(view->GetSceneRoot()->getChild(0), view->GetSceneSwitch());
  EXPECT_EQ(view->GetSceneSwitch()->getName(), "scene_switch");
  EXPECT_EQ(view->GetSceneSwitch()->getNumChildren(), 0u);
  // Light 1 lights the scene; the viewer adds no light of its own.
  const osg::StateSet* state = all->getStateSet();
  ASSERT_TRUE(state);
  // getMode answers INHERIT for a mode that was never set, so OFF for light 0 means it was
  // switched off explicitly, not just left alone.
  EXPECT_EQ(state->getMode(GL_LIGHT1), osg::StateAttribute::ON);
  EXPECT_EQ(state->getMode(GL_LIGHT0), osg::StateAttribute::OFF);
  EXPECT_EQ(view->GetViewer()->getLightingMode(), osg::View::NO_LIGHT);
  // The statistics come first among the viewer's handlers, then picking.
  const osgViewer::View::EventHandlers& handlers = view->GetViewer()->getEventHandlers();
  // Exactly two handlers means that front and back below cover the whole list, and that clearing
  // the scene did not register either of them again.
  ASSERT_EQ(handlers.size(), 2u);
  auto* statistics = dynamic_cast<osgViewer::StatsHandler*>(handlers.front().get());
  ASSERT_TRUE(statistics);
  EXPECT_EQ(statistics->getKeyEventTogglesOnScreenStats(), 'S');
  EXPECT_EQ(handlers.back().get(), view->GetPickHandler());
  EXPECT_EQ(view->GetViewer()->getThreadingModel(), osgViewer::Viewer::SingleThreaded);
}

TEST(GraphicsWindowWX, ViewportFollowsTheCanvasSize) {
  EditorSession editor;
  ASSERT_TRUE(editor.Start({}));
  GraphicsWindowWX* view = editor.View();
  // The docking layout gives the canvas another size than the 800 x 600 it was made with.
  const osg::Viewport* viewport = view->GetViewer()->getCamera()->getViewport();
  EXPECT_EQ(viewport->width(), view->GetClientSize().GetWidth());
  EXPECT_EQ(viewport->height(), view->GetClientSize().GetHeight());
  // The viewport pointer taken above is read again after this resize, so the new size has to
  // arrive in the same viewport object.
  editor.Frame()->SetSize(wxSize(1000, 800));
  editor.Pump(20);
  EXPECT_EQ(viewport->width(), view->GetClientSize().GetWidth());
  EXPECT_EQ(viewport->height(), view->GetClientSize().GetHeight());
}

TEST(GraphicsWindowWX, ViewSwitchShowsOneChildOrNothing) {
  EditorSession editor;
  ASSERT_TRUE(editor.Start({}));
  GraphicsWindowWX* view = editor.View();
  osg::Switch* sceneSwitch = view->GetSceneSwitch();
  // Both children start visible, so the false values below can only come from the view switch.
  // Index 2 is left out on purpose.
  sceneSwitch->addChild(new osg::Group, true);
  sceneSwitch->addChild(new osg::Group, true);
  // With every bit set beforehand, any bit the call clears becomes visible in the mask.
  view->GetViewer()->getCamera()->setCullMask(0xFFFFFFFF);
  view->ShowHumanoidView();  // child 2 is missing: nothing is shown
  EXPECT_FALSE(sceneSwitch->getValue(0));
  EXPECT_FALSE(sceneSwitch->getValue(1));
  // 0xFFFFFFFF without 0x200 is 0xFFFFFDFF: the humanoid view takes out that one bit and keeps the
  // others.
  EXPECT_EQ(view->GetViewer()->getCamera()->getCullMask(), 0xFFFFFDFFu);
  // The scene model view is child 1. It must come back although the call before had hidden
  // everything.
  view->ShowSceneModelView();
  EXPECT_FALSE(sceneSwitch->getValue(0));
  EXPECT_TRUE(sceneSwitch->getValue(1));
}

TEST(GraphicsWindowWX, FitWithoutTargetFramesTheSceneRootEachTime) {
  EditorSession editor;
  ASSERT_TRUE(editor.Start({"-s", "Data/SceneModels/Kitchen.xml"}));
  GraphicsWindowWX* view = editor.View();
  // This small sphere is never added to the scene; it serves only as a target whose bounds differ
  // clearly from the kitchen's.
  osg::ref_ptr<osg::MatrixTransform> small = new osg::MatrixTransform;
  osg::ref_ptr<osg::Geode> geode = new osg::Geode;
  geode->addDrawable(new osg::ShapeDrawable(new osg::Sphere(osg::Vec3(5, 0, 0), 0.5f)));
  small->addChild(geode.get());
  view->SetFitTarget(small.get());
  view->FitToTarget();
  // The camera is placed at four times the radius of the target's bounding sphere.
  EXPECT_NEAR(view->GetCameraManipulator()->getDistance(), 4.0 * small->getBound().radius(), 1e-5);
  // A target serves for one fit only and is then forgotten, so the fits below fall back to the
  // scene root.
  EXPECT_EQ(view->GetFitTarget(), nullptr);
  const osg::BoundingSphere root = view->GetSceneRoot()->getBound();
  // The second round shows that a fit without a target gives the same result when repeated and
  // does not depend on the one before.
  for (int fit = 0; fit < 2; ++fit) {
    view->FitToTarget();
    EXPECT_NEAR((view->GetCameraManipulator()->getCenter() - root.center()).length(), 0.0, 1e-6);
    EXPECT_NEAR(view->GetCameraManipulator()->getDistance(), 4.0 * root.radius(), 1e-4);
  }
}

// The viewer events that one toolkit event becomes, as "type:button" or "type:key" words.
std::string ViewerEventsOf(GraphicsWindowWX* view, wxEvent& event) {
  osgGA::EventQueue::Events events;
  view->getEventQueue()->takeEvents(events);  // drop what came before
  // The same list takes the second batch, so the earlier events must go or they would be counted
  // as results.
  events.clear();
  // The event is handled before this call returns, so its viewer events are already queued and no
  // pumping is needed, which could add unrelated ones.
  view->ProcessWindowEvent(event);
  view->getEventQueue()->takeEvents(events);
  std::string text;
  for (const osg::ref_ptr<osgGA::Event>& e : events) {
    const osgGA::GUIEventAdapter* adapter = e->asGUIEventAdapter();
    // The queue may also hold events that are not of the GUI kind, for which the adapter is null.
    if (!adapter) continue;
    const int type = adapter->getEventType();
    // Words are separated by one space, so a left press followed by its release would read "1:1
    // 2:1". One unexpected extra event is enough to make a comparison fail.
    if (!text.empty()) text += " ";
    if (type == osgGA::GUIEventAdapter::KEYDOWN || type == osgGA::GUIEventAdapter::KEYUP)
      text += std::to_string(type) + ":" + std::to_string(adapter->getKey());
    else
      text += std::to_string(type) + ":" + std::to_string(adapter->getButton());
  }
  // An empty text means that the view handed the viewer nothing.
  return text;
}

TEST(GraphicsWindowWX, ToolkitEventsBecomeViewerEvents) {
  EditorSession editor;
  ASSERT_TRUE(editor.Start({}));
  GraphicsWindowWX* view = editor.View();
  using GA = osgGA::GUIEventAdapter;
  // leftHeld is the button state the event carries, apart from its type. For a motion event it is
  // the only thing that tells a drag from a plain move.
  const auto mouse = [](wxEventType type, bool leftHeld) {
    wxMouseEvent event(type);
    event.SetPosition(wxPoint(40, 30));
    event.m_leftDown = leftHeld;
    return event;
  };
  const std::string push = std::to_string(GA::PUSH) + ":" + std::to_string(GA::LEFT_MOUSE_BUTTON);
  const std::string release =
      std::to_string(GA::RELEASE) + ":" + std::to_string(GA::LEFT_MOUSE_BUTTON);
  const std::string middlePush =
      std::to_string(GA::PUSH) + ":" + std::to_string(GA::MIDDLE_MOUSE_BUTTON);
  const struct {
    const char* name;
    wxMouseEvent event;
    std::string expected;
  } cases[] = {
      {"left down", mouse(wxEVT_LEFT_DOWN, true), push},
      {"middle down", mouse(wxEVT_MIDDLE_DOWN, false), middlePush},
      {"left up", mouse(wxEVT_LEFT_UP, false), release},
      {"drag", mouse(wxEVT_MOTION, true), std::to_string(GA::DRAG) + ":0"},
      {"move without a button", mouse(wxEVT_MOTION, false), ""},
      {"second press of a double click", mouse(wxEVT_LEFT_DCLICK, true), ""},
      {"wheel", mouse(wxEVT_MOUSEWHEEL, false), ""},
      {"enter", mouse(wxEVT_ENTER_WINDOW, false), ""},
  };
  for (const auto& c : cases) {
    // The table is const while handling needs an event it may change, so each case works on a
    // copy.
    wxMouseEvent event = c.event;
    event.SetEventObject(view);
    std::string got = ViewerEventsOf(view, event);
    // A drag reports the buttons held, not one button: compare the type only.
    if (c.expected.find(std::to_string(GA::DRAG) + ":") == 0)
      got = got.substr(0, got.find(':') + 1) + "0";
    // For a drag the part after the colon was replaced by 0, so "8:1" is compared as "8:0". The
    // other cases compare type and button in full.
    EXPECT_EQ(got, c.expected) << c.name;
  }

  // The capital 'S' reaches the viewer, and the toolkit still handles the key.
  wxKeyEvent key(wxEVT_KEY_DOWN);
  // The key code is written straight into the event's public member. 'S' is 83, the number
  // expected after the colon, and the key that toggles the statistics.
  key.m_keyCode = 'S';
  key.SetEventObject(view);
  EXPECT_EQ(ViewerEventsOf(view, key), std::to_string(GA::KEYDOWN) + ":83");
  EXPECT_TRUE(key.GetSkipped());
}

TEST(GraphicsWindowWX, ObjModelIsScaledByTheAnswerAskedUntilItIsANumber) {
  EditorSession editor;
  ASSERT_TRUE(editor.Start({}));
  // The answers are queued before the import, which asks while it runs. The empty text and "abc"
  // are refused and "0.5" is taken, hence exactly three questions.
  editor.Asker().AnswerTexts({"", "abc", "0.5"});
  ASSERT_TRUE(editor.View()->ImportModel("Data/SceneModels/RoomWithTable.obj"));
  ASSERT_EQ(editor.Asker().Questions().size(), 3u);
  for (const auto& q : editor.Asker().Questions()) {
    EXPECT_EQ(q.caption, "Scale Graphics");
    EXPECT_EQ(q.text, "Please enter the graphics scale:");
  }
  osg::Group* objects = editor.View()->GetSceneSwitch()->getChild(0)->asGroup();
  // An empty group would let the loop below pass without checking anything, so at least one child
  // is required.
  ASSERT_TRUE(objects && objects->getNumChildren() > 0);
  for (unsigned i = 0; i < objects->getNumChildren(); ++i) {
    auto* transform = dynamic_cast<osg::MatrixTransform*>(objects->getChild(i));
    ASSERT_TRUE(transform) << i;
    // The scale sits in the matrix of each transform, not in one common parent, so every child is
    // checked.
    EXPECT_NEAR(transform->getMatrix().getScale().x(), 0.5, 1e-9);
  }
}

// The parts of an .obj file whose names share the text before '|' become one transform of that
// name; a part without '|' is its own transform. The reader lists the parts by name.
TEST(GraphicsWindowWX, ObjPartsAreGroupedByTheirNameBeforeTheBar) {
  EditorSession editor;
  ASSERT_TRUE(editor.Start({}));
  {
    // The stream lives in a block of its own so that the file is flushed and closed before the
    // import reads it.
    std::ofstream obj(editor.Dir().File("parts.obj"));
    // The four vertices are shared by all parts; each part adds two triangles that use them, so
    // none is empty.
    obj << "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\n";
    for (const char* part : {"table|top", "lamp", "table|leg", "chair|seat"})
      obj << "g " << part << "\nf 1 2 3\nf 1 2 4\n";
  }
  // One answer covers the whole file: the scale is asked once, not for each part, and reaches
  // every transform.
  editor.Asker().AnswerTexts({"2"});
  ASSERT_TRUE(editor.View()->ImportModel(wxString::FromUTF8(editor.Dir().File("parts.obj"))));
  osg::Group* objects = editor.View()->GetSceneSwitch()->getChild(0)->asGroup();
  ASSERT_NE(objects, nullptr);
  std::vector<std::string> grouped;
  for (unsigned i = 0; i < objects->getNumChildren(); ++i) {
    auto* transform = dynamic_cast<osg::MatrixTransform*>(objects->getChild(i));
    ASSERT_NE(transform, nullptr) << i;
    grouped.push_back(transform->getName() + ":" + std::to_string(transform->getNumChildren()));
    EXPECT_NEAR(transform->getMatrix().getScale().x(), 2.0, 1e-9);
  }
  // The parts were written as table, lamp, table, chair but come back sorted by name. The two
  // table parts share one transform, giving "table:2"; "lamp" has no bar and stays alone with one
  // child.
  EXPECT_EQ(grouped, (std::vector<std::string>{"chair:1", "lamp:1", "table:2"}));
}

TEST(GraphicsWindowWX, ModelWhoseRootIsNoGroupIsReportedAndTheEditorStays) {
  EditorSession editor;
  ASSERT_TRUE(editor.Start({}));
  osg::ref_ptr<osg::Geode> geode = new osg::Geode;
  geode->addDrawable(new osg::ShapeDrawable(new osg::Box(osg::Vec3(), 1.0f)));
  // The write is asserted, since a missing file would fail as unreadable and test the wrong path.
  ASSERT_TRUE(osgDB::writeNodeFile(*geode, editor.Dir().File("single.osgt")));
  // The temporary stream is destroyed at the end of this statement, so the file is complete before
  // it is imported.
  std::ofstream(editor.Dir().File("garbage.osgt")) << "not a model";

  // An unreadable file is dropped quietly; a readable one that cannot become a scene is told.
  EXPECT_FALSE(editor.View()->ImportModel(editor.Dir().File("garbage.osgt")));
  EXPECT_TRUE(editor.Asker().Messages().empty());
  // This import goes through the frame, whereas the one above called the view directly. The single
  // message expected next therefore belongs to this file alone.
  editor.Frame()->Import3DModel(editor.Dir().File("single.osgt"));
  ASSERT_EQ(editor.Asker().Messages().size(), 1u);
  EXPECT_EQ(editor.Asker().Messages()[0],
            "Error: 0739: Input file does not contain a group node as root...");
  // The refused model must leave no half-built child behind in the switch.
  EXPECT_EQ(editor.View()->GetSceneSwitch()->getNumChildren(), 0u);
  EXPECT_TRUE(editor.Frame()->IsShown());
}

}  // namespace
}  // namespace tessivotest
