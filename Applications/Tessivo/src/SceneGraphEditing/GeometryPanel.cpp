/*
 * Shows the figures of one drawable and edits its vertex data in place. The button handlers
 * resolve the drawable to a geometry; the move and scale handlers first read three typed values,
 * and nothing changes if one cannot be read. Vertex edits go through changeVertices, which also
 * marks the cached data stale, and end in verticesChanged, which refreshes the fields. SetDrawable
 * only stores the pointer, so UpdateGeometryInfo has to be called after it for the fields to show
 * the new drawable.
 */
#include "SceneGraphEditing/GeometryPanel.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <osg/Geometry>
#include <osgUtil/SmoothingVisitor>
#include <osgUtil/TangentSpaceGenerator>
#include <osgUtil/TriStripVisitor>

#include "SceneGraphEditing/NodePanelHelpers.h"

namespace {
enum {
  ID_GEOMETRY_NORMALS = 10001,
  ID_GEOMETRY_STRIPS = 10004,
  ID_GEOMETRY_TRIANGLES = 10005,
  ID_GEOMETRY_VERTICES = 10008,
  ID_GEOMETRY_MOVE_PLUS = 10016,
  ID_GEOMETRY_CENTER = 10020,
  ID_GEOMETRY_MOVE_MINUS = 10022,
  ID_GEOMETRY_SCALE_PLUS = 10026,
  ID_GEOMETRY_SCALE_MINUS = 10027,
  ID_GEOMETRY_TANGENTS = 10028,
};

// The ids of the fields after the vertex count, in field order.
const wxWindowID kFieldIds[12] = {10009, 10010, 10014, 10011, 10012, 10015,
                                  10017, 10018, 10019, 10023, 10024, 10025};

// Null for a null geometry, a missing array and any other element type, such as double or
// four-component vertices, so callers need just one test.
osg::Vec3Array* vertexArray(osg::Geometry* geometry) {
  return geometry ? dynamic_cast<osg::Vec3Array*>(geometry->getVertexArray()) : nullptr;
}

// Runs the given change on every vertex and then invalidates what was derived from the old
// positions. Without a usable array it does nothing, which lets the public edit functions accept a
// null geometry.
template <class Change>
void changeVertices(osg::Geometry* geometry, Change change) {
  osg::Vec3Array* vertices = vertexArray(geometry);
  if (!vertices) return;
  for (osg::Vec3f& v : *vertices) change(v);
  // Three separate caches depend on the positions: dirty() has buffer objects uploaded again,
  // dirtyDisplayList() drops compiled lists, and dirtyBound() forces a new bounding box. Leaving
  // one out would show or cull the old shape.
  vertices->dirty();
  geometry->dirtyDisplayList();
  geometry->dirtyBound();
}
}  // namespace

wxIMPLEMENT_CLASS(GeometryPanel, wxPanel);

// clang-format off
wxBEGIN_EVENT_TABLE(GeometryPanel, wxPanel)
  EVT_BUTTON(ID_GEOMETRY_NORMALS, GeometryPanel::OnGenerateNormals)
  EVT_BUTTON(ID_GEOMETRY_TANGENTS, GeometryPanel::OnGenerateTangents)
  EVT_BUTTON(ID_GEOMETRY_STRIPS, GeometryPanel::OnTriangleStrips)
  EVT_BUTTON(ID_GEOMETRY_CENTER, GeometryPanel::OnCenter)
  EVT_BUTTON(ID_GEOMETRY_MOVE_PLUS, GeometryPanel::OnMovePlus)
  EVT_BUTTON(ID_GEOMETRY_MOVE_MINUS, GeometryPanel::OnMoveMinus)
  EVT_BUTTON(ID_GEOMETRY_SCALE_PLUS, GeometryPanel::OnScalePlus)
  EVT_BUTTON(ID_GEOMETRY_SCALE_MINUS, GeometryPanel::OnScaleMinus)
wxEND_EVENT_TABLE()
    // clang-format on

    GeometryPanel::GeometryPanel(wxWindow* parent, const wxString& caption, const wxSize& size)
    : wxPanel() {
  // Set before the window is created, hence the default base constructor and the separate Create.
  // The style keeps command events of the controls from travelling up to the parent window.
  SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
  Create(parent, wxID_ANY, wxDefaultPosition, size, wxTAB_TRAVERSAL, "panel");
  SetLabel(caption);
  CreateControls();
  GetSizer()->Fit(this);
  GetSizer()->SetSizeHints(this);
  Centre();
}

