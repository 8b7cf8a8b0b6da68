/*
 * Routes one radio choice to the code that changes the scene graph at the selected item. OnOK
 * hands the index to Insert, whose result decides whether finish ends the dialog or the user may
 * choose again. Insert works out two things in advance: the group that can take children, by
 * AddGroupDlg's test, and whether the item has a node or drawable to carry a state set. State sets
 * from a model file, a library entry or a fresh one all pass through setStateSet.
 */
#include "SceneGraphEditing/AddItemDlg.h"

#include <set>

#include <wx/filedlg.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <osg/Drawable>
#include <osg/Group>
#include <osg/Light>
#include <osg/LightSource>
#include <osg/NodeVisitor>
#include <osg/StateSet>
#include <osgDB/ReadFile>
#include <osgDB/Registry>

#include "SceneGraphEditing/AddGroupDlg.h"
#include "SceneGraphEditing/AddStateSetDlg.h"
#include "SceneGraphEditing/DialogHelpers.h"
#include "Shell/AskUser.h"
#include "Shell/NodeData.h"
#include "Shell/TessivoApp.h"

namespace {

// The fixed-function pipeline has eight lights, numbers 0 to 7.
constexpr int kMaxLights = 8;

// Collects the light numbers of the light sources below a node.
class LightNumberCollector : public osg::NodeVisitor {
 public:
  // All children are visited, also those a switch or level of detail currently hides, so a light
  // that is off still keeps its number reserved.
  LightNumberCollector() : osg::NodeVisitor(TRAVERSE_ALL_CHILDREN) {}
  void apply(osg::LightSource& source) override {
    if (source.getLight()) numbers.insert(source.getLight()->getLightNum());
    // A light source is itself a group, and without this call light sources nested below it would
    // be missed.
    traverse(source);
  }
  std::set<int> numbers;
};

void showMessage(wxWindow* parent, const char* text) {
  TheAskUser().Message(parent, text, "Message", wxOK | wxCENTRE);
}

}  // namespace

wxIMPLEMENT_CLASS(AddItemDlg, wxDialog);

// The light count is only stored for GetNumLights; AddLightSource finds a free number by walking
// the graph itself.
AddItemDlg::AddItemDlg(wxWindow* parent, int numLights, const wxString& title)
    : m_numLights(numLights) {
  scenedialogs::CreateInsertDialog(this, parent, title);
  CreateControls();
  scenedialogs::FinishInsertDialog(this);
}

void AddItemDlg::CreateControls() {
  wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);
  SetSizer(top);
  // The order must match enum Choice, since the selected index goes straight into the switch of
  // Insert.
  const wxString choices[] = {wxGetTranslation("&Insert File (3ds,osg,ive,...)"),
                              wxGetTranslation("Group(Matrix Transform,Switch,LOD,Sequence,...)"),
                              wxGetTranslation("Stateset"), wxGetTranslation("Material Library"),
                              wxGetTranslation("Light Source")};
  m_itemBox = new wxRadioBox(this, ID_ITEM_BOX, wxGetTranslation("Select Item to Insert"),
                             wxDefaultPosition, wxDefaultSize, 5, choices, 1, wxRA_SPECIFY_COLS,
                             wxDefaultValidator, "radioBox");
  m_itemBox->SetSelection(0);
  top->Add(m_itemBox, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
  scenedialogs::AddOkCancelRow(this, top);
}

// A node takes precedence over a drawable, and the state set it had is replaced, not merged.
// m_nodeData must not be null here; Insert makes sure of that by testing takesStateSet first.
void AddItemDlg::setStateSet(osg::StateSet* stateSet) {
  if (m_nodeData->m_node)
    m_nodeData->m_node->setStateSet(stateSet);
  else if (m_nodeData->m_drawable)
    m_nodeData->m_drawable->setStateSet(stateSet);
}

