#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// The rule set: a snapshot of the main dialog's rule controls.  Each field
// bears the name of its settings key.
struct RenameOptions {
  bool Numbering = false;     // replace every stem by a sequence number
  std::int32_t NumStart = 1;  // first sequence number of a pass
  bool NumOnly = false;       // keep only the first run of digits of the stem
  bool NumFix = false;        // write numbers with at least FixDigits digits
  std::int32_t FixDigits = 2;
  bool SubStr = false;  // replace every SubFrom in the stem by SubTo
  std::string SubFrom;
  std::string SubTo;
  bool Prefix = false;  // put PreStr in front of the stem
  std::string PreStr;
  bool Suffix = false;  // put SufStr after the stem
  std::string SufStr;
  bool Extent = false;  // replace the extension ExtFrom by ExtTo
  std::string ExtFrom;
  std::string ExtTo;
};

// Limits on the texts, in bytes without a terminator.  The controls may hold
// longer texts; the snapshot keeps only this much of each.
inline constexpr std::size_t kMaxAffixBytes = 259;    // PreStr, SufStr
inline constexpr std::size_t kMaxPatternBytes = 255;  // SubFrom, SubTo, ExtFrom, ExtTo

// True when no rule would act on any name.
bool IsRuleEmpty(const RenameOptions& options);

// The six texts of the rules in one form of names: the options' own bytes,
// or those converted to UTF-16 for the names that the code page cannot hold.
// The switches and numbers always come from RenameOptions.
template <class Char>
struct RuleTexts {
  using Text = std::basic_string<Char>;
  Text SubFrom;
  Text SubTo;
  Text PreStr;
  Text SufStr;
  Text ExtFrom;
  Text ExtTo;
};

RuleTexts<char> RuleTextsOf(const RenameOptions& options);
// Each text of options through convert (the code page to UTF-16, which
// naming/ leaves to its caller).
RuleTexts<char16_t> ConvertRuleTexts(const RenameOptions& options,
                                     const std::function<std::u16string(std::string_view)>& convert);
