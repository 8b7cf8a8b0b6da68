#pragma once
// results/: what is kept of the users' results until the outputs are written.
//   BatchPartial     a worker's record of its user and a shard's partial file (this file)
//   ReportColumns    a user's report text in columns, as a partial packs it
//   Packer           text packed by zstd or deflate; PackedFile a file written through it
//   Unpacker         a packed file read back; ByteSource the bytes it reads
//   TextSpool        text kept in a temporary file while a batch runs
//   JointStatsSpool  the users' joint statistics, the simulation report's text spooled
//   KeptResults      each user's outcome, kept in one array until the outputs are written
//   ReportedUsers    the users a design report records, with their persons
//   WholeFile        an output written whole or not at all
//
// What a batch keeps of its users' runs outside the process that ran them: the record a worker
// process hands back of its one user, and the partial file of a shard (vantor-sim --batch ...
// --shard K/N --partial file) that vantor-sim --merge reads. Both hold every number at full
// precision (hexadecimal floating point), so that the reports built from them are byte for byte
// those of the runs themselves: a user's outcome (its tasks, times and reasons, and the person its
// user model describes as the run read it), its joint statistics, and how the run ended when a
// fatal error or a signal ended it. A worker's record
// holds the statistics as the run sampled them; a partial holds what the reports need of them,
// packed (deflate): the user's finalised text in the simulation report, its samples in columns
// (ReportColumns.h), and its session statistics, some 5 to 9 KB a user of the main job where
// every sample takes some 260 KB.
//
// A partial file: "vantor-sim-partial 1", the program's version, the batch it belongs to (scene,
// scenario, design name, seed, level, time limit, collision avoidance and the whole user list),
// the shard's number and count, for a variant of a design sweep a line naming the sweep (what it
// varies, its current value and the file that gives it, every value) and the variant's place
// (a partial without it is a batch's), then each of the shard's users in batch order, and
// "end-partial", then a line with the CRC-32 of all the text before it ("checksum crc32 " and eight
// hexadecimal digits): a partial changed after it was written (a digit edited by hand, a damaged
// copy) is refused. Texts are written as their length, a colon and their bytes, so that any name
// reads back unchanged. A partial is read a piece at a time: reading and merging partials takes
// memory that does not grow with them. The reader is a reader of outside files: a file cut short, a
// count larger than the rest of the file can hold, a number that does not read or junk after the
// end make it refuse the file with the reason; it never reads past the text it was given. Raises no
// numbered message.
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "CopyPolicy.h"
#include "Human/Model/DataUserStats.h"
#include "Simulation/SimulationCascade.h"

namespace host {

// The program version written into partials (the commit the program is built from): partials of
// other versions are not merged.
extern const char* const kProgramVersion;

// One user's run: its outcome, its joint statistics (null when the run sampled none) and, when a
// fatal error or a signal ended it, what ended it ("the fatal error 0683: ..." or "the signal 11
// (Segmentation fault)"). Where `reportXml` is not empty, the statistics were finalised: it is
// the user's text in the simulation report, and `stats` holds their session statistics alone (no
// samples), as a partial keeps them.
struct UserResult {
  UserResult() = default;
  // Owns its statistics.
  VANTOR_NO_COPY_DEFAULT_MOVE(UserResult);

  SimulationCascade::UserOutcome outcome{""};
  std::unique_ptr<DataUserStats> stats;
  std::string reportXml;
  std::string ended;
};

// The variant of a design sweep (vantor-sim --batch ... --vary) a batch runs; an empty name for a
// batch of one scene.
struct SweepVariant {
  std::string name;                 // what the sweep varies ("wallShelf@posAbs.z", "scene")
  std::string current;              // the value the scene gives it ("2.04"), or empty
  bool inScenario = false;          // a number of the scenario file rather than of the scene's
  std::vector<std::string> labels;  // every variant's value as given, in order
  unsigned long variant = 0;        // this one's place among them, from 0

  bool operator==(const SweepVariant& other) const {
    return name == other.name && current == other.current && inScenario == other.inScenario &&
           labels == other.labels && variant == other.variant;
  }
};

// The batch a shard belongs to: partials merge only when all of this is equal.
struct BatchIdentity {
  std::string version = kProgramVersion;
  std::string scene;
  std::string scenario;
  std::string designName;
  unsigned long seed = 0;
  int level = 1;
  double limit = 0.0;
  bool avoidance = false;
  std::vector<std::string> users;
  SweepVariant sweep;
};

// What one partial file holds.
struct Partial {
  BatchIdentity batch;
  unsigned long shard = 1;
  unsigned long shards = 1;
  std::vector<UserResult> users;
};

// The users of shard `shard` (1 to `shards`) of a batch of `users` users: [first, last), a
// fixed, contiguous split that gives every shard the same number of users, give or take one.
void ShardUsers(std::size_t users, unsigned long shard, unsigned long shards, std::size_t& first,
                std::size_t& last);

// The record of one user's run. Throws std::runtime_error, with the reason, when the finalised
// statistics of a partial's record cannot be packed.
std::string UserResultText(const UserResult& result);
// Reads the record from the text; false, with the reason, for a malformed or short record.
bool ReadUserResult(const std::string& text, UserResult& result, std::string& why);

// The whole partial file's text.
std::string PartialText(const Partial& partial);
// The partial's text in parts, for a writer that streams its users: the head (the batch, the
// shard and the number of results that follow, `partial.users` left aside), each user's record
// (UserResultText), the end, then the checksum line of the CRC-32 of all the text before it.
std::string PartialHead(const Partial& partial, std::size_t results);
const char* PartialEnd();
std::string PartialChecksumLine(unsigned long crc);
// The text with its checksum line, in place of the one it ends with, if any: what PartialText
// ends with, for a text put together otherwise.
std::string SealedPartial(const std::string& text);
// Reads the partial from the file's text; false, with what is wrong ("not a partial", "cut
// short", "damaged: ..." for a text that does not match its checksum, ...), for a text that is
// not a whole partial, and for a time in seconds that is negative, infinite or not a number.
bool ReadPartial(const std::string& text, Partial& partial, std::string& why);

// Reads the partial files and hands their users to `each` in the batch's order, once every file
// has been read through and found to belong to one whole batch (`batch` is set before the first
// user), each file read a piece at a time. False, with a message naming the file and what is
// wrong, for a file that cannot be read or is not a regular file (a FIFO is not waited on, a
// device not read), is not a whole partial, belongs to another batch (scene, scenario, design
// name, seed, level, time limit, collision avoidance, user list or program version) or to another
// split, repeats a shard or holds other users than its shard's, for a shard that no file holds,
// and for a file that changed while it was merged (some users may have been handed on then).
// Without `each` the files are only checked (each read through once), `batch` set.
bool MergePartials(const std::vector<std::string>& files, BatchIdentity& batch,
                   const std::function<void(UserResult&)>& each, std::string& message);
// Reads the partial file through, checked as MergePartials checks each file, keeping its batch and
// shard (its users left aside); false, with a message naming the file and what is wrong.
bool ReadPartialIdentity(const std::string& file, Partial& partial, std::string& message);
// The same, putting the users together in `users`.
bool MergePartials(const std::vector<std::string>& files, BatchIdentity& batch,
                   std::vector<UserResult>& users, std::string& message);

}  // namespace host
