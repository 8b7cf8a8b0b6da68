/*
 * Reads task models from sample files and from XML written on the spot, then checks the tree, the
 * next-task walk, the trace on standard output and the numbered errors. ParseBox turns an XML body
 * into a file and hands back the error text, while WalkOf and IdsOf turn tasks into ids so that
 * whole walks compare as lists. The manager tests work one level up: a list file names model files
 * per application area, and GetModels and SearchModel answer from what was read. Parsing writes
 * the trace, so where output is captured, the capture starts before the parse.
 */
#include "MInteractionModel.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "MInteractionModelManager.h"
#include "MTask.h"
#include "support/ModelFiles.h"

using Ravelix::MInteractionModel;
using Ravelix::MInteractionModelManager;
using Ravelix::MTask;
using namespace ravelintest;

namespace {

// The walk from the root as "id@depth" lines, depth first, like the dialog's task tree.
void Walk(const MInteractionModel& model, MTask* task, int depth, std::vector<std::string>& out) {
  // The recursion has no loop check of its own: it ends only on a model whose links never lead
  // back to a task on the same path, and task must not be null.
  out.push_back(task->GetId() + "@" + std::to_string(depth));
  for (MTask* next : model.GetNextPossibleNextTasks(task)) Walk(model, next, depth + 1, out);
}

// Needs a model that was read successfully, because the root is followed without a null check.
std::vector<std::string> WalkOf(const MInteractionModel& model) {
  std::vector<std::string> out;
  Walk(model, model.GetRootTask(), 0, out);
  return out;
}

std::vector<std::string> IdsOf(const std::vector<MTask*>& tasks) {
  std::vector<std::string> ids;
  for (MTask* task : tasks) ids.push_back(task->GetId());
  return ids;
}

// Reads a task model whose root element holds the body; returns the fatal box text ("" if none).
std::string ParseBox(MInteractionModel& model, const std::string& body) {
  const std::string path = WriteXml("model.usi", "taskModel", body);
  return ErrorBoxOf([&] { model.ParseFromUsiFile(path); });
}

// A root abstraction "r" with the interaction children a, b, c.
const std::string kThreeChildren = Task(
    "r", "Root", "abstraction",
    Task("a", "A", "interaction") + Task("b", "B", "interaction") + Task("c", "C", "interaction"));

}  // namespace

TEST(RavelinInteractionModel, SampleModelReadsTreeAnnotationsAndWalk) {
  MInteractionModel model;
  // The trace is written during the parse, so the capture has to be running before it.
  testing::internal::CaptureStdout();
  ASSERT_TRUE(model.ParseFromUsiFile(SampleFile("TaskModels/OpenFrontDoor.usi")));
  const std::string trace = testing::internal::GetCapturedStdout();

  EXPECT_EQ(model.GetStrName(), "Open the front door");
  EXPECT_EQ(model.GetStrUsi(), SampleFile("TaskModels/OpenFrontDoor.usi"));
  // A model read on its own has no area; the list file of the manager supplies one.
  EXPECT_EQ(model.GetApplicationArea(), MInteractionModel::NullArea);
  MTask* root = model.GetRootTask();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->GetParent(), nullptr);
  EXPECT_EQ(root->GetType(), MTask::Abstraction);
  ASSERT_EQ(root->GetNumChildren(), 4u);
  MTask* push = model.GetTaskById("PushDoor");
  ASSERT_NE(push, nullptr);
  EXPECT_EQ(push->GetParent(), root);
  // The annotations in brackets are cut out of the task name, but the space in front of them
  // stays.
  EXPECT_EQ(push->GetName(), "Push the door open ");
  EXPECT_EQ(push->GetModality(), MTask::Motor);
  EXPECT_EQ(push->GetObjectW(), "door");
  ASSERT_EQ(push->GetNumMeans(), 2u);
  EXPECT_EQ(push->GetMeans(1), "righthand");
  EXPECT_EQ(push->GetTaskEnablingSource(), model.GetTaskById("HearClick"));
  EXPECT_EQ(model.GetTaskById("SayPassphrase")->GetModality(), MTask::Speech);
  EXPECT_EQ(model.GetTaskById("HearClick")->GetModality(), MTask::Hearing);
  // An unknown id gives null here; it becomes a numbered error only when a link in the file uses
  // it.
  EXPECT_EQ(model.GetTaskById("missing"), nullptr);

  // The choices sit below the source's parent; the shared successor shows once per path.
  EXPECT_EQ(IdsOf(model.GetNextPossibleNextTasks(model.GetTaskById("Unlock"))),
            (std::vector<std::string>{"TurnKey", "EnterCode", "SayPassphrase"}));
  // Three steps lead to the choice, then each of the three ways adds itself, HearClick and
  // PushDoor: 3 + 3 * 3 = 12 entries, the same as the 12 trace lines counted below.
  EXPECT_EQ(WalkOf(model), (std::vector<std::string>{
                               "OpenFrontDoor@0", "Approach@1", "Unlock@2", "TurnKey@3",
                               "HearClick@4", "PushDoor@5", "EnterCode@3", "HearClick@4",
                               "PushDoor@5", "SayPassphrase@3", "HearClick@4", "PushDoor@5"}));
  EXPECT_EQ(
      trace.rfind("->Open the front door\n\t->Walk up to the door \n\t\t->Unlock the door\n"
                  "\t\t\t->Turn the key in the lock \n\t\t\t\t->Listen for the lock to click \n",
                  0),
      0u)
      << trace;
  EXPECT_EQ(std::count(trace.begin(), trace.end(), '\n'), 12);
}

