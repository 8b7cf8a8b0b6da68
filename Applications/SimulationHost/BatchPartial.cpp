#include "BatchPartial.h"

#include <zlib.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "Body/DataJointStats.h"
#include "Body/DataJointStatsSeries.h"
#include "VantorSimVersion.h"

namespace host {

const char* const kProgramVersion = VANTOR_SIM_VERSION;

namespace {

const char* const kPartialMagic = "vantor-sim-partial 1";
// The last line of a partial: "checksum crc32 " and the CRC-32 of every byte before the line, in
// eight hexadecimal digits.
const char* const kChecksumLine = "checksum crc32 ";

std::string checksumOf(const char* text, std::size_t size) {
  const uLong crc = crc32_z(crc32_z(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(text), size);
  char digits[16];
  std::snprintf(digits, sizeof digits, "%08lx", static_cast<unsigned long>(crc));
  return digits;
}

// Writes tokens separated by blanks and line ends: numbers exactly, texts as "length:bytes".
class Writer {
 public:
  Writer& word(const char* text) {
    m_out << text << ' ';
    return *this;
  }
  Writer& text(const std::string& value) {
    m_out << value.size() << ':' << value << ' ';
    return *this;
  }
  Writer& number(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%a", value);
    m_out << buffer << ' ';
    return *this;
  }
  Writer& whole(unsigned long value) {
    m_out << value << ' ';
    return *this;
  }
  Writer& line() {
    m_out << '\n';
    return *this;
  }
  std::string str() const { return m_out.str(); }

 private:
  std::ostringstream m_out;
};

// Reads what Writer wrote, never past the end of the text; the first fault stays.
class Reader {
 public:
  // Reads the text's first `end` bytes.
  explicit Reader(const std::string& text, std::size_t end = std::string::npos)
      : m_text(text), m_end(std::min(end, text.size())) {}

  bool ok() const { return m_why.empty(); }
  const std::string& why() const { return m_why; }
  bool atEnd() {
    skipBlanks();
    return m_at >= m_end;
  }
  std::size_t left() const { return m_end - m_at; }
  // A fault found at the end of the text is the text's end coming too soon.
  void fail(const std::string& why) {
    if (m_why.empty()) m_why = m_at >= m_end ? "cut short" : why;
  }

  // The next token must be `expected`.
  void word(const char* expected) {
    if (!ok()) return;
    const std::string token = next();
    if (token != expected)
      fail(token.empty() ? "cut short before \"" + std::string(expected) + "\""
                         : "\"" + std::string(expected) + "\" expected, \"" + token + "\" found");
  }
  std::string text() {
    if (!ok()) return std::string();
    skipBlanks();
    std::size_t length = 0;
    std::size_t digits = 0;
    while (m_at < m_end && m_text[m_at] >= '0' && m_text[m_at] <= '9' && digits < 12) {
      length = length * 10 + static_cast<std::size_t>(m_text[m_at++] - '0');
      ++digits;
    }
    if (digits == 0 || m_at >= m_end || m_text[m_at] != ':') {
      fail(m_at >= m_end ? "cut short" : "a text expected");
      return std::string();
    }
    ++m_at;
    if (length > left()) {
      fail("cut short in a text");
      return std::string();
    }
    const std::string value = m_text.substr(m_at, length);
    m_at += length;
    return value;
  }
  double number() {
    if (!ok()) return 0.0;
    const std::string token = next();
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(token.c_str(), &end);
    if (token.empty() || *end != '\0') fail(token.empty() ? "cut short" : "a number expected");
    return value;
  }
  // A time in seconds: a number neither negative nor infinite nor "nan"; -1 too (a task that never
  // started) where `notStarted`.
  double seconds(bool notStarted = false) {
    if (!ok()) return 0.0;
    const std::size_t from = m_at;
    const double value = number();
    if (ok() && (!std::isfinite(value) || (value < 0.0 && !(notStarted && value == -1.0)))) {
      m_at = from;
      skipBlanks();
      fail("\"" + next() + "\" is no time in seconds");
    }
    return value;
  }
  // A whole number no greater than max.
  unsigned long whole(unsigned long max) {
    if (!ok()) return 0;
    const std::string token = next();
    if (token.empty()) {
      fail("cut short");
      return 0;
    }
    unsigned long value = 0;
    for (char c : token) {
      if (c < '0' || c > '9' || value > (max - static_cast<unsigned long>(c - '0')) / 10) {
        fail("\"" + token + "\" is not a count up to " + std::to_string(max));
        return 0;
      }
      value = value * 10 + static_cast<unsigned long>(c - '0');
    }
    return value;
  }
  // A count of items that take at least `bytesEach` bytes each of what is left.
  std::size_t count(std::size_t bytesEach) {
    const unsigned long value = whole(0xFFFFFFFFul);
    if (ok() && value > left() / bytesEach)
      fail("cut short: a count of " + std::to_string(value) +
           " is more than the rest of the file holds");
    return ok() ? static_cast<std::size_t>(value) : 0;
  }

 private:
  void skipBlanks() {
    while (m_at < m_end && (m_text[m_at] == ' ' || m_text[m_at] == '\n')) ++m_at;
  }
  std::string next() {
    skipBlanks();
    const std::size_t from = m_at;
    while (m_at < m_end && m_text[m_at] != ' ' && m_text[m_at] != '\n') ++m_at;
    return m_text.substr(from, m_at - from);
  }

  const std::string& m_text;
  std::size_t m_end;
  std::size_t m_at = 0;
  std::string m_why;
};

void writeStats(Writer& out, const DataUserStats* stats) {
  out.word("stats").whole(stats ? 1 : 0);
  if (!stats) {
    out.line();
    return;
  }
  out.text(stats->GetUsername()).number(stats->GetSessionDuration());
  out.whole(stats->GetNumJointSeries()).line();
  for (unsigned j = 0; j < stats->GetNumJointSeries(); ++j) {
    const DataJointStatsSeries& series = *stats->GetJointSeries(j);
    out.word("series").text(series.GetName()).number(series.GetDuration());
    for (int s = 0; s < DataJointStatsSeries::NumSStats; ++s) out.number(series.GetSessionStat(s));
    out.whole(series.GetNumJointStatStructures()).line();
    for (unsigned i = 0; i < series.GetNumJointStatStructures(); ++i) {
      const DataJointStats* sample = series.GetJointStatStructure(i);
      out.number(sample->GetTime());
      for (int s = 0; s < DataJointStats::NumStats; ++s) out.number(sample->GetStat(s));
      out.line();
    }
  }
}

std::unique_ptr<DataUserStats> readStats(Reader& in) {
  in.word("stats");
  if (in.whole(1) == 0 || !in.ok()) return nullptr;
  std::unique_ptr<DataUserStats> stats(new DataUserStats(in.text()));
  stats->SetSessionDuration(in.seconds());
  // A series takes at least its word, name, nine numbers and count: 24 bytes.
  const std::size_t series = in.count(24);
  for (std::size_t j = 0; j < series && in.ok(); ++j) {
    in.word("series");
    DataJointStatsSeries* joint = new DataJointStatsSeries(in.text());
    stats->AddJointStatsSeries(joint);
    joint->SetDuration(in.seconds());
    for (int s = 0; s < DataJointStatsSeries::NumSStats; ++s) joint->SetSessionStat(s, in.number());
    // A sample is seven numbers of at least two bytes each.
    const std::size_t samples = in.count(14);
    for (std::size_t i = 0; i < samples && in.ok(); ++i) {
      DataJointStats sample;
      sample.SetTime(in.seconds());
      for (int s = 0; s < DataJointStats::NumStats; ++s) sample.SetStat(s, in.number());
      joint->AddNewStats(new DataJointStats(sample));
    }
  }
  return stats;
}

void writeUser(Writer& out, const UserResult& result) {
  const SimulationCascade::UserOutcome& outcome = result.outcome;
  out.word("user").text(outcome.userModel).whole(static_cast<unsigned long>(outcome.state));
  out.number(outcome.duration).whole(outcome.stoppedAtLimit ? 1 : 0).text(outcome.reason);
  out.text(result.ended).whole(outcome.tasks.size()).line();
  for (const SimulationCascade::TaskOutcome& task : outcome.tasks) {
    out.word("task").text(task.id).text(task.name).whole(static_cast<unsigned long>(task.state));
    out.number(task.duration).text(task.reason).line();
  }
  writeStats(out, result.stats.get());
  out.word("end-user").line();
}

void readUser(Reader& in, UserResult& result) {
  SimulationCascade::UserOutcome& outcome = result.outcome;
  in.word("user");
  outcome.userModel = in.text();
  outcome.state = static_cast<SimulationCascade::State>(in.whole(SimulationCascade::Failed));
  outcome.duration = in.seconds();
  outcome.stoppedAtLimit = in.whole(1) == 1;
  outcome.reason = in.text();
  result.ended = in.text();
  // A task takes at least its word, two texts, a state and a duration: 16 bytes.
  const std::size_t tasks = in.count(16);
  for (std::size_t t = 0; t < tasks && in.ok(); ++t) {
    in.word("task");
    const std::string id = in.text();
    const std::string name = in.text();
    outcome.tasks.emplace_back(id, name);
    SimulationCascade::TaskOutcome& task = outcome.tasks.back();
    task.state = static_cast<SimulationCascade::State>(in.whole(SimulationCascade::Failed));
    task.duration = in.seconds(true);
    task.reason = in.text();
  }
  result.stats = readStats(in);
  in.word("end-user");
}

}  // namespace

void ShardUsers(std::size_t users, unsigned long shard, unsigned long shards, std::size_t& first,
                std::size_t& last) {
  first = static_cast<std::size_t>(users * (shard - 1) / shards);
  last = static_cast<std::size_t>(users * shard / shards);
}

std::string UserResultText(const UserResult& result) {
  Writer out;
  writeUser(out, result);
  return out.str();
}

bool ReadUserResult(const std::string& text, UserResult& result, std::string& why) {
  Reader in(text);
  readUser(in, result);
  if (in.ok() && !in.atEnd()) in.fail("more text after the record");
  why = in.why();
  return in.ok();
}

std::string PartialHead(const Partial& partial, std::size_t results) {
  Writer out;
  const BatchIdentity& batch = partial.batch;
  out.word(kPartialMagic).line();
  out.word("version").text(batch.version).line();
  out.word("scene").text(batch.scene).line();
  out.word("scenario").text(batch.scenario).line();
  out.word("design-name").text(batch.designName).line();
  out.word("seed").whole(batch.seed).word("level").whole(static_cast<unsigned long>(batch.level));
  out.word("limit").number(batch.limit).word("avoidance").whole(batch.avoidance ? 1 : 0).line();
  out.word("users").whole(batch.users.size()).line();
  for (const std::string& user : batch.users) out.text(user).line();
  out.word("shard").whole(partial.shard).whole(partial.shards).line();
  out.word("results").whole(results).line();
  return out.str();
}

const char* PartialEnd() { return "end-partial\n"; }

std::string PartialChecksumLine(unsigned long crc) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%08lx", crc);
  return std::string(kChecksumLine) + digits + "\n";
}

std::string PartialText(const Partial& partial) {
  std::string text = PartialHead(partial, partial.users.size());
  for (const UserResult& user : partial.users) text += UserResultText(user);
  return SealedPartial(text + PartialEnd());
}

std::string SealedPartial(const std::string& text) {
  std::size_t body = text.size();
  const std::size_t line = text.rfind(std::string("\n") + kChecksumLine);
  if (line != std::string::npos) body = line + 1;
  return text.substr(0, body) + kChecksumLine + checksumOf(text.data(), body) + "\n";
}

bool ReadPartial(const std::string& text, Partial& partial, std::string& why) {
  const std::string magic = std::string(kPartialMagic) + " \n";
  if (text.compare(0, magic.size(), magic) != 0) {
    why = "not a partial of vantor-sim --batch --partial";
    return false;
  }
  // The last line holds the checksum of the text before it: a text changed after it was written
  // is refused before it is read.
  const std::size_t line = text.rfind(std::string("\n") + kChecksumLine);
  const std::size_t body = line == std::string::npos ? text.size() : line + 1;
  if (line != std::string::npos) {
    const std::size_t digits = body + std::strlen(kChecksumLine);
    const std::string sum = text.substr(digits, 8);
    const bool whole = sum.size() == 8 &&
                       sum.find_first_not_of("0123456789abcdef") == std::string::npos &&
                       text.find_first_not_of(" \n", digits + 8) == std::string::npos;
    if (whole && sum != checksumOf(text.data(), body)) {
      why = "damaged: its text does not match its checksum (it was changed after it was written)";
      return false;
    }
    if (!whole) {
      why = "cut short in its checksum";
      return false;
    }
  }
  Reader in(text, body);
  in.word("vantor-sim-partial");
  in.word("1");
  BatchIdentity& batch = partial.batch;
  in.word("version");
  batch.version = in.text();
  in.word("scene");
  batch.scene = in.text();
  in.word("scenario");
  batch.scenario = in.text();
  in.word("design-name");
  batch.designName = in.text();
  in.word("seed");
  batch.seed = in.whole(0xFFFFFFFFul);
  in.word("level");
  batch.level = static_cast<int>(in.whole(2));
  in.word("limit");
  batch.limit = in.seconds();
  in.word("avoidance");
  batch.avoidance = in.whole(1) == 1;
  in.word("users");
  // A user's path takes at least "1:x ".
  const std::size_t users = in.count(4);
  for (std::size_t i = 0; i < users && in.ok(); ++i) batch.users.push_back(in.text());
  in.word("shard");
  partial.shard = in.whole(100000);
  partial.shards = in.whole(100000);
  if (in.ok() && (partial.shards == 0 || partial.shard == 0 || partial.shard > partial.shards))
    in.fail("shard " + std::to_string(partial.shard) + " of " + std::to_string(partial.shards) +
            " is no shard");
  in.word("results");
  // A user's record takes at least 40 bytes.
  const std::size_t results = in.count(40);
  for (std::size_t i = 0; i < results && in.ok(); ++i) {
    partial.users.emplace_back();
    readUser(in, partial.users.back());
  }
  in.word("end-partial");
  if (in.ok() && !in.atEnd()) in.fail("more text after its end");
  if (in.ok() && line == std::string::npos) in.fail("cut short before its checksum");
  why = in.why();
  if (!why.empty() && why.compare(0, 3, "cut") != 0) why = "malformed: " + why;
  return in.ok();
}

namespace {

// What differs between the batches of two partials; empty when they are one batch.
std::string batchDifference(const BatchIdentity& a, const BatchIdentity& b) {
  if (a.scene != b.scene) return "scene";
  if (a.scenario != b.scenario) return "scenario";
  if (a.designName != b.designName) return "design name";
  if (a.seed != b.seed) return "seed";
  if (a.level != b.level) return "level";
  if (!(a.limit == b.limit)) return "time limit";
  if (a.avoidance != b.avoidance) return "collision avoidance";
  if (a.users != b.users) return "user list";
  return std::string();
}

// What kind of file that is not a regular one the mode names.
std::string kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  return "not a file";
}

// The whole text of the partial file; false, with the reason, for a file that cannot be opened or
// read, and for one that is not a regular file: a FIFO is never waited on and a device never read.
bool readPartialFile(const std::string& path, std::string& text, std::string& why) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  struct stat status {};
  if (fd < 0 || fstat(fd, &status) != 0) {
    why = std::strerror(errno);
    if (fd >= 0) close(fd);
    return false;
  }
  if (!S_ISREG(status.st_mode)) {
    why = "it is " + kindOf(status.st_mode) + ", not a regular file";
    close(fd);
    return false;
  }
  // No bound on the size: a partial grows with its users and the length of their runs, and a
  // regular file ends.
  text.clear();
  text.reserve(static_cast<std::size_t>(status.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      why = got < 0 ? std::strerror(errno) : std::string();
      close(fd);
      return got == 0;
    }
    text.append(buffer, static_cast<std::size_t>(got));
  }
}

}  // namespace

