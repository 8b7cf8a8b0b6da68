// The level-of-detail panels on a private display: filling from a node, the range buttons and
// their refusal, visibility, the range mode, the paged twin, and the conversion settings dialog.
#include <fstream>

#include <wx/filefn.h>

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/filepicker.h>
#include <wx/listbox.h>
#include <osg/LOD>
#include <osg/PagedLOD>

#include "PanelHost.h"
#include "SceneGraphEditing/LODPanel.h"
#include "SceneGraphEditing/PageLODSettings.h"
#include "SceneGraphEditing/PagedLODPanel.h"
#include "TestSupport.h"

namespace tessivotest {
namespace {

osg::ref_ptr<osg::LOD> Named(osg::LOD* lod) {
  const char* names[] = {"near", "mid", ""};
  for (int i = 0; i < 3; ++i) {
    osg::ref_ptr<osg::Node> child = new osg::Node;
    child->setName(names[i]);
    lod->addChild(child.get(), i * 10.0f, (i + 1) * 1000.0f);
  }
  return lod;
}

TEST(LODPanel, FillsRowsRangesAndModeAndSetsRangesFromTheFields) {
  PanelHost host;
  ASSERT_TRUE(host.Started());
  auto* panel = new LODPanel(host.Frame(), "", wxSize(400, 300));
  osg::ref_ptr<osg::LOD> lod = Named(new osg::LOD);
  lod->setName("trees");
  lod->setRangeMode(osg::LOD::PIXEL_SIZE_ON_SCREEN);
  panel->SetLOD(lod.get());
  EXPECT_EQ(panel->GetNameField()->GetValue(), "trees");
  EXPECT_TRUE(panel->GetVisibleCheck()->GetValue());
  ASSERT_EQ(panel->GetChildList()->GetCount(), 3u);
  EXPECT_EQ(panel->GetChildList()->GetString(0), "0 - near");
  EXPECT_EQ(panel->GetChildList()->GetString(2), "2 - ");
  EXPECT_EQ(panel->GetChildList()->GetSelection(), 0);
  EXPECT_EQ(panel->GetMinField()->GetValue(), "0.000000");
  EXPECT_EQ(panel->GetMaxField()->GetValue(), "1000.000000");
  EXPECT_EQ(panel->GetRangeModeChoice()->GetSelection(), 1);
  ASSERT_NE(panel->GetConvertButton(), nullptr);

  // Child 1: a typed minimum with trailing text, a maximum below it (kept as typed).
  panel->GetChildList()->SetSelection(1);
  Send(panel->GetChildList(), wxEVT_LISTBOX, 1);
  EXPECT_EQ(panel->GetMinField()->GetValue(), "10.000000");
  panel->GetMinField()->ChangeValue("12.5 m");
  Send(panel->FindWindow(10012), wxEVT_BUTTON);
  EXPECT_FLOAT_EQ(lod->getMinRange(1), 12.5f);
  EXPECT_FLOAT_EQ(lod->getMaxRange(1), 2000.0f);
  panel->GetMaxField()->ChangeValue("5");
  Send(panel->FindWindow(10014), wxEVT_BUTTON);
  EXPECT_FLOAT_EQ(lod->getMaxRange(1), 5.0f);
  EXPECT_FLOAT_EQ(lod->getMinRange(1), 12.5f);
  // A field without a number leaves the range.
  panel->GetMaxField()->ChangeValue("far");
  Send(panel->FindWindow(10014), wxEVT_BUTTON);
  EXPECT_FLOAT_EQ(lod->getMaxRange(1), 5.0f);

  panel->GetRangeModeChoice()->SetSelection(0);
  Send(panel->GetRangeModeChoice(), wxEVT_COMBOBOX, 0);
  EXPECT_EQ(lod->getRangeMode(), osg::LOD::DISTANCE_FROM_EYE_POINT);
  EXPECT_TRUE(host.Asker().Questions().empty());
}

// The range fields show the chosen child's ranges as the node holds them when they are updated;
// without a node, a chosen row or a range entry for the row they keep their text.
TEST(LODPanel, UpdateRangeFieldsShowsTheChosenChildsRangesAsTheNodeHoldsThem) {
  PanelHost host;
  ASSERT_TRUE(host.Started());
  auto* panel = new LODPanel(host.Frame(), "", wxSize(400, 300));
  panel->UpdateRangeFields();
  EXPECT_EQ(panel->GetMinField()->GetValue(), "");

  osg::ref_ptr<osg::LOD> lod = Named(new osg::LOD);
  panel->SetLOD(lod.get());
  lod->setRange(0, 3.0f, 4.5f);
  EXPECT_EQ(panel->GetMinField()->GetValue(), "0.000000");
  panel->UpdateRangeFields();
  EXPECT_EQ(panel->GetMinField()->GetValue(), "3.000000");
  EXPECT_EQ(panel->GetMaxField()->GetValue(), "4.500000");
  lod->setRange(0, 5.0f, 6.0f);
  panel->ShowSelectedRange();
  EXPECT_EQ(panel->GetMinField()->GetValue(), "5.000000");

  panel->GetChildList()->SetSelection(wxNOT_FOUND);
  lod->setRange(0, 7.0f, 8.0f);
  panel->UpdateRangeFields();
  EXPECT_EQ(panel->GetMinField()->GetValue(), "5.000000");
  EXPECT_EQ(panel->GetMaxField()->GetValue(), "6.000000");

  // A child inserted without a range: its row shows nothing new and its range stays unset.
  lod->insertChild(3, new osg::Node);
  ASSERT_EQ(lod->getNumRanges(), 3u);
  panel->SetLOD(lod.get());
  panel->GetChildList()->SetSelection(3);
  Send(panel->GetChildList(), wxEVT_LISTBOX, 3);
  EXPECT_EQ(panel->GetMinField()->GetValue(), "7.000000");
  Send(panel->FindWindow(10012), wxEVT_BUTTON);
  EXPECT_EQ(lod->getNumRanges(), 3u);
}

TEST(LODPanel, ANodeWithoutChildrenKeepsTheFieldsAndRefusesRanges) {
  PanelHost host;
  ASSERT_TRUE(host.Started());
  auto* panel = new LODPanel(host.Frame());
  osg::ref_ptr<osg::LOD> full = Named(new osg::LOD);
  panel->SetLOD(full.get());
  osg::ref_ptr<osg::LOD> empty = new osg::LOD;
  panel->SetLOD(empty.get());
  EXPECT_EQ(panel->GetChildList()->GetCount(), 0u);
  EXPECT_EQ(panel->GetMinField()->GetValue(), "0.000000");
  Send(panel->FindWindow(10012), wxEVT_BUTTON);
  Send(panel->FindWindow(10014), wxEVT_BUTTON);
  EXPECT_EQ(host.Asker().Messages(),
            (std::vector<std::string>{"Message: Please select a LOD first.",
                                      "Message: Please select a LOD first."}));
}

TEST(LODPanel, VisibleWritesAllOrNoBitsAndThePagedTwinSharesTheHandlers) {
  PanelHost host;
  ASSERT_TRUE(host.Started());
  auto* panel = new PagedLODPanel(host.Frame(), "", wxSize(400, 300));
  EXPECT_EQ(panel->GetConvertButton(), nullptr);
  EXPECT_NE(panel->FindWindow(10000), nullptr);
  osg::ref_ptr<osg::PagedLOD> paged = new osg::PagedLOD;
  Named(paged.get());
  paged->setNodeMask(0x5);
  panel->SetPagedLOD(paged.get());
  EXPECT_EQ(panel->GetPagedLOD(), paged.get());
  Tick(panel->GetVisibleCheck(), false);
  EXPECT_EQ(paged->getNodeMask(), 0u);
  Tick(panel->GetVisibleCheck(), true);
  EXPECT_EQ(paged->getNodeMask(), 0xffffffffu);
  // Single precision: 0.1 is stored rounded and shown as 0.100000.
  panel->GetMinField()->ChangeValue("0.1");
  Send(panel->FindWindow(10012), wxEVT_BUTTON);
  EXPECT_EQ(paged->getMinRange(0), 0.1f);
  panel->SetPagedLOD(paged.get());
  EXPECT_EQ(panel->GetMinField()->GetValue(), "0.100000");
  // "Name" changes nothing.
  paged->setName("kept");
  panel->GetNameField()->ChangeValue("other");
  Send(panel->FindWindow(10000), wxEVT_BUTTON);
  EXPECT_EQ(paged->getName(), "kept");
}

TEST(PageLODSettings, OKNeedsAPathAndAsksBeforeOverwriting) {
  PanelHost host;
  ASSERT_TRUE(host.Started());
  vantor::test::ScopedWorkDir dir;
  PageLODSettings settings(host.Frame(), "Page LOD Settings");
  EXPECT_EQ(settings.GetTitle(), "Page LOD Settings");
  EXPECT_EQ(settings.GetBaseName(), "PagedLOD");
  EXPECT_FALSE(settings.GetMakeAll());
  EXPECT_FALSE(settings.Validate());
  EXPECT_EQ(host.Asker().Messages(),
            (std::vector<std::string>{"File not selected: Please select a file."}));

  // A typed path without the archive extension counts as it stands.
  const std::string path = dir.File("out.bin");
  settings.GetPicker()->GetTextCtrl()->SetValue(path);
  EXPECT_EQ(settings.GetPath(), path);
  EXPECT_TRUE(settings.Validate());
  EXPECT_EQ(host.Asker().Messages().size(), 1u);

  std::ofstream(path) << "old";
  EXPECT_FALSE(settings.Validate());
  ASSERT_EQ(host.Asker().Questions().size(), 2u);
  EXPECT_EQ(host.Asker().Questions()[1].caption, "Confirm Overwrite");
  host.Asker().AnswerYes(true);
  EXPECT_TRUE(settings.Validate());
}

// Answers the settings dialog once it is up: types the path, ticks "make all" as told and
// presses OK (or Cancel when the path is empty).
void AnswerSettings(const std::string& path, bool makeAll) {
  wxTheApp->CallAfter([path, makeAll] {
    for (wxWindow* window : wxTopLevelWindows) {
      auto* settings = dynamic_cast<PageLODSettings*>(window);
      if (!settings) continue;
      settings->GetPicker()->GetTextCtrl()->SetValue(path);
      settings->GetMakeAllCheck()->SetValue(makeAll);
      wxWindow* button = settings->FindWindow(path.empty() ? wxID_CANCEL : wxID_OK);
      Send(button, wxEVT_BUTTON);
      return;
    }
    ADD_FAILURE() << "no settings dialog";
  });
}

TEST(LODPanel, ChangeToPagedLODConvertsWithTheDialogsSettingsOrNotAtAll) {
  PanelHost host;
  ASSERT_TRUE(host.Started());
  vantor::test::ScopedWorkDir dir;
  auto* panel = new LODPanel(host.Frame(), "", wxSize(400, 300));
  osg::ref_ptr<osg::Group> parent = new osg::Group;
  osg::ref_ptr<osg::LOD> lod = Named(new osg::LOD);
  parent->addChild(lod.get());
  panel->SetLOD(lod.get());

  AnswerSettings("", false);
  Send(panel->GetConvertButton(), wxEVT_BUTTON);
  EXPECT_EQ(parent->getChild(0), lod.get());

  const std::string path = dir.File("trees.osga");
  AnswerSettings(path, true);
  Send(panel->GetConvertButton(), wxEVT_BUTTON);
  auto* paged = dynamic_cast<osg::PagedLOD*>(parent->getChild(0));
  ASSERT_NE(paged, nullptr);
  EXPECT_EQ(paged->getName(), "PagedLOD_0");
  EXPECT_EQ(paged->getFileName(0), "PagedLOD_0_0.ive");
  EXPECT_TRUE(wxFileExists(path));
  EXPECT_TRUE(host.Asker().Questions().empty());
}

}  // namespace
}  // namespace tessivotest
