// Number texts and the reloading of material scripts.
#include <gtest/gtest.h>

#include <OgreHighLevelGpuProgramManager.h>
#include <OgreMaterialManager.h>
#include <OgreResourceGroupManager.h>

#include <filesystem>
#include <fstream>
#include <limits>

#include "core/OgreUtils.h"
#include "core/PelmoException.h"
#include "support/EngineTestSupport.h"

using namespace Pelmo;
namespace fs = std::filesystem;

namespace {
// Checks the conversion between numbers and text, and the unloading and reloading of material
// scripts. The script tests write small scripts into the viewer's work directory, register that
// directory as a resource group, call the reload functions and then ask the renderer's managers
// which resources exist. What cannot be seen there is read from Ogre.log, where a test notes the
// log's length before a call and searches only what was added after it. A HostedViewer has to
// exist first, because the managers are singletons that live with the renderer.
const std::string& kAnyGroup = Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME;
// Takes the base class, so it serves materials and GPU programs alike. It searches all groups, so
// a resource counts as existing wherever a reload has put it.
bool exists(Ogre::ResourceManager& manager, const std::string& name) {
  return manager.resourceExists(name, kAnyGroup);
}
}  // namespace

// Reading skips leading blanks, takes the longest number at the start and ignores what follows.
// Only a text without a number at its start is an error.
TEST(OgreUtilsTest, NumbersReadTheLeadingValueAndWriteSixDigits) {
  int i = -1;
  stringToNumber("12abc", i);
  EXPECT_EQ(12, i);
  stringToNumber("  -7", i);
  EXPECT_EQ(-7, i);
  float f = 0;
  // The exponent belongs to the number: 2.5e1 is 25, and reading stops at the x.
  stringToNumber("2.5e1x", f);
  EXPECT_FLOAT_EQ(25.0f, f);
  unsigned int u = 0;
  // Above 2147483647, the largest 32-bit signed value, so it passes only if the text is read as
  // unsigned.
  stringToNumber("4000000000", u);
  EXPECT_EQ(4000000000u, u);
  for (const char* bad : {"abc", "", " "}) {
    try {
      stringToNumber(bad, i);
      FAIL() << bad;
    } catch (const PelmoException& e) {
      // The reason quotes the text as it was given, so the empty string shows as two quotes with
      // nothing between them.
      EXPECT_EQ(std::string("Exception parsing string '") + bad + "'", e.getReason());
    }
  }
  // A failed stream extraction stores zero in its target, so the old value survives only if the
  // function leaves its output alone on failure.
  EXPECT_EQ(-7, i);  // unchanged by the failures

  EXPECT_EQ("65535", numberToString(static_cast<unsigned short>(65535)));
  EXPECT_EQ("1.5", numberToString(1.5f));
  // Six significant digits, rounded: 0.1234567 becomes 0.123457.
  EXPECT_EQ("0.123457", numberToString(0.1234567f));
  EXPECT_EQ("-42", numberToString(-42));
  // The limit of six digits applies to fractions only; an integer keeps all of its ten digits.
  EXPECT_EQ("4294967295", numberToString(std::numeric_limits<unsigned int>::max()));
}

