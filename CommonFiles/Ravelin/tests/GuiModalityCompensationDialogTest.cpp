/*
 * Checks the modality compensation dialog by driving it through its public calls and tree signals,
 * then reading back the two trees and the table, which are found by object name. The fixture
 * parses the sample model and interface lists before each of its tests, so the row numbers and
 * counts expected here come from those sample files. The tests after the fixture's own build their
 * dialogs themselves: one over a generated chain of 100,000 tasks, one over missing managers and a
 * failed list, and one that renders the window to an image. The dialog is given pointers to its
 * managers, so they are declared before it and destroyed after it.
 */
#include "GuiModalityCompensationDialog.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QImage>
#include <QPixmap>
#include <QSet>
#include <QTableWidget>
#include <QTreeWidget>
#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <streambuf>

#include "MInteractionModelManager.h"
#include "MInterfaceManager.h"
#include "MTask.h"
#include "support/ModelFiles.h"

using Ravelix::MInteractionModel;
using Ravelix::MInteractionModelManager;
using Ravelix::MInterfaceManager;
using Ravelix::MTask;
using namespace ravelintest;

namespace {

// Background expected on a model item once SetCurrentModel has selected it; the comparison is
// exact, alpha included.
const QColor kGreen(0, 200, 0, 255);

// The dialog over the sample model list and interface list.
class RavelinCompensationDialog : public testing::Test {
 protected:
  // Both lists have to be parsed before the dialog is built over them. A failed ASSERT in here
  // makes the test body be skipped, which is why the tests use the three widget pointers without
  // checking them again.
  void SetUp() override {
    EnsureQtApplication();
    // What the model reader prints is captured and dropped, so it does not flood the test log.
    testing::internal::CaptureStdout();
    ASSERT_TRUE(m_models.ParseXmlFile(SampleFile("InteractionModels.xml")));
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(m_interfaces.ParseXmlFile(SampleFile("Interfaces.xml")));
    m_dialog = std::make_unique<GuiModalityCompensationDialog>(&m_models, &m_interfaces, nullptr);
    // findChild returns null when no child has that type and object name; the ASSERT below catches
    // a renamed widget before a test dereferences it.
    m_modelTree = m_dialog->findChild<QTreeWidget*>("modelTree");
    m_taskTree = m_dialog->findChild<QTreeWidget*>("taskTree");
    m_table = m_dialog->findChild<QTableWidget*>("interfaceTable");
    ASSERT_TRUE(m_modelTree && m_taskTree && m_table);
  }

  // Index 0 relies on the sample list naming a model for this area; the model tree test expects
  // exactly one there, and one in the area Call uses.
  MInteractionModel* Door() { return m_models.GetModels(MInteractionModel::SmartLivingSpaces)[0]; }
  MInteractionModel* Call() { return m_models.GetModels(MInteractionModel::Infotainment)[0]; }
  // The area is the top-level row of the model tree, so 1 is Smart Living Spaces and 4 is
  // Infotainment; i counts the models below it.
  QTreeWidgetItem* ModelItem(int area, int i) { return m_modelTree->topLevelItem(area)->child(i); }

  // The task tree as "id@depth" rows, depth first.
  std::vector<std::string> TaskRows() const {
    std::vector<std::string> rows;
    for (int i = 0; i < m_taskTree->topLevelItemCount(); ++i)
      AddRows(m_taskTree->topLevelItem(i), 0, rows);
    return rows;
  }
  // Writes the parent before its children, so a first child "Approach" of the root gives
  // "Approach@1" right after "OpenFrontDoor@0". It recurses once per level, which suits the small
  // sample walks; the deep chain test goes down its tree with a loop instead.
  static void AddRows(QTreeWidgetItem* item, int depth, std::vector<std::string>& rows) {
    rows.push_back(item->text(0).toStdString() + "@" + std::to_string(depth));
    for (int i = 0; i < item->childCount(); ++i) AddRows(item->child(i), depth + 1, rows);
  }
  // Task items whose column 0 has the colour, as ids.
  std::vector<std::string> TasksColoured(const QColor& colour) const {
    // An item that was never painted has a NoBrush background whose colour still reads as black,
    // so the style is tested along with the colour. A task shown several times is listed once per
    // painted occurrence.
    std::vector<std::string> ids;
    for (QTreeWidgetItemIterator it(m_taskTree); *it; ++it)
      if ((*it)->background(0).color() == colour && (*it)->background(0).style() != Qt::NoBrush)
        ids.push_back((*it)->text(0).toStdString());
    return ids;
  }
  // The cell must hold an item: QTableWidget::item returns null for a cell without one, and the
  // result is used unchecked.
  std::string Cell(int row, int column) const {
    return m_table->item(row, column)->text().toStdString();
  }

