// The listing over real folders under the Win32 services.

#include "folder/folder_listing.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "fs/win32_file_system.h"
#include "tests/support/temp_folder.h"

namespace folder_test {

using namespace test_support;
namespace {

using Names = std::vector<std::string>;

class FolderListingTest : public ::testing::Test {
 protected:
  void TearDown() override { SetCurrentDirectoryA(startDirectory_.c_str()); }

  FolderListing List(const std::string& text, const ProgramFiles& own = {}) {
    return ListFolder(fileSystem_, fileSystem_.FromAnsi(text), own);
  }
  WideString Wide(const std::string& path) { return fileSystem_.FromAnsi(path); }

  static Names Shown(const FolderListing& listing) {
    Names names;
    for (const ListedFile& file : listing.files) names.push_back(file.shown);
    return names;
  }
  // The listed files as exact names, in the test's notation.
  static Names Exact(const FolderListing& listing) {
    Names names;
    for (const ListedFile& file : listing.files) names.push_back(NameOf(file.name));
    return names;
  }
  static std::map<std::string, UnlistedKind> Unlisted(const FolderListing& listing) {
    std::map<std::string, UnlistedKind> kinds;
    for (const UnlistedEntry& entry : listing.unlisted) kinds[NameOf(entry.name)] = entry.kind;
    return kinds;
  }

