// The disabilities of a user model: every user model of the data set, the splitting of the ICF
// code lists, the age flag, and the file errors.
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Foundation/KestrumObject.h"
#include "Human/Model/Disability.h"
#include "Human/Model/DisabilityModel.h"
#include "TestSupport.h"
#include "tests/support/FatalMessages.h"

namespace disabilitytest {

using kestrumtest::StopsWith;

// Plain values for comparison, used both for what a test wants and for what Read found.
struct Expected {
  std::string name;
  std::vector<std::string> codes;
  bool ageRelated;
};

// The model is local and ends with this call, so names and codes are copied into the result and no
// Disability pointer leaves the function.
std::vector<Expected> Read(const std::string& path) {
  DisabilityModel model;
  model.ParseFromVirtualUserModelFile(path.c_str());
  std::vector<Expected> out;
  for (unsigned i = 0; i < model.GetNumDisabilities(); ++i) {
    Disability* d = model.GetDisability(i);
    Expected e{d->GetName(), {}, d->IsAgeRelated()};
    for (unsigned k = 0; k < d->GetNumICF(); ++k) e.codes.push_back(d->GetICF(k));
    out.push_back(e);
  }
  return out;
}

// Each call overwrites the same user.usi, so a test has to parse one file before it writes the
// next; a path returned earlier then leads to the new content.
std::string Write(const vantor::test::ScopedWorkDir& dir, const std::string& body,
                  const std::string& root = "uiModel") {
  const std::string path = dir.File("user.usi");
  // The stream is a temporary that closes at the end of this statement, so the text is on disk
  // before the parser opens the file.
  std::ofstream(path) << "<?xml version=\"1.0\"?>\n<" << root << ">" << body << "</" << root
                      << ">\n";
  return path;
}

// The size check leaves only this helper when it fails and keeps the loop from indexing past the
// shorter list; the calling test goes on.
void ExpectSame(const std::vector<Expected>& got, const std::vector<Expected>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].name, want[i].name);
    EXPECT_EQ(got[i].codes, want[i].codes) << want[i].name;
    EXPECT_EQ(got[i].ageRelated, want[i].ageRelated) << want[i].name;
  }
}

// Three files are compared entry by entry, and the default user must have no disability at all.
// The low vision and hearing loss files are checked loosely: at least one entry, each with codes,
// and no blank within a code.
TEST(DisabilityModel, EveryUserModelOfTheDataSetReadsWithItsICFCodes) {
  vantor::test::ScopedWorkDir dir;
  KestrumObject::Initialize();
  const std::string folder = "Data/UserModels/";
  ExpectSame(Read(folder + "UserModel6 - Default.usi"), {});
  ExpectSame(Read(folder + "UserModel7 - Older Adult.usi"),
             {{"Reduced joint mobility", {"b710", "b7101"}, true},
              {"Reduced muscle power", {"b730", "b7302"}, true},
              {"Slower gait", {"b770", "d450"}, true},
              {"Presbycusis", {"b230", "b2300"}, true},
              {"Presbyopic and ageing eyes", {"b210", "b2100", "b21022"}, true}});
  ExpectSame(Read(folder + "UserModel10 - Reduced Dexterity.usi"),
             {{"Rheumatoid arthritis of the hands", {"b710", "b7101", "b28016"}, false},
              {"Reduced grip strength", {"b730", "b7300"}, false},
              {"Fine hand use", {"d440", "d4402"}, false}});
  for (const char* file : {"UserModel8 - Low Vision.usi", "UserModel9 - Hearing Loss.usi"}) {
    const std::vector<Expected> read = Read(folder + file);
    ASSERT_FALSE(read.empty()) << file;
    for (const Expected& e : read) {
      EXPECT_FALSE(e.codes.empty()) << file << ": " << e.name;
      for (const std::string& code : e.codes) EXPECT_EQ(code.find(' '), std::string::npos);
    }
  }
  // The details come from the first "disabilityDetails" element.
  DisabilityModel model;
  model.ParseFromVirtualUserModelFile((folder + "UserModel10 - Reduced Dexterity.usi").c_str());
  EXPECT_EQ(model.GetDisability(1)->GetDetails(), "Grip and arm forces about 60 % of normal.");
}