  // Members are destroyed in reverse order, so the dialog goes before the two managers it points
  // to.
  MInteractionModelManager m_models;
  MInterfaceManager m_interfaces;
  std::unique_ptr<GuiModalityCompensationDialog> m_dialog;
  // These three widgets belong to the dialog and are only borrowed here.
  QTreeWidget* m_modelTree = nullptr;
  QTreeWidget* m_taskTree = nullptr;
  QTableWidget* m_table = nullptr;
};

}  // namespace

TEST_F(RavelinCompensationDialog, ModelTreeListsEveryAreaWithItsModels) {
  EXPECT_EQ(m_dialog->windowTitle(), "Modality Compensation and Replacement Module");
  EXPECT_GE(m_dialog->minimumWidth(), 1000);
  EXPECT_EQ(m_modelTree->headerItem()->text(0), "Model");
  EXPECT_EQ(m_modelTree->headerItem()->text(1), "File Path");
  ASSERT_EQ(m_modelTree->topLevelItemCount(), 6);
  // The order matters beyond the titles: the position in this array is the area index that
  // ModelItem takes.
  const char* const areas[] = {"Generic",   "Smart Living Spaces", "Automotive",
                               "Workplace", "Infotainment",        "Personal Healthcare"};
  for (int area = 0; area < 6; ++area) {
    QTreeWidgetItem* item = m_modelTree->topLevelItem(area);
    EXPECT_EQ(item->text(0), areas[area]);
    EXPECT_TRUE(item->isExpanded());
    // The condition groups as (area == 1 || area == 4) ? 1 : 0, so those two areas have one model
    // and the other four are still listed, but empty.
    EXPECT_EQ(item->childCount(), area == 1 || area == 4 ? 1 : 0) << area;
  }
  EXPECT_EQ(ModelItem(1, 0)->text(0), "Open the front door");
  EXPECT_EQ(ModelItem(1, 0)->text(1).toStdString(), SampleFile("TaskModels/OpenFrontDoor.usi"));
  EXPECT_EQ(ModelItem(4, 0)->text(0), "Call a contact on the mobile phone");
  // Nothing is selected at the start, so the task tree has its six columns but no rows.
  EXPECT_EQ(m_taskTree->topLevelItemCount(), 0);
  EXPECT_EQ(m_taskTree->columnCount(), 6);
  EXPECT_EQ(m_taskTree->headerItem()->text(5), "Type");
}

