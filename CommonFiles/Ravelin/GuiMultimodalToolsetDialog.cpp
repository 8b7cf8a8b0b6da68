/*
 * Builds the window that loads a toolset configuration and shows a test page for each module it
 * creates a page for. Loading removes the old pages and manager, creates a new manager, then fills
 * one tab widget per module type and enables the matching radio buttons. A type number is at once
 * the index into the buttons, the tab widgets and the page stack, so the three must be filled in
 * the same order. Loading, closing and destruction share releaseManager, which keeps pages from
 * outliving their modules.
 */
#include "GuiMultimodalToolsetDialog.h"

#include <filesystem>

#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedLayout>
#include <QTabWidget>
#include <QVBoxLayout>

#include "GuiMultimodalTool_Braille.h"
#include "GuiMultimodalTool_GestureRecognition.h"
#include "GuiMultimodalTool_Haptics.h"
#include "GuiMultimodalTool_ScreenMagnifier.h"
#include "GuiMultimodalTool_ScreenReader.h"
#include "GuiMultimodalTool_SignLanguageSynthesis.h"
#include "GuiMultimodalTool_SpeechRecognition.h"
#include "GuiMultimodalTool_SpeechSynthesis.h"
#include "GuiMultimodalTool_Symbolic.h"
#include "GuiMultimodalTool_Touchscreen.h"
#include "GuiMultimodalTool_WiiHeadTracking.h"
#include "Module.h"
#include "ModuleManager.h"
#include "ModuleScreenReader.h"
#include "MultimodalMessages.h"

using Ravelix::Module;
using Ravelix::ModuleManager;

namespace {

// The tab widgets take stack indices 0 to kNumNamedTypes - 1, so the placeholder, added after
// them, gets this index.
const int kPlaceholderIndex = Module::kNumNamedTypes;

}  // namespace

GuiMultimodalToolsetDialog::GuiMultimodalToolsetDialog(QWidget* parent)
    : QDialog(parent, Qt::Window),
      m_moduleManager(nullptr),
      m_pathField(new QLineEdit),
      m_loadButton(new QPushButton(tr("Load Configuration..."))),
      m_pageStack(new QStackedLayout),
      m_placeholder(new QFrame) {
  setWindowTitle(tr("Zelvik - HALVORA Multimodal Interfaces Manager"));
  resize(640, 480);
  setSizeGripEnabled(true);

  auto* mainLayout = new QGridLayout(this);
  mainLayout->setRowStretch(0, 0);
  mainLayout->setRowStretch(1, 100);

  auto* loadBox = new QGroupBox(tr("Load Configuration File:"));
  auto* loadLayout = new QGridLayout(loadBox);
  m_pathField->setReadOnly(true);
  loadLayout->addWidget(m_pathField, 0, 0);
  loadLayout->addWidget(m_loadButton, 0, 1);
  connect(m_loadButton, SIGNAL(clicked()), this, SLOT(slot_LoadConfiguration()));
  mainLayout->addWidget(loadBox, 0, 0);

  auto* toolLayout = new QGridLayout;
  toolLayout->setColumnStretch(0, 0);
  toolLayout->setColumnStretch(1, 100);
  mainLayout->addLayout(toolLayout, 1, 0);

  auto* selectBox = new QGroupBox(tr("Select Tool:"));
  auto* selectLayout = new QVBoxLayout(selectBox);
  for (unsigned t = 0; t < Module::kNumNamedTypes; ++t) {
    auto* button = new QRadioButton(tr(Module::s_vTypeToStr2[t].c_str()));
    // A button stays disabled until a loaded configuration holds a module of its type.
    button->setEnabled(false);
    m_typeButtons.push_back(button);
    selectLayout->addWidget(button, 0, Qt::AlignLeft | Qt::AlignTop);
  }
  toolLayout->addWidget(selectBox, 0, 0, Qt::AlignTop);
  toolLayout->addLayout(m_pageStack, 0, 1);
  for (unsigned t = 0; t < Module::kNumNamedTypes; ++t) {
    auto* tabs = new QTabWidget;
    m_tabWidgets.push_back(tabs);
    m_pageStack->addWidget(tabs);
    tabs->clear();
    connect(m_typeButtons[t], SIGNAL(toggled(bool)), this, SLOT(slot_OnToggleRadioButton(bool)));
  }

  m_pageStack->addWidget(m_placeholder);
  // A stacked layout makes the first widget added its current one, so the placeholder has to be
  // selected explicitly.
  m_pageStack->setCurrentIndex(kPlaceholderIndex);
  auto* placeholderLayout = new QVBoxLayout(m_placeholder);
  placeholderLayout->addWidget(new QLabel("\n\n\n\nPlease, load a configuration file first..."), 0,
                               Qt::AlignHCenter | Qt::AlignTop);
}

