#include "app/app_name.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

struct Case {
  const char* path;
  const char* name;
};

const Case kCases[] = {
    {"C:\\Apps\\Tool.exe", "Tool"},
    {"C:\\Apps\\my.tool.exe", "my.tool"},
    {"C:\\Apps\\Tool", "Tool"},
    {"C:\\my.apps\\Tool", "my"},  // the last dot of the whole path, folders included
    {"C:\\Apps\\.exe", ""},
    {"Tool.exe", "Tool"},
    // 表示.exe in CP932: 95 5C 8E A6.  The 0x5C inside 表 counts as a backslash.
    {"C:\\Apps\\\x95\x5C\x8E\xA6.exe", "\x8E\xA6"},
};

TEST(AppName, CutsFolderAndExtensionByteWise) {
  for (const Case& c : kCases) {
    char buffer[260];
    std::snprintf(buffer, sizeof buffer, "%s", c.path);
    EXPECT_EQ(std::string(CutToAppName(buffer)), c.name) << c.path;
  }
}

}  // namespace