TEST_F(RavelinCompensationDialog, ClickingAModelShowsItsWalkAndAreaItemsChangeNothing) {
  // Emitting the signal runs the connected slot without a mouse event. Column 1 is passed here and
  // column 0 further down, so a click on either column has to select the model.
  emit m_modelTree->itemClicked(ModelItem(1, 0), 1);
  // Following tasks are nested below the task they come after. Unlock has three alternatives, and
  // each one repeats HearClick and PushDoor below itself: 3 rows down to Unlock plus 3 times 3
  // makes 12.
  EXPECT_EQ(TaskRows(), (std::vector<std::string>{"OpenFrontDoor@0", "Approach@1", "Unlock@2",
                                                  "TurnKey@3", "HearClick@4", "PushDoor@5",
                                                  "EnterCode@3", "HearClick@4", "PushDoor@5",
                                                  "SayPassphrase@3", "HearClick@4", "PushDoor@5"}));
  QTreeWidgetItem* approach = m_taskTree->topLevelItem(0)->child(0);
  // The space at the end of the second text is part of what the dialog shows and has to match.
  const char* const texts[] = {"Approach", "Walk up to the door ", "Motor", "legs",
                               "door",     "Interaction"};
  for (int column = 0; column < 6; ++column) EXPECT_EQ(approach->text(column), texts[column]);
  QTreeWidgetItem* unlock = approach->child(0);
  EXPECT_EQ(unlock->text(2), "");  // no annotations: empty modality, means and object
  EXPECT_EQ(unlock->text(3), "");
  EXPECT_EQ(unlock->text(5), "Abstraction");
  // The path runs from Unlock over TurnKey and HearClick to PushDoor, whose two means are joined
  // with a comma and a space.
  EXPECT_EQ(unlock->child(0)->child(0)->child(0)->text(3), "lefthand, righthand");
  EXPECT_TRUE(unlock->isExpanded());

  // An area row is no model, so the door's 12 rows stay; the model clicked next replaces them with
  // its own 13.
  emit m_modelTree->itemClicked(m_modelTree->topLevelItem(4), 0);
  EXPECT_EQ(TaskRows().size(), 12u);
  emit m_modelTree->itemClicked(ModelItem(4, 0), 0);
  EXPECT_EQ(TaskRows().size(), 13u);
  EXPECT_EQ(TaskRows()[0], "CallContact@0");
}

TEST_F(RavelinCompensationDialog, InterfaceTableShowsOneRowPerInterfaceWithJoinedModalities) {
  ASSERT_EQ(m_table->columnCount(), 5);
  EXPECT_EQ(m_table->horizontalHeaderItem(3)->text(), "Required Modalities from User");
  EXPECT_TRUE(m_table->verticalHeader()->isHidden());
  EXPECT_EQ(m_table->editTriggers(), QAbstractItemView::NoEditTriggers);
  ASSERT_EQ(m_table->rowCount(), 8);
  // Row 2 is used because its fourth column joins two modalities in one cell, "Hearing, Motor".
  const std::vector<std::string> reader = {"Screen Reader", "Motor", "Speech", "Hearing, Motor",
                                           "Vision"};
  for (int column = 0; column < 5; ++column) EXPECT_EQ(Cell(2, column), reader[column]);
  // An interface with no modality in this column gets an empty text, while its cell item still
  // exists.
  EXPECT_EQ(Cell(0, 1), "");
  EXPECT_EQ(Cell(7, 1), "Motor, Speech");
}

TEST_F(RavelinCompensationDialog, CurrentModelIsMarkedGreenOnlyForAnExactName) {
  // This name differs from the real one only in the case of its first letter. The failed lookup
  // returns null and leaves both the marking and the task tree as they were.
  EXPECT_EQ(m_dialog->SetCurrentModel(MInteractionModel::SmartLivingSpaces, "open the front door"),
            nullptr);
  EXPECT_EQ(ModelItem(1, 0)->background(0).style(), Qt::NoBrush);
  EXPECT_EQ(m_taskTree->topLevelItemCount(), 0);
  // The name is right but the area is wrong: a model is looked up only within the area that is
  // passed.
  EXPECT_EQ(m_dialog->SetCurrentModel(MInteractionModel::Automotive, "Open the front door"),
            nullptr);

  EXPECT_EQ(m_dialog->SetCurrentModel(MInteractionModel::SmartLivingSpaces, "Open the front door"),
            Door());
  EXPECT_EQ(m_dialog->SetCurrentModel(MInteractionModel::Infotainment,
                                      "Call a contact on the mobile phone"),
            Call());
  // The door keeps its mark although a model of another area was selected after it; the task tree,
  // in contrast, shows only the latest selection.
  EXPECT_EQ(ModelItem(1, 0)->background(0).color(), kGreen);
  EXPECT_EQ(ModelItem(4, 0)->background(0).color(), kGreen);
  EXPECT_EQ(TaskRows()[0], "CallContact@0");
}

