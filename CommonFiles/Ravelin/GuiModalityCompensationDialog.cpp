#include "GuiModalityCompensationDialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QStringList>
#include <QTableWidget>
#include <QTreeWidget>
#include <unordered_map>
#include <vector>

#include "MInteractionModelManager.h"
#include "MInterfaceManager.h"
#include "MTask.h"
#include "MultimodalMessages.h"

using Ravelix::MInteractionModel;
using Ravelix::MInterface;
using Ravelix::MTask;

namespace {

const int kTableColumns = 5;

// Items carry their model or task as an untyped pointer under the user role.
void* storedPointer(const QTreeWidgetItem* item) {
  return item->data(0, Qt::UserRole).value<void*>();
}

QVariant pointerData(void* pointer) { return QVariant::fromValue(pointer); }

// One modality list of an interface as "Hearing, Vision".
QString joinedModalities(const MInterface& interface, unsigned (MInterface::*count)() const,
                         MTask::Modality (MInterface::*get)(unsigned) const) {
  QStringList texts;
  for (unsigned i = 0; i < (interface.*count)(); ++i)
    texts << QString::fromStdString(MTask::ConvertModalityToStr((interface.*get)(i)));
  return texts.join(", ");
}

QString joinedMeans(const MTask& task) {
  QStringList texts;
  for (unsigned i = 0; i < task.GetNumMeans(); ++i)
    texts << QString::fromStdString(task.GetMeans(i));
  return texts.join(", ");
}

void paintRow(QTableWidget* table, int row, const QColor& colour) {
  for (int column = 0; column < kTableColumns; ++column)
    if (QTableWidgetItem* cell = table->item(row, column)) cell->setBackground(colour);
}

// Empties the tree. An item deletes its children recursively, one call per level, which a walk
// tens of thousands of tasks deep would overflow the stack with: the rows are taken out of the
// view and each item's children detached and deleted from the deepest level up, so that every
// item deleted is a leaf. The rows are collapsed first, which spares the view the bookkeeping of
// every expanded row while they go.
void emptyTree(QTreeWidget* tree) {
  tree->collapseAll();
  std::vector<QTreeWidgetItem*> items;
  while (tree->topLevelItemCount() > 0)
    items.push_back(tree->takeTopLevelItem(tree->topLevelItemCount() - 1));
  const size_t topLevel = items.size();
  for (size_t i = 0; i < items.size(); ++i)
    for (int child = 0; child < items[i]->childCount(); ++child)
      items.push_back(items[i]->child(child));
  // Every item comes after its parent, so going backwards meets children before their parents.
  for (size_t i = items.size(); i-- > 0;)
    for (QTreeWidgetItem* child : items[i]->takeChildren()) delete child;
  for (size_t i = 0; i < topLevel; ++i) delete items[i];
  tree->clear();
}

}  // namespace

GuiModalityCompensationDialog::GuiModalityCompensationDialog(
    Ravelix::MInteractionModelManager* modelManager, Ravelix::MInterfaceManager* interfaceManager,
    QWidget* parent)
    : QDialog(parent),
      m_modelManager(modelManager),
      m_interfaceManager(interfaceManager),
      m_modelsBox(nullptr),
      m_modelTree(nullptr),
      m_taskTree(nullptr),
      m_interfacesBox(nullptr),
      m_interfaceTable(nullptr) {
  if (!modelManager) ShowError("0015: the modality compensation dialog needs a model manager");
  if (!interfaceManager)
    ShowError("0016: the modality compensation dialog needs an interface manager");

  setWindowTitle(tr("Modality Compensation and Replacement Module"));
  setMinimumSize(1000, 700);
  auto* layout = new QGridLayout(this);
  m_modelsBox = new QGroupBox(tr("Multimodal Interaction Models"), this);
  layout->addWidget(m_modelsBox, 0, 0);
  auto* modelsLayout = new QGridLayout(m_modelsBox);

  m_modelTree = new QTreeWidget(m_modelsBox);
  m_modelTree->setObjectName("modelTree");
  modelsLayout->addWidget(m_modelTree, 0, 0);
  connect(m_modelTree, SIGNAL(itemClicked(QTreeWidgetItem*, int)), this,
          SLOT(onSelectModelFromTree(QTreeWidgetItem*)));
  buildModelTree();

  m_taskTree = new QTreeWidget(m_modelsBox);
  m_taskTree->setObjectName("taskTree");
  m_taskTree->setColumnCount(6);
  m_taskTree->setHeaderLabels(
      {tr("Task Id"), tr("Task Name"), tr("Modality"), tr("Means"), tr("Object"), tr("Type")});
  m_taskTree->setColumnWidth(0, 200);
  modelsLayout->addWidget(m_taskTree, 1, 0);

  m_interfacesBox = new QGroupBox(tr("Activated Multimodal Interfaces"), this);
  layout->addWidget(m_interfacesBox, 1, 0);
  auto* interfacesLayout = new QGridLayout(m_interfacesBox);
  m_interfaceTable = new QTableWidget(m_interfacesBox);
  m_interfaceTable->setObjectName("interfaceTable");
  interfacesLayout->addWidget(m_interfaceTable, 0, 0);
  buildInterfaceTable();
}

