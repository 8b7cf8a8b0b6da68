/*
 * Checks the model parser, the timing equations and the finished command-line program. Two builder
 * functions wrap the fragments a test passes in surrounding model text, and that text goes either
 * straight to Parse and on to CognitiveTiming, or into a temporary file for a child process. The
 * timing tests mostly compare predictions with each other, so they pin down the direction of an
 * effect and not its exact size. The process test needs COGNITIVE_PROGRAM defined at build time as
 * the program's path, and a POSIX system for fork and exec.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "CognitiveModelFile.h"
#include "CognitiveTiming.h"

namespace {

// A reading model as the generator writes it (the parts the program reads).
std::string ReadingModel(const std::string& words, const std::string& placements,
                         const std::string& parameters) {
  // The comment line holds a decoy word list that lacks the line start and "(let* " the parser
  // searches for, so "not" and "these" must not turn up as words. The quoted window title comes
  // after the list's closing parenthesis, where reading has already stopped.
  return ";;; template text (lis '(\"not\" \"these\"))\n(defun present-words ()\n"
         "(let* ((lis '(" +
         words +
         "))\n\t(letter1 (nth 0 lis))\n\t(window (open-exp-window "
         "\"HALVORA - Reading Cognitive Simulation\")))\n" +
         placements + "  window))\n(sgp :esc t" + parameters + " )\n";
}

// Puts the box after a comment that shows the same form with letters for numbers. That comment
// does not begin with "(push", so it never matches; a box fragment must therefore start with its
// own newline to be found. Parameter rows likewise need a leading newline and tab.
std::string LocatingModel(const std::string& box, const std::string& parameters) {
  return ";;;   (push (make-instance 'fake-box :x X :y Y :width W :height H\n(defun place-boxes "
         "(device)" +
         box + "  device)\n(sgp :esc t" + parameters + " )\n";
}

TEST(CognitiveModelFile, ReadsWordsPositionsAndParameters) {
  CognitiveModelFile model;
  // Word 2 gets no placement and letter9 points past the three words, so its row is skipped. The
  // last parameter value has the closing parenthesis attached, which the parser strips to get 0.2.
  model.Parse(ReadingModel("\"a\" \"b\\\"c\" \"d\\\\e\" ",
                           "\n(add-text-to-exp-window :text letter1 :x 20 :y 110)"
                           "\n(add-text-to-exp-window :text letter3 :x 55 :y 110)"
                           "\n(add-text-to-exp-window :text letter9 :x 99 :y 110)",
                           "\n\t:dat 0.07\n\t:ga 2\n\t:ga 1\n\t:lf nil\n\t:syllable-rate 0.2)"));
  ASSERT_EQ(model.GetKind(), CognitiveModelFile::K_Read);
  // Fatal on failure, because the checks below index up to word 2.
  ASSERT_EQ(model.GetWords().size(), 3u);
  EXPECT_EQ(model.GetWords()[1].text, "b\"c");
  EXPECT_EQ(model.GetWords()[2].text, "d\\e");
  EXPECT_DOUBLE_EQ(model.GetWords()[0].x, 20);
  EXPECT_DOUBLE_EQ(model.GetWords()[2].x, 55);
  EXPECT_DOUBLE_EQ(model.GetWords()[2].y, 110);
  EXPECT_DOUBLE_EQ(model.GetParameter("dat", 0.05), 0.07);
  EXPECT_DOUBLE_EQ(model.GetParameter("ga", 0), 2);      // the first row of a name counts
  EXPECT_DOUBLE_EQ(model.GetParameter("lf", 1.5), 1.5);  // nil: the default
  EXPECT_DOUBLE_EQ(model.GetParameter("syllable-rate", 0), 0.2);
  EXPECT_DOUBLE_EQ(model.GetParameter("missing", 0.3), 0.3);
}

TEST(CognitiveModelFile, ReadsTheTargetAndRefusesWhatItDoesNotKnow) {
  CognitiveModelFile model;
  model.Parse(
      LocatingModel("\n(push (make-instance 'fake-box :x 650 :y 220 :color 'black "
                    ":width 100 :height 40 :special nil :sides 4)\n\t(subs device))\n",
                    ""));
  ASSERT_EQ(model.GetKind(), CognitiveModelFile::K_Locate);
  EXPECT_DOUBLE_EQ(model.GetTarget().x, 650);
  EXPECT_DOUBLE_EQ(model.GetTarget().height, 40);

  // In order: empty text, no known form, a box whose ":y" lacks the blank and number, a string
  // that never ends and so is not stored, and the commented template alone.
  const std::string unknown[] = {"", "garbage (((",
                                 LocatingModel("\n(push (make-instance 'fake-box :x 1 :y)", ""),
                                 "x\n(let* ((lis '(\"never closed", LocatingModel("", "")};
  for (const std::string& text : unknown) {
    // The model still holds the target parsed above, so the first pass also shows that Parse
    // clears earlier results.
    model.Parse(text);
    EXPECT_EQ(model.GetKind(), CognitiveModelFile::K_Unknown) << text;
    EXPECT_LT(CognitiveTiming(model).Predict(), 0.0);
  }
}

// A number that is not finite in a parameter row that counts, a word position or the target box
// is never used: the model says where it stood, and the program refuses it.
TEST(CognitiveModelFile, RefusesNumbersThatAreNotFinite) {
  const std::string words = "\"a\" \"b\" ";
  const struct {
    // A plain function pointer accepts only lambdas without captures, which is why the word lists
    // are written out again inside them.
    std::string (*text)(const std::string& value);
    std::string where;
  } places[] = {
      {[](const std::string& v) {
         // The finite second row must not rescue the first: only the first row of a name is
         // stored, so the refusal stands and GetParameter returns its fallback.
         return ReadingModel("\"a\" ", "\n(add-text-to-exp-window :text letter1 :x 20 :y 1)",
                             "\n\t:dat " + v + "\n\t:dat 0.05");
       },
       "the parameter \":dat\""},
      {[](const std::string& v) {
         // Word 2 has a good x of 30, but x and y are stored together or not at all, so it stays
         // at 0, 0.
         return ReadingModel("\"a\" \"b\" ",
                             "\n(add-text-to-exp-window :text letter1 :x 20 :y 1)"
                             "\n(add-text-to-exp-window :text letter2 :x 30 :y " +
                                 v + ")",
                             "");
       },
       "the \":y\" of word 2"},
      {[](const std::string& v) {
         // Reading stops at the width, and the box is copied to the target only when all four
         // numbers are good, so the target keeps its zeros.
         return LocatingModel(
             "\n(push (make-instance 'fake-box :x 5 :y 5 :width " + v + " :height 4)\n", "");
       },
       "the target box's \":width\""},
  };
  for (const auto& place : places) {
    // "1e999" is spelled like an ordinary number but overflows a double to infinity.
    for (const std::string value : {"inf", "-inf", "nan", "1e999"}) {
      CognitiveModelFile model;
      model.Parse(place.text(value));
      EXPECT_EQ(model.GetRefusal(),
                place.where + " holds \"" + value + "\", which is not a finite number");
      EXPECT_TRUE(std::isfinite(model.GetParameter("dat", 0.05))) << value;
      for (const CognitiveModelFile::Word& word : model.GetWords())
        EXPECT_TRUE(std::isfinite(word.x) && std::isfinite(word.y)) << value;
      EXPECT_TRUE(std::isfinite(model.GetTarget().width)) << value;
    }
  }
  // A later row of a parameter does not count, and is not refused.
  CognitiveModelFile model;
  model.Parse(ReadingModel(words, "", "\n\t:dat 0.07\n\t:dat inf"));
  EXPECT_EQ(model.GetRefusal(), "");
  EXPECT_DOUBLE_EQ(model.GetParameter("dat", 0.05), 0.07);
}

TEST(CognitiveTiming, PublishedConstantsGiveTheExpectedTimes) {
  // 72 pixels per inch at 15 inches: about 18.85 pixels per degree.
  EXPECT_NEAR(CognitiveTiming::PixelsToDegrees(18.85), 1.0, 0.01);

  CognitiveModelFile model;
  // No box is needed: the methods called below use only the timing parameters and their arguments,
  // never the model's kind.
  model.Parse(LocatingModel("", "\n\t:visual-attention-latency 0.085\n\t:min-fitts-time 0.1"));
  const CognitiveTiming timing(model);
  // Starts as true so that the false expected below must have been written by the call.
  bool moved = true;
  // At the fovea encoding takes 6 ms * ln 100 = 27.6 ms: no eye movement.
  EXPECT_NEAR(timing.AttentionTime(0.0, moved), 0.085 + 0.006 * std::log(100.0), 1e-9);
  EXPECT_FALSE(moved);
  // Far out encoding outlasts the eye-movement preparation and the eyes move.
  const double far = timing.AttentionTime(20.0, moved);
  EXPECT_TRUE(moved);
  // The sum is latency, preparation, saccade base and 20 degrees at 2 ms, 0.31 s in all. The
  // result is about 0.338 s, since nearly all of the 27.6 ms foveal encoding is still left after
  // the move.
  EXPECT_GT(far, 0.085 + 0.135 + 0.05 + 0.04);
  // Fitts: 0.1 s per bit of log2(D / W + 0.5) (in degrees, nearly the pixel ratio at this
  // size), never below the minimum.
  EXPECT_NEAR(timing.PointingTime(200.0, 10.0), 0.1 * std::log2(20.0 + 0.5), 2e-3);
  // D / W is about 0.05, so log2(0.55) is negative and the minimum applies.
  EXPECT_DOUBLE_EQ(timing.PointingTime(5.0, 100.0), 0.1);
  EXPECT_DOUBLE_EQ(timing.PointingTime(0.0, 10.0), 0.1);
}

TEST(CognitiveTiming, TimesGrowWithTextDistanceAndSlowerUsers) {
  auto reading = [](int words, const std::string& parameters) {
    std::string list;
    std::string placements;
    for (int i = 0; i < words; ++i) {
      list += "\"word\" ";
      // Placement names count from 1, while the parser's word index counts from 0.
      placements += "\n(add-text-to-exp-window :text letter" + std::to_string(i + 1) + " :x " +
                    std::to_string(20 + 50 * i) + " :y 110)";
    }
    CognitiveModelFile model;
    model.Parse(ReadingModel(list, placements, parameters));
    return CognitiveTiming(model).Predict();
  };
  EXPECT_GT(reading(1, ""), 0.0);
  EXPECT_LT(reading(1, ""), reading(2, ""));
  EXPECT_LT(reading(2, ""), reading(8, ""));
  EXPECT_LT(reading(8, ""), reading(8, "\n\t:dat 0.1"));
  // "word" has four letters, which round up to two syllables: 0.3 s of speech per word at the
  // default rate, 0.6 s here.
  EXPECT_LT(reading(8, ""), reading(8, "\n\t:syllable-rate 0.3"));

  auto locating = [](int x, int width, const std::string& parameters) {
    CognitiveModelFile model;
    model.Parse(LocatingModel("\n(push (make-instance 'fake-box :x " + std::to_string(x) +
                                  " :y 300 :color 'black :width " + std::to_string(width) +
                                  " :height 20 :special nil :sides 4)\n\t(subs device))\n",
                              parameters));
    return CognitiveTiming(model).Predict();
  };
  EXPECT_GT(locating(100, 40, ""), 0.0);
  EXPECT_LT(locating(100, 40, ""), locating(1200, 40, ""));
  // The approach is slanted, so the height of 20 also limits the target: a width of 200 gives
  // about 82 pixels along the path, a width of 4 about 4.
  EXPECT_LT(locating(1200, 200, ""), locating(1200, 4, ""));
  // Initiation is paid twice, for the pointing and for the click, so going from 0.05 to 0.6 adds
  // 1.1 s.
  EXPECT_LT(locating(600, 40, ""), locating(600, 40, "\n\t:motor-initiation-time 0.6"));
}

// The program run on a list; its exit status.
int RunProgram(const std::string& list, const std::string& results) {
  const pid_t pid = ::fork();
  // execl returns only when it fails. _exit then ends the child without running the exit handlers
  // and stream flushes inherited from the test process, and 127 stays distinct from the program's
  // own 0 and 1.
  if (pid == 0) {
    ::execl(COGNITIVE_PROGRAM, COGNITIVE_PROGRAM, list.c_str(), results.c_str(),
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A child ended by a signal has no exit status; 128 matches neither value the tests expect.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

TEST(CognitiveProgram, WritesOneTimePerModelAndFailsLoudly) {
  // The process id keeps test runs going on at the same time out of each other's folder.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("kogmir-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string read = (dir / "read.lisp").string();
  const std::string locate = (dir / "locate.lisp").string();
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // program opens it.
  std::ofstream(read) << ReadingModel("\"Open\" \"it\" ",
                                      "\n(add-text-to-exp-window :text letter1 :x 20 :y 10)"
                                      "\n(add-text-to-exp-window :text letter2 :x 80 :y 10)",
                                      "");
  std::ofstream(locate) << LocatingModel(
      "\n(push (make-instance 'fake-box :x 300 :y 300 :color 'black :width 50 :height 20 "
      ":special nil :sides 4)\n\t(subs device))\n",
      "");
  const std::string list = (dir / "list.tmp").string();
  const std::string results = (dir / "results.tmp").string();
  std::ofstream(list) << read << "\tdo-experiment\t0\n" << locate << "\tdo-experiment\t0\n";
  ASSERT_EQ(RunProgram(list, results), 0);
  std::ifstream in(results);
  double a = 0.0;
  double b = 0.0;
  std::string rest;
  ASSERT_TRUE(in >> a >> b);
  // A third value would mean more results than models in the list.
  EXPECT_FALSE(in >> rest);
  EXPECT_GT(a, 0.0);
  EXPECT_GT(b, 0.0);

  // Missing list, missing model, a model of unknown kind, a wrong command line, a model holding
  // a number that is not finite.
  EXPECT_EQ(RunProgram((dir / "none.tmp").string(), results), 1);
  std::ofstream(list) << (dir / "none.lisp").string() << "\tdo-experiment\t0\n";
  EXPECT_EQ(RunProgram(list, results), 1);
  // Replaces the reading model with text that has neither words nor a box.
  std::ofstream(read) << "(clear-all)\n";
  std::ofstream(list) << read << "\tdo-experiment\t0\n";
  EXPECT_EQ(RunProgram(list, results), 1);
  EXPECT_EQ(RunProgram(list, (dir / "no/such/folder/results.tmp").string()), 1);
  // The list still names this file, so only its content changes. The program checks the refusal
  // before it predicts a time.
  std::ofstream(read) << LocatingModel(
      "\n(push (make-instance 'fake-box :x 300 :y nan :width 50 :height 20)\n", "");
  EXPECT_EQ(RunProgram(list, results), 1);
  std::filesystem::remove_all(dir);
}

}  // namespace