// Commas split the list, and blanks and tabs are dropped even inside a code: " b 710 ,\tb7101 ,d4
// 40 " gives b710, b7101 and d440. A comma at the end adds an empty code, while an empty or absent
// list gives none. Of the flags tried only "true" counts; "True", "yes" and a missing one read as
// false.
TEST(DisabilityModel, CodeListsAndAgeFlagsAreReadAsWritten) {
  vantor::test::ScopedWorkDir dir;
  KestrumObject::Initialize();
  const std::string path = Write(dir,
                                 "<disabilityModel>"
                                 "<disability name=\"a\" typesICF=\" b 710 ,\tb7101 ,d4 40 \" "
                                 "ageRelated=\"true\"/>"
                                 "<disability name=\"b\" typesICF=\"b1,\" ageRelated=\"True\"/>"
                                 "<disability name=\"c\" typesICF=\"\" ageRelated=\"yes\"/>"
                                 "<disability name=\"d\"><disabilityDetails>first"
                                 "</disabilityDetails><disabilityDetails>second"
                                 "</disabilityDetails></disability>"
                                 "</disabilityModel>");
  ExpectSame(Read(path), {{"a", {"b710", "b7101", "d440"}, true},
                          {"b", {"b1", ""}, false},
                          {"c", {}, false},
                          {"d", {}, false}});
  DisabilityModel model;
  model.ParseFromVirtualUserModelFile(path.c_str());
  EXPECT_EQ(model.GetDisability(3)->GetDetails(), "first");
  EXPECT_EQ(model.GetDisability(0)->GetDetails(), "");
  // A second file appends; a copy is deep.
  model.ParseFromVirtualUserModelFile(path.c_str());
  // Parsing adds to what the model holds: 4 entries from the first pass and 4 from the second,
  // duplicates included.
  EXPECT_EQ(model.GetNumDisabilities(), 8u);
  DisabilityModel copy(model);
  ASSERT_EQ(copy.GetNumDisabilities(), 8u);
  // Different pointers show that the copy made its own Disability objects; the next check shows
  // that the codes came along.
  EXPECT_NE(copy.GetDisability(0), model.GetDisability(0));
  EXPECT_EQ(copy.GetDisability(0)->GetICF(2), "d440");
}

// The three fatal cases are a file that is not there (0636), a root element other than uiModel
// (0637) and a disability with an empty name (0638). StopsWith lets the test continue after each,
// so one model serves them all.
TEST(DisabilityModel, FileErrorsAndTheMissingList) {
  vantor::test::ScopedWorkDir dir;
  KestrumObject::Initialize();
  DisabilityModel model;
  EXPECT_TRUE(StopsWith([&] { model.ParseFromVirtualUserModelFile("missing.usi"); }, "0636"));
  const std::string wrongRoot = Write(dir, "<disabilityModel/>", "userModel");
  EXPECT_TRUE(StopsWith([&] { model.ParseFromVirtualUserModelFile(wrongRoot.c_str()); }, "0637"));
  const std::string noName =
      Write(dir, "<disabilityModel><disability name=\"\" typesICF=\"b1\"/></disabilityModel>");
  EXPECT_TRUE(StopsWith([&] { model.ParseFromVirtualUserModelFile(noName.c_str()); }, "0638"));
  // Counted after all three failures: the unnamed entry must not have been added before the stop.
  EXPECT_EQ(model.GetNumDisabilities(), 0u);
  // Without the list the model stays as it was, with a warning in the log.
  const std::string noList = Write(dir, "<general/>");
  model.ParseFromVirtualUserModelFile(noList.c_str());
  EXPECT_EQ(model.GetNumDisabilities(), 0u);
  // The log is read by its relative name, so it is the one in this test's work folder. It must
  // hold the warning and the path just as it was passed in.
  const std::string log = vantor::test::ReadFile("Kestrum.log");
  EXPECT_NE(log.find("WARNING Could not find Disability Model element!"), std::string::npos);
  EXPECT_NE(log.find("Parsing Disabilities from user model file \"" + noList + "\" ...\n"),
            std::string::npos);
}

}  // namespace disabilitytest
