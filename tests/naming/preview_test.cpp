#include "naming/preview.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "naming/name_parts.h"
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

// --- Shots: the files of one stem named together --------------------------

using Shot = std::vector<Row>;

// The pass over shots, each given whole; the counter as it ends.
std::vector<std::u16string> ShotPassOver(const RenameOptions& options, const std::vector<Shot>& shots,
                                         NameFolding& folding, std::int32_t& next) {
  PreviewPass pass(options, ConvertRuleTexts(options, FromCodePage), folding);
  next = options.NumStart;
  std::vector<std::u16string> given;
  std::vector<PreviewPass::ShotFile> files;
  std::vector<PreviewPass::ShotName> names;
  for (const Shot& shot : shots) {
    files.clear();
    for (const Row& row : shot) files.push_back({row.bytes, row.exact, row.wide()});
    pass.MakeShotNames(files, next, names);
    EXPECT_EQ(names.size(), shot.size());
    for (std::size_t i = 0; i < shot.size(); ++i) {
      given.push_back(shot[i].wide() ? std::u16string(names[i].exact) : FromCodePage(names[i].shown));
      EXPECT_TRUE(shot[i].wide() ? names[i].shown.empty() : names[i].exact.empty());
    }
  }
  return given;
}

// The rule for shots spelled out over a scan of every name given before:
// all files of a shot built from one number; if no plain name is taken,
// plain names; else the lowest mark from 1 with which no file's name is
// taken by a name given before the shot.  A file whose name an earlier file
// of the same shot was given takes the lowest mark free for it alone.
std::vector<std::u16string> ShotScanOver(const RenameOptions& options, const std::vector<Shot>& shots,
                                         NameFolding& folding) {
  const RuleTexts<char> bytes = RuleTextsOf(options);
  const RuleTexts<char16_t> wide = ConvertRuleTexts(options, FromCodePage);
  std::vector<std::u16string> keys, given;
  std::u16string key;
  const auto taken = [&](const std::u16string& name) {
    folding.FoldInto(std::u16string_view(name), key);
    return std::find(keys.begin(), keys.end(), key) != keys.end();
  };
  std::int32_t next = options.NumStart;
  for (const Shot& shot : shots) {
    std::vector<naming_detail::NameParts<char16_t>> parts(shot.size());
    std::int32_t after = next;
    for (std::size_t i = 0; i < shot.size(); ++i) {
      std::int32_t number = next;
      if (shot[i].wide()) {
        naming_detail::BuildNameParts(options, wide, std::u16string_view(shot[i].exact), number, parts[i]);
      } else {
        naming_detail::NameParts<char> byteParts;
        naming_detail::BuildNameParts(options, bytes, std::string_view(shot[i].bytes), number, byteParts);
        parts[i].stem = FromCodePage(byteParts.stem);
        parts[i].extension = FromCodePage(byteParts.extension);
      }
      after = number;
    }
    next = after;
    const auto nameAt = [&](std::size_t i, std::int32_t mark) {
      std::u16string name;
      naming_detail::JoinCandidate(parts[i], mark, name);
      return name;
    };
    const auto allFree = [&](std::int32_t mark) {
      for (std::size_t i = 0; i < shot.size(); ++i)
        if (taken(nameAt(i, mark))) return false;
      return true;
    };
    std::int32_t mark = 0;
    while (!allFree(mark)) ++mark;
    for (std::size_t i = 0; i < shot.size(); ++i) {
      std::int32_t own = mark;
      if (taken(nameAt(i, own))) {
        own = 0;
        while (taken(nameAt(i, own))) ++own;
      }
      given.push_back(nameAt(i, own));
      folding.FoldInto(std::u16string_view(given.back()), key);
      keys.push_back(key);
    }
  }
  return given;
}

