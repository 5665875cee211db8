// The listing over real folders under the Win32 services.

#include "folder/folder_listing.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "folder/win32_file_system.h"
#include "tests/support/temp_folder.h"

namespace folder_test {

using namespace test_support;
namespace {

using Names = std::vector<std::string>;

class FolderListingTest : public ::testing::Test {
 protected:
  void TearDown() override { SetCurrentDirectoryA(startDirectory_.c_str()); }

  FolderListing List(const std::string& text) { return ListFolder(fileSystem_, text); }

  std::string startDirectory_ = CurrentDirectory();
  Win32FileSystem fileSystem_;
  TempFolder temp_;
};

TEST_F(FolderListingTest, OrdersNamesByTheirBytes) {
  ASSERT_TRUE(MakeEmptyFilesNatively(temp_.Path(), {"b.txt", "A.txt", "a.txt", "10.txt", "9.txt"}));
  const FolderListing listing = List(temp_.Path());
  EXPECT_EQ(listing.names, (Names{"10.txt", "9.txt", "A.txt", "a.txt", "b.txt"}));
  EXPECT_EQ(listing.folder, temp_.Path());
  EXPECT_TRUE(listing.searched);
  EXPECT_EQ(CurrentDirectory(), temp_.Path()) << "the listing stays in the folder it listed";
}

TEST_F(FolderListingTest, OrdersCp932Names) {
  // 漾 (E0 40), ｱ (B1), あ (82 A0), 表示 (95 5C 8E A6), 表 (95 5C).
  temp_.Make(
      {{"漾.txt", ""}, {"ｱ.txt", ""}, {"あ.txt", ""}, {"表示.txt", ""}, {"表.txt", ""}, {"z.txt", ""}});
  EXPECT_EQ(List(temp_.Path()).names, (Names{"z.txt", "あ.txt", "表.txt", "表示.txt", "ｱ.txt", "漾.txt"}));
}

// Which entries are files: the attribute word is compared whole.  A system
// file reads as 0x24 under Wine (the archive bit comes with every file), so
// it is listed; the word 0x04 alone is checked in names_test.
TEST_F(FolderListingTest, SkipsOnlyPlainFolders) {
  temp_.Make({{"plain\\", kFolderMark},
              {"plain\\inner.txt", "i"},
              {"system\\", kFolderMark},
              {"readonly\\", kFolderMark},
              {"file.txt", "f"},
              {"hidden-system.txt", "hs"},
              {"system.txt", "s"}});
  ASSERT_TRUE(SetFileAttributesA((temp_ / "hidden-system.txt").c_str(),
                                 FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
  ASSERT_TRUE(SetFileAttributesA((temp_ / "system.txt").c_str(), FILE_ATTRIBUTE_SYSTEM));
  ASSERT_TRUE(SetFileAttributesA((temp_ / "system").c_str(), FILE_ATTRIBUTE_SYSTEM));
  ASSERT_TRUE(MakeReadOnlyFolder(temp_ / "readonly")) << "a read-only folder cannot be made here";

  std::vector<FindEntry> entries;
  ASSERT_TRUE(fileSystem_.FindAll(temp_ / "*.*", entries));
  std::map<std::string, std::uint32_t> words;
  for (const FindEntry& entry : entries) words[entry.name] = entry.attributes;
  EXPECT_EQ(words, (std::map<std::string, std::uint32_t>{{".", 0x10},
                                                         {"..", 0x10},
                                                         {"plain", 0x10},
                                                         {"system", 0x14},
                                                         {"readonly", 0x11},
                                                         {"file.txt", 0x20},
                                                         {"hidden-system.txt", 0x26},
                                                         {"system.txt", 0x24}}));
  EXPECT_EQ(List(temp_.Path()).names,
            (Names{"file.txt", "hidden-system.txt", "readonly", "system", "system.txt"}));
  UndoReadOnlyFolder(temp_ / "readonly");
}

TEST_F(FolderListingTest, ListsDotEntriesOfAFolderThatIsNotAPlainFolder) {
  // "." carries the folder's own word, ".." its parent's.
  temp_.Make({{"hidden\\", kFolderMark},
              {"hidden\\inner\\", kFolderMark},
              {"hidden\\inner\\a.txt", "a"},
              {"plain\\", kFolderMark},
              {"plain\\a.txt", "a"}});
  ASSERT_TRUE(SetFileAttributesA((temp_ / "hidden").c_str(), FILE_ATTRIBUTE_HIDDEN));
  ASSERT_TRUE(SetFileAttributesA((temp_ / "hidden\\inner").c_str(), FILE_ATTRIBUTE_HIDDEN));
  EXPECT_EQ(List(temp_ / "hidden\\inner").names, (Names{".", "..", "a.txt"})) << "both words are 0x12";
  EXPECT_EQ(List(temp_ / "hidden").names, (Names{".", "inner"})) << "its parent is a plain folder";
  EXPECT_EQ(List(temp_ / "plain").names, (Names{"a.txt"}));

  temp_.Make({{"readonly\\", kFolderMark}});
  ASSERT_TRUE(MakeReadOnlyFolder(temp_ / "readonly"));
  EXPECT_EQ(List(temp_ / "readonly").names, (Names{"."})) << "0x11";
  UndoReadOnlyFolder(temp_ / "readonly");
}

TEST_F(FolderListingTest, EmptyAndMissingFoldersAndAnEmptyText) {
  temp_.Make(
      {{"empty\\", kFolderMark}, {"only-folders\\", kFolderMark}, {"only-folders\\sub\\", kFolderMark}});
  struct Case {
    const char* what;
    std::string text;
    bool entered;
    bool searched;
  };
  const Case kCases[] = {
      {"empty folder: only '.' and '..', both plain folders", temp_ / "empty", true, true},
      {"only plain subfolders", temp_ / "only-folders", true, true},
      {"missing folder", temp_ / "missing", false, false},
      {"empty text", "", false, false},
  };
  for (const Case& c : kCases) {
    SetCurrentDirectoryA(temp_.Path().c_str());
    const FolderListing listing = List(c.text);
    EXPECT_TRUE(listing.names.empty()) << c.what;
    EXPECT_EQ(listing.searched, c.searched) << c.what;
    EXPECT_EQ(listing.folder, c.entered ? c.text : "") << c.what;
    EXPECT_EQ(CurrentDirectory(), c.entered ? c.text : temp_.Path()) << c.what;
  }
}

// A relative text is resolved against the current directory, which each
// listing leaves at the folder it listed: ".." climbs one folder each time.
// The listing keeps the absolute folder.
TEST_F(FolderListingTest, RelativeTextListsFromTheFolderListedBefore) {
  temp_.Make({{"top.txt", "t"},
              {"one\\", kFolderMark},
              {"one\\one.txt", "1"},
              {"one\\two\\", kFolderMark},
              {"one\\two\\two.txt", "2"}});
  ASSERT_EQ(List(temp_ / "one\\two").names, (Names{"two.txt"}));

  FolderListing listing = List("..");
  EXPECT_EQ(listing.names, (Names{"one.txt"}));
  EXPECT_EQ(listing.folder, temp_ / "one");

  listing = List("..");
  EXPECT_EQ(listing.names, (Names{"top.txt"}));
  EXPECT_EQ(listing.folder, temp_.Path());

  listing = List("one");
  EXPECT_EQ(listing.names, (Names{"one.txt"}));
  EXPECT_EQ(listing.folder, temp_ / "one");
}

TEST_F(FolderListingTest, Cp932FolderPath) {
  // The folder's own name ends in the 0x5C trail byte of 表.
  temp_.Make({{"表\\", kFolderMark}, {"表\\ソ.txt", "so"}});
  const FolderListing listing = List(temp_ / "表");
  EXPECT_EQ(listing.names, (Names{"ソ.txt"}));
  EXPECT_EQ(listing.folder, temp_ / "表");
  EXPECT_EQ(List("..").folder, temp_.Path());
}

}  // namespace
}  // namespace folder_test
