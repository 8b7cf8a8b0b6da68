#include "Shell/TessivoApp.h"

#include <clocale>
#include <cstdlib>

#include <wx/cmdline.h>
#include <wx/config.h>
#include <wx/filename.h>
#include <wx/icon.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/msgdlg.h>

#include "MessageBox/MessageBox.h"
#include "Shell/AskUser.h"
#include "Shell/EditorCommandLine.h"
#include "Shell/wxSceneFrame.h"
#include "Simulation/CVantorLibrary.h"
#include "Simulation/Simulation.h"

namespace {

constexpr const char* kIconFile = "icon1.ico";

// The simulation core's message boxes go through the editor's asker.
void presentCoreMessage(const std::string& caption, const std::string& text,
                        platform::MessageIcon icon) {
  const long style = icon == platform::MessageIcon::Error     ? wxICON_ERROR
                     : icon == platform::MessageIcon::Warning ? wxICON_WARNING
                                                              : wxICON_INFORMATION;
  TheAskUser().Message(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, wxString::FromUTF8(text),
                       wxString::FromUTF8(caption), wxOK | style);
}

}  // namespace

TheApp::TheApp() { wxDisableAsserts(); }

bool TheApp::OnInit() {
  // The core's file readers and the numeric fields read and write numbers with a '.'.
  std::setlocale(LC_NUMERIC, "C");
  // Mesa skips compiling a shader source its disk cache knows and then keeps the shader's previous
  // log, so the shader panel would show an old error for a source that compiles: every compile
  // of the view's context runs (unless the user chose otherwise).
  setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
  delete wxLog::SetActiveTarget(new wxLogStderr);
  wxLog::DisableTimestamp();
  wxLog::SetLogLevel(wxLOG_Info);
  platform::SetMessagePresenter(&presentCoreMessage);

  SetVendorName("Halvora Project");
  SetAppName("Brivant-3D");
  wxConfigBase::Get(true);
  wxInitAllImageHandlers();

  m_frame = new wxSceneFrame("Brivant-3D", wxSize(1280, 1024));
  setIcon();
  g_sceneFrame = m_frame;

  wxCmdLineParser parser(argc, argv);
  EditorCommandLine::Describe(parser);
  const int result = parser.Parse(true);
  if (result != 0 && result != -1) {
    const wxArrayString arguments = argv.GetArguments();
    wxLogMessage("%s", EditorCommandLine::ErrorText(result, static_cast<int>(arguments.size()),
                                                    arguments.empty() ? nullptr : &arguments[0]));
    m_frame->Destroy();
    endSimulation();  // the toolkit calls no OnExit after a failed start
    return false;
  }

  for (const EditorCommandLine::Load& load : EditorCommandLine::PlanLoads(parser)) {
    switch (load.kind) {
      case EditorCommandLine::Model:
        m_frame->Import3DModel(load.path);
        break;
      case EditorCommandLine::Scene:
        m_frame->LoadScene(load.path);
        SetAppName("Brivant-3D - " + load.path);
        m_frame->SetTitle("Brivant-3D - " + load.path);
        break;
      case EditorCommandLine::TaskModel:
        m_frame->LoadTaskModel(load.path);
        break;
      case EditorCommandLine::Scenario:
        m_frame->LoadScenario(load.path);
        break;
      case EditorCommandLine::Postures:
        m_frame->LoadXmlPostures(load.path);
        break;
    }
  }

  m_frame->UpdateSceneTree();
  m_frame->Show(true);
  SetTopWindow(m_frame);
  return true;
}

int TheApp::OnExit() {
  endSimulation();
  return wxApp::OnExit();
}

void TheApp::endSimulation() {
  CVantorLibrary& library = CVantorLibrary::Instance();
  delete library.GetSimulation();
  library.SetSimulation(nullptr);
}

void TheApp::setIcon() {
  wxImage image;
  wxIcon icon;
  {
    wxLogNull quiet;  // an unreadable file is reported below, once
    if (wxFileName::FileExists(kIconFile) && image.LoadFile(kIconFile, wxBITMAP_TYPE_ANY))
      icon.CopyFromBitmap(wxBitmap(image));
  }
  if (icon.IsOk()) {
    m_frame->SetIcon(icon);
    return;
  }
  wxLogMessage("The window icon \"%s\" cannot be read; the editor starts without it.", kIconFile);
}

wxString& GetStateSetPath(wxString& path) {
  wxConfigBase* config = wxConfigBase::Get(true);
  path = config->Read("/StateSetPath", wxEmptyString);
  if (path.empty()) {
    path = "StateSets";
    config->Write("/StateSetPath", path);
  }
  return path;
}