TEST(PreviewPass, ShotsTakeOneNumberAndOneMark) {
  struct ShotCase {
    const char* what;
    std::vector<Shot> shots;
    Rules rules;
    std::vector<std::u16string> expected;
    std::int32_t nextAfter = 1;
  };
  const ShotCase kShots[] = {
      {"one number per shot",
       {{{"IMG_0001.CR2"}, {"img_0001.jpg"}, {"IMG_0001.CR2.xmp"}}, {{"IMG_0002.CR2"}}, {{"a.MOV"}, {"A"}}},
       Numbering(7) + NumFix(3),
       {u"007.CR2", u"007.jpg", u"007.CR2.xmp", u"008.CR2", u"009.MOV", u"009."},
       10},
      {"one mark for every file of a shot, also one whose plain name is free",
       {{{"IMGx1.CR2"}, {"IMGx1.JPG"}}, {{"IMG1.CR2"}, {"IMG1.jpg"}, {"IMG1.xmp"}}},
       Replace("x", ""),
       {u"IMG1.CR2", u"IMG1.JPG", u"IMG1(1).CR2", u"IMG1(1).jpg", u"IMG1(1).xmp"}},
      // (1) is taken for the sidecar, so the first shot takes (2); for the
      // second, (2) is the JPEG's first free mark but the raw file's is
      // taken, so it takes (3); the raw file alone still finds (1) free.
      {"the lowest mark free for every file, and the marks passed over",
       {{{"a1.jpg"}},
        {{"b1.jpg"}},
        {{"c1.CR2"}},
        {{"x1.xmp"}},
        {{"y1.xmp"}},
        {{"d1.CR2"}, {"d1.xmp"}},
        {{"e1.CR2"}, {"e1.jpg"}},
        {{"f1.CR2"}}},
       NumOnly(),
       {u"1.jpg", u"1(1).jpg", u"1.CR2", u"1.xmp", u"1(1).xmp", u"1(2).CR2", u"1(2).xmp", u"1(3).CR2",
        u"1(3).jpg", u"1(1).CR2"}},
      {"a shot whose names collide with one another",
       {{{"a.jpeg"}, {"a.jpg"}, {"A.JPG"}}, {{"b.jpeg"}, {"b.png"}}},
       Extension("jpeg", "jpg") + Prefix("x"),
       {u"xa.jpg", u"xa(1).jpg", u"xA(2).JPG", u"xb.jpg", u"xb.png"}},
      {"names of both forms in one shot",
       {{{"caf\x83\x74.jpg"}, {"", u"caf\u30D5.\uD55C.xmp"}, {"", u"CAF\u30D5.\U0001F600"}},
        {{"", u"caf\u30D5(1).\uD55C.xmp"}}},
       Suffix(""),
       {u"caf\u30D5.jpg", u"caf\u30D5.\uD55C.xmp", u"CAF\u30D5.\U0001F600", u"caf\u30D5(1).\uD55C.xmp"}},
      {"marks of both forms in one shot",
       {{{"2.jpg"}, {"", u"2.\uD55C"}}, {{"x2.jpg"}, {"", u"x2.\uD55C"}}},
       NumOnly(),
       {u"2.jpg", u"2.\uD55C", u"2(1).jpg", u"2(1).\uD55C"}},
  };
  TestFolding folding;
  for (const ShotCase& c : kShots) {
    SCOPED_TRACE(c.what);
    const RenameOptions options = OptionsOf(c.rules);
    std::int32_t next = 0;
    EXPECT_EQ(ShotPassOver(options, c.shots, folding, next), c.expected);
    EXPECT_EQ(ShotScanOver(options, c.shots, folding), c.expected);
    EXPECT_EQ(next, c.nextAfter) << "the counter advances once per shot";
  }
}

// A shot of one file is named as a row is, whatever came before it.
TEST(PreviewPass, AShotOfOneFileIsARow) {
  std::vector<Shot> shots;
  std::vector<Row> rows;
  for (int i = 0; i < 40; ++i) {
    Row row = i % 3 == 0 ? Row{"", u"\uD55C" + FromCodePage("img" + std::to_string(i % 4) + ".JPG")}
                         : Row{"IMG" + std::to_string(i % 5) + "_" + std::to_string(i) + ".jpg"};
    shots.push_back({row});
    rows.push_back(row);
  }
  TestFolding folding;
  for (const Rules& rules : {NumOnly(), Numbering(3) + NumFix(2), Replace("IMG", "")}) {
    const RenameOptions options = OptionsOf(rules);
    std::int32_t next = 0;
    EXPECT_EQ(ShotPassOver(options, shots, folding, next), PassOver(options, rows, folding));
  }
}

