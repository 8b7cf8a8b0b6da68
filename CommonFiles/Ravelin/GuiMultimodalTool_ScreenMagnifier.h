#pragma once
// The test page of a screen-magnifier module: choosers for the zoom factor, the lens width and
// height and a box for colour inversion, which write into the module's parameters, and a button
// that (re)starts the magnifier program with them. Creating the page sets the four lens
// parameters to 2.0x, 640 x 512 pixels, not inverted. A status line below the button tells
// whether the program runs, or why it could not start or has ended.
//
// The module is not owned. Raises no numbered message of its own (the module's Start does).
#include "GuiMultimodalTool.h"

class QComboBox;
class QCheckBox;
class QGridLayout;
class QPushButton;
class ProgramStatusLabel;

namespace Ravelix {
class ModuleScreenMagnifier;
}  // namespace Ravelix

class GuiMultimodalTool_ScreenMagnifier : public GuiMultimodalTool {
  Q_OBJECT

 public:
  GuiMultimodalTool_ScreenMagnifier(Ravelix::ModuleScreenMagnifier* module, QWidget* parent);
  // A copy would share the page's native window and the child widgets Qt deletes with it.
  VANTOR_NO_COPY_NO_MOVE(GuiMultimodalTool_ScreenMagnifier);

  QComboBox* GetZoomChooser() const { return m_zoomChooser; }
  QComboBox* GetWidthChooser() const { return m_widthChooser; }
  QComboBox* GetHeightChooser() const { return m_heightChooser; }
  QCheckBox* GetInvertBox() const { return m_invertBox; }
  QPushButton* GetStartButton() const { return m_startButton; }
  ProgramStatusLabel* GetStatusLabel() const { return m_statusLabel; }

 private slots:
  void slot_onPressStartButton();
  void slot_onPressStopButton();
  void slot_onChangeZoomFactor(int idx);
  void slot_onChangeLensWidth(int idx);
  void slot_onChangeLensHeight(int idx);
  void slot_onChangeInvert(int iState);

 private:
  Ravelix::ModuleScreenMagnifier* m_moduleMagnifier;
  QGridLayout* m_testLayout;
  QPushButton* m_startButton;
  QComboBox* m_zoomChooser;
  QComboBox* m_widthChooser;
  QComboBox* m_heightChooser;
  QCheckBox* m_invertBox;
  ProgramStatusLabel* m_statusLabel;
};
