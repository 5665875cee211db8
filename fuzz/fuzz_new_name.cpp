// Properties of the new-name builder and the preview pass in the code page's
// form (bytes), for any rules and any names; fuzz_name_forms.cpp checks the
// UTF-16 form, both forms in one pass, and that the two agree:
//  - a new name has at most kMaxNameBytes bytes and contains a ".";
//  - the same inputs give the same names;
//  - a new name is never one the lookup calls taken;
//  - the indexed preview pass gives exactly what the plain scan gives.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "naming/new_name.h"
#include "naming/preview.h"

namespace {

class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  std::int32_t Int() {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = v << 8 | Byte();
    return static_cast<std::int32_t>(v);
  }
  // Texts end at a 0 byte; long ones come from a length byte times a filler.
  std::string Text() {
    std::string s;
    while (pos_ < size_ && data_[pos_] != 0) s += static_cast<char>(data_[pos_++]);
    ++pos_;
    if (!s.empty() && s[0] == '\x01')
      s = std::string(static_cast<std::uint8_t>(s.size() > 1 ? s[1] : 0) * 2u, s.size() > 2 ? s[2] : 'x');
    return s;
  }
  bool AtEnd() const { return pos_ >= size_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

void Fail(const char* property, const std::string& name) {
  std::fprintf(stderr, "property failed: %s (name of %zu bytes)\n", property, name.size());
  std::abort();
}

bool Contains(const std::vector<std::string>& names, std::string_view candidate) {
  return std::find(names.begin(), names.end(), candidate) != names.end();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Reader in(data, size);
  RenameOptions options;
  const std::uint8_t switches = in.Byte();
  options.Numbering = switches & 1;
  options.NumOnly = switches & 2;
  options.NumFix = switches & 4;
  options.SubStr = switches & 8;
  options.Prefix = switches & 16;
  options.Suffix = switches & 32;
  options.Extent = switches & 64;
  options.NumStart = in.Int();
  options.FixDigits = in.Int();
  // Small widths are the interesting ones most of the time.
  if (!(switches & 128)) options.FixDigits = static_cast<std::int8_t>(options.FixDigits);
  options.SubFrom = in.Text();
  options.SubTo = in.Text();
  options.PreStr = in.Text();
  options.SufStr = in.Text();
  options.ExtFrom = in.Text();
  options.ExtTo = in.Text();

  std::vector<std::string> names;
  while (!in.AtEnd() && names.size() < 24) names.push_back(in.Text());

  // The plain algorithm: each row's lookup scans the names given before it.
  std::vector<std::string> plain;
  std::int32_t next = options.NumStart;
  for (const std::string& name : names) {
    std::int32_t again = next;
    std::string newName =
        MakeNewName(options, name, next, [&](std::string_view c) { return Contains(plain, c); });
    if (newName.size() > kMaxNameBytes) Fail("at most 259 bytes", newName);
    if (newName.find('.') == std::string::npos) Fail("contains a dot", newName);
    if (Contains(plain, newName)) Fail("not a taken name", newName);
    if (MakeNewName(options, name, again, [&](std::string_view c) { return Contains(plain, c); }) !=
            newName ||
        again != next)
      Fail("same inputs, same name", newName);
    plain.push_back(std::move(newName));
  }

  std::int32_t previewNext = 0;
  const std::vector<std::string> indexed = ComputePreview(options, names, previewNext);
  if (!IsRuleEmpty(options) && indexed != plain)
    Fail("indexed pass equals the plain scan", names.empty() ? "" : names[0]);
  return 0;
}
