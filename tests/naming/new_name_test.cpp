#include "naming/new_name.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

using Rules = std::function<void(RenameOptions&)>;

// The builder over a list, with the plain lookup: a scan of the names given to
// earlier rows.
std::vector<std::string> NewNames(const Rules& rules, const std::vector<std::string>& names) {
  RenameOptions options;
  rules(options);
  std::int32_t next = options.NumStart;
  std::vector<std::string> given;
  for (const std::string& name : names) {
    given.push_back(MakeNewName(options, name, next, [&](std::string_view candidate) {
      return std::find(given.begin(), given.end(), candidate) != given.end();
    }));
  }
  return given;
}

std::string NewName(const Rules& rules, const std::string& name) { return NewNames(rules, {name})[0]; }

struct NameCase {
  const char* current;
  Rules rules;
  const char* expected;
};

const NameCase kNameCases[] = {
    {"photo.jpg", [](RenameOptions& o) { o.Prefix = true; o.PreStr = "x_"; }, "x_photo.jpg"},
    {"README", [](RenameOptions& o) { o.Prefix = true; o.PreStr = "x"; }, "xREADME."},
    {".profile", [](RenameOptions& o) { o.Numbering = true; }, "1.profile"},
    {".profile", [](RenameOptions& o) { o.NumFix = true; o.FixDigits = 3; }, ".profile"},
    {"a.tar.gz", [](RenameOptions& o) { o.Extent = true; o.ExtFrom = "gz"; o.ExtTo = "bz"; }, "a.tar.gz"},
    {"a.tar.gz", [](RenameOptions& o) { o.Extent = true; o.ExtFrom = "tar.gz"; o.ExtTo = "tgz"; }, "a.tgz"},
    {"IMG_7_2.jpg", [](RenameOptions& o) { o.NumFix = true; o.FixDigits = 3; }, "IMG_007_2.jpg"},
    {"track123.mp3", [](RenameOptions& o) { o.NumFix = true; o.FixDigits = 2; }, "track123.mp3"},
    {"x0005.txt", [](RenameOptions& o) { o.NumFix = true; o.FixDigits = 2; }, "x05.txt"},
    {"Disc 1 - 12.wav", [](RenameOptions& o) { o.NumFix = true; o.FixDigits = 3; o.NumOnly = true; }, "001.wav"},
    {"notes.txt", [](RenameOptions& o) { o.NumOnly = true; }, "notes.txt"},
    {"vol3.txt", [](RenameOptions& o) { o.NumOnly = true; o.Prefix = true; o.PreStr = "2002_"; }, "2002_3.txt"},
    {"aaa.txt", [](RenameOptions& o) { o.SubStr = true; o.SubFrom = "aa"; o.SubTo = "b"; }, "ba.txt"},
    {"aa.txt", [](RenameOptions& o) { o.SubStr = true; o.SubFrom = "a"; o.SubTo = "aa"; }, "aaaa.txt"},
    {"a.a", [](RenameOptions& o) {
       o.SubStr = true; o.SubFrom = "a"; o.SubTo = "X";
       o.Prefix = true; o.PreStr = "ab"; o.Suffix = true; o.SufStr = "a";
     }, "abXa.a"},
    {"x4294967297.txt", [](RenameOptions& o) { o.NumFix = true; o.FixDigits = 2; }, "x01.txt"},
    {"y3000000000.txt", [](RenameOptions& o) { o.NumFix = true; o.FixDigits = 2; }, "y-1294967296.txt"},
    {"a.JPG", [](RenameOptions& o) { o.Extent = true; o.ExtFrom = "jpg"; o.ExtTo = "png"; }, "a.JPG"},
    {"a.txt", [](RenameOptions& o) { o.Extent = true; o.ExtFrom = "txt"; }, "a."},
    {"b.", [](RenameOptions& o) { o.Extent = true; o.ExtTo = "txt"; }, "b.txt"},
    {"x.txt", [](RenameOptions& o) { o.Numbering = true; o.NumStart = 5; o.SubStr = true; o.SubFrom = "x"; }, "5.txt"},
    // Digits of the prefix and the suffix are never touched.
    {"a7.txt", [](RenameOptions& o) {
       o.NumFix = true; o.FixDigits = 3; o.NumOnly = true;
       o.Prefix = true; o.PreStr = "1"; o.Suffix = true; o.SufStr = "2";
     }, "10072.txt"},
    {"a1.b1", [](RenameOptions& o) { o.SubStr = true; o.SubFrom = "1"; o.SubTo = "2"; }, "a2.b1"},
    // Full-width digits (８ = 82 57) are no digits.
    {"v\x82\x57.txt", [](RenameOptions& o) { o.NumFix = true; o.NumOnly = true; }, "v\x82\x57.txt"},
    // A one-letter SubFrom matches the second byte of a double-byte character:
    // ア is 83 41, and 0x41 is A.
    {"\x83\x41.txt", [](RenameOptions& o) { o.SubStr = true; o.SubFrom = "A"; o.SubTo = "B"; }, "\x83\x42.txt"},
};

