#include "naming/rename_options.h"

bool IsRuleEmpty(const RenameOptions& options) {
  // The three number switches count by themselves; the others only with the
  // text that names what is searched for or added.
  if (options.Numbering || options.NumOnly || options.NumFix) return false;
  if (options.SubStr && !options.SubFrom.empty()) return false;
  if (options.Prefix && !options.PreStr.empty()) return false;
  if (options.Suffix && !options.SufStr.empty()) return false;
  if (options.Extent && !options.ExtFrom.empty()) return false;
  return true;
}

RuleTexts<char> RuleTextsOf(const RenameOptions& options) {
  return {options.SubFrom, options.SubTo, options.PreStr, options.SufStr, options.ExtFrom, options.ExtTo};
}

RuleTexts<char16_t> ConvertRuleTexts(const RenameOptions& options,
                                     const std::function<std::u16string(std::string_view)>& convert) {
  return {convert(options.SubFrom), convert(options.SubTo),   convert(options.PreStr),
          convert(options.SufStr),  convert(options.ExtFrom), convert(options.ExtTo)};
}
