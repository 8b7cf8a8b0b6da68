// The sequence and switch panels on a private display: each fills from a node built here and its
// controls change the node; a screenshot of the editor's property window shows the sequence panel.
#include <set>

#include <wx/checklst.h>
#include <wx/combobox.h>
#include <wx/scrolwin.h>
#include <osg/Sequence>
#include <osg/Switch>

#include "../Shell/EditorSession.h"
#include "../Shell/Screenshot.h"
#include "PanelHost.h"
#include "SceneGraphEditing/SequenceNodePanel.h"
#include "SceneGraphEditing/SwitchNodePanel.h"
#include "Shell/CObjectPropWnd.h"

namespace tessivotest {
namespace {

// A sequence with children "a", "b", "c" shown for 1, 2 and 0.5 seconds.
osg::ref_ptr<osg::Sequence> ThreeFrames() {
  osg::ref_ptr<osg::Sequence> sequence = new osg::Sequence;
  sequence->setName("blink");
  const char* names[] = {"a", "b", "c"};
  const double times[] = {1, 2, 0.5};
  for (int i = 0; i < 3; ++i) {
    osg::ref_ptr<osg::Node> child = new osg::Node;
    child->setName(names[i]);
    sequence->addChild(child.get(), times[i]);
  }
  // The interval covers frames 0 to 2, which is the whole sequence.
  sequence->setInterval(osg::Sequence::LOOP, 0, 2);
  // The first argument is the speed and the second the number of repeats; the panel shows them in
  // separate fields.
  sequence->setDuration(1.5f, 4);
  return sequence;
}

// Column 0 holds a frame's time and column 1 the child's name.
wxString Cell(wxListCtrl* list, long row, int column) { return list->GetItemText(row, column); }

TEST(SequenceNodePanel, FillsFramesAndEditsTimesRepeatsSpeedAndModes) {
  PanelHost host;
  ASSERT_TRUE(host.Started());
  // The panel belongs to the frame, which destroys its child windows, so the test does not delete
  // it.
  auto* panel = new SequenceNodePanel(host.Frame(), "Group Editor");
  osg::ref_ptr<osg::Sequence> sequence = ThreeFrames();
  panel->SetSequence(sequence.get());
  wxListCtrl* list = panel->GetFrameList();
  ASSERT_EQ(list->GetItemCount(), 3);
  EXPECT_EQ(Cell(list, 0, 0), "1.000000");
  EXPECT_EQ(Cell(list, 2, 0), "0.500000");
  EXPECT_EQ(Cell(list, 1, 1), "b");
  EXPECT_EQ(panel->GetRepeatsField()->GetValue(), "4");
  EXPECT_EQ(panel->GetSpeedField()->GetValue(), "1.500000");
  EXPECT_EQ(panel->GetLoopModeChoice()->GetValue(), "LOOP");

  // Enter before a frame was chosen changes nothing.
  Enter(panel->GetTimeField(), "9");
  EXPECT_EQ(sequence->getTime(0), 1.0);
  // Choosing a row loads that frame's time into the field, and a later Enter writes to the chosen
  // frame.
  SelectRow(list, 1);
  EXPECT_EQ(panel->GetTimeField()->GetValue(), "2.000000");
  Enter(panel->GetTimeField(), "2.5");
  EXPECT_EQ(sequence->getTime(1), 2.5);
  EXPECT_EQ(Cell(list, 1, 0), "2.500000");
  // The field is emptied once the time has been taken over.
  EXPECT_EQ(panel->GetTimeField()->GetValue(), "");

  // ChangeValue sends no event, so the 5 is typed but not confirmed. Enter in the speed field must
  // write the speed alone and keep the node's 4 repeats.
  panel->GetRepeatsField()->ChangeValue("5");
  Enter(panel->GetSpeedField(), "2");
  float speed = 0;
  int repeats = 0;
  sequence->getDuration(speed, repeats);
  EXPECT_EQ(speed, 2.0f);
  EXPECT_EQ(repeats, 4);
  // The leading digits count and the rest is dropped, so "3x" gives 3. The speed of 2 set before
  // must survive, although the node takes both values in one call.
  Enter(panel->GetRepeatsField(), "3x");
  sequence->getDuration(speed, repeats);
  EXPECT_EQ(speed, 2.0f);
  EXPECT_EQ(repeats, 3);

  panel->GetLoopModeChoice()->SetValue("SWING");
  Send(panel->GetLoopModeChoice(), wxEVT_COMBOBOX, 1);
  osg::Sequence::LoopMode loop;
  // The start values of -1 cannot pass for the expected 0 and 2, which show that changing the loop
  // mode keeps the interval.
  int first = -1;
  int last = -1;
  sequence->getInterval(loop, first, last);
  EXPECT_EQ(loop, osg::Sequence::SWING);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 2);
  // The order matters: a sequence pauses only while started and resumes only while paused, so each
  // step sets up the next.
  const std::pair<const char*, osg::Sequence::SequenceMode> modes[] = {
      {"START", osg::Sequence::START},
      {"PAUSE", osg::Sequence::PAUSE},
      {"RESUME", osg::Sequence::START},  // resuming plays on
      {"STOP", osg::Sequence::STOP}};
  for (const auto& [text, mode] : modes) {
    panel->GetPlayModeChoice()->SetValue(text);
    // The event carries the number 0 for each mode, so the number cannot tell the modes apart.
    Send(panel->GetPlayModeChoice(), wxEVT_COMBOBOX);
    EXPECT_EQ(sequence->getMode(), mode) << text;
  }

