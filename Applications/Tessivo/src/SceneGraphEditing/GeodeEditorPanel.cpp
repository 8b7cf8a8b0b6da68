/*
 * Adds one button to the group panel; pressing it passes the panel's node to the static
 * ChangeToBillboard, and a successful swap refreshes the scene tree.
 */
#include "SceneGraphEditing/GeodeEditorPanel.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <osg/Billboard>
#include <osg/Geode>

namespace {
enum { ID_GEODE_TO_BILLBOARD = 10016 };
}  // namespace

wxIMPLEMENT_CLASS(GeodeEditorPanel, GroupEditorPanel);

// clang-format off
wxBEGIN_EVENT_TABLE(GeodeEditorPanel, GroupEditorPanel)
  EVT_BUTTON(ID_GEODE_TO_BILLBOARD, GeodeEditorPanel::OnChangeToBillboard)
wxEND_EVENT_TABLE()
    // clang-format on

    GeodeEditorPanel::GeodeEditorPanel(wxWindow* parent, const wxString& caption,
                                       const wxSize& size)
    : GroupEditorPanel(parent, caption, size, "Geode") {
  GetSizer()->Add(new wxButton(this, ID_GEODE_TO_BILLBOARD, "Change to Billboard"), 0,
                  wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
  // The button joins the sizer set up by the base class, so the panel has to be fitted again.
  GetSizer()->Fit(this);
  Centre();
}

osg::Billboard* GeodeEditorPanel::ChangeToBillboard(osg::Node* node) {
  osg::Geode* geode = node ? node->asGeode() : nullptr;
  if (!geode || geode->getNumParents() == 0) return nullptr;
  // Copied, since each replaceChild below alters the geode's parent list.
  const osg::Node::ParentList parents = geode->getParents();
  osg::ref_ptr<osg::Billboard> billboard = new osg::Billboard;
  billboard->setName(geode->getName());
  for (unsigned int i = 0; i < geode->getNumDrawables(); ++i)
    billboard->addDrawable(geode->getDrawable(i));
  // Keeps the geode alive when its last parent lets go of it during the loop.
  osg::ref_ptr<osg::Geode> old = geode;
  for (osg::Group* parent : parents) parent->replaceChild(geode, billboard.get());
  // The local reference ends here; the parents now own the billboard.
  return billboard.get();
}

void GeodeEditorPanel::OnChangeToBillboard(wxCommandEvent&) {
  if (ChangeToBillboard(GetNode())) updateSceneTree();
}
