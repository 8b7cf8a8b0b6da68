#include "cli/HostErrors.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <iostream>
#include <utility>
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
      {"0683",
       "a rule of the scenario starts the tracker of an element that has none",
       {InputKind::Scenario}},
      {"0736", "", {InputKind::Scenario}},
      {"0751", "a design report repeats a user", {InputKind::DesignReport}},
      {"0757", "a scenario of the design report repeats a user", {InputKind::DesignReport}},
      {"H0007", "", {InputKind::UserModel}},
      {"H0008", "", {InputKind::UserModel}},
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

std::function<void(const std::string&)>& keeper() {
  static std::function<void(const std::string&)> keep;
  return keep;
}

void handler(const std::string& text) {
  std::cerr << DescribeFatalError(programName(), text);
  std::cerr.flush();
  std::function<void(const std::string&)> keep;
  keep.swap(keeper());
  if (keep) keep(text);
}

// The message without "ERROR " and the line end, its code, and whether it carries a text.
struct Parsed {
  std::string message;
  std::string code;
  bool bare = true;
};

Parsed parse(const std::string& text) {
  Parsed parsed;
  parsed.message = text;
  std::string& message = parsed.message;
  while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
  // "ERROR 0303", "ERROR 0293: text" or "ERROR H0007: text".
  const std::string prefix = "ERROR ";
  const std::size_t colon = message.find(':');
  parsed.code = message.compare(0, prefix.size(), prefix) == 0
                    ? message.substr(prefix.size(), colon - prefix.size())
                    : std::string();
  parsed.bare = colon == std::string::npos;
  return parsed;
}

const Meaning* meaningOf(const std::string& code) {
  for (const Meaning& meaning : meanings())
    if (code == meaning.code) return &meaning;
  return nullptr;
}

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
  const Parsed parsed = parse(text);
  std::string out = program + ": " + parsed.message;
  const Meaning* meaning = meaningOf(parsed.code);
  if (!meaning) return out + "\n";
  if (parsed.bare && *meaning->text) out += std::string(": ") + meaning->text;
  out += "\n";
  for (InputKind kind : meaning->kinds) {
    const std::string& path = inputs()[static_cast<std::size_t>(kind)];
    if (path.empty()) continue;
    const std::string why = WhyUnreadable(path);
    out += std::string("  ") + kKindNames[static_cast<int>(kind)] + " \"" + path + "\"" +
           (why.empty() ? "" : ": " + why) + "\n";
  }
  return out;
}

std::string FatalErrorSummary(const std::string& text) {
  const Parsed parsed = parse(text);
  const std::string prefix = "ERROR ";
  std::string summary = parsed.message.compare(0, prefix.size(), prefix) == 0
                            ? parsed.message.substr(prefix.size())
                            : parsed.message;
  std::replace(summary.begin(), summary.end(), '\n', ' ');
  const Meaning* meaning = meaningOf(parsed.code);
  if (meaning && parsed.bare && *meaning->text) summary += std::string(": ") + meaning->text;
  return summary;
}

void SetFatalErrorKeeper(std::function<void(const std::string& text)> keep) {
  keeper() = std::move(keep);
}

}  // namespace host
