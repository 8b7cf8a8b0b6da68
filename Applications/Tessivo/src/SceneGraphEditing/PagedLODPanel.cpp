/*
 * Narrows the level-of-detail panel to paged nodes; the base class holds the node.
 */
#include "SceneGraphEditing/PagedLODPanel.h"

#include <osg/PagedLOD>

wxIMPLEMENT_DYNAMIC_CLASS(PagedLODPanel, LODPanel);

PagedLODPanel::PagedLODPanel(wxWindow* parent, const wxString& caption, const wxSize& size)
    : LODPanel(parent, caption, size, "PagedLOD Node", false) {}

void PagedLODPanel::SetPagedLOD(osg::PagedLOD* lod) { SetLOD(lod); }

// The cast is unchecked, so the node held must be a paged one.
osg::PagedLOD* PagedLODPanel::GetPagedLOD() const { return static_cast<osg::PagedLOD*>(GetLOD()); }
