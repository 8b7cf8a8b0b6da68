/*
 * Builds one node of a task tree from annotated text and answers searches over the tree below it.
 * SetFullName cuts the name and the annotations out of a single string with annotation(), and the
 * text conversions look for keywords in the lowered text. SetTaskEnabling and AddTaskChoiceBelow
 * record links between tasks, and GetFirstEnablingChild reads them, so its answer holds only once
 * the links of the model are set.
 */
#include "MTask.h"

#include <algorithm>
#include <cctype>

#include "MultimodalMessages.h"
#include "XmlTools.h"

namespace Ravelix {
namespace {

// The annotation value after the key: up to the next ')' or to the end; false when the key is
// not in the text.
bool annotation(const std::string& text, const std::string& key, std::string& value) {
  const std::string::size_type start = text.find(key);
  if (start == std::string::npos) return false;
  const std::string::size_type from = start + key.size();
  const std::string::size_type end = text.find(')', from);
  // For "Select(object:menu)" and the key "object:", from is 14 and end is 18, so the value is
  // "menu".
  value = text.substr(from, end == std::string::npos ? std::string::npos : end - from);
  return true;
}

// The unsigned char parameter keeps std::isspace defined for characters above 127. White space
// inside the text goes too: "left hand" becomes "lefthand".
std::string withoutWhiteSpace(std::string text) {
  text.erase(std::remove_if(text.begin(), text.end(),
                            [](unsigned char c) { return std::isspace(c) != 0; }),
             text.end());
  return text;
}

bool contains(const std::string& text, const char* word) {
  return text.find(word) != std::string::npos;
}

}  // namespace

MTask::MTask()
    : m_modality(NoModality),
      m_type(NoType),
      m_parent(nullptr),
      m_taskEnabling(nullptr),
      m_taskEnablingSource(nullptr) {}

// Each child deletes its own children in turn, so a task may be added to one parent only.
MTask::~MTask() {
  for (MTask* child : m_children) delete child;
}

void MTask::SetFullName(const std::string& fullName) {
  m_fullName = fullName;
  // Without a '(' find gives npos, and the whole text becomes the name.
  m_name = fullName.substr(0, fullName.find('('));

  std::string value;
  if (annotation(fullName, "modality:", value)) {
    m_modalityStr = value;
    m_modality = ConvertStrToModality(value);
  } else {
    // A name without this annotation must not keep the modality of the name set before it.
    m_modalityStr.clear();
    m_modality = NoModality;
  }
  if (!annotation(fullName, "object:", m_object)) m_object.clear();
  if (!annotation(fullName, "means:", value)) {
    m_means.clear();
    return;
  }
  // "(means:hand, voice)" is stored as "hand" and "voice"; the blank after the comma is dropped
  // here.
  for (const std::string& piece : XmlTools::SplitPattern(value, ","))
    m_means.push_back(withoutWhiteSpace(piece));
}

// The check comes before either link is touched, so error 0009 is raised with the existing link
// still in place.
void MTask::SetTaskEnabling(MTask* target) {
  if (m_taskEnabling)
    ShowError("0009: task \"" + m_id + "\" already enables task \"" + m_taskEnabling->GetId() +
              "\"");
  m_taskEnabling = target;
  // The link back is what GetFirstEnablingChild tests to pass over tasks that another one enables.
  if (target) target->m_taskEnablingSource = this;
}

void MTask::AddTaskChoiceBelow(MTask* task) {
  if (FindInVec(m_choicesBelow, task) == ~0u) m_choicesBelow.push_back(task);
}

MTask* MTask::GetFirstEnablingChild() const {
  // Of the children a, b and c, with a listed as a choice and b enabled by some task, c is
  // returned.
  for (MTask* child : m_children)
    if (FindInVec(m_choicesBelow, child) == ~0u && !child->m_taskEnablingSource) return child;
  return nullptr;
}

// The caller sets found to null beforehand, since it stays untouched when nothing matches.
void MTask::SearchTaskById(const std::string& id, MTask*& found) {
  if (m_id == id) {
    found = this;
    return;
  }
  for (MTask* child : m_children) child->SearchTaskById(id, found);
}

unsigned MTask::FindInVec(const std::vector<MTask*>& tasks, const MTask* task) {
  const auto at = std::find(tasks.begin(), tasks.end(), task);
  // The all-ones value cannot be mistaken for a position, whereas 0 is the valid index of the
  // first task.
  return at == tasks.end() ? ~0u : static_cast<unsigned>(at - tasks.begin());
}

MTask::Modality MTask::ConvertStrToModality(const std::string& text) {
  // The order of the tests settles texts with several keywords: "Speech and hearing" gives Speech.
  const std::string lowered = XmlTools::ConvertToLowercase(text);
  if (contains(lowered, "motor")) return Motor;
  if (contains(lowered, "vision")) return Vision;
  if (contains(lowered, "speech") || contains(lowered, "voice")) return Speech;
  if (contains(lowered, "listen") || contains(lowered, "hear")) return Hearing;
  if (contains(lowered, "cogniti") || contains(lowered, "think")) return Cognition;
  return NoModality;
}

std::string MTask::ConvertModalityToStr(Modality modality) {
  // The index is the enumerator's value, so the texts must stay in the order of Modality: 3 gives
  // "Speech", while 6 fails the range check and gives "".
  static const char* const texts[] = {"", "Motor", "Vision", "Speech", "Hearing", "Cognition"};
  const unsigned i = static_cast<unsigned>(modality);
  return i < sizeof(texts) / sizeof(texts[0]) ? texts[i] : "";
}

MTask::Type MTask::ConvertStrToType(const std::string& text) {
  const std::string lowered = XmlTools::ConvertToLowercase(text);
  if (contains(lowered, "abstraction")) return Abstraction;
  if (contains(lowered, "interaction")) return Interaction;
  return NoType;
}

std::string MTask::ConverTypeToStr(Type type) {
  switch (type) {
    case Abstraction:
      return "Abstraction";
    case Interaction:
      return "Interaction";
    default:
      return "";
  }
}

}  // namespace Ravelix
