// Brivant-3D, the editor: the toolkit's GUI entry with the editor's application. A help request
// ("-h", "--help") prints the usage text and ends with status 0 before the toolkit starts, so it
// opens no window and reads no data. Started outside a folder holding Data/ and icons/, the editor
// runs in the build's run folder (see RunFolder.h), or says which folder it needs.
#include <iostream>
#include <string>
#include <vector>

#include "RunFolder/RunFolder.h"
#include "Shell/EditorCommandLine.h"
#include "Shell/TessivoApp.h"

wxIMPLEMENT_APP_NO_MAIN(TheApp);

int main(int argc, char** argv) {
  wxString usage;
  if (EditorCommandLine::HelpRequested(argc, argv, usage)) {
    std::cout << usage.utf8_str() << std::flush;
    return 0;
  }
  std::vector<std::string> arguments = platform::ArgumentsOf(argc, argv);
  std::string message;
  if (!platform::EnterRunFolder("Brivant-3D", {{"Data/Humanoid.xml", "icons"}, "run", "../.."},
                                arguments, {}, message)) {
    std::cerr << message << "\n";
    return 1;
  }
  std::vector<char*> args = platform::ArgvOver(argv[0], arguments);
  int count = static_cast<int>(args.size()) - 1;
  return wxEntry(count, args.data());
}