TEST(RavelinInteractionModel, NextTasksFollowTheTypeOfTheTask) {
  MInteractionModel model;
  // The type text is matched loosely: "ABSTRACTION task" still acts as an abstraction and
  // "Interaction" as an interaction. Sub-tasks "g1" and "g2" have no links, so "g" shows what
  // happens when several children could begin.
  const std::string body =
      Task("r", "Root", "ABSTRACTION task",
           Task("a", "A", "interaction") + Task("b", "B", "Interaction") +
               Task("x", "X", "application") +
               Task("g", "Group", "abstraction",
                    Task("g1", "G1", "interaction") + Task("g2", "G2", "interaction"))) +
      Enabling("a", "b") + Enabling("b", "g") + Enabling("x", "a");
  ASSERT_EQ(ParseBox(model, body), "");
  // "a", "b" and "g" are enabled by others: the root's first enabling child is "x".
  EXPECT_EQ(IdsOf(model.GetNextPossibleNextTasks(model.GetRootTask())),
            std::vector<std::string>{"x"});
  // An application task ends the walk even though "x" has an enabling link to "a".
  EXPECT_TRUE(model.GetNextPossibleNextTasks(model.GetTaskById("x")).empty());  // type 0
  EXPECT_EQ(IdsOf(model.GetNextPossibleNextTasks(model.GetTaskById("b"))),
            std::vector<std::string>{"g"});
  // Without a choice, only the first child that nothing enables is offered: "g2" is free too, yet
  // it is left out.
  EXPECT_EQ(IdsOf(model.GetNextPossibleNextTasks(model.GetTaskById("g"))),
            std::vector<std::string>{"g1"});
  EXPECT_TRUE(model.GetNextPossibleNextTasks(model.GetTaskById("g2")).empty());
}

TEST(RavelinInteractionModel, EnablingIsAppliedBeforeChoicesWhateverTheirOrder) {
  MInteractionModel model;
  // The choice names "b" before the enabling makes "b" the target of "a"; read in document
  // order the walk would differ, but enabling elements come first.
  const std::string body = kThreeChildren + Choice("b", "c") + Enabling("a", "b");
  ASSERT_EQ(ParseBox(model, body), "");
  // A choice takes precedence over the search for a child that nothing enables. That search would
  // give "a"; the choice gives its source "b" and its target "c", although "b" is enabled by "a".
  EXPECT_EQ(IdsOf(model.GetNextPossibleNextTasks(model.GetRootTask())),
            (std::vector<std::string>{"b", "c"}));
  EXPECT_EQ(model.GetTaskById("b")->GetTaskEnablingSource(), model.GetTaskById("a"));
}

