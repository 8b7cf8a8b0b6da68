#include "HostErrors.h"

#include <sys/stat.h>

#include <array>
#include <fstream>
#include <iostream>
#include <vector>

#include "Foundation/KestrumObject.h"

namespace host {

namespace {

const char* const kKindNames[] = {"scene file", "scenario file", "user model file", "humanoid file",
                                  "design report"};

// A numbered message the library raises about a file a host hands it: what it means when the
// library gives no text, and the kinds of file it may concern.
struct Meaning {
  const char* code;
  const char* text;
  std::vector<InputKind> kinds;
};

const std::vector<Meaning>& meanings() {
  static const std::vector<Meaning> table = {
      {"0293", "", {InputKind::UserModel}},
      {"0294",
       "the file cannot be parsed, or its root element is not the one expected",
       {InputKind::UserModel, InputKind::Humanoid}},
      {"0295", "the humanoid file's root element is not \"humanoid\"", {InputKind::Humanoid}},
      {"0284",
       "a walk's path has fewer than two points: no way on the scene's floor leads to where the "
       "scenario sends the user (a scene without a floor has none)",
       {InputKind::Scene, InputKind::Scenario}},
      {"0303", "the scene file cannot be parsed into a document", {InputKind::Scene}},
      {"0328", "Cannot load scenario file", {InputKind::Scenario}},
      {"0333", "the scenario repeats a rule name", {InputKind::Scenario}},
      {"0350",
       "the task model file the scenario names is missing or not XML",
       {InputKind::Scenario}},
      {"0351",
       "an enabling relation of the scenario's task model names an id that no task has",
       {InputKind::Scenario}},
      {"0354", "the scenario names an unknown condition type", {InputKind::Scenario}},
      {"0364", "an eye's \"leftRight\" is neither \"left\" nor \"right\"", {InputKind::UserModel}},
      {"0480", "the scenario repeats a pose name", {InputKind::Scenario}},
      {"0530", "", {InputKind::UserModel, InputKind::Humanoid}},
      {"0582", "the scenario names no task model file", {InputKind::Scenario}},
      {"0584", "the scenario path is empty", {InputKind::Scenario}},
      {"0736", "", {InputKind::Scenario}},
      {"0751", "a design report repeats a user", {InputKind::DesignReport}},
      {"0757", "a scenario of the design report repeats a user", {InputKind::DesignReport}},
      {"H0007", "", {InputKind::UserModel}},
  };
  return table;
}

std::string& programName() {
  static std::string name = "host";
  return name;
}

std::array<std::string, static_cast<std::size_t>(InputKind::Count)>& inputs() {
  static std::array<std::string, static_cast<std::size_t>(InputKind::Count)> paths;
  return paths;
}

void handler(const std::string& text) { std::cerr << DescribeFatalError(programName(), text); }

}  // namespace

void SetInput(InputKind kind, const std::string& path) {
  inputs()[static_cast<std::size_t>(kind)] = path;
}

void InstallFatalErrorHandler(const std::string& program) {
  programName() = program;
  KestrumObject::SetFatalErrorHandler(&handler);
}

std::string WhyUnreadable(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return "no such file";
  if (S_ISDIR(info.st_mode)) return "a folder, not a file";
  std::ifstream in(path.c_str());
  return in ? std::string() : "cannot be opened";
}

std::string DescribeFatalError(const std::string& program, const std::string& text) {
  std::string message = text;
  while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
  // "ERROR 0303", "ERROR 0293: text" or "ERROR H0007: text".
  const std::string prefix = "ERROR ";
  const std::size_t colon = message.find(':');
  const std::string code = message.compare(0, prefix.size(), prefix) == 0
                               ? message.substr(prefix.size(), colon - prefix.size())
                               : std::string();
  const bool bare = colon == std::string::npos;
  std::string out = program + ": " + message;
  for (const Meaning& meaning : meanings()) {
    if (code != meaning.code) continue;
    if (bare && *meaning.text) out += std::string(": ") + meaning.text;
    out += "\n";
    for (InputKind kind : meaning.kinds) {
      const std::string& path = inputs()[static_cast<std::size_t>(kind)];
      if (path.empty()) continue;
      const std::string why = WhyUnreadable(path);
      out += std::string("  ") + kKindNames[static_cast<int>(kind)] + " \"" + path + "\"" +
             (why.empty() ? "" : ": " + why) + "\n";
    }
    return out;
  }
  return out + "\n";
}

}  // namespace host
