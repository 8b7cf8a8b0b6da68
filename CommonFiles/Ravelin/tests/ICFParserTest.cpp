/*
 * The tests write small XML trees, read them with ICFParser and check the printed tree, the search
 * by code, the errors and how long elements live. Icf builds nested elements as text, WriteTree
 * puts them under a root and saves the file, and the parser reads that file in its constructor.
 * The last test turns from made-up trees to the sample tree and looks up the codes that the user
 * models name.
 */
#include "ICFParser.h"

#include <gtest/gtest.h>

#include <regex>

#include "support/ModelFiles.h"

using Ravelix::ICFElement;
using Ravelix::ICFParser;
using namespace ravelintest;

namespace {

// The attributes use single quotes and nothing is escaped, so the values must hold no apostrophe.
// The children are inserted as they are, which lets calls be nested to any depth.
std::string Icf(const std::string& code, const std::string& name, const std::string& modality,
                const std::string& children = "") {
  return "<ICF code='" + code + "' name='" + name + "' modality='" + modality + "'>" + children +
         "</ICF>";
}

// A classification file whose root element carries the attributes and holds the body.
std::string WriteTree(const std::string& rootAttributes, const std::string& body) {
  // Each call asks for the same file name, so build the parser for one tree before writing the
  // next.
  const std::string path = TestFile("icf.xml");
  WriteFile(path, "<Tree " + rootAttributes + ">" + body + "</Tree>");
  return path;
}

}  // namespace

TEST(RavelinICFParser, TreeTextHasOneTabbedLinePerElementParentsFirst) {
  const std::string path =
      WriteTree("code='b' name='Body' modality='all'",
                Icf("b2", "Sensory", "Vision", Icf("b210", "Seeing", "Vision")) +
                    "<Other code='x' name='X' modality='m'/>" + Icf("b7", "Movement", "Motor"));
  const ICFParser parser(path);
  EXPECT_EQ(parser.GetParsedFilename(), path);
  // The Other element leaves no line: only ICF elements below the root become part of the tree.
  EXPECT_EQ(parser.PrintICFTree(),
            "b - Body (all)\n\tb2 - Sensory (Vision)\n\t\tb210 - Seeing (Vision)\n"
            "\tb7 - Movement (Motor)\n");
  ICFElement* seeing = parser.SearchICFElementByCode("b210");
  ASSERT_NE(seeing, nullptr);
  // The root is level 0, so b2 is level 1 and b210 level 2.
  EXPECT_EQ(seeing->GetLevel(), 2u);
  EXPECT_EQ(seeing->GetParent()->GetCode(), "b2");
  EXPECT_EQ(seeing->GetParent()->GetParent()->GetNumChildren(), 2u);
}

TEST(RavelinICFParser, CodeSearchFallsBackToShorterCodesDownToTwoCharacters) {
  const ICFParser parser(WriteTree("code='b' name='Body' modality='all'",
                                   Icf("b2", "Sensory", "Vision", Icf("b210", "Seeing", "Vision")) +
                                       Icf("b21", "Duplicate prefix", "Vision") +
                                       Icf("d450", "Walking", "Motor")));
  // The search tries the whole code, then drops the last character until two are left: "b2105"
  // finds b210, and "b29" finds b2. It never lengthens a code, so "d4" misses d450. Case counts,
  // so "B210" finds nothing. "b" is too short to be looked up, although the root has that code.
  const std::pair<const char*, const char*> cases[] = {
      {"b2105", "b210"}, {"b210", "b210"},  {"b2", "b2"},   {"b29", "b2"},
      {"b3", nullptr},   {"b", nullptr},    {"", nullptr},  {"d4", nullptr},
      {"d4502", "d450"}, {"B210", nullptr}, {"b21x", "b21"}};
  for (const auto& c : cases) {
    ICFElement* found = parser.SearchICFElementByCode(c.first);
    if (!c.second) {
      EXPECT_EQ(found, nullptr) << c.first;
      continue;
    }
    ASSERT_NE(found, nullptr) << c.first;
    EXPECT_EQ(found->GetCode(), c.second) << c.first;
  }

  const ICFParser rootOnly(WriteTree("code='b' name='Body' modality='all'", ""));
  // The fallback stops at two characters, so it does not reach the root "b".
  EXPECT_EQ(rootOnly.SearchICFElementByCode("b2"), nullptr);
}

