// A sweep (--vary) of one number of the scene or the scenario, or of whole scene files: the same
// users against every value, the share accommodated at each with its band, the values
// reaching the target share and the paired differences, in one process or in shards merged;
// a wrong --vary refused before any user runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "HostRun.h"
#include "SweepFixture.h"
#include "TestSupport.h"
#include "results/BatchPartial.h"

namespace {

namespace fs = std::filesystem;
using Outcome = vantor::test::HostOutcome;
using vantor::test::ReadFile;
using vantor::test::RunHost;
using vantor::test::ScopedWorkDir;
using vantor::test::SourceDir;
using vantor::test::WriteUserOfStature;

// The shares of one part's curve line ("  ReachHighShelf: 1.6: 3 of 3, ...; 2.0: ..."), in order.
std::vector<int> accommodated(const std::string& out, const std::string& part) {
  std::vector<int> counts;
  const std::size_t line = out.find("\n  " + part + ": ");
  if (line == std::string::npos) return counts;
  const std::string text = out.substr(line, out.find('\n', line + 1) - line);
  const std::regex share(": ([0-9]+) of 3, ");
  for (std::sregex_iterator it(text.begin(), text.end(), share), end; it != end; ++it)
    counts.push_back(std::stoi((*it)[1]));
  return counts;
}

// The kitchen, its scenario and three men of 1.50, 1.75 and 2.00 m, as a batch's arguments.
std::string batchOfThreeMen(const fs::path& folder) {
  WriteUserOfStature(folder / "Short.usi", "1.50");
  WriteUserOfStature(folder / "Middle.usi", "1.75");
  WriteUserOfStature(folder / "Tall.usi", "2.00");
  return "--batch " + vantor::test::CopyKitchen(folder) + " Short.usi Middle.usi Tall.usi";
}

bool variantScenesLeft(const fs::path& folder) {
  for (const fs::directory_entry& entry : fs::directory_iterator(folder))
    if (entry.path().filename().string().find("-variant-") != std::string::npos) return true;
  return false;
}

// The highest shelf (the wall shelf's posAbs.z) that the raised wrist of each of the three men
// reaches, with a margin: a man of 1.50 m reaches it up to 1.75 m and misses it from 1.80 m, one
// of 1.75 m up to 2.05 m and from 2.10 m, one of 2.00 m up to 2.30 m and from 2.35 m (his arm
// rises towards the wall from the place the scenario puts him, so that his reach grows a little
// less than with his stature).
const double kHighestReached[] = {1.75, 2.05, 2.30};

// How many of the three men reach the shelf at the height.
int menReaching(double height) {
  int men = 0;
  for (double highest : kHighestReached) men += height <= highest ? 1 : 0;
  return men;
}

// Three men of known statures reach for the wall shelf at four heights, each between two of their
// reaches: all three, two, one and none reach it, whatever order the heights are given in. Each
// height's batch writes its own design report; the curve, the heights that accommodate the target
// share with the highest of their run from the low end, and the paired difference of each height
// from the one before close the terminal.
TEST(VariantSweep, TheShareAccommodatedFallsAsTheShelfRises) {
  ScopedWorkDir work;
  const fs::path folder = work.Path();
  const std::string batch = batchOfThreeMen(folder);
  const std::vector<std::string> heights = {"1.6", "1.95", "2.2", "2.6"};
  std::vector<int> staircase;
  for (const std::string& height : heights) staircase.push_back(menReaching(std::stod(height)));
  ASSERT_EQ(staircase, (std::vector<int>{3, 2, 1, 0}));

  const Outcome rising =
      RunHost(batch + " --vary wallShelf+jar@posAbs.z=1.6,1.95,2.2,2.6 --limit 3", folder, folder);
  ASSERT_EQ(rising.status, 0) << rising.out << rising.err;
  EXPECT_NE(rising.out.find("Variant 1 of 4: wallShelf+jar@posAbs.z = 1.6\n"), std::string::npos);
  EXPECT_NE(rising.out.find("Variant 4 of 4: wallShelf+jar@posAbs.z = 2.6\n"), std::string::npos);
  const std::size_t curve = rising.out.find(
      "Accommodated at each value of wallShelf+jar@posAbs.z (the scene gives 2.04), with the 95 % "
      "band "
      "(Wilson):\n");
  ASSERT_NE(curve, std::string::npos) << rising.out;
  const std::string last = rising.out.substr(curve);
  EXPECT_EQ(accommodated(last, "ReachHighShelf"), staircase) << last;
  EXPECT_EQ(accommodated(last, "ReachHighShelf/reachShelf"), staircase) << last;
  EXPECT_NE(last.find("  ReachHighShelf: 1.6: 3 of 3, 100.0 % (43.9 % to 100.0 %); 1.95: 2 of 3, "),
            std::string::npos)
      << last;
  // Only all three men are 95 % of them: the lowest shelf, where the curve rises to.
  EXPECT_NE(last.find("    values that accommodate 95 %: 1.6\n"
                      "    the run of them from 1.6, where the curve rises to, ends at 1.6\n"),
            std::string::npos)
      << last;
  // Each step up loses one man, and no man reaches a higher shelf only.
  EXPECT_NE(last.find("    2.6 against 2.2: -33.3 points (-79.2 points to +29.1 points); 0 succeed "
                      "only at 2.6, 1 only at 2.2\n"),
            std::string::npos)
      << last;
  // A taller man reaches wherever a shorter one does.
  for (const std::string& height : heights) {
    SCOPED_TRACE(height);
    const std::string design = ReadFile((folder / ("DesignReport-" + height + ".xml")).string());
    ASSERT_NE(design.find("<DesignReport "), std::string::npos);
    const auto succeeded = [&](const std::string& user) {
      const std::size_t at = design.find("<Result VUM=\"" + user + "\"");
      return at != std::string::npos &&
             design.substr(at, design.find('\n', at) - at).find("Failed") == std::string::npos;
    };
    const int reaching = menReaching(std::stod(height));
    EXPECT_EQ(succeeded("Short"), reaching >= 3);
    EXPECT_EQ(succeeded("Middle"), reaching >= 2);
    EXPECT_EQ(succeeded("Tall"), reaching >= 1);
    EXPECT_TRUE(fs::exists(folder / ("SimulationReport-" + height + ".xml")));
  }
  EXPECT_FALSE(variantScenesLeft(folder));

  // Given from the highest down, the run from the low end ends at the same height, the highest
  // that accommodates the target: two men of three (66.7 %) are 60 %. The sweep's --html draws
  // the curves; each value's batch writes its page beside it.
  const Outcome falling = RunHost(batch +
                                      " --vary wallShelf+jar@posAbs.z=2.6,2.2,1.95,1.6 --limit 3 "
                                      "--target 60 --design d.xml --html s.html",
                                  folder, folder);
  ASSERT_EQ(falling.status, 0) << falling.err;
  const std::size_t fallingCurve = falling.out.find("Accommodated at each value");
  ASSERT_NE(fallingCurve, std::string::npos) << falling.out;
  EXPECT_EQ(accommodated(falling.out.substr(fallingCurve), "ReachHighShelf"),
            std::vector<int>(staircase.rbegin(), staircase.rend()))
      << falling.out;
  EXPECT_NE(falling.out.find("    values that accommodate 60 %: 1.95, 1.6\n"
                             "    the run of them from 1.6, where the curve rises to, ends at "
                             "1.95\n"),
            std::string::npos)
      << falling.out;
  EXPECT_TRUE(fs::exists(folder / "d-2.6.xml"));
  EXPECT_NE(falling.out.find("Sweep page: "), std::string::npos) << falling.out;
  const std::string page = ReadFile((folder / "s.html").string());
  EXPECT_NE(page.find("data-part=\"ReachHighShelf\""), std::string::npos) << page;
  EXPECT_NE(page.find("The run of them from 1.6, where the curve rises to, ends at 1.95.</p>"),
            std::string::npos);
  EXPECT_TRUE(fs::exists(folder / "s-1.6.html"));
}

struct Refused {
  const char* name;
  const char* arguments;  // after the batch's scene, scenario and user
  const char* saying;
};

// A variation naming an element that no file of the scene and the scenario holds or that two
// hold, an attribute the element lacks, no values or a value that is not a number, and a sweep of
// a scene file that is no scene are refused with the reason and status 2 before any user runs,
// leaving no variant scene file behind.
TEST(VariantSweep, VariationsOfNoOrTwoElementsNoAttributeOrNoNumbersAreRefused) {
  ScopedWorkDir work;
  const fs::path folder = work.Path();
  const std::string kitchen = vantor::test::CopyKitchen(folder);
  WriteUserOfStature(folder / "Middle.usi", "1.75");
  const std::string scenario =
      "'" + (fs::path(SourceDir()) / "Data/Scenarios/ReachHighShelf.xml").string() + "'";
  const Refused cases[] = {
      {"NameMatchingNothing", "--vary wallShelve@posAbs.z=2",
       "ReachHighShelf.xml is named \"wallShelve\"."},
      {"NameMatchingTwo", "--vary RightPalm@posRel.z=1",
       "ReachHighShelf.xml are named \"RightPalm\": name the one meant"},
      {"NoValues", "--vary wallShelf+jar@posAbs.z=", "gives no values"},
      {"NotANumber", "--vary wallShelf+jar@posAbs.z=1.8,two", "the value \"two\" is not a number"},
      {"NoAttribute", "--vary wallShelf@height=2", "has no attribute \"height\""},
  };
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome outcome =
        RunHost("--batch " + kitchen + " Middle.usi " + c.arguments, folder, folder);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_NE(outcome.err.find(c.saying), std::string::npos) << outcome.err;
    EXPECT_EQ(outcome.out.find("running"), std::string::npos) << outcome.out;
  }
  // A scene file that is no scene (here the scenario given twice).
  const Outcome notScene = RunHost(
      "--batch " + scenario + " " + scenario + " Middle.usi --vary wallShelf+jar@posAbs.z=2",
      folder, folder);
  EXPECT_EQ(notScene.status, 2);
  EXPECT_NE(
      notScene.err.find("ReachHighShelf.xml is not a scene: its root element is not \"scene\""),
      std::string::npos)
      << notScene.err;
  EXPECT_FALSE(variantScenesLeft(folder));
  EXPECT_FALSE(fs::exists(folder / "DesignReport-2.xml"));
}