bool AddItemDlg::Insert(int choice) {
  m_newNode = nullptr;
  // An empty record takes the place of a missing item, so the test for a node or drawable needs no
  // null check of its own.
  NodeData empty;
  const NodeData& data = m_nodeData ? *m_nodeData : empty;
  osg::Group* target = AddGroupDlg::TargetGroup(m_nodeData);
  const bool takesStateSet = data.m_node || data.m_drawable;
  switch (choice) {
    case InsertFile: {
      // An item holding only a state set takes neither a model nor a state set.
      if (!takesStateSet) {
        showMessage(this, "Cann't load file here!");
        return true;
      }
      const wxString path = TheAskUser().ChooseFile(
          this, "Open file", wxEmptyString,
          "Supported 3d "
          "Formats|*.ac;*.AC;*.acc;*.ACC;*.3ds;*.3DS;*osg;*.OSG;*.osga;*.OSGA;*.ive;*.IVE;*.obj;*"
          ".OBJ;*.x;*.X;*.flt;*.FLT;*.dae;*.DAE|All files|*.*",
          wxFD_OPEN);
      if (path.empty()) return false;
      const std::string file(path.mb_str());
      const osgDB::Options* options = osgDB::Registry::instance()->getOptions();
      // The file is tried as a model first. Only when that gives no node is it read as a library
      // entry, and then the cast lets nothing but a state set through.
      if (osg::ref_ptr<osg::Node> node = osgDB::readNodeFile(file, options)) {
        if (target) target->addChild(node.get());
      } else {
        osg::ref_ptr<osg::Object> object = AddStateSetDlg::ReadEntry(file);
        if (auto* stateSet = dynamic_cast<osg::StateSet*>(object.get())) setStateSet(stateSet);
      }
      return true;
    }
    case AddGroupNode: {
      if (!target) {
        showMessage(this, "Can't add group here!");
        return false;
      }
      AddGroupDlg groups(this, wxGetTranslation("Add Group"));
      // The item must be set before ShowModal, because the inner dialog looks up its target group
      // in its own OK handler.
      groups.SetNodeData(m_nodeData);
      groups.ShowModal();
      // Null when the inner dialog was cancelled; this dialog closes in either case.
      m_newNode = groups.GetNewNode();
      return true;
    }
    case AddStateSet:
    case AddLibraryStateSet:
      if (!takesStateSet) {
        showMessage(this, "Cann't add StateSet here.");
        return false;
      }
      if (choice == AddStateSet)
        setStateSet(new osg::StateSet);
      else
        AddStateSetFromLibrary();
      return true;
    case AddLight:
      if (!target) {
        showMessage(this, "Can't add Light Source here.");
        return false;
      }
      // The target is already known to be a group, so null can only mean that no light number was
      // free.
      if (!AddLightSource(target))
        showMessage(this, "Can't add Light Source here: all eight lights are in use.");
      return true;
    default:
      return true;
  }
}

// Climbs to the top of the graph, collects the numbers in use there and counts up from 1 to the
// first gap. With 0, 1 and 3 in use the new light gets 2; with 1 to 7 in use the count reaches 8,
// which is not below kMaxLights, and nothing is added.
osg::LightSource* AddItemDlg::AddLightSource(osg::Group* group) {
  // Numbers are unique across the whole graph the group belongs to, the view's own light too.
  osg::Node* top = group;
  while (top->getNumParents() > 0) top = top->getParent(0);
  LightNumberCollector used;
  top->accept(used);
  int number = 1;
  while (used.numbers.count(number)) ++number;
  if (number >= kMaxLights) return nullptr;
  osg::ref_ptr<osg::Light> light = new osg::Light;
  light->setLightNum(number);
  light->setAmbient(osg::Vec4(0.3f, 0.3f, 0.3f, 1.0f));
  light->setDiffuse(osg::Vec4(0.7f, 0.7f, 0.7f, 1.0f));
  light->setDirection(osg::Vec3(0.0f, 0.0f, -1.0f));
  osg::ref_ptr<osg::LightSource> source = new osg::LightSource;
  source->setLight(light.get());
  // The mode switched on in the source's own state set belongs to the light's number, so the
  // number and the light have to be set before this call.
  source->setLocalStateSetModes(osg::StateAttribute::ON);
  group->addChild(source.get());
  return source.get();
}

void AddItemDlg::AddStateSetFromLibrary() {
  wxString folder;
  GetStateSetPath(folder);
  AddStateSetDlg library(this, wxGetTranslation("Add StateSet"));
  library.FillList(folder);
  // Leaving before anything is read keeps the item's present state set on Cancel.
  if (library.ShowModal() != wxID_OK) return;
  const std::string file(library.GetSelectedFile().fn_str());
  osg::ref_ptr<osg::Object> object = AddStateSetDlg::ReadEntry(file);
  // The cast gives null both for an entry that could not be read and for one holding another kind
  // of object, so both end in the same message. The reference in object keeps the state set alive
  // until the item holds it.
  if (auto* stateSet = dynamic_cast<osg::StateSet*>(object.get()))
    setStateSet(stateSet);
  else
    showMessage(this, "Unable to load file.");
}

void AddItemDlg::finish(int code) {
  // Ended from its own buttons the dialog is modal; a direct call only sets the result.
  if (IsModal())
    EndModal(code);
  else
    SetReturnCode(code);
}

void AddItemDlg::OnOK(wxCommandEvent&) {
  // On false the dialog simply stays up with its selection, ready for another choice.
  if (Insert(m_itemBox->GetSelection())) finish(wxID_OK);
}

// An Insert that left the dialog open has cleared m_newNode, so GetNewNode gives null after a
// cancel.
void AddItemDlg::OnCancel(wxCommandEvent&) { finish(wxID_CANCEL); }

// clang-format off
wxBEGIN_EVENT_TABLE(AddItemDlg, wxDialog)
  EVT_BUTTON(wxID_OK, AddItemDlg::OnOK)
  EVT_BUTTON(wxID_CANCEL, AddItemDlg::OnCancel)
wxEND_EVENT_TABLE()
    // clang-format on
