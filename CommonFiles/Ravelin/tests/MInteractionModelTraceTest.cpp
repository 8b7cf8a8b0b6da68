// The next-task trace that reading a task model writes: its lines for ordinary models, long walks
// (a chain of tens of thousands of enabling links), and the refusal of models whose trace would
// pass MInteractionModel::kMaxTraceLines lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <streambuf>
#include <string>
#include <vector>

#include <unistd.h>

#include "MInteractionModel.h"
#include "MTask.h"
#include "support/ModelFiles.h"

using Ravelix::MInteractionModel;
using Ravelix::MTask;
using namespace ravelintest;

namespace {

// Takes the place of standard output while it lives and keeps each line written as its number
// of leading tabs and the rest of its text (without the tabs and the line feed).
class TraceRecorder : public std::streambuf {
 public:
  // Tabs are kept as a number because a long chain would need too many of them: 60000 links indent
  // by 0 to 60000 tabs, together 1,800,030,000 characters.
  struct Line {
    size_t tabs;
    std::string text;
  };

  // From here on everything sent to std::cout arrives in this object; the buffer it replaces is
  // kept for the destructor.
  TraceRecorder() : m_previous(std::cout.rdbuf(this)) {}
  // Runs on an early return from a failed ASSERT too, so the stream is not left pointing at a dead
  // object. Nested recorders have to end in reverse order.
  ~TraceRecorder() override { std::cout.rdbuf(m_previous); }
  // A copy would put the standard output's buffer back a second time.
  TraceRecorder(const TraceRecorder&) = delete;
  TraceRecorder& operator=(const TraceRecorder&) = delete;

  std::vector<Line> lines;
  // Text after the last line feed.
  bool Unfinished() const { return m_tabs > 0 || !m_text.empty(); }

 protected:
  // No put area is set up, so single characters arrive here and take the same path as blocks. For
  // eof there is nothing to store, and not_eof turns it into a value that reports success.
  int_type overflow(int_type c) override {
    if (c != traits_type::eof()) {
      const char ch = traits_type::to_char_type(c);
      xsputn(&ch, 1);
    }
    return traits_type::not_eof(c);
  }
  // A block may begin or end anywhere in a line, so the state lives in the members: "\t" followed
  // by "\t->A\n" gives one line with 2 tabs and the text "->A".
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    const char* const end = s + n;
    while (s < end) {
      // Tabs count as indentation only until the first other character; a later tab stays in the
      // text.
      if (m_text.empty()) {
        const char* text = std::find_if(s, end, [](char c) { return c != '\t'; });
        m_tabs += static_cast<size_t>(text - s);
        s = text;
      }
      const char* feed = std::find(s, end, '\n');
      m_text.append(s, feed);
      s = feed;
      // Without a line feed in the rest of the block, s has reached the end and the loop stops
      // with the partial line kept for the next call.
      if (feed != end) {
        lines.push_back({m_tabs, m_text});
        m_tabs = 0;
        m_text.clear();
        ++s;
      }
    }
    return n;
  }

 private:
  // Borrowed from std::cout and handed back, never deleted here.
  std::streambuf* m_previous;
  // Tabs and text of the line still being written; both are reset at each line feed.
  size_t m_tabs = 0;
  std::string m_text;
};

// A file in the system's temporary folder, removed with the object.
class TempFile {
 public:
  // Only builds the path, the caller writes the file. The process id keeps test runs that go on at
  // the same time from sharing it.
  explicit TempFile(const std::string& name)
      : m_path((std::filesystem::temp_directory_path() /
                ("vantor-" + std::to_string(::getpid()) + "-" + TestFile(name)))
                   .string()) {}
  ~TempFile() {
    std::error_code ignored;
    // The overload with an error code does not throw, which matters in a destructor; a file that
    // was never written is no problem either.
    std::filesystem::remove(m_path, ignored);
  }
  // A copy would remove the same file a second time.
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  // The reference is good only as long as the object lives.
  const std::string& Path() const { return m_path; }

 private:
  std::string m_path;
};

std::string Document(const std::string& body) {
  return "<?xml version=\"1.0\"?><taskModel>" + body + "</taskModel>";
}