// A sweep's options that do not go together (--vary twice, --shard without --partial, a shard's
// page, a target above 100 %, the sweep's page or curve table over the scene) are refused with the
// reason and status 2 before any user runs; so is the variant a sweep hands its own batches, which
// is no option of the command line: a batch given it as one would report itself as another scene's
// sweep, and a merge of such partials would draw the curve of a sweep that never ran.
TEST(VariantSweep, OptionsThatDoNotGoTogetherAndASweepsOwnAreRefused) {
  ScopedWorkDir work;
  const fs::path folder = work.Path();
  const std::string batch = "--batch " + vantor::test::CopyKitchen(folder) + " Middle.usi";
  WriteUserOfStature(folder / "Middle.usi", "1.75");
  const Refused cases[] = {
      {"TwoSweeps", "--vary wallShelf+jar@posAbs.z=2 --vary wallShelf@posAbs.y=1",
       "--vary is given twice"},
      {"ShardWithoutPartial", "--vary wallShelf+jar@posAbs.z=2 --shard 1/2",
       "--shard needs --partial"},
      {"ShardWithPage", "--vary wallShelf+jar@posAbs.z=2 --shard 1/2 --partial p --html p.html",
       "--html and --csv go with vantor-sim --merge"},
      {"TargetAbove100", "--vary wallShelf+jar@posAbs.z=2 --target 120",
       "--target \"120\" is not a share in percent"},
      {"PageOverTheScene", "--vary wallShelf+jar@posAbs.z=2 --html Kitchen.xml",
       "The sweep page Kitchen.xml would overwrite Kitchen.xml, a file the sweep reads"},
      {"CurveTableOverTheScene", "--vary wallShelf+jar@posAbs.z=2 --csv Kitchen.xml",
       "The sweep table Kitchen.xml would overwrite Kitchen.xml, a file the sweep reads"},
      {"SweepsVariant",
       "--limit 1 --shard 1/1 --partial forged.part --sweep-variant '11:Kitchen.xml 5:x.xml "
       "22:wallShelf+jar@posAbs.z 4:2.04 1:0 1:0 3:2.2 3:1.4 '",
       "usage: vantor-sim --batch"},
  };
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome outcome = RunHost(batch + " " + c.arguments, folder, folder);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_NE(outcome.err.find(c.saying), std::string::npos) << outcome.err;
    EXPECT_EQ(outcome.out.find("running"), std::string::npos) << outcome.out;
  }
  EXPECT_FALSE(fs::exists(folder / "forged.part"));
  // Nor does the merge of one variant's partials take a command of its own.
  const Outcome plain =
      RunHost(batch + " --limit 1 --shard 1/1 --partial plain.part", folder, folder);
  ASSERT_EQ(plain.status, 0) << plain.out << plain.err;
  const Outcome merged = RunHost("--merge-variant plain.part", folder, folder);
  EXPECT_NE(merged.status, 0) << merged.out;
  EXPECT_EQ(merged.out.find("Merge: "), std::string::npos) << merged.out;
  EXPECT_FALSE(fs::exists(folder / "DesignReport.xml"));
}

