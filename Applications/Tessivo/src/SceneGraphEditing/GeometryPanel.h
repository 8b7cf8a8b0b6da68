#pragma once
// The property panel of a geometry drawable: its vertex count and bounding box, and edits in
// place: generated normals, tangents (texture-coordinate unit 1), triangle strips, centring on the
// origin, a move by a typed offset ("+" subtracts it, "-" adds it) and a scale by typed factors
// ("+" multiplies, "-" divides). Vertex edits dirty the display list and the bound and refresh
// the information. A drawable that is no geometry with three-float vertices is shown with no
// vertices and left unchanged. Not owned. A child window of the property window, owned by the
// toolkit's window tree. Shows no messages.
#include <wx/panel.h>

#include "CopyPolicy.h"

namespace osg {
class Drawable;
class Geometry;
class Vec3f;
}  // namespace osg
class wxCommandEvent;
class wxTextCtrl;

class GeometryPanel : public wxPanel {
 public:
  explicit GeometryPanel(wxWindow* parent, const wxString& caption = wxEmptyString,
                         const wxSize& size = wxDefaultSize);
  // A copy would share the panel's native window and the child windows wx deletes with it.
  VANTOR_NO_COPY_NO_MOVE(GeometryPanel);

  void SetDrawable(osg::Drawable* drawable) { m_drawable = drawable; }
  osg::Drawable* GetDrawable() const { return m_drawable; }
  // Refreshes the vertex count and the bounding-box fields from the drawable.
  void UpdateGeometryInfo();

  // Moves every vertex so that the bounding-box centre lies at the origin.
  static void CenterVertices(osg::Geometry* geometry);
  // Adds the offset to every vertex.
  static void MoveVertices(osg::Geometry* geometry, const osg::Vec3f& offset);
  // Multiplies every vertex component by the factor of its axis.
  static void ScaleVertices(osg::Geometry* geometry, const osg::Vec3f& factors);

  // The fields: 0 vertices, 1-3 maximum, 4-6 minimum, 7-9 move offset, 10-12 scale factors.
  wxTextCtrl* GetField(int index) const { return m_fields[index]; }

  void OnGenerateNormals(wxCommandEvent& event);
  void OnGenerateTangents(wxCommandEvent& event);
  void OnTriangleStrips(wxCommandEvent& event);
  void OnCenter(wxCommandEvent& event);
  void OnMovePlus(wxCommandEvent& event);
  void OnMoveMinus(wxCommandEvent& event);
  void OnScalePlus(wxCommandEvent& event);
  void OnScaleMinus(wxCommandEvent& event);

 private:
  void CreateControls();
  osg::Geometry* geometry() const;
  // The three typed values from the fields at first, first + 1, first + 2; false when one does
  // not begin with a number.
  bool readTriple(int first, osg::Vec3f& values) const;
  // Ends a vertex edit: display list and bound dirtied, information refreshed.
  void verticesChanged();

  osg::Drawable* m_drawable = nullptr;
  wxTextCtrl* m_fields[13] = {};

  wxDECLARE_CLASS(GeometryPanel);
  wxDECLARE_EVENT_TABLE();
};
