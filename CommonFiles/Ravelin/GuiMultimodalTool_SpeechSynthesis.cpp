/*
 * Fills the testing box of the base page with a text field, a voice list and a button, and
 * forwards the user's choices to the speech-synthesis module. The voice list is read once, while
 * the page is built. After that, picking a voice calls SetVoice and pressing the button calls
 * SayText.
 */
#include "GuiMultimodalTool_SpeechSynthesis.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "ModuleSpeechSynthesis.h"
#include "MultimodalMessages.h"

using Ravelix::ModuleSpeechSynthesis;

GuiMultimodalTool_SpeechSynthesis::GuiMultimodalTool_SpeechSynthesis(ModuleSpeechSynthesis* module,
                                                                     QWidget* parent)
    : GuiMultimodalTool(module, parent),
      m_moduleSpeechSynthesis(module),
      m_testLayout(new QGridLayout),
      m_textInput(new QLineEdit),
      m_convertButton(new QPushButton(tr("Convert Text to Speech"))),
      m_voiceChooser(new QComboBox) {
  // The widgets are created without a parent. Adding them to a layout installed on the box hands
  // them to the box, which deletes them.
  m_testingBox->setLayout(m_testLayout);
  m_testLayout->addWidget(new QLabel(tr("Enter the text that will be converted to speech:")), 0, 0,
                          Qt::AlignLeft | Qt::AlignTop);
  m_testLayout->addWidget(new QLabel(tr("Select voice:")), 0, 1, Qt::AlignLeft | Qt::AlignTop);
  m_testLayout->addWidget(m_textInput, 1, 0, Qt::AlignTop);

  // Stays -1 when no voice bears the current voice's name, and the chooser then shows no
  // selection.
  int current = -1;
  const std::vector<ModuleSpeechSynthesis::Voice*>& voices = module->GetVoiceList();
  for (std::size_t i = 0; i < voices.size(); ++i) {
    m_voiceChooser->addItem(QString::fromStdString(voices[i]->GetName()));
    if (voices[i]->GetName() == module->GetCurrentVoice()) current = static_cast<int>(i);
  }
  m_testLayout->addWidget(m_voiceChooser, 1, 1, Qt::AlignTop);
  // textActivated reports only choices made by the user, so setting the index below does not call
  // SetVoice.
  connect(m_voiceChooser, SIGNAL(textActivated(QString)), this, SLOT(slot_onSelectVoice(QString)));
  m_voiceChooser->setCurrentIndex(current);

  m_testLayout->addWidget(m_convertButton, 2, 0, 1, 2, Qt::AlignHCenter | Qt::AlignTop);
  connect(m_convertButton, SIGNAL(clicked()), this, SLOT(slot_onPressConvertButton()));
}

void GuiMultimodalTool_SpeechSynthesis::slot_onPressConvertButton() {
  const std::string text = m_textInput->text().toStdString();
  if (text.empty()) {
    ShowWarning(
        "0029: The text field is not containing any words. Please enter at least one word and "
        "try again.");
    return;
  }
  // Override cursors stack, so this call needs its matching restore after SayText.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  m_moduleSpeechSynthesis->SayText(text.c_str());
  QApplication::restoreOverrideCursor();
}

void GuiMultimodalTool_SpeechSynthesis::slot_onSelectVoice(QString str) {
  m_moduleSpeechSynthesis->SetVoice(str.toStdString());
}
