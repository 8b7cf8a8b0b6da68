// Runs the simulation host as a user would, from a shell, and catches what it prints.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "TestSupport.h"

namespace vantor {
namespace test {

// The standard man's user model with the elements given (a person, a population) written at the
// head of its user interface model, where generated user models carry them.
inline std::string DefaultUserWith(const std::string& elements) {
  std::string text = ReadFile(
      (std::filesystem::path(SourceDir()) / "Data/UserModels/UserModel6 - Default.usi").string());
  const std::size_t at = text.find("<uiModel>\n");
  if (at == std::string::npos) {
    ADD_FAILURE() << "the default user model has no <uiModel> line";
    return text;
  }
  return text.insert(at + 10, elements);
}

struct HostOutcome {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs the host with the arguments (shell words) in the folder, its outputs caught in files of
// the folder `caught`; the environment assignments go in front.
inline HostOutcome RunHost(const std::string& arguments, const std::filesystem::path& folder,
                           const std::filesystem::path& caught,
                           const std::string& environment = "") {
  const std::filesystem::path out = caught / "host-out.txt";
  const std::filesystem::path err = caught / "host-err.txt";
  const std::string command = "cd '" + folder.string() + "' && " + environment + " '" +
                              SIMULATION_HOST + "' " + arguments + " > '" + out.string() +
                              "' 2> '" + err.string() + "'";
  const int status = std::system(command.c_str());
  HostOutcome outcome;
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  outcome.out = ReadFile(out.string());
  outcome.err = ReadFile(err.string());
  std::filesystem::remove(out);
  std::filesystem::remove(err);
  return outcome;
}

// What the reports hold of one user: its joint statistics in the simulation report (empty when
// it has none) and its result in each scenario report of the design report, in their order.
inline std::string UserPart(const std::string& report, const std::string& design,
                            const std::string& name) {
  std::string part;
  const std::string open = "<UserStats user=\"" + name + "\">";
  const std::size_t from = report.find(open);
  if (from != std::string::npos)
    part = report.substr(from, report.find("</UserStats>", from) - from);
  const std::string result = "<Result VUM=\"" + name + "\" ";
  for (std::size_t at = design.find(result); at != std::string::npos;
       at = design.find(result, at + 1))
    part += design.substr(at, design.find('\n', at) - at) + "\n";
  return part;
}

// How often the part stands in the text.
inline int Count(const std::string& text, const std::string& part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

// The sample scenario where a user looks at the kitchen's cabinet, copied into the folder with its
// task model; `replace` and `with` change one text of the scenario.
inline void CopyLookScenario(const std::filesystem::path& folder, const std::string& replace = "",
                             const std::string& with = "") {
  std::filesystem::create_directories(folder);
  const std::filesystem::path scenarios = std::filesystem::path(SourceDir()) / "Data" / "Scenarios";
  std::filesystem::copy_file(scenarios / "LookAtObject.usi", folder / "LookAtObject.usi");
  std::string text = ReadFile((scenarios / "LookAtObject.xml").string());
  if (!replace.empty()) {
    const std::size_t at = text.find(replace);
    ASSERT_NE(at, std::string::npos) << replace;
    text.replace(at, replace.size(), with);
  }
  std::ofstream(folder / "Look.xml") << text;
}

// Every bundled scene with the bundled 3-D scenarios written for it. The 3-D scenarios are
// written for the kitchen: they reach, read and open what only the kitchen holds. The room with
// the table has the table and its free floor, so only the walk to the table is written for it.
inline const std::vector<std::pair<const char*, std::vector<const char*>>>& ScenariosOfScene() {
  static const std::vector<std::pair<const char*, std::vector<const char*>>> table = {
      {"Kitchen.xml",
       {"FetchFromShelf.xml", "LookAtObject.xml", "OpenDoor.xml", "OpenDrawer.xml",
        "ReachHighShelf.xml", "ReachPoiSet.xml", "ReachTimesOut.xml", "ReadShelfLabel.xml",
        "WalkToTable.xml"}},
      {"RoomWithTable.xml", {"WalkToTable.xml"}},
  };
  return table;
}

}  // namespace test
}  // namespace vantor
