// The environment guard of the tests: whatever a test sets or removes comes back as it was.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "TestSupport.h"

namespace {

using vantor::test::ScopedEnvironmentVariable;

const char* const kName = "VANTOR_SCOPED_ENVIRONMENT_TEST";

// The variable's value, or "<unset>".
std::string Value() {
  const char* value = std::getenv(kName);
  return value ? value : "<unset>";
}

TEST(ScopedEnvironmentVariable, GivesBackTheValueOrAbsenceItFound) {
  const struct {
    const char* before;  // null: not set
    const char* during;  // null: removed
  } cases[] = {{nullptr, "x"}, {"a", "b"}, {"a", nullptr}, {nullptr, nullptr}, {"", "c"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.before ? c.before : "<unset>") + " -> " +
                 (c.during ? c.during : "<unset>"));
    if (c.before)
      setenv(kName, c.before, 1);
    else
      unsetenv(kName);
    const std::string before = Value();
    {
      ScopedEnvironmentVariable guard(kName, c.during);
      EXPECT_EQ(Value(), c.during ? c.during : "<unset>");
      guard.Set("changed again");
      EXPECT_EQ(Value(), "changed again");
    }
    EXPECT_EQ(Value(), before);
  }
  unsetenv(kName);
}

TEST(ScopedEnvironmentVariable, NestedGuardsUnwindToTheOriginalValue) {
  unsetenv(kName);
  {
    ScopedEnvironmentVariable outer(kName, "outer");
    {
      ScopedEnvironmentVariable inner(kName, "inner");
      EXPECT_EQ(Value(), "inner");
    }
    EXPECT_EQ(Value(), "outer");
  }
  EXPECT_EQ(Value(), "<unset>");
}

}  // namespace
