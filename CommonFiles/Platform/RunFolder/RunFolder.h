#pragma once
// The folder a program of the suite runs in: the one that holds its data and run-time files
// (Data/ for the simulation host and the editor, the player's configuration for the sign-language
// programs). A program started in such a folder stays there. Started elsewhere, it looks in the
// build folder that the environment variable VANTOR_BUILD names, then in the build folder its own
// executable lies in (the build layout: build/run, build/KIVEN/runtime), and changes into the
// first that holds what it needs. Paths on its command line that name something in the folder it
// was started in are made absolute first, so they keep meaning what they meant; so are the
// output paths it names.
//
// Process-wide: changes the working folder. Raises no numbered message.
#include <string>
#include <vector>

namespace platform {

// What a program needs of its run folder.
struct RunFolderNeed {
  // Paths the folder must hold, relative to it ("Data/Humanoid.xml").
  std::vector<std::string> markers;
  // The folder relative to the build folder ("run").
  std::string inBuild;
  // The build folder relative to the folder of the executable ("../..").
  std::string buildFromExecutable;
};

// The folder of the running executable; empty when it cannot be read.
std::string ExecutableFolder();
// The folder to run in (absolute): the working folder, $VANTOR_BUILD/inBuild or the executable's
// build folder/inBuild, the first that holds every marker; empty when none does.
std::string FindRunFolder(const RunFolderNeed& need);
// Changes into the run folder when the working folder is not one. Before, every argument that
// names an existing path relative to the working folder, and every argument at one of the output
// positions, becomes absolute. False when no folder holds the markers; message then says which
// folder the program needs and how to name it.
bool EnterRunFolder(const std::string& program, const RunFolderNeed& need,
                    std::vector<std::string>& arguments, const std::vector<std::size_t>& outputs,
                    std::string& message);

// A program's arguments (argv[1] on) as texts, and an argv over texts for the program to go on
// with: its entries point into the texts, which must outlive it.
std::vector<std::string> ArgumentsOf(int argc, char** argv);
std::vector<char*> ArgvOver(char* program, std::vector<std::string>& arguments);

}  // namespace platform
