// The orders of the list over real folders under the Win32 services: names
// as the shell lists them (the platform's collation), and times as the files
// carry them.

#include <gtest/gtest.h>
#include <shlwapi.h>
#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "folder/file_order.h"
#include "folder/folder_listing.h"
#include "fs/win32_file_system.h"
#include "tests/support/temp_folder.h"

namespace folder_test {

using namespace test_support;
namespace {

using Names = std::vector<std::string>;

// 2026-01-01 00:00 UTC in 100 ns steps since 1601, and one minute.
constexpr std::uint64_t kNewYear = 134115552000000000ull;
constexpr std::uint64_t kMinute = 600000000ull;

class FileOrderFilesTest : public ::testing::Test {
 protected:
  void TearDown() override { SetCurrentDirectoryA(startDirectory_.c_str()); }

  // The folder's files in the order, by their shown names.
  Names Listed(const std::string& folder, FileOrder order) {
    FolderListing listing = ListFolderAt(fileSystem_, fileSystem_.FromAnsi(folder));
    SortFiles(fileSystem_, listing.files, order);
    Names names;
    for (const ListedFile& file : listing.files) names.push_back(file.shown);
    return names;
  }

  std::string startDirectory_ = CurrentDirectory();
  Win32FileSystem fileSystem_;
};

TEST_F(FileOrderFilesTest, NamesAsTheShellListsThem) {
  struct Case {
    const char* what;
    Names files;   // in byte order, as a folder is listed
    Names byName;  // 現在名, ascending
  };
  const Case kCases[] = {
      {"numbers", {"1.txt", "10.txt", "2.txt"}, {"1.txt", "2.txt", "10.txt"}},
      {"numbers after text", {"IMG_10.JPG", "IMG_9.JPG"}, {"IMG_9.JPG", "IMG_10.JPG"}},
      {"letter case aside", {"B.txt", "a.txt", "c.txt"}, {"a.txt", "B.txt", "c.txt"}},
      {"numbers in Japanese names",
       {"北海道_100.jpg", "北海道_1000.jpg", "北海道_101.jpg"},
       {"北海道_100.jpg", "北海道_101.jpg", "北海道_1000.jpg"}},
      {"full-width digits as digits",
       {"写真１０.jpg", "写真２.jpg", "写真３.jpg"},
       {"写真２.jpg", "写真３.jpg", "写真１０.jpg"}},
      {"full-width among half-width", {"p10.txt", "p2.txt", "p３.txt"}, {"p2.txt", "p３.txt", "p10.txt"}},
      {"longer than 32 bits",
       {"x10000000000.txt", "x4294967297.txt", "x99.txt"},
       {"x99.txt", "x4294967297.txt", "x10000000000.txt"}},
      {"punctuation before digits, digits before letters",
       {"1.txt", "_a.txt", "a.txt"},
       {"_a.txt", "1.txt", "a.txt"}},
      {"a name before its longer forms",
       {"a.txt", "a1.txt", "a10.txt", "a2.txt"},
       {"a.txt", "a1.txt", "a2.txt", "a10.txt"}},
      {"kana before kanji", {"あ.txt", "い.txt", "漢字.txt"}, {"あ.txt", "い.txt", "漢字.txt"}},
  };
  for (const Case& c : kCases) {
    TempFolder temp;
    temp.AddFiles(c.files);
    EXPECT_EQ(Listed(temp.Path(), FileOrder::kBytes), c.files) << c.what;
    EXPECT_EQ(Listed(temp.Path(), FileOrder::kNameAscending), c.byName) << c.what;
    const Names reversed(c.byName.rbegin(), c.byName.rend());
    EXPECT_EQ(Listed(temp.Path(), FileOrder::kNameDescending), reversed) << c.what;
  }
}

// Where they agree on what a digit is, the order is that of Wine's
// StrCmpLogicalW, whose digits are ASCII only, which puts digits before
// punctuation, and which takes 01 and 1 for equal (the collation puts 01
// first): names here keep clear of those.
TEST_F(FileOrderFilesTest, AgreesWithTheShellComparisonOnAsciiNames) {
  TempFolder temp;
  const Names files = {"a1b2.txt",    "a1b10.txt",    "A2.txt",       "a10.txt",    "B1.txt", "b1x.txt",
                       "photo 7.png", "photo 12.png", "IMG_0009.JPG", "IMG_10.JPG", "z.txt"};
  temp.AddFiles(files);
  const Names ours = Listed(temp.Path(), FileOrder::kNameAscending);
  for (std::size_t i = 1; i < ours.size(); ++i) {
    const std::wstring before = ExactName(ours[i - 1]), after = ExactName(ours[i]);
    EXPECT_LE(StrCmpLogicalW(before.c_str(), after.c_str()), 0) << ours[i - 1] << " before " << ours[i];
  }
}

// Names that differ only in letter case are equal to the order: byte order
// decides between them, in both directions.
TEST_F(FileOrderFilesTest, TiesKeepByteOrder) {
  TempFolder temp;
  ASSERT_TRUE(MakeEmptyFilesNatively(temp.Path(), {"A.txt", "a.txt", "a1.txt", "B2.txt", "b2.txt"}));
  EXPECT_EQ(Listed(temp.Path(), FileOrder::kNameAscending),
            (Names{"A.txt", "a.txt", "a1.txt", "B2.txt", "b2.txt"}));
  EXPECT_EQ(Listed(temp.Path(), FileOrder::kNameDescending),
            (Names{"B2.txt", "b2.txt", "a1.txt", "A.txt", "a.txt"}));
}

TEST_F(FileOrderFilesTest, TimesAsTheFilesCarryThem) {
  TempFolder temp;
  // Two cameras: the names say nothing of when the pictures were taken.
  const std::pair<const char*, std::uint64_t> kFiles[] = {
      {"DSC_0002.JPG", kNewYear + 3 * kMinute},
      {"IMG_0001.JPG", kNewYear + 1 * kMinute},
      {"DSC_0001.JPG", kNewYear + 2 * kMinute},
      {"IMG_0002.JPG", kNewYear + 3 * kMinute},
      {"写真.jpg", kNewYear},
  };
  for (const auto& [name, time] : kFiles) {
    temp.AddFiles({name});
    ASSERT_TRUE(SetLastWriteTime(temp / name, time)) << name;
  }
  // DSC_0002 and IMG_0002 were written at the same moment.
  EXPECT_EQ(Listed(temp.Path(), FileOrder::kTimeAscending),
            (Names{"写真.jpg", "IMG_0001.JPG", "DSC_0001.JPG", "DSC_0002.JPG", "IMG_0002.JPG"}));
  EXPECT_EQ(Listed(temp.Path(), FileOrder::kTimeDescending),
            (Names{"DSC_0002.JPG", "IMG_0002.JPG", "DSC_0001.JPG", "IMG_0001.JPG", "写真.jpg"}));
  EXPECT_EQ(Listed(temp.Path(), FileOrder::kBytes),
            (Names{"DSC_0001.JPG", "DSC_0002.JPG", "IMG_0001.JPG", "IMG_0002.JPG", "写真.jpg"}));
}

}  // namespace
}  // namespace folder_test
