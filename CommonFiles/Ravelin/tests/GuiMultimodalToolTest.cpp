/*
 * Checks the page that presents a module: a box with its name, type and sub-type, a box for
 * testing controls and a version line in the corner. Each test creates its modules first, builds
 * pages over them and reads the widgets back through the layout or by box title. Two small
 * subclasses supply the sub-type texts that the gesture and touchscreen pages show.
 */
#include "GuiMultimodalTool.h"

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QLayout>

#include "GuiMultimodalTool_Braille.h"
#include "GuiMultimodalTool_GestureRecognition.h"
#include "GuiMultimodalTool_Touchscreen.h"
#include "ModuleBraille.h"
#include "ModuleGestureRecognition.h"
#include "ModuleTouchscreen.h"
#include "support/RavelinTestSupport.h"

using Ravelix::Module;

namespace {

// The texts of the labels directly inside a box, in layout order.
std::vector<std::string> LabelsOf(QWidget* box) {
  // A box without a layout gives an empty list. Layout items that are not widgets return null from
  // widget(), which qobject_cast passes on as null, so they are skipped.
  std::vector<std::string> texts;
  for (int i = 0; box->layout() && i < box->layout()->count(); ++i)
    if (auto* label = qobject_cast<QLabel*>(box->layout()->itemAt(i)->widget()))
      texts.push_back(label->text().toStdString());
  return texts;
}

// Returns the first box with exactly this title, or null, which callers have to rule out before
// using it.
QGroupBox* BoxTitled(QWidget* page, const char* title) {
  for (QGroupBox* box : page->findChildren<QGroupBox*>())
    if (box->title() == title) return box;
  return nullptr;
}

// Its empty sub-type text is why the page expected for it has no sub-type line.
class Gesture : public Ravelix::ModuleGestureRecognition {
 public:
  Gesture() : ModuleGestureRecognition(Default) {}
  std::string GetSubTypeStr() const override { return ""; }
};

// Takes the text from the inherited table; for Default the page then shows the word "NULL" like
// any other sub-type.
class Touch : public Ravelix::ModuleTouchscreen {
 public:
  Touch() : ModuleTouchscreen(Default) {}
  std::string GetSubTypeStr() const override { return s_vSubTypeToStr[GetSubType()]; }
};

}  // namespace

TEST(RavelinToolPage, InformationNamesModuleTypeAndSubTypeWhenThereIsOne) {
  ravelintest::EnsureQtApplication();
  ravelintest::RecordingModule reader(Module::ScreenReader, 0, "NVDA_v20100219", nullptr);
  // The outer spaces must survive: the label ends up with two spaces after "Name:", one of its own
  // and one from the name.
  reader.SetName(" Reader one ");
  ravelintest::RecordingModule symbolic(Module::Symbolic, 0, "", nullptr);
  symbolic.SetName("Symbols");

  GuiMultimodalTool readerPage(&reader, nullptr);
  GuiMultimodalTool symbolicPage(&symbolic, nullptr);
  EXPECT_EQ(readerPage.GetModuleGeneric(), &reader);

  QGroupBox* info = BoxTitled(&readerPage, "Tool Information");
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(LabelsOf(info), (std::vector<std::string>{"Name:  Reader one ", "Type: ScreenReader",
                                                      "Sub-type: NVDA_v20100219"}));
  QGroupBox* symbolicInfo = BoxTitled(&symbolicPage, "Tool Information");
  ASSERT_NE(symbolicInfo, nullptr);
  // An empty sub-type drops its line altogether, leaving two labels instead of three.
  EXPECT_EQ(LabelsOf(symbolicInfo), (std::vector<std::string>{"Name: Symbols", "Type: Symbolic"}));
}

TEST(RavelinToolPage, FrameHoldsBothBoxesAndTheVersionLineInTheCorner) {
  ravelintest::EnsureQtApplication();
  ravelintest::RecordingModule module(Module::SpeechSynthesis, 0, "Festival_v2.1", nullptr);
  GuiMultimodalTool page(&module, nullptr);
  QLayout* main = page.layout();
  ASSERT_NE(main, nullptr);
  // Fatal on a mismatch, because the items 0 to 2 are dereferenced below.
  ASSERT_EQ(main->count(), 3);
  EXPECT_EQ(main->itemAt(0)->widget(), BoxTitled(&page, "Tool Information"));
  EXPECT_EQ(main->itemAt(1)->widget(), BoxTitled(&page, "Tool Testing"));
  EXPECT_EQ(main->itemAt(0)->alignment(), Qt::AlignTop);
  EXPECT_EQ(main->itemAt(1)->alignment(), Qt::AlignTop);
  auto* version = qobject_cast<QLabel*>(main->itemAt(2)->widget());
  ASSERT_NE(version, nullptr);
  EXPECT_EQ(version->text().toStdString(), "Halvora Multimodal Interfaces Toolset v1.1");
  EXPECT_EQ(main->itemAt(2)->alignment(), Qt::AlignRight | Qt::AlignBottom);
  // The plain page leaves its testing box without even a layout.
  EXPECT_EQ(BoxTitled(&page, "Tool Testing")->layout(), nullptr);
  EXPECT_TRUE(page.qt_metacast("GuiMultimodalTool") != nullptr);
}

TEST(RavelinToolPage, PlaceholderPagesHaveAnEmptyTestingBox) {
  ravelintest::EnsureQtApplication();
  Ravelix::ModuleBraille braille(Ravelix::ModuleBraille::Default);
  Gesture gesture;
  Touch touch;
  GuiMultimodalTool_Braille braillePage(&braille, nullptr);
  GuiMultimodalTool_GestureRecognition gesturePage(&gesture, nullptr);
  GuiMultimodalTool_Touchscreen touchPage(&touch, nullptr);
  // Points to the pages above, which stay owned by the test.
  struct Case {
    GuiMultimodalTool* page;
    const char* className;
    std::vector<std::string> info;
  };
  const Case cases[] = {
      {&braillePage,
       "GuiMultimodalTool_Braille",
       {"Name: ", "Type: Braille", "Sub-type: NVDA_v20100219"}},
      {&gesturePage,
       "GuiMultimodalTool_GestureRecognition",
       {"Name: ", "Type: GestureRecognition"}},
      {&touchPage,
       "GuiMultimodalTool_Touchscreen",
       {"Name: ", "Type: Touchscreen", "Sub-type: NULL"}},
  };
  for (const Case& c : cases) {
    QGroupBox* testing = BoxTitled(c.page, "Tool Testing");
    ASSERT_NE(testing, nullptr) << c.className;
    // A layout would also be a child object, so this rules out an empty layout as well as
    // controls.
    EXPECT_TRUE(testing->children().isEmpty()) << c.className;
    EXPECT_EQ(LabelsOf(BoxTitled(c.page, "Tool Information")), c.info) << c.className;
    // The exact class name shows that the derived page has its own meta-object, and the cast below
    // that it still counts as the base page.
    EXPECT_STREQ(c.page->metaObject()->className(), c.className);
    EXPECT_NE(c.page->qt_metacast("GuiMultimodalTool"), nullptr) << c.className;
  }
}
