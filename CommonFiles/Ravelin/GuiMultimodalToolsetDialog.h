#pragma once
// The host's window onto the modality tools: the user loads a toolset configuration (XML) with
// "Load Configuration..." (or the host calls LoadConfiguration), the dialog builds a module
// manager from it and shows one test page per module, grouped by module type: eight radio buttons
// (types 0 to 7) choose the type, whose tab widget holds one page per module of that type. Before
// a configuration with modules is loaded a placeholder page is shown.
//
// Owns the module manager it builds (one per loaded configuration); reloading, closing (reject)
// and destroying the dialog first delete the pages, so that no page or timer of a page outlives
// its module, then destroy the manager, which terminates every module. The manager writes its log
// into the working folder, named after the configuration file with the extension ".log" (never
// beside the configuration, which may lie in the read-only data folder). Widgets belong to the
// dialog through Qt's parent ownership.
// Messages: ShowError "0028: Error while loading configuration file." (empty path; the process
// ends), ShowWarning "0025: ..." (a configuration without modules) and "0031: ..." (closing while
// a screen reader started from the dialog runs), and whatever the manager and modules raise.
#include <QDialog>
#include <QString>
#include <string>
#include <vector>

#include "CopyPolicy.h"

class QCloseEvent;
class QFrame;
class QKeyEvent;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedLayout;
class QTabWidget;

namespace Ravelix {
class Module;
class ModuleManager;
}  // namespace Ravelix

class GuiMultimodalToolsetDialog : public QDialog {
  Q_OBJECT

 public:
  explicit GuiMultimodalToolsetDialog(QWidget* parent);
  ~GuiMultimodalToolsetDialog() override;
  // A copy would share the dialog's native window and the child widgets Qt deletes with it.
  VANTOR_NO_COPY_NO_MOVE(GuiMultimodalToolsetDialog);

  // Loads the configuration (an 8-bit path) and replaces the manager and the pages.
  void LoadConfiguration(const std::string& path);
  Ravelix::ModuleManager* GetModuleManager() const { return m_moduleManager; }

  // The log file of a configuration: in the working folder, the configuration's file name with
  // the extension ".log".
  static std::string LogPathOf(const std::string& configurationPath);

  // For hosts and tests that look inside.
  QLineEdit* GetPathField() const { return m_pathField; }
  QPushButton* GetLoadButton() const { return m_loadButton; }
  const std::vector<QRadioButton*>& GetTypeButtons() const { return m_typeButtons; }
  const std::vector<QTabWidget*>& GetTabWidgets() const { return m_tabWidgets; }
  QStackedLayout* GetPageStack() const { return m_pageStack; }
  QFrame* GetPlaceholderPage() const { return m_placeholder; }

 public slots:
  // Refuses while a screen reader started from a page runs; otherwise deletes the pages, destroys
  // the manager and closes the dialog.
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private slots:
  void slot_LoadConfiguration();
  void slot_OnToggleRadioButton(bool bChecked);

 private:
  QWidget* createToolGui(Ravelix::Module* module);
  // Deletes the pages of the type's tab widget.
  void clearModuleTabs(const unsigned int& type);
  void loadConfiguration(const QString& path);
  // Deletes every page, then the manager (which terminates its modules).
  void releaseManager();

  Ravelix::ModuleManager* m_moduleManager;
  QLineEdit* m_pathField;
  QPushButton* m_loadButton;
  std::vector<QRadioButton*> m_typeButtons;
  QStackedLayout* m_pageStack;
  std::vector<QTabWidget*> m_tabWidgets;
  QFrame* m_placeholder;
};
