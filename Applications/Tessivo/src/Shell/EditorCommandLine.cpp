/*
 * Decides from the command line which files the editor loads and in what order, and builds the
 * texts for help and parse errors. Describe puts one option table into whichever parser it is
 * given, so the help check and the real parse follow the same rules. PlanLoads needs a parser that
 * has already run; it first drops options without a usable file, then picks the loads by
 * combination.
 */
#include "Shell/EditorCommandLine.h"

#include <wx/cmdline.h>
#include <wx/filename.h>

namespace {

const wxCmdLineEntryDesc kOptions[] = {
    {wxCMD_LINE_SWITCH, "h", "help", "displays help on the command line parameters",
     wxCMD_LINE_VAL_NONE, wxCMD_LINE_OPTION_HELP},
    {wxCMD_LINE_OPTION, "m", "model", "Import 3D Model file", wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_OPTION, "s", "scene", "Load Halvora Scene Model file", wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_OPTION, "t", "task", "Import Halvora Task Model file", wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_OPTION, "sc", "scenario", "Load Halvora Simulation Scenario file",
     wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_OPTION, "p", "postures", "Import Halvora Humanoid Postures file",
     wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_NONE, nullptr, nullptr, nullptr, wxCMD_LINE_VAL_NONE, 0}};

// The option's file when it counts, else the empty text.
wxString countedFile(const wxCmdLineParser& parser, const char* option) {
  // Found fills the value only when the option was given, so it has to run before the two tests on
  // the value.
  wxString value;
  if (!parser.Found(option, &value) || value.empty() || !wxFileName::FileExists(value))
    return wxString();
  return value;
}

}  // namespace

void EditorCommandLine::Describe(wxCmdLineParser& parser) {
  parser.SetDesc(kOptions);
  // With "-" alone, an argument such as "/data/a.osg" is never taken for an option on platforms
  // where "/" would also introduce one.
  parser.SetSwitchChars("-");
}

bool EditorCommandLine::HelpRequested(int argc, char** argv, wxString& usage) {
  wxCmdLineParser parser(argc, argv);
  Describe(parser);
  // Parse returns -1 for help, 0 for success and a positive number for a syntax error, so bad
  // arguments also give false and leave usage untouched. Passing false keeps Parse from showing
  // the usage text itself.
  if (parser.Parse(false) != -1) return false;
  usage = parser.GetUsageString();
  return true;
}

wxString EditorCommandLine::ErrorText(int result, int argc, const wxString* argv) {
  wxString text = wxString::Format("Error code: %i\n", result);
  for (int i = 0; i < argc; ++i) text += wxString::Format("%i, %s\n", i, argv[i]);
  return text;
}

std::vector<EditorCommandLine::Load> EditorCommandLine::PlanLoads(const wxCmdLineParser& parser) {
  const wxString model = countedFile(parser, "m");
  const wxString scene = countedFile(parser, "s");
  const wxString task = countedFile(parser, "t");
  const wxString postures = countedFile(parser, "p");
  const wxString scenario = countedFile(parser, "sc");

  std::vector<Load> loads;
  if (!model.empty()) {
    if (!scene.empty()) return loads;
    loads.emplace_back(Model, model);
    if (!task.empty()) {
      loads.emplace_back(TaskModel, task);
      if (!postures.empty()) loads.emplace_back(Postures, postures);
    }
  } else if (!scene.empty()) {
    loads.emplace_back(Scene, scene);
    // The task wins over the scenario: with usable -s, -t, -sc and -p files the plan is Scene,
    // TaskModel, Postures.
    if (!task.empty())
      loads.emplace_back(TaskModel, task);
    else if (!scenario.empty())
      loads.emplace_back(Scenario, scenario);
    if ((!task.empty() || !scenario.empty()) && !postures.empty())
      loads.emplace_back(Postures, postures);
  }
  return loads;
}
