#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Human/Cognition/CognitiveACTR_ModelLocate.h"
#include "Human/Cognition/CognitiveACTR_ModelRead.h"
#include "ScratchFolder.h"

namespace {

using cognitiontest::ReadFile;
using cognitiontest::ScratchFolder;

const std::filesystem::path kGolden = std::filesystem::path(TEST_FIXTURES_DIR) / "interfaceuse";

// The value rows of a parameter block, one "name value" per row.
std::vector<std::string> Rows(const std::string& block) {
  std::vector<std::string> rows;
  std::string::size_type pos = 0;
  while ((pos = block.find("\n\t", pos)) != std::string::npos) {
    pos += 2;
    rows.push_back(block.substr(pos, block.find('\n', pos) - pos));
  }
  return rows;
}

TEST(CognitiveModel, ParameterBlockWritesEveryDefaultRowWithTheUsersValues) {
  const std::vector<std::string> rows = Rows(CognitiveACTR_Model::ParameterBlock(
      {":egs", ":ga", ":no-such-parameter", ":dat"}, {"0,3", "2", "7", "0.06"}));
  ASSERT_EQ(rows.size(), 29u);
  EXPECT_EQ(rows[0], ":sound-decay-time 3");
  EXPECT_EQ(rows[13], ":dat 0.06");
  EXPECT_EQ(rows[14], ":egs 0.3");  // the first comma becomes the decimal point
  EXPECT_EQ(rows[15], ":ga 2");     // the first row of a doubled name takes the value...
  EXPECT_EQ(rows[25], ":ga 1");     // ...the second keeps its default
  EXPECT_EQ(rows[28], ":syllable-rate 0.15");
  for (const std::string& row : rows) EXPECT_EQ(row.find("no-such"), std::string::npos);
  // Without user values the block is the default table.
  EXPECT_EQ(Rows(CognitiveACTR_Model::ParameterBlock({}, {}))[6], ":motor-initiation-time 0.5");
}

TEST(CognitiveModel, ReadingModelLaysOutItsWordsAndTheirOrder) {
  CognitiveACTR_ModelRead model("a_bc", 100, 120, 0, 40, "_");
  std::vector<std::string> words;
  std::vector<int> x;
  int y = 0;
  model.LayOutWords(words, x, y);
  EXPECT_EQ(words, (std::vector<std::string>{"a", "bc"}));
  EXPECT_EQ(x, (std::vector<int>{20, 31}));
  EXPECT_EQ(y, 110);
  EXPECT_EQ(model.WordOrderBlock(),
            "\n(wordOrd1 isa word-order first WORD_ID_1 second WORD_ID_2 isLastWordInLine FALSE)"
            "\n(wordOrd2 isa word-order first WORD_ID_2 END isLastWordInLine TRUE)"
            "\n\n(goal isa read-words startWord WORD_ID_1 endWord WORD_ID_2 state start))");
  EXPECT_NE(model.StimulusBlock().find("(add-text-to-exp-window :text letter2 :x 31 :y 110)"),
            std::string::npos);
  EXPECT_EQ(model.GetType(), CognitiveACTR_Model::T_Read);
  EXPECT_EQ(model.GetLispCommand(), "do-experiment");
  EXPECT_EQ(model.GetRowsAboveCmdPointer(), 0);

  // An empty text is one empty word at x 0, without a division by zero.
  CognitiveACTR_ModelRead empty("", 0, 10, 0, 100, " ");
  empty.LayOutWords(words, x, y);
  EXPECT_EQ(x, (std::vector<int>{0}));
}

TEST(CognitiveModel, ReadWordsAreEscapedLispStrings) {
  // Outside text must neither end the string literal nor add forms to the model.
  CognitiveACTR_ModelRead model("say \"hi\")) (delete-file \"x\") back\\slash", 0, 10, 0, 100, " ");
  const std::string block = model.StimulusBlock();
  EXPECT_NE(block.find("'(\"say\" \"\\\"hi\\\"))\" \"(delete-file\" \"\\\"x\\\")\" "
                       "\"back\\\\slash\" ))"),
            std::string::npos)
      << block;
  EXPECT_EQ(CognitiveACTR_Model::LispString("a\"b\\c"), "\"a\\\"b\\\\c\"");
}

TEST(CognitiveModel, LocatingModelPlacesTheTargetBox) {
  CognitiveACTR_ModelLocate model(10, 31, 5, 8);
  EXPECT_EQ(model.TargetBlock(),
            "\n(push (make-instance 'fake-box :x 6 :y 20 :color 'black :width 3 :height 21 "
            ":special nil :sides 4)\n\t(subs device))\n");
  EXPECT_EQ(model.GetType(), CognitiveACTR_Model::T_Locate);
}

TEST(CognitiveModel, GeneratedFilesMatchTheGoldenModels) {
  // Run in the test's working folder, where Data/ is the repository's data folder.
  const std::filesystem::path out =
      std::filesystem::temp_directory_path() / ("golden-" + std::to_string(::getpid()));
  std::filesystem::create_directories(out);
  const std::vector<std::string> names = {":dat", ":egs", ":motor-burst-time"};
  const std::vector<std::string> values = {"0.065", "0,25", "0.08"};
  CognitiveACTR_ModelRead("Press the green button", 300, 320, 100, 320, " ")
      .GenerateModel(names, values, (out / "read.lisp").string());
  CognitiveACTR_ModelLocate(200, 240, 600, 700)
      .GenerateModel(names, values, (out / "locate.lisp").string());
  const bool same = ReadFile(out / "read.lisp") == ReadFile(kGolden / "read.lisp") &&
                    ReadFile(out / "locate.lisp") == ReadFile(kGolden / "locate.lisp");
  // On a difference the generated files stay for comparison.
  EXPECT_TRUE(same) << "generated models differ from the golden ones; see " << out;
  if (same) std::filesystem::remove_all(out);
}

TEST(CognitiveModel, MissingTemplateGivesAnEmptyModelFile) {
  ScratchFolder folder(false);
  CognitiveACTR_ModelLocate(0, 10, 0, 10).GenerateModel({}, {}, "model.lisp");
  EXPECT_TRUE(std::filesystem::exists("model.lisp"));
  EXPECT_EQ(ReadFile("model.lisp"), "");
}

}  // namespace
