// Letter case as the file system folds it, checked against the file system
// itself: two names are one name exactly where a file of the one keeps a
// file of the other from being made.

#include <windows.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "fs/win32_file_system.h"
#include "tests/support/letter_case.h"
#include "tests/support/temp_folder.h"

namespace {

// A character as a locale's case mapping gives it; a unit outside it (a lone
// surrogate) comes back as it is.
std::u16string LocaleMapped(std::u16string_view text, DWORD flags) {
  std::wstring out(text.size() * 2 + 2, L'\0');
  const int units = LCMapStringEx(LOCALE_NAME_INVARIANT, flags, reinterpret_cast<const wchar_t*>(text.data()),
                                  static_cast<int>(text.size()), out.data(), static_cast<int>(out.size()),
                                  nullptr, nullptr, 0);
  return std::u16string(out.begin(), out.begin() + (units > 0 ? units : 0));
}

class LetterCase : public testing::Test {
 protected:
  std::wstring PathOf(std::u16string_view name) const {
    return test_support::ExactName(folder_.Path()) + L"\\" + std::wstring(name.begin(), name.end());
  }
  // Makes a file of `name`; false when the name is taken.
  bool Make(std::u16string_view name) const {
    HANDLE file = CreateFileW(PathOf(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    CloseHandle(file);
    return true;
  }
  void Remove(std::u16string_view name) const { DeleteFileW(PathOf(name).c_str()); }
  // Whether the file system takes the two names for one: with a file of the
  // first, a file of the second cannot be made.
  bool OneNameOnDisk(std::u16string_view first, std::u16string_view second) const {
    EXPECT_TRUE(Make(first)) << test_support::NameOf(std::u16string(first));
    const bool secondMade = Make(second);
    const DWORD error = GetLastError();
    if (secondMade) {
      Remove(second);
    } else {
      EXPECT_EQ(error, static_cast<DWORD>(ERROR_FILE_EXISTS));
    }
    Remove(first);
    return !secondMade;
  }
  std::u16string Folded(std::u16string_view name) { return fs_.FoldCase(name); }

  test_support::TempFolder folder_;
  Win32FileSystem fs_;
};

// Every pair of units that the table, or a locale's upper or lower case,
// takes for one letter: the table folds them alike exactly where the file
// system keeps only one of them.
TEST_F(LetterCase, TheTableIsTheFileSystemsForEveryLetterOfTheBasicPlane) {
  std::set<std::pair<char16_t, char16_t>> pairs;
  for (unsigned c = 0x20; c < 0x10000; ++c) {
    const auto unit = static_cast<char16_t>(c);
    if ((c >= 0xD800 && c < 0xE000) ||
        std::u16string_view(u"\\/:*?\"<>|").find(unit) != std::u16string_view::npos)
      continue;
    const std::u16string one(1, unit);
    for (const std::u16string& other :
         {Folded(one), LocaleMapped(one, LCMAP_UPPERCASE), LocaleMapped(one, LCMAP_LOWERCASE)}) {
      if (other.size() == 1 && other[0] != unit) pairs.insert(std::minmax(unit, other[0]));
    }
  }
  int oneName = 0;
  for (const auto& [a, b] : pairs) {
    const std::u16string first = std::u16string(u"x") + a, second = std::u16string(u"x") + b;
    const bool folded = Folded(first) == Folded(second);
    EXPECT_EQ(OneNameOnDisk(first, second), folded)
        << std::hex << "U+" << static_cast<unsigned>(a) << " and U+" << static_cast<unsigned>(b);
    oneName += folded;
  }
  // Latin, Greek, Cyrillic, Armenian, Georgian, Glagolitic, full-width ...
  EXPECT_GT(oneName, 900) << pairs.size() << " pairs";
}

// Letters outside the Basic Multilingual Plane have a case (a locale folds
// them), but the file system keeps their names apart, and so does the
// folding: never a unit of such a character is folded.
TEST_F(LetterCase, ALetterOfTwoUnitsIsNeverFolded) {
  const std::pair<std::u16string, std::u16string> kPairs[] = {
      {u"\U00010428", u"\U00010400"},  // Deseret
      {u"\U000104D8", u"\U000104B0"},  // Osage
      {u"\U0001E922", u"\U0001E900"},  // Adlam
  };
  for (const auto& [lower, upper] : kPairs) {
    ASSERT_EQ(LocaleMapped(lower, LCMAP_UPPERCASE), upper) << "a pair of letters to a locale";
    const std::u16string first = u"g" + lower + u"01.txt", second = u"g" + upper + u"01.txt";
    EXPECT_EQ(Folded(first), u"G" + lower + u"01.TXT");
    EXPECT_EQ(Folded(second), u"G" + upper + u"01.TXT");
    EXPECT_FALSE(OneNameOnDisk(first, second));
  }
}

// The in-memory file system of the native tests folds a part of what the
// real one folds, and that part the same way.
TEST_F(LetterCase, TheTestsFileSystemFoldsAsTheRealOneDoes) {
  int folded = 0;
  for (unsigned c = 1; c < 0x10000; ++c) {
    const auto unit = static_cast<char16_t>(c);
    const char16_t upper = test_letter_case::UpperCaseOf(unit);
    if (upper == unit) continue;
    ++folded;
    EXPECT_EQ(Folded(std::u16string(1, unit)), std::u16string(1, upper)) << std::hex << c;
  }
  EXPECT_GT(folded, 100);
}

}  // namespace