// A root abstraction "r" over gates g1 ... g<n>, n the number of entries of leaves: each gate an
// abstraction with the alternatives a<i> and b<i> (a deterministic choice) and leaves[i - 1]
// further alternatives that lead nowhere; a<i> and b<i> enable the next gate. Each gate doubles
// the walks through it.
std::string ChainOfChoices(const std::vector<unsigned>& leaves) {
  std::string gates;
  std::string links;
  for (size_t i = 1; i <= leaves.size(); ++i) {
    const std::string n = std::to_string(i);
    std::string alternatives =
        Task("a" + n, "A" + n, "interaction") + Task("b" + n, "B" + n, "interaction");
    // This choice comes before those of the leaves, so the walk tries a, then b, then the leaves.
    links += Choice("a" + n, "b" + n);
    for (unsigned j = 1; j <= leaves[i - 1]; ++j) {
      const std::string leaf = "x" + n + "_" + std::to_string(j);
      alternatives += Task(leaf, "X" + n + "." + std::to_string(j), "interaction");
      links += Choice("a" + n, leaf);
    }
    gates += Task("g" + n, "Gate " + n, "abstraction", alternatives);
    // The last gate gets no enabling links, so the walks end at its alternatives.
    if (i < leaves.size()) {
      const std::string next = "g" + std::to_string(i + 1);
      links += Enabling("a" + n, next) + Enabling("b" + n, next);
    }
  }
  // The links stand beside the root task and not inside it; they name their tasks by id, so they
  // can come after all of them.
  return Task("r", "Choices", "abstraction", gates) + links;
}

// The lines of the trace of ChainOfChoices(leaves).
unsigned long long TraceLinesOfChoices(const std::vector<unsigned>& leaves) {
  unsigned long long below = 0;  // the lines of the walks from the next gate
  // Counts from the last gate back: a gate writes its own line, a and b with everything below
  // each, and its leaves. For {1, 0, 2} that gives 1 + 2 + 2 = 5, then 1 + 2 * 6 = 13, then 1 + 2
  // * 14 + 1 = 30, and 31 with the root.
  for (size_t i = leaves.size(); i > 0; --i) below = 1 + 2 * (1 + below) + leaves[i - 1];
  return 1 + below;
}

// The leaves of a ChainOfChoices whose trace has exactly `lines` lines (at least 4).
std::vector<unsigned> LeavesForTraceLines(unsigned long long lines) {
  std::vector<unsigned> leaves;
  // The lines of the walks from the gate still to be made: 3 + its leaves + twice the next one's.
  unsigned long long rest = lines - 1;
  while (rest > 0) {
    // A gate without leaves that leads nowhere takes 3 lines. With fewer than 4 lines asked for,
    // rest can be 1 or 2 and the unsigned subtraction would wrap round.
    const unsigned long long extra = rest - 3;
    // A further gate needs at least 3 lines and counts twice, hence the 6. From there on one leaf
    // evens out an odd remainder; below it all that is left becomes leaves. For 31 lines rest goes
    // 30, 13, 5, 0 and the leaves are 1, 0, 2.
    const unsigned long long leavesHere = extra >= 6 ? extra % 2 : extra;
    leaves.push_back(static_cast<unsigned>(leavesHere));
    rest = (extra - leavesHere) / 2;
  }
  return leaves;
}

// Models of every shape the walk takes, each with the trace and the error box that reading it
// gives, as the reader has always written them.
struct TraceCase {
  const char* what;
  std::string path;
  const char* trace;
  const char* box;
};