// The rows of a CSV file, each split at its commas (the tables' fields here hold no comma), without
// their CRLF ends.
std::vector<std::vector<std::string>> csvRows(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> fields;
    std::size_t from = 0;
    for (std::size_t comma; (comma = line.find(',', from)) != std::string::npos; from = comma + 1)
      fields.push_back(line.substr(from, comma - from));
    fields.push_back(line.substr(from));
    rows.push_back(fields);
  }
  return rows;
}

// A share written in the table as the terminal writes it, in percent or points with one decimal.
std::string oneDecimal(const std::string& field, bool sign) {
  char text[32];
  std::snprintf(text, sizeof text, sign ? "%+.1f" : "%.1f", std::stod(field) * 100.0);
  return text;
}

// A sweep with --csv writes the curve as a table at the name given, each value's table beside it:
// its rows say what the terminal's curve lines say, per scenario and task, each value's share with
// its band and its paired difference from the value before with its interval. Each value's table
// names its value in a first column on every row.
TEST(VariantSweep, TheCurveTableSaysWhatTheCurveLinesSayAndEachValuesTableNamesItsValue) {
  ScopedWorkDir work;
  const fs::path folder = work.Path();
  const std::string batch = batchOfThreeMen(folder);
  const Outcome sweep = RunHost(
      batch + " --vary wallShelf+jar@posAbs.z=1.6,1.95,2.2 --limit 3 --csv t.csv", folder, folder);
  ASSERT_EQ(sweep.status, 0) << sweep.out << sweep.err;
  EXPECT_NE(sweep.out.find("Sweep table: t.csv\n"), std::string::npos) << sweep.out;
  const std::vector<std::vector<std::string>> rows = csvRows(ReadFile((folder / "t.csv").string()));
  ASSERT_EQ(rows.size(), 7u) << ReadFile((folder / "t.csv").string());
  EXPECT_EQ(rows[0], (std::vector<std::string>{"scenario", "task", "value", "users", "accommodated",
                                               "share", "ci_low", "ci_high", "against",
                                               "difference", "difference_low", "difference_high"}));
  // The terminal's lines rebuilt from the table's rows: a part's shares, then its differences.
  std::string lines;
  for (std::size_t r = 1; r < rows.size(); r += 3) {
    const std::string part = rows[r][0] + (rows[r][1].empty() ? "" : "/" + rows[r][1]);
    lines += "  " + part + ":";
    for (std::size_t v = r; v < r + 3; ++v) {
      ASSERT_EQ(rows[v].size(), 12u);
      ASSERT_EQ(rows[v][0] + (rows[v][1].empty() ? "" : "/" + rows[v][1]), part);
      lines += std::string(v == r ? " " : "; ") + rows[v][2] + ": " + rows[v][4] + " of " +
               rows[v][3] + ", " + oneDecimal(rows[v][5], false) + " % (" +
               oneDecimal(rows[v][6], false) + " % to " + oneDecimal(rows[v][7], false) + " %)";
    }
    lines += "\n";
    EXPECT_EQ(rows[r][8] + rows[r][9] + rows[r][10] + rows[r][11], "");
    for (std::size_t v = r + 1; v < r + 3; ++v) {
      EXPECT_EQ(rows[v][8], rows[v - 1][2]);
      lines += "    " + rows[v][2] + " against " + rows[v][8] + ": " +
               oneDecimal(rows[v][9], true) + " points (" + oneDecimal(rows[v][10], true) +
               " points to " + oneDecimal(rows[v][11], true) + " points);";
    }
  }
  // The terminal's lines with what the table does not hold (the values that accommodate the
  // target, the users who succeed at one value only) left out.
  std::string said;
  std::istringstream out(sweep.out.substr(sweep.out.find("Accommodated at each value")));
  std::string line;
  std::getline(out, line);
  while (std::getline(out, line) && line.compare(0, 2, "  ") == 0) {
    if (line.find(" against ") != std::string::npos)
      said += line.substr(0, line.find(';') + 1);
    else if (line.compare(0, 4, "    ") != 0)
      said += line + "\n";
  }
  EXPECT_EQ(lines, said) << sweep.out;
  EXPECT_NE(said.find("  ReachHighShelf/reachShelf: 1.6: 3 of 3"), std::string::npos) << said;

  for (const std::string height : {"1.6", "1.95", "2.2"}) {
    SCOPED_TRACE(height);
    const std::vector<std::vector<std::string>> table =
        csvRows(ReadFile((folder / ("t-" + height + ".csv")).string()));
    ASSERT_GT(table.size(), 4u);
    EXPECT_EQ(table[0][0], "variant");
    EXPECT_EQ(table[0][1], "scenario");
    for (std::size_t r = 1; r < table.size(); ++r)
      EXPECT_EQ(table[r][0], "wallShelf+jar@posAbs.z=" + height) << r;
  }
}

