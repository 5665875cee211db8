// The orders of the list and the clicks that choose them, over files given
// as plain data.  Built natively too; the order of names as the shell lists
// them is the platform's, and is checked over real files under Wine
// (file_order_files_test.cpp).

#include "folder/file_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/fs/memory_file_system.h"

namespace {

// A head clicked, and the order before and after the click.
TEST(OrderAfterClick, NameTurnsThroughThreeOrdersTimeThroughTwo) {
  struct Case {
    FileOrder before;
    OrderColumn clicked;
    FileOrder after;
  };
  const Case kCases[] = {
      {FileOrder::kBytes, OrderColumn::kName, FileOrder::kNameAscending},
      {FileOrder::kNameAscending, OrderColumn::kName, FileOrder::kNameDescending},
      {FileOrder::kNameDescending, OrderColumn::kName, FileOrder::kBytes},
      {FileOrder::kTimeAscending, OrderColumn::kName, FileOrder::kNameAscending},
      {FileOrder::kTimeDescending, OrderColumn::kName, FileOrder::kNameAscending},
      {FileOrder::kBytes, OrderColumn::kTime, FileOrder::kTimeAscending},
      {FileOrder::kTimeAscending, OrderColumn::kTime, FileOrder::kTimeDescending},
      {FileOrder::kTimeDescending, OrderColumn::kTime, FileOrder::kTimeAscending},
      {FileOrder::kNameAscending, OrderColumn::kTime, FileOrder::kTimeAscending},
      {FileOrder::kNameDescending, OrderColumn::kTime, FileOrder::kTimeAscending},
      {FileOrder::kShootingTimeAscending, OrderColumn::kTime, FileOrder::kTimeAscending},
      {FileOrder::kBytes, OrderColumn::kShootingTime, FileOrder::kShootingTimeAscending},
      {FileOrder::kShootingTimeAscending, OrderColumn::kShootingTime, FileOrder::kShootingTimeDescending},
      {FileOrder::kShootingTimeDescending, OrderColumn::kShootingTime, FileOrder::kShootingTimeAscending},
      {FileOrder::kTimeAscending, OrderColumn::kShootingTime, FileOrder::kShootingTimeAscending},
      {FileOrder::kTimeDescending, OrderColumn::kShootingTime, FileOrder::kShootingTimeAscending},
      {FileOrder::kNameDescending, OrderColumn::kShootingTime, FileOrder::kShootingTimeAscending},
      {FileOrder::kShootingTimeDescending, OrderColumn::kName, FileOrder::kNameAscending},
      // The new-name column does not sort.
      {FileOrder::kNameDescending, OrderColumn::kNone, FileOrder::kNameDescending},
      {FileOrder::kTimeAscending, OrderColumn::kNone, FileOrder::kTimeAscending},
      {FileOrder::kShootingTimeDescending, OrderColumn::kNone, FileOrder::kShootingTimeDescending},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(OrderAfterClick(c.before, c.clicked), c.after)
        << static_cast<int>(c.before) << " " << static_cast<int>(c.clicked);
    const FileOrder after = OrderAfterClick(c.before, c.clicked);
    if (c.clicked != OrderColumn::kNone && after != FileOrder::kBytes) {
      EXPECT_EQ(ColumnOf(after), c.clicked);
    }
  }
}

// A file by its name, with the shown name the same (ASCII) and a time.
ListedFile File(const std::string& name, std::uint64_t time) {
  ListedFile file;
  file.shown = name;
  file.name.assign(name.begin(), name.end());
  file.identity.lastWriteTime = time;
  file.identity.size = name.size();
  return file;
}

std::vector<std::string> ShownNames(const std::vector<ListedFile>& files) {
  std::vector<std::string> names;
  for (const ListedFile& file : files) names.push_back(file.shown);
  return names;
}

class FileOrderTest : public ::testing::Test {
 protected:
  // Sorted from every rotation of the input: the order must not depend on
  // the order the files came in.
  std::vector<std::string> Sorted(std::vector<ListedFile> files, FileOrder order) {
    std::vector<std::string> first;
    for (std::size_t turn = 0; turn < files.size(); ++turn) {
      std::vector<ListedFile> copy = files;
      std::rotate(copy.begin(), copy.begin() + static_cast<std::ptrdiff_t>(turn), copy.end());
      std::reverse(copy.begin(), copy.begin() + static_cast<std::ptrdiff_t>(turn));
      SortFiles(fileSystem_, copy, order);
      if (turn == 0)
        first = ShownNames(copy);
      else
        EXPECT_EQ(ShownNames(copy), first) << "from rotation " << turn;
    }
    return first;
  }