TEST_F(RavelinCompensationDialog, TaskColourReachesEveryShownOccurrenceButNotBelowOne) {
  m_dialog->SetCurrentModel(MInteractionModel::Infotainment, "Call a contact on the mobile phone");
  // The task occurs three times in this walk and each occurrence is painted. The exact list of
  // three also shows that no row below them takes the colour.
  m_dialog->SetColorToTask(Call()->GetTaskById("HearRinging"), Qt::yellow);
  EXPECT_EQ(TasksColoured(Qt::yellow),
            (std::vector<std::string>{"HearRinging", "HearRinging", "HearRinging"}));
  // Painting the root colours its own row alone, although the whole walk hangs below it.
  m_dialog->SetColorToTask(Call()->GetRootTask(), Qt::red);
  EXPECT_EQ(TasksColoured(Qt::red), std::vector<std::string>{"CallContact"});
  // HearClick belongs to the door's model while the call's walk is shown, so no row matches; a
  // null task is accepted and paints nothing either.
  m_dialog->SetColorToTask(Door()->GetTaskById("HearClick"), Qt::blue);  // not in this walk
  m_dialog->SetColorToTask(nullptr, Qt::blue);
  EXPECT_TRUE(TasksColoured(Qt::blue).empty());
}

TEST_F(RavelinCompensationDialog, InterfaceColourNeedsTheExactFirstNameAndEmptyPaintsAllWhite) {
  // Neither a different case nor a part of the name selects a row, so all eight rows keep their
  // unset background.
  m_dialog->SetColorToInterface("screen reader", Qt::red);
  m_dialog->SetColorToInterface("Reader", Qt::red);
  for (int row = 0; row < 8; ++row)
    EXPECT_EQ(m_table->item(row, 0)->background().style(), Qt::NoBrush) << row;
  // A match paints the whole row across its five columns, not just the name cell.
  m_dialog->SetColorToInterface("Screen Reader", Qt::red);
  for (int column = 0; column < 5; ++column)
    EXPECT_EQ(m_table->item(2, column)->background().color(), QColor(Qt::red));
  // With an empty name the colour argument is ignored: red is passed, yet every cell turns white,
  // including the row painted red just before.
  m_dialog->SetColorToInterface("", Qt::red);
  for (int row = 0; row < 8; ++row)
    for (int column = 0; column < 5; ++column)
      EXPECT_EQ(m_table->item(row, column)->background().color(), QColor(Qt::white));
}

TEST_F(RavelinCompensationDialog, ALoopLinkedAfterReadingStopsTheWalkWithError0006) {
  // The host links the door's last task back to the click before it.
  Door()->GetTaskById("PushDoor")->SetTaskEnabling(Door()->GetTaskById("HearClick"));
  // The error ends the entire walk, not just the branch holding the loop. Below TurnKey the walk
  // goes HearClick, PushDoor and would reach HearClick again, so EnterCode and SayPassphrase are
  // never added and 6 of the usual 12 rows remain.
  const std::string box = ErrorBoxOf([&] {
    m_dialog->SetCurrentModel(MInteractionModel::SmartLivingSpaces, "Open the front door");
  });
  EXPECT_EQ(box,
            "ERROR M0006: loop of enabling links: the next-task walk comes back to task "
            "\"HearClick\"\n");
  // The walk stops at the row that would have come back, the rows before it shown.
  EXPECT_EQ(TaskRows(), (std::vector<std::string>{"OpenFrontDoor@0", "Approach@1", "Unlock@2",
                                                  "TurnKey@3", "HearClick@4", "PushDoor@5"}));
}

namespace {

// Standard output goes nowhere while it lives.
class DiscardedStandardOutput : private std::streambuf {
 public:
  // rdbuf(this) installs this buffer and returns the one it replaces, which is kept for the
  // destructor. Only std::cout is redirected; output written through C stdio still appears.
  DiscardedStandardOutput() : m_previous(std::cout.rdbuf(this)) {}
  // The old buffer is put back before this object is gone, since std::cout would otherwise write
  // through a dangling pointer.
  ~DiscardedStandardOutput() override { std::cout.rdbuf(m_previous); }
  // A copy would put the standard output's buffer back a second time.
  DiscardedStandardOutput(const DiscardedStandardOutput&) = delete;
  DiscardedStandardOutput& operator=(const DiscardedStandardOutput&) = delete;

