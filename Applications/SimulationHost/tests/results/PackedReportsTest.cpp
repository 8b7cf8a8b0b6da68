// Reports and partials packed by the name they are written under (".zst", ".gz"): their text,
// unpacked by the zstd and gzip programs, is byte for byte that of the report written as ".xml";
// a comparison and a merge read the three forms alike; a packed file cut short or changed is
// refused as damaged, never read in part.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "HostRun.h"
#include "TestSupport.h"
#include "results/Packer.h"
#include "results/Unpacker.h"

namespace {

namespace fs = std::filesystem;
using vantor::test::ReadFile;
using vantor::test::RunHost;
using vantor::test::ScopedWorkDir;

// The text the unpacker gives for the bytes handed to it in pieces of `piece` bytes; false, with
// the reason, when it refuses them.
bool Unpacked(host::Packing packing, const std::string& bytes, std::size_t piece, std::string& text,
              std::string& why) {
  host::Unpacker unpacker(packing);
  const host::Unpacker::Sink sink = [&](const char* data, std::size_t size) {
    text.append(data, size);
  };
  for (std::size_t at = 0; at < bytes.size(); at += piece)
    if (!unpacker.Add(bytes.data() + at, std::min(piece, bytes.size() - at), sink, why))
      return false;
  return unpacker.End(why);
}

// A text long enough to fill several of the packers' buffers, and not all alike.
std::string LongText() {
  std::string text = "<?xml version=\"1.0\"?>\n<SimulationReport>\n";
  for (int i = 0; i < 40000; ++i)
    text += "\t<Sample t=\"" + std::to_string(i * 0.01) + "\" v=\"" + std::to_string(i * 7 % 1013) +
            "\"/>\n";
  return text + "</SimulationReport>\n";
}

// Packed in pieces, a text unpacks to itself whatever pieces the unpacker is given; frames packed
// one after the other unpack to their texts in order; a packed text cut anywhere short of its end,
// with a byte changed, or with bytes after its last frame, is refused.
TEST(PackedText, UnpacksToItsTextAndRefusesDamage) {
  const std::string text = LongText();
  for (host::Packing packing : {host::Packing::Zstd, host::Packing::Gzip}) {
    const char* name = packing == host::Packing::Zstd ? "zstd" : "gzip";
    host::Packer packer(packing);
    std::string packed;
    for (std::size_t at = 0; at < text.size(); at += 1000)
      packer.Add(text.data() + at, std::min<std::size_t>(1000, text.size() - at), packed);
    packer.End(packed);
    EXPECT_LT(packed.size(), text.size() / 4) << name;
    EXPECT_EQ(host::PackingOfStart(packed), packing) << name;
    // A second frame after it, and an empty text packed (no frame).
    packed += host::Packer::Packed(packing, "<!-- note -->\n");
    EXPECT_EQ(host::Packer::Packed(packing, ""), "") << name;
    for (std::size_t piece : {std::size_t(1), std::size_t(7), std::size_t(65536), packed.size()}) {
      std::string got, why;
      EXPECT_TRUE(Unpacked(packing, packed, piece, got, why)) << name << " " << why;
      EXPECT_TRUE(got == text + "<!-- note -->\n") << name << " in pieces of " << piece;
    }
    std::string changed = packed;
    changed[changed.size() / 2] ^= 0x5a;
    const std::string cut = std::string("its ") + name + " text is cut short";
    const struct {
      std::string what;
      std::string bytes;
      std::string why;
    } damaged[] = {
        {"cut after its magic", packed.substr(0, 4), cut},
        {"cut at 10 bytes", packed.substr(0, 10), cut},
        {"cut in the middle", packed.substr(0, packed.size() / 2), cut},
        {"cut before the second frame's last byte", packed.substr(0, packed.size() - 1), cut},
        {"cut in the first frame's end", packed.substr(0, packed.size() - 30), cut},
        {"a byte changed", changed, std::string("its ") + name + " text is broken ("},
        {"bytes after the last frame", packed + "junk",
         std::string("its ") + name + " text is broken ("},
        {"empty", "", std::string("it holds no ") + name + " text"},
    };
    for (const auto& d : damaged) {
      std::string got, why;
      EXPECT_FALSE(Unpacked(packing, d.bytes, 4096, got, why)) << name << ": " << d.what;
      EXPECT_EQ(why.compare(0, d.why.size(), d.why), 0) << name << ": " << d.what << ": " << why;
    }
  }
  EXPECT_EQ(host::PackingOfName("r.xml.zst"), host::Packing::Zstd);
  EXPECT_EQ(host::PackingOfName("r.xml.gz"), host::Packing::Gzip);
  EXPECT_EQ(host::PackingOfName("r.xml"), host::Packing::None);
  EXPECT_EQ(host::PackingOfName(".zst.xml"), host::Packing::None);
  EXPECT_EQ(host::PackingOfStart("<?xml"), host::Packing::None);
}

bool hasProgram(const char* name) {
  return std::system((std::string("command -v ") + name + " > /dev/null").c_str()) == 0;
}

// The output of a shell command run in the folder.
std::string Shell(const std::string& command, const fs::path& folder) {
  const fs::path out = folder / "shell-out.bin";
  EXPECT_EQ(
      std::system(
          ("cd '" + folder.string() + "' && " + command + " > '" + out.string() + "'").c_str()),
      0)
      << command;
  const std::string text = ReadFile(out.string());
  fs::remove(out);
  return text;
}

void Cut(const fs::path& from, const fs::path& to, std::size_t size) {
  const std::string bytes = ReadFile(from.string());
  std::ofstream(to, std::ios::binary) << bytes.substr(0, std::min(size, bytes.size()));
}

// One batch (a user whose run a fatal error ends, so that its reports end with a note) written as
// ".xml", ".xml.zst" and ".xml.gz": the zstd and gzip programs unpack the packed reports to the
// ".xml" ones byte for byte, and so are the reports merged from packed partials of its shards;
// a comparison reads the three forms of its design report alike.
TEST(PackedReports, UnpackToTheTextReportsAndAreReadAlike) {
  ASSERT_TRUE(hasProgram("zstd") && hasProgram("gzip")) << "the zstd and gzip programs are needed";
  ScopedWorkDir work;
  const fs::path folder = work.Path();
  // The low-vision user's run ends in error 0683 (a rule starts the tracker of the neck).
  vantor::test::CopyLookScenario(
      folder / "look",
      "<result type=\"DisplayMessage\" data1=\"The user cannot see the cabinet\" />",
      "<result type=\"SetTrackerEnabled\" data1=\"Neck_joint\" />");
  const std::string batch =
      "--batch Data/SceneModels/Kitchen.xml look/Look.xml 'Data/UserModels/UserModel6 - "
      "Default.usi' 'Data/UserModels/UserModel8 - Low Vision.usi' "
      "'Data/UserModels/UserModel7 - Older Adult.usi' --seed 5";
  for (const std::string end : {"", ".zst", ".gz"}) {
    const auto ran =
        RunHost(batch + " --report r.xml" + end + " --design d.xml" + end, folder, folder);
    EXPECT_EQ(ran.status, 1) << end << ran.out << ran.err;
    EXPECT_NE(ran.out.find("Simulation report: r.xml" + end + "\n"), std::string::npos) << ran.out;
  }
  const std::string report = ReadFile(work.File("r.xml"));
  const std::string design = ReadFile(work.File("d.xml"));
  ASSERT_NE(report.find("fatal error 0683"), std::string::npos);
  EXPECT_LT(ReadFile(work.File("r.xml.zst")).size(), report.size() / 4);
  EXPECT_LT(ReadFile(work.File("r.xml.gz")).size(), report.size() / 4);
  EXPECT_TRUE(Shell("zstd -dc r.xml.zst", folder) == report);
  EXPECT_TRUE(Shell("gzip -dc r.xml.gz", folder) == report);
  EXPECT_EQ(Shell("zstd -dc d.xml.zst", folder), design);
  EXPECT_EQ(Shell("gzip -dc d.xml.gz", folder), design);
  EXPECT_EQ(
      Shell("zstd -t -q r.xml.zst d.xml.zst && gzip -t r.xml.gz d.xml.gz && echo sound", folder),
      "sound\n");

  // Shards written as packed partials (and one as text), merged in any order and into any form.
  const char* partials[] = {"p1.part.zst", "p2.part.gz", "p3.part"};
  for (int shard = 1; shard <= 3; ++shard) {
    const auto part = RunHost(batch + " --jobs 1 --shard " + std::to_string(shard) +
                                  "/3 --partial " + partials[shard - 1],
                              folder, folder);
    EXPECT_NE(part.out.find(std::string("Partial: ") + partials[shard - 1]), std::string::npos)
        << part.out << part.err;
  }
  EXPECT_EQ(host::PackingOfStart(ReadFile(work.File("p1.part.zst"))), host::Packing::Zstd);
  EXPECT_EQ(host::PackingOfStart(ReadFile(work.File("p2.part.gz"))), host::Packing::Gzip);
  const auto merged = RunHost(
      "--merge p2.part.gz p3.part p1.part.zst --report m.xml --design md.xml.zst", folder, folder);
  EXPECT_EQ(merged.status, 1) << merged.out << merged.err;
  EXPECT_TRUE(ReadFile(work.File("m.xml")) == report);
  EXPECT_EQ(Shell("zstd -dc md.xml.zst", folder), design);

  const auto compared = RunHost("--compare d.xml d.xml.gz d.xml.zst md.xml.zst", folder, folder);
  EXPECT_EQ(compared.status, 0) << compared.out << compared.err;
  EXPECT_NE(compared.out.find("Column d.xml.zst: d.xml.zst (design Kitchen)\n"), std::string::npos)
      << compared.out;
  // Each user's row holds one time (or "failed") four times over.
  int rows = 0;
  std::istringstream lines(compared.out);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("  UserModel", 0) != 0) continue;
    std::vector<std::string> cells;
    for (std::size_t at = line.find("  ", 2); at != std::string::npos;) {
      const std::size_t from = line.find_first_not_of(' ', at);
      if (from == std::string::npos) break;
      at = line.find("  ", from);
      cells.push_back(line.substr(from, at == std::string::npos ? at : at - from));
    }
    ASSERT_EQ(cells.size(), 4u) << line;
    for (const std::string& cell : cells) EXPECT_EQ(cell, cells[0]) << line;
    ++rows;
  }
  EXPECT_GE(rows, 3) << compared.out;
  EXPECT_NE(compared.out.find("Accommodated in each design"), std::string::npos) << compared.out;
}