// Runs before QDialog's destructor deletes the child widgets, while the tab widgets and their
// pages still exist.
GuiMultimodalToolsetDialog::~GuiMultimodalToolsetDialog() { releaseManager(); }

std::string GuiMultimodalToolsetDialog::LogPathOf(const std::string& configurationPath) {
  // filename drops the folders and replace_extension swaps the last extension only:
  // "conf/my.setup.xml" gives "my.setup.log", and a name without an extension gets ".log"
  // appended.
  return std::filesystem::path(configurationPath).filename().replace_extension(".log").string();
}

void GuiMultimodalToolsetDialog::LoadConfiguration(const std::string& path) {
  // tr serves as the conversion to QString: with no translation for the path it returns the text
  // decoded as UTF-8.
  loadConfiguration(tr(path.c_str()));
}

// QDialog's handler calls reject on a visible dialog and ignores the event if the dialog is still
// visible afterwards, so the screen reader check also covers the window's close button.
void GuiMultimodalToolsetDialog::closeEvent(QCloseEvent* event) { QDialog::closeEvent(event); }

// The base handler turns the Escape key into reject, so that key passes the same check.
void GuiMultimodalToolsetDialog::keyPressEvent(QKeyEvent* event) { QDialog::keyPressEvent(event); }

// Converts the module to its concrete type and builds the matching page without a parent; addTab
// gives it one. An unlisted type yields null, which the caller skips.
QWidget* GuiMultimodalToolsetDialog::createToolGui(Module* module) {
  switch (module->GetType()) {
    case Module::Haptics:
      return new GuiMultimodalTool_Haptics(module->AsHapticsModule(), nullptr);
    case Module::ScreenMagnifier:
      return new GuiMultimodalTool_ScreenMagnifier(module->AsScreenMagnifierModule(), nullptr);
    case Module::ScreenReader:
      return new GuiMultimodalTool_ScreenReader(module->AsScreenReaderModule(), nullptr);
    case Module::SignLanguageSynthesis:
      return new GuiMultimodalTool_SignLanguageSynthesis(module->AsSignLanguageSynthesisModule(),
                                                         nullptr);
    case Module::SpeechRecognition:
      return new GuiMultimodalTool_SpeechRecognition(module->AsSpeechRecognitionModule(), nullptr);
    case Module::SpeechSynthesis:
      return new GuiMultimodalTool_SpeechSynthesis(module->AsSpeechSynthesisModule(), nullptr);
    case Module::Symbolic:
      return new GuiMultimodalTool_Symbolic(module->AsSymbolicModule(), nullptr);
    case Module::WiiHeadTracking:
      return new GuiMultimodalTool_WiiHeadTracking(module->AsWiiHeadTrackingModule(), nullptr);
    case Module::Braille:
      return new GuiMultimodalTool_Braille(module->AsBrailleModule(), nullptr);
    case Module::GestureRecognition:
      return new GuiMultimodalTool_GestureRecognition(module->AsGestureRecognitionModule(),
                                                      nullptr);
    case Module::Touchscreen:
      return new GuiMultimodalTool_Touchscreen(module->AsTouchscreenModule(), nullptr);
    default:
      return nullptr;
  }
}

void GuiMultimodalToolsetDialog::clearModuleTabs(const unsigned int& type) {
  if (type >= m_tabWidgets.size()) return;
  QTabWidget* tabs = m_tabWidgets[type];
  // Each removal shifts the remaining tabs down, so index 0 is the next page until none is left.
  // removeTab only detaches a page, hence the explicit delete.
  while (tabs->count() > 0) {
    QWidget* page = tabs->widget(0);
    tabs->removeTab(0);
    // Deleted at once: its timers must not fire once its module is gone.
    delete page;
  }
}