 private:
  // No put area is ever set, so single characters arrive here. Returning anything but end-of-file
  // reports success; end-of-file would set the stream's error state.
  int_type overflow(int_type c) override { return traits_type::not_eof(c); }
  // Claiming that all n characters were written drops whole blocks without looking at them.
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }

  // Borrowed from std::cout, not owned.
  std::streambuf* m_previous;
};

}  // namespace

// A model as deep as the reader accepts: 100,000 tasks chained by enabling links, so a walk of
// 100,001 rows, each the only child of the one before; deeper than Qt lays out expanded (about
// 26,000 levels) or deletes recursively (about 75,000 levels) on an 8 MB stack.
TEST(RavelinCompensationDialogDeepWalk, AChainOfAHundredThousandTasksIsShownColouredAndTakenDown) {
  // The root adds one row above the tasks, so row 0 is the root, row k is task "tk" and there are
  // kTasks + 1 rows.
  constexpr unsigned kTasks = 100000;
  EnsureQtApplication();
  // The list names two models: the chain, and the small door model that later takes its place in
  // the same dialog.
  const std::string list =
      WriteXml("list.xml", "list",
               "<ApplicationArea type='generic'><Model file='" +
                   WriteXml("chain.usi", "taskModel", ChainOfTasks(kTasks)) +
                   "'/></ApplicationArea><ApplicationArea type='smartlivingspaces'><Model file='" +
                   SampleFile("TaskModels/OpenFrontDoor.usi") + "'/></ApplicationArea>");
  MInteractionModelManager models;
  MInterfaceManager interfaces;
  {
    // The reader's trace of the chain: tab characters by the gigabyte, not worth keeping.
    const DiscardedStandardOutput trace;
    ASSERT_TRUE(models.ParseXmlFile(list));
  }
  MInteractionModel* chain = models.GetModels(MInteractionModel::Generic)[0];
  MTask* first = chain->GetTaskById("t1");
  MTask* second = chain->GetTaskById("t2");
  MTask* last = chain->GetTaskById("t" + std::to_string(kTasks));
  ASSERT_TRUE(first && second && last);
  // Held by pointer so that the dialog can be destroyed at a chosen point, while it still shows
  // the deep tree.
  auto dialog = std::make_unique<GuiModalityCompensationDialog>(&models, &interfaces, nullptr);
  QTreeWidget* tree = dialog->findChild<QTreeWidget*>("taskTree");

  // The rows down the only line of the tree.
  const auto rowsOfTheChain = [tree] {
    // Goes down with a loop, as recursion this deep could exhaust the stack. It gives no rows
    // unless there is exactly one root, and stops at a row with no child or several, so a full
    // count proves a single unbranched line.
    std::vector<QTreeWidgetItem*> rows;
    if (tree->topLevelItemCount() != 1) return rows;
    rows.push_back(tree->topLevelItem(0));
    while (rows.back()->childCount() == 1) rows.push_back(rows.back()->child(0));
    return rows;
  };

  // The outer check wants no error box at all, the inner one that the selected model is returned.
  EXPECT_EQ(ErrorBoxOf([&] {
              EXPECT_EQ(dialog->SetCurrentModel(MInteractionModel::Generic, "Chain"), chain);
            }),
            "");
  std::vector<QTreeWidgetItem*> rows = rowsOfTheChain();
  // Fatal on a mismatch, because the checks below index rows up to kTasks.
  ASSERT_EQ(rows.size(), kTasks + 1u);
  EXPECT_EQ(rows.back()->childCount(), 0);
  EXPECT_EQ(rows[0]->text(1), "Chain");
  // Each row carries its MTask pointer as a void* under Qt::UserRole; comparing pointers shows
  // that the row stands for that very task, not one with equal texts.
  EXPECT_EQ(rows[1]->data(0, Qt::UserRole).value<void*>(), first);
  EXPECT_EQ(rows[kTasks]->data(0, Qt::UserRole).value<void*>(), last);
  // Stops at the first wrong row, so one shift in the chain does not report up to 100,000
  // failures. For k = 1 the expected text is "t1|Step 1 |Motor|Interaction".
  for (unsigned k = 1; k <= kTasks; ++k) {
    const std::string texts = rows[k]->text(0).toStdString() + "|" +
                              rows[k]->text(1).toStdString() + "|" +
                              rows[k]->text(2).toStdString() + "|" + rows[k]->text(5).toStdString();
    if (texts != "t" + std::to_string(k) + "|Step " + std::to_string(k) + " |Motor|Interaction") {
      ADD_FAILURE() << "row " << k << ": " << texts;
      break;
    }
  }
  // Expanded down to the deepest level the view can lay out; the rows below stay folded.
  const unsigned expanded = GuiModalityCompensationDialog::kExpandedLevels;
  // There must be a row past the limit, or nothing would be left to check as folded.
  ASSERT_LT(expanded, kTasks);
  // The count alone would not say which rows are open; the two checks after it pin the border
  // between the last open row, expanded - 1, and the first folded one.
  EXPECT_EQ(std::count_if(rows.begin(), rows.end(),
                          [](QTreeWidgetItem* row) { return row->isExpanded(); }),
            static_cast<long>(expanded));
  EXPECT_TRUE(rows[expanded - 1]->isExpanded());
  EXPECT_FALSE(rows[expanded]->isExpanded());

  // The colour has to reach the deepest row, far below the expanded part, and leave its parent
  // unpainted.
  dialog->SetColorToTask(last, Qt::yellow);
  EXPECT_EQ(rows[kTasks]->background(0).color(), QColor(Qt::yellow));
  EXPECT_EQ(rows[kTasks - 1]->background(0).style(), Qt::NoBrush);

  // Another model replaces the deep walk.
  dialog->SetCurrentModel(MInteractionModel::SmartLivingSpaces, "Open the front door");
  ASSERT_EQ(tree->topLevelItemCount(), 1);
  EXPECT_EQ(tree->topLevelItem(0)->text(0), "OpenFrontDoor");

  // A loop that the host links from the last task back to the second is met after the whole chain:
  // the walk stops there with every row before it shown. The dialog then goes with that tree.
  last->SetTaskEnabling(second);
  // The link leads back to t2, but only from the last task, so all kTasks + 1 rows are in place
  // when the walk stops.
  EXPECT_EQ(ErrorBoxOf([&] { dialog->SetCurrentModel(MInteractionModel::Generic, "Chain"); }),
            "ERROR M0006: loop of enabling links: the next-task walk comes back to task \"t2\"\n");
  EXPECT_EQ(rowsOfTheChain().size(), kTasks + 1u);
  dialog.reset();
}

