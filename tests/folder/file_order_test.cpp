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

}  // namespace
