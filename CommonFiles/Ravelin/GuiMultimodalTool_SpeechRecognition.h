#pragma once
// The test page of a speech-recognition module: a phrase to say, a button that records one
// utterance from the microphone and shows what was recognised, and a coloured status line that
// tells the user when to speak. Recording and decoding run on the GUI thread; the page repaints
// itself at each change of status, since the event loop does not run meanwhile. A recording that
// a device error ended leaves that error in the status line, in red, until the next press.
//
// The module is not owned and must outlive the page. Raises no numbered message of its own (the
// module's messages tell of a microphone that cannot be used).
#include <string>

#include "GuiMultimodalTool.h"

class QGridLayout;
class QLabel;
class QPushButton;
class QTextEdit;

namespace Ravelix {
class ModuleSpeechRecognition;
}  // namespace Ravelix

class GuiMultimodalTool_SpeechRecognition : public GuiMultimodalTool {
  Q_OBJECT

 public:
  GuiMultimodalTool_SpeechRecognition(Ravelix::ModuleSpeechRecognition* module, QWidget* parent);
  // A copy would share the page's native window and the child widgets Qt deletes with it.
  VANTOR_NO_COPY_NO_MOVE(GuiMultimodalTool_SpeechRecognition);

  QTextEdit* GetPromptBox() const { return m_promptBox; }
  QTextEdit* GetOutputBox() const { return m_outputBox; }
  QLabel* GetStatusLabel() const { return m_statusLabel; }
  QPushButton* GetRecordButton() const { return m_recordButton; }

 public slots:
  void slot_onPressRec();

 private:
  enum class Status { Waiting, Preparing, Recording };
  void showStatus(Status status);
  // The status line in red with the error that ended the recording, until the next press.
  void showError(const std::string& error);
  // Announces the start of the recording; data is the page.
  static void CallbackMicReady(void* data);

  Ravelix::ModuleSpeechRecognition* m_moduleSpeechRecognition;
  QGridLayout* m_testLayout;
  QTextEdit* m_promptBox;
  QTextEdit* m_outputBox;
  QLabel* m_statusLabel;
  QPushButton* m_recordButton;
};
