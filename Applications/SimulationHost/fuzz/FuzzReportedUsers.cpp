// Fuzz target of the users a design report records (ReportedUsers.h): the input is read as a
// design report's file, and what it records is compared with itself and with a report that
// records nothing, as a comparison of design reports compares them.
#include <map>
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "KestrumFuzzSupport.h"
#include "results/ReportedUsers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  kestrumfuzz::Prepare();
  vantor::fuzz::InputFile file(data, size, "design.xml");
  host::ReportUsers report;
  report.label = "design.xml";
  report.recorded = host::ReadReportedUsers(file.Path(), report.keys);
  for (const auto& user : report.keys) report.names.push_back(user.first);
  host::ReportUsers none;
  none.label = "other.xml";
  host::OtherUsers({report, report});
  host::OtherUsers({report, none});
  return 0;
}
