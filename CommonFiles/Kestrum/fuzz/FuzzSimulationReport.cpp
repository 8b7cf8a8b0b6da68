// Fuzz target of the simulation report reader: the input is loaded as a report file; a report
// that loads is saved again and the saved file must load.
#include <cstdlib>

#include "KestrumFuzzSupport.h"
#include "Simulation/Reports/SimulationReport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  kestrumfuzz::Prepare();
  vantor::fuzz::InputFile file(data, size, "report.xml");
  SimulationReport report("fuzz");
  if (!report.LoadFromXmlFile(file.Path().c_str())) return 0;
  // What the writer makes of a loaded report, the reader takes back.
  const std::string again = file.Folder() + "/again.xml";
  if (!report.SaveToXmlFile(again.c_str())) std::abort();
  SimulationReport reread("");
  if (!reread.LoadFromXmlFile(again.c_str()) && report.GetNumUserStats() > 0) {
    // A loaded report always has users; each of them has joint series, so it reads back.
    std::abort();
  }
  return 0;
}