// Building the list also writes the model files, all of them before the first is read, so each row
// needs a file name of its own.
std::vector<TraceCase> OrdinaryModels() {
  // Two links leave no mark in the trace: "p3" is an application task, which ends its walk, and
  // "p2" is an abstraction, which goes on with its sub-tasks and not with the task it enables.
  const std::string nested =
      Task("r", "Use the device", "abstraction",
           Task("s", "Start (modality:vision)", "interaction") +
               Task("p", "Pick a way", "abstraction",
                    Task("p1", "Press (modality:motor) (means: finger)", "interaction") +
                        Task("p2", "Speak", "abstraction",
                             Task("q1", "Say the word (modality:speech)", "interaction") +
                                 Task("q2", "Confirm", "interaction") +
                                 Task("q3", "Think it (modality:cognition)", "interaction")) +
                        Task("p3", "Wait", "application")) +
               Task("e", "End", "interaction") + Task("f", "Finish", "interaction")) +
      Enabling("s", "p") + Enabling("p1", "e") + Enabling("p3", "e") + Enabling("p2", "f") +
      Enabling("q1", "q2") + Enabling("q2", "e") + Enabling("q3", "e") + Enabling("e", "f") +
      Choice("p1", "p2") + Choice("p1", "p3") + Choice("q1", "q3");
  // No links yet: each case adds its own. Task "g" has no sub-tasks, which counts only when the
  // walk gets there; the loop case never does and reports M0006.
  const std::string fourWays =
      Task("r", "R", "abstraction",
           Task("a", "A", "interaction") + Task("b", "B", "interaction") +
               Task("c", "C", "interaction") + Task("x", "X", "interaction") +
               Task("g", "G", "abstraction") + Task("y", "Y", "interaction"));
  // Lookup takes "Second" over "First" and over its own sub-task "Nested", and "Outer" over
  // "Inner". A task below another with the same id is no loop, as the check goes by the task and
  // not by its id.
  const std::string repeatedIds =
      Task("r", "R", "abstraction",
           Task("d", "First", "interaction") +
               Task("d", "Second", "abstraction", Task("d", "Nested", "interaction")) +
               Task("o", "Outer", "abstraction", Task("o", "Inner", "interaction"))) +
      Choice("o", "d");
  // In the two rows with an error the trace keeps what was written up to it: "G" has its line
  // before M0010, while the task that closes a loop is not written a second time.
  return {
      {"open the front door", SampleFile("TaskModels/OpenFrontDoor.usi"),
       "->Open the front door\n"
       "\t->Walk up to the door \n"
       "\t\t->Unlock the door\n"
       "\t\t\t->Turn the key in the lock \n"
       "\t\t\t\t->Listen for the lock to click \n"
       "\t\t\t\t\t->Push the door open \n"
       "\t\t\t->Enter the code on the keypad \n"
       "\t\t\t\t->Listen for the lock to click \n"
       "\t\t\t\t\t->Push the door open \n"
       "\t\t\t->Say the passphrase \n"
       "\t\t\t\t->Listen for the lock to click \n"
       "\t\t\t\t\t->Push the door open \n",
       ""},
      {"make a phone call", SampleFile("TaskModels/MakePhoneCall.usi"),
       "->Call a contact on the mobile phone\n"
       "\t->Wake the phone \n"
       "\t\t->Choose the contact\n"
       "\t\t\t->Pick the contact from the list \n"
       "\t\t\t\t->Listen for the ringing tone \n"
       "\t\t\t\t\t->Talk to the contact \n"
       "\t\t\t->Say the contact's name \n"
       "\t\t\t\t->Listen for the ringing tone \n"
       "\t\t\t\t\t->Talk to the contact \n"
       "\t\t\t->Recall the number \n"
       "\t\t\t\t->Dial the number \n"
       "\t\t\t\t\t->Listen for the ringing tone \n"
       "\t\t\t\t\t\t->Talk to the contact \n",
       ""},
      {"alternatives within alternatives", WriteXml("nested.usi", "taskModel", nested),
       "->Use the device\n"
       "\t->Start \n"
       "\t\t->Pick a way\n"
       "\t\t\t->Press \n"
       "\t\t\t\t->End\n"
       "\t\t\t\t\t->Finish\n"
       "\t\t\t->Speak\n"
       "\t\t\t\t->Say the word \n"
       "\t\t\t\t\t->Confirm\n"
       "\t\t\t\t\t\t->End\n"
       "\t\t\t\t\t\t\t->Finish\n"
       "\t\t\t\t->Think it \n"
       "\t\t\t\t\t->End\n"
       "\t\t\t\t\t\t->Finish\n"
       "\t\t\t->Wait\n",
       ""},
      {"choices with further alternatives in a row",
       WriteXml("choices.usi", "taskModel", ChainOfChoices({1, 0, 2})),
       "->Choices\n"
       "\t->Gate 1\n"
       "\t\t->A1\n"
       "\t\t\t->Gate 2\n"
       "\t\t\t\t->A2\n"
       "\t\t\t\t\t->Gate 3\n"
       "\t\t\t\t\t\t->A3\n"
       "\t\t\t\t\t\t->B3\n"
       "\t\t\t\t\t\t->X3.1\n"
       "\t\t\t\t\t\t->X3.2\n"
       "\t\t\t\t->B2\n"
       "\t\t\t\t\t->Gate 3\n"
       "\t\t\t\t\t\t->A3\n"
       "\t\t\t\t\t\t->B3\n"
       "\t\t\t\t\t\t->X3.1\n"
       "\t\t\t\t\t\t->X3.2\n"
       "\t\t->B1\n"
       "\t\t\t->Gate 2\n"
       "\t\t\t\t->A2\n"
       "\t\t\t\t\t->Gate 3\n"
       "\t\t\t\t\t\t->A3\n"
       "\t\t\t\t\t\t->B3\n"
       "\t\t\t\t\t\t->X3.1\n"
       "\t\t\t\t\t\t->X3.2\n"
       "\t\t\t\t->B2\n"
       "\t\t\t\t\t->Gate 3\n"
       "\t\t\t\t\t\t->A3\n"
       "\t\t\t\t\t\t->B3\n"
       "\t\t\t\t\t\t->X3.1\n"
       "\t\t\t\t\t\t->X3.2\n"
       "\t\t->X1.1\n",
       ""},
      {"an interaction task alone",
       WriteXml("alone.usi", "taskModel", Task("i", "Alone", "interaction")), "->Alone\n", ""},
      {"repeated ids, one below another", WriteXml("repeated.usi", "taskModel", repeatedIds),
       "->R\n"
       "\t->Outer\n"
       "\t\t->Inner\n"
       "\t->Second\n"
       "\t\t->Nested\n",
       ""},
      {"an abstraction task without sub-tasks on the second way",
       WriteXml("stuck.usi", "taskModel",
                fourWays + Choice("a", "b") + Choice("a", "c") + Enabling("a", "x") +
                    Enabling("b", "g") + Enabling("c", "y")),
       "->R\n"
       "\t->A\n"
       "\t\t->X\n"
       "\t->B\n"
       "\t\t->G\n",
       "ERROR M0010: abstraction task \"g\" has no sub-task to begin with (no choice, and every "
       "sub-task is enabled by another task)\n"},
      {"a loop on the second way",
       WriteXml("loop.usi", "taskModel",
                fourWays + Choice("a", "b") + Enabling("a", "x") + Enabling("b", "y") +
                    Enabling("y", "b")),
       "->R\n"
       "\t->A\n"
       "\t\t->X\n"
       "\t->B\n"
       "\t\t->Y\n",
       "ERROR M0006: loop of enabling links: the next-task walk comes back to task \"b\"\n"},
  };
}

}  // namespace