// The sweep's outputs in the folder: each variant's and the sweep page, by name.
std::vector<std::string> filesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The terminal's curve lines, up to the line naming the page.
std::string curveLines(const std::string& out) {
  const std::size_t from = out.find("Accommodated at each value");
  if (from == std::string::npos) return std::string();
  return out.substr(from, out.find("Sweep page: ", from) - from);
}

std::string replaced(std::string text, const std::string& what, const std::string& with) {
  const std::size_t at = text.find(what);
  if (at != std::string::npos) text.replace(at, what.size(), with);
  return text;
}

// The sweep run as two shards, each writing a partial per variant, and merged: every variant's
// outputs, the sweep page and the curve lines are those of the sweep in one process, byte for
// byte. Partials that do not make one whole sweep are refused before any report is written.
TEST(VariantSweep, ShardsMergedEqualTheSweepInOneProcess) {
  ScopedWorkDir work;
  const fs::path folder = work.Path();
  const std::string batch = batchOfThreeMen(folder);
  const std::string vary = " --vary wallShelf+jar@posAbs.z=1.5,2.4 --limit 3";
  // Every output, each in the folder given.
  const auto outputsIn = [](const std::string& to) {
    return " --report " + to + "/R.xml --design " + to + "/D.xml --html " + to + "/P.html --csv " +
           to + "/T.csv";
  };
  fs::create_directory(folder / "one");
  fs::create_directory(folder / "merged");

  const Outcome whole = RunHost(batch + vary + " --target 60" + outputsIn("one"), folder, folder);
  ASSERT_EQ(whole.status, 0) << whole.out << whole.err;
  for (const char* shard : {"1", "2"}) {
    const Outcome part = RunHost(
        batch + vary + " --shard " + std::string(shard) + "/2 --partial part-" + shard + ".part",
        folder, folder);
    ASSERT_EQ(part.status, 0) << part.out << part.err;
    EXPECT_EQ(part.out.find("Accommodated"), std::string::npos) << part.out;
  }
  const std::string parts = " part-1-1.5.part part-2-1.5.part part-1-2.4.part part-2-2.4.part";
  const Outcome merged =
      RunHost("--merge" + parts + " --target 60" + outputsIn("merged"), folder, folder);
  ASSERT_EQ(merged.status, 0) << merged.out << merged.err;

  const std::vector<std::string> names = filesIn(folder / "one");
  EXPECT_EQ(names, (std::vector<std::string>{"D-1.5.xml", "D-2.4.xml", "P-1.5.html", "P-2.4.html",
                                             "P.html", "R-1.5.xml", "R-2.4.xml", "T-1.5.csv",
                                             "T-2.4.csv", "T.csv"}));
  EXPECT_EQ(filesIn(folder / "merged"), names);
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(ReadFile((folder / "one" / name).string()) ==
                ReadFile((folder / "merged" / name).string()));
  }
  ASSERT_FALSE(curveLines(whole.out).empty()) << whole.out;
  EXPECT_EQ(curveLines(merged.out), curveLines(whole.out));
  // The page and the reports name the scene the sweep varies, not its variants' files.
  EXPECT_EQ(ReadFile((folder / "one/P-1.5.html").string()).find("-variant-"), std::string::npos);

  // A variant no partial holds, partials of another sweep, a batch's partial among a sweep's.
  const std::string first = ReadFile((folder / "part-1-2.4.part").string());
  std::ofstream(folder / "other-values.part")
      << host::SealedPartial(replaced(first, "3:2.4 ", "3:2.7 "));
  const std::size_t sweepLine = first.find("\nsweep ");
  ASSERT_NE(sweepLine, std::string::npos);
  std::ofstream(folder / "plain.part") << host::SealedPartial(
      first.substr(0, sweepLine + 1) + first.substr(first.find('\n', sweepLine + 1) + 1));
  const Refused refusals[] = {
      {"MissingVariant", " part-1-1.5.part part-2-1.5.part",
       "The variant wallShelf+jar@posAbs.z = 2.4 (2 of 2) is missing: none of the partials given "
       "holds it."},
      {"AnotherSweep", " part-1-1.5.part part-2-1.5.part other-values.part part-2-2.4.part",
       "The partial other-values.part is of another design sweep than part-1-1.5.part: its "
       "values differ."},
      {"BatchAmongSweep", " part-1-1.5.part plain.part",
       "The partial plain.part is of a batch of one scene, not of a design sweep"},
      {"SweepAmongBatch", " plain.part part-2-2.4.part",
       "part-2-2.4.part is of another batch than plain.part: its design sweep differs."},
      {"TargetForABatch", " plain.part --target 50",
       "plain.part is of a batch of one scene, not of a design sweep: --target goes with"},
      {"LaterVariantLacksAShard", " part-1-1.5.part part-2-1.5.part part-1-2.4.part",
       "The partials of the variant wallShelf+jar@posAbs.z = 2.4 (2 of 2) do not make one whole "
       "batch: Shard 2 of 2 is missing: none of the partials given holds it. No report is "
       "written."},
      {"LaterVariantRepeatsAShard",
       " part-1-1.5.part part-2-1.5.part part-1-2.4.part part-2-2.4.part again-2-2.4.part",
       "The partials of the variant wallShelf+jar@posAbs.z = 2.4 (2 of 2) do not make one whole "
       "batch: The partial again-2-2.4.part repeats shard 2 of 2, which part-2-2.4.part holds."},
  };
  fs::copy_file(folder / "part-2-2.4.part", folder / "again-2-2.4.part");
  for (const Refused& c : refusals) {
    SCOPED_TRACE(c.name);
    fs::remove_all(folder / "merged");
    fs::create_directory(folder / "merged");
    const Outcome outcome = RunHost(
        "--merge" + std::string(c.arguments) + " --report merged/R.xml --design merged/D.xml",
        folder, folder);
    EXPECT_EQ(outcome.status, 2) << outcome.out;
    EXPECT_NE(outcome.err.find(c.saying), std::string::npos) << outcome.err;
    EXPECT_TRUE(filesIn(folder / "merged").empty())
        << ::testing::PrintToString(filesIn(folder / "merged"));
  }
}

