#pragma once
// The property panel of a geode: the group panel's name and visibility rows and the change of the
// geode into a billboard that takes over its name and shares its drawables, in every parent. The
// node is not owned. A child window of the property window, owned by the toolkit's window tree.
#include "SceneGraphEditing/GroupEditorPanel.h"

namespace osg {
class Billboard;
class Geode;
}  // namespace osg

class GeodeEditorPanel : public GroupEditorPanel {
 public:
  explicit GeodeEditorPanel(wxWindow* parent, const wxString& caption = wxEmptyString,
                            const wxSize& size = wxDefaultSize);
  // A copy would share the panel's native window and the child windows wx deletes with it.
  VANTOR_NO_COPY_NO_MOVE(GeodeEditorPanel);

  // Puts a billboard with the geode's name and drawables (shared, in order, at the origin) in
  // the geode's place under every parent; null, with nothing changed, without a parent.
  static osg::Billboard* ChangeToBillboard(osg::Node* geode);

  void OnChangeToBillboard(wxCommandEvent& event);

 private:
  wxDECLARE_CLASS(GeodeEditorPanel);
  wxDECLARE_EVENT_TABLE();
};