TEST(RavelinInteractionModelTrace, OrdinaryModelsGiveTheirTraceAndErrorAsAlways) {
  for (const TraceCase& c : OrdinaryModels()) {
    SCOPED_TRACE(c.what);
    MInteractionModel model;
    testing::internal::CaptureStdout();
    const std::string box = ErrorBoxOf([&] { model.ParseFromUsiFile(c.path); });
    // Compared to the last character, including the spaces left where annotations were cut from
    // the names.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.trace);
    EXPECT_EQ(box, c.box);
  }
}

TEST(RavelinInteractionModelTrace, AChainOfSixtyThousandEnablingLinksIsReadAndTracedStepByStep) {
  constexpr unsigned kTasks = 60000;
  const TempFile file("chain.usi");
  WriteFile(file.Path(), Document(ChainOfTasks(kTasks)));
  MInteractionModel model;
  std::vector<TraceRecorder::Line> lines;
  {
    // The recorder has a block of its own, so standard output is back in place before the lines
    // are examined.
    TraceRecorder trace;
    ASSERT_EQ(ErrorBoxOf([&] { EXPECT_TRUE(model.ParseFromUsiFile(file.Path())); }), "");
    EXPECT_FALSE(trace.Unfinished());
    // Taken out before the recorder goes, without copying 60001 entries.
    lines = std::move(trace.lines);
  }
  ASSERT_EQ(lines.size(), kTasks + 1u);
  EXPECT_EQ(lines[0].tabs, 0u);
  EXPECT_EQ(lines[0].text, "->Chain");
  for (unsigned k = 1; k <= kTasks; ++k) {
    if (lines[k].tabs != k || lines[k].text != "->Step " + std::to_string(k) + " ") {
      ADD_FAILURE() << "line " << k << ": " << lines[k].tabs << " tabs, " << lines[k].text;
      // One missing line would shift all that follow, so the first mismatch is reported and the
      // rest is skipped.
      break;
    }
  }
  MTask* last = model.GetTaskById("t" + std::to_string(kTasks));
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->GetTaskEnablingSource(), model.GetTaskById("t" + std::to_string(kTasks - 1)));
  EXPECT_EQ(model.GetRootTask()->GetNumChildren(), kTasks);
}

