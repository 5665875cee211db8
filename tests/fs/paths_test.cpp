// A folder text resolved against one base, as Win32 resolves it against the
// current directory.  Built natively too.

#include "fs/paths.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/fs/wide_text.h"

namespace fs_test {
namespace {

TEST(ResolvePath, AgainstADriveFolder) {
  const WideString base = u"C:\\L1\\L2\\L3\\app";
  struct Case {
    const char16_t* text;
    const char16_t* path;
  };
  const Case kCases[] = {
      {u"..\\files", u"C:\\L1\\L2\\L3\\files"},
      {u"..", u"C:\\L1\\L2\\L3"},
      {u"..\\", u"C:\\L1\\L2\\L3"},
      {u".", u"C:\\L1\\L2\\L3\\app"},
      {u"sub", u"C:\\L1\\L2\\L3\\app\\sub"},
      {u"sub\\.\\..\\sub\\", u"C:\\L1\\L2\\L3\\app\\sub"},
      {u"../..//x", u"C:\\L1\\L2\\x"},
      {u"..\\..\\..\\..\\..\\..", u"C:\\"},  // never above the root
      {u"\\", u"C:\\"},
      {u"\\x\\y", u"C:\\x\\y"},
      {u"/x", u"C:\\x"},
      {u"c:x", u"C:\\L1\\L2\\L3\\app\\x"},  // the base is the drive's current folder
      {u"C:", u"C:\\L1\\L2\\L3\\app"},
      {u"D:x", u"D:\\x"},  // another drive: from its root
      {u"D:", u"D:\\"},
      {u"D:\\a\\..\\b\\", u"D:\\b"},
      {u"d:/a", u"d:\\a"},
      {u"\\\\server\\share", u"\\\\server\\share"},
      {u"\\\\server\\share\\", u"\\\\server\\share"},
      {u"\\\\server\\share\\a\\..\\..\\b", u"\\\\server\\share\\b"},  // the share is the root
      {u"//server/share/a", u"\\\\server\\share\\a"},
      {u"\\\\?\\C:\\a\\..\\b\\", u"\\\\?\\C:\\a\\..\\b"},  // taken as it is
      {u"\\\\server", u""},
      {u"\\\\server\\", u""},
      {u"", u""},
      {u"\u8868\\..\\\u8868", u"C:\\L1\\L2\\L3\\app\\\u8868"},
  };
  for (const Case& c : kCases) EXPECT_EQ(Utf8(ResolvePath(base, c.text)), Utf8(c.path)) << Utf8(c.text);
}

TEST(ResolvePath, AgainstOtherBases) {
  struct Case {
    const char16_t* base;
    const char16_t* text;
    const char16_t* path;
  };
  const Case kCases[] = {
      {u"C:\\", u"..", u"C:\\"},
      {u"C:\\", u"a", u"C:\\a"},
      {u"\\\\server\\share\\dir", u"..\\x", u"\\\\server\\share\\x"},
      {u"\\\\server\\share\\dir", u"\\x", u"\\\\server\\share\\x"},
      {u"\\\\server\\share", u"..", u"\\\\server\\share"},
      {u"\\\\?\\C:\\dir", u"..\\x", u"\\\\?\\C:\\x"},
      // The drive's current folder is the base's on the base's drive in
      // either letter case.
      {u"A:\\dir", u"a:x", u"A:\\dir\\x"},
      {u"Z:\\dir", u"z:x", u"Z:\\dir\\x"},
      {u"", u"a", u""},  // no base
      {u"", u"C:\\a", u"C:\\a"},
  };
  for (const Case& c : kCases)
    EXPECT_EQ(Utf8(ResolvePath(c.base, c.text)), Utf8(c.path)) << Utf8(c.base) << " + " << Utf8(c.text);
}

TEST(RootLength, Table) {
  struct Case {
    const char16_t* path;
    std::size_t root;
  };
  const Case kCases[] = {
      {u"C:\\a", 3},
      {u"C:\\", 3},
      {u"C:", 0},
      {u"C:a", 0},
      {u"a\\b", 0},
      {u"ab\\c", 0},
      {u"\\a", 0},
      {u"\\\\server\\share\\a", 15},
      {u"\\\\server\\share", 14},
      {u"\\\\server", 0},
      {u"\\\\?\\C:\\a", 7},
      {u"\\\\?\\UNC\\server\\share\\a", 21},
      {u"\\\\?\\unc\\server\\share\\a", 21},
      {u"\\\\?\\XNC\\server\\share\\a", 4},
      {u"\\\\\\share\\a", 0},  // no server
      // Drive letters are A to Z in either case, and nothing next to them.
      {u"A:\\a", 3},
      {u"Z:\\a", 3},
      {u"a:\\a", 3},
      {u"z:\\a", 3},
      {u"@:\\a", 0},
      {u"[:\\a", 0},
      {u"`:\\a", 0},
      {u"{:\\a", 0},
  };
  for (const Case& c : kCases) EXPECT_EQ(RootLength(c.path), c.root) << Utf8(c.path);
  // A drive's name at the end of a view is no root, whatever follows it.
  EXPECT_EQ(RootLength(WideView(u"C:\\a").substr(0, 2)), 0u);
}

}  // namespace
}  // namespace fs_test