bool MergePartials(const std::vector<std::string>& files, BatchIdentity& batch,
                   std::vector<UserResult>& users, std::string& message) {
  std::vector<Partial> partials(files.size());
  for (std::size_t f = 0; f < files.size(); ++f) {
    std::string text;
    std::string why;
    if (!readPartialFile(files[f], text, why)) {
      message = "The partial " + files[f] + " cannot be read: " + why + ".";
      return false;
    }
    if (!ReadPartial(text, partials[f], why)) {
      message = (why.compare(0, 3, "not") == 0 ? "The file " : "The partial ") + files[f] + " is " +
                why + ".";
      return false;
    }
    const Partial& partial = partials[f];
    const std::string difference = batchDifference(partial.batch, partials[0].batch);
    if (!difference.empty()) {
      message = "The partial " + files[f] + " is of another batch than " + files[0] + ": its " +
                difference + " differs.";
      return false;
    }
    if (partial.shards != partials[0].shards) {
      message = "The partial " + files[f] + " is shard " + std::to_string(partial.shard) + " of " +
                std::to_string(partial.shards) + ", " + files[0] + " of " +
                std::to_string(partials[0].shards) + " shards.";
      return false;
    }
    for (std::size_t g = 0; g < f; ++g)
      if (partials[g].shard == partial.shard) {
        message = "The partial " + files[f] + " repeats shard " + std::to_string(partial.shard) +
                  " of " + std::to_string(partial.shards) + ", which " + files[g] + " holds.";
        return false;
      }
    std::size_t first = 0, last = 0;
    ShardUsers(partial.batch.users.size(), partial.shard, partial.shards, first, last);
    bool theShards = partial.users.size() == last - first;
    for (std::size_t u = 0; theShards && u < partial.users.size(); ++u)
      theShards = partial.users[u].outcome.userModel == partial.batch.users[first + u];
    if (!theShards) {
      message = "The partial " + files[f] + " holds other users than those of shard " +
                std::to_string(partial.shard) + " of " + std::to_string(partial.shards) + ".";
      return false;
    }
  }
  if (partials.empty()) {
    message = "No partial to merge.";
    return false;
  }
  for (std::size_t f = 0; f < files.size(); ++f)
    if (partials[f].batch.version != kProgramVersion) {
      message = "The partial " + files[f] + " was written by another version of vantor-sim (" +
                partials[f].batch.version + ", this is " + kProgramVersion + ").";
      return false;
    }
  const unsigned long shards = partials[0].shards;
  for (unsigned long shard = 1; shard <= shards; ++shard) {
    bool held = false;
    for (const Partial& partial : partials) held = held || partial.shard == shard;
    if (!held) {
      message = "Shard " + std::to_string(shard) + " of " + std::to_string(shards) +
                " is missing: none of the partials given holds it.";
      return false;
    }
  }
  batch = partials[0].batch;
  users.clear();
  for (unsigned long shard = 1; shard <= shards; ++shard)
    for (Partial& partial : partials)
      if (partial.shard == shard)
        for (UserResult& user : partial.users) users.push_back(std::move(user));
  return true;
}

}  // namespace host