// The steps build on each other: load the scripts, unload by declaration, unload a whole script
// without parsing it again, then reload it together with its import.
TEST(OgreUtilsTest, MaterialScriptsUnloadAndReload) {
  pelmo_test::HostedViewer viewer;
  fs::create_directory(viewer.dir.file("scripts"));
  {
    // Each temporary stream closes its file at the end of its statement, so the scripts are
    // complete before the group is initialised.
    std::ofstream(viewer.dir.file("scripts") + "/shared.material")
        << "material Imported\n{\n  technique\n  {\n    pass\n    {\n    }\n  }\n}\n";
    std::ofstream(viewer.dir.file("scripts") + "/test.vert")
        << "void main() { gl_Position = ftransform(); }\n";
    // This script holds every kind of dependency the test needs: an import, a vertex program with
    // its source file, and Foo, which inherits from Base.
    std::ofstream(viewer.dir.file("scripts") + "/test.material")
        << "import * from \"shared.material\"\n"
           "vertex_program TestVP glsl\n{\n  source test.vert\n}\n"
           "material Base\n{\n  technique\n  {\n    pass\n    {\n      diffuse 1 0 0\n    }\n  "
           "}\n}\n"
           "material Foo : Base\n{\n}\n";
  }
  Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
  groups.addResourceLocation(viewer.dir.file("scripts"), "FileSystem", "Scripts");
  // Initialising the group is what parses the scripts and declares their materials and programs.
  groups.initialiseResourceGroup("Scripts");
  Ogre::MaterialManager& materials = Ogre::MaterialManager::getSingleton();
  Ogre::HighLevelGpuProgramManager& programs = Ogre::HighLevelGpuProgramManager::getSingleton();
  ASSERT_TRUE(exists(materials, "Foo"));
  ASSERT_TRUE(exists(programs, "TestVP"));

  // Declarations are found whatever the keyword's case; program references are no declarations.
  fs::create_directory(viewer.dir.file("cased"));
  std::ofstream(viewer.dir.file("cased") + "/cased.material")
      << "  Material Upper : Base\n{\n  technique\n  {\n    pass\n    {\n"
         "      vertex_program_ref TestVP\n      {\n      }\n    }\n  }\n}\n";
  groups.addResourceLocation(viewer.dir.file("cased"), "FileSystem", "Cased");
  // The group Cased is never initialised, so its script is not parsed. The material is created by
  // hand, and the script serves only as the text in which the unload functions look for
  // declarations.
  materials.create("Upper", "Scripts");
  unloadMaterials("cased.material");
  unloadVertexPrograms("cased.material");
  EXPECT_FALSE(exists(materials, "Upper"));
  // The script mentions TestVP only in a vertex_program_ref, which must not count as declaring it.
  EXPECT_TRUE(exists(programs, "TestVP"));

  // Without reparse only unloading happens.
  reloadMaterialScript("Base", "Scripts", "test.material", false, false);
  // The whole script is unloaded, not just the material named in the call: Foo and TestVP go as
  // well. Imported stays, because its declaration is in the imported file and imports are not
  // followed here.
  EXPECT_FALSE(exists(materials, "Base"));
  EXPECT_FALSE(exists(materials, "Foo"));
  EXPECT_FALSE(exists(programs, "TestVP"));
  EXPECT_TRUE(exists(materials, "Imported"));

  // Holding this pointer keeps the old material alive, so a new one cannot be given the same
  // address and the comparison below is reliable.
  const Ogre::ResourcePtr importedBefore = materials.getResourceByName("Imported", kAnyGroup);
  reloadMaterialScript("Base", "Scripts", "test.material", true, true);
  EXPECT_TRUE(exists(materials, "Base"));
  EXPECT_TRUE(exists(materials, "Foo"));
  EXPECT_TRUE(exists(programs, "TestVP"));
  // Declaring a material does not load it, so this shows that the reload also loaded the material
  // it was asked for.
  EXPECT_TRUE(materials.getResourceByName("Base", kAnyGroup)->isLoaded());
  // The quoted import was followed: its material was made anew.
  ASSERT_TRUE(exists(materials, "Imported"));
  EXPECT_NE(importedBefore.get(), materials.getResourceByName("Imported", kAnyGroup).get());

  // Also marks where the log ends now; its size is used below to cut off everything written so
  // far.
  const std::string log = vantor::test::ReadFile(viewer.dir.file("Ogre.log"));
  EXPECT_NE(std::string::npos, log.find("Resource was reloaded: Foo"));
  EXPECT_NE(std::string::npos, log.find("Resource was unloaded: TestVP"));

  // An empty material name, an empty file name and an unknown resource are only logged. None of
  // the three calls may throw.
  reloadMaterialScript("", "Scripts", "test.material", true, false);
  reloadMaterialScript("Base", "Scripts", "", true, false);
  removeResource(materials, "NoSuchMaterial");
  const std::string tail = vantor::test::ReadFile(viewer.dir.file("Ogre.log")).substr(log.size());
  EXPECT_NE(std::string::npos, tail.find("Material name is empty."));
  EXPECT_NE(std::string::npos, tail.find("Filename is empty."));
  EXPECT_NE(std::string::npos, tail.find("Resource no longer exists: NoSuchMaterial"));
  // A resource that was not there must not be reported as unloaded.
  EXPECT_EQ(std::string::npos, tail.find("Resource was unloaded: NoSuchMaterial"));
}

