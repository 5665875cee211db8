#include "naming/preview.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "naming/new_name.h"
#include "tests/support/rules.h"

namespace {

using namespace test_rules;

struct Case {
  const char* what;
  std::vector<std::string> current;
  Rules rules;
  std::vector<std::string> expected;
};

const Case kCases[] = {
    {"no rule: empty column", {"a.txt", "b.txt"}, NoRule(), {"", ""}},
    {"a new name may equal another row's current name", {"1.txt", "2.txt"}, Numbering(2), {"2.txt", "3.txt"}},
    {"letter case counts", {"A1.txt", "a01.txt"}, NumFix(), {"A01.txt", "a01.txt"}},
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
    {"numbering from NumStart", {"a", "b", "c"}, Numbering(-1), {"-1.", "0.", "1."}},
    {"empty list", {}, NumFix(), {}},
};

TEST(ComputePreview, Cases) {
  for (const Case& c : kCases) {
    RenameOptions options;
    c.rules(options);
    std::int32_t next = 99;
    EXPECT_EQ(ComputePreview(options, c.current, next), c.expected) << c.what;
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
TEST(PreviewPass, MatchesThePlainScanWhenNamesCollide) {
  std::vector<std::string> names;
  for (int i = 0; i < 300; ++i)
    names.push_back("img" + std::to_string(i % 7) + "_" + std::to_string(i) + ".jpg");
  names.push_back("2(1).jpg");
  names.push_back("2(3).jpg");

  RenameOptions options;
  options.NumOnly = true;  // every row wants one of seven names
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
  EXPECT_EQ(indexed[2], "2.jpg");
  EXPECT_EQ(indexed[9], "2(1).jpg");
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
}

}  // namespace
