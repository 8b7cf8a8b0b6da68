#pragma once
// The test page of a speech-synthesis module: a text field, a chooser of the module's voices
// (preselecting the current voice) and a button that speaks the text.
//
// The module is not owned and must outlive the page. Messages: ShowWarning "0029" when the text
// field is empty; the module's own messages otherwise.
#include "GuiMultimodalTool.h"

class QComboBox;
class QGridLayout;
class QLineEdit;
class QPushButton;

namespace Ravelix {
class ModuleSpeechSynthesis;
}  // namespace Ravelix

class GuiMultimodalTool_SpeechSynthesis : public GuiMultimodalTool {
  Q_OBJECT

 public:
  GuiMultimodalTool_SpeechSynthesis(Ravelix::ModuleSpeechSynthesis* module, QWidget* parent);
  // A copy would share the page's native window and the child widgets Qt deletes with it.
  VANTOR_NO_COPY_NO_MOVE(GuiMultimodalTool_SpeechSynthesis);

  QLineEdit* GetTextInput() const { return m_textInput; }
  QPushButton* GetConvertButton() const { return m_convertButton; }
  QComboBox* GetVoiceChooser() const { return m_voiceChooser; }

 private slots:
  void slot_onPressConvertButton();
  void slot_onSelectVoice(QString str);

 private:
  Ravelix::ModuleSpeechSynthesis* m_moduleSpeechSynthesis;
  QGridLayout* m_testLayout;
  QLineEdit* m_textInput;
  QPushButton* m_convertButton;
  QComboBox* m_voiceChooser;
};
