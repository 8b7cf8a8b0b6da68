// The sign catalogue: file-name rules of the scan, eviction and the loader's errors, against a
// recording animation store.
#include <gtest/gtest.h>

#include "DataBaseManager.h"
#include "KIVENException.h"
#include "core/PelmoException.h"
#include "support/KIVENTestSupport.h"

namespace {

using KIVEN::DataBaseManager;
using kiven_test::writeFile;

// The catalogue reports paths in this same spelling, so the tests also use it to build expected
// file entries and error messages.
std::string catalogueFile(const std::string& name) {
  return std::string(DataBaseManager::CATALOGUE_FOLDER) + "/" + name;
}

// The member order matters: the catalogue refers to the store and so is declared after it and
// destroyed before it, and the work folder outlasts both.
class CatalogueTest : public ::testing::Test {
 protected:
  kiven_test::PlayerWorkDir dir{false};
  kiven_test::RecordingStore store;
  DataBaseManager catalogue{store};
};

// The id is read from the five characters before the first dash, and the animation name runs up to
// the second dash. What follows, extension included, plays no part, and neither does the depth of
// the folder.
TEST_F(CatalogueTest, ScanIndexesEveryFileBelowTheFolderByIdAndAnimationName) {
  writeFile(catalogueFile("01234-HELLO-rest.ext"), "");
  writeFile(catalogueFile("a/b/00007-GO-x-y.animations"), "");
  // Padding with blanks also fills the five places: the number reads as 42, while the name keeps
  // its blanks.
  writeFile(catalogueFile("a/   42-PAD-z"), "");
  catalogue.scanCatalogue();
  EXPECT_EQ(catalogue.getAnimationName(1234), "01234-HELLO");
  EXPECT_EQ(catalogue.getAnimationName(7), "00007-GO");
  EXPECT_EQ(catalogue.getAnimationName(42), "   42-PAD");
  EXPECT_EQ(catalogue.getAnimationName(5), "");
  EXPECT_EQ(catalogue.getSignFiles().at(7), catalogueFile("a/b/00007-GO-x-y.animations"));
}

TEST_F(CatalogueTest, TheFileFoundFirstKeepsAnIdFoundTwice) {
  writeFile(catalogueFile("00003-TOP-a"), "");
  writeFile(catalogueFile("sub/00003-DEEP-a"), "");
  catalogue.scanCatalogue();
  EXPECT_EQ(catalogue.getAnimationName(3), "00003-TOP");
}

TEST_F(CatalogueTest, MissingFolderGivesAnEmptyCatalogue) {
  catalogue.scanCatalogue();
  EXPECT_TRUE(catalogue.getSignFiles().empty());
}

// The first dash must be the sixth character: "1234-HELLO-x.ext" has it one place early and
// "012345-A-b" one place late. "abcde-NAME-x" passes both dash checks and fails when its id is
// read as a number.
TEST(CatalogueNames, BadlyNamedFilesAbortTheScanWithTheirMessage) {
  const struct {
    const char* name;
    const char* message;
  } cases[] = {
      {"1234-HELLO-x.ext", "Incorrect filename format (missing first dash) in '1234-HELLO-x.ext'"},
      {"01234-HELLO", "Incorrect filename format (missing second dash) in '01234-HELLO'"},
      {"012345-A-b", "Incorrect filename format (missing first dash) in '012345-A-b'"},
      {"noDash", "Incorrect filename format (missing first dash) in 'noDash'"},
      {"-", "Incorrect filename format (missing first dash) in '-'"},
      {"abcde-NAME-x", "Exception parsing string 'abcde'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own folder, since a bad file left behind would abort the next case's scan
    // as well.
    kiven_test::PlayerWorkDir dir(false);
    kiven_test::RecordingStore store;
    DataBaseManager catalogue(store);
    writeFile(catalogueFile(c.name), "");
    const std::string message = kiven_test::reasonOf([&] { catalogue.scanCatalogue(); });
    EXPECT_EQ(message, c.message);
  }
}

TEST_F(CatalogueTest, LoadingImportsOnlySignsNotResidentAndRecordsDurations) {
  writeFile(catalogueFile("00001-A-s"), "");
  writeFile(catalogueFile("00002-B-s"), "");
  // Set before loading, because the catalogue takes the duration over when it loads the sign.
  store.lengths["00002-B"] = 2.25f;
  catalogue.scanCatalogue();
  catalogue.loadSigns({1, 2});
  catalogue.loadSigns({2});
  EXPECT_EQ(store.imported.size(), 2u);
  EXPECT_EQ(catalogue.getDuration(2), 2.25f);
  EXPECT_EQ(catalogue.getDuration(3), -1.0f);
  // Requested twice but imported once: the second request just raises the count.
  EXPECT_EQ(catalogue.getUseCounts().at(2), 2);
  catalogue.unloadSign(2);
  // The sign is no longer resident, so this second call must not delete the animation again.
  catalogue.unloadSign(2);
  EXPECT_EQ(store.deleted, std::vector<std::string>{"00002-B"});
  EXPECT_EQ(catalogue.getDuration(2), 2.25f);  // eviction keeps the duration
}

// The 99 resident signs fill the cache, so two new ones push out two. Signs 5, 10 and 20 have the
// fewest requests, one each, but 5 is part of the request and is spared, which leaves 10 and 20.
TEST_F(CatalogueTest, AFullCacheEvictsTheLeastRequestedSignsThatAreNotRequested) {
  for (int id = 1; id <= 102; ++id) {
    char name[32];
    std::snprintf(name, sizeof name, "%05d-S%d-x", id, id);
    writeFile(catalogueFile(name), "");
  }
  catalogue.scanCatalogue();
  // 99 resident: signs 1 to 99, requested 3 times each except 10 and 20 (once) and 5 (once,
  // but requested again below).
  for (int id = 1; id <= 99; ++id) catalogue.loadSigns({id});
  for (int round = 0; round < 2; ++round)
    for (int id = 1; id <= 99; ++id)
      if (id != 5 && id != 10 && id != 20) catalogue.loadSigns({id});
  // Without a full cache the next request would evict nothing and the checks below would prove
  // nothing.
  ASSERT_EQ(catalogue.getLoadedSigns().size(), 99u);
  catalogue.loadSigns({5, 100, 101});
  EXPECT_EQ(store.deleted, (std::vector<std::string>{"00010-S10", "00020-S20"}));
  EXPECT_EQ(catalogue.getLoadedSigns().size(), 99u);
  EXPECT_EQ(catalogue.getLoadedSigns().count(5), 1u);
}

// Sign 2 fails on import and sign 9 has no file, yet sign 3, which comes after the first failure,
// is still loaded. The one exception at the end carries a line for each failure, in the order of
// the ids.
TEST_F(CatalogueTest, EveryRequestedSignIsTriedAndTheFailuresAreListed) {
  writeFile(catalogueFile("00001-A-s"), "");
  writeFile(catalogueFile("00002-B-broken"), "");
  writeFile(catalogueFile("00003-C-s"), "");
  catalogue.scanCatalogue();
  try {
    catalogue.loadSigns({1, 2, 3, 9});
    FAIL() << "no exception";
  } catch (const KIVEN::KIVENException& e) {
    EXPECT_EQ(e.getReason(),
              "Exception loading some signs:\n"
              "\tException loading sign 2: Exception loading animation from file '" +
                  catalogueFile("00002-B-broken") +
                  "': Root element must be named 'mesh_animations': found ''\n"
                  "\tException loading sign 9: No sign with ID 9 is available in the disk "
                  "storage\n");
  }
  // A sign whose import failed is not counted as resident.
  EXPECT_EQ(catalogue.getLoadedSigns(), (std::set<int>{1, 3}));
}

// The catalogue owns nothing: a copy imports into the same store and counts its own requests, and
// only the process-wide catalogue is forgotten when it goes.
TEST_F(CatalogueTest, CopiesShareTheStoreAndCountApart) {
  writeFile(catalogueFile("00001-A-s"), "");
  catalogue.scanCatalogue();
  DataBaseManager::setCurrent(&catalogue);
  {
    // Copied after the scan, so the copy knows the file of sign 1 without scanning for itself.
    DataBaseManager copy(catalogue);
    copy.loadSigns({1});
    EXPECT_EQ(store.imported.size(), 1u);
    EXPECT_EQ(copy.getUseCounts().at(1), 1);
    EXPECT_TRUE(catalogue.getUseCounts().empty());
  }
  // The copy has been destroyed by now; it was not the current catalogue, so the pointer stays.
  EXPECT_EQ(DataBaseManager::current(), &catalogue);
  DataBaseManager::setCurrent(nullptr);
}

// Nothing here calls setCurrent(nullptr): the inner block ends the catalogue's life, and its
// destruction alone must clear the pointer.
TEST_F(CatalogueTest, TheProcessWideCatalogueIsForgottenWithIt) {
  {
    kiven_test::RecordingStore other;
    DataBaseManager latest(other);
    DataBaseManager::setCurrent(&latest);
    EXPECT_EQ(DataBaseManager::current(), &latest);
  }
  EXPECT_EQ(DataBaseManager::current(), nullptr);
}

}  // namespace
