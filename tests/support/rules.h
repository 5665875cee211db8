#pragma once

// Rule sets for the tests, built from one-line pieces:
//   NumFix(2) + Prefix("x_")
// A piece ticks its rule and fills the rule's texts and numbers; pieces joined
// with + apply in order.  No windows.h: the native tests use them too.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "naming/rename_options.h"

namespace test_rules {

using Rules = std::function<void(RenameOptions&)>;

inline Rules NoRule() {
  return [](RenameOptions&) {};
}
inline Rules Numbering(std::int32_t start = 1) {
  return [start](RenameOptions& o) {
    o.Numbering = true;
    o.NumStart = start;
  };
}
inline Rules NumFix(std::int32_t digits = 2) {
  return [digits](RenameOptions& o) {
    o.NumFix = true;
    o.FixDigits = digits;
  };
}
inline Rules NumOnly() {
  return [](RenameOptions& o) { o.NumOnly = true; };
}
inline Rules Replace(std::string from, std::string to) {
  return [from = std::move(from), to = std::move(to)](RenameOptions& o) {
    o.SubStr = true;
    o.SubFrom = from;
    o.SubTo = to;
  };
}
inline Rules Prefix(std::string text) {
  return [text = std::move(text)](RenameOptions& o) {
    o.Prefix = true;
    o.PreStr = text;
  };
}
inline Rules Suffix(std::string text) {
  return [text = std::move(text)](RenameOptions& o) {
    o.Suffix = true;
    o.SufStr = text;
  };
}
inline Rules Extension(std::string from, std::string to) {
  return [from = std::move(from), to = std::move(to)](RenameOptions& o) {
    o.Extent = true;
    o.ExtFrom = from;
    o.ExtTo = to;
  };
}

// Every rule so far unticked, its texts and numbers kept, as the dialog keeps
// them.
inline Rules Unticked() {
  return [](RenameOptions& o) {
    o.Numbering = o.NumFix = o.NumOnly = o.SubStr = o.Prefix = o.Suffix = o.Extent = false;
  };
}

inline Rules operator+(Rules first, Rules second) {
  return [first = std::move(first), second = std::move(second)](RenameOptions& o) {
    first(o);
    second(o);
  };
}

inline RenameOptions OptionsOf(const Rules& rules) {
  RenameOptions options;
  rules(options);
  return options;
}

}  // namespace test_rules