// The indexed pass over shots gives what the scan gives, where shots of one,
// two and three files and single rows want few names, of both forms and in
// every letter case, so that marks are passed over and found again.
TEST(PreviewPass, ShotsMatchTheScanWhenNamesCollide) {
  const char* const kExtensions[] = {"jpg", "CR2", "xmp", "JPG"};
  std::vector<Shot> shots;
  for (int i = 0; i < 250; ++i) {
    Shot shot;
    const int files = 1 + (i * 7) % 3;
    for (int f = 0; f < files; ++f) {
      const std::string name = (i % 2 ? "img" : "IMG") + std::to_string(i % 3) + "_" + std::to_string(i) +
                               "." + kExtensions[(i + f * (1 + i % 2)) % 4];
      if ((i + f) % 7 == 0) {
        shot.push_back({"", u"\uD55C" + FromCodePage(name)});
      } else {
        shot.push_back({name});
      }
    }
    shots.push_back(shot);
  }
  TestFolding folding;
  for (const Rules& rules : {NumOnly(), NumOnly() + Extension("JPG", "jpg")}) {
    const RenameOptions options = OptionsOf(rules);
    std::int32_t next = 0;
    const std::vector<std::u16string> indexed = ShotPassOver(options, shots, folding, next);
    EXPECT_EQ(indexed, ShotScanOver(options, shots, folding));
    EXPECT_NE(std::find(indexed.begin(), indexed.end(), u"0(3).CR2"), indexed.end()) << "marks were needed";
  }
}

// Shots of more files than the pass's table holds: the table grows while a
// shot's names go in, and every name given is found afterwards.
TEST(PreviewPass, ShotsThatOutgrowTheTableFindEveryNameGiven) {
  const RenameOptions options = OptionsOf(NumOnly());
  TestFolding folding;
  PreviewPass pass(options, ConvertRuleTexts(options, FromCodePage), folding);
  std::int32_t next = 1;
  std::vector<std::string> names;
  for (int shot = 0; shot < 3; ++shot) {
    std::vector<PreviewPass::ShotFile> files;
    std::vector<std::string> current;
    for (int i = 0; i < 300; ++i) current.push_back("xyz"[shot] + std::string("1.e") + std::to_string(i));
    for (const std::string& name : current) files.push_back({name, {}, false});
    std::vector<PreviewPass::ShotName> given;
    pass.MakeShotNames(files, next, given);
    for (const PreviewPass::ShotName& name : given) names.emplace_back(name.shown);
  }
  ASSERT_EQ(names.size(), 900u);
  for (int i = 0; i < 300; ++i) {
    EXPECT_EQ(names[i], "1.e" + std::to_string(i));
    EXPECT_EQ(names[300 + i], "1(1).e" + std::to_string(i));
    EXPECT_EQ(names[600 + i], "1(2).e" + std::to_string(i));
  }
  for (const std::string& name : names) EXPECT_TRUE(pass.IsNameTaken(name)) << name;
}

// The same for the table of the last marks: a shot whose first files' mark
// keys were there before it, and whose later files bring so many new ones
// that the table grows, leaves every key with its own last mark.  The raw
// files find (1) and (2) taken, so the shot takes (3); the JPEGs found (1)
// free, and the next JPEG alone still does.
TEST(PreviewPass, AShotThatOutgrowsTheTableOfMarksKeepsEachKeysLastMark) {
  std::vector<Shot> shots;
  for (const char* head : {"a", "b", "c"}) {
    for (int i = 0; i < 100; ++i) shots.push_back({{head + std::string("1.CR") + std::to_string(i)}});
  }
  Shot big;
  for (int i = 0; i < 100; ++i) big.push_back({"d1.CR" + std::to_string(i)});
  for (int i = 0; i < 200; ++i) big.push_back({"d1.JPG" + std::to_string(i)});
  shots.push_back(big);
  for (const char* head : {"e", "f"}) {
    for (int i = 0; i < 200; ++i) shots.push_back({{head + std::string("1.JPG") + std::to_string(i)}});
  }
  const RenameOptions options = OptionsOf(NumOnly());
  TestFolding folding;
  std::int32_t next = 0;
  const std::vector<std::u16string> names = ShotPassOver(options, shots, folding, next);
  ASSERT_EQ(names.size(), 1000u);
  EXPECT_EQ(names[300], u"1(3).CR0");
  EXPECT_EQ(names[400], u"1(3).JPG0");
  EXPECT_EQ(names[600], u"1.JPG0");
  EXPECT_EQ(names[800], u"1(1).JPG0");
  EXPECT_EQ(ShotScanOver(options, shots, folding), names);
}

}  // namespace
