#include "MTask.h"

#include <gtest/gtest.h>

#include "MTaskSequence.h"
#include "support/RavelinTestSupport.h"

using Ravelix::MTask;

namespace {

struct FullNameCase {
  const char* fullName;
  const char* name;
  const char* modalityText;
  MTask::Modality modality;
  const char* object;
  std::vector<std::string> means;
};

std::vector<std::string> MeansOf(const MTask& task) {
  std::vector<std::string> means;
  for (unsigned i = 0; i < task.GetNumMeans(); ++i) means.push_back(task.GetMeans(i));
  return means;
}

}  // namespace

TEST(RavelinMTask, FullNameSplitsIntoNameModalityObjectAndMeans) {
  const FullNameCase cases[] = {
      {"Open door (modality:motor) (object:door) (means: left hand, right hand)",
       "Open door ",
       "motor",
       MTask::Motor,
       "door",
       {"lefthand", "righthand"}},
      {"Press the button", "Press the button", "", MTask::NoModality, "", {}},
      // Without a closing parenthesis the value runs to the end.
      {"Read (modality:vision and (object:sign",
       "Read ",
       "vision and (object:sign",
       MTask::Vision,
       "sign",
       {}},
      {"Sort (means:a,,b)", "Sort ", "", MTask::NoModality, "", {"a", "", "b"}},
      {"Wait (means: )", "Wait ", "", MTask::NoModality, "", {""}},
      {"Plan (modality:think)", "Plan ", "think", MTask::Cognition, "", {}},
      {"Answer (modality:voice output)", "Answer ", "voice output", MTask::Speech, "", {}},
      {"Feel (modality:touch)", "Feel ", "touch", MTask::NoModality, "", {}},
      {"(object:cup) Lift it (modality: Hearing impaired)",
       "",
       " Hearing impaired",
       MTask::Hearing,
       "cup",
       {}},
      {"Tab\t(means:\tleft\n hand ,x)", "Tab\t", "", MTask::NoModality, "", {"lefthand", "x"}},
  };
  for (const FullNameCase& c : cases) {
    SCOPED_TRACE(c.fullName);
    MTask task;
    task.SetFullName(c.fullName);
    EXPECT_EQ(task.GetFullName(), c.fullName);
    EXPECT_EQ(task.GetName(), c.name);
    EXPECT_EQ(task.GetModalityStr(), c.modalityText);
    EXPECT_EQ(task.GetModality(), c.modality);
    EXPECT_EQ(task.GetObjectW(), c.object);
    EXPECT_EQ(MeansOf(task), c.means);
  }
}

TEST(RavelinMTask, ANameWithoutAnnotationsClearsThoseOfThePreviousName) {
  MTask task;
  task.SetFullName("Open (modality:motor) (object:door) (means:hand)");
  task.SetFullName("Close");
  EXPECT_EQ(task.GetModality(), MTask::NoModality);
  EXPECT_EQ(task.GetModalityStr(), "");
  EXPECT_EQ(task.GetObjectW(), "");
  EXPECT_EQ(task.GetNumMeans(), 0u);
}

TEST(RavelinMTask, ModalityAndTypeTextsConvertByKeywordsInOrder) {
  const std::pair<const char*, MTask::Modality> modalities[] = {
      {"Hearing impaired", MTask::Hearing},
      {"speech-vision", MTask::Vision},
      {"MOTOR", MTask::Motor},
      {"vision and motor", MTask::Motor},
      {"Voice", MTask::Speech},
      {"listen", MTask::Hearing},
      {"Cognitive", MTask::Cognition},
      {"think", MTask::Cognition},
      {"touch", MTask::NoModality},
      {"", MTask::NoModality}};
  for (const auto& m : modalities)
    EXPECT_EQ(MTask::ConvertStrToModality(m.first), m.second) << m.first;

  const char* const texts[] = {"", "Motor", "Vision", "Speech", "Hearing", "Cognition"};
  for (int value = 0; value < 6; ++value)
    EXPECT_EQ(MTask::ConvertModalityToStr(static_cast<MTask::Modality>(value)), texts[value]);
  EXPECT_EQ(MTask::ConvertModalityToStr(static_cast<MTask::Modality>(6)), "");
  // The largest value the enumeration holds (its values fit in three bits).
  EXPECT_EQ(MTask::ConvertModalityToStr(static_cast<MTask::Modality>(7)), "");

  const std::pair<const char*, MTask::Type> types[] = {
      {"ABSTRACTION task", MTask::Abstraction},
      {"interaction", MTask::Interaction},
      {"interaction or abstraction", MTask::Abstraction},
      {"application", MTask::NoType},
      {"", MTask::NoType}};
  for (const auto& t : types) EXPECT_EQ(MTask::ConvertStrToType(t.first), t.second) << t.first;
  EXPECT_EQ(MTask::ConverTypeToStr(MTask::Abstraction), "Abstraction");
  EXPECT_EQ(MTask::ConverTypeToStr(MTask::Interaction), "Interaction");
  EXPECT_EQ(MTask::ConverTypeToStr(MTask::NoType), "");
  EXPECT_EQ(MTask::ConverTypeToStr(static_cast<MTask::Type>(3)), "");
}

