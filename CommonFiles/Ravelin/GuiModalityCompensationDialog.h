#pragma once
// The modality compensation window: the task models of a model manager by application area (a
// tree "Model" / "File Path"), the next-task walk of the selected model with each task's id,
// name, modality, means, object and type (a tree of six columns), and the interfaces of an
// interface manager with their input, output, required and addressed modalities (a table). The
// host decides what to mark and calls SetCurrentModel, SetColorToTask and SetColorToInterface.
//
// Ownership: the two managers are not owned and must outlive the dialog; their lists must keep
// their length and order while it lives (rows and items are addressed by list index). Every
// widget belongs to the dialog through Qt's parent ownership.
// Messages (fatal, through ShowError, before any widget is built): 0015 (no model manager), 0016
// (no interface manager). Building a walk raises 0006 when it comes back to a task it has
// passed (a loop of enabling links a host linked after reading) and the model's own 0010.
#include <QColor>
#include <QDialog>
#include <string>

#include "CopyPolicy.h"
#include "MInteractionModel.h"

class QGroupBox;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace Ravelix {
class MInteractionModelManager;
class MInterfaceManager;
class MTask;
}  // namespace Ravelix

class GuiModalityCompensationDialog : public QDialog {
  Q_OBJECT

 public:
  GuiModalityCompensationDialog(Ravelix::MInteractionModelManager* modelManager,
                                Ravelix::MInterfaceManager* interfaceManager, QWidget* parent);
  ~GuiModalityCompensationDialog() override;
  // A copy would share the dialog's native window and the child widgets Qt deletes with it.
  VANTOR_NO_COPY_NO_MOVE(GuiModalityCompensationDialog);

  // The levels of the walk shown expanded after a selection: every level of an ordinary model.
  // The view lays out an expanded tree one nested call per level; Qt 5.15 overflows the 8 MB
  // stack of a main thread at about 26,000 expanded levels (measured on Debian 12), so rows
  // below this many levels are left folded.
  static constexpr int kExpandedLevels = 10000;

  // Marks the first model of the area (0 to 5) whose name equals name exactly in green and shows
  // its walk; returns it, or null (and changes nothing) when there is none.
  Ravelix::MInteractionModel* SetCurrentModel(
      const Ravelix::MInteractionModel::ApplicationArea& area, const std::string& name);
  // Paints column 0 of every shown occurrence of the task, except those below one so painted.
  void SetColorToTask(Ravelix::MTask* task, QColor colour);
  // Paints every row of an interface whose name equals name exactly; an empty name paints every
  // row white.
  void SetColorToInterface(const std::string& name, QColor colour);

 private slots:
  // Shows the walk of the model an item stands for; area items are ignored.
  void onSelectModelFromTree(QTreeWidgetItem* item);

 private:
  // Adds the task's row under the parent item (as the only top-level row without one) and the
  // rows of the tasks that may follow it, depth first, without recursion.
  void updateModelPath_recursive(Ravelix::MInteractionModel* model, Ravelix::MTask* task,
                                 QTreeWidgetItem* parentItem);
  // Paints the item's column 0 and those of its descendants that show the task, not below an
  // item so painted; without recursion.
  void setColorToTask_recursive(Ravelix::MTask* task, const QColor& colour, QTreeWidgetItem* item);
  void buildModelTree();
  void buildInterfaceTable();

  Ravelix::MInteractionModelManager* m_modelManager;
  Ravelix::MInterfaceManager* m_interfaceManager;
  QGroupBox* m_modelsBox;
  QTreeWidget* m_modelTree;
  QTreeWidget* m_taskTree;
  QGroupBox* m_interfacesBox;
  QTableWidget* m_interfaceTable;
};
