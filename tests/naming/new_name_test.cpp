#include "naming/new_name.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "tests/naming/test_code_page.h"
#include "tests/support/rules.h"

namespace {

using namespace test_rules;
using test_code_page::FromCodePage;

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

// The same in the UTF-16 form, with the rules' texts converted as the caller
// converts the fields.
std::vector<std::u16string> NewNames16(const Rules& rules, const std::vector<std::u16string>& names) {
  RenameOptions options;
  rules(options);
  const RuleTexts<char16_t> texts = ConvertRuleTexts(options, FromCodePage);
  std::int32_t next = options.NumStart;
  std::vector<std::u16string> given;
  for (const std::u16string& name : names) {
    given.push_back(MakeNewName(options, texts, name, next, [&](std::u16string_view candidate) {
      return std::find(given.begin(), given.end(), candidate) != given.end();
    }));
  }
  return given;
}

std::u16string NewName16(const Rules& rules, const std::u16string& name) {
  return NewNames16(rules, {name})[0];
}

// For a failure message.
std::string Units(std::u16string_view text) {
  std::string out;
  for (char16_t c : text) {
    char unit[8];
    std::snprintf(unit, sizeof unit, c < 0x80 ? "%c" : "<%04X>", c < 0x80 ? static_cast<char>(c) : c);
    out += unit;
  }
  return out;
}

struct NameCase {
  const char* current;
  Rules rules;
  const char* expected;
};

const NameCase kNameCases[] = {
    {"photo.jpg", Prefix("x_"), "x_photo.jpg"},
    // The texts of an unticked rule do nothing.
    {"a.txt",
     Numbering(5) + NumFix(3) + Replace("a", "b") + Suffix("_s") + Extension("txt", "md") + Unticked() +
         Prefix("x"),
     "xa.txt"},
    {"README", Prefix("x"), "xREADME."},
    {".profile", Numbering(), "1.profile"},
    {".profile", NumFix(3), ".profile"},
    {"a.tar.gz", Extension("gz", "bz"), "a.tar.gz"},
    {"a.tar.gz", Extension("tar.gz", "tgz"), "a.tgz"},
    {"IMG_7_2.jpg", NumFix(3), "IMG_007_2.jpg"},
    {"track123.mp3", NumFix(2), "track123.mp3"},
    {"x0005.txt", NumFix(2), "x05.txt"},
    {"Disc 1 - 12.wav", NumFix(3) + NumOnly(), "001.wav"},
    {"notes.txt", NumOnly(), "notes.txt"},
    {"vol3.txt", NumOnly() + Prefix("2002_"), "2002_3.txt"},
    {"aaa.txt", Replace("aa", "b"), "ba.txt"},
    {"aa.txt", Replace("a", "aa"), "aaaa.txt"},
    {"a.a", Replace("a", "X") + Prefix("ab") + Suffix("a"), "abXa.a"},
    {"x4294967297.txt", NumFix(2), "x01.txt"},
    {"y3000000000.txt", NumFix(2), "y-1294967296.txt"},
    {"a.JPG", Extension("jpg", "png"), "a.JPG"},
    {"a.txt", Extension("txt", ""), "a."},
    {"b.", Extension("", "txt"), "b.txt"},
    {"x.txt", Numbering(5) + Replace("x", ""), "5.txt"},
    // Number only wins over a replacement that is ticked as well (greyed, but
    // ticked, as a settings file can leave it).
    {"notes.txt", NumOnly() + Replace("o", "0"), "notes.txt"},
    {"ab12cd.txt", NumOnly() + Replace("1", "x"), "12.txt"},
    // Digits of the prefix and the suffix are never touched.
    {"a7.txt", NumFix(3) + NumOnly() + Prefix("1") + Suffix("2"), "10072.txt"},
    {"a1.b1", Replace("1", "2"), "a2.b1"},
    // Full-width digits (８ = 82 57) are no digits.
    {"v\x82\x57.txt", NumFix() + NumOnly(), "v\x82\x57.txt"},
    // A match never begins inside a double-byte character: the 0x41 of ア
    // (83 41) is no letter A, nor the 0x61 of Ｂ (82 61) an a; the a after a
    // whole character is.
    {"\x83\x41.txt", Replace("A", "B"), "\x83\x41.txt"},
    {"\x82\x61.txt", Replace("a", ""), "\x82\x61.txt"},
    {"\x82\x61\x61.txt", Replace("a", "b"),
     "\x82\x61"
     "b.txt"},
    {"\x82\x61\x82\x61.txt", Replace("\x82\x61", "x"), "xx.txt"},
};

TEST(MakeNewName, WorkedExamples) {
  for (const NameCase& c : kNameCases) EXPECT_EQ(NewName(c.rules, c.current), c.expected) << c.current;
}

TEST(MakeNewName, DigitRunsOfAnyLengthWrapModulo2To32) {
  // 10^300 + 5 mod 2^32: 10^300 = 2^300 * 5^300 is a multiple of 2^32.
  const std::string name = "z1" + std::string(299, '0') + "5.txt";
  EXPECT_EQ(NewName(NumFix(2), name), "z05.txt");
}

struct ListCase {
  std::vector<std::string> current;
  Rules rules;
  std::vector<std::string> expected;
};

const ListCase kListCases[] = {
    {{"x.txt", "y.txt"}, Numbering(5) + NumOnly() + Replace("x", "y"), {"5.txt", "6.txt"}},
    {{"a.jpg", "b.jpg"},
     Numbering() + NumFix(3) + Prefix("photo_") + Suffix("_s"),
     {"photo_001_s.jpg", "photo_002_s.jpg"}},
    {{"a.txt", "b.txt", "c.txt"}, Numbering(-1) + NumFix(3), {"-01.txt", "000.txt", "001.txt"}},
    {{"a.txt", "b.txt"}, Numbering(0) + NumFix(0), {"0.txt", "1.txt"}},
    {{"a.txt"}, Numbering(7) + NumFix(-3), {"7  .txt"}},
    {{"a001.txt", "a01.txt", "a1.txt"}, NumFix(2), {"a01.txt", "a01(1).txt", "a01(2).txt"}},
    {{"x01(1).txt", "x01.txt", "x1.txt"}, NumFix(2), {"x01(1).txt", "x01.txt", "x01(2).txt"}},
    {{"a.doc", "a.txt"}, Extension("doc", "txt"), {"a.txt", "a(1).txt"}},
    {{"README", "a.txt", "b."}, Prefix("p") + Extension("", "txt"), {"pREADME.txt", "pa.txt", "pb.txt"}},
    // Letter case counts: A01 and a01 are different names.
    {{"A1.txt", "a01.txt"}, NumFix(2), {"A01.txt", "a01.txt"}},
    // The counter advances once per row, also where a mark was needed.
    {{"a.txt", "b.txt", "c.txt"}, Numbering(1) + Suffix("x") + Extension("txt", ""), {"1x.", "2x.", "3x."}},
    // The counter wraps from INT32_MAX to INT32_MIN without undefined behaviour.
    {{"a", "b"}, Numbering(2147483647), {"2147483647.", "-2147483648."}},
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
  const Width kWidths[] = {{7, 3},          {-1, 3}, {7, -3}, {-7, -4},
                           {123, 2},        {0, 0},  {-5, 0}, {-2147483647 - 1, 12},
                           {2147483647, 1}, {42, -1}};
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

  // A double-byte character across the cut goes whole, whatever its lead
  // byte: 表 (95 5C), 漾 (E0 40), and the IBM extensions
  // 髙 (FB FC) and ⅰ (FA 40); also as the last character of the stem.
  for (const char* character : {"\x95\x5C", "\xE0\x40", "\xFB\xFC", "\xFA\x40"}) {
    RenameOptions wide;
    wide.Prefix = true;
    wide.PreStr = std::string(254, 'p') + character;
    EXPECT_EQ(MakeNewName(wide, "a.jpg", next, never), std::string(254, 'p') + ".jpg") << character;
    wide.PreStr = std::string(254, 'p');
    EXPECT_EQ(MakeNewName(wide, std::string(character) + ".jpg", next, never), std::string(254, 'p') + ".jpg")
        << character;
  }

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
  const auto taken = [&](std::string_view c) {
    return std::find(given.begin(), given.end(), c) != given.end();
  };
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

// Names the code page cannot hold, under each rule, character by character.
// Their characters are written as escapes (the sources become CP932 under
// MinGW): é U+00E9, 한국어, and 😀 U+1F600, the surrogate pair D83D DE00.
struct Name16Case {
  const char16_t* current;
  Rules rules;
  const char16_t* expected;
};

const Name16Case kName16Cases[] = {
    {u"caf\u00E9.jpg", Prefix("x_"), u"x_caf\u00E9.jpg"},
    {u"\uD55C\uAD6D\uC5B4.txt", Suffix("_2"), u"\uD55C\uAD6D\uC5B4_2.txt"},
    {u"\U0001F600.png", Numbering(7) + NumFix(3), u"007.png"},
    {u"\U0001F60012.png", NumFix(3), u"\U0001F600012.png"},
    {u"Beyonc\u00E9 - Halo 3.mp3", NumOnly(), u"3.mp3"},
    {u"na\u00EFve.txt", NumOnly(), u"na\u00EFve.txt"},
    {u"caf\u00E9.jpg", Replace("caf", "Caf"), u"Caf\u00E9.jpg"},
    {u"caf\u00E9.jpeg", Extension("jpeg", "jpg"), u"caf\u00E9.jpg"},
    {u"\uD55C\uAD6D\uC5B4", Prefix("x"), u"x\uD55C\uAD6D\uC5B4."},
    // Rule texts of the code page, matched and put in as characters.
    {u"カフェ_\uD55C\uAD6D.txt", Replace("\x83\x4A\x83\x74\x83\x46", "cafe"), u"cafe_\uD55C\uAD6D.txt"},
    {u"\U0001F600.txt", Prefix("\x8E\xCA\x90\x5E_"), u"写真_\U0001F600.txt"},
    {u"写真_caf\u00E9_\uD55C\uAD6D_\U0001F600_01.jpg", NumFix(3) + Prefix("x"),
     u"x写真_caf\u00E9_\uD55C\uAD6D_\U0001F600_001.jpg"},
    {u"写真_caf\u00E9_\uD55C\uAD6D_\U0001F600_01.jpg", Replace("_", "-") + Suffix("\x95\x5C"),
     u"写真-caf\u00E9-\uD55C\uAD6D-\U0001F600-01表.jpg"},
    // Only U+0030 to U+0039 are digits: not the full-width ８, nor ٣.
    {u"\uD55C８.txt", NumFix(3) + NumOnly(), u"\uD55C８.txt"},
    {u"x\u0663.txt", NumFix(3), u"x\u0663.txt"},
    // The trail byte 0x41 of ア is no letter A here.
    {u"ア.txt", Replace("A", "B"), u"ア.txt"},
    {u"\U0001F600.txt", Extension("txt", "\x83\x41"), u"\U0001F600.ア"},
    {u"\uD55C.TXT", Extension("txt", "md"), u"\uD55C.TXT"},
};

TEST(MakeNewName, Utf16NamesUnderEachRule) {
  for (const Name16Case& c : kName16Cases)
    EXPECT_EQ(NewName16(c.rules, c.current), c.expected) << Units(c.current);
}

TEST(MakeNewName, Utf16ListsInOrder) {
  EXPECT_EQ(NewNames16(Numbering(1) + NumFix(2), {u"\uD55C.jpg", u"\U0001F600.jpg", u"caf\u00E9.jpg"}),
            (std::vector<std::u16string>{u"01.jpg", u"02.jpg", u"03.jpg"}));
  EXPECT_EQ(NewNames16(NumOnly(), {u"\uD55C1.txt", u"\U0001F6001.txt", u"\u00E91.txt"}),
            (std::vector<std::u16string>{u"1.txt", u"1(1).txt", u"1(2).txt"}));
}

// Surrogate pairs: 😀, and the first and the last pair there is (U+10000,
// D800 DC00; U+10FFFF, DBFF DFFF).
const char16_t* const kPairs[] = {u"\U0001F600", u"\U00010000", u"\U0010FFFF"};

// A replacement takes whole characters: a text that is half a surrogate
// pair (which no field of the code page gives, but the form takes any
// texts) never matches inside the pair.
TEST(MakeNewName, Utf16ReplacementNeverSplitsAPair) {
  RenameOptions options;
  options.SubStr = true;
  RuleTexts<char16_t> texts;
  texts.SubTo = u"x";
  std::int32_t next = 1;
  const auto never = [](std::u16string_view) { return false; };
  for (const std::u16string pair : kPairs) {
    SCOPED_TRACE(Units(pair));
    for (const std::u16string& half : {pair.substr(0, 1), pair.substr(1)}) {
      texts.SubFrom = half;
      EXPECT_EQ(MakeNewName(options, texts, pair + pair + u".txt", next, never), pair + pair + u".txt")
          << Units(half);
      // A lone half is a character of its own, and matches: at the start of
      // a name (long enough to be a block of its own, so that the sanitizer
      // sees a read before it) and after a letter.
      EXPECT_EQ(MakeNewName(options, texts, half + u"abcdefghijklmnop.txt", next, never),
                u"xabcdefghijklmnop.txt");
      EXPECT_EQ(MakeNewName(options, texts, u"a" + half + u".txt", next, never), u"ax.txt");
    }
    texts.SubFrom = pair;
    EXPECT_EQ(MakeNewName(options, texts, u"a" + pair + pair + u".txt", next, never), u"axx.txt");
  }
}

// The room of the UTF-16 form is the file system's 255 units; the stem is cut
// from its end and never inside a surrogate pair; the extension, the dot and
// the mark stay.
TEST(MakeNewName, OverlongUtf16NamesAreFittedInto255Units) {
  const auto never = [](std::u16string_view) { return false; };
  std::int32_t next = 1;
  RuleTexts<char16_t> texts;

  RenameOptions longPrefix;
  longPrefix.Prefix = true;
  texts.PreStr = std::u16string(259, u'p');
  EXPECT_EQ(MakeNewName(longPrefix, texts, u"\u00E9.jpg", next, never), std::u16string(251, u'p') + u".jpg");

  // A pair across the cut goes whole: with 250 units before it, it would end
  // at 252 of the stem's 251; also as the last character of the stem.
  for (const std::u16string pair : kPairs) {
    SCOPED_TRACE(Units(pair));
    texts.PreStr = std::u16string(250, u'p');
    EXPECT_EQ(MakeNewName(longPrefix, texts, pair + pair + u".jpg", next, never),
              std::u16string(250, u'p') + u".jpg");
    EXPECT_EQ(MakeNewName(longPrefix, texts, pair + u".jpg", next, never),
              std::u16string(250, u'p') + u".jpg");
    texts.PreStr = std::u16string(249, u'p');
    EXPECT_EQ(MakeNewName(longPrefix, texts, pair + pair + u".jpg", next, never),
              std::u16string(249, u'p') + pair + u".jpg");
  }
  // A half of a pair without its other half is a character of its own: the
  // cut after 250 units keeps it.
  struct Halves {
    const char16_t* stem;
    const char16_t* kept;
  };
  const Halves kHalves[] = {
      {u"\xDC00\xDC00", u"\xDC00"},  // two second halves
      {u"\xD83D\x0061", u"\xD83D"},  // a first half before a letter (a)
      {u"\xD83D\xE000", u"\xD83D"},  // and before the first unit past the halves
  };
  texts.PreStr = std::u16string(250, u'p');
  for (const Halves& c : kHalves) {
    EXPECT_EQ(MakeNewName(longPrefix, texts, std::u16string(c.stem) + u".jpg", next, never),
              std::u16string(250, u'p') + c.kept + u".jpg")
        << Units(c.stem);
  }

  // The byte form keeps 259 bytes of the same prefix: the two rooms differ.
  longPrefix.PreStr = std::string(259, 'p');
  EXPECT_EQ(MakeNewName(longPrefix, "e.jpg", next, [](std::string_view) { return false; }).size(), 259u);

  RenameOptions huge;
  huge.Numbering = huge.NumFix = true;
  huge.FixDigits = 2147483647;
  next = 7;
  EXPECT_EQ(MakeNewName(huge, {}, u"\uD55C.txt", next, never), std::u16string(251, u'0') + u".txt");

  // The mark takes its room from the stem.
  std::vector<std::u16string> given;
  const auto taken = [&](std::u16string_view c) {
    return std::find(given.begin(), given.end(), c) != given.end();
  };
  texts.PreStr = std::u16string(259, u'p');
  given.push_back(MakeNewName(longPrefix, texts, u"\u00E9.jpg", next, taken));
  given.push_back(MakeNewName(longPrefix, texts, u"\u00E9.jpg", next, taken));
  EXPECT_EQ(given[1], std::u16string(248, u'p') + u"(1).jpg");

  // An extension so long that no stem fits is cut itself, after the mark,
  // and not inside a pair.
  std::u16string extension(252, u'e');
  extension += u"\U0001F600\U0001F600";
  given.clear();
  given.push_back(MakeNewName(longPrefix, texts, u"." + extension, next, taken));
  given.push_back(MakeNewName(longPrefix, texts, u"." + extension, next, taken));
  EXPECT_EQ(given[0], u"." + extension.substr(0, 254));
  EXPECT_EQ(given[1], u"(1)." + extension.substr(0, 251));
}

// Both forms come from one builder: every worked example of the byte form
// gives, in the UTF-16 form, the same name converted.
TEST(MakeNewName, TheTwoFormsAgreeOnTheWorkedExamples) {
  for (const NameCase& c : kNameCases)
    EXPECT_EQ(NewName16(c.rules, FromCodePage(c.current)), FromCodePage(c.expected)) << c.current;
  for (const ListCase& c : kListCases) {
    std::vector<std::u16string> current, expected;
    for (const std::string& name : c.current) current.push_back(FromCodePage(name));
    for (const std::string& name : c.expected) expected.push_back(FromCodePage(name));
    EXPECT_EQ(NewNames16(c.rules, current), expected) << c.current[0];
  }
}

}  // namespace
