#pragma once
// The test page of a screen-reader module: a button that opens a sample text in a text editor (so
// there is something to read) and buttons that start and stop the screen reader. The editor is
// "xdg-open" unless a host names another (SetTextEditorProgram); it is started with the sample
// file as its argument and not waited for. A status line below the buttons tells whether the
// screen reader runs, or why it could not start or has ended.
//
// The module is not owned. Raises no numbered message of its own (the module's calls do).
#include <string>

#include "GuiMultimodalTool.h"

class QGridLayout;
class QPushButton;
class ProgramStatusLabel;

namespace Ravelix {
class ModuleScreenReader;
}  // namespace Ravelix

class GuiMultimodalTool_ScreenReader : public GuiMultimodalTool {
  Q_OBJECT

 public:
  GuiMultimodalTool_ScreenReader(Ravelix::ModuleScreenReader* module, QWidget* parent);
  // A copy would share the page's native window and the child widgets Qt deletes with it.
  VANTOR_NO_COPY_NO_MOVE(GuiMultimodalTool_ScreenReader);

  // The program the sample button starts, and the sample file (relative to the working folder).
  static void SetTextEditorProgram(const std::string& program);
  static const char* const kSampleTextFile;

  QPushButton* GetStartButton() const { return m_startButton; }
  QPushButton* GetStopButton() const { return m_stopButton; }
  QPushButton* GetSampleButton() const { return m_sampleButton; }
  ProgramStatusLabel* GetStatusLabel() const { return m_statusLabel; }

 private slots:
  void slot_onPressStart();
  void slot_onPressStop();
  void slot_onPressTest();

 private:
  Ravelix::ModuleScreenReader* m_moduleReader;
  QGridLayout* m_testLayout;
  QPushButton* m_startButton;
  QPushButton* m_stopButton;
  QPushButton* m_sampleButton;
  ProgramStatusLabel* m_statusLabel;
};
