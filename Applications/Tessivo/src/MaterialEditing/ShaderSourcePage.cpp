/*
 * Lays out the source page that several panels share and reads files into its text.
 * CreateSourcePage also creates the panel's window, so it must be given a panel that is only
 * default-constructed; the panel's class handles the two buttons. Loading goes from
 * ChooseSourceFile through ReadSourceFile to the caller's field, and a cancelled choice leaves the
 * field alone.
 */
#include "MaterialEditing/ShaderSourcePage.h"

#include <wx/button.h>
#include <wx/convauto.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/textfile.h>

#include "Shell/AskUser.h"

namespace shaderpages {

SourceControls CreateSourcePage(wxPanel* panel, wxWindow* parent, const wxSize& size,
                                const wxString& caption, const wxSize& textSize, bool expand,
                                const wxString& loadLabel, const wxString& loadTip) {
  // Set ahead of Create, and keeps the panel's command events from travelling on to the parent, so
  // that Apply here is not also taken by a surrounding dialog.
  panel->SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
  panel->Create(parent, ID_PAGE, wxDefaultPosition, size, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER,
                "panel");
  SourceControls controls;
  auto* top = new wxBoxSizer(wxVERTICAL);
  panel->SetSizer(top);
  controls.caption = new wxStaticText(panel, wxID_STATIC, caption);
  top->Add(controls.caption, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
  controls.source = new wxTextCtrl(panel, ID_SOURCE, wxEmptyString, wxDefaultPosition,
                                   expand ? wxDefaultSize : textSize, wxTE_MULTILINE);
  // With expand, textSize is only a minimum and the field takes the spare space; otherwise it is
  // the field's fixed size.
  if (expand) {
    controls.source->SetMinSize(textSize);
    top->Add(controls.source, 1, wxEXPAND | wxALL, 5);
  } else {
    top->Add(controls.source, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
  }
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  top->Add(row, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
  auto* load = new wxButton(panel, ID_LOAD, loadLabel);
  if (!loadTip.empty()) load->SetToolTip(loadTip);
  row->Add(load, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  row->Add(new wxButton(panel, wxID_APPLY, _("Apply")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  // Has to follow the last Add, since the panel is fitted to its contents here, whatever size it
  // was created with.
  top->Fit(panel);
  top->SetSizeHints(panel);
  panel->Centre(wxBOTH);
  return controls;
}

wxTextCtrl* CreateShaderTextPage(wxPanel* panel, wxWindow* parent, const wxSize& size,
                                 const wxString& caption) {
  return CreateSourcePage(panel, parent, size, caption, wxSize(250, 250), false, _("Load Program"),
                          _("Load a vertex shader from a file"))
      .source;
}

void LoadIntoText(wxWindow* parent, wxTextCtrl* field) {
  wxString text;
  if (ChooseSourceFile(parent, _("Select a file"), text)) field->ChangeValue(text);
}

wxString ReadSourceFile(const wxString& path) {
  wxString text;
  wxTextFile file;
  {
    // A missing file is the user's choice gone stale: an empty text, no log box.
    wxLogNull quiet;
    // wxConvAuto goes by a byte order mark if there is one and otherwise tries UTF-8 first.
    if (!wxFileName::FileExists(path) || !file.Open(path, wxConvAuto())) return text;
  }
  // Line ends become a single newline and the last line gets one too: "a\r\nb" is returned as
  // "a\nb\n". An empty file has no lines and gives an empty text.
  for (size_t i = 0; i < file.GetLineCount(); ++i) text += file[i] + "\n";
  return text;
}

bool ChooseSourceFile(wxWindow* parent, const wxString& message, wxString& text) {
  const wxString path = TheAskUser().ChooseFile(parent, message, wxEmptyString, "*.*", wxFD_OPEN);
  if (path.empty()) return false;
  // Only a cancelled choice returns false. A file that cannot be read still counts as chosen, and
  // the caller's field is then replaced by an empty text.
  text = ReadSourceFile(path);
  return true;
}

}  // namespace shaderpages