// May run repeatedly: with no tabs and a null manager it does nothing, as when the dialog is
// destroyed after reject.
void GuiMultimodalToolsetDialog::releaseManager() {
  for (unsigned t = 0; t < m_tabWidgets.size(); ++t) clearModuleTabs(t);
  delete m_moduleManager;
  m_moduleManager = nullptr;
}

void GuiMultimodalToolsetDialog::loadConfiguration(const QString& path) {
  if (path.isEmpty()) ShowError("0028: Error while loading configuration file.");
  m_pathField->setText(path);
  // The old manager goes before the new one is built, so two never run together. Reloading the
  // same configuration would otherwise have both using one log path.
  releaseManager();

  const std::string configuration = path.toLocal8Bit().toStdString();
  m_moduleManager = new ModuleManager(configuration, LogPathOf(configuration));

  bool anyModule = false;
  for (unsigned t = 0; t < Module::kNumNamedTypes; ++t) {
    const Module::Type type = static_cast<Module::Type>(t);
    const unsigned n = m_moduleManager->GetNumModules(type);
    if (n == 0) {
      m_typeButtons[t]->setEnabled(false);
      continue;
    }
    for (unsigned j = 0; j < n; ++j) {
      Module* module = m_moduleManager->GetModule(type, j);
      std::string label = Module::s_vTypeToStr2[t];
      // The name is added only to tell several modules of a type apart: a single one is labelled
      // with the type text alone, while two named A and B get that text followed by " [A]" and "
      // [B]".
      if (n > 1) label += " [" + module->GetName() + "]";
      if (QWidget* page = createToolGui(module))
        m_tabWidgets[t]->addTab(page, QString::fromStdString(label));
    }
    m_typeButtons[t]->setEnabled(true);
    // Checking the button emits toggled, which brings the type's tabs to the front. Only the first
    // type that has modules is selected.
    if (!anyModule) m_typeButtons[t]->setChecked(true);
    anyModule = true;
  }
  if (!anyModule)
    ShowWarning("0025: The loaded configuration does not contain any activated and valid modules.");
}

void GuiMultimodalToolsetDialog::slot_LoadConfiguration() {
  const QString path = QFileDialog::getOpenFileName(
      this, tr("Load Multimodal Toolset Configuration"), tr("Data_MultimodalInterfaces"),
      tr("Configuration files (*.xml)"));
  // A cancelled file dialog returns an empty path. Stopping here keeps the current configuration
  // and avoids the fatal message 0028.
  if (!path.isEmpty()) loadConfiguration(path);
}

void GuiMultimodalToolsetDialog::slot_OnToggleRadioButton(bool bChecked) {
  // A change of selection also emits toggled from the button being switched off; that call is
  // ignored.
  if (!bChecked) return;
  // The signal does not say which button sent it, so the checked one is looked up and its position
  // gives the page index.
  for (unsigned t = 0; t < m_typeButtons.size(); ++t) {
    if (!m_typeButtons[t]->isChecked()) continue;
    m_pageStack->setCurrentIndex(static_cast<int>(t));
    return;
  }
}

void GuiMultimodalToolsetDialog::reject() {
  // The manager is null until a configuration has been loaded, and then there is no reader to
  // check.
  if (m_moduleManager) {
    for (unsigned i = 0; i < m_moduleManager->GetNumModules(); ++i) {
      Ravelix::ModuleScreenReader* reader = m_moduleManager->GetModule(i)->AsScreenReaderModule();
      if (!reader || !reader->IsReading()) continue;
      ShowWarning(
          "0031: The screen reader is still running. Please stop the screen reader before "
          "exiting.");
      // Returning before QDialog::reject keeps the dialog open with its pages and modules
      // untouched.
      return;
    }
  }
  // QDialog::reject hides the dialog without destroying its members, so the modules are ended here
  // and not left to the destructor.
  releaseManager();
  QDialog::reject();
}
