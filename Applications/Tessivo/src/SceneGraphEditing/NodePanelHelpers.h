#pragma once
// Small helpers the scene-graph node panels share: their creation and final layout, their bold
// title, the reading of a typed number (the leading number of the text counts, what follows is
// ignored) and the visibility check box's effect on a node mask.
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cwchar>
#include <string>

#include <wx/font.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/toplevel.h>

namespace nodepanels {

// Creates the panel as a child of the parent: id wxID_ANY, caption, resize border and system menu,
// the window name "panel", and command events of its controls kept within it.
inline void CreatePanel(wxPanel* panel, wxWindow* parent, const wxString& caption,
                        const wxSize& size) {
  panel->SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
  panel->Create(parent, wxID_ANY, wxDefaultPosition, size,
                wxCAPTION | wxRESIZE_BORDER | wxSYSTEM_MENU, "panel");
  panel->SetLabel(caption);
}

// Fits the panel's sizer to it, sets its size hints and centres it in its parent.
inline void FinishPanel(wxPanel* panel) {
  panel->GetSizer()->Fit(panel);
  panel->GetSizer()->SetSizeHints(panel);
  panel->Centre();
}

// A centred 12-point bold title in the Swiss family with the face name "@Arial Unicode MS".
inline wxStaticText* MakeTitle(wxWindow* parent, const wxString& label, wxWindowID id,
                               const wxString& face = "@Arial Unicode MS") {
  auto* title = new wxStaticText(parent, id, label);
  title->SetFont(
      wxFont(12, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD, false, face));
  return title;
}

// The decimal number at the start of the text; false (value untouched) when the text does not
// begin with one or it is out of range. "inf" and "nan" are no numbers here: taken as values
// they would spread through every vertex or matrix they touch.
inline bool LeadingNumber(const wxString& text, double& value) {
  const std::wstring wide = text.ToStdWstring();
  wchar_t* end = nullptr;
  errno = 0;
  const double read = std::wcstod(wide.c_str(), &end);
  if (end == wide.c_str() || errno == ERANGE || !std::isfinite(read)) return false;
  value = read;
  return true;
}

// The base-10 integer at the start of the text; false (value untouched) as above.
inline bool LeadingInteger(const wxString& text, long& value) {
  const std::wstring wide = text.ToStdWstring();
  wchar_t* end = nullptr;
  errno = 0;
  const long read = std::wcstol(wide.c_str(), &end, 10);
  if (end == wide.c_str() || errno == ERANGE) return false;
  value = read;
  return true;
}

// The node mask for the "Visible" box: all bits when ticked, none when cleared.
inline unsigned int VisibleMask(bool ticked) { return ticked ? 0xffffffffu : 0u; }

}  // namespace nodepanels
