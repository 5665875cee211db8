// What the file system says of a folder on disk: its identity and a hold on
// it are a folder's only.

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "fs/win32_file_system.h"
#include "tests/support/temp_folder.h"

namespace {

WideString Exact(const std::string& path) {
  const std::wstring name = test_support::ExactName(path);
  return WideString(name.begin(), name.end());
}

// A file's path has no folder identity (the system says that it is no
// folder); a folder that is not there cannot be held, though the folders
// above it can, and the system says why.
TEST(FolderOnDisk, OnlyAFolderThereIsIdentifiedAndHeldAsOne) {
  test_support::TempFolder temp;
  temp.Make({{"sub\\", test_support::kFolderMark}, {"file.txt", "f"}});
  Win32FileSystem fs;
  FolderIdentity identity;
  EXPECT_TRUE(fs.IdentifyFolder(Exact(temp / "sub"), identity));
  EXPECT_FALSE(fs.IdentifyFolder(Exact(temp / "file.txt"), identity));
  EXPECT_EQ(fs.LastError(), static_cast<std::uint32_t>(ERROR_DIRECTORY));
  EXPECT_NE(fs.HoldFolder(Exact(temp / "sub")), nullptr);
  EXPECT_EQ(fs.HoldFolder(Exact(temp / "missing")), nullptr);
  EXPECT_EQ(fs.LastError(), static_cast<std::uint32_t>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(fs.HoldFolder(Exact(temp / "missing\\deeper")), nullptr);
}

}  // namespace