TEST(RavelinInteractionModel, RepeatedIdsFindTheLaterTaskAndAMissingSourceSearchesTheEmptyId) {
  MInteractionModel model;
  // The third sub-task has no id attribute and is found under the empty id. The enabling element
  // lacks its source, which is looked up as the empty id as well, so the two meet.
  const std::string body =
      Task("r", "Root", "abstraction",
           Task("d", "First", "interaction") + Task("d", "Second", "interaction") +
               "<task name=\"No id\" type=\"interaction\"/>") +
      "<enabling><target targetId=\"d\"/></enabling>";
  ASSERT_EQ(ParseBox(model, body), "");
  // Both tasks stay in the tree, but a lookup by id, and so any link, reaches the second one.
  EXPECT_EQ(model.GetTaskById("d")->GetName(), "Second");
  MTask* noId = model.GetTaskById("");
  ASSERT_NE(noId, nullptr);
  EXPECT_EQ(noId->GetName(), "No id");
  EXPECT_EQ(noId->GetTaskEnabling(), model.GetTaskById("d"));
}

TEST(RavelinInteractionModel, AFileThatCannotBeReadRaisesTheParsersExceptionAndLeavesNoTree) {
  MInteractionModel model;
  ASSERT_EQ(ParseBox(model, kThreeChildren), "");
  ASSERT_NE(model.GetRootTask(), nullptr);
  const std::string broken = TestFile("broken.usi");
  WriteFile(broken, "<taskModel><task id='r'>");
  // One path is XML that breaks off before its closing tags, the other names no file.
  for (const std::string& path : {broken, TestFile("missing.usi")}) {
    // A good model is read again before each failing path, so the empty tree afterwards shows that
    // the failed read dropped it and not that it was never filled.
    ASSERT_EQ(ParseBox(model, kThreeChildren), "");
    EXPECT_NE(ParseExceptionOf([&] { model.ParseFromUsiFile(path); }), "") << path;
    EXPECT_EQ(model.GetRootTask(), nullptr);
    EXPECT_EQ(model.GetStrName(), "");
    // Only the path survives a failed read: it names the file that was refused, while name, tree
    // and id lookup are empty.
    EXPECT_EQ(model.GetStrUsi(), path);
    EXPECT_EQ(model.GetTaskById("r"), nullptr);
  }
}

