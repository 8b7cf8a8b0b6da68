// A step whose fatal numbered message is shown in a box instead of ending the editor.
#include <gtest/gtest.h>

#include "Foundation/KestrumObject.h"
#include "ScriptedAskUser.h"
#include "Shell/KeepEditorOnFatal.h"

namespace tessivotest {
namespace {

void noFatalHandler(const std::string&) {}

TEST(KeepEditorOnFatal, FatalMessageBecomesABoxAndTheHandlerComesBack) {
  ScriptedAskUser asker;
  // A handler of the test's own is installed first, so that the last check can tell it from
  // whatever was set before.
  KestrumObject::FatalErrorHandler mine = &noFatalHandler;
  KestrumObject::FatalErrorHandler before = KestrumObject::SetFatalErrorHandler(mine);

  int after = 0;
  // SimLogError does not return here: the step is left from inside it, and false tells the caller
  // that it was cut short.
  EXPECT_FALSE(KeepEditorOnFatal(nullptr, [&after]() {
    KestrumObject::SimLogError("0742: no node for the object");
    ++after;  // never reached
  }));
  EXPECT_EQ(after, 0);
  ASSERT_EQ(asker.Messages().size(), 1u);
  EXPECT_NE(asker.Messages()[0].find("Error: ERROR 0742"), std::string::npos)
      << asker.Messages()[0];

  bool ran = false;
  EXPECT_TRUE(KeepEditorOnFatal(nullptr, [&ran]() { ran = true; }));
  EXPECT_TRUE(ran);
  EXPECT_EQ(asker.Messages().size(), 1u) << "a step that ends normally shows nothing";
  // Setting a handler returns the one it replaces, so this single call reads back mine and
  // reinstates the original.
  EXPECT_EQ(KestrumObject::SetFatalErrorHandler(before), mine);
}

}  // namespace
}  // namespace tessivotest