TEST(MakeNewName, WorkedExamples) {
  for (const NameCase& c : kNameCases) EXPECT_EQ(NewName(c.rules, c.current), c.expected) << c.current;
}

TEST(MakeNewName, DigitRunsOfAnyLengthWrapModulo2To32) {
  // 10^300 + 5 mod 2^32: 10^300 = 2^300 * 5^300 is a multiple of 2^32.
  const std::string name = "z1" + std::string(299, '0') + "5.txt";
  EXPECT_EQ(NewName([](RenameOptions& o) { o.NumFix = true; o.FixDigits = 2; }, name), "z05.txt");
}

struct ListCase {
  std::vector<std::string> current;
  Rules rules;
  std::vector<std::string> expected;
};

const ListCase kListCases[] = {
    {{"x.txt", "y.txt"},
     [](RenameOptions& o) { o.Numbering = true; o.NumStart = 5; o.NumOnly = true; o.SubStr = true; o.SubFrom = "x"; o.SubTo = "y"; },
     {"5.txt", "6.txt"}},
    {{"a.jpg", "b.jpg"},
     [](RenameOptions& o) {
       o.Numbering = true; o.NumFix = true; o.FixDigits = 3;
       o.Prefix = true; o.PreStr = "photo_"; o.Suffix = true; o.SufStr = "_s";
     },
     {"photo_001_s.jpg", "photo_002_s.jpg"}},
    {{"a.txt", "b.txt", "c.txt"},
     [](RenameOptions& o) { o.Numbering = true; o.NumStart = -1; o.NumFix = true; o.FixDigits = 3; },
     {"-01.txt", "000.txt", "001.txt"}},
    {{"a.txt", "b.txt"}, [](RenameOptions& o) { o.Numbering = true; o.NumStart = 0; o.NumFix = true; o.FixDigits = 0; },
     {"0.txt", "1.txt"}},
    {{"a.txt"}, [](RenameOptions& o) { o.Numbering = true; o.NumStart = 7; o.NumFix = true; o.FixDigits = -3; },
     {"7  .txt"}},
    {{"a001.txt", "a01.txt", "a1.txt"}, [](RenameOptions& o) { o.NumFix = true; o.FixDigits = 2; },
     {"a01.txt", "a01(1).txt", "a01(2).txt"}},
    {{"x01(1).txt", "x01.txt", "x1.txt"}, [](RenameOptions& o) { o.NumFix = true; o.FixDigits = 2; },
     {"x01(1).txt", "x01.txt", "x01(2).txt"}},
    {{"a.doc", "a.txt"}, [](RenameOptions& o) { o.Extent = true; o.ExtFrom = "doc"; o.ExtTo = "txt"; },
     {"a.txt", "a(1).txt"}},
    {{"README", "a.txt", "b."}, [](RenameOptions& o) { o.Prefix = true; o.PreStr = "p"; o.Extent = true; o.ExtTo = "txt"; },
     {"pREADME.txt", "pa.txt", "pb.txt"}},
    // Letter case counts: A01 and a01 are different names.
    {{"A1.txt", "a01.txt"}, [](RenameOptions& o) { o.NumFix = true; o.FixDigits = 2; }, {"A01.txt", "a01.txt"}},
    // The counter advances once per row, also where a mark was needed.
    {{"a.txt", "b.txt", "c.txt"},
     [](RenameOptions& o) { o.Numbering = true; o.NumStart = 1; o.Suffix = true; o.SufStr = "x"; o.Extent = true; o.ExtFrom = "txt"; },
     {"1x.", "2x.", "3x."}},
    // The counter wraps from INT32_MAX to INT32_MIN without undefined behaviour.
    {{"a", "b"}, [](RenameOptions& o) { o.Numbering = true; o.NumStart = 2147483647; },
     {"2147483647.", "-2147483648."}},
};

TEST(MakeNewName, ListsInOrder) {
  for (const ListCase& c : kListCases) EXPECT_EQ(NewNames(c.rules, c.current), c.expected) << c.current[0];
}

TEST(MakeNewName, CounterOnlyMovesWhenNumbering) {
  RenameOptions options;
  options.NumFix = true;
  std::int32_t next = 41;
  const auto never = [](std::string_view) { return false; };
  MakeNewName(options, "a1.txt", next, never);
  EXPECT_EQ(next, 41);
  options.Numbering = true;
  EXPECT_EQ(MakeNewName(options, "a1.txt", next, never), "41.txt");
  EXPECT_EQ(next, 42);
}

