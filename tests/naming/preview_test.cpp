#include "naming/preview.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "naming/new_name.h"
#include "tests/naming/test_code_page.h"
#include "tests/support/rules.h"

namespace {

using namespace test_rules;
using test_code_page::FromCodePage;
using test_code_page::TestFolding;

struct Case {
  const char* what;
  std::vector<std::string> current;
  Rules rules;
  std::vector<std::string> expected;
};

const Case kCases[] = {
    {"no rule: empty column", {"a.txt", "b.txt"}, NoRule(), {"", ""}},
    {"a new name may equal another row's current name", {"1.txt", "2.txt"}, Numbering(2), {"2.txt", "3.txt"}},
    // The file system holds A01.txt and a01.txt as one name, so the second
    // is told apart as any other equal name is.
    {"letter case does not count", {"A1.txt", "a01.txt"}, NumFix(), {"A01.txt", "a01(1).txt"}},
    {"marks in list order",
     {"a001.txt", "a01.txt", "a1.txt"},
     NumFix(),
     {"a01.txt", "a01(1).txt", "a01(2).txt"}},
    {"a mark that is itself a later plain name",
     {"x(1).txt", "x.txt", "y.txt"},
     Replace("y", "x"),
     {"x(1).txt", "x.txt", "x(2).txt"}},
    // The marks count per stem and extension: the JPEG and the raw file of one
    // photo each start from (1).
    {"marks per stem and extension",
     {"a01.jpg", "a1.jpg", "a01.raw", "a1.raw"},
     NumFix(2),
     {"a01.jpg", "a01(1).jpg", "a01.raw", "a01(1).raw"}},
    // Stem "a01" with extension "bc" and stem "a01b" with extension "c" spell
    // the same bytes end to end; their marks are still counted apart.
    {"stem and extension are kept apart in the count",
     {"a01.bc", "a1.bc", "a01b.c", "a1b.c"},
     NumFix(2),
     {"a01.bc", "a01(1).bc", "a01b.c", "a01b(1).c"}},
    // Stem "a.b" with extension "c" and stem "a" with extension "b.c" give
    // the same plain name, but different names with marks.
    {"a dot of the stem and a dot of the extension are kept apart in the count",
     {"axb.c", "a.b.c", "Axb.c"},
     Replace("x", "."),
     {"a.b.c", "a(1).b.c", "A.b(1).c"}},
    {"numbering from NumStart", {"a", "b", "c"}, Numbering(-1), {"-1.", "0.", "1."}},
    {"empty list", {}, NumFix(), {}},
};

TEST(ComputePreview, Cases) {
  TestFolding folding;
  for (const Case& c : kCases) {
    RenameOptions options;
    c.rules(options);
    std::int32_t next = 99;
    EXPECT_EQ(ComputePreview(options, c.current, next, folding), c.expected) << c.what;
  }
}

// Without a folding, names compare byte for byte.
TEST(ComputePreview, WithoutAFoldingLetterCaseCounts) {
  RenameOptions options;
  options.NumFix = true;
  std::int32_t next = 1;
  EXPECT_EQ(ComputePreview(options, {"A1.txt", "a01.txt", "a1.txt"}, next),
            (std::vector<std::string>{"A01.txt", "a01.txt", "a01(1).txt"}));
}

// A row of either form: a name in the code page, or one as the file system
// holds it (a name the code page cannot hold).
struct Row {
  std::string bytes;
  std::u16string exact = {};
  bool wide() const { return !exact.empty(); }
};

// The pass over rows of both forms, each new name in UTF-16 for comparing.
std::vector<std::u16string> PassOver(const RenameOptions& options, const std::vector<Row>& rows,
                                     NameFolding& folding) {
  PreviewPass pass(options, ConvertRuleTexts(options, FromCodePage), folding);
  std::int32_t next = options.NumStart;
  std::vector<std::u16string> given;
  for (const Row& row : rows) {
    given.push_back(row.wide() ? std::u16string(pass.MakeNewName(std::u16string_view(row.exact), next))
                               : FromCodePage(pass.MakeNewName(std::string_view(row.bytes), next)));
  }
  return given;
}

// The plain algorithm over both forms: each row's lookup scans the names
// given before it, folded.
std::vector<std::u16string> PlainScanOver(const RenameOptions& options, const std::vector<Row>& rows,
                                          NameFolding& folding) {
  const RuleTexts<char16_t> texts = ConvertRuleTexts(options, FromCodePage);
  std::int32_t next = options.NumStart;
  std::vector<std::u16string> keys, given;
  std::u16string key;
  const auto taken = [&](const auto& candidate) {
    folding.FoldInto(candidate, key);
    return std::find(keys.begin(), keys.end(), key) != keys.end();
  };
  for (const Row& row : rows) {
    given.push_back(row.wide() ? MakeNewName(options, texts, row.exact, next, taken)
                               : FromCodePage(MakeNewName(options, row.bytes, next, taken)));
    folding.FoldInto(std::u16string_view(given.back()), key);
    keys.push_back(key);
  }
  return given;
}

// Names that are one to the file system, whatever their letter case, in
// either form: the later ones get marks.  Characters without letter case,
// or of another width, stay apart.
TEST(PreviewPass, LetterCasePairsAreOneName) {
  struct PairCase {
    const char* what;
    std::vector<Row> rows;
    Rules rules;
    std::vector<std::u16string> expected;
  };
  const PairCase kPairs[] = {
      {"ASCII",
       {{"IMG_0009.JPG"}, {"IMG_9.jpg"}, {"img_09.Jpg"}},
       NumFix(2),
       {u"IMG_09.JPG", u"IMG_09(1).jpg", u"img_09(2).Jpg"}},
      {"full-width Latin", {{"\x82\x60.txt"}, {"\x82\x81.txt"}}, Suffix("1"), {u"Ａ1.txt", u"ａ1(1).txt"}},
      {"Greek",
       {{"\x83\xBF"
         "1.txt"},
        {"\x83\x9F"
         "01.txt"}},
       NumFix(2),
       {u"α01.txt", u"Α01(1).txt"}},
      {"Cyrillic", {{"\x84\x74.txt"}, {"\x84\x44.TXT"}}, Prefix("x"), {u"xд.txt", u"xД(1).TXT"}},
      {"accented Latin in UTF-16",
       {{"", u"caf\u00E9.jpg"}, {"", u"CAF\u00C9.JPG"}},
       Prefix("x"),
       {u"xcaf\u00E9.jpg", u"xCAF\u00C9(1).JPG"}},
      {"across the forms: a name the code page holds and one it does not",
       {{"a1.txt"}, {"", u"\uD55C1.TXT"}, {"", u"\U0001F60001.Txt"}},
       NumOnly() + NumFix(2),
       {u"01.txt", u"01(1).TXT", u"01(2).Txt"}},
      {"no letter case: kana ァ and ア",
       {{"\x83\x40.txt"}, {"\x83\x41.txt"}},
       Prefix("x"),
       {u"xァ.txt", u"xア.txt"}},
      {"another width: A and Ａ", {{"A.txt"}, {"\x82\x60.txt"}}, Prefix("x"), {u"xA.txt", u"xＡ.txt"}},
  };
  TestFolding folding;
  for (const PairCase& c : kPairs) {
    const RenameOptions options = OptionsOf(c.rules);
    EXPECT_EQ(PassOver(options, c.rows, folding), c.expected) << c.what;
    EXPECT_EQ(PlainScanOver(options, c.rows, folding), c.expected) << c.what;
  }
}

TEST(ComputePreview, CounterStartsAtNumStartAndStaysWithoutRules) {
  RenameOptions options;
  std::int32_t next = 99;
  ComputePreview(options, {"a.txt"}, next);
  EXPECT_EQ(next, 99) << "a pass without rules leaves the counter";

  options.Numbering = true;
  options.NumStart = 10;
  const std::vector<std::string> names = {"a.txt", "b.txt", "c.txt"};
  const auto first = ComputePreview(options, names, next);
  EXPECT_EQ(next, 13);
  EXPECT_EQ(ComputePreview(options, names, next), first) << "two passes give the same names";
  EXPECT_EQ(next, 13);
}

// The indexed pass gives exactly what the plain algorithm gives: every row's
// builder call with a scan over all earlier rows' new names as its lookup.
// Also with names long enough that the pass keeps them in more than one
// block.
TEST(PreviewPass, MatchesThePlainScanWhenNamesCollide) {
  std::vector<std::string> names;
  for (int i = 0; i < 300; ++i)
    names.push_back("img" + std::to_string(i % 7) + "_" + std::to_string(i) + ".jpg");
  names.push_back("2(1).jpg");
  names.push_back("2(3).jpg");

  for (const std::string& prefix : {std::string(), std::string(200, 'p')}) {
    SCOPED_TRACE(prefix.size());
    RenameOptions options;
    options.NumOnly = true;  // every row wants one of seven names
    options.Prefix = !prefix.empty();
    options.PreStr = prefix;
    std::int32_t next = 1;
    const std::vector<std::string> indexed = ComputePreview(options, names, next);

    std::vector<std::string> plain;
    std::int32_t plainNext = 1;
    for (const std::string& name : names) {
      plain.push_back(MakeNewName(options, name, plainNext, [&](std::string_view candidate) {
        return std::find(plain.begin(), plain.end(), candidate) != plain.end();
      }));
    }
    EXPECT_EQ(indexed, plain);
    EXPECT_EQ(indexed[2], prefix + "2.jpg");
    EXPECT_EQ(indexed[9], prefix + "2(1).jpg");
  }
}

// The same over rows of both forms and in every letter case, with the folded
// comparison: the last marks are kept by folded stem and extension.
TEST(PreviewPass, MatchesTheFoldedPlainScanOverBothForms) {
  std::vector<Row> rows;
  const char* const kStems[] = {"img", "IMG", "Img", "iMG"};
  for (int i = 0; i < 300; ++i) {
    const std::string name = std::string(kStems[i % 4]) + std::to_string(i % 7) + "_" + std::to_string(i) +
                             (i % 3 == 0 ? ".JPG" : ".jpg");
    if (i % 5 == 0) {
      rows.push_back({"", u"\uD55C" + FromCodePage(name)});
    } else {
      rows.push_back({name});
    }
  }
  rows.push_back({"2(1).jpg"});
  rows.push_back({"", u"\U0001F600_2(3).JPG"});

  RenameOptions options;
  options.NumOnly = true;  // every row wants one of seven names, in two cases
  TestFolding folding;
  const std::vector<std::u16string> indexed = PassOver(options, rows, folding);
  EXPECT_EQ(indexed, PlainScanOver(options, rows, folding));
  EXPECT_EQ(indexed[0], u"0.JPG");
  EXPECT_EQ(indexed[7], u"0(1).jpg");
  EXPECT_EQ(indexed[14], u"0(2).jpg");
}

// The last marks are kept per form: the rooms differ, so a mark that fits
// 259 bytes may cut a UTF-16 name.  Eleven rows in the code page take the
// plain name to (10); the next row, in UTF-16, finds (1) to (9) taken, and
// its (10) is cut to a name of its own.
TEST(PreviewPass, TheLastMarksAreKeptPerForm) {
  RenameOptions options = OptionsOf(NumOnly() + Prefix(std::string(247, 'p')));
  std::vector<Row> rows(11, Row{"a1.jpg"});
  rows.push_back({"", u"\u00e91.jpg"});
  TestFolding folding;
  const std::vector<std::u16string> names = PassOver(options, rows, folding);
  EXPECT_EQ(names, PlainScanOver(options, rows, folding));
  EXPECT_EQ(names[10], std::u16string(247, u'p') + u"1(10).jpg");
  EXPECT_EQ(names[11], std::u16string(247, u'p') + u"(10).jpg");
}

TEST(PreviewPass, IsNameTakenSeesOnlyNamesGivenSoFar) {
  RenameOptions options;
  options.Prefix = true;
  options.PreStr = "p";
  PreviewPass pass(options);
  std::int32_t next = 1;
  EXPECT_FALSE(pass.IsNameTaken("pa.txt"));
  EXPECT_EQ(pass.MakeNewName("a.txt", next), "pa.txt");
  EXPECT_TRUE(pass.IsNameTaken("pa.txt"));
  EXPECT_FALSE(pass.IsNameTaken("PA.txt"));
  EXPECT_FALSE(pass.IsNameTaken("a.txt")) << "current names are not looked at";

  TestFolding folding;
  PreviewPass folded(options, ConvertRuleTexts(options, FromCodePage), folding);
  EXPECT_EQ(folded.MakeNewName("a.txt", next), "pa.txt");
  EXPECT_EQ(folded.MakeNewName(std::u16string_view(u"\uD55C.txt"), next), u"p\uD55C.txt");
  EXPECT_TRUE(folded.IsNameTaken("PA.TXT"));
  EXPECT_TRUE(folded.IsNameTaken(u"pA.txt"));
  EXPECT_TRUE(folded.IsNameTaken(u"P\uD55C.TXT"));
  EXPECT_FALSE(folded.IsNameTaken("p.txt"));
}

}  // namespace
