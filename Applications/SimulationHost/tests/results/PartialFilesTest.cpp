// The partial files a merge reads, read as a merge reads them: a text changed after it was written
// does not match its checksum and is refused, and so is a time that no run can have taken; a merge
// reads regular files alone, never waiting on a FIFO or reading a device.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "Body/DataJointStatsSeries.h"
#include "HostRun.h"
#include "Human/Model/DataUserStats.h"
#include "TestSupport.h"
#include "results/BatchPartial.h"

namespace {

namespace fs = std::filesystem;
using vantor::test::ReadFile;
using vantor::test::ScopedWorkDir;

// A file of the partials' fuzz target's seeds.
std::string Seed(const std::string& name) {
  return ReadFile(std::string(vantor::test::SourceDir()) +
                  "/Applications/SimulationHost/fuzz/corpus/FuzzBatchPartial/" + name);
}

// A whole partial of two users as the host writes it (the fuzz target's seed).
std::string WholeBatch() { return Seed("whole-batch.part"); }

std::string Replace(std::string text, const std::string& part, const std::string& with) {
  const std::size_t at = text.find(part);
  EXPECT_NE(at, std::string::npos) << part;
  if (at != std::string::npos) text.replace(at, part.size(), with);
  return text;
}

// The reason ReadPartial gives, "" when it reads the text.
std::string Refusal(const std::string& text) {
  host::Partial partial;
  std::string why;
  return host::ReadPartial(text, partial, why) ? std::string() : why;
}

const char* const kDamaged =
    "damaged: its text does not match its checksum (it was changed after it was written)";

// The partial as written reads, and writes the same text again; one digit changed, or its
// checksum changed, cut or missing, it is refused; sealed again (as a tool that means it would),
// it reads.
TEST(PartialFiles, ATextChangedAfterItWasWrittenIsRefused) {
  const std::string whole = WholeBatch();
  host::Partial partial;
  std::string why;
  ASSERT_TRUE(host::ReadPartial(whole, partial, why)) << why;
  EXPECT_EQ(host::PartialText(partial), whole);
  const std::size_t line = whole.rfind("checksum crc32 ");
  const std::string digit = Replace(whole, "0x1.87ae147ae144bp+0", "0x1.87ae147ae144cp+0");
  struct Case {
    const char* name;
    std::string text;
    std::string why;
  };
  const std::vector<Case> cases = {
      {"as written", whole, ""},
      {"a digit changed", digit, kDamaged},
      {"a name changed", Replace(whole, "Low Vision", "Low Visiom"), kDamaged},
      {"a line added", Replace(whole, "end-partial", "end-partial\n"), kDamaged},
      {"the checksum changed", whole.substr(0, line + 15) + "00000000\n", kDamaged},
      {"the checksum cut", whole.substr(0, whole.size() - 4), "cut short in its checksum"},
      {"no checksum", whole.substr(0, line), "cut short"},
      {"sealed again", host::SealedPartial(digit), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Refusal(c.text), c.why) << c.name;
}

// A time in seconds (a user's or a task's duration, a joint's session duration, a sample's time,
// the time limit) that is not a number, infinite or negative is refused, even with its checksum
// right; -1 stays a task that never started.
TEST(PartialFiles, ATimeNoRunCanHaveTakenIsRefused) {
  const std::string body = WholeBatch().substr(0, WholeBatch().rfind("checksum crc32 "));
  struct Case {
    const char* name;
    std::string part;
    std::string with;
    std::string token;  // the refused one, "" when the text reads
  };
  const std::vector<Case> cases = {
      {"user nan", "2 0x1.87ae147ae144bp+0 0 0:", "2 nan 0 0:", "nan"},
      {"user infinite", "2 0x1.87ae147ae144bp+0 0 0:", "2 inf 0 0:", "inf"},
      {"user negative", "2 0x1.87ae147ae144bp+0 0 0:", "2 -0x1p+0 0 0:", "-0x1p+0"},
      {"task nan", "cabinet 2 0x1.83d70a3d70a3ep+0 0:", "cabinet 2 NAN 0:", "NAN"},
      {"task negative", "cabinet 2 0x1.83d70a3d70a3ep+0 0:", "cabinet 2 -0x1p+1 0:", "-0x1p+1"},
      {"task not started", "cabinet 2 0x1.83d70a3d70a3ep+0 0:", "cabinet 0 -0x1p+0 0:", ""},
      {"limit infinite", "limit 0x0p+0 ", "limit inf ", "inf"},
      {"limit negative", "limit 0x0p+0 ", "limit -0x1p+3 ", "-0x1p+3"},
      {"session nan", "Default 0x0p+0 2", "Default nan 2", "nan"},
      {"joint infinite", "10:Neck_joint 0x0p+0 ", "10:Neck_joint -inf ", "-inf"},
      {"sample negative", "\n0x1.999999999999ap-4 ", "\n-0x1.999999999999ap-4 ",
       "-0x1.999999999999ap-4"},
      {"torque negative", "0x1.5p+1 -0x1.2p-3", "-0x1.5p+1 -0x1.2p-3", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Refusal(host::SealedPartial(Replace(body, c.part, c.with))),
              c.token.empty() ? "" : "malformed: \"" + c.token + "\" is no time in seconds")
        << c.name;
}

// A partial's user keeps its statistics packed, its samples in columns: its text in the
// simulation report and its session statistics read back as they were written, and the partial
// writes the same bytes again; the older record, the text packed as it is, reads as well. Packed
// statistics that do not unpack, claim more than their bytes can unpack to, hold a time no run can
// have taken or columns that do not rebuild the text are refused.
TEST(PartialFiles, PackedStatisticsReadBackAsWritten) {
  const std::string packed = Seed("packed-columns.part");
  host::Partial partial;
  std::string why;
  ASSERT_TRUE(host::ReadPartial(packed, partial, why)) << why;
  ASSERT_EQ(partial.users.size(), 2u);
  const host::UserResult& user = partial.users[0];
  ASSERT_TRUE(user.stats);
  EXPECT_EQ(user.reportXml.find("\t<UserStats user=\"UserModel6 - Default\">\n"), 0u);
  EXPECT_EQ(vantor::test::Count(user.reportXml,
                                "\t\t\t\t\t\t0.1, 0, 0.79, 0, 0, -0.331817, "
                                "-0.331817,\n\t\t\t\t\t\t0.2, "),
            1);
  EXPECT_EQ(vantor::test::Count(user.reportXml,
                                "\t\t\t\t\t\t0.2, 2.5, 0.79, 0.21, 0, 0.0576172, "
                                "0.0576172,\n\t\t\t\t\t</Data>"),
            1);
  ASSERT_EQ(user.stats->GetNumJointSeries(), 2u);
  EXPECT_EQ(user.stats->GetJointSeries(1)->GetName(), "Shoulder_R");
  EXPECT_EQ(user.stats->GetJointSeries(1)->GetSessionStat(DataJointStatsSeries::ComfortFactor),
            0x1.95p-1);
  EXPECT_EQ(user.stats->GetJointSeries(0)->GetNumJointStatStructures(), 0u);
  EXPECT_EQ(host::PartialText(partial), packed);

  host::Partial older;
  ASSERT_TRUE(host::ReadPartial(Seed("packed-statistics.part"), older, why)) << why;
  ASSERT_EQ(older.users.size(), 2u);
  EXPECT_EQ(
      older.users[0].reportXml,
      "\t<UserStats user=\"UserModel6 - Default\">\n\t\t<SimulationDuration "
      "sec=\"4.8\"/>\n\t\t<JointSessions numJoints=\"2\">\n\t\t</JointSessions>\n\t</UserStats>\n");

  const std::string body = packed.substr(0, packed.rfind("checksum crc32 "));
  const std::size_t bytes = body.find(':', body.find("stats 3 ")) + 1;
  std::string changed = body;
  changed[bytes + 4] = static_cast<char>(changed[bytes + 4] ^ 0x55);
  host::Partial late = std::move(partial);
  late.users[0].stats->SetSessionDuration(std::nan(""));
  const std::string size = body.substr(8 + body.find("stats 3 "));
  // The packed text with a column one number short.
  std::string text(std::stoul(size), '\0');
  uLongf length = text.size();
  const std::string bytesOf = body.substr(bytes, body.find(" \nend-user", bytes) - bytes);
  ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(&text[0]), &length,
                       reinterpret_cast<const Bytef*>(bytesOf.data()), bytesOf.size()),
            Z_OK);
  text = Replace(text, "\n0 0.1 0.2\n", "\n0 0.1\n");
  const std::size_t columns = text.size() - text.find("columns ") - 1;
  text = Replace(text, "report " + std::to_string(columns + 4) + ":",
                 "report " + std::to_string(columns) + ":");
  uLongf shortSize = compressBound(text.size());
  std::string shortColumn(shortSize, '\0');
  compress2(reinterpret_cast<Bytef*>(&shortColumn[0]), &shortSize,
            reinterpret_cast<const Bytef*>(text.data()), text.size(), Z_BEST_COMPRESSION);
  shortColumn.resize(shortSize);
  const std::string record = "stats 3 " + std::to_string(text.size()) + " " +
                             std::to_string(shortColumn.size()) + ":" + shortColumn;
  const std::vector<std::pair<std::string, std::string>> cases = {
      {host::SealedPartial(changed), "malformed: packed statistics that do not unpack"},
      {host::SealedPartial(
           Replace(body, "stats 3 " + size.substr(0, size.find(' ')), "stats 3 4000000000")),
       "malformed: packed statistics of 4000000000 bytes in "},
      {host::PartialText(late), "malformed: packed statistics \"nan\" is no time in seconds"},
      {host::SealedPartial(body.substr(0, body.find("stats 3 ")) + record +
                           body.substr(body.find(" \nend-user", bytes))),
       "malformed: packed statistics with a report in columns that does not rebuild: a column of "
       "other than 3 numbers"},
  };
  for (const auto& c : cases) EXPECT_EQ(Refusal(c.first).substr(0, c.second.size()), c.second);
}

// A user who runs a task to its time limit (the wheelchair user reaching for the top shelf of
// the main job from the seat for its 10 s) keeps less than 20 KB in a partial, its report's text
// rebuilt whole: packed as it is, its samples took some 25 KB.
TEST(PartialFiles, AUserWhoRunsATaskToItsLimitKeepsLessThan20KB) {
  ScopedWorkDir work;
  const vantor::test::HostOutcome run = vantor::test::RunHost(
      "--batch Data/SceneModels/Kitchen.xml Data/Scenarios/FetchFromShelf.xml --level 1 "
      "'Data/UserModels/UserModel11 - Wheelchair User.usi' --shard 1/1 --partial p.part",
      work.Path(), work.Path());
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  host::Partial partial;
  std::string why;
  ASSERT_TRUE(host::ReadPartial(ReadFile(work.File("p.part")), partial, why)) << why;
  ASSERT_EQ(partial.users.size(), 1u);
  const host::UserResult& user = partial.users[0];
  ASSERT_EQ(user.outcome.tasks.size(), 3u);
  EXPECT_EQ(user.outcome.tasks[2].state, SimulationCascade::Failed);
  EXPECT_GE(user.outcome.tasks[2].duration, 10.0);
  EXPECT_GE(vantor::test::Count(user.reportXml, "\t\t\t\t\t\t13.5, "), 50);
  EXPECT_LT(host::UserResultText(user).size(), 20u * 1024u);
}

// A report whose columns would rebuild to more than a packed record may claim (a long run of a
// joint that never moves: every column 0) is packed as it is, and reads back the same; a shorter
// run of it is packed in columns.
TEST(PartialFiles, AReportBeyondTheColumnsBoundIsPackedAsItIs) {
  const auto stillFor = [](int samples) {
    host::Partial partial;
    partial.batch.users = {"still.usi"};
    host::UserResult user;
    user.outcome = SimulationCascade::UserOutcome("still.usi");
    user.stats.reset(new DataUserStats("still"));
    user.stats->AddJointStatsSeries(new DataJointStatsSeries("Neck_joint"));
    user.reportXml = "\t\t\t\t\t<Data>\n";
    for (int i = 0; i < samples; ++i) user.reportXml += "\t\t\t\t\t\t0, 0, 0, 0, 0, 0, 0,\n";
    user.reportXml += "\t\t\t\t\t</Data>\n";
    partial.users.push_back(std::move(user));
    return partial;
  };
  for (const int samples : {60000, 5000}) {
    const host::Partial partial = stillFor(samples);
    const std::string text = host::PartialText(partial);
    EXPECT_NE(text.find(samples > 10000 ? "\nstats 2 " : "\nstats 3 "), std::string::npos)
        << samples;
    host::Partial read;
    std::string why;
    ASSERT_TRUE(host::ReadPartial(text, read, why)) << why;
    ASSERT_EQ(read.users.size(), 1u);
    EXPECT_EQ(read.users[0].reportXml, partial.users[0].reportXml) << samples;
  }
}

// The person a user's run read travels in the user's record (a worker's, a partial's): read back
// as written, a user model without one leaves the record as records were before persons were
// kept, and a person that no user model can give is refused.
TEST(PartialFiles, TheRecordCarriesThePersonTheRunRead) {
  const std::string plain = Seed("user-record.txt");
  host::UserResult result;
  std::string why;
  ASSERT_TRUE(host::ReadUserResult(plain, result, why)) << why;
  EXPECT_FALSE(result.outcome.person.IsGiven());
  EXPECT_EQ(host::UserResultText(result), plain);

  const std::string withPerson = Seed("user-record-person.txt");
  host::UserResult read;
  ASSERT_TRUE(host::ReadUserResult(withPerson, read, why)) << why;
  const UserModelPerson::Values& values = read.outcome.person.GetValues();
  EXPECT_TRUE(values.given);
  EXPECT_EQ(values.sex, "female");
  EXPECT_EQ(values.age, 40);
  EXPECT_EQ(values.stature, 1.62);
  EXPECT_EQ(values.mass, 64.5);
  EXPECT_EQ(values.population, "Adults 18 to 85");
  EXPECT_EQ(values.populationSize, 1000);
  EXPECT_EQ(values.populationSeed, -7);
  EXPECT_EQ(values.populationIndex, 17);
  ASSERT_EQ(values.draws.size(), 2u);
  EXPECT_EQ(values.draws[1].name, "impairment");
  EXPECT_EQ(values.draws[1].unit, "");
  EXPECT_EQ(host::UserResultText(read), withPerson);

  const std::vector<std::pair<std::string, std::string>> cases = {
      {Replace(withPerson, "6:female", "6:Female"), "a person no user model gives"},
      {Replace(withPerson, " 2:40 ", " 3:151 "), "a person no user model gives"},
      {Replace(withPerson, " 2:40 ", " 3:4e1 "), "\"4e1\" is no whole number"},
      {Replace(withPerson, " 4:1000 ", " 1:0 "), "a person no user model gives"},
      {Replace(withPerson, "0x1.9eb851eb851ecp+0", "0x1.9eb851eb851ecp+2"),
       "a person no user model gives"},
      {Replace(withPerson, "draw 15:", "drew 15:"), "\"draw\" expected, \"drew\" found"},
      {Replace(withPerson, "4:none 0: \n", "4:none 0: \nperson 0: \n"),
       "\"end-user\" expected, \"person\" found"},
  };
  for (const auto& c : cases) {
    host::UserResult refused;
    EXPECT_FALSE(host::ReadUserResult(c.first, refused, why)) << c.second;
    EXPECT_EQ(why.substr(0, c.second.size()), c.second) << c.first;
  }
}

// The person's mobility aid travels with it: a line of its own after the draws, only where the
// model names one, so that the records of people without an aid are as they were; an aid that no
// user model names, or a second aid, is refused.
TEST(PartialFiles, TheRecordCarriesThePersonsMobilityAid) {
  const std::string withAid = Seed("user-record-person-aid.txt");
  host::UserResult read;
  std::string why;
  ASSERT_TRUE(host::ReadUserResult(withAid, read, why)) << why;
  EXPECT_EQ(read.outcome.person.GetValues().mobilityAid, "manual wheelchair");
  EXPECT_TRUE(read.outcome.person.UsesWheelchair());
  EXPECT_EQ(read.outcome.person.GetValues().draws.size(), 2u);
  EXPECT_EQ(host::UserResultText(read), withAid);
  // Without the line: the same person, walking unaided, written as before.
  const std::string without = Seed("user-record-person.txt");
  EXPECT_EQ(Replace(withAid, "mobility-aid 17:manual wheelchair \n", ""), without);

  const std::vector<std::pair<std::string, std::string>> cases = {
      {Replace(withAid, "17:manual wheelchair", "6:rocket"), "a person no user model gives"},
      {Replace(withAid, "17:manual wheelchair", "17:Manual wheelchair"),
       "a person no user model gives"},
      {Replace(withAid, "17:manual wheelchair \n", "17:manual wheelchair \nmobility-aid 4:cane \n"),
       "\"end-user\" expected, \"mobility-aid\" found"},
      {Replace(withAid, "17:manual wheelchair \nend-user", "17:manual wheelchair"), "cut short"},
      // Only a person has an aid: a record without one has no such line.
      {Replace(Seed("user-record.txt"), "end-user", "mobility-aid 4:cane \nend-user"),
       "\"end-user\" expected, \"mobility-aid\" found"},
  };
  for (const auto& c : cases) {
    host::UserResult refused;
    EXPECT_FALSE(host::ReadUserResult(c.first, refused, why)) << c.second;
    EXPECT_EQ(why.substr(0, c.second.size()), c.second) << c.first;
  }
}

// A merge reads regular files alone: a FIFO (not waited on), a device (not read), a folder and a
// missing file are refused, each with what it is.
TEST(PartialFiles, AMergeReadsRegularFilesAlone) {
  ScopedWorkDir work;
  ASSERT_EQ(mkfifo(work.File("fifo.part").c_str(), 0600), 0);
  fs::create_directories(work.File("folder.part"));
  const std::vector<std::pair<std::string, std::string>> cases = {
      {work.File("fifo.part"), "it is a FIFO, not a regular file"},
      {"/dev/zero", "it is a device, not a regular file"},
      {work.File("folder.part"), "it is a folder, not a regular file"},
      {work.File("none.part"), "No such file or directory"},
  };
  for (const auto& c : cases) {
    host::BatchIdentity batch;
    std::vector<host::UserResult> users;
    std::string message;
    EXPECT_FALSE(host::MergePartials({c.first}, batch, users, message)) << c.first;
    EXPECT_EQ(message, "The partial " + c.first + " cannot be read: " + c.second + ".");
  }
}

}  // namespace