// What the number formats write for every kind of width: printf's "%0*d".
TEST(MakeNewName, NumberFormatsFollowPrintf) {
  struct Width {
    std::int32_t number, width;
  };
  const Width kWidths[] = {{7, 3}, {-1, 3}, {7, -3}, {-7, -4}, {123, 2}, {0, 0}, {-5, 0},
                           {-2147483647 - 1, 12}, {2147483647, 1}, {42, -1}};
  for (const Width& w : kWidths) {
    RenameOptions options;
    options.Numbering = options.NumFix = true;
    options.NumStart = w.number;
    options.FixDigits = w.width;
    char expected[64];
    std::snprintf(expected, sizeof expected, "%0*d.", w.width, w.number);
    std::int32_t next = w.number;
    EXPECT_EQ(MakeNewName(options, "a", next, [](std::string_view) { return false; }), expected)
        << w.number << " width " << w.width;
  }
}

// Names that would outgrow 259 bytes: the stem is cut from its end, never
// inside a double-byte character; the extension, the dot and the mark stay.
TEST(MakeNewName, OverlongNamesAreFittedInto259Bytes) {
  const auto never = [](std::string_view) { return false; };
  std::int32_t next = 1;

  RenameOptions longPrefix;
  longPrefix.Prefix = true;
  longPrefix.PreStr = std::string(259, 'p');
  EXPECT_EQ(MakeNewName(longPrefix, "a.jpg", next, never), std::string(255, 'p') + ".jpg");

  // A double-byte character (表 = 95 5C) across the cut goes whole.
  RenameOptions wide;
  wide.Prefix = true;
  wide.PreStr = std::string(254, 'p') + "\x95\x5C";
  EXPECT_EQ(MakeNewName(wide, "a.jpg", next, never), std::string(254, 'p') + ".jpg");

  // A huge digit count is written only as far as the room goes.
  RenameOptions huge;
  huge.Numbering = huge.NumFix = true;
  huge.FixDigits = 2147483647;
  next = 7;
  EXPECT_EQ(MakeNewName(huge, "a.txt", next, never), std::string(255, '0') + ".txt");
  huge.FixDigits = -2147483647 - 1;
  next = 7;
  EXPECT_EQ(MakeNewName(huge, "a.txt", next, never), "7" + std::string(254, ' ') + ".txt");

  // A replacement that lengthens the body: only what fits is kept, and a
  // double-byte character at the cut goes whole.
  RenameOptions longer;
  longer.SubStr = true;
  longer.SubFrom = "a";
  longer.SubTo = "bb";
  EXPECT_EQ(MakeNewName(longer, std::string(200, 'a') + ".txt", next, never), std::string(255, 'b') + ".txt");
  longer.SubTo = "\x95\x5C";  // 表
  std::string wideBody;
  for (int i = 0; i < 127; ++i) wideBody += "\x95\x5C";
  EXPECT_EQ(MakeNewName(longer, std::string(200, 'a') + ".txt", next, never), wideBody + ".txt");

  // The mark in brackets takes its room from the stem.
  std::vector<std::string> given;
  const auto taken = [&](std::string_view c) { return std::find(given.begin(), given.end(), c) != given.end(); };
  given.push_back(MakeNewName(longPrefix, "a.jpg", next, taken));
  given.push_back(MakeNewName(longPrefix, "b.jpg", next, taken));
  EXPECT_EQ(given[1], std::string(252, 'p') + "(1).jpg");

  // An extension so long that no stem fits is cut itself, after the mark.
  RenameOptions longExt;
  longExt.Prefix = true;
  longExt.PreStr = "x";
  const std::string ext(258, 'e');
  given.clear();
  given.push_back(MakeNewName(longExt, "." + ext, next, taken));
  given.push_back(MakeNewName(longExt, "." + ext, next, taken));
  EXPECT_EQ(given[0], "." + ext);
  EXPECT_EQ(given[1], "(1)." + ext.substr(0, 255));
}

TEST(MakeNewName, MakeUniqueEndsWhenEveryShortMarkIsTaken) {
  // Names that need cutting still get distinct candidates per mark, so the
  // loop finds a free one however many are taken.
  RenameOptions options;
  options.Prefix = true;
  options.PreStr = std::string(259, 'p');
  std::vector<std::string> given;
  std::int32_t next = 1;
  for (int i = 0; i < 120; ++i) {
    given.push_back(MakeNewName(options, "a.jpg", next, [&](std::string_view c) {
      return std::find(given.begin(), given.end(), c) != given.end();
    }));
    EXPECT_LE(given.back().size(), kMaxNameBytes);
  }
  std::vector<std::string> sorted = given;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
  EXPECT_EQ(given[119], std::string(250, 'p') + "(119).jpg");
}

}  // namespace
