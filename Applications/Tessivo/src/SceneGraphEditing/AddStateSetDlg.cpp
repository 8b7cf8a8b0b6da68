#include "SceneGraphEditing/AddStateSetDlg.h"

#include <fstream>
#include <functional>
#include <sstream>

#include <wx/button.h>
#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/html/htmlwin.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <osg/Object>
#include <osgDB/FileNameUtils>
#include <osgDB/ReadFile>
#include <osgDB/Registry>

#include "Process/RunInChild.h"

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

// How long a library file may take to read before it counts as unreadable.
constexpr int kReadMilliseconds = 60000;

// The read, run first in a child process: the scene-graph library's readers crash on some broken
// files (in the text format an unterminated quote, or a value that takes the closing brace), and
// such a file must end in "cannot be read", not in the editor's end. The read is the same in the
// child and here, so a file that came through there reads here.
osg::ref_ptr<osg::Object> readContained(const std::function<osg::ref_ptr<osg::Object>()>& read) {
  if (platform::RunInChild([&read] { read(); }, kReadMilliseconds) !=
      platform::ChildOutcome::Finished)
    return nullptr;
  return read();
}

}  // namespace

osg::ref_ptr<osg::Object> AddStateSetDlg::ReadEntry(const std::string& file) {
  const osgDB::Options* given = osgDB::Registry::instance()->getOptions();
  if (osgDB::getLowerCaseFileExtension(file) != "osg")
    return readContained([&] { return osgDB::readRefObjectFile(file, given); });
  osgDB::ReaderWriter* reader = osgDB::Registry::instance()->getReaderWriterForExtension("osg");
  std::ifstream in(file, std::ios::binary);
  if (!reader || !in) return nullptr;
  std::stringstream text;
  text << in.rdbuf() << "\n}\n";
  const std::string closed = text.str();
  // Files the entry names are found beside it, as when the file is read by name.
  osg::ref_ptr<osgDB::Options> options =
      given ? static_cast<osgDB::Options*>(given->clone(osg::CopyOp::SHALLOW_COPY))
            : new osgDB::Options;
  options->getDatabasePathList().push_front(osgDB::getFilePath(file));
  return readContained([&] {
    std::istringstream stream(closed);
    return osg::ref_ptr<osg::Object>(reader->readObject(stream, options.get()).getObject());
  });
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
