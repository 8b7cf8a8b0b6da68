// The state-set library on a private display: which files it lists, the description preview,
// and the add item dialog's library choice reading the file chosen onto the item.
#include <unistd.h>

#include <algorithm>
#include <fstream>

#include <wx/dcclient.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/html/htmlwin.h>
#include <wx/listbox.h>
#include <wx/panel.h>
#include <osg/Geode>
#include <osg/ShapeDrawable>
#include <osg/StateSet>
#include <osgDB/WriteFile>

#include "ModalScript.h"
#include "PanelHost.h"
#include "SceneGraphEditing/AddItemDlg.h"
#include "SceneGraphEditing/AddStateSetDlg.h"
#include "Shell/NodeData.h"
#include "TestSupport.h"

namespace tessivotest {
namespace {

void writeText(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

// A library: a state set at the top, one two folders down with a description page, a hidden one,
// one in a hidden folder, a model file named like a state set, a broken one, and files of other
// kinds.
struct Library {
  vantor::test::ScopedWorkDir dir;
  std::string root = dir.File("StateSets");
  std::string plain = root + "/plain.osg";
  std::string metal = root + "/sub/deeper/metal.osg";
  std::string hidden = root + "/.hidden.osg";
  std::string tucked = root + "/.private/glass.osg";
  std::string model = root + "/model.osg";
  std::string broken = root + "/broken.osg";  // the scene-graph library's reader crashes on it
  Library() {
    for (const char* sub : {"/sub/deeper", "/.private"})
      wxFileName::Mkdir(root + sub, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    for (const std::string& file : {plain, metal, hidden, tucked}) {
      osg::ref_ptr<osg::StateSet> stateSet = new osg::StateSet;
      stateSet->setName(wxFileName(file).GetName().utf8_string());
      EXPECT_TRUE(osgDB::writeObjectFile(*stateSet, file)) << file;
    }
    osg::ref_ptr<osg::Geode> box = new osg::Geode;
    box->addDrawable(new osg::ShapeDrawable(new osg::Box(osg::Vec3(), 1.0f)));
    EXPECT_TRUE(osgDB::writeNodeFile(*box, model));
    writeText(root + "/sub/deeper/metal.html",
              "<html><body><p>Brushed metal, cold and shiny.</p></body></html>");
    writeText(broken, "StateSet { \"");
    writeText(root + "/plain.txt", "not a state set");
    writeText(root + "/sub/plain.osgt", "not listed either");
  }
  std::vector<std::string> StateSetFiles() const {
    std::vector<std::string> files{plain, metal, hidden, tucked, model, broken};
    std::sort(files.begin(), files.end());
    return files;
  }
};

std::vector<std::string> listed(const AddStateSetDlg& dialog) {
  std::vector<std::string> entries;
  for (const wxString& entry : dialog.GetList()->GetStrings())
    entries.push_back(entry.utf8_string());
  std::sort(entries.begin(), entries.end());
  return entries;
}

void select(AddStateSetDlg& dialog, const std::string& entry) {
  wxListBox* list = dialog.GetList();
  list->SetStringSelection(wxString::FromUTF8(entry));
  Send(list, wxEVT_LISTBOX, list->GetSelection());
}

TEST(AddStateSetDlg, ListsNestedAndHiddenFilesAndPreviewsTheirPages) {
  PanelHost host;
  ASSERT_TRUE(host.Started());
  Library library;
  AddStateSetDlg dialog(host.Frame(), "Add StateSet");
  dialog.FillList(library.root);
  EXPECT_EQ(listed(dialog), library.StateSetFiles());
  EXPECT_EQ(dialog.GetPreview()->ToText(), "");

  select(dialog, library.metal);
  EXPECT_NE(dialog.GetPreview()->ToText().Find("Brushed metal"), wxNOT_FOUND);
  select(dialog, library.plain);
  EXPECT_EQ(dialog.GetPreview()->ToText().Trim(false).Trim(), "No Information Available");

  // OK keeps the selected path.
  EXPECT_EQ(dialog.GetSelectedFile(), "");
  Send(dialog.FindWindow(wxID_OK), wxEVT_BUTTON);
  EXPECT_EQ(dialog.GetSelectedFile(), library.plain);
  EXPECT_EQ(dialog.GetReturnCode(), wxID_OK);

  AddStateSetDlg missing(host.Frame(), "Add StateSet");
  missing.FillList(library.dir.File("nowhere"));
  EXPECT_EQ(missing.GetList()->GetCount(), 0u);
}

// While a library file is checked the windows stay drawn: a window that needs drawing is drawn
// during the check, while an event of the user's input waits until after it (no click reaches
// the editor while it waits); the entry still reads, and a broken one still gives nothing.
TEST(AddStateSetDlg, TheWindowsStayDrawnWhileALibraryFileIsChecked) {
  PanelHost host;
  ASSERT_TRUE(host.Started());
  Library library;
  wxPanel* panel = new wxPanel(host.Frame());
  bool painted = false;
  panel->Bind(wxEVT_PAINT, [panel, &painted](wxPaintEvent&) {
    wxPaintDC dc(panel);
    painted = true;
  });
  host.Frame()->Layout();
  host.Pump();
  for (const std::string& entry : {library.metal, library.broken}) {
    SCOPED_TRACE(entry);
    painted = false;
    panel->Refresh();
    wxEvtHandler probe;
    bool clicked = false;
    probe.Bind(wxEVT_BUTTON, [&clicked](wxCommandEvent&) { clicked = true; });
    probe.QueueEvent(new wxCommandEvent(wxEVT_BUTTON));
    const osg::ref_ptr<osg::Object> read = AddStateSetDlg::ReadEntry(entry);
    EXPECT_EQ(dynamic_cast<osg::StateSet*>(read.get()) != nullptr, entry == library.metal);
    EXPECT_TRUE(painted) << "the window was not drawn during the check";
    EXPECT_FALSE(clicked) << "a click reached the editor during the check";
    probe.DeletePendingEvents();
  }
  panel->Destroy();
}

// Runs the library choice of the add item dialog on a geode, answering the library dialog with
// the entry (null: Cancel; "": OK with nothing selected).
struct LibraryRun {
  osg::ref_ptr<osg::Geode> geode = new osg::Geode;
  osg::ref_ptr<osg::StateSet> before = new osg::StateSet;
  std::vector<std::string> messages;
  std::vector<std::string> offered;
  bool done = false;

  LibraryRun(PanelHost& host, const char* entry) {
    geode->setStateSet(before.get());
    NodeData data;
    data.m_node = geode.get();
    YesNoAskUser asker;
    ModalScript script({[&](wxDialog* shown) {
      auto* library = dynamic_cast<AddStateSetDlg*>(shown);
      EXPECT_NE(library, nullptr);
      if (!library) return static_cast<int>(wxID_CANCEL);
      EXPECT_EQ(library->GetTitle(), "Add StateSet");
      offered = listed(*library);
      if (!entry) return static_cast<int>(wxID_CANCEL);
      if (*entry) select(*library, entry);
      Send(library->FindWindow(wxID_OK), wxEVT_BUTTON);
      return library->GetReturnCode();
    }});
    AddItemDlg dialog(host.Frame(), 0, "Add Item");
    dialog.SetNodeData(&data);
    done = dialog.Insert(AddItemDlg::AddLibraryStateSet);
    messages = asker.Messages();
  }
  std::string Look() const { return geode->getStateSet() ? geode->getStateSet()->getName() : "-"; }
};

TEST(AddStateSetDlg, TheLibraryChoiceSetsTheChosenStateSetOrSaysWhyNot) {
  PanelHost host;
  ASSERT_TRUE(host.Started());
  Library library;
  wxFileConfig* config =
      new wxFileConfig("Brivant-3D", "Halvora Project", library.dir.File("a.ini"), wxEmptyString,
                       wxCONFIG_USE_LOCAL_FILE);
  config->Write("/StateSetPath", wxString::FromUTF8(library.root));
  delete wxConfigBase::Set(config);

  const struct {
    const char* name;
    const char* entry;
    const char* look;  // name of the geode's state set afterwards ("" the one before)
    bool message;      // "Unable to load file." shown
  } cases[] = {{"state set", library.metal.c_str(), "metal", false},
               {"hidden state set", library.hidden.c_str(), ".hidden", false},
               {"model file", library.model.c_str(), "", true},
               {"broken file", library.broken.c_str(), "", true},
               {"nothing selected", "", "", true},
               {"cancelled", nullptr, "", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LibraryRun run(host, c.entry);
    EXPECT_TRUE(run.done);
    EXPECT_EQ(run.offered, library.StateSetFiles());
    EXPECT_EQ(run.Look(), c.look);
    EXPECT_EQ(run.messages, c.message ? std::vector<std::string>{"Message: Unable to load file."}
                                      : std::vector<std::string>{});
  }
  delete wxConfigBase::Set(nullptr);
}

TEST(AddStateSetDlg, InsertFileTakesALibraryStateSetToo) {
  PanelHost host;
  ASSERT_TRUE(host.Started());
  Library library;
  osg::ref_ptr<osg::Group> group = new osg::Group;
  NodeData data;
  data.m_node = group.get();
  YesNoAskUser asker;
  asker.AnswerFiles({library.metal});
  AddItemDlg dialog(host.Frame(), 0, "Add Item");
  dialog.SetNodeData(&data);
  EXPECT_TRUE(dialog.Insert(AddItemDlg::InsertFile));
  ASSERT_NE(group->getStateSet(), nullptr);
  EXPECT_EQ(group->getStateSet()->getName(), "metal");
}

TEST(AddStateSetDlg, WithoutASettingTheLibraryIsStateSetsInTheWorkingFolder) {
  PanelHost host;
  ASSERT_TRUE(host.Started());
  Library library;
  char* previous = getcwd(nullptr, 0);
  ASSERT_EQ(chdir(library.dir.Path().c_str()), 0);
  wxFileConfig* config =
      new wxFileConfig("Brivant-3D", "Halvora Project", library.dir.File("b.ini"), wxEmptyString,
                       wxCONFIG_USE_LOCAL_FILE);
  delete wxConfigBase::Set(config);
  LibraryRun run(host, nullptr);
  EXPECT_EQ(run.offered.size(), library.StateSetFiles().size());
  EXPECT_EQ(config->Read("/StateSetPath", "none"), "StateSets");
  delete wxConfigBase::Set(nullptr);
  EXPECT_EQ(chdir(previous), 0);
  free(previous);
}

}  // namespace
}  // namespace tessivotest
