#pragma once
// The modal dialog that runs the scene-graph optimiser and the editor's three state-set tools on
// a node and everything below it. Its OK handler does all the work on the live scene graph: either
// one optimiser pass with the fourteen general optimisations of AllGeneralOptions, or one pass per
// ticked general item in list order; then the ticked state-set tools in list order, each only when
// the node is a group (a geode is none). The node is set by the opener and not owned. Built on the
// opener's stack for one run; nothing is remembered between runs. No messages.
#include <wx/dialog.h>

#include "CopyPolicy.h"

class wxCheckBox;
class wxCheckListBox;
class wxCommandEvent;
namespace osg {
class Group;
class Node;
}  // namespace osg
namespace osgUtil {
class Optimizer;
}

class OptimizerDlg : public wxDialog {
 public:
  enum {
    ID_DIALOG = 10000,
    ID_SPECIAL_LIST = 10001,
    ID_GENERAL_LIST = 10002,
    ID_ALL_GENERAL = 10004
  };
  // The special list's items, in list order.
  enum Special { ShareStateSets, GroupByStateSet, RemoveStateSets, NumSpecial };

  OptimizerDlg() = default;
  OptimizerDlg(wxWindow* parent, const wxString& title, const wxSize& size);
  // A copy would share the dialog's native window and the child windows wx deletes with it.
  VANTOR_NO_COPY_NO_MOVE(OptimizerDlg);

  // The optimiser option that each general item runs, in list order.
  static unsigned GeneralOption(unsigned item);
  static constexpr unsigned kNumGeneral = 5;
  // The options of the "All General Optimizations" pass, named one by one: the library's own
  // ALL_OPTIMIZATIONS has grown to also make fast geometry and set buffer objects.
  static unsigned AllGeneralOptions();

  void SetNode(osg::Node* node) { m_node = node; }
  osg::Node* GetNode() const { return m_node; }
  wxCheckBox* GetAllGeneralCheck() const { return m_allGeneral; }
  wxCheckListBox* GetGeneralList() const { return m_generalList; }
  wxCheckListBox* GetSpecialList() const { return m_specialList; }

  // The group the state-set tools run on: the node when it is a group that is no geode (geodes
  // are groups of drawables here), else null.
  static osg::Group* StateSetToolsTarget(osg::Node* node);
  // Runs what is ticked on the node with the given optimiser.
  void Apply(osgUtil::Optimizer& optimizer);

  void OnAllGeneral(wxCommandEvent& event);
  void OnOK(wxCommandEvent& event);

 private:
  void CreateControls();

  wxCheckBox* m_allGeneral = nullptr;
  wxCheckListBox* m_generalList = nullptr;
  wxCheckListBox* m_specialList = nullptr;
  osg::Node* m_node = nullptr;

  wxDECLARE_DYNAMIC_CLASS(OptimizerDlg);
  wxDECLARE_EVENT_TABLE();
};
