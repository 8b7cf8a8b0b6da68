#pragma once
// What the shader panel and the material wizard's source pages share: the two-step creation of
// a panel that keeps its command events to itself, the caption / source text / two buttons
// layout, and reading a source file as the user chose it. No numbered messages.
#include <wx/gdicmn.h>
#include <wx/string.h>

class wxPanel;
class wxStaticText;
class wxTextCtrl;
class wxWindow;

namespace shaderpages {

// Window ids of a source page's controls.
enum { ID_PAGE = 10000, ID_SOURCE = 10001, ID_LOAD = 10002 };

// The controls a source page keeps.
struct SourceControls {
  wxStaticText* caption = nullptr;
  wxTextCtrl* source = nullptr;
};

// Creates the panel (id 10000, the given size, dialog style with a resize border) so that its
// command events stop at it, builds the caption, the multi-line source field and the row of the
// load button and "Apply", then fits the panel to them and centres it in its parent. `expand`
// stretches the source field across the panel (minimum `textSize`); otherwise it has that size.
SourceControls CreateSourcePage(wxPanel* panel, wxWindow* parent, const wxSize& size,
                                const wxString& caption, const wxSize& textSize, bool expand,
                                const wxString& loadLabel, const wxString& loadTip);

// The material wizard's shader-text page: CreateSourcePage with the caption, a 250 by 250 source
// field and "Load Program"; the source field.
wxTextCtrl* CreateShaderTextPage(wxPanel* panel, wxWindow* parent, const wxSize& size,
                                 const wxString& caption);

// Asks for a file ("Select a file") and, unless cancelled, puts its text into the field.
void LoadIntoText(wxWindow* parent, wxTextCtrl* field);

// Asks for a file with the message (wildcard "*.*") and reads it as text, its encoding detected,
// every line followed by a line feed. False when the user cancelled; a file that cannot be read
// gives the empty text.
bool ChooseSourceFile(wxWindow* parent, const wxString& message, wxString& text);

// The lines of the text file at the path, each followed by a line feed; empty when unreadable.
wxString ReadSourceFile(const wxString& path);

}  // namespace shaderpages
