#include "naming/rename_options.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/support/rules.h"

namespace {

using namespace test_rules;

struct Case {
  const char* what;
  std::function<void(RenameOptions&)> set;
  bool empty;
};

const Case kCases[] = {
    {"all switches off", NoRule(), true},
    {"texts alone count for nothing",
     [](RenameOptions& o) { o.SubFrom = o.PreStr = o.SufStr = o.ExtFrom = "x"; }, true},
    {"Numbering alone", Numbering(), false},
    {"NumOnly alone", NumOnly(), false},
    {"NumFix with 0 digits", NumFix(0), false},
    {"SubStr with empty SubFrom", Replace("", "y"), true},
    {"SubStr deleting a text", Replace("x", ""), false},
    {"Prefix with empty PreStr", Prefix(""), true},
    {"Suffix of one byte", Suffix("s"), false},
    {"Extent with empty ExtFrom", Extension("", "txt"), true},
    {"Extent to an empty extension", Extension("txt", ""), false},
};

TEST(IsRuleEmpty, AnswersFromSwitchesAndTheirSearchTexts) {
  for (const Case& c : kCases) {
    RenameOptions options;
    c.set(options);
    EXPECT_EQ(IsRuleEmpty(options), c.empty) << c.what;
  }
}

TEST(RenameOptions, DefaultsAreTheFirstStartOnesLessTheTicks) {
  const RenameOptions o;
  EXPECT_FALSE(o.Numbering || o.NumOnly || o.NumFix || o.SubStr || o.Prefix || o.Suffix || o.Extent);
  EXPECT_EQ(o.NumStart, 1);
  EXPECT_EQ(o.FixDigits, 2);
  EXPECT_TRUE(o.SubFrom.empty() && o.SubTo.empty() && o.PreStr.empty() && o.SufStr.empty() &&
              o.ExtFrom.empty() && o.ExtTo.empty());
}

}  // namespace
