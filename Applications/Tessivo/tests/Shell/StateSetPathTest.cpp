// The state-set library folder in the settings: "StateSets" unless the user stored another.
#include <gtest/gtest.h>
#include <wx/fileconf.h>

#include "Shell/TessivoApp.h"
#include "TestSupport.h"

namespace tessivotest {
namespace {

TEST(StateSetPath, DefaultsToStateSetsAndWritesItBack) {
  const struct {
    const char* name;
    const char* stored;  // null: no key at all
    const char* expected;
  } cases[] = {{"missing", nullptr, "StateSets"},
               {"empty", "", "StateSets"},
               {"chosen", "MyLibrary/States", "MyLibrary/States"}};
  vantor::test::ScopedWorkDir dir;
  for (const auto& c : cases) {
    const std::string file = dir.File(std::string(c.name) + ".ini");
    wxFileConfig* config = new wxFileConfig("Brivant-3D", "Halvora Project", file, wxEmptyString,
                                            wxCONFIG_USE_LOCAL_FILE);
    if (c.stored) config->Write("/StateSetPath", c.stored);
    delete wxConfigBase::Set(config);
    wxString path;
    EXPECT_EQ(GetStateSetPath(path), c.expected) << c.name;
    EXPECT_EQ(path, c.expected) << c.name;
    EXPECT_EQ(config->Read("/StateSetPath", "none"), c.expected) << c.name;
  }
  delete wxConfigBase::Set(nullptr);
}

}  // namespace
}  // namespace tessivotest
