// The sample state-set library the editor finds as "StateSets" in its working folder, read the
// way the library dialog reads its entries, without a display.
#include <pthread.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <osg/BlendFunc>
#include <osg/Geode>
#include <osg/Material>
#include <osg/StateSet>
#include <osgDB/WriteFile>

#include "SceneGraphEditing/AddStateSetDlg.h"
#include "TestSupport.h"

namespace {

TEST(StateSetLibraryFiles, EverySampleReadsAsTheStateSetItNames) {
  wxArrayString files;
  wxDir::GetAllFiles("Data/Tessivo/StateSets", &files, "*.osg", wxDIR_FILES | wxDIR_DIRS);
  ASSERT_GE(files.size(), 5u);
  for (const wxString& file : files) {
    SCOPED_TRACE(file.utf8_string());
    osg::ref_ptr<osg::Object> object = AddStateSetDlg::ReadEntry(file.utf8_string());
    auto* stateSet = dynamic_cast<osg::StateSet*>(object.get());
    ASSERT_NE(stateSet, nullptr);
    EXPECT_EQ(stateSet->getName(), wxFileName(file).GetName().utf8_string());
    const bool unlit = stateSet->getName() == "unlit";
    EXPECT_EQ(stateSet->getAttribute(osg::StateAttribute::MATERIAL) == nullptr, unlit);
    EXPECT_EQ(stateSet->getMode(GL_LIGHTING),
              unlit ? osg::StateAttribute::OFF : osg::StateAttribute::INHERIT);
    const bool glass = stateSet->getName() == "clear_glass";
    EXPECT_EQ(stateSet->getAttribute(osg::StateAttribute::BLENDFUNC) != nullptr, glass);
    EXPECT_EQ(stateSet->getRenderingHint(),
              glass ? osg::StateSet::TRANSPARENT_BIN : osg::StateSet::DEFAULT_BIN);
  }
}

TEST(StateSetLibraryFiles, ReadsWhatTheSceneGraphWritesAndRefusesOtherFiles) {
  vantor::test::ScopedWorkDir dir;
  osg::ref_ptr<osg::StateSet> written = new osg::StateSet;
  written->setName("written");
  written->setMode(GL_CULL_FACE, osg::StateAttribute::ON);
  ASSERT_TRUE(osgDB::writeObjectFile(*written, dir.File("written.osg")));
  osg::ref_ptr<osg::Object> read = AddStateSetDlg::ReadEntry(dir.File("written.osg"));
  auto* stateSet = dynamic_cast<osg::StateSet*>(read.get());
  ASSERT_NE(stateSet, nullptr);
  EXPECT_EQ(stateSet->getMode(GL_CULL_FACE), osg::StateAttribute::ON);

  // A model file is read as what it holds; broken, empty and missing files give nothing.
  osg::ref_ptr<osg::Geode> model = new osg::Geode;
  ASSERT_TRUE(osgDB::writeNodeFile(*model, dir.File("model.osg")));
  EXPECT_NE(dynamic_cast<osg::Geode*>(AddStateSetDlg::ReadEntry(dir.File("model.osg")).get()),
            nullptr);
  const struct {
    const char* name;
    const char* text;  // null: no file
  } broken[] = {
      {"garbage.osg", "garbage {{{ "}, {"empty.osg", ""}, {"missing.osg", nullptr}, {"", nullptr}};
  for (const auto& b : broken) {
    SCOPED_TRACE(b.name);
    if (b.text) std::ofstream(dir.File(b.name)) << b.text;
    EXPECT_EQ(dynamic_cast<osg::StateSet*>(
                  AddStateSetDlg::ReadEntry(*b.name ? dir.File(b.name) : std::string()).get()),
              nullptr);
  }
  // A state set cut short is read without harm.
  std::ofstream(dir.File("cut.osg")) << "StateSet {\n  GL_LIGHTING";
  AddStateSetDlg::ReadEntry(dir.File("cut.osg"));
}

// Files the scene-graph library's text reader crashes on give nothing, and the reading process
// goes on; other files cut short still read as they did.
TEST(StateSetLibraryFiles, AFileTheReaderCannotSurviveGivesNothing) {
  vantor::test::ScopedWorkDir dir;
  const struct {
    const char* name;
    const char* text;
    bool stateSet;  // read as a state set
  } cases[] = {
      {"unterminated quote", "StateSet { \"", false},
      {"unterminated quoted name", "StateSet {\n  \"clear_glass\n  GL_BLEND ON\n}\n", false},
      {"value takes the closing brace", "StateSet { binName }", false},
      {"a quote alone", "\"", false},
      {"unterminated single quote", "StateSet {\n  name 'unlit\n", true},
      {"quote in a nested object", "StateSet {\n  Material {\n    \"", true},
      {"braces left open", "StateSet { { {", true},
      {"braces closed too often", "StateSet { } } }", true},
      {"name cut short", "StateSet { name \"x", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = dir.File("entry.osg");
    std::ofstream(file, std::ios::trunc | std::ios::binary) << c.text;
    osg::ref_ptr<osg::Object> read = AddStateSetDlg::ReadEntry(file);
    EXPECT_EQ(dynamic_cast<osg::StateSet*>(read.get()) != nullptr, c.stateSet);
  }
}

// The forks of this process while `watching`, counted before each.
bool watching = false;
int* forks = nullptr;
void countFork() {
  if (watching) ++*forks;
}

// A library file is checked by a program of its own, started as a new program: the editor is
// never forked (a fork copies all it holds, its windows' connection too). The program's status
// says what the read gives: 0 an object, 1 nothing, 3 a crash of the reader, 2 no file given.
TEST(StateSetLibraryFiles, TheCheckRunsInAProgramOfItsOwnNeverInAForkOfTheEditor) {
  vantor::test::ScopedWorkDir dir;
  const struct {
    const char* name;
    const char* text;
    bool stateSet;
    int status;
  } cases[] = {{"good.osg", "StateSet {\n  name \"good\"\n  GL_LIGHTING OFF\n}\n", true, 0},
               {"garbage.osg", "garbage {{{ ", false, 1},
               {"crash.osg", "StateSet { \"", false, 3}};
  static int counted = 0;
  forks = &counted;
  static const bool registered = pthread_atfork(&countFork, nullptr, nullptr) == 0;
  ASSERT_TRUE(registered);
  std::error_code error;
  const std::string program =
      (std::filesystem::read_symlink("/proc/self/exe", error).parent_path() / "brivant-entry-check")
          .string();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(dir.File(c.name), std::ios::binary) << c.text;
    counted = 0;
    watching = true;
    osg::ref_ptr<osg::Object> read = AddStateSetDlg::ReadEntry(dir.File(c.name));
    watching = false;
    EXPECT_EQ(counted, 0) << "the check forked the editor";
    EXPECT_EQ(dynamic_cast<osg::StateSet*>(read.get()) != nullptr, c.stateSet);
    const int status =
        std::system(("'" + program + "' '" + dir.File(c.name) + "' 2> /dev/null").c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == c.status) << status;
  }
  const int status = std::system(("'" + program + "' > /dev/null 2>&1").c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << status;
}

}  // namespace
