// The program's own path as the start-up and the settings file read it.

#include "framework/module_path.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/app_name.h"

namespace {

std::string FullPath() {
  char path[32768];
  const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
  return std::string(path, length);
}

// GetModuleFileNameA fills a buffer that is too small to the last byte and
// leaves out the NUL.  The path read through such a buffer is the beginning of
// the full path, terminated inside the buffer, so that the application name
// can be cut from it without reading past the end.
TEST(ReadModulePath, APathThatFillsTheBufferIsCutAndTerminated) {
  const std::string full = FullPath();
  ASSERT_GT(full.size(), 12u);
  for (std::size_t size : {std::size_t{8}, std::size_t{12}, full.size(), full.size() + 1, full.size() + 40}) {
    char buffer[512];
    std::memset(buffer, 'x', sizeof buffer);
    const std::size_t length = ReadModulePath(nullptr, buffer, size);
    const std::size_t expected = std::min(full.size(), size - 1);
    EXPECT_EQ(length, expected) << size;
    EXPECT_EQ(std::string(buffer, length), full.substr(0, expected)) << size;
    EXPECT_EQ(buffer[length], '\0') << size;
    EXPECT_EQ(buffer[size], 'x') << "nothing is written past the buffer, size " << size;
    CutToAppName(buffer);
  }
}

TEST(ReadModulePath, AFailedCallLeavesTheEmptyText) {
  char buffer[64];
  std::memset(buffer, 'x', sizeof buffer);
  // No module has this handle.
  EXPECT_EQ(ReadModulePath(reinterpret_cast<HMODULE>(0x10), buffer, sizeof buffer), 0u);
  EXPECT_EQ(buffer[0], '\0');
}

// The exact form, for the paths the program opens: what the wide call gives,
// whole, and nothing for a module that is not there.
TEST(ReadExactModulePath, IsTheWidePathWhole) {
  std::wstring wide(32768, L'\0');
  wide.resize(GetModuleFileNameW(nullptr, wide.data(), static_cast<DWORD>(wide.size())));
  ASSERT_FALSE(wide.empty());
  EXPECT_EQ(ReadExactModulePath(nullptr), std::u16string(wide.begin(), wide.end()));
  EXPECT_EQ(ReadExactModulePath(reinterpret_cast<HMODULE>(0x10)), u"");
}

}  // namespace