TEST(RavelinCompensationDialogErrors, MissingManagersAreFatalAndAFailedListLeavesNothingToSelect) {
  EnsureQtApplication();
  MInteractionModelManager models;
  MInterfaceManager interfaces;
  // rfind with start position 0 can match only at the very beginning, so a result of 0 means that
  // the text starts with this error number.
  EXPECT_EQ(ErrorBoxOf([&] {
              GuiModalityCompensationDialog(nullptr, &interfaces, nullptr);
            }).rfind("ERROR M0015", 0),
            0u);
  EXPECT_EQ(ErrorBoxOf([&] {
              GuiModalityCompensationDialog(&models, nullptr, nullptr);
            }).rfind("ERROR M0016", 0),
            0u);

  // A listed model whose file is missing ends the list's reading with the parser's exception
  // and leaves no model behind: the dialog built afterwards has nothing to select or walk.
  const std::string list = WriteXml("list.xml", "list",
                                    "<ApplicationArea type='generic'><Model file='" +
                                        TestFile("missing.usi") + "'/></ApplicationArea>");
  EXPECT_NE(ParseExceptionOf([&] { models.ParseXmlFile(list); }), "");
  GuiModalityCompensationDialog dialog(&models, &interfaces, nullptr);
  EXPECT_EQ(dialog.findChild<QTreeWidget*>("modelTree")->topLevelItem(0)->childCount(), 0);
  // An empty name is no wildcard: with no model in the area the call returns null and the task
  // tree stays empty.
  EXPECT_EQ(dialog.SetCurrentModel(MInteractionModel::Generic, ""), nullptr);
  EXPECT_EQ(dialog.findChild<QTreeWidget*>("taskTree")->topLevelItemCount(), 0);
  // No interface list was parsed in this test, so an empty manager gives a table without rows.
  EXPECT_EQ(dialog.findChild<QTableWidget*>("interfaceTable")->rowCount(), 0);
}

