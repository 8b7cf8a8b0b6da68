#pragma once
// Checks of the toolkit's run-time class records of the editor's windows: the name each class is
// known by, its base, whether it can be made by name, and that a plain window of the base is not
// taken for one of them (a class without a record of its own answers with its base's record, so
// a down-cast of any panel to it would succeed).
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/object.h>

namespace tessivotest {

struct ClassRecord {
  const wxClassInfo* info;  // the class's record, as the class itself answers it
  const char* name;         // the name it is registered under
  const char* base;         // the name of its base's record
  bool byName;              // whether the toolkit can make one by name
};

// `plain` is the record of a plain window of the base (wxPanel, wxDialog, ...).
inline void ExpectClassRecords(const std::vector<ClassRecord>& records, const wxClassInfo* plain) {
  for (const ClassRecord& r : records) {
    SCOPED_TRACE(r.name);
    ASSERT_NE(r.info, nullptr);
    EXPECT_EQ(std::string(wxString(r.info->GetClassName()).utf8_string()), r.name);
    ASSERT_NE(r.info->GetBaseClassName1(), nullptr);
    EXPECT_EQ(std::string(wxString(r.info->GetBaseClassName1()).utf8_string()), r.base);
    EXPECT_EQ(wxClassInfo::FindClass(r.name), r.info);
    EXPECT_EQ(r.info->IsDynamic(), r.byName);
    EXPECT_TRUE(r.info->IsKindOf(plain));
    EXPECT_FALSE(plain->IsKindOf(r.info)) << "a plain window passes for one";
  }
}

}  // namespace tessivotest