  fs_test::MemoryFileSystem fileSystem_;
};

TEST_F(FileOrderTest, EachOrderOfOneFolder) {
  // Times: c and B were written at the same moment, 10 last.
  const std::vector<ListedFile> files = {File("10", 50), File("2", 10), File("B", 30),
                                         File("a", 40),  File("c", 30), File("1", 20)};
  struct Case {
    FileOrder order;
    std::vector<std::string> expected;
  };
  const Case kCases[] = {
      {FileOrder::kBytes, {"1", "10", "2", "B", "a", "c"}},
      {FileOrder::kNameAscending, {"1", "2", "10", "a", "B", "c"}},
      {FileOrder::kNameDescending, {"c", "B", "a", "10", "2", "1"}},
      // Equal times keep byte order, also reversed: B before c both ways.
      {FileOrder::kTimeAscending, {"2", "1", "B", "c", "a", "10"}},
      {FileOrder::kTimeDescending, {"10", "a", "B", "c", "1", "2"}},
  };
  for (const Case& c : kCases) EXPECT_EQ(Sorted(files, c.order), c.expected) << static_cast<int>(c.order);
}

// Names the order does not tell apart (letter case, leading zeros) keep byte
// order between them in both directions.  The name order reads the exact
// names (è before é), and so does byte order between names that show alike.
TEST_F(FileOrderTest, TiesFallBackToByteOrder) {
  std::vector<ListedFile> files = {File("x", 1), File("X", 1), File("01", 1), File("1", 1), File("001", 1)};
  ListedFile standIn = File("?", 1);
  standIn.name = u"\u00e9";
  standIn.exact = false;
  ListedFile otherStandIn = File("?", 1);
  otherStandIn.name = u"\u00e8";
  otherStandIn.exact = false;
  files.push_back(standIn);
  files.push_back(otherStandIn);
  EXPECT_EQ(Sorted(files, FileOrder::kNameAscending),
            (std::vector<std::string>{"001", "01", "1", "X", "x", "?", "?"}));
  EXPECT_EQ(Sorted(files, FileOrder::kNameDescending),
            (std::vector<std::string>{"?", "?", "X", "x", "001", "01", "1"}));
  for (FileOrder order : {FileOrder::kNameAscending, FileOrder::kTimeDescending, FileOrder::kBytes}) {
    std::vector<ListedFile> copy = files;
    SortFiles(fileSystem_, copy, order);
    const auto firstStandIn =
        std::find_if(copy.begin(), copy.end(), [](const ListedFile& f) { return !f.exact; });
    ASSERT_NE(firstStandIn, copy.end());
    EXPECT_EQ(firstStandIn->name, u"\u00e8") << static_cast<int>(order);
  }
}

// The values' numbers are what an older settings file may hold.
TEST(FileOrder, KeepsItsNumbers) {
  EXPECT_EQ(static_cast<int>(FileOrder::kBytes), 0);
  EXPECT_EQ(static_cast<int>(FileOrder::kNameAscending), 1);
  EXPECT_EQ(static_cast<int>(FileOrder::kNameDescending), 2);
  EXPECT_EQ(static_cast<int>(FileOrder::kTimeAscending), 3);
  EXPECT_EQ(static_cast<int>(FileOrder::kTimeDescending), 4);
  EXPECT_EQ(ColumnOf(FileOrder::kShootingTimeDescending), OrderColumn::kShootingTime);
  EXPECT_TRUE(IsDescending(FileOrder::kShootingTimeDescending));
  EXPECT_FALSE(IsDescending(FileOrder::kShootingTimeAscending));
}

ShootingTime Taken(const char* date, const char* subSecond = "") { return ShootingTimeOf(date, subSecond); }
ShootingTime NoTime(ShootingTimeKind kind) { return {kind, 0, 0}; }

// Files with a time by it, the same second told apart by the sub-second
// digits and then by byte order; files without one after them in byte
// order, in both directions, whatever the reason they have none.
TEST_F(FileOrderTest, ByShootingTime) {
  struct Shot {
    const char* name;
    ShootingTime time;
  };
  const Shot kShots[] = {
      {"IMG_3.JPG", Taken("2026:05:01 10:20:30", "5")},
      {"IMG_1.CR2", Taken("2026:05:01 10:20:30", "25")},
      {"IMG_1.JPG", Taken("2026:05:01 10:20:30", "25")},
      {"DSC_9.NEF", Taken("2026:05:01 10:20:30", "50")},  // equal to IMG_3's .5
      {"b.jpg", NoTime(ShootingTimeKind::kNone)},
      {"A.jpg", NoTime(ShootingTimeKind::kUnreadable)},
      {"a.jpg", NoTime(ShootingTimeKind::kOutOfRange)},
      {"z_old.jpg", Taken("1999:12:31 23:59:59")},
      {"m_new.jpg", Taken("2026:05:01 10:20:31")},
  };
  std::vector<ListedFile> files;
  std::vector<ShootingTime> times;
  for (const Shot& shot : kShots) {
    // Last-write times that would give another order.
    files.push_back(File(shot.name, 100 - files.size()));
    times.push_back(shot.time);
  }
  const auto sorted = [&](FileOrder order) {
    // From every rotation of the input, the times going with their files.
    std::vector<std::string> first;
    for (std::size_t turn = 0; turn < files.size(); ++turn) {
      std::vector<ListedFile> copy = files;
      std::vector<ShootingTime> copyTimes = times;
      std::rotate(copy.begin(), copy.begin() + static_cast<std::ptrdiff_t>(turn), copy.end());
      std::rotate(copyTimes.begin(), copyTimes.begin() + static_cast<std::ptrdiff_t>(turn), copyTimes.end());
      SortFiles(fileSystem_, copy, order, copyTimes);
      if (turn == 0)
        first = ShownNames(copy);
      else
        EXPECT_EQ(ShownNames(copy), first) << "from rotation " << turn;
    }
    return first;
  };
  EXPECT_EQ(sorted(FileOrder::kShootingTimeAscending),
            (std::vector<std::string>{"z_old.jpg", "IMG_1.CR2", "IMG_1.JPG", "DSC_9.NEF", "IMG_3.JPG",
                                      "m_new.jpg", "A.jpg", "a.jpg", "b.jpg"}));
  EXPECT_EQ(sorted(FileOrder::kShootingTimeDescending),
            (std::vector<std::string>{"m_new.jpg", "DSC_9.NEF", "IMG_3.JPG", "IMG_1.CR2", "IMG_1.JPG",
                                      "z_old.jpg", "A.jpg", "a.jpg", "b.jpg"}));
}

// The times come per file as the files come; a file past their end has
// none, and no order reads them but the shooting-time ones.
TEST_F(FileOrderTest, ShootingTimesGoWithTheirFiles) {
  const std::vector<ListedFile> files = {File("b", 1), File("a", 2), File("c", 3), File("d", 4)};
  const std::vector<const ListedFile*> pointers = {&files[0], &files[1], &files[2], &files[3]};
  const std::vector<ShootingTime> times = {Taken("2026:01:01 00:00:02"), Taken("2026:01:01 00:00:03"),
                                           Taken("2026:01:01 00:00:01")};
  EXPECT_EQ(OrderFiles(fileSystem_, pointers, FileOrder::kShootingTimeAscending, times),
            (std::vector<std::size_t>{2, 0, 1, 3}));
  EXPECT_EQ(OrderFiles(fileSystem_, pointers, FileOrder::kShootingTimeDescending, times),
            (std::vector<std::size_t>{1, 0, 2, 3}));
  EXPECT_EQ(OrderFiles(fileSystem_, pointers, FileOrder::kShootingTimeAscending),
            (std::vector<std::size_t>{1, 0, 2, 3}));
  EXPECT_EQ(OrderFiles(fileSystem_, pointers, FileOrder::kTimeDescending, times),
            (std::vector<std::size_t>{3, 2, 1, 0}));
}

TEST_F(FileOrderTest, PositionsNameWhereEachFileCameFrom) {
  const std::vector<ListedFile> files = {File("b", 3), File("a", 2), File("c", 1)};
  const std::vector<const ListedFile*> pointers = {&files[0], &files[1], &files[2]};
  EXPECT_EQ(OrderFiles(fileSystem_, pointers, FileOrder::kBytes), (std::vector<std::size_t>{1, 0, 2}));
  EXPECT_EQ(OrderFiles(fileSystem_, pointers, FileOrder::kTimeAscending),
            (std::vector<std::size_t>{2, 1, 0}));
  EXPECT_TRUE(OrderFiles(fileSystem_, {}, FileOrder::kNameAscending).empty());
}

// A file by its exact name, shown as the volume in memory shows it.
ListedFile Named(const WideString& name, std::uint64_t time = 0) {
  ListedFile file;
  file.name = name;
  for (char16_t c : name) file.shown += c < 0x80 ? static_cast<char>(c) : '?';
  file.exact = file.shown.find('?') == std::string::npos;
  file.identity.lastWriteTime = time;
  return file;
}

// Which files are one shot: their stems (up to the first dot) are one name
// to the file system, whatever the code page shows of them.
TEST_F(FileOrderTest, ShotsAreTheFilesOfOneStemLetterCaseAside) {
  struct Case {
    const char* what;
    std::vector<WideString> names;
    std::vector<std::size_t> shotOf;
  };
  const Case kCases[] = {
      {"a raw file, its JPEG, its sidecar and a movie",
       {u"IMG_0001.CR2", u"img_0001.jpg", u"IMG_0001.CR2.xmp", u"IMG_0001.MOV", u"IMG_0002.CR2"},
       {0, 0, 0, 0, 4}},
      {"a name without a dot is all stem", {u"IMG_7", u"img_7.JPG", u"IMG_77.jpg", u"README"}, {0, 0, 2, 3}},
      {"a stem is its whole first part, not a beginning of it",
       {u"IMG_1.jpg", u"IMG_1_edit.jpg", u"IMG_1 .jpg", u"IMG.1.jpg"},
       {0, 1, 2, 3}},
      {"a name that begins with a dot names no shot", {u".xmp", u".XMP.a", u".b"}, {0, 1, 2}},
      {"names outside the code page, by their exact stems",
       {u"caf\u00E9.jpg", u"CAF\u00C9.CR2", u"caf\u00E8.jpg", u"\uD55C.jpg", u"\uD55D.jpg", u"\uD55C.CR2"},
       {0, 0, 2, 3, 4, 3}},
  };
  for (const Case& c : kCases) {
    std::vector<ListedFile> files;
    for (const WideString& name : c.names) files.push_back(Named(name));
    std::vector<const ListedFile*> pointers;
    for (const ListedFile& file : files) pointers.push_back(&file);
    EXPECT_EQ(ShotsOf(fileSystem_, pointers), c.shotOf) << c.what;
  }
}

// Every order keeps a shot's files side by side, where the first of them
// stands in that order, in the order's own sequence: reversed, a shot's
// files are reversed too, and the shot goes where its first file in the
// reversed order stands.
TEST_F(FileOrderTest, EveryOrderKeepsShotsTogether) {
  // The JPEG of shot 1 was written last, after the phone's picture; the raw
  // file of shot 2 first of all.
  const std::vector<ListedFile> files = {
      Named(u"IMG_1.CR2", 10), Named(u"img_1.jpg", 90), Named(u"IMG_1.xmp", 11), Named(u"IMG_2.CR2", 5),
      Named(u"IMG_2.JPG", 20), Named(u"PXL_5.jpg", 50), Named(u"notes", 30)};
  const std::vector<ShootingTime> times = {
      Taken("2026:05:01 10:00:00"), Taken("2026:05:01 10:00:00"), {}, Taken("2026:05:01 11:00:00"),
      Taken("2026:05:01 11:00:00"), Taken("2026:05:01 10:30:00"), {}};
  struct Case {
    FileOrder order;
    std::vector<std::string> expected;
  };
  const Case kCases[] = {
      {FileOrder::kBytes,
       {"IMG_1.CR2", "IMG_1.xmp", "img_1.jpg", "IMG_2.CR2", "IMG_2.JPG", "PXL_5.jpg", "notes"}},
      {FileOrder::kNameAscending,
       {"IMG_1.CR2", "img_1.jpg", "IMG_1.xmp", "IMG_2.CR2", "IMG_2.JPG", "notes", "PXL_5.jpg"}},
      {FileOrder::kNameDescending,
       {"PXL_5.jpg", "notes", "IMG_2.JPG", "IMG_2.CR2", "IMG_1.xmp", "img_1.jpg", "IMG_1.CR2"}},
      {FileOrder::kTimeAscending,
       {"IMG_2.CR2", "IMG_2.JPG", "IMG_1.CR2", "IMG_1.xmp", "img_1.jpg", "notes", "PXL_5.jpg"}},
      {FileOrder::kTimeDescending,
       {"img_1.jpg", "IMG_1.xmp", "IMG_1.CR2", "PXL_5.jpg", "notes", "IMG_2.JPG", "IMG_2.CR2"}},
      // The sidecar has no shooting time: its shot takes it along.
      {FileOrder::kShootingTimeAscending,
       {"IMG_1.CR2", "img_1.jpg", "IMG_1.xmp", "PXL_5.jpg", "IMG_2.CR2", "IMG_2.JPG", "notes"}},
      {FileOrder::kShootingTimeDescending,
       {"IMG_2.CR2", "IMG_2.JPG", "PXL_5.jpg", "IMG_1.CR2", "img_1.jpg", "IMG_1.xmp", "notes"}},
  };
  for (const Case& c : kCases) {
    // From every rotation of the input, the times going with their files.
    for (std::size_t turn = 0; turn < files.size(); ++turn) {
      std::vector<const ListedFile*> pointers;
      std::vector<ShootingTime> turned;
      for (std::size_t i = 0; i < files.size(); ++i) {
        pointers.push_back(&files[(i + turn) % files.size()]);
        turned.push_back(times[(i + turn) % files.size()]);
      }
      std::vector<std::size_t> positions = OrderFiles(fileSystem_, pointers, c.order, turned);
      KeepShotsTogether(positions, ShotsOf(fileSystem_, pointers));
      std::vector<std::string> shown;
      for (std::size_t position : positions) shown.push_back(pointers[position]->shown);
      EXPECT_EQ(shown, c.expected) << static_cast<int>(c.order) << " from rotation " << turn;
    }
  }
}

}  // namespace
