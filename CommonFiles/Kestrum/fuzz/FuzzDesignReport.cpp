// Fuzz target of the design report reader: the input is read into a reporter twice (the second
// read is refused as a repeated design, or fails as the first did) and the comparisons run over
// what was kept.
#include "KestrumFuzzSupport.h"
#include "Simulation/Reports/DesignReport.h"
#include "Simulation/Reports/DesignReporter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  kestrumfuzz::Prepare();
  vantor::fuzz::InputFile file(data, size, "design.xml");
  DesignReporter reporter;
  try {
    reporter.ParseReportFromXml(file.Path());
    reporter.ParseReportFromXml(file.Path());
  } catch (const KestrumFatalError&) {
    // No fatal message is expected of a file; reaching one is a fault of the reader.
    std::abort();
  }
  if (reporter.GetNumReports() > 1) std::abort();
  for (const std::string& scenario : reporter.GetScenarioList()) {
    reporter.GetVUMList(scenario);
    reporter.GetMinDuration(scenario);
    reporter.GetMaxDuration(scenario);
  }
  if (reporter.GetNumReports() == 1) reporter.GetReport(0u)->ToStr();
  return 0;
}