GuiModalityCompensationDialog::~GuiModalityCompensationDialog() { emptyTree(m_taskTree); }

void GuiModalityCompensationDialog::buildModelTree() {
  m_modelTree->setColumnCount(2);
  m_modelTree->setHeaderLabels({tr("Model"), tr("File Path")});
  for (int area = 0; area < MInteractionModel::NumApplicationAreas; ++area) {
    const auto areaValue = static_cast<MInteractionModel::ApplicationArea>(area);
    auto* areaItem = new QTreeWidgetItem(QStringList(
        QString::fromStdString(MInteractionModel::ConvertApplicationAreaToStr(areaValue))));
    m_modelTree->insertTopLevelItem(area, areaItem);
    for (MInteractionModel* model : m_modelManager->GetModels(areaValue)) {
      auto* item =
          new QTreeWidgetItem(areaItem, QStringList{QString::fromStdString(model->GetStrName()),
                                                    QString::fromStdString(model->GetStrUsi())});
      item->setData(0, Qt::UserRole, pointerData(model));
      item->setData(1, Qt::UserRole, pointerData(model));
    }
    areaItem->setExpanded(true);
  }
  m_modelTree->resizeColumnToContents(0);
  m_modelTree->resizeColumnToContents(1);
  m_modelTree->setColumnWidth(0, 250);
  m_modelTree->setColumnWidth(1, 250);
}

void GuiModalityCompensationDialog::buildInterfaceTable() {
  m_interfaceTable->setColumnCount(kTableColumns);
  m_interfaceTable->setHorizontalHeaderLabels({"Interface", "Input Modalities", "Output Modalities",
                                               "Required Modalities from User",
                                               "Addressed User Modalities"});
  m_interfaceTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_interfaceTable->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_interfaceTable->verticalHeader()->hide();
  const std::vector<MInterface*>& interfaces = m_interfaceManager->GetInterfaceList();
  m_interfaceTable->setRowCount(static_cast<int>(interfaces.size()));
  for (int row = 0; row < static_cast<int>(interfaces.size()); ++row) {
    const MInterface& interface = *interfaces[row];
    const QString cells[kTableColumns] = {
        QString::fromStdString(interface.GetName()),
        joinedModalities(interface, &MInterface::GetNumInputModalities,
                         &MInterface::GetInputModality),
        joinedModalities(interface, &MInterface::GetNumOutputModalities,
                         &MInterface::GetOutputModality),
        joinedModalities(interface, &MInterface::GetNumRequiredModalities,
                         &MInterface::GetRequiredModality),
        joinedModalities(interface, &MInterface::GetNumAddressedModalities,
                         &MInterface::GetAddressedModality)};
    for (int column = 0; column < kTableColumns; ++column)
      m_interfaceTable->setItem(row, column, new QTableWidgetItem(cells[column]));
  }
  m_interfaceTable->resizeColumnsToContents();
  m_interfaceTable->resizeRowsToContents();
}

void GuiModalityCompensationDialog::onSelectModelFromTree(QTreeWidgetItem* item) {
  if (!item || !item->data(0, Qt::UserRole).isValid()) return;
  auto* model = static_cast<MInteractionModel*>(storedPointer(item));
  if (model) {
    // A model whose file gave no tree has no walk to show.
    if (model->GetRootTask())
      updateModelPath_recursive(model, model->GetRootTask(), nullptr);
    else
      emptyTree(m_taskTree);
  }
  // As expandAll for every walk up to kExpandedLevels levels deep; deeper rows stay folded.
  m_taskTree->expandToDepth(kExpandedLevels - 1);
  for (int column = 0; column < m_taskTree->columnCount(); ++column)
    m_taskTree->resizeColumnToContents(column);
}