// A list of whole scene files: the same users against each, the curve's labels the files as given,
// each variant's outputs named after its file; a file that is missing or no scene is refused
// before any user runs.
TEST(VariantSweep, AListOfSceneFiles) {
  ScopedWorkDir work;
  const fs::path folder = work.Path();
  vantor::test::CopyKitchen(folder);
  const std::string scenario =
      "'" + (fs::path(SourceDir()) / "Data/Scenarios/ReachHighShelf.xml").string() + "'";
  WriteUserOfStature(folder / "Middle.usi", "1.75");
  WriteUserOfStature(folder / "Tall.usi", "2.00");
  // The kitchen with its wall shelf out of everyone's reach.
  const std::string kitchen = ReadFile((folder / "Kitchen.xml").string());
  const std::size_t shelf = kitchen.find("name=\"wallShelf\"");
  ASSERT_NE(shelf, std::string::npos);
  const std::size_t position = kitchen.find("posAbs=\"", shelf);
  ASSERT_NE(position, std::string::npos);
  std::string high = kitchen;
  const std::size_t z = high.rfind(',', high.find('"', position + 8));
  high.replace(z + 1, high.find('"', z) - z - 1, " 3.5");
  std::ofstream(folder / "HighShelf.xml") << high;
  std::ofstream(folder / "NotXml.xml") << "a shelf";

  const Outcome swept = RunHost("--batch " + scenario +
                                    " Middle.usi Tall.usi --vary scene=Kitchen.xml,HighShelf.xml "
                                    "--limit 3 --html S.html",
                                folder, folder);
  ASSERT_EQ(swept.status, 0) << swept.out << swept.err;
  EXPECT_NE(swept.out.find("Variant 2 of 2: scene = HighShelf.xml\n"), std::string::npos);
  EXPECT_NE(swept.out.find("Accommodated with each scene file, with the 95 % band (Wilson):\n"
                           "  ReachHighShelf: Kitchen.xml: 2 of 2, "),
            std::string::npos)
      << swept.out;
  EXPECT_NE(swept.out.find("; HighShelf.xml: 0 of 2, "), std::string::npos) << swept.out;
  for (const char* file : {"DesignReport-Kitchen.xml", "DesignReport-HighShelf.xml",
                           "SimulationReport-HighShelf.xml", "S-Kitchen.html", "S.html"})
    EXPECT_TRUE(fs::exists(folder / file)) << file;
  EXPECT_NE(ReadFile((folder / "S.html").string()).find("Kitchen.xml, HighShelf.xml"),
            std::string::npos);

  const Refused cases[] = {
      {"Missing", "scene=Kitchen.xml,Gone.xml", "the scene file Gone.xml cannot be read"},
      {"NotXml", "scene=Kitchen.xml,NotXml.xml",
       "The scene file NotXml.xml is not a scene: Error document empty."},
      {"NotAScene", "scene=Kitchen.xml,Middle.usi",
       "Middle.usi is not a scene: its root element is not \"scene\""},
      {"Twice", "scene=Kitchen.xml,Kitchen.xml", "the scene file Kitchen.xml is given twice"},
      {"None", "scene=", "gives no scene files"},
      {"OneName", "scene=Kitchen.xml,one/Kitchen.xml", "two scene files are named Kitchen"},
  };
  fs::create_directory(folder / "one");
  fs::copy_file(folder / "Kitchen.xml", folder / "one/Kitchen.xml");
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome outcome =
        RunHost("--batch " + scenario + " Middle.usi --vary " + c.arguments, folder, folder);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_NE(outcome.err.find(c.saying), std::string::npos) << outcome.err;
    EXPECT_EQ(outcome.out.find("running"), std::string::npos) << outcome.out;
  }
}

