#pragma once
// The test page of a sign-language module: a button that starts the sign player, a chooser of the
// module's annotated phrases ("phrase #<n>", in the order of the phrases file) with a box showing
// the written text of the phrase under the cursor, and a button that plays the chosen phrase with
// the avatar (blocking the GUI thread until it has been signed). With no phrase the chooser is
// empty, the content box blank and the play button disabled.
//
// The module is not owned; the page reads the module's phrases and keeps no copy. Raises no
// numbered message; the player's exceptions from Start and Play reach the event loop's caller.
#include "GuiMultimodalTool.h"

class QComboBox;
class QGridLayout;
class QPushButton;
class QTextEdit;

namespace Ravelix {
class ModuleSignLanguageSynthesis;
}  // namespace Ravelix

class GuiMultimodalTool_SignLanguageSynthesis : public GuiMultimodalTool {
  Q_OBJECT

 public:
  GuiMultimodalTool_SignLanguageSynthesis(Ravelix::ModuleSignLanguageSynthesis* module,
                                          QWidget* parent);
  // A copy would share the page's native window and the child widgets Qt deletes with it.
  VANTOR_NO_COPY_NO_MOVE(GuiMultimodalTool_SignLanguageSynthesis);

  QPushButton* GetStartButton() const { return m_startButton; }
  QPushButton* GetPlayButton() const { return m_playButton; }
  QComboBox* GetPhraseChooser() const { return m_phraseChooser; }
  QTextEdit* GetContentBox() const { return m_contentBox; }

 public slots:
  void slot_onStart();
  void slot_onStop();
  void slot_onSelectPhrase(int idx);
  void slot_onPlay();

 private:
  Ravelix::ModuleSignLanguageSynthesis* m_moduleSign;
  QGridLayout* m_testLayout;
  QPushButton* m_startButton;
  QPushButton* m_playButton;
  QComboBox* m_phraseChooser;
  QTextEdit* m_contentBox;
};