void GuiModalityCompensationDialog::updateModelPath_recursive(MInteractionModel* model, MTask* task,
                                                              QTreeWidgetItem* parentItem) {
  if (!model) {
    emptyTree(m_taskTree);
    return;
  }
  // The walk goes depth first on a stack of its own: a model may chain tens of thousands of tasks.
  // Each step of the path to the current row holds its item, its task and the tasks that may
  // follow it, with the number of them already shown.
  struct Step {
    QTreeWidgetItem* item;
    MTask* task;
    std::vector<MTask*> next;
    size_t shown;
  };
  // How often each task stands on the path, the rows above the parent item included: meeting one
  // that does means the walk would go round for ever.
  std::unordered_map<const void*, unsigned> onPath;
  for (QTreeWidgetItem* above = parentItem; above; above = above->parent())
    ++onPath[storedPointer(above)];
  std::vector<Step> path;
  for (;;) {
    const auto known = onPath.find(task);
    if (known != onPath.end() && known->second > 0)
      ShowError("0006: loop of enabling links: the next-task walk comes back to task \"" +
                task->GetId() + "\"");

    auto* item = new QTreeWidgetItem(
        QStringList{QString::fromStdString(task->GetId()), QString::fromStdString(task->GetName()),
                    QString::fromStdString(MTask::ConvertModalityToStr(task->GetModality())),
                    joinedMeans(*task), QString::fromStdString(task->GetObjectW()),
                    QString::fromStdString(MTask::ConverTypeToStr(task->GetType()))});
    item->setData(0, Qt::UserRole, pointerData(task));
    if (parentItem) {
      parentItem->addChild(item);
    } else {
      emptyTree(m_taskTree);
      m_taskTree->addTopLevelItem(item);
    }
    path.push_back({item, task, model->GetNextPossibleNextTasks(task), 0});
    ++onPath[task];

    // On to the next task not yet shown of the deepest step that has one.
    for (;;) {
      if (path.empty()) return;
      Step& step = path.back();
      if (step.shown < step.next.size()) {
        task = step.next[step.shown++];
        parentItem = step.item;
        break;
      }
      --onPath[step.task];
      path.pop_back();
    }
  }
}

Ravelix::MInteractionModel* GuiModalityCompensationDialog::SetCurrentModel(
    const MInteractionModel::ApplicationArea& area, const std::string& name) {
  if (area < 0 || area >= MInteractionModel::NumApplicationAreas) return nullptr;
  const std::vector<MInteractionModel*>& models = m_modelManager->GetModels(area);
  for (int i = 0; i < static_cast<int>(models.size()); ++i) {
    if (models[i]->GetStrName() != name) continue;
    QTreeWidgetItem* item = m_modelTree->topLevelItem(area)->child(i);
    item->setBackground(0, QColor(0, 200, 0, 255));
    onSelectModelFromTree(item);
    return static_cast<MInteractionModel*>(storedPointer(item));
  }
  return nullptr;
}

void GuiModalityCompensationDialog::SetColorToTask(MTask* task, QColor colour) {
  for (int i = 0; i < m_taskTree->topLevelItemCount(); ++i)
    setColorToTask_recursive(task, colour, m_taskTree->topLevelItem(i));
}

void GuiModalityCompensationDialog::setColorToTask_recursive(MTask* task, const QColor& colour,
                                                             QTreeWidgetItem* item) {
  // Depth first on a stack of its own (the walk may be tens of thousands of rows deep), children
  // in order.
  std::vector<QTreeWidgetItem*> pending{item};
  while (!pending.empty()) {
    QTreeWidgetItem* current = pending.back();
    pending.pop_back();
    void* shown = storedPointer(current);
    if (shown && shown == task) {
      current->setBackground(0, colour);
      continue;
    }
    for (int i = current->childCount(); i-- > 0;) pending.push_back(current->child(i));
  }
}

void GuiModalityCompensationDialog::SetColorToInterface(const std::string& name, QColor colour) {
  const std::vector<MInterface*>& interfaces = m_interfaceManager->GetInterfaceList();
  for (int row = 0; row < static_cast<int>(interfaces.size()); ++row) {
    if (name.empty())
      paintRow(m_interfaceTable, row, QColor(255, 255, 255, 255));
    else if (interfaces[row]->GetName() == name)
      paintRow(m_interfaceTable, row, colour);
  }
}