  Tick(panel->GetVisibleCheck(), false);
  EXPECT_EQ(sequence->getNodeMask(), 0u);
  Enter(panel->GetNameField(), "flash");
  EXPECT_EQ(sequence->getName(), "flash");
}

TEST(SequenceNodePanel, AnotherSequenceStartsWithoutAChosenFrame) {
  PanelHost host;
  ASSERT_TRUE(host.Started());
  auto* panel = new SequenceNodePanel(host.Frame());
  osg::ref_ptr<osg::Sequence> three = ThreeFrames();
  panel->SetSequence(three.get());
  // Choosing frame 2 leaves an index that the next sequence, with its single frame, does not have.
  SelectRow(panel->GetFrameList(), 2);
  EXPECT_EQ(panel->GetChosenFrame(), 2);
  osg::ref_ptr<osg::Sequence> one = new osg::Sequence;
  one->addChild(new osg::Node, 1.0);
  panel->SetSequence(one.get());
  EXPECT_EQ(panel->GetChosenFrame(), -1);
  // The old index would have made the node append frame times up to it.
  Enter(panel->GetTimeField(), "4");
  EXPECT_EQ(one->getNumFrames(), 1u);
  EXPECT_EQ(one->getTime(0), 1.0);
}

TEST(SwitchNodePanel, FillsTickedChildrenAndWritesTheWholeListBack) {
  PanelHost host;
  ASSERT_TRUE(host.Started());
  auto* panel = new SwitchNodePanel(host.Frame(), "Group Editor");
  osg::ref_ptr<osg::Switch> node = new osg::Switch;
  node->setName("lights");
  for (const char* name : {"a", "b"}) {
    osg::ref_ptr<osg::Node> child = new osg::Node;
    child->setName(name);
    // The second argument switches the child on or off: "a" starts on and "b" off.
    node->addChild(child.get(), name[0] == 'a');
  }
  panel->SetSwitch(node.get());
  wxCheckListBox* list = panel->GetChildList();
  ASSERT_EQ(list->GetCount(), 2u);
  // An item's text joins the child's index and its name.
  EXPECT_EQ(list->GetString(0), "0 - a");
  EXPECT_TRUE(list->IsChecked(0));
  EXPECT_FALSE(list->IsChecked(1));

  node->setValue(0, false);  // rewritten from the list on any toggle
  // Check changes the tick without sending an event, so the toggle has to be sent separately.
  list->Check(1, true);
  Send(list, wxEVT_CHECKLISTBOX, 1);
  // Item 0 is still ticked in the list, so the false set directly on the node is overwritten.
  EXPECT_TRUE(node->getValue(0));
  EXPECT_TRUE(node->getValue(1));

  // A child removed after the fill: only the items that still have a child are written.
  node->removeChildren(1, 1);
  list->Check(0, false);
  Send(list, wxEVT_CHECKLISTBOX, 0);
  EXPECT_FALSE(node->getValue(0));
  // Setting a value past the end makes a switch lengthen its value list, so a size of 1 shows that
  // the leftover second item was not written.
  EXPECT_EQ(node->getValueList().size(), 1u);

  panel->GetNameField()->ChangeValue("");
  // The name is applied by the button with this id, since ChangeValue alone tells the panel
  // nothing. An empty name is accepted.
  Send(panel->FindWindow(10015), wxEVT_BUTTON);
  EXPECT_EQ(node->getName(), "");
  Tick(panel->GetVisibleCheck(), false);
  EXPECT_EQ(node->getNodeMask(), 0u);
}

TEST(PropertyWindow, ShowsTheSequencePanelOnScreen) {
  EditorSession editor;
  ASSERT_TRUE(editor.Start({}));
  CObjectPropWnd* window = editor.Frame()->m_propWnd;
  osg::ref_ptr<osg::Sequence> sequence = ThreeFrames();
  window->ShowSequence(sequence.get());
  // The extra rounds give the window time to be laid out and painted before the picture is taken.
  editor.Pump(20);
  SequenceNodePanel* panel = window->GetSequencePanel();
  ASSERT_TRUE(panel->IsShownOnScreen());
  EXPECT_EQ(panel->GetFrameList()->GetItemCount(), 3);
  const wxImage shot = Screenshot(window);
  ASSERT_TRUE(shot.IsOk());
  shot.SaveFile(editor.StartDir() + "/property-window-sequence.png", wxBITMAP_TYPE_PNG);
  // The panel draws its controls and text, not a blank area.
  const wxRect area(panel->GetScreenPosition() - window->GetScreenPosition(), panel->GetSize());
  // Each pixel is packed into one number, red in the high byte: (1, 2, 3) becomes 0x010203. The
  // loops stay within both the panel and the picture, as the panel may reach beyond the window.
  std::set<unsigned> colours;
  for (int y = std::max(area.y, 0); y < std::min(area.GetBottom(), shot.GetHeight()); ++y)
    for (int x = std::max(area.x, 0); x < std::min(area.GetRight(), shot.GetWidth()); ++x)
      colours.insert((shot.GetRed(x, y) << 16) | (shot.GetGreen(x, y) << 8) | shot.GetBlue(x, y));
  // A blank panel would give a single colour; text and control borders bring in more.
  EXPECT_GT(colours.size(), 4u);
}

}  // namespace
}  // namespace tessivotest