TEST(RavelinInteractionModel, MalformedModelsStopWithTheirNumberedErrors) {
  struct Case {
    const char* what;
    std::string body;
    const char* code;
  };
  // The same missing source that matched a task without id in an earlier test gives 0007 here, as
  // each of these tasks has an id. A choice is stored with the parent of its source, so a root as
  // source fails. In the last row a, b and c enable each other in a ring, which leaves no child to
  // begin with: the result is 0010 and not the loop error 0006, since the walk never enters the
  // ring.
  const Case cases[] = {
      {"no top-level task", "<other/>", "0002"},
      {"two top-level tasks", Task("a", "A", "interaction") + Task("b", "B", "interaction"),
       "0002"},
      {"unknown source", kThreeChildren + Enabling("z", "a"), "0007"},
      {"missing source element, no task without id",
       kThreeChildren + "<enabling><target targetId='a'/></enabling>", "0007"},
      {"unknown target", kThreeChildren + Enabling("a", "z"), "0008"},
      {"choice whose source is the root", kThreeChildren + Choice("r", "a"), "0008"},
      {"second enabling of one source", kThreeChildren + Enabling("a", "b") + Enabling("a", "c"),
       "0009"},
      {"abstraction leaf reached by the trace",
       Task("r", "Root", "abstraction", Task("g", "Group", "abstraction")), "0010"},
      {"abstraction whose children are all enabled",
       kThreeChildren + Enabling("a", "b") + Enabling("b", "c") + Enabling("c", "a"), "0010"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MInteractionModel model;
    // The 0010 cases fail only while the trace is being written, so part of it may already be out.
    testing::internal::CaptureStdout();
    const std::string box = ParseBox(model, c.body);
    testing::internal::GetCapturedStdout();
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // box begins with the code; the wording after it is left open.
    EXPECT_EQ(box.rfind(std::string("ERROR M") + c.code, 0), 0u) << box;
  }
}

TEST(RavelinInteractionModel, AWalkThatComesBackToATaskIsRefusedWithError0006) {
  // Here task is the id that the message must name, the one met for the second time on a single
  // path.
  struct Case {
    const char* what;
    std::string body;
    const char* task;
  };
  // In the second row the walk runs r, a and back to r. In the third, r leads to p, whose choice
  // offers x and then r again.
  const Case cases[] = {
      // a -> b -> c -> b: "c" takes over as the source of "b", "a" still starts the walk.
      {"loop of enabling links between siblings",
       kThreeChildren + Enabling("a", "b") + Enabling("b", "c") + Enabling("c", "b"), "b"},
      {"a sub-task enabling its own parent",
       Task("r", "Root", "abstraction", Task("a", "A", "interaction")) + Enabling("a", "r"), "r"},
      {"a choice whose target is an ancestor",
       Task("r", "Root", "abstraction",
            Task("p", "P", "abstraction",
                 Task("x", "X", "interaction") + Task("y", "Y", "interaction"))) +
           Choice("x", "r"),
       "r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MInteractionModel model;
    testing::internal::CaptureStdout();
    const std::string box = ParseBox(model, c.body);
    const std::string trace = testing::internal::GetCapturedStdout();
    EXPECT_EQ(box, std::string("ERROR M0006: loop of enabling links: the next-task walk comes "
                               "back to task \"") +
                       c.task + "\"\n");
    // The walk must stop at the first repeat. The first row writes r, a, b and c, 25 characters in
    // all, whereas a walk that kept circling would grow without end.
    EXPECT_LT(trace.size(), 200u);
  }
}

TEST(RavelinInteractionModel, ApplicationAreaKeysAndTexts) {
  // Keys match in any letter case but otherwise exactly: a trailing space or spaces between the
  // words give NullArea.
  const std::pair<const char*, MInteractionModel::ApplicationArea> keys[] = {
      {"generic", MInteractionModel::Generic},
      {"SmartLivingSpaces", MInteractionModel::SmartLivingSpaces},
      {"Automotive", MInteractionModel::Automotive},
      {"WORKPLACE", MInteractionModel::Workplace},
      {"infotainment", MInteractionModel::Infotainment},
      {"PersonalHealthcare", MInteractionModel::PersonalHealthcare},
      {"Automotive ", MInteractionModel::NullArea},
      {"Smart Living Spaces", MInteractionModel::NullArea},
      {"", MInteractionModel::NullArea}};
  for (const auto& k : keys)
    EXPECT_EQ(MInteractionModel::ConvertStrToApplicationArea(k.first), k.second) << k.first;
  // The display texts are no keys: "Smart Living Spaces" read back gives NullArea. The index is
  // the number of the enumerator, so a change in their order has to be repeated in this list.
  const char* const texts[] = {"Generic",      "Smart Living Spaces", "Automotive", "Workplace",
                               "Infotainment", "Personal Healthcare", "",           "NULL"};
  for (int area = 0; area < 8; ++area)
    EXPECT_EQ(MInteractionModel::ConvertApplicationAreaToStr(
                  static_cast<MInteractionModel::ApplicationArea>(area)),
              texts[area]);
}

TEST(RavelinInteractionModelManager, SampleListFilesEachModelUnderItsArea) {
  MInteractionModelManager manager;
  testing::internal::CaptureStdout();
  ASSERT_TRUE(manager.ParseXmlFile(SampleFile("InteractionModels.xml")));
  testing::internal::GetCapturedStdout();
  for (int area = 0; area < MInteractionModel::NumApplicationAreas; ++area) {
    const auto value = static_cast<MInteractionModel::ApplicationArea>(area);
    // The comparison converts to 1 for the two areas the sample list fills and to 0 for the
    // others.
    const size_t expected =
        value == MInteractionModel::SmartLivingSpaces || value == MInteractionModel::Infotainment;
    ASSERT_EQ(manager.GetModels(value).size(), expected) << area;
    if (expected) {
      EXPECT_EQ(manager.GetModels(value)[0]->GetApplicationArea(), value);
    }
  }
  const MInteractionModel* call = manager.GetModels(MInteractionModel::Infotainment)[0];
  EXPECT_EQ(call->GetStrName(), "Call a contact on the mobile phone");
  EXPECT_EQ(call->GetStrUsi(), SampleFile("TaskModels/MakePhoneCall.usi"));
  // Root, waking the phone and choosing the contact make 3, the three ways add 3, 3 and 4: 13.
  EXPECT_EQ(WalkOf(*call).size(), 13u);
}

TEST(RavelinInteractionModelManager, ModelsAreReadRelativeToTheListAndSearchedByName) {
  const std::string door =
      WriteXml("door.usi", "m", Task("d", "Open Door (modality:motor)", "interaction"));
  const std::string opening =
      WriteXml("opening.usi", "m", Task("o", "Door Opening", "interaction"));
  const std::string window = WriteXml("window.usi", "m", Task("w", "Window", "interaction"));
  // The door model is listed under two areas, and Automotive appears in two elements with
  // different letter case, whose models must end up in one group.
  const std::string list =
      WriteXml("list.xml", "list",
               "<ApplicationArea type='automotive'><Model file='" + door + "'/><Model file='" +
                   window + "'/></ApplicationArea><ApplicationArea type='Workplace'><Model file='" +
                   door + "'/></ApplicationArea><ApplicationArea type='AUTOMOTIVE'><Model file='" +
                   opening + "'/></ApplicationArea>");
  MInteractionModelManager manager;
  testing::internal::CaptureStdout();
  ASSERT_TRUE(manager.ParseXmlFile("./" + list));
  testing::internal::GetCapturedStdout();

  const auto& automotive = manager.GetModels(MInteractionModel::Automotive);
  ASSERT_EQ(automotive.size(), 3u);
  // The folder of the list file, here "./", is put in front of each model path it holds.
  EXPECT_EQ(automotive[0]->GetStrUsi(), "./" + door);

  // The search ignores case, matches anywhere in the name and keeps the list order, so the window
  // model at index 1 is skipped. It looks only in the area asked for.
  const auto found = manager.SearchModel("DOOR", MInteractionModel::Automotive);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0], automotive[0]);
  EXPECT_EQ(found[1], automotive[2]);
  EXPECT_EQ(manager.SearchModel("door", MInteractionModel::Workplace).size(), 1u);
  EXPECT_TRUE(manager.SearchModel("door", MInteractionModel::Generic).empty());
  EXPECT_TRUE(manager.SearchModel("door", MInteractionModel::NullArea).empty());
  // The enumerator that counts the areas is accepted as an argument and gives an empty group.
  EXPECT_TRUE(manager.GetModels(MInteractionModel::NumApplicationAreas).empty());
  // A bare list-file name lies in the current folder.
  ASSERT_TRUE(manager.ParseXmlFile(list));
  // After the second read the entry is fetched from the manager again and not through the earlier
  // pointers.
  EXPECT_EQ(manager.GetModels(MInteractionModel::Automotive)[0]->GetStrUsi(), "./" + door);
  // The model name keeps the bracketed annotation that is cut from the name of a task.
  EXPECT_EQ(manager.GetModels(MInteractionModel::Automotive)[0]->GetStrName(),
            "Open Door (modality:motor)");

  // A list file that cannot be read, or a listed model file that cannot, ends the whole read
  // with the parser's exception.
  EXPECT_NE(ParseExceptionOf([&] { manager.ParseXmlFile(TestFile("missing.xml")); }), "");
  EXPECT_TRUE(manager.GetModels(MInteractionModel::Automotive).empty());
  // The missing file stands before a readable one: that the area is empty afterwards shows that
  // the read ended there without going on to the window model.
  const std::string withMissing =
      WriteXml("withmissing.xml", "list",
               "<ApplicationArea type='generic'><Model file='" + TestFile("missing.usi") +
                   "'/><Model file='" + window + "'/></ApplicationArea>");
  testing::internal::CaptureStdout();
  const std::string message = ParseExceptionOf([&] { manager.ParseXmlFile(withMissing); });
  testing::internal::GetCapturedStdout();
  EXPECT_NE(message.find(TestFile("missing.usi")), std::string::npos) << message;
  EXPECT_TRUE(manager.GetModels(MInteractionModel::Generic).empty());
}

TEST(RavelinInteractionModelManager, UnknownAreaKeyIsError0004) {
  // The key ends in a space. Converting it gives NullArea without complaint, but in a list file it
  // is an error.
  const std::string list = WriteXml("list.xml", "list", "<ApplicationArea type='Automotive '/>");
  MInteractionModelManager manager;
  const std::string box = ErrorBoxOf([&] { manager.ParseXmlFile(list); });
  EXPECT_EQ(box.rfind("ERROR M0004", 0), 0u) << box;
}
