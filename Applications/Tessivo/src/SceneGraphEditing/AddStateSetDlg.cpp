#include "SceneGraphEditing/AddStateSetDlg.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/dir.h>
#include <wx/evtloop.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/html/htmlwin.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/utils.h>
#include <osg/Object>
#include <osgDB/FileUtils>

#include "Process/Process.h"
#include "SceneGraphEditing/LibraryEntryRead.h"

wxIMPLEMENT_CLASS(AddStateSetDlg, wxDialog);

AddStateSetDlg::AddStateSetDlg(wxWindow* parent, const wxString& title) {
  wxDialog::Create(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize,
                   wxDEFAULT_DIALOG_STYLE, "dialog");
  CreateControls();
  Layout();
  m_top->Fit(this);
}

void AddStateSetDlg::CreateControls() {
  m_top = new wxBoxSizer(wxVERTICAL);
  SetSizer(m_top);
  m_title = new wxStaticText(this, wxID_ANY, wxGetTranslation("StateSets"));
  m_title->SetFont(wxFont(14, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
  m_top->Add(m_title, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
  m_list = new wxListBox(this, ID_LIST, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxLB_HSCROLL,
                         wxDefaultValidator, "listBox");
  m_top->Add(m_list, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
  m_preview = new wxHtmlWindow(this, wxID_ANY, wxDefaultPosition, wxSize(400, 300),
                               wxHW_SCROLLBAR_AUTO, "htmlWindow");
  m_top->Add(m_preview, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
  m_buttonSizer = new wxStdDialogButtonSizer;
  m_buttonSizer->AddButton(new wxButton(this, wxID_OK));
  m_buttonSizer->AddButton(new wxButton(this, wxID_CANCEL));
  m_buttonSizer->Realize();
  m_top->Add(m_buttonSizer, 0, wxTOP | wxBOTTOM | wxALIGN_CENTER_HORIZONTAL, 5);
}

void AddStateSetDlg::FillList(const wxString& folder) {
  m_path = folder;
  if (!wxDir::Exists(folder)) return;
  wxArrayString files;
  wxDir::GetAllFiles(folder, &files, "*.osg", wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN);
  if (!files.empty()) m_list->InsertItems(files, 0);
  m_top->Fit(this);
}

wxString AddStateSetDlg::DescriptionOf(const wxString& entry) {
  return entry.BeforeLast('.') + ".html";
}

namespace {

// How long the check of a library file may take before the file counts as unreadable: the
// sample files take a few milliseconds.
constexpr auto kCheckTime = std::chrono::seconds(10);

// The checking program: beside the program that runs, as the build and an installation put it.
std::string checkProgram() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string("brivant-entry-check")
               : (self.parent_path() / "brivant-entry-check").string();
}

// Whether the file reads in the checking program, a process of its own, without a crash or a hang
// of the scene-graph library's reader (in the text format an unterminated quote, or a value that
// takes the closing brace, crash it): such a file must end in "cannot be read", not in the
// editor's end. The read is the same there and here, so a file that came through there reads
// here. While the check runs the windows are kept drawn (the toolkit's events of drawing and
// sizing are handled, not the user's input), under a busy cursor.
bool readsInCheck(const std::string& file) {
  std::vector<std::string> arguments = {file};
  for (const std::string& folder : osgDB::getDataFilePathList()) arguments.push_back(folder);
  platform::Process check;
  if (!check.Start(checkProgram(), arguments)) return false;
  const bool drawn = wxTheApp && wxTheApp->IsGUI();
  std::unique_ptr<wxBusyCursor> busy(drawn ? new wxBusyCursor : nullptr);
  // Called outside the toolkit's loop (before it runs, or by a test), a loop is made for the wait.
  std::unique_ptr<wxEventLoopGuarantor> loop(drawn ? new wxEventLoopGuarantor : nullptr);
  const auto until = std::chrono::steady_clock::now() + kCheckTime;
  for (;;) {
    if (drawn) wxEventLoopBase::GetActive()->YieldFor(wxEVT_CATEGORY_UI);
    if (check.EndsWithin(5)) break;
    if (std::chrono::steady_clock::now() >= until) {
      check.Terminate();
      return false;
    }
  }
  return check.WaitForExit() == 0;
}

}  // namespace

osg::ref_ptr<osg::Object> AddStateSetDlg::ReadEntry(const std::string& file) {
  if (!readsInCheck(file)) return nullptr;
  return ReadLibraryEntry(file);
}

void AddStateSetDlg::OnListSelected(wxCommandEvent&) {
  const wxString page = DescriptionOf(m_list->GetStringSelection());
  if (wxFileExists(page))
    m_preview->LoadFile(wxFileName(page));
  else
    m_preview->SetPage("<html><body><h3>No Information Available</h3></body></html>");
}

void AddStateSetDlg::OnOK(wxCommandEvent&) {
  m_selectedFile = m_list->GetStringSelection();
  if (IsModal())
    EndModal(wxID_OK);
  else
    SetReturnCode(wxID_OK);
}

// clang-format off
wxBEGIN_EVENT_TABLE(AddStateSetDlg, wxDialog)
  EVT_LISTBOX(AddStateSetDlg::ID_LIST, AddStateSetDlg::OnListSelected)
  EVT_BUTTON(wxID_OK, AddStateSetDlg::OnOK)
wxEND_EVENT_TABLE()
    // clang-format on