// Under a real X server (the suite runs under Xvfb) the dialog is shown, grabbed to a PNG and the
// picture checked: the walk and the table are drawn, not a blank window.
TEST(RavelinCompensationDialogScreenshot, ShownDialogDrawsTreesAndTable) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no display in this run";
  // Qt reads the platform setting when the application object is created, so this has to come
  // before EnsureQtApplication. An existing application or a platform already set in the
  // environment is left alone.
  if (!QApplication::instance() && !std::getenv("QT_QPA_PLATFORM"))
    setenv("QT_QPA_PLATFORM", "xcb", 1);
  EnsureQtApplication();
  MInteractionModelManager models;
  MInterfaceManager interfaces;
  testing::internal::CaptureStdout();
  ASSERT_TRUE(models.ParseXmlFile(SampleFile("InteractionModels.xml")));
  testing::internal::GetCapturedStdout();
  ASSERT_TRUE(interfaces.ParseXmlFile(SampleFile("Interfaces.xml")));
  GuiModalityCompensationDialog dialog(&models, &interfaces, nullptr);
  dialog.SetCurrentModel(MInteractionModel::SmartLivingSpaces, "Open the front door");
  dialog.SetColorToInterface("Screen Reader", QColor(255, 200, 0));
  dialog.show();
  // Lets the pending show and layout events run, so the views have their final sizes when the
  // picture is taken.
  QApplication::processEvents();

  const QImage image = dialog.grab().toImage();
  ASSERT_TRUE(image.save("ModalityCompensationDialog.png"));
  EXPECT_GE(image.width(), 1000);
  EXPECT_GE(image.height(), 700);
  // Each of the three views shows text and lines in several colours.
  for (QWidget* view : {static_cast<QWidget*>(dialog.findChild<QTreeWidget*>("modelTree")),
                        static_cast<QWidget*>(dialog.findChild<QTreeWidget*>("taskTree")),
                        static_cast<QWidget*>(dialog.findChild<QTableWidget*>("interfaceTable"))}) {
    // The view's corner is mapped into dialog coordinates, which index the grabbed image directly
    // as long as the device pixel ratio is 1.
    const QRect area(view->mapTo(&dialog, QPoint(0, 0)), view->size());
    QSet<QRgb> colours;
    int dark = 0;
    // QRect's bottom() and right() are the last row and column inside the area, hence the <= in
    // both loops.
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x) {
        const QRgb pixel = image.pixel(x, y);
        colours.insert(pixel);
        if (qGray(pixel) < 100) ++dark;
      }
    // A blank view would have only a few colours and hardly any dark pixels; the limits are low
    // enough not to depend on exact fonts or themes.
    EXPECT_GT(colours.size(), 8) << view->objectName().toStdString();
    EXPECT_GT(dark, 500) << view->objectName().toStdString();
  }
  // The marked interface row is painted.
  const QTableWidget* table = dialog.findChild<QTableWidget*>("interfaceTable");
  // Row 2 is the Screen Reader row coloured above. The rectangle is relative to the table's
  // viewport, so the mapping below starts there and not at the table itself.
  const QRect cell = table->visualItemRect(table->item(2, 1));
  // Shifted right by a third of the width to keep clear of the text: in a cell 120 wide the sample
  // lies 40 right of the centre, 20 from the edge.
  const QPoint centre =
      table->viewport()->mapTo(&dialog, cell.center() + QPoint(cell.width() / 3, 0));
  EXPECT_EQ(QColor(image.pixel(centre)), QColor(255, 200, 0));
}