TEST(RavelinMTask, EnablingLinksBothWaysAndASecondTargetIsError0009) {
  MTask a, b, c;
  a.SetId("a");
  b.SetId("b");
  a.SetTaskEnabling(&b);
  EXPECT_EQ(a.GetTaskEnabling(), &b);
  EXPECT_EQ(b.GetTaskEnablingSource(), &a);
  // A second source of the same target replaces the target's source.
  c.SetTaskEnabling(&b);
  EXPECT_EQ(b.GetTaskEnablingSource(), &c);

  const std::string box = ravelintest::ErrorBoxOf([&] { a.SetTaskEnabling(&c); });
  EXPECT_EQ(box.rfind("ERROR M0009", 0), 0u) << box;
  EXPECT_EQ(a.GetTaskEnabling(), &b);
}

TEST(RavelinMTask, FirstEnablingChildSkipsChoicesAndEnabledChildren) {
  MTask parent;
  MTask* children[4];
  for (MTask*& child : children) {
    child = new MTask();
    parent.AddChild(child);
    child->SetParent(&parent);
  }
  EXPECT_EQ(parent.GetFirstEnablingChild(), children[0]);
  parent.AddTaskChoiceBelow(children[0]);
  parent.AddTaskChoiceBelow(children[0]);
  EXPECT_EQ(parent.GetNumTaskChoicesBelow(), 1u);
  children[3]->SetTaskEnabling(children[1]);
  EXPECT_EQ(parent.GetFirstEnablingChild(), children[2]);
  children[3]->AddTaskChoiceBelow(children[2]);  // a choice of another task does not count
  EXPECT_EQ(parent.GetFirstEnablingChild(), children[2]);
  parent.AddTaskChoiceBelow(children[2]);
  EXPECT_EQ(parent.GetFirstEnablingChild(), children[3]);
  parent.AddTaskChoiceBelow(children[3]);
  EXPECT_EQ(parent.GetFirstEnablingChild(), nullptr);

  EXPECT_EQ(MTask::FindInVec({children[0], children[1]}, children[1]), 1u);
  EXPECT_EQ(MTask::FindInVec({children[0]}, children[1]), ~0u);
}

TEST(RavelinMTask, IdSearchTakesTheLastMatchAndSkipsTheSubtreeOfAMatch) {
  MTask root;
  MTask* first = new MTask();
  MTask* inner = new MTask();
  MTask* second = new MTask();
  first->SetId("x");
  inner->SetId("x");
  second->SetId("x");
  first->AddChild(inner);
  root.AddChild(first);
  root.AddChild(second);
  MTask* found = nullptr;
  root.SearchTaskById("x", found);
  EXPECT_EQ(found, second);
  found = &root;
  root.SearchTaskById("X", found);  // exact match only; found is not reset
  EXPECT_EQ(found, &root);

  MTask only;
  only.SetId("x");
  only.AddChild(new MTask());
  only.GetChild(0)->SetId("x");
  found = nullptr;
  only.SearchTaskById("x", found);
  EXPECT_EQ(found, &only);
}

TEST(RavelinMTaskSequence, CopiesTheListButNotTheTasks) {
  MTask a, b;
  Ravelix::MTaskSequence sequence;
  sequence.AddTask(&a);
  sequence.AddTask(&b);
  const Ravelix::MTaskSequence* source = &sequence;
  Ravelix::MTaskSequence copy(source);
  ASSERT_EQ(copy.GetNumTasks(), 2u);
  EXPECT_EQ(copy.GetTask(0), &a);
  EXPECT_EQ(copy.GetTask(1), &b);
  const Ravelix::MTaskSequence* none = nullptr;
  EXPECT_EQ(Ravelix::MTaskSequence(none).GetNumTasks(), 0u);
}
