#pragma once
// An asker that answers the editor's questions from a script and records every question, so that
// no test waits on a dialog.
#include <deque>
#include <string>
#include <vector>

#include <wx/defs.h>

#include "Shell/AskUser.h"

namespace tessivotest {

class ScriptedAskUser : public AskUser {
 public:
  struct Question {
    std::string kind;  // "message", "file" or "text"
    std::string caption;
    std::string text;
    std::string wildcard;  // of a file chooser
  };

  ScriptedAskUser() : m_previous(SetAskUser(this)) {}
  ~ScriptedAskUser() override { SetAskUser(m_previous); }
  // Installed by address; a copy would put the previous asker back a second time.
  VANTOR_NO_COPY_NO_MOVE(ScriptedAskUser);

  // Answers for the text prompts, in order; a missing answer cancels. "" cancels too.
  void AnswerTexts(std::vector<std::string> answers) {
    m_texts.assign(answers.begin(), answers.end());
  }
  void AnswerFiles(std::vector<std::string> paths) { m_files.assign(paths.begin(), paths.end()); }

  const std::vector<Question>& Questions() const { return m_questions; }
  std::vector<std::string> Messages() const {
    std::vector<std::string> texts;
    for (const Question& q : m_questions)
      if (q.kind == "message") texts.push_back(q.caption + ": " + q.text);
    return texts;
  }

  int Message(wxWindow*, const wxString& text, const wxString& caption, long) override {
    m_questions.push_back({"message", caption.utf8_string(), text.utf8_string(), ""});
    return wxID_OK;
  }
  wxString ChooseFile(wxWindow*, const wxString& message, const wxString&, const wxString& wildcard,
                      long) override {
    m_questions.push_back({"file", "", message.utf8_string(), wildcard.utf8_string()});
    return wxString::FromUTF8(next(m_files));
  }
  bool AskText(wxWindow*, const wxString& message, const wxString& caption, const wxString&,
               wxString& answer) override {
    m_questions.push_back({"text", caption.utf8_string(), message.utf8_string(), ""});
    const std::string given = next(m_texts);
    if (given.empty()) return false;
    answer = wxString::FromUTF8(given);
    return true;
  }

 private:
  static std::string next(std::deque<std::string>& queue) {
    if (queue.empty()) return std::string();
    std::string front = queue.front();
    queue.pop_front();
    return front;
  }

  AskUser* m_previous;
  std::deque<std::string> m_texts;
  std::deque<std::string> m_files;
  std::vector<Question> m_questions;
};

}  // namespace tessivotest
