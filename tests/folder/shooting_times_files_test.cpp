// The shooting times of real files under the Win32 services: a file opened
// by its exact name, while other programs hold it, and read past its first
// block; and the cache over a real folder, through a run's renames.

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "folder/folder_listing.h"
#include "folder/shooting_times.h"
#include "fs/win32_file_system.h"
#include "tests/fs/failing_file_system.h"
#include "tests/photo/exif_bytes.h"
#include "tests/support/temp_folder.h"

namespace folder_test {

using namespace test_support;
namespace {

std::string Jpeg(const std::string& date, const std::string& subSecond = "") {
  return photo_test::JpegWithTimes({date, subSecond, "", ""});
}

// The same with a comment before the EXIF block that puts it past the first
// 4 KiB.
std::string FarJpeg(const std::string& date) {
  std::string jpeg = Jpeg(date);
  jpeg.insert(2, photo_test::Segment(0xFE, std::string(6000, 'c')));
  return jpeg;
}

// Writes a file over in place: the same file, another content and time.
bool WriteOver(const std::string& path, const std::string& content) {
  HANDLE file = CreateFileW(ExactName(path).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool done = WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr) &&
                    written == content.size() && SetEndOfFile(file);
  CloseHandle(file);
  return done;
}

class ShootingTimesFilesTest : public ::testing::Test {
 protected:
  WideString Folder() const {
    const std::wstring exact = ExactName(temp_.Path());
    return WideString(exact.begin(), exact.end());
  }
  std::vector<ListedFile> Listed() { return ListFolderAt(fileSystem_, Folder()).files; }
  // The listed file of that exact-form name.
  ListedFile File(const std::string& name) {
    for (const ListedFile& file : Listed()) {
      if (NameOf(file.name) == name) return file;
    }
    ADD_FAILURE() << name << " is not listed";
    return {};
  }
  std::string TimeText(const std::string& name) {
    return ShootingTimeText(ReadShootingTimeOf(fileSystem_, Folder(), File(name)));
  }

  TempFolder temp_;
  Win32FileSystem fileSystem_;
};

TEST_F(ShootingTimesFilesTest, EachFileByItsExactName) {
  // A name the code page cannot hold, and two that Win32 would take for one.
  WriteFile(temp_ / "写真_{U+00E9}.jpg", Jpeg("2026:05:01 10:20:30", "25"));
  WriteFile(temp_ / "写真_e.jpg", Jpeg("2020:01:01 00:00:00"));
  WriteFile(temp_ / "x.jpg", Jpeg("2021:02:03 04:05:06"));
  WriteFile(temp_ / "x.jpg.", Jpeg("2022:02:03 04:05:06"));
  WriteFile(temp_ / "far.jpg", FarJpeg("2023:03:04 05:06:07"));
  EXPECT_EQ(TimeText("写真_{U+00E9}.jpg"), "2026/05/01 10:20:30");
  EXPECT_EQ(TimeText("写真_e.jpg"), "2020/01/01 00:00:00");
  EXPECT_EQ(TimeText("x.jpg"), "2021/02/03 04:05:06");
  EXPECT_EQ(TimeText("x.jpg."), "2022/02/03 04:05:06");
  EXPECT_EQ(TimeText("far.jpg"), "2023/03/04 05:06:07");
}

// Another program writing the file lets it be read; one that holds it
// without sharing does not, and then the cache keeps nothing, so that the
// file is read once it is let go.
TEST_F(ShootingTimesFilesTest, FilesOtherProgramsHold) {
  WriteFile(temp_ / "a.jpg", Jpeg("2026:05:01 10:20:30"));
  const std::wstring path = ExactName(temp_ / "a.jpg");
  {
    HANDLE writer =
        CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    EXPECT_EQ(TimeText("a.jpg"), "2026/05/01 10:20:30");
    CloseHandle(writer);
  }
  ShootingTimeCache cache;
  const ListedFile file = File("a.jpg");
  HANDLE holder = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  EXPECT_EQ(cache.TimeOf(fileSystem_, Folder(), file).kind, ShootingTimeKind::kUnreadable);
  EXPECT_TRUE(IsHeldError(fileSystem_.LastError())) << fileSystem_.LastError();
  CloseHandle(holder);
  EXPECT_EQ(ShootingTimeText(cache.TimeOf(fileSystem_, Folder(), file)), "2026/05/01 10:20:30");
}

TEST_F(ShootingTimesFilesTest, AFolderIsNotOpenedToRead) {
  temp_.AddFolder("d.jpg");
  EXPECT_EQ(fileSystem_.OpenToRead(Folder() + u"\\d.jpg"), nullptr);
  EXPECT_EQ(fileSystem_.OpenToRead(Folder() + u"\\missing.jpg"), nullptr);
  EXPECT_TRUE(IsNotFoundError(fileSystem_.LastError()));
}

// A run renames the files; the listing after it finds them by their file
// numbers and reads none of them again.  One written to since is read again.
TEST_F(ShootingTimesFilesTest, TheListingAfterARunReadsNothingAgain) {
  WriteFile(temp_ / "b.jpg", Jpeg("2026:05:01 10:20:30"));
  WriteFile(temp_ / "c.jpg", Jpeg("2026:05:01 10:20:31"));
  fs_test::FailingFileSystem counted(fileSystem_);
  const auto opened = [&counted] {
    return std::count_if(counted.calls().begin(), counted.calls().end(),
                         [](const std::string& call) { return call.rfind("OpenToRead ", 0) == 0; });
  };
  ShootingTimeCache cache;
  const auto readAll = [&] {
    std::vector<std::string> texts;
    for (const ListedFile& file : ListFolderAt(counted, Folder()).files)
      texts.push_back(ShootingTimeText(cache.TimeOf(counted, Folder(), file)));
    return texts;
  };
  EXPECT_EQ(readAll(), (std::vector<std::string>{"2026/05/01 10:20:30", "2026/05/01 10:20:31"}));
  EXPECT_EQ(opened(), 2);
  ASSERT_TRUE(MoveFileW(ExactName(temp_ / "b.jpg").c_str(), ExactName(temp_ / "2.jpg").c_str()));
  ASSERT_TRUE(MoveFileW(ExactName(temp_ / "c.jpg").c_str(), ExactName(temp_ / "1.jpg").c_str()));
  EXPECT_EQ(readAll(), (std::vector<std::string>{"2026/05/01 10:20:31", "2026/05/01 10:20:30"}));
  EXPECT_EQ(opened(), 2) << "the renamed files were read again";
  ASSERT_TRUE(WriteOver(temp_ / "1.jpg", Jpeg("2027:01:01 00:00:00")));
  ASSERT_TRUE(SetLastWriteTime(temp_ / "1.jpg", 134115552000000000ull));
  EXPECT_EQ(readAll(), (std::vector<std::string>{"2027/01/01 00:00:00", "2026/05/01 10:20:30"}));
  EXPECT_EQ(opened(), 3);
}

}  // namespace
}  // namespace folder_test
