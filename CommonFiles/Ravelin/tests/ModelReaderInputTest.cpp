// What the four model readers (classification, task model, model list, interface list) give their
// caller for a file they cannot read: the XML parser's parse exception, whatever the parser
// raised, never another exception and never a fatal box; and how deep a tree they read.
#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <sstream>
#include <string>

#include "ICFParser.h"
#include "MInteractionModel.h"
#include "MInteractionModelManager.h"
#include "MInterfaceManager.h"
#include "MTask.h"
#include "support/ModelFiles.h"

using Ravelix::ICFElement;
using Ravelix::ICFParser;
using Ravelix::MInteractionModel;
using Ravelix::MInteractionModelManager;
using Ravelix::MInterfaceManager;
using namespace ravelintest;

namespace {

struct Reader {
  const char* name;
  const char* sample;  // a bundled file the reader reads
  std::function<void(const std::string&)> read;
};

const Reader kReaders[] = {
    {"classification", "ICF.xml", [](const std::string& path) { ICFParser parser(path); }},
    {"task model", "TaskModels/OpenFrontDoor.usi",
     [](const std::string& path) {
       MInteractionModel model;
       model.ParseFromUsiFile(path);
     }},
    {"model list", "InteractionModels.xml",
     [](const std::string& path) {
       MInteractionModelManager manager;
       manager.ParseXmlFile(path);
     }},
    {"interface list", "Interfaces.xml",
     [](const std::string& path) {
       MInterfaceManager manager;
       manager.ParseXmlFile(path);
     }},
};

// The bundled file with its XML declaration naming version 1.5, nothing else changed.
std::string WithVersion15(const std::string& sample, const std::string& suffix) {
  std::string text = ReadFile(SampleFile(sample));
  const std::string::size_type at = text.find("version=\"1.0\"");
  EXPECT_EQ(at, text.find("<?xml ") + 6) << sample;
  text.replace(at, 13, "version=\"1.5\"");
  const std::string path = TestFile(suffix);
  WriteFile(path, text);
  return path;
}

// Keeps the task-model reader's trace off the test's output while it lives.
class SilentTrace {
 public:
  SilentTrace() : m_previous(std::cout.rdbuf(m_sink.rdbuf())) {}
  ~SilentTrace() { std::cout.rdbuf(m_previous); }
  // Standard output writes into this object; a copy would put its buffer back twice.
  SilentTrace(const SilentTrace&) = delete;
  SilentTrace& operator=(const SilentTrace&) = delete;

 private:
  std::ostringstream m_sink;
  std::streambuf* m_previous;
};

// A classification file whose nodes nest `depth` levels, the root being the first; node k (from
// 0) has the code "c<k>".
std::string WriteNestedTree(unsigned depth) {
  std::string text = "<Tree code='c0' name='Root' modality='all'>";
  for (unsigned k = 1; k < depth; ++k)
    text += "<ICF code='c" + std::to_string(k) + "' name='N' modality='m'>";
  for (unsigned k = 1; k < depth; ++k) text += "</ICF>";
  text += "</Tree>";
  const std::string path = TestFile("deep-" + std::to_string(depth) + ".xml");
  WriteFile(path, text);
  return path;
}

// A task model whose tasks nest `depth` levels: abstraction tasks "t1" ... down to one
// interaction task "t<depth>".
std::string WriteNestedTasks(unsigned depth) {
  std::string text = "<taskModel>";
  for (unsigned k = 1; k <= depth; ++k)
    text += "<task id='t" + std::to_string(k) + "' name='T' type='" +
            (k < depth ? "abstraction" : "interaction") + "'>";
  for (unsigned k = 1; k <= depth; ++k) text += "</task>";
  text += "</taskModel>";
  const std::string path = TestFile("deep-" + std::to_string(depth) + ".usi");
  WriteFile(path, text);
  return path;
}

}  // namespace

