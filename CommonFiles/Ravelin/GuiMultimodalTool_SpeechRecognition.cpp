/*
 * Makes one recording per button press and shows its progress in the status label. The slot
 * announces the preparation and calls the module, passing a static callback and the page itself;
 * the callback turns the label to the recording state while that call is still running. When the
 * call returns, the recognised text goes to the output box, and the label ends either in the
 * waiting state or with the module's error.
 */
#include "GuiMultimodalTool_SpeechRecognition.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>

#include "ModuleSpeechRecognition.h"

using Ravelix::ModuleSpeechRecognition;

namespace {

// Each sheet sets background and text colour together, because setStyleSheet replaces the label's
// previous sheet as a whole; the red of an error is thus gone at the next status.
const char* const kOrange = "QLabel { background-color : orange; color : black; }";
const char* const kGreen = "QLabel { background-color : green; color : white; }";
const char* const kRed = "QLabel { background-color : red; color : white; }";

}  // namespace

GuiMultimodalTool_SpeechRecognition::GuiMultimodalTool_SpeechRecognition(
    ModuleSpeechRecognition* module, QWidget* parent)
    : GuiMultimodalTool(module, parent),
      m_moduleSpeechRecognition(module),
      m_testLayout(new QGridLayout),
      m_promptBox(new QTextEdit),
      m_outputBox(new QTextEdit),
      m_statusLabel(new QLabel),
      m_recordButton(new QPushButton(tr("Start recording..."))) {
  m_testingBox->setLayout(m_testLayout);
  m_testLayout->addWidget(new QLabel(tr("Phrase to be spoken:")), 0, 0, Qt::AlignLeft);
  m_testLayout->addWidget(new QLabel(tr("Recogniser output:")), 0, 1, Qt::AlignLeft);
  m_promptBox->setReadOnly(true);
  m_promptBox->setPlainText("Insert code:\n3 1 8\nand press the Green Button.");
  m_testLayout->addWidget(m_promptBox, 1, 0, Qt::AlignLeft);
  m_outputBox->setReadOnly(true);
  m_testLayout->addWidget(m_outputBox, 1, 1, Qt::AlignLeft);
  m_statusLabel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  m_statusLabel->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
  showStatus(Status::Waiting);
  m_testLayout->addWidget(m_statusLabel, 2, 0, 1, 2, Qt::AlignCenter);
  m_testLayout->addWidget(m_recordButton, 3, 0, 1, 2, Qt::AlignCenter);
  connect(m_recordButton, SIGNAL(clicked()), this, SLOT(slot_onPressRec()));
}

// The switch covers the three Status values and has no default, so a new value needs its own case
// or the label keeps its old text and colour.
void GuiMultimodalTool_SpeechRecognition::showStatus(Status status) {
  switch (status) {
    case Status::Waiting:
      m_statusLabel->setText(tr("--WAITING FOR BUTTON TO BE PRESSED--"));
      m_statusLabel->setStyleSheet(kOrange);
      break;
    case Status::Preparing:
      m_statusLabel->setText(tr("--WAITING FOR MICROPHONE--"));
      m_statusLabel->setStyleSheet(kOrange);
      break;
    case Status::Recording:
      m_statusLabel->setText(tr("--READY: SPEAK LOUDLY--"));
      m_statusLabel->setStyleSheet(kGreen);
      break;
  }
  // repaint paints immediately, whereas update would only queue the painting until the event loop
  // runs again, after the recording.
  repaint();
}

void GuiMultimodalTool_SpeechRecognition::slot_onPressRec() {
  showStatus(Status::Preparing);
  // Cleared before the blocking call, or the last result would stand there during the new
  // recording. showStatus has painted already, so a second repaint is needed to make the empty box
  // visible.
  m_outputBox->clear();
  repaint();
  std::string phrase;
  // phrase starts empty, so the output box stays blank if the call writes nothing to it. The last
  // argument comes back as data in CallbackMicReady.
  m_moduleSpeechRecognition->RecognizeFromMicrophone(
      ModuleSpeechRecognition::StopAfterSilence, 2.0, phrase,
      &GuiMultimodalTool_SpeechRecognition::CallbackMicReady, this);
  m_outputBox->setPlainText(QString::fromStdString(phrase));
  // A device that cannot be opened or used is told here, not only in the log.
  const std::string& error = m_moduleSpeechRecognition->GetRecordingError();
  if (error.empty())
    showStatus(Status::Waiting);
  else
    showError(error);
}

void GuiMultimodalTool_SpeechRecognition::showError(const std::string& error) {
  // The dashes match the other status texts: an error "no device" would read "--no device--". The
  // error text itself is shown untranslated.
  m_statusLabel->setText(QString::fromStdString("--" + error + "--"));
  m_statusLabel->setStyleSheet(kRed);
  repaint();
}

// Static, so that it can be passed as a plain function pointer. The cast is valid only if data was
// made from a pointer of exactly this class, as it is in slot_onPressRec; a base class pointer
// passed as void* would not be adjusted.
void GuiMultimodalTool_SpeechRecognition::CallbackMicReady(void* data) {
  static_cast<GuiMultimodalTool_SpeechRecognition*>(data)->showStatus(Status::Recording);
}
