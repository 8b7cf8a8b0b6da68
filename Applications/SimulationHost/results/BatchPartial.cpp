#include "results/BatchPartial.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <sstream>
#include <stdexcept>

#include "Body/DataJointStats.h"
#include "Body/DataJointStatsSeries.h"
#include "VantorSimVersion.h"
#include "results/ByteSource.h"
#include "results/ReportColumns.h"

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

// How much of a source a reader holds at a time.
const std::size_t kPiece = 1 << 16;

// Reads what Writer wrote, never past the end of the text; the first fault stays. It holds a piece
// of its source at a time (and the token it reads).
class Reader {
 public:
  // Reads the source's first `end` bytes.
  explicit Reader(const ByteSource& source, std::uint64_t end = UINT64_MAX)
      : m_source(source), m_end(std::min(end, source.Size())) {}

  bool ok() const { return m_why.empty(); }
  const std::string& why() const { return m_why; }
  bool atEnd() {
    skipBlanks();
    return !have();
  }
  std::uint64_t left() const { return m_end - (m_base + m_at); }
  // A fault found at the end of the text is the text's end coming too soon.
  void fail(const std::string& why) {
    if (m_why.empty()) m_why = !have() ? "cut short" : why;
  }

  // The next token, whatever it is.
  std::string token() { return ok() ? next() : std::string(); }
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
    while (have() && m_piece[m_at] >= '0' && m_piece[m_at] <= '9' && digits < 12) {
      length = length * 10 + static_cast<std::size_t>(m_piece[m_at++] - '0');
      ++digits;
    }
    if (digits == 0 || !have() || m_piece[m_at] != ':') {
      fail(!have() ? "cut short" : "a text expected");
      return std::string();
    }
    ++m_at;
    if (length > left()) {
      fail("cut short in a text");
      return std::string();
    }
    std::string value;
    value.reserve(length);
    while (value.size() < length && have()) {
      const std::size_t take = std::min(length - value.size(), m_piece.size() - m_at);
      value.append(m_piece, m_at, take);
      m_at += take;
    }
    if (value.size() < length) fail("cut short in a text");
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
    skipBlanks();
    const std::string token = peekToken();
    const double value = number();
    if (ok() && (!std::isfinite(value) || (value < 0.0 && !(notStarted && value == -1.0))))
      m_why = "\"" + token + "\" is no time in seconds";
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
      // A digit above the bound is checked apart: the bound less it would wrap round.
      const unsigned long digit = static_cast<unsigned long>(c - '0');
      if (c < '0' || c > '9' || digit > max || value > (max - digit) / 10) {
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
  // True when a byte is at hand, reading the next piece of the source as needed.
  bool have() {
    if (m_at < m_piece.size()) return true;
    const std::uint64_t at = m_base + m_piece.size();
    if (at >= m_end) return false;
    m_base = at;
    m_piece.clear();
    m_at = 0;
    if (m_source.Read(at, static_cast<std::size_t>(std::min<std::uint64_t>(kPiece, m_end - at)),
                      m_piece) == 0)
      m_end = at;  // a file that became shorter ends here
    return m_at < m_piece.size();
  }
  void skipBlanks() {
    while (have() && (m_piece[m_at] == ' ' || m_piece[m_at] == '\n')) ++m_at;
  }
  std::string next() {
    skipBlanks();
    std::string token;
    while (have() && m_piece[m_at] != ' ' && m_piece[m_at] != '\n') token += m_piece[m_at++];
    return token;
  }
  // The next token, left to be read; at most 64 bytes of it.
  std::string peekToken() {
    std::string token;
    for (std::size_t i = m_at; i < m_piece.size() && token.size() < 64; ++i) {
      if (m_piece[i] == ' ' || m_piece[i] == '\n') break;
      token += m_piece[i];
    }
    return token;
  }

  const ByteSource& m_source;
  std::uint64_t m_end;
  std::string m_piece;       // the piece of the source at hand
  std::uint64_t m_base = 0;  // where it starts in the source
  std::size_t m_at = 0;      // the next byte of it
  std::string m_why;
};

// The user's session statistics, each joint's without its samples.
void writeSessions(Writer& out, const DataUserStats& stats) {
  out.text(stats.GetUsername()).number(stats.GetSessionDuration());
  out.whole(stats.GetNumJointSeries()).line();
  for (unsigned j = 0; j < stats.GetNumJointSeries(); ++j) {
    const DataJointStatsSeries& series = *stats.GetJointSeries(j);
    out.word("series").text(series.GetName()).number(series.GetDuration());
    for (int s = 0; s < DataJointStatsSeries::NumSStats; ++s) out.number(series.GetSessionStat(s));
    out.line();
  }
}

// A packed report rebuilds to at most this many bytes for each of its packed bytes: a record that
// claims more is refused before its text is made room for.
const std::size_t kMostPerPackedByte = 4096;

// The text packed; throws std::runtime_error when zlib cannot pack it (it found no memory): bytes
// it did not write must never pass for the statistics.
std::string packedText(const std::string& text) {
  uLongf size = compressBound(text.size());
  std::string packed(size, '\0');
  const int status =
      compress2(reinterpret_cast<Bytef*>(&packed[0]), &size,
                reinterpret_cast<const Bytef*>(text.data()), text.size(), Z_BEST_COMPRESSION);
  if (status != Z_OK)
    throw std::runtime_error(std::string("its statistics cannot be packed: ") + zError(status));
  packed.resize(size);
  return packed;
}

// The statistics of a user: "stats 0" without any; "stats 1" and every sample (the record a
// worker hands back); "stats 3", the length of a text and that text packed (deflate): the session
// statistics and the user's text in the simulation report in columns (ReportColumns.h), the record
// a partial keeps. "stats 2" holds the report's text as it is instead, where its columns would not
// rebuild it within the bound above.
void writeStats(Writer& out, const UserResult& result) {
  const DataUserStats* stats = result.stats.get();
  if (stats && !result.reportXml.empty()) {
    Writer sessions;
    writeSessions(sessions, *stats);
    sessions.word("report");
    const std::string head = sessions.str();
    const std::string columns = ReportColumns(result.reportXml);
    Writer inColumnsText;
    inColumnsText.text(columns);
    std::string text = head + inColumnsText.str();
    std::string bytes = packedText(text);
    std::string rebuilt, why;
    const bool inColumns =
        ReportFromColumns(columns, bytes.size() * kMostPerPackedByte, rebuilt, why) &&
        rebuilt == result.reportXml;
    if (!inColumns) {
      Writer plain;
      plain.text(result.reportXml);
      text = head + plain.str();
      bytes = packedText(text);
    }
    out.word("stats").whole(inColumns ? 3 : 2).whole(text.size()).text(bytes).line();
    return;
  }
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

// The statistics' user and series, with each series' samples where `samples`.
std::unique_ptr<DataUserStats> readSeries(Reader& in, bool samples) {
  std::unique_ptr<DataUserStats> stats(new DataUserStats(in.text()));
  stats->SetSessionDuration(in.seconds());
  // A series takes at least its word, name and nine numbers: 24 bytes.
  const std::size_t series = in.count(24);
  for (std::size_t j = 0; j < series && in.ok(); ++j) {
    in.word("series");
    DataJointStatsSeries* joint = new DataJointStatsSeries(in.text());
    stats->AddJointStatsSeries(joint);
    joint->SetDuration(in.seconds());
    for (int s = 0; s < DataJointStatsSeries::NumSStats; ++s) joint->SetSessionStat(s, in.number());
    if (!samples) continue;
    // A sample is seven numbers of at least two bytes each.
    const std::size_t count = in.count(14);
    for (std::size_t i = 0; i < count && in.ok(); ++i) {
      DataJointStats sample;
      sample.SetTime(in.seconds());
      for (int s = 0; s < DataJointStats::NumStats; ++s) sample.SetStat(s, in.number());
      joint->AddNewStats(new DataJointStats(sample));
    }
  }
  return stats;
}

std::unique_ptr<DataUserStats> readStats(Reader& in, std::string& reportXml) {
  in.word("stats");
  const unsigned long kind = in.whole(3);
  if (kind == 0 || !in.ok()) return nullptr;
  if (kind == 1) return readSeries(in, true);
  const unsigned long size = in.whole(0xFFFFFFFFul);
  const std::string packed = in.text();
  if (!in.ok()) return nullptr;
  // Deflate packs no text to less than about a thousandth of it: a larger size is no packed text
  // of these bytes (and is not made room for).
  if (size > packed.size() * 1032ul + 64ul) {
    in.fail("packed statistics of " + std::to_string(size) + " bytes in " +
            std::to_string(packed.size()) + " expected");
    return nullptr;
  }
  std::string text(size, '\0');
  uLongf unpacked = size;
  if (uncompress(reinterpret_cast<Bytef*>(&text[0]), &unpacked,
                 reinterpret_cast<const Bytef*>(packed.data()), packed.size()) != Z_OK ||
      unpacked != size) {
    in.fail("packed statistics that do not unpack");
    return nullptr;
  }
  const ByteSource source(text);
  Reader inner(source);
  std::unique_ptr<DataUserStats> stats = readSeries(inner, false);
  inner.word("report");
  reportXml = inner.text();
  std::string why;
  if (inner.ok() && kind == 3 &&
      !ReportFromColumns(std::string(reportXml), packed.size() * kMostPerPackedByte, reportXml,
                         why))
    inner.fail("with a report in columns that does not rebuild: " + why);
  if (inner.ok() && !inner.atEnd()) inner.fail("more text after the report's");
  if (!inner.ok()) in.fail("packed statistics " + inner.why());
  return stats;
}

// The person the user's run read from its user model (UserModelPerson.h), where the model gives
// one: "person", its sex, age, stature and mass, its population's name, size, seed and index, and
// its draws; then "mobility-aid" and the aid's name where the model names one (a person without
// has no such line, as in the records written before aids were kept). Signed whole numbers are
// written as their decimal text. A user whose model gives no person has no such lines, as in the
// records written before persons were kept.
void writePerson(Writer& out, const UserModelPerson& person) {
  const UserModelPerson::Values& values = person.GetValues();
  if (!values.given) return;
  out.word("person").text(values.sex).text(std::to_string(values.age)).number(values.stature);
  out.number(values.mass).text(values.population).text(std::to_string(values.populationSize));
  out.whole(values.hasPopulationSeed ? 1 : 0).text(std::to_string(values.populationSeed));
  out.text(std::to_string(values.populationIndex)).whole(values.draws.size()).line();
  for (const UserModelPerson::Draw& draw : values.draws)
    out.word("draw").text(draw.name).text(draw.value).text(draw.unit).line();
  if (!values.mobilityAid.empty()) out.word("mobility-aid").text(values.mobilityAid).line();
}

// A signed whole number written as its decimal text.
long signedWhole(Reader& in) {
  const std::string text = in.text();
  long value = 0;
  const std::from_chars_result read =
      std::from_chars(text.data(), text.data() + text.size(), value);
  if (in.ok() && (text.empty() || read.ec != std::errc() || read.ptr != text.data() + text.size()))
    in.fail("\"" + text + "\" is no whole number");
  return value;
}

// The word that ends a user's record.
void endUser(Reader& in, const std::string& next) {
  if (in.ok() && next != "end-user")
    in.fail(next.empty() ? "cut short before \"end-user\""
                         : "\"end-user\" expected, \"" + next + "\" found");
}

// What writePerson wrote, the word "person" read, and the record's end; a person whose values no
// user model could give is refused.
void readPerson(Reader& in, UserModelPerson& person) {
  UserModelPerson::Values values;
  values.given = true;
  values.sex = in.text();
  const long age = signedWhole(in);
  values.age = age >= -1 && age <= UserModelPerson::kHighestAge ? static_cast<int>(age) : -2;
  values.stature = in.number();
  values.mass = in.number();
  values.population = in.text();
  values.populationSize = signedWhole(in);
  values.hasPopulationSeed = in.whole(1) == 1;
  values.populationSeed = signedWhole(in);
  values.populationIndex = signedWhole(in);
  // A draw takes at least its word and three texts: 16 bytes.
  const std::size_t draws = in.count(16);
  for (std::size_t d = 0; d < draws && in.ok(); ++d) {
    in.word("draw");
    UserModelPerson::Draw draw;
    draw.name = in.text();
    draw.value = in.text();
    draw.unit = in.text();
    values.draws.push_back(draw);
  }
  std::string next = in.token();
  if (next == "mobility-aid") {
    values.mobilityAid = in.text();
    next = in.token();
  }
  if (in.ok() && !person.SetValues(values)) in.fail("a person no user model gives");
  endUser(in, next);
}

void writeUser(Writer& out, const UserResult& result) {
  const SimulationCascade::UserOutcome& outcome = result.outcome;
  out.word("user").text(outcome.userModel).whole(static_cast<unsigned long>(outcome.state));
  out.number(outcome.duration).whole(outcome.stoppedAtLimit ? 1 : 0).text(outcome.reason);
  out.text(result.ended).whole(outcome.tasks.size()).line();
  for (const SimulationCascade::TaskOutcome& task : outcome.tasks) {
    out.word("task").text(task.id).text(task.name).whole(static_cast<unsigned long>(task.state));
    out.number(task.duration).text(task.reason).whole(task.onToes ? 1 : 0).line();
  }
  writeStats(out, result);
  writePerson(out, outcome.person);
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
    task.onToes = in.whole(1) == 1;
  }
  result.stats = readStats(in, result.reportXml);
  // The person follows the statistics, where the user model gives one.
  const std::string next = in.token();
  if (next == "person")
    readPerson(in, outcome.person);
  else
    endUser(in, next);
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
  const ByteSource source(text);
  Reader in(source);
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
  // A variant of a design sweep says which.
  const SweepVariant& sweep = batch.sweep;
  if (!sweep.name.empty()) {
    out.word("sweep").text(sweep.name).text(sweep.current);
    out.word(sweep.inScenario ? "scenario" : "scene").whole(sweep.labels.size());
    for (const std::string& label : sweep.labels) out.text(label);
    out.word("variant").whole(sweep.variant).line();
  }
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

namespace {

// Where the last occurrence of `marker` starts in the source, or npos.
std::uint64_t lastOf(const ByteSource& source, const std::string& marker) {
  std::uint64_t to = source.Size();
  while (to > 0) {
    const std::uint64_t from = to > kPiece ? to - kPiece : 0;
    std::string piece;
    source.Read(from, static_cast<std::size_t>(to - from) + marker.size() - 1, piece);
    const std::size_t at = piece.rfind(marker);
    if (at != std::string::npos) return from + at;
    to = from;
  }
  return std::string::npos;
}

// The CRC-32 of the source's first `size` bytes, as checksumOf gives it; false when they cannot
// all be read.
bool checksumOf(const ByteSource& source, std::uint64_t size, std::string& sum) {
  uLong crc = crc32_z(0L, Z_NULL, 0);
  for (std::uint64_t at = 0; at < size;) {
    std::string piece;
    const std::size_t got = source.Read(
        at, static_cast<std::size_t>(std::min<std::uint64_t>(kPiece, size - at)), piece);
    if (got == 0) return false;
    crc = crc32_z(crc, reinterpret_cast<const Bytef*>(piece.data()), got);
    at += got;
  }
  char digits[16];
  std::snprintf(digits, sizeof digits, "%08lx", static_cast<unsigned long>(crc));
  sum = digits;
  return true;
}

// Reads the partial from the source: its batch and shard into `partial` (its users left aside),
// and each of its users' records, handed to `each` in order as it is read. False, with what is
// wrong, as ReadPartial.
bool readPartial(const ByteSource& source, Partial& partial,
                 const std::function<void(UserResult&)>& each, std::string& why) {
  const std::string magic = std::string(kPartialMagic) + " \n";
  std::string start;
  source.Read(0, magic.size(), start);
  if (start != magic) {
    why = "not a partial of vantor-sim --batch --partial";
    return false;
  }
  // The last line holds the checksum of the text before it: a text changed after it was written
  // is refused before it is read.
  const std::uint64_t line = lastOf(source, std::string("\n") + kChecksumLine);
  const std::uint64_t body = line == std::string::npos ? source.Size() : line + 1;
  if (line != std::string::npos) {
    const std::uint64_t digits = body + std::strlen(kChecksumLine);
    std::string sum;
    source.Read(digits, 8, sum);
    bool whole = sum.size() == 8 && sum.find_first_not_of("0123456789abcdef") == std::string::npos;
    for (std::uint64_t at = digits + 8; whole && at < source.Size(); at += kPiece) {
      std::string rest;
      if (source.Read(at, kPiece, rest) == 0) break;
      whole = rest.find_first_not_of(" \n") == std::string::npos;
    }
    std::string actual;
    if (whole && (!checksumOf(source, body, actual) || sum != actual)) {
      why = "damaged: its text does not match its checksum (it was changed after it was written)";
      return false;
    }
    if (!whole) {
      why = "cut short in its checksum";
      return false;
    }
  }
  Reader in(source, body);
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
  // "results", or first the variant of a design sweep.
  const std::string token = in.token();
  if (token == "sweep") {
    SweepVariant& sweep = batch.sweep;
    sweep.name = in.text();
    sweep.current = in.text();
    const std::string holder = in.token();
    sweep.inScenario = holder == "scenario";
    if (holder != "scene" && holder != "scenario")
      in.fail("\"scene\" or \"scenario\" expected, \"" + holder + "\" found");
    // A label takes at least "1:x ".
    const std::size_t labels = in.count(4);
    for (std::size_t i = 0; i < labels && in.ok(); ++i) sweep.labels.push_back(in.text());
    in.word("variant");
    sweep.variant = in.whole(100000);
    if (in.ok() && (sweep.name.empty() || sweep.variant >= sweep.labels.size()))
      in.fail("variant " + std::to_string(sweep.variant + 1) + " of " +
              std::to_string(sweep.labels.size()) + " of a sweep of \"" + sweep.name +
              "\" is no variant");
    in.word("results");
  } else if (token != "results") {
    in.fail(token.empty() ? "cut short before \"results\""
                          : "\"results\" expected, \"" + token + "\" found");
  }
  // A user's record takes at least 40 bytes.
  const std::size_t results = in.count(40);
  for (std::size_t i = 0; i < results && in.ok(); ++i) {
    UserResult user;
    readUser(in, user);
    if (in.ok()) each(user);
  }
  in.word("end-partial");
  if (in.ok() && !in.atEnd()) in.fail("more text after its end");
  if (in.ok() && line == std::string::npos) in.fail("cut short before its checksum");
  why = in.why();
  if (!why.empty() && why.compare(0, 3, "cut") != 0) why = "malformed: " + why;
  return in.ok();
}

}  // namespace

bool ReadPartial(const std::string& text, Partial& partial, std::string& why) {
  const ByteSource source(text);
  return readPartial(
      source, partial, [&partial](UserResult& user) { partial.users.push_back(std::move(user)); },
      why);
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
  if (a.sweep.name != b.sweep.name || a.sweep.current != b.sweep.current ||
      a.sweep.inScenario != b.sweep.inScenario || a.sweep.labels != b.sweep.labels)
    return "design sweep";
  if (!(a.sweep == b.sweep)) return "variant of the design sweep";
  return std::string();
}

// Reads the partial file as readPartial does; false, with the message naming the file.
bool readPartialFile(const std::string& path, Partial& partial,
                     const std::function<void(UserResult&)>& each, std::string& message) {
  ByteSource source;
  std::string why;
  if (!source.Open(path, why)) {
    // A packed partial that does not unpack is damaged, as one whose text was changed.
    message = "The partial " + path +
              (why.compare(0, 8, "damaged:") == 0 ? " is " : " cannot be read: ") + why + ".";
    return false;
  }
  if (!readPartial(source, partial, each, why)) {
    message =
        (why.compare(0, 3, "not") == 0 ? "The file " : "The partial ") + path + " is " + why + ".";
    return false;
  }
  return true;
}

}  // namespace

bool MergePartials(const std::vector<std::string>& files, BatchIdentity& batch,
                   const std::function<void(UserResult&)>& each, std::string& message) {
  // First each file is read through and checked, keeping only its batch and shard: no user is
  // handed on before the partials are known to make one whole batch.
  BatchIdentity first;
  std::vector<unsigned long> shardOf(files.size());
  std::vector<std::string> versions(files.size());
  unsigned long shards = 0;
  for (std::size_t f = 0; f < files.size(); ++f) {
    Partial partial;
    std::size_t count = 0;
    bool theShards = true;
    std::size_t from = 0, to = 0;
    const auto check = [&](UserResult& user) {
      if (count == 0)
        ShardUsers(partial.batch.users.size(), partial.shard, partial.shards, from, to);
      theShards = theShards && from + count < to &&
                  user.outcome.userModel == partial.batch.users[from + count];
      ++count;
    };
    if (!readPartialFile(files[f], partial, check, message)) return false;
    if (f == 0) {
      first = partial.batch;
      shards = partial.shards;
    }
    const std::string difference = batchDifference(partial.batch, first);
    if (!difference.empty()) {
      message = "The partial " + files[f] + " is of another batch than " + files[0] + ": its " +
                difference + " differs.";
      return false;
    }
    if (partial.shards != shards) {
      message = "The partial " + files[f] + " is shard " + std::to_string(partial.shard) + " of " +
                std::to_string(partial.shards) + ", " + files[0] + " of " + std::to_string(shards) +
                " shards.";
      return false;
    }
    for (std::size_t g = 0; g < f; ++g)
      if (shardOf[g] == partial.shard) {
        message = "The partial " + files[f] + " repeats shard " + std::to_string(partial.shard) +
                  " of " + std::to_string(partial.shards) + ", which " + files[g] + " holds.";
        return false;
      }
    shardOf[f] = partial.shard;
    ShardUsers(partial.batch.users.size(), partial.shard, partial.shards, from, to);
    if (!theShards || count != to - from) {
      message = "The partial " + files[f] + " holds other users than those of shard " +
                std::to_string(partial.shard) + " of " + std::to_string(partial.shards) + ".";
      return false;
    }
    versions[f] = partial.batch.version;
  }
  if (files.empty()) {
    message = "No partial to merge.";
    return false;
  }
  for (std::size_t f = 0; f < files.size(); ++f)
    if (versions[f] != kProgramVersion) {
      message = "The partial " + files[f] + " was written by another version of vantor-sim (" +
                versions[f] + ", this is " + kProgramVersion + ").";
      return false;
    }
  for (unsigned long shard = 1; shard <= shards; ++shard)
    if (std::find(shardOf.begin(), shardOf.end(), shard) == shardOf.end()) {
      message = "Shard " + std::to_string(shard) + " of " + std::to_string(shards) +
                " is missing: none of the partials given holds it.";
      return false;
    }
  // Then the users, in the batch's order: shard after shard, each file read again a piece at a
  // time.
  batch = first;
  if (!each) return true;
  for (unsigned long shard = 1; shard <= shards; ++shard) {
    const std::size_t f = static_cast<std::size_t>(
        std::find(shardOf.begin(), shardOf.end(), shard) - shardOf.begin());
    Partial partial;
    if (!readPartialFile(files[f], partial, each, message)) {
      message += " It changed while it was merged.";
      return false;
    }
  }
  return true;
}

bool ReadPartialIdentity(const std::string& file, Partial& partial, std::string& message) {
  return readPartialFile(
      file, partial, [](UserResult&) {}, message);
}

bool MergePartials(const std::vector<std::string>& files, BatchIdentity& batch,
                   std::vector<UserResult>& users, std::string& message) {
  users.clear();
  return MergePartials(
      files, batch, [&users](UserResult& user) { users.push_back(std::move(user)); }, message);
}

}  // namespace host