// A packed design report or partial cut short at any point, or with a byte changed, is refused
// as damaged, naming the file: a comparison with status 1, a merge with status 2 and no report.
TEST(PackedReports, DamagedPackedFilesAreRefused) {
  ScopedWorkDir work;
  const fs::path folder = work.Path();
  const std::string batch =
      "--batch Data/SceneModels/Kitchen.xml Data/Scenarios/LookAtObject.xml "
      "'Data/UserModels/UserModel6 - Default.usi' 'Data/UserModels/UserModel7 - Older Adult.usi'";
  ASSERT_EQ(RunHost(batch + " --design d.xml --report r.xml", folder, folder).status, 0);
  for (const char* end : {".zst", ".gz"}) {
    std::ofstream(folder / ("d.xml" + std::string(end)), std::ios::binary) << host::Packer::Packed(
        host::PackingOfName(std::string("d.xml") + end), ReadFile(work.File("d.xml")));
    for (int shard = 1; shard <= 2; ++shard)
      ASSERT_EQ(RunHost(batch + " --shard " + std::to_string(shard) + "/2 --partial p" +
                            std::to_string(shard) + ".part" + end,
                        folder, folder)
                    .status,
                0);
  }
  for (const std::string end : {".zst", ".gz"}) {
    const std::string kind = end == ".zst" ? "zstd" : "gzip";
    const std::size_t designSize = fs::file_size(folder / ("d.xml" + end));
    const std::size_t partialSize = fs::file_size(folder / ("p1.part" + end));
    for (double share : {0.0, 0.1, 0.5, 0.9, 1.0}) {
      // From just after the magic number to a byte short of the end.
      const auto at = [&](std::size_t size) {
        return 4 + static_cast<std::size_t>(share * static_cast<double>(size - 5));
      };
      const std::string cutDesign = "cut-d.xml" + end, cutPartial = "cut-p1.part" + end;
      Cut(folder / ("d.xml" + end), folder / cutDesign, at(designSize));
      Cut(folder / ("p1.part" + end), folder / cutPartial, at(partialSize));
      const auto compared = RunHost("--compare d.xml " + cutDesign, folder, folder);
      EXPECT_EQ(compared.status, 1) << end << " " << share;
      EXPECT_NE(compared.err.find("The design report " + cutDesign + " cannot be read: damaged: "),
                std::string::npos)
          << compared.err;
      const auto merged =
          RunHost("--merge " + cutPartial + " p2.part" + end + " --report m.xml", folder, folder);
      EXPECT_EQ(merged.status, 2) << end << " " << share;
      EXPECT_NE(merged.err.find("The partial " + cutPartial + " is damaged: its " + kind +
                                " text is cut short."),
                std::string::npos)
          << merged.err;
      EXPECT_FALSE(fs::exists(folder / "m.xml"));
    }
    // A byte changed in the middle: the frame's own check refuses it.
    std::string changed = ReadFile(work.File("p1.part" + end));
    changed[changed.size() / 2] ^= 0x5a;
    std::ofstream(folder / ("changed" + end), std::ios::binary) << changed;
    const auto merged =
        RunHost("--merge changed" + end + " p2.part" + end + " --report m.xml", folder, folder);
    EXPECT_EQ(merged.status, 2);
    EXPECT_NE(merged.err.find("The partial changed" + end + " is damaged: its " + kind +
                              " text is broken ("),
              std::string::npos)
        << merged.err;
  }
}

}  // namespace
