#pragma once

#include <cstdint>
#include <string>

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