TEST(RavelinInteractionModelTrace, TracesLongerThanTheLimitAreRefusedWithoutTraceOrTree) {
  // Forty gates without leaves give 3 * 2^40 - 2 lines, about 3.3 million million, from a model of
  // only 121 tasks.
  const std::vector<unsigned> forty(40, 0);
  ASSERT_GT(TraceLinesOfChoices(forty), MInteractionModel::kMaxTraceLines);
  const std::vector<unsigned> atLimit = LeavesForTraceLines(MInteractionModel::kMaxTraceLines);
  // Checks the helper itself, so that the two models sit exactly on the limit and one line past
  // it.
  ASSERT_EQ(TraceLinesOfChoices(atLimit), MInteractionModel::kMaxTraceLines);
  const std::vector<unsigned> pastLimit =
      LeavesForTraceLines(MInteractionModel::kMaxTraceLines + 1);
  ASSERT_EQ(TraceLinesOfChoices(pastLimit), MInteractionModel::kMaxTraceLines + 1);

  // The same model object serves all reads: the one at the limit leaves a tree behind, which the
  // first refusal then has to clear.
  MInteractionModel model;
  {
    TraceRecorder trace;
    ASSERT_TRUE(
        model.ParseFromUsiFile(WriteXml("at-limit.usi", "taskModel", ChainOfChoices(atLimit))));
    EXPECT_EQ(trace.lines.size(), MInteractionModel::kMaxTraceLines);
  }
  ASSERT_NE(model.GetRootTask(), nullptr);

  const std::pair<const char*, std::vector<unsigned>> refused[] = {
      {"one line past the limit", pastLimit},
      {"forty two-way choices in a row", forty},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.first);
    const std::string path = WriteXml("refused.usi", "taskModel", ChainOfChoices(c.second));
    TraceRecorder trace;
    std::string box;
    // The two helpers tell two outcomes apart: a refusal is an exception that passes through
    // ErrorBoxOf before box is assigned, while a numbered error comes back as the text of the box.
    const std::string message =
        ParseExceptionOf([&] { box = ErrorBoxOf([&] { model.ParseFromUsiFile(path); }); });
    EXPECT_EQ(message,
              "The next-task trace of \"" + path + "\" would be longer than 1000000 lines.");
    EXPECT_EQ(box, "");
    // Not a single line may be out, so the length has to be known before writing starts.
    EXPECT_TRUE(trace.lines.empty());
    EXPECT_EQ(model.GetRootTask(), nullptr);
    EXPECT_EQ(model.GetStrName(), "");
    EXPECT_EQ(model.GetStrUsi(), path);
  }
}

TEST(RavelinInteractionModelTrace, WalksThatEndInAnErrorBeforeTheLimitAreNotRefused) {
  // Forty choices in a row, whose first walk ends early: the trace stops where it always did.
  const std::string forty = ChainOfChoices(std::vector<unsigned>(40, 0));
  // The first walk takes only the a side: the root and 40 gates with one alternative each make 1 +
  // 2 * 40 = 81 lines. Task "a1" is not written again when the loop closes, whereas "z" gets its
  // line before the error, hence 82. The last "</task>" in the text closes the root, so cutting
  // there makes "z" a child of the root and not a second top-level task.
  const struct {
    const char* what;
    std::string body;
    std::string box;
    size_t lines;
  } cases[] = {
      {"the last gate leads back to the first alternative", forty + Enabling("a40", "a1"),
       "ERROR M0006: loop of enabling links: the next-task walk comes back to task \"a1\"\n", 81},
      {"the last gate leads to an abstraction task without sub-tasks",
       forty.substr(0, forty.rfind("</task>")) + Task("z", "Z", "abstraction") +
           forty.substr(forty.rfind("</task>")) + Enabling("a40", "z"),
       "ERROR M0010: abstraction task \"z\" has no sub-task to begin with (no choice, and every "
       "sub-task is enabled by another task)\n",
       82},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = WriteXml("model.usi", "taskModel", c.body);
    MInteractionModel model;
    TraceRecorder trace;
    std::string box;
    // An empty message means that no exception came, so the model was not refused for its length.
    EXPECT_EQ(ParseExceptionOf([&] { box = ErrorBoxOf([&] { model.ParseFromUsiFile(path); }); }),
              "");
    EXPECT_EQ(box, c.box);
    EXPECT_EQ(trace.lines.size(), c.lines);
  }
}