// The import has no quotes and names one material instead of the asterisk, so the file name has to
// be found as the plain last word of the line.
TEST(OgreUtilsTest, ImportsNamedWithoutQuotesAreFollowedToo) {
  pelmo_test::HostedViewer viewer;
  fs::create_directory(viewer.dir.file("plain"));
  std::ofstream(viewer.dir.file("plain") + "/base.material")
      << "material Shared\n{\n  technique\n  {\n    pass\n    {\n    }\n  }\n}\n";
  std::ofstream(viewer.dir.file("plain") + "/user.material") << "import Shared from base.material\n"
                                                                "material User : Shared\n{\n}\n";
  Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
  groups.addResourceLocation(viewer.dir.file("plain"), "FileSystem", "Plain");
  groups.initialiseResourceGroup("Plain");
  Ogre::MaterialManager& materials = Ogre::MaterialManager::getSingleton();
  // Kept alive for the same reason as above: a material made anew must differ from it in address.
  const Ogre::ResourcePtr before = materials.getResourceByName("Shared", kAnyGroup);
  ASSERT_TRUE(before);
  reloadMaterialScript("User", "Plain", "user.material", true, true);
  ASSERT_TRUE(exists(materials, "Shared"));
  // A different object shows that base.material was unloaded and parsed again, although the call
  // named only user.material.
  EXPECT_NE(before.get(), materials.getResourceByName("Shared", kAnyGroup).get());
  EXPECT_TRUE(exists(materials, "User"));
}

// An import line too short to name a file names the empty file: each material that came from no
// file (one made in code) is reloaded from it, which only logs that the file name is empty.
TEST(OgreUtilsTest, ImportsTooShortToNameAFileLogAnEmptyFileName) {
  pelmo_test::HostedViewer viewer;
  fs::create_directory(viewer.dir.file("short"));
  // The import line ends after "from", where the file name would follow.
  std::ofstream(viewer.dir.file("short") + "/short.material")
      << "import Shared from\n"
         "material Short\n{\n  technique\n  {\n    pass\n    {\n    }\n  }\n}\n";
  Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
  // The renderer's own parser refuses the short line: the reload logs that and goes on.
  groups.addResourceLocation(viewer.dir.file("short"), "FileSystem", "Short");
  Ogre::MaterialManager& materials = Ogre::MaterialManager::getSingleton();
  // A material made in code has no script as its origin, so at least one material matches the
  // empty file name.
  materials.create("MadeInCode", "Short");
  // Counted rather than fixed, because the renderer has materials of its own that may lack an
  // origin too. The count is taken before the reload, which changes the set of materials.
  std::size_t withoutFile = 0;
  Ogre::ResourceManager::ResourceMapIterator all = materials.getResourceIterator();
  while (all.hasMoreElements())
    if (all.getNext()->getOrigin().empty()) ++withoutFile;
  ASSERT_GE(withoutFile, 1u);

  const std::size_t before = vantor::test::ReadFile(viewer.dir.file("Ogre.log")).size();
  reloadMaterialScript("Short", "Short", "short.material", true, true);
  const std::string tail = vantor::test::ReadFile(viewer.dir.file("Ogre.log")).substr(before);
  std::size_t emptyNames = 0;
  for (std::size_t at = tail.find("Filename is empty."); at != std::string::npos;
       at = tail.find("Filename is empty.", at + 1))
    ++emptyNames;
  // One message for each material without an origin, since each is reloaded separately from the
  // empty file name.
  EXPECT_EQ(withoutFile, emptyNames) << tail;
  EXPECT_TRUE(exists(materials, "MadeInCode"));  // only logged, not unloaded

  // Without following imports the short line is passed over.
  const std::size_t second = vantor::test::ReadFile(viewer.dir.file("Ogre.log")).size();
  // The same call except for the last argument, which turns the following of imports off.
  reloadMaterialScript("Short", "Short", "short.material", true, false);
  EXPECT_EQ(std::string::npos, vantor::test::ReadFile(viewer.dir.file("Ogre.log"))
                                   .substr(second)
                                   .find("Filename is empty."));
}
