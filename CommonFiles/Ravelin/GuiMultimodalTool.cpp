/*
 * Builds the frame the derived pages start from: a vertical column of information box, testing box
 * and version line. The module must not be null, because its name and type are read during
 * construction, and the labels are not updated when these change later. The testing box exists
 * when a derived constructor body runs, so that body can set a layout on it.
 */
#include "GuiMultimodalTool.h"

#include <sstream>

#include <QGroupBox>
#include <QLabel>
#include <QString>
#include <QVBoxLayout>

#include "Module.h"

using Ravelix::Module;

namespace {

const double kToolsetVersion = 1.1;

// "Halvora Multimodal Interfaces Toolset v" and the version in the stream's default format.
QString versionText() {
  std::ostringstream text;
  // The default format drops trailing zeros: 1.1 ends the text with "v1.1", while 2.0 would end it
  // with "v2".
  text << "Halvora Multimodal Interfaces Toolset v" << kToolsetVersion;
  return QString::fromStdString(text.str());
}

}  // namespace

GuiMultimodalTool::GuiMultimodalTool(Module* module, QWidget* parent)
    : QWidget(parent),
      m_module(module),
      m_mainLayout(new QVBoxLayout),
      m_infoBox(new QGroupBox(tr("Tool Information"))),
      m_testingBox(nullptr),
      m_infoLayout(new QVBoxLayout) {
  setLayout(m_mainLayout);
  m_mainLayout->addWidget(m_infoBox, 0, Qt::AlignTop);
  m_infoBox->setLayout(m_infoLayout);
  m_infoLayout->addWidget(new QLabel(QString::fromStdString("Name: " + module->GetName())));
  m_infoLayout->addWidget(
      new QLabel(QString::fromStdString("Type: " + Module::GetTypeKeyText(module->GetType()))));
  const std::string subType = module->GetSubTypeStr();
  if (!subType.empty())
    m_infoLayout->addWidget(new QLabel(QString::fromStdString("Sub-type: " + subType)));

  m_testingBox = new QGroupBox(tr("Tool Testing"));
  m_mainLayout->addWidget(m_testingBox, 0, Qt::AlignTop);
  // Stretch 1 gives this row the spare height that the two boxes, with stretch 0, leave over, so
  // the line sits at the bottom edge.
  m_mainLayout->addWidget(new QLabel(versionText()), 1, Qt::AlignRight | Qt::AlignBottom);
}

GuiMultimodalTool::~GuiMultimodalTool() = default;
