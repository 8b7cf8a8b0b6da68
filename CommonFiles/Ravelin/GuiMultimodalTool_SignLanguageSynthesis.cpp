/*
 * Lets the user start the sign player, choose one of the module's phrases and have it played. The
 * chooser is filled once, in the order of the module's phrase vector, so an index in the chooser
 * is also an index in the vector; the vector must keep that order while the page is open. Showing
 * and playing both look the phrase up through phraseAt, which answers null for an index outside
 * the vector. The calls that start and play run under a wait cursor.
 */
#include "GuiMultimodalTool_SignLanguageSynthesis.h"

#include <vector>

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>

#include "ModuleSignLanguageSynthesis.h"

using Ravelix::ModuleSignLanguageSynthesis;

namespace {

// The wait cursor while it lives (also when the call leaves by an exception).
class SignWaitCursor {
 public:
  // Qt keeps override cursors on a stack, so each one set here needs exactly one restore, which
  // the destructor supplies.
  SignWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~SignWaitCursor() { QApplication::restoreOverrideCursor(); }
  // A copy would restore the override cursor a second time.
  VANTOR_NO_COPY_NO_MOVE(SignWaitCursor);
};

// The phrase at the index, or null outside the list.
ModuleSignLanguageSynthesis::KivenPhrase* phraseAt(const ModuleSignLanguageSynthesis& module,
                                                   int index) {
  const std::vector<ModuleSignLanguageSynthesis::KivenPhrase*>& phrases =
      module.GetAnnotatedPhrasesVector();
  // An empty chooser reports the current index -1, and with no phrases index 0 is out of range
  // too; both give null. With 3 phrases the indexes 0 to 2 pass.
  if (index < 0 || static_cast<std::size_t>(index) >= phrases.size()) return nullptr;
  return phrases[static_cast<std::size_t>(index)];
}

}  // namespace

GuiMultimodalTool_SignLanguageSynthesis::GuiMultimodalTool_SignLanguageSynthesis(
    ModuleSignLanguageSynthesis* module, QWidget* parent)
    : GuiMultimodalTool(module, parent),
      m_moduleSign(module),
      m_testLayout(new QGridLayout),
      m_startButton(new QPushButton(tr("Start Sign Language Synthesizer"))),
      m_playButton(new QPushButton(tr("Play"))),
      m_phraseChooser(new QComboBox),
      m_contentBox(new QTextEdit) {
  m_testingBox->setLayout(m_testLayout);
  m_testLayout->addWidget(m_startButton, 0, 0, 1, 2, Qt::AlignCenter);
  connect(m_startButton, SIGNAL(clicked()), this, SLOT(slot_onStart()));
  m_testLayout->addWidget(new QLabel(tr("Select a sample phrase:")), 1, 0, Qt::AlignLeft);

  m_testLayout->addWidget(m_phraseChooser, 2, 0, 1, 2, Qt::AlignCenter);
  const std::vector<ModuleSignLanguageSynthesis::KivenPhrase*>& phrases =
      module->GetAnnotatedPhrasesVector();
  for (std::size_t i = 0; i < phrases.size(); ++i)
    m_phraseChooser->addItem(QString::fromStdString(phrases[i]->GetName()),
                             QVariant(static_cast<unsigned>(i)));
  // The highlighted signal previews the entry under the cursor while the list is open, and
  // activated shows the entry finally chosen. A preview does not alter the current index, which
  // decides what is played.
  connect(m_phraseChooser, SIGNAL(highlighted(int)), this, SLOT(slot_onSelectPhrase(int)));
  connect(m_phraseChooser, SIGNAL(activated(int)), this, SLOT(slot_onSelectPhrase(int)));

  m_testLayout->addWidget(new QLabel(tr("Phrase content:")), 3, 0, Qt::AlignLeft);
  m_contentBox->setReadOnly(true);
  m_testLayout->addWidget(m_contentBox, 4, 0, 1, 2, Qt::AlignCenter);
  m_phraseChooser->setCurrentIndex(0);
  // setCurrentIndex emits neither of the two connected signals, so the slot is called by hand to
  // show the first phrase. Without phrases it leaves the box blank.
  slot_onSelectPhrase(0);

  m_testLayout->addWidget(m_playButton, 5, 0, 1, 2, Qt::AlignCenter);
  connect(m_playButton, SIGNAL(clicked()), this, SLOT(slot_onPlay()));
  // Nothing to play until the module has a phrase.
  m_playButton->setEnabled(!phrases.empty());
}

void GuiMultimodalTool_SignLanguageSynthesis::slot_onStart() {
  // The object needs a name: an unnamed temporary would be destroyed, and the cursor restored,
  // before Start runs.
  SignWaitCursor cursor;
  m_moduleSign->Start();
}

void GuiMultimodalTool_SignLanguageSynthesis::slot_onStop() { m_moduleSign->Stop(); }

void GuiMultimodalTool_SignLanguageSynthesis::slot_onSelectPhrase(int idx) {
  // Uses idx and not the chooser's current index, which still names the earlier choice during a
  // preview.
  const ModuleSignLanguageSynthesis::KivenPhrase* phrase = phraseAt(*m_moduleSign, idx);
  m_contentBox->setPlainText(phrase ? QString::fromStdString(phrase->GetPhrase()) : QString());
}

void GuiMultimodalTool_SignLanguageSynthesis::slot_onPlay() {
  ModuleSignLanguageSynthesis::KivenPhrase* phrase =
      phraseAt(*m_moduleSign, m_phraseChooser->currentIndex());
  // The button's enabled state is set only in the constructor, so the phrase is checked again at
  // each press, before the cursor changes.
  if (!phrase) return;
  SignWaitCursor cursor;
  m_moduleSign->Play(phrase);
}