void GeometryPanel::CreateControls() {
  // Builds the controls from top to bottom and fills m_fields on the way. The order of the loops
  // decides which index a field gets, and UpdateGeometryInfo and readTriple rely on those indices.
  auto* top = new wxBoxSizer(wxVERTICAL);
  SetSizer(top);
  auto buttonBox = [&](const wxString& label,
                       std::initializer_list<std::pair<wxWindowID, const char*>> buttons) {
    auto* box = new wxStaticBoxSizer(wxHORIZONTAL, this, label);
    top->Add(box, 0, wxEXPAND | wxALL, 5);
    auto* grid = new wxFlexGridSizer(2, 3, 0, 0);
    box->Add(grid);
    for (const auto& [id, text] : buttons) grid->Add(new wxButton(this, id, text), 0, wxALL, 5);
  };
  buttonBox("Normals", {{ID_GEOMETRY_NORMALS, "Generate Normals"},
                        {ID_GEOMETRY_TANGENTS, "Generate Tangents"}});
  buttonBox("Mesh", {{ID_GEOMETRY_STRIPS, "Triangle Strips"},
                     {ID_GEOMETRY_TRIANGLES, "Triangles Only"},
                     {ID_GEOMETRY_CENTER, "Center"}});

  auto* info = new wxStaticBoxSizer(wxVERTICAL, this, "Geometry Information");
  top->Add(info, 0, wxEXPAND | wxALL, 5);
  const wxSize narrow(40, -1);
  auto field = [&](wxWindowID id, const wxString& text, bool readOnly) {
    return new wxTextCtrl(this, id, text, wxDefaultPosition, narrow, readOnly ? wxTE_READONLY : 0);
  };
  auto* countRow = new wxBoxSizer(wxHORIZONTAL);
  info->Add(countRow, 0, wxALL, 5);
  countRow->Add(new wxStaticText(this, wxID_STATIC, "Vertices"), 0, wxALIGN_CENTER_VERTICAL | wxALL,
                5);
  m_fields[0] = field(ID_GEOMETRY_VERTICES, wxEmptyString, true);
  countRow->Add(m_fields[0], 0, wxALL, 5);

  // Four columns: the row label and one for each axis.
  auto* grid = new wxFlexGridSizer(4);
  info->Add(grid, 0, wxALL, 5);
  // An empty corner cell, so that X, Y and Z stand above the values and not above the labels.
  grid->Add(5, 5);
  for (const char* axis : {"X", "Y", "Z"})
    grid->Add(new wxStaticText(this, wxID_STATIC, axis), 0, wxALIGN_CENTER | wxALL, 5);
  // Counts on through both grids below: 1-6 for the bounding box, 7-12 for the typed values. Field
  // 0 has no entry in kFieldIds, so field n takes entry n - 1; field 7, for instance, gets id
  // 10017.
  int next = 1;
  for (const char* label : {"Max", "Min"}) {
    grid->Add(new wxStaticText(this, wxID_STATIC, label), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    for (int i = 0; i < 3; ++i, ++next) {
      m_fields[next] = field(kFieldIds[next - 1], wxEmptyString, true);
      grid->Add(m_fields[next], 0, wxALL, 5);
    }
  }
  // The initial texts are neutral: an offset of 0 or a factor of 1 leaves the vertices where they
  // are if a button is pressed without typing.
  const struct {
    const char* label;
    const char* initial;
    wxWindowID plus;
    wxWindowID minus;
  } rows[] = {{"Move", "0", ID_GEOMETRY_MOVE_PLUS, ID_GEOMETRY_MOVE_MINUS},
              {"Scale", "1", ID_GEOMETRY_SCALE_PLUS, ID_GEOMETRY_SCALE_MINUS}};
  for (const auto& row : rows) {
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    info->Add(sizer, 0, wxALL, 5);
    sizer->Add(new wxStaticText(this, wxID_STATIC, row.label), 0, wxALIGN_CENTER_VERTICAL | wxALL,
               5);
    // Move takes fields 7-9 and Scale 10-12; the handlers pass 7 and 10 to readTriple, so
    // reordering the rows would swap their meaning.
    for (int i = 0; i < 3; ++i, ++next) {
      m_fields[next] = field(kFieldIds[next - 1], row.initial, false);
      sizer->Add(m_fields[next], 0, wxALL, 2);
    }
    sizer->Add(new wxButton(this, row.plus, "+", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT),
               0, wxALL, 2);
    sizer->Add(new wxButton(this, row.minus, "-", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT),
               0, wxALL, 2);
  }
}

osg::Geometry* GeometryPanel::geometry() const {
  return m_drawable ? m_drawable->asGeometry() : nullptr;
}

void GeometryPanel::UpdateGeometryInfo() {
  const osg::Vec3Array* vertices = vertexArray(geometry());
  m_fields[0]->SetValue(wxString::Format("%i", vertices ? static_cast<int>(vertices->size()) : 0));
  // Taken from the drawable and not from the vertices, so a drawable counted as having 0 vertices
  // can still show its extent.
  const osg::BoundingBox box = m_drawable ? m_drawable->getBoundingBox() : osg::BoundingBox();
  // Maximum before minimum, matching the rows Max and Min that fill fields 1-6.
  const float values[6] = {box.xMax(), box.yMax(), box.zMax(), box.xMin(), box.yMin(), box.zMin()};
  for (int i = 0; i < 6; ++i) m_fields[i + 1]->SetValue(wxString::Format("%f", values[i]));
}

void GeometryPanel::CenterVertices(osg::Geometry* geometry) {
  if (!vertexArray(geometry)) return;
  const osg::BoundingBox& box = geometry->getBoundingBox();
  // Worked out before any vertex moves. With x from 2 to 6 the centre is 4, and subtracting it
  // leaves x from -2 to 2.
  const osg::Vec3f centre((box.xMin() + box.xMax()) * 0.5f, (box.yMin() + box.yMax()) * 0.5f,
                          (box.zMin() + box.zMax()) * 0.5f);
  changeVertices(geometry, [&](osg::Vec3f& v) { v -= centre; });
}

void GeometryPanel::MoveVertices(osg::Geometry* geometry, const osg::Vec3f& offset) {
  changeVertices(geometry, [&](osg::Vec3f& v) { v += offset; });
}

void GeometryPanel::ScaleVertices(osg::Geometry* geometry, const osg::Vec3f& factors) {
  changeVertices(geometry, [&](osg::Vec3f& v) {
    v.set(v.x() * factors.x(), v.y() * factors.y(), v.z() * factors.z());
  });
}

// Stops at the first field that fails. Components read before it are already stored by then, so
// callers must drop the whole triple on false.
bool GeometryPanel::readTriple(int first, osg::Vec3f& values) const {
  for (int i = 0; i < 3; ++i) {
    double value = 0.0;
    if (!nodepanels::LeadingNumber(m_fields[first + i]->GetValue(), value)) return false;
    values[i] = static_cast<float>(value);
  }
  return true;
}

// The bound has to be dirtied before the refresh, because UpdateGeometryInfo reads the bounding
// box and would otherwise get the cached one. With no geometry, only the fields are refreshed.
void GeometryPanel::verticesChanged() {
  if (osg::Geometry* g = geometry()) {
    g->dirtyDisplayList();
    g->dirtyBound();
  }
  UpdateGeometryInfo();
}

void GeometryPanel::OnGenerateNormals(wxCommandEvent&) {
  if (osg::Geometry* g = geometry()) osgUtil::SmoothingVisitor::smooth(*g);
}

void GeometryPanel::OnGenerateTangents(wxCommandEvent&) {
  osg::Geometry* g = geometry();
  if (!g) return;
  osg::ref_ptr<osgUtil::TangentSpaceGenerator> generator = new osgUtil::TangentSpaceGenerator;
  // Unit 0 supplies the texture coordinates from which the tangent directions are derived.
  generator->generate(g, 0);
  // Without texture coordinates on unit 0 nothing is generated; an empty array would stand for
  // every vertex and replace whatever coordinates unit 1 holds.
  osg::Vec4Array* tangents = generator->getTangentArray();
  if (!tangents || tangents->empty()) return;
  // The geometry takes its own reference, so the array outlives the generator.
  g->setTexCoordArray(1, tangents);
}

void GeometryPanel::OnTriangleStrips(wxCommandEvent&) {
  osg::Geometry* g = geometry();
  if (!g) return;
  // The visitor is used without a traversal: stripify is called directly on this one geometry, and
  // no optimizer is needed for that.
  osgUtil::TriStripVisitor strips(nullptr);
  strips.stripify(*g);
}

void GeometryPanel::OnCenter(wxCommandEvent&) {
  CenterVertices(geometry());
  verticesChanged();
}

void GeometryPanel::OnMovePlus(wxCommandEvent&) {
  osg::Vec3f offset;
  if (!readTriple(7, offset)) return;
  // An offset of 2 in x takes a vertex from x = 5 to x = 3; OnMoveMinus with the same fields takes
  // it back, apart from float rounding.
  MoveVertices(geometry(), -offset);
  verticesChanged();
}

void GeometryPanel::OnMoveMinus(wxCommandEvent&) {
  osg::Vec3f offset;
  if (!readTriple(7, offset)) return;
  MoveVertices(geometry(), offset);
  verticesChanged();
}

void GeometryPanel::OnScalePlus(wxCommandEvent&) {
  osg::Vec3f factors;
  if (!readTriple(10, factors)) return;
  ScaleVertices(geometry(), factors);
  verticesChanged();
}

void GeometryPanel::OnScaleMinus(wxCommandEvent&) {
  osg::Vec3f factors;
  // Dividing by a zero factor would destroy the geometry: refused.
  if (!readTriple(10, factors) || factors.x() == 0.0f || factors.y() == 0.0f || factors.z() == 0.0f)
    return;
  // Division is done by scaling with reciprocals: a factor of 4 becomes 0.25 and takes x = 8 to x
  // = 2.
  ScaleVertices(geometry(), osg::Vec3f(1.0f / factors.x(), 1.0f / factors.y(), 1.0f / factors.z()));
  verticesChanged();
}