// A number of the scenario: the time the user is given to reach the shelf (the kitchen's shelf
// lowered so that the user reaches it in time), found in the scenario rather than the scene; each
// variant runs a copy of the scenario, and no copy is left.
TEST(VariantSweep, ANumberOfTheScenario) {
  ScopedWorkDir work;
  const fs::path folder = work.Path();
  vantor::test::CopyKitchen(folder);
  std::string kitchen = ReadFile((folder / "Kitchen.xml").string());
  const std::string height = "posAbs=\"-2.84,0.4,2.04\"";
  const std::size_t shelf = kitchen.find(height);
  ASSERT_NE(shelf, std::string::npos);
  kitchen.replace(shelf, height.size(), "posAbs=\"-2.84,0.4,1.50\"");
  // The jar on it goes down with it.
  const std::string jar = "posAbs=\"-2.7425,0.4,2.125\"";
  ASSERT_NE(kitchen.find(jar), std::string::npos);
  kitchen.replace(kitchen.find(jar), jar.size(), "posAbs=\"-2.7425,0.4,1.585\"");
  std::ofstream(folder / "Kitchen.xml") << kitchen;
  const fs::path scenarios = fs::path(SourceDir()) / "Data" / "Scenarios";
  fs::copy_file(scenarios / "ReachHighShelf.usi", folder / "ReachHighShelf.usi");
  std::string scenario = ReadFile((scenarios / "ReachHighShelf.xml").string());
  const std::size_t condition =
      scenario.find("<condition type=\"TimeSinceTaskStarted_GreaterThan\"");
  ASSERT_NE(condition, std::string::npos);
  scenario.insert(condition + 10, " name=\"giveUp\"");
  std::ofstream(folder / "ReachHighShelf.xml") << scenario;
  WriteUserOfStature(folder / "Tall.usi", "2.00");

  const Outcome swept = RunHost(
      "--batch Kitchen.xml ReachHighShelf.xml Tall.usi --vary giveUp@param1=0.1,10 --limit 3",
      folder, folder);
  ASSERT_EQ(swept.status, 0) << swept.out << swept.err;
  EXPECT_NE(swept.out.find("Variant 2 of 2: giveUp@param1 = 10, the scenario's own\n"),
            std::string::npos)
      << swept.out;
  EXPECT_NE(swept.out.find("Accommodated at each value of giveUp@param1 (the scenario gives 10), "
                           "with the 95 % band (Wilson):\n  ReachHighShelf: 0.1: 0 of 1, 0.0 % "),
            std::string::npos)
      << swept.out;
  EXPECT_NE(swept.out.find("; 10: 1 of 1, 100.0 % "), std::string::npos) << swept.out;
  EXPECT_FALSE(variantScenesLeft(folder));
  // The reports name the scenario the sweep varies, not its copy.
  EXPECT_EQ(ReadFile((folder / "DesignReport-10.xml").string()).find("-variant-"),
            std::string::npos);
}

}  // namespace