  std::string startDirectory_ = CurrentDirectory();
  Win32FileSystem fileSystem_;
  TempFolder temp_;
};

TEST_F(FolderListingTest, OrdersNamesByTheirBytes) {
  ASSERT_TRUE(MakeEmptyFilesNatively(temp_.Path(), {"b.txt", "A.txt", "a.txt", "10.txt", "9.txt"}));
  const FolderListing listing = List(temp_.Path());
  EXPECT_EQ(Shown(listing), (Names{"10.txt", "9.txt", "A.txt", "a.txt", "b.txt"}));
  EXPECT_EQ(listing.folder, Wide(temp_.Path()));
  EXPECT_TRUE(listing.searched);
  EXPECT_EQ(CurrentDirectory(), startDirectory_) << "the listing changes no current directory";
}

TEST_F(FolderListingTest, OrdersCp932Names) {
  // 漾 (E0 40), ｱ (B1), あ (82 A0), 表示 (95 5C 8E A6), 表 (95 5C).
  temp_.Make(
      {{"漾.txt", ""}, {"ｱ.txt", ""}, {"あ.txt", ""}, {"表示.txt", ""}, {"表.txt", ""}, {"z.txt", ""}});
  EXPECT_EQ(Shown(List(temp_.Path())), (Names{"z.txt", "あ.txt", "表.txt", "表示.txt", "ｱ.txt", "漾.txt"}));
}

// A folder or a system file is never a file of the list, whatever other bits
// its attribute word carries; hidden and read-only files are.
TEST_F(FolderListingTest, FoldersAndSystemFilesAreNeverListed) {
  temp_.Make({{"plain\\", kFolderMark},
              {"plain\\inner.txt", "i"},
              {"hidden\\", kFolderMark},
              {"system\\", kFolderMark},
              {"readonly\\", kFolderMark},
              {"file.txt", "f"},
              {"hidden.txt", "h"},
              {"readonly.txt", "r"},
              {"desktop.ini", "[.ShellClassInfo]"},
              {"Thumbs.db", "t"},
              {"system.txt", "s"}});
  ASSERT_TRUE(SetFileAttributesA((temp_ / "hidden.txt").c_str(), FILE_ATTRIBUTE_HIDDEN));
  ASSERT_TRUE(SetFileAttributesA((temp_ / "readonly.txt").c_str(), FILE_ATTRIBUTE_READONLY));
  for (const char* name : {"desktop.ini", "Thumbs.db"})
    ASSERT_TRUE(SetFileAttributesA((temp_ / name).c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
  ASSERT_TRUE(SetFileAttributesA((temp_ / "system.txt").c_str(), FILE_ATTRIBUTE_SYSTEM));
  ASSERT_TRUE(SetFileAttributesA((temp_ / "system").c_str(), FILE_ATTRIBUTE_SYSTEM));
  ASSERT_TRUE(SetFileAttributesA((temp_ / "hidden").c_str(), FILE_ATTRIBUTE_HIDDEN));
  ASSERT_TRUE(MakeReadOnlyFolder(temp_ / "readonly")) << "a read-only folder cannot be made here";

  std::vector<FindEntry> entries;
  ASSERT_TRUE(fileSystem_.ListFolder(Wide(temp_.Path()), entries));
  std::map<std::string, std::uint32_t> words;
  for (const FindEntry& entry : entries) words[NameOf(entry.name)] = entry.attributes;
  EXPECT_EQ(words, (std::map<std::string, std::uint32_t>{{"plain", 0x10},
                                                         {"hidden", 0x12},
                                                         {"system", 0x14},
                                                         {"readonly", 0x11},
                                                         {"file.txt", 0x20},
                                                         {"hidden.txt", 0x22},
                                                         {"readonly.txt", 0x21},
                                                         {"desktop.ini", 0x26},
                                                         {"Thumbs.db", 0x26},
                                                         {"system.txt", 0x24}}))
      << "no \".\" or \"..\" either";
  const FolderListing listing = List(temp_.Path());
  EXPECT_EQ(Shown(listing), (Names{"file.txt", "hidden.txt", "readonly.txt"}));
  EXPECT_EQ(Unlisted(listing),
            (std::map<std::string, UnlistedKind>{{"plain", UnlistedKind::kFolder},
                                                 {"hidden", UnlistedKind::kFolder},
                                                 {"system", UnlistedKind::kFolder},
                                                 {"readonly", UnlistedKind::kFolder},
                                                 {"desktop.ini", UnlistedKind::kSystemFile},
                                                 {"Thumbs.db", UnlistedKind::kSystemFile},
                                                 {"system.txt", UnlistedKind::kSystemFile}}));
  UndoReadOnlyFolder(temp_ / "readonly");
}

// "." and ".." are never rows, also in a folder whose own word is not a
// plain folder's (hidden, read-only).
TEST_F(FolderListingTest, DotEntriesAreNeverRows) {
  temp_.Make({{"hidden\\", kFolderMark}, {"hidden\\a.txt", "a"}, {"readonly\\", kFolderMark}});
  ASSERT_TRUE(SetFileAttributesA((temp_ / "hidden").c_str(), FILE_ATTRIBUTE_HIDDEN));
  EXPECT_EQ(Shown(List(temp_ / "hidden")), (Names{"a.txt"}));
  ASSERT_TRUE(MakeReadOnlyFolder(temp_ / "readonly"));
  const FolderListing readOnly = List(temp_ / "readonly");
  EXPECT_TRUE(readOnly.files.empty());
  EXPECT_TRUE(readOnly.unlisted.empty());
  EXPECT_TRUE(readOnly.searched);
  UndoReadOnlyFolder(temp_ / "readonly");
}

// Names that the code page cannot hold exactly show a '?' for each such
// character and keep their exact names; nothing turns into a look-alike
// (the best-fit table makes ¥ a backslash, é an e, Å an A).
TEST_F(FolderListingTest, NamesTheCodePageCannotHoldShowStandIns) {
  temp_.Make({{"..{U+00A5}outside.txt", "1"},
              {"{U+00A5}tmp{U+00A5}x{U+00A5}v.txt", "2"},
              {"{U+00C5}b.txt", "3"},
              {"ab.txt", "4"},
              {"Caf{U+00E9}.txt", "5"},
              {"cafe.txt", "6"},
              {"{U+D55C}.txt", "7"},  // 한
              {"h.", "8"},
              {"h\\", kFolderMark},
              {"k ", "9"},
              {"k\\", kFolderMark}});
  const FolderListing listing = List(temp_.Path());
  EXPECT_EQ(Shown(listing), (Names{"..?outside.txt", "?.txt", "?b.txt", "?tmp?x?v.txt", "Caf?.txt", "ab.txt",
                                   "cafe.txt", "h.", "k "}));
  EXPECT_EQ(Exact(listing), (Names{"..{U+00A5}outside.txt", "{U+D55C}.txt", "{U+00C5}b.txt",
                                   "{U+00A5}tmp{U+00A5}x{U+00A5}v.txt", "Caf{U+00E9}.txt", "ab.txt",
                                   "cafe.txt", "h.", "k "}));
  std::vector<bool> exact;
  for (const ListedFile& file : listing.files) exact.push_back(file.exact);
  EXPECT_EQ(exact, (std::vector<bool>{false, false, false, false, false, true, true, true, true}));
}

// The program's own files are left out where they lie, also those written
// since the program started (its settings file, its undo record), and also
// where their folder is reached by another path (a link to it); a file of
// the same name elsewhere is listed.
TEST_F(FolderListingTest, TheProgramsOwnFilesAreNotListed) {
  temp_.Make({{"app\\", kFolderMark},
              {"app\\Vorel.exe", "exe"},
              {"app\\photo.jpg", "p"},
              {"copy\\", kFolderMark},
              {"copy\\Vorel.exe", "another exe"},
              {"copy\\Vorel.ini", "another ini"}});
  ProgramFiles own;
  for (const char* name : {"Vorel.exe", "Vorel.ini", "Vorel.undo"})
    own.push_back(ProgramFileAt(Wide(temp_ / "app\\" + name)));
  EXPECT_EQ(own[0].folder, Wide(temp_ / "app"));
  EXPECT_EQ(own[0].name, u"Vorel.exe");
  EXPECT_EQ(Shown(List(temp_ / "app", own)), Names{"photo.jpg"});

  // Written during the session, after the program files were taken.
  WriteFile(temp_ / "app\\Vorel.ini", "[Settings]");
  WriteFile(temp_ / "app\\Vorel.undo", "VorelU1");
  const std::map<std::string, UnlistedKind> ownKinds = {{"Vorel.exe", UnlistedKind::kProgramFile},
                                                        {"Vorel.ini", UnlistedKind::kProgramFile},
                                                        {"Vorel.undo", UnlistedKind::kProgramFile}};
  const FolderListing app = List(temp_ / "app", own);
  EXPECT_EQ(Shown(app), Names{"photo.jpg"});
  EXPECT_EQ(Unlisted(app), ownKinds);
  EXPECT_EQ(Shown(List(temp_ / "APP", own)), Names{"photo.jpg"}) << "letter case aside";
  EXPECT_EQ(Shown(List(temp_ / "copy", own)), (Names{"Vorel.exe", "Vorel.ini"}));

  ASSERT_TRUE(MakeSymbolicLinkNatively(temp_ / "app", temp_ / "alias")) << "a link to the folder";
  const FolderListing alias = List(temp_ / "alias", own);
  EXPECT_EQ(Shown(alias), Names{"photo.jpg"});
  EXPECT_EQ(Unlisted(alias), ownKinds);
  ASSERT_TRUE(RemoveSymbolicLinkNatively(temp_ / "alias"));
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
      {"empty folder: only '.' and '..'", temp_ / "empty", true, true},
      {"only plain subfolders", temp_ / "only-folders", true, true},
      {"missing folder", temp_ / "missing", false, false},
      {"empty text", "", false, false},
  };
  for (const Case& c : kCases) {
    const FolderListing listing = List(c.text);
    EXPECT_TRUE(listing.files.empty()) << c.what;
    EXPECT_EQ(listing.searched, c.searched) << c.what;
    EXPECT_EQ(listing.folder, c.entered ? Wide(c.text) : WideString()) << c.what;
    EXPECT_EQ(CurrentDirectory(), startDirectory_) << c.what;
  }
}

// A relative text is resolved against one base, which no listing changes:
// ".." names the same folder however often it is listed.  The listing keeps
// the absolute folder.  Without a base given, the base is the current
// directory, which the listing leaves as it was.
TEST_F(FolderListingTest, RelativeTextListsFromOneBase) {
  temp_.Make({{"top.txt", "t"},
              {"one\\", kFolderMark},
              {"one\\one.txt", "1"},
              {"one\\two\\", kFolderMark},
              {"one\\two\\two.txt", "2"}});
  const WideString base = Wide(temp_ / "one\\two");
  struct Case {
    const char* text;
    std::string folder;  // empty: none
    Names shown;
  };
  const Case kCases[] = {
      {"..", temp_ / "one", {"one.txt"}},
      {"..", temp_ / "one", {"one.txt"}},
      {"..\\..", temp_.Path(), {"top.txt"}},
      {".", temp_ / "one\\two", {"two.txt"}},
      {"..\\two\\.\\", temp_ / "one\\two", {"two.txt"}},
      {"../..//one", temp_ / "one", {"one.txt"}},
      {"one", "", {}},
  };
  for (const Case& c : kCases) {
    const FolderListing listing = ListFolder(fileSystem_, base, Wide(c.text));
    EXPECT_EQ(Shown(listing), c.shown) << c.text;
    EXPECT_EQ(listing.folder, Wide(c.folder)) << c.text;
  }
  EXPECT_EQ(CurrentDirectory(), startDirectory_);

  ASSERT_TRUE(SetCurrentDirectoryA((temp_ / "one").c_str()));
  for (int i = 0; i < 2; ++i) EXPECT_EQ(List("..").folder, Wide(temp_.Path()));
  EXPECT_EQ(CurrentDirectory(), temp_ / "one");
}

TEST_F(FolderListingTest, Cp932FolderPath) {
  // The folder's own name ends in the 0x5C trail byte of 表.
  temp_.Make({{"表\\", kFolderMark}, {"表\\ソ.txt", "so"}});
  const FolderListing listing = List(temp_ / "表");
  EXPECT_EQ(Shown(listing), (Names{"ソ.txt"}));
  EXPECT_EQ(listing.folder, Wide(temp_ / "表"));
  EXPECT_EQ(ListFolder(fileSystem_, listing.folder, u"..").folder, Wide(temp_.Path()));
}

}  // namespace
}  // namespace folder_test

// The field's room, in the code page's bytes: a text it holds counts its
// bytes (a double-byte character two), one it cannot hold one byte for each
// character it lacks, also for one of two UTF-16 units; the room is never
// cut inside a character.
TEST(FolderTextInRoom, CountsTheCodePagesBytesAndAStandInPerCharacterItLacks) {
  Win32FileSystem fileSystem;
  const auto repeat = [](const WideString& unit, std::size_t times) {
    WideString text;
    for (std::size_t i = 0; i < times; ++i) text += unit;
    return text;
  };
  const WideString kanji = u"\u8868";       // 95 5C
  const WideString accent = u"\u00e9";      // not in CP932: é, not e
  const WideString korean = u"\uc0ac";      // 사
  const WideString camera = u"\U0001F4F7";  // two units
  const WideString halfWidth = u"\uff71";   // ｱ, one byte
  struct Case {
    const char* what;
    WideString text;
    std::size_t fits;  // units
  };
  const Case kCases[] = {
      {"259 bytes of ASCII", u"Z:\\" + WideString(256, u'a'), 259},
      {"260 bytes of ASCII", u"Z:\\" + WideString(257, u'a'), 259},
      {"double-byte characters up to 259 bytes", u"Z:\\" + repeat(kanji, 128), 131},
      {"never half of one at the end", u"Z:\\a" + repeat(kanji, 128), 131},
      {"half-width kana: one byte each", repeat(halfWidth, 260), 259},
      {"accented letters: one byte each", u"Z:\\" + repeat(accent, 256), 259},
      {"and one more is past the room", u"Z:\\" + repeat(accent, 257), 259},
      {"Korean beside double-byte characters", u"Z:\\" + repeat(korean + kanji, 85) + u"ab", 174},
      {"one of two units counts once, and stays whole", u"Z:\\" + repeat(camera, 256) + camera, 3 + 2 * 256},
      {"an empty text", u"", 0},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(FolderTextInRoom(fileSystem, c.text).size(), std::min(c.fits, c.text.size())) << c.what;
  }
}
