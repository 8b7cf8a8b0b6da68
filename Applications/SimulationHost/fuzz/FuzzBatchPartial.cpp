// Fuzz target of the batch's partial files (what vantor-sim --merge reads) and of the record a
// worker process hands back of its user: the input is read as a partial, merged as the only
// partial of a batch, and read as a user's record; sealed with its checksum, it is read again, so
// that mutations reach the reader behind the checksum. The input is read as a report's columns as
// well (what a partial's packed statistics hold), which mutations of packed bytes seldom reach.
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "results/BatchPartial.h"
#include "results/ReportColumns.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  host::Partial partial;
  std::string why;
  host::ReadPartial(text, partial, why);
  host::Partial sealed;
  host::ReadPartial(host::SealedPartial(text), sealed, why);
  vantor::fuzz::InputFile file(data, size, "shard.part");
  host::BatchIdentity batch;
  std::vector<host::UserResult> users;
  host::MergePartials({file.Path()}, batch, users, why);
  host::UserResult user;
  host::ReadUserResult(text, user, why);
  std::string report;
  host::ReportFromColumns(text, 1 << 20, report, why);
  return 0;
}