TEST(RavelinICFParser, MissingAttributesAndFilesStopWithTheirNumberedErrors) {
  struct Case {
    const char* rootAttributes;
    const char* body;
    const char* code;
  };
  // 0017 stands for the code, 0018 for the name and 0019 for the modality. An empty value counts
  // as missing, as the fourth row shows. In the third row the child's empty code would give 0017,
  // so 0019 proves that the root was checked first.
  const Case cases[] = {
      {"name='Body' modality='all'", "", "0017"},
      {"code='b' modality='all'", "", "0018"},
      // The root's own modality is checked before any child is read.
      {"code='b' name='Body'", "<ICF code='' name='x' modality='y'/>", "0019"},
      {"code='b' name='Body' modality='all'", "<ICF code='b1' name='' modality='y'/>", "0018"},
      {"code='b' name='Body' modality='all'", "<ICF code='b1' name='M'/>", "0019"},
  };
  for (const Case& c : cases) {
    const std::string path = WriteTree(c.rootAttributes, c.body);
    const std::string box = ErrorBoxOf([&] { ICFParser parser(path); });
    // rfind with position 0 tests the beginning of the text only, so the wording after the number
    // may change freely.
    EXPECT_EQ(box.rfind(std::string("ERROR M") + c.code, 0), 0u) << c.rootAttributes << " " << box;
  }
}

TEST(RavelinICFParser, FilesThatCannotBeReadRaiseTheParsersExceptionToTheCaller) {
  // The ICF element is never closed, so this is not well-formed XML. The "." in the list below is
  // a folder, not a file.
  WriteFile(TestFile("broken.xml"), "<Tree code='b' name='B' modality='m'><ICF>");
  for (const std::string& path :
       {TestFile("missing.xml"), TestFile("broken.xml"), std::string(".")}) {
    std::string box;
    const std::string message =
        ParseExceptionOf([&] { box = ErrorBoxOf([&] { ICFParser parser(path); }); });
    EXPECT_NE(message, "") << path;
    EXPECT_EQ(box, "") << path;
  }
  // The XML platform was left as it was: the next file reads.
  const ICFParser parser(WriteTree("code='b' name='Body' modality='all'", Icf("b2", "S", "V")));
  EXPECT_NE(parser.SearchICFElementByCode("b2"), nullptr);
}

TEST(RavelinICFParser, ElementsHandedOutStayValidAfterTheParserAndItsCopiesAreGone) {
  const ICFElement* seeing = nullptr;
  {
    const ICFParser* parser =
        new ICFParser(WriteTree("code='b' name='Body' modality='all'",
                                Icf("b2", "Sensory", "Vision", Icf("b210", "Seeing", "Vision"))));
    const ICFParser copy(*parser);
    EXPECT_EQ(copy.GetParsedFilename(), parser->GetParsedFilename());
    seeing = parser->SearchICFElementByCode("b2105");
    // The same address, not just equal content: a copied parser shares its elements with the
    // original.
    EXPECT_EQ(copy.SearchICFElementByCode("b2105"), seeing);
    // The original goes first while the copy is still in use, and the copy goes at the end of the
    // block. The elements and their parent links must survive both.
    delete parser;
    EXPECT_EQ(copy.PrintICFTree(),
              "b - Body (all)\n\tb2 - Sensory (Vision)\n\t\tb210 - Seeing (Vision)\n");
  }
  ASSERT_NE(seeing, nullptr);
  EXPECT_EQ(seeing->GetName(), "Seeing");
  EXPECT_EQ(seeing->GetLevel(), 2u);
  EXPECT_EQ(seeing->GetParent()->GetCode(), "b2");
  EXPECT_EQ(seeing->GetParent()->GetParent()->GetModality(), "all");
}

TEST(RavelinICFParser, SampleTreeHoldsEveryCodeOfTheUserModels) {
  const ICFParser parser(SampleFile("ICF.xml"));
  // Every code that a user model names is in the tree itself, not found through a prefix.
  const std::regex typesIcf("typesICF=\"([^\"]*)\"");
  const std::regex code("[bd][0-9]+");
  unsigned codes = 0;
  for (const char* model :
       {"UserModel7 - Older Adult.usi", "UserModel8 - Low Vision.usi",
        "UserModel9 - Hearing Loss.usi", "UserModel10 - Reduced Dexterity.usi"}) {
    const std::string text = ReadFile(std::string("Data/UserModels/") + model);
    ASSERT_FALSE(text.empty()) << model;
    for (std::sregex_iterator a(text.begin(), text.end(), typesIcf), end; a != end; ++a) {
      // The list is copied into a named string because the inner iterators keep pointing into it
      // for the whole loop.
      const std::string list = (*a)[1];
      for (std::sregex_iterator c(list.begin(), list.end(), code); c != end; ++c, ++codes) {
        const ICFElement* found = parser.SearchICFElementByCode(c->str());
        ASSERT_NE(found, nullptr) << c->str();
        // A non-null result is not enough, since a missing code can still be answered by a shorter
        // one, as b21023 is below.
        EXPECT_EQ(found->GetCode(), c->str());
      }
    }
  }
  // Guards against a pass without any check, which would happen if the patterns stopped matching
  // the model files.
  EXPECT_GT(codes, 20u);
  const ICFElement* contrast = parser.SearchICFElementByCode("b21022");
  EXPECT_EQ(contrast->GetName(), "Contrast sensitivity");
  EXPECT_EQ(contrast->GetLevel(), 5u);
  EXPECT_EQ(parser.SearchICFElementByCode("b21023")->GetCode(), "b2102");
}
