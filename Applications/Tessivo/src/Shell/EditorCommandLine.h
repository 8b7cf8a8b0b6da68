#pragma once
// The editor's command line: its option table (help switch; model, scene, task, scenario and
// postures options, each naming a file), the text logged for a parse error, and the loads that
// the options that count ask for, in the order the editor runs them. An option counts only when
// given with a non-empty value naming an existing regular file; any other is ignored quietly.
#include "CopyPolicy.h"

#include <vector>

#include <wx/string.h>

class wxCmdLineParser;

class EditorCommandLine {
 public:
  enum LoadKind { Model, Scene, TaskModel, Scenario, Postures };
  struct Load {
    VANTOR_DEFAULT_COPY_AND_MOVE(Load);
    Load(LoadKind k, const wxString& p) : kind(k), path(p) {}
    LoadKind kind;
    wxString path;
  };

  EditorCommandLine() = delete;

  // Gives the parser the option table and "-" as the only switch character.
  static void Describe(wxCmdLineParser& parser);
  // Whether the arguments hold the help switch ("-h", "--help"); usage then gets the usage text
  // of the option table. Needs no running application: the editor answers help before it starts.
  static bool HelpRequested(int argc, char** argv, wxString& usage);
  // The log text of a failed parse: the result code, then each argument with its index.
  static wxString ErrorText(int result, int argc, const wxString* argv);
  // The loads of a parsed command line. A model with a scene loads nothing; a model is followed
  // by the task model and, only after it, the postures; a scene by the task model or else the
  // scenario, then the postures after either; a task model, scenario or postures alone loads
  // nothing.
  static std::vector<Load> PlanLoads(const wxCmdLineParser& parser);
};
