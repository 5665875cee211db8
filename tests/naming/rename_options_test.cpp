#include "naming/rename_options.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

struct Case {
  const char* what;
  std::function<void(RenameOptions&)> set;
  bool empty;
};

const Case kCases[] = {
    {"all switches off", [](RenameOptions&) {}, true},
    {"texts alone count for nothing",
     [](RenameOptions& o) { o.SubFrom = o.PreStr = o.SufStr = o.ExtFrom = "x"; }, true},
    {"Numbering alone", [](RenameOptions& o) { o.Numbering = true; }, false},
    {"NumOnly alone", [](RenameOptions& o) { o.NumOnly = true; }, false},
    {"NumFix with 0 digits", [](RenameOptions& o) { o.NumFix = true; o.FixDigits = 0; }, false},
    {"SubStr with empty SubFrom", [](RenameOptions& o) { o.SubStr = true; o.SubTo = "y"; }, true},
    {"SubStr deleting a text", [](RenameOptions& o) { o.SubStr = true; o.SubFrom = "x"; }, false},
    {"Prefix with empty PreStr", [](RenameOptions& o) { o.Prefix = true; }, true},
    {"Suffix of one byte", [](RenameOptions& o) { o.Suffix = true; o.SufStr = "s"; }, false},
    {"Extent with empty ExtFrom", [](RenameOptions& o) { o.Extent = true; o.ExtTo = "txt"; }, true},
    {"Extent to an empty extension", [](RenameOptions& o) { o.Extent = true; o.ExtFrom = "txt"; }, false},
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