// Whether the human rose on the toes in a task travels with the task, so that a merge's table
// says it as the workers' does; a flag other than 0 or 1 is refused.
TEST(PartialFiles, TheRecordCarriesWhetherATaskRoseOnTheToes) {
  const std::string plain = Seed("user-record.txt");
  const std::string risen =
      Replace(plain, "0x1.83d70a3d70a3ep+0 0: 0 \n", "0x1.83d70a3d70a3ep+0 0: 1 \n");
  host::UserResult read;
  std::string why;
  ASSERT_TRUE(host::ReadUserResult(plain, read, why)) << why;
  ASSERT_FALSE(read.outcome.tasks.empty());
  EXPECT_FALSE(read.outcome.tasks[0].onToes);
  host::UserResult rose;
  ASSERT_TRUE(host::ReadUserResult(risen, rose, why)) << why;
  EXPECT_TRUE(rose.outcome.tasks[0].onToes);
  EXPECT_EQ(host::UserResultText(rose), risen);
  host::UserResult refused;
  EXPECT_FALSE(host::ReadUserResult(
      Replace(plain, "0x1.83d70a3d70a3ep+0 0: 0 \n", "0x1.83d70a3d70a3ep+0 0: 2 \n"), refused,
      why));
  const std::string expected = "\"2\" is not a count up to 1";
  EXPECT_EQ(why.substr(0, expected.size()), expected) << why;
}

// A single digit above a count's bound is refused like a longer number: a task's state of 9 is
// no state, and a flag of 2 no flag.
TEST(PartialFiles, ADigitAboveItsBoundIsRefused) {
  const std::string plain = Seed("user-record.txt");
  const std::pair<std::string, std::string> cases[] = {
      {Replace(plain, "cabinet 2 0x1.83d70a3d70a3ep+0", "cabinet 9 0x1.83d70a3d70a3ep+0"),
       "\"9\" is not a count up to 3"},
      {Replace(plain, "0x1.83d70a3d70a3ep+0 0: 0 \n", "0x1.83d70a3d70a3ep+0 0: 7 \n"),
       "\"7\" is not a count up to 1"},
  };
  for (const auto& c : cases) {
    host::UserResult refused;
    std::string why;
    EXPECT_FALSE(host::ReadUserResult(c.first, refused, why)) << c.second;
    EXPECT_EQ(why.substr(0, c.second.size()), c.second);
  }
}
