#include "Foundation/SimReadFiles.h"

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <osgDB/ReadFile>

#include "Foundation/SimOsgText.h"
#include "Foundation/SimXml.h"
#include "TestSupport.h"

namespace {

// How often a kept path ends with the name.
long Kept(const std::string& name) {
  const std::vector<std::string> all = SimReadFiles::All();
  return std::count_if(all.begin(), all.end(), [&](const std::string& path) {
    return path.size() >= name.size() &&
           path.compare(path.size() - name.size(), name.size(), name) == 0;
  });
}

// A one-triangle OBJ file that takes its material from the material file beside it.
void WriteObj(const std::string& name) {
  std::ofstream(name + ".obj") << "mtllib " << name << ".mtl\nusemtl red\nv 0 0 0\nv 1 0 0\n"
                               << "v 0 1 0\nf 1 2 3\n";
  std::ofstream(name + ".mtl") << "newmtl red\nKd 1 0 0\n";
}

}  // namespace

// Each file is kept once, however often it is read, a file that could not be read too; a
// graphics file read with the noting options is kept with the material file its search found,
// one read without them is not; the labels' font is kept from the library's start.
TEST(SimReadFiles, KeepsTheFilesTheReadersRead) {
  vantor::test::ScopedWorkDir dir;
  SimXml::InitializeXml();
  std::ofstream(dir.File("kept.xml")) << "<kept/>";
  for (int i = 0; i < 2; ++i) {
    xercesc::XercesDOMParser parser;
    EXPECT_NE(SimXml::GetXmlFileRootElement(parser, "kept.xml", 0), nullptr);
  }
  xercesc::XercesDOMParser parser;
  EXPECT_EQ(SimXml::GetXmlFileRootElement(parser, "missing.xml", 0), nullptr);
  EXPECT_EQ(Kept("kept.xml"), 1);
  EXPECT_EQ(Kept("missing.xml"), 1);

  WriteObj("noted");
  WriteObj("unnoted");
  EXPECT_TRUE(
      osgDB::readRefNodeFile("noted.obj", SimReadFiles::NotingOptions(nullptr).get()).valid());
  EXPECT_TRUE(osgDB::readRefNodeFile("unnoted.obj").valid());
  EXPECT_EQ(Kept("noted.obj"), 1);
  EXPECT_EQ(Kept("noted.mtl"), 1);
  EXPECT_EQ(Kept("unnoted.obj"), 0);
  EXPECT_EQ(Kept("unnoted.mtl"), 0);

  ASSERT_TRUE(SimOsgText::s_osgDefaultFont.valid());
  EXPECT_GE(Kept("LiberationMono-Bold.ttf"), 1);

  SimReadFiles::Note("");
  const std::vector<std::string> all = SimReadFiles::All();
  EXPECT_EQ(std::count(all.begin(), all.end(), ""), 0);
}