TEST(RavelinModelReaders, FilesThatCannotBeReadRaiseOnlyTheParseExceptionWithTheParsersText) {
  WriteFile(TestFile("not-xml.txt"), "This is a plain text, no XML at all.\n");
  for (const Reader& reader : kReaders) {
    const std::pair<std::string, std::string> inputs[] = {
        {"version 1.5", WithVersion15(reader.sample, "v15.xml")},
        {"not XML", TestFile("not-xml.txt")},
        {"missing", TestFile("missing.xml")},
        {"folder", "."},
    };
    for (const auto& input : inputs) {
      std::string box;
      std::string message;
      EXPECT_NO_THROW(
          message = ParseExceptionOf([&] { box = ErrorBoxOf([&] { reader.read(input.second); }); }))
          << reader.name << ", " << input.first;
      EXPECT_NE(message, "") << reader.name << ", " << input.first;
      EXPECT_NE(message, "(no message)") << reader.name << ", " << input.first;
      EXPECT_EQ(box, "") << reader.name << ", " << input.first;
    }
    // The bundled file itself reads, and the XML platform was left as it was.
    EXPECT_EQ(ErrorBoxOf([&] { reader.read(SampleFile(reader.sample)); }), "") << reader.name;
  }

  // A model named by a list that cannot be read ends the list's read with the same exception.
  const std::string model = WithVersion15("TaskModels/OpenFrontDoor.usi", "model.usi");
  const std::string list =
      WriteXml("list.xml", "models",
               "<ApplicationArea type='Generic'><Model file='" + model + "'/></ApplicationArea>");
  MInteractionModelManager manager;
  EXPECT_NE(ParseExceptionOf([&] { manager.ParseXmlFile("./" + list); }), "");
}

TEST(RavelinModelReaders, ClassificationTreesDeeperThanTheLimitAreRefused) {
  {
    const ICFParser parser(WriteNestedTree(ICFParser::kMaxTreeDepth));
    const ICFElement* deepest =
        parser.SearchICFElementByCode("c" + std::to_string(ICFParser::kMaxTreeDepth - 1));
    ASSERT_NE(deepest, nullptr);
    EXPECT_EQ(deepest->GetLevel(), ICFParser::kMaxTreeDepth - 1);
  }
  for (const unsigned depth : {ICFParser::kMaxTreeDepth + 1, 100000u}) {
    const std::string path = WriteNestedTree(depth);
    std::string box;
    const std::string message =
        ParseExceptionOf([&] { box = ErrorBoxOf([&] { ICFParser parser(path); }); });
    EXPECT_EQ(message, "The ICF tree of \"" + path + "\" is nested deeper than 1000 levels.")
        << depth;
    EXPECT_EQ(box, "") << depth;
  }
  ICFParser::ReleaseKeptTrees();
}

TEST(RavelinModelReaders, TaskModelsDeeperThanTheLimitAreRefusedAndLeaveNoTree) {
  const SilentTrace silent;
  MInteractionModel model;
  ASSERT_TRUE(model.ParseFromUsiFile(WriteNestedTasks(MInteractionModel::kMaxTaskDepth)));
  const std::string deepestId = "t" + std::to_string(MInteractionModel::kMaxTaskDepth);
  ASSERT_NE(model.GetTaskById(deepestId), nullptr);
  unsigned levels = 0;
  for (const Ravelix::MTask* task = model.GetTaskById(deepestId); task; task = task->GetParent())
    ++levels;
  EXPECT_EQ(levels, MInteractionModel::kMaxTaskDepth);

  for (const unsigned depth : {MInteractionModel::kMaxTaskDepth + 1, 100000u}) {
    const std::string path = WriteNestedTasks(depth);
    std::string box;
    const std::string message =
        ParseExceptionOf([&] { box = ErrorBoxOf([&] { model.ParseFromUsiFile(path); }); });
    EXPECT_EQ(message, "The tasks of \"" + path + "\" are nested deeper than 1000 levels.")
        << depth;
    EXPECT_EQ(box, "") << depth;
    EXPECT_EQ(model.GetRootTask(), nullptr) << depth;
    EXPECT_EQ(model.GetStrName(), "") << depth;
  }
}
