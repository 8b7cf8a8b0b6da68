// A user's text in the simulation report laid out in columns, as a partial packs it: the columns
// rebuild every text byte for byte (lines of another form than a sample's stay as they are), pack
// to a fraction of the text, and columns that are not of their form are refused with the reason.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "results/ReportColumns.h"

namespace {

// A joint's text in the report with its samples, as the report writes it.
std::string Joint(const std::string& name, const std::vector<std::string>& samples) {
  std::string text = "\t\t\t<JointSession idx=\"0\" jointName=\"" + name + "\">\n";
  text += "\t\t\t\t<SessionData numData=\"" + std::to_string(samples.size()) +
          "\" numStatsPerData=\"7\">\n\t\t\t\t\t<Data>\n";
  for (const std::string& sample : samples) text += "\t\t\t\t\t\t" + sample + ",\n";
  return text + "\t\t\t\t\t</Data>\n\t\t\t\t</SessionData>\n\t\t\t</JointSession>\n";
}

// The samples of a joint over `count` tenths of a second, printed as the report prints them: its
// torque and potential energy swing, its kinetic energy is 0, so its mechanical energy is the
// potential one.
std::vector<std::string> Samples(int count, double phase) {
  std::vector<std::string> samples;
  const auto printed = [](double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return std::string(text);
  };
  for (int i = 0; i < count; ++i) {
    const std::string energy = printed(std::cos(0.21 * i + phase) * 0.43);
    samples.push_back(printed(i / 10.0) + ", " + printed(std::sin(0.3 * i + phase) * 12.7) + ", " +
                      printed(0.8 + 0.2 * std::sin(0.1 * i)) + ", 0, 0, " + energy + ", " + energy);
  }
  return samples;
}

std::string Rebuilt(const std::string& columns, std::size_t maxSize = 1 << 24) {
  std::string text, why;
  EXPECT_TRUE(host::ReportFromColumns(columns, maxSize, text, why)) << why;
  return text;
}

std::size_t PackedSize(const std::string& text) {
  uLongf size = compressBound(text.size());
  std::string packed(size, '\0');
  compress2(reinterpret_cast<Bytef*>(&packed[0]), &size,
            reinterpret_cast<const Bytef*>(text.data()), text.size(), Z_BEST_COMPRESSION);
  return size;
}

// Every text comes back byte for byte: samples of every joint, joints of other widths or without
// samples, and lines that only look like samples (an empty number, a number starting as a
// reference, a line of another width, a missing comma, a tab too many) left in the skeleton.
TEST(ReportColumns, EveryTextRebuildsByteForByte) {
  std::string user = "\t<UserStats user=\"a &lt;b&gt;\">\n";
  for (int joint = 0; joint < 10; ++joint)
    user += Joint("Joint" + std::to_string(joint), Samples(100, 0.7 * joint));
  user += "\t</UserStats>\n";
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"a user", user},
      {"no text", ""},
      {"no samples", Joint("Neck", {})},
      {"widths differ", Joint("A", {"1, 2, 3", "1, 2"}) + Joint("B", {"4", "5"})},
      {"an empty number", Joint("A", {"1, 2", "1, , 2"})},
      {"a reference's look", Joint("A", {"=1, 2", "^, 2"}) + Joint("B", {"1, =0"})},
      {"no last comma", "\t\t\t\t\t<Data>\n\t\t\t\t\t\t1, 2\n"},
      {"a tab too many", "\t\t\t\t\t<Data>\n\t\t\t\t\t\t\t1, 2,\n"},
      {"unclosed data", "x\t\t\t\t\t<Data>\n\t\t\t\t\t\t1, 2,\n\t\t\t\t\t<Data>\n"},
      {"no line end", "\t\t\t\t\t<Data>\n\t\t\t\t\t\t1, 2,"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Rebuilt(host::ReportColumns(c.second)), c.second) << c.first;
  // Times the same as the joint's before, and energies the same as another column, are written
  // once: the columns pack to less than half of what the text packs to.
  EXPECT_LT(PackedSize(host::ReportColumns(user)) * 2, PackedSize(user));
}

// Columns that are not of their form are refused with what is wrong, and a text longer than the
// bound is not made.
TEST(ReportColumns, ColumnsOfAnotherFormAreRefused) {
  const std::string two = Joint("A", {"1, 2", "3, 4"}) + Joint("B", {"1, 5", "3, 6"});
  const std::string columns = host::ReportColumns(two);
  ASSERT_EQ(columns.substr(0, columns.find("skeleton")), "columns 2\n2 2\n2 2\n1 3\n^\n2 4\n5 6\n");
  const std::string skeleton = columns.substr(columns.find("skeleton"));
  struct Case {
    const char* name;
    std::string columns;
    std::size_t maxSize;
    std::string why;
  };
  const std::vector<Case> cases = {
      {"as written", columns, two.size(), ""},
      {"one byte too long", columns, two.size() - 1, "a text longer than "},
      {"not columns", "rows 2\n", 100, "\"columns\" expected"},
      {"a number short", "columns 2\n2 2\n2 2\n1\n^\n2 4\n5 6\n" + skeleton, 100,
       "a column of other than 2 numbers"},
      {"a number more", "columns 2\n2 2\n2 2\n1 3 5\n^\n2 4\n5 6\n" + skeleton, 100,
       "a column of other than 2 numbers"},
      {"a later column", "columns 2\n2 2\n2 2\n=1\n^\n2 4\n5 6\n" + skeleton, 100,
       "a reference to no earlier column"},
      {"nothing before", "columns 2\n2 2\n2 2\n^\n1 3\n2 4\n5 6\n" + skeleton, 100,
       "a reference to no column of the element before"},
      {"rows differ", "columns 2\n2 2\n3 2\n1 3\n^\n2 4\n5 6 7\n" + skeleton, 100,
       "a reference to no column of the element before"},
      {"an element without columns", "columns 1\n2 0\n" + skeleton, 100,
       "an element without columns"},
      {"more elements than bytes", "columns 99999\n", 100, "more elements than the text holds"},
      {"more columns than bytes", "columns 1\n1 999999\n", 100, "more columns than the text holds"},
      {"no skeleton", columns.substr(0, columns.find("skeleton")), 100, "cut short"},
      {"an element more", "columns 1\n2 2\n1 3\n2 4\n" + skeleton, 1000,
       "more elements in the skeleton than columns for them"},
      {"an element less", "columns 3\n2 2\n2 2\n0 0\n1 3\n^\n2 4\n5 6\n" + skeleton, 1000,
       "fewer elements in the skeleton than columns for them"},
  };
  for (const Case& c : cases) {
    std::string text, why;
    EXPECT_EQ(host::ReportFromColumns(c.columns, c.maxSize, text, why), c.why.empty()) << c.name;
    EXPECT_EQ(why.substr(0, c.why.size()), c.why) << c.name;
    if (c.why.empty()) {
      EXPECT_EQ(text, two);
    }
    if (c.why.compare(0, 6, "a text") == 0) {
      EXPECT_TRUE(text.empty()) << c.name;
    }
  }
}

}  // namespace
