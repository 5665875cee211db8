// The two forms of the new-name builder, for any rules and any names built
// from characters that matter (ASCII, kana, a double-byte character whose
// second byte is a backslash or a letter, full-width digits and letters,
// Greek, Cyrillic, accented Latin, Hangul, an emoji, lone surrogates):
//  - in the UTF-16 form a new name has at most kMaxNameUnits units, contains a
//    ".", is never a taken name, comes out the same for the same inputs, and
//    from well-formed inputs is well-formed (no cut splits a surrogate pair);
//  - the preview pass over rows of both forms (a name in the code page where
//    the code page holds it, else as the file system holds it), with a
//    folded comparison, gives exactly what the plain scan gives;
//  - agreement: over the names the code page holds, the UTF-16 form gives the
//    byte form's names converted.  The forms differ by design in one place,
//    and the check stops at the first row where it comes in: a name cut to its
//    room (259 bytes against 255 units).  From there on the names given so far
//    differ, so the later rows are not compared.
// The code page is glibc's CP932, through iconv.

#include <iconv.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "naming/name_folding.h"
#include "naming/name_parts.h"
#include "naming/new_name.h"
#include "naming/preview.h"

namespace {

// The characters that byte values from 0x80 up stand for in the input.
constexpr char16_t kCharacters[] = {
    u'\u30A2', u'\u30BD', u'\u8868',        u'\u30FC',        u'\uFF21', u'\uFF41', u'\uFF18',
    u'\u0391', u'\u03B1', u'\u0414',        u'\u0434',        u'\u0401', u'\u0451', u'\u6F3E',
    u'\u9AD9', u'\u2170', u'\uFF61',        u'\u00E9',        u'\u00C9', u'\u00EF', u'\uD55C',
    u'\uAD6D', u'\u0663', char16_t{0xD83D}, char16_t{0xDE00}, u'\u3000',
};
constexpr std::size_t kPairHigh = 23;  // 😀 comes as D83D DE00 where the input asks for its first half

void Fail(const char* property) {
  std::fprintf(stderr, "property failed: %s\n", property);
  std::abort();
}

class Converter {
 public:
  Converter(const char* to, const char* from) : handle_(iconv_open(to, from)) {
    if (handle_ == reinterpret_cast<iconv_t>(-1)) Fail("iconv has CP932");
  }
  // The bytes of text converted, or none where a character has no form there.
  std::optional<std::string> Convert(std::string_view text) const {
    iconv(handle_, nullptr, nullptr, nullptr, nullptr);
    std::string out(text.size() * 4 + 4, '\0');
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    char* next = out.data();
    std::size_t outLeft = out.size();
    if (iconv(handle_, &in, &inLeft, &next, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0)
      return std::nullopt;
    out.resize(out.size() - outLeft);
    return out;
  }

 private:
  iconv_t handle_;
};

const Converter& ToCodePage() {
  static const Converter converter("CP932", "UTF-16LE");
  return converter;
}
const Converter& FromCodePage() {
  static const Converter converter("UTF-16LE", "CP932");
  return converter;
}

std::optional<std::string> ToBytes(std::u16string_view text) {
  return ToCodePage().Convert(
      std::string_view(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(char16_t)));
}
std::optional<std::u16string> ToUtf16(std::string_view bytes) {
  const std::optional<std::string> units = FromCodePage().Convert(bytes);
  if (!units) return std::nullopt;
  return std::u16string(reinterpret_cast<const char16_t*>(units->data()), units->size() / sizeof(char16_t));
}

// The checks judge with their own reading of UTF-16, not the builder's.
constexpr bool IsHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
constexpr bool IsLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

bool IsWellFormed(std::u16string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (IsLow(text[i])) return false;
    if (IsHigh(text[i])) {
      if (i + 1 == text.size() || !IsLow(text[i + 1])) return false;
      ++i;
    }
  }
  return true;
}

// A folding of the file system's kind: the name in UTF-16, letters to upper
// case (ASCII, accented Latin, full-width, Greek, Cyrillic).  Every byte name
// the builder makes from names and texts the code page holds is one the code
// page can read.
class FuzzFolding final : public NameFolding {
 public:
  void FoldInto(std::string_view name, std::u16string& key) override {
    const std::optional<std::u16string> text = ToUtf16(name);
    if (!text) Fail("a byte name the code page can read");
    FoldInto(std::u16string_view(*text), key);
  }
  void FoldInto(std::u16string_view name, std::u16string& key) override {
    key.assign(name);
    for (char16_t& c : key) c = Upper(c);
  }

 private:
  static char16_t Upper(char16_t c) {
    const auto in = [c](char16_t first, char16_t last) { return c >= first && c <= last; };
    if (in(u'a', u'z') || in(u'\u00E0', u'\u00FE') || in(u'\uFF41', u'\uFF5A') || in(u'\u03B1', u'\u03C9') ||
        in(u'\u0430', u'\u044F'))
      return c == u'\u00F7' || c == u'\u03C2' ? c : static_cast<char16_t>(c - 0x20);
    if (in(u'\u0450', u'\u045F')) return static_cast<char16_t>(c - 0x50);
    return c;
  }
};

class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  std::int32_t Int() {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = v << 8 | Byte();
    return static_cast<std::int32_t>(v);
  }
  // A text ends at a 0 byte; a byte below 0x80 is that ASCII character, one
  // from 0x80 up a character of the table.  A text that begins with 0x01 is
  // long: its second byte n times 2 (and one more for an odd n) of the
  // character that comes third.
  std::u16string Text() {
    std::u16string text;
    while (pos_ < size_ && data_[pos_] != 0) Append(data_[pos_++], text);
    ++pos_;
    if (!text.empty() && text[0] == u'\x01') {
      const std::size_t length = text.size() > 1 ? text[1] & 0xFF : 0;
      const std::size_t count = length * 2 + length % 2;
      const bool pair = text.size() > 3 && IsHigh(text[2]) && IsLow(text[3]);
      const std::u16string unit = text.size() > 2 ? text.substr(2, pair ? 2 : 1) : u"x";
      text.clear();
      for (std::size_t i = 0; i < count; ++i) text += unit;
    }
    return text;
  }
  bool AtEnd() const { return pos_ >= size_; }

 private:
  static void Append(std::uint8_t byte, std::u16string& text) {
    if (byte < 0x80) {
      text += static_cast<char16_t>(byte);
      return;
    }
    const std::size_t index = (byte - 0x80u) % std::size(kCharacters);
    text += kCharacters[index];
    // The high half, mostly with its low half: a lone one now and then.
    if (index == kPairHigh && byte < 0xF0) text += kCharacters[kPairHigh + 1];
  }

  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

// A text of a field: only what the code page holds.
std::string FieldText(std::u16string text) {
  std::u16string held;
  for (char16_t c : text) {
    if (ToBytes(std::u16string_view(&c, 1))) held += c;
  }
  return *ToBytes(held);
}

struct Row {
  std::u16string exact;
  std::optional<std::string> bytes;  // where the code page holds the name
};

RenameOptions ReadOptions(Reader& in) {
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
  if (!(switches & 128)) options.FixDigits = static_cast<std::int8_t>(options.FixDigits);
  options.SubFrom = FieldText(in.Text());
  options.SubTo = FieldText(in.Text());
  options.PreStr = FieldText(in.Text());
  options.SufStr = FieldText(in.Text());
  options.ExtFrom = FieldText(in.Text());
  options.ExtTo = FieldText(in.Text());
  return options;
}

RuleTexts<char16_t> WideTexts(const RenameOptions& options) {
  return ConvertRuleTexts(options, [](std::string_view text) { return *ToUtf16(text); });
}

bool Contains(const std::vector<std::u16string>& names, std::u16string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// The UTF-16 form on every name, each row's lookup a scan of the names given
// before it.
void CheckTheUtf16Form(const RenameOptions& options, const RuleTexts<char16_t>& texts,
                       const std::vector<Row>& rows) {
  bool wellFormedTexts = true;
  for (const std::u16string* text :
       {&texts.SubFrom, &texts.SubTo, &texts.PreStr, &texts.SufStr, &texts.ExtFrom, &texts.ExtTo})
    wellFormedTexts = wellFormedTexts && IsWellFormed(*text);
  std::vector<std::u16string> given;
  std::int32_t next = options.NumStart;
  const auto taken = [&](std::u16string_view c) { return Contains(given, c); };
  for (const Row& row : rows) {
    std::int32_t again = next;
    std::u16string name = MakeNewName(options, texts, row.exact, next, taken);
    if (name.size() > kMaxNameUnits) Fail("UTF-16: at most 255 units");
    if (name.find(u'.') == std::u16string::npos) Fail("UTF-16: contains a dot");
    if (Contains(given, name)) Fail("UTF-16: not a taken name");
    if (MakeNewName(options, texts, row.exact, again, taken) != name || again != next)
      Fail("UTF-16: same inputs, same name");
    if (wellFormedTexts && IsWellFormed(row.exact) && !IsWellFormed(name))
      Fail("UTF-16: no cut splits a surrogate pair");
    given.push_back(std::move(name));
  }
}

// The pass over rows of both forms against the plain scan, both folded.
void CheckThePassOverBothForms(const RenameOptions& options, const RuleTexts<char16_t>& texts,
                               const std::vector<Row>& rows) {
  FuzzFolding folding;
  std::vector<std::u16string> plain, keys;
  std::u16string key;
  std::int32_t next = options.NumStart;
  const auto taken = [&](const auto& candidate) {
    folding.FoldInto(candidate, key);
    return std::find(keys.begin(), keys.end(), key) != keys.end();
  };
  for (const Row& row : rows) {
    if (row.bytes) {
      const std::string name = MakeNewName(options, *row.bytes, next, taken);
      folding.FoldInto(std::string_view(name), key);
      plain.push_back(u"b" + std::u16string(name.begin(), name.end()));
    } else {
      const std::u16string name = MakeNewName(options, texts, row.exact, next, taken);
      folding.FoldInto(std::u16string_view(name), key);
      plain.push_back(u"w" + name);
    }
    keys.push_back(key);
  }

  PreviewPass pass(options, texts, folding);
  next = options.NumStart;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    std::u16string name;
    if (rows[i].bytes) {
      const std::string_view bytes = pass.MakeNewName(std::string_view(*rows[i].bytes), next);
      name = u"b" + std::u16string(bytes.begin(), bytes.end());
    } else {
      name = u"w" + std::u16string(pass.MakeNewName(std::u16string_view(rows[i].exact), next));
    }
    if (name != plain[i]) Fail("the pass over both forms equals the folded plain scan");
  }
}

// What one form made of one row: its name, the parts the name was joined
// from, and the mark the lookups led to.
template <class Char>
struct Made {
  std::basic_string<Char> name;
  naming_detail::NameParts<Char> parts;
  std::int32_t mark = 0;
};

template <class Char, class IsTaken>
Made<Char> Make(const RenameOptions& options, const RuleTexts<Char>& texts,
                std::basic_string_view<Char> current, std::int32_t& next, const IsTaken& isTaken) {
  Made<Char> made;
  std::int32_t forParts = next;
  naming_detail::BuildNameParts(options, texts, current, forParts, made.parts);
  made.mark = -1;
  const auto counting = [&](std::basic_string_view<Char> candidate) {
    ++made.mark;
    return isTaken(candidate);
  };
  if constexpr (std::is_same_v<Char, char>) {
    made.name = MakeNewName(options, current, next, counting);
  } else {
    made.name = MakeNewName(options, texts, current, next, counting);
  }
  return made;
}

// Whether the name was joined without a cut.
template <class Char>
bool Uncut(const Made<Char>& made) {
  const std::size_t markLength = made.mark > 0 ? std::to_string(made.mark).size() + 2 : 0;
  return made.parts.stem.size() + markLength + 1 + made.parts.extension.size() <= NameForm<Char>::kRoom;
}

void CheckTheFormsAgree(const RenameOptions& options, const RuleTexts<char16_t>& texts,
                        const std::vector<Row>& rows) {
  const RuleTexts<char> byteTexts = RuleTextsOf(options);
  std::vector<std::string> byteNames;
  std::vector<std::u16string> wideNames;
  std::int32_t byteNext = options.NumStart;
  std::int32_t wideNext = options.NumStart;
  for (const Row& row : rows) {
    if (!row.bytes) continue;
    const Made<char> bytes =
        Make(options, byteTexts, std::string_view(*row.bytes), byteNext, [&](std::string_view c) {
          return std::find(byteNames.begin(), byteNames.end(), c) != byteNames.end();
        });
    const Made<char16_t> wide = Make(options, texts, std::u16string_view(row.exact), wideNext,
                                     [&](std::u16string_view c) { return Contains(wideNames, c); });
    if (!Uncut(bytes) || !Uncut(wide)) return;
    const std::optional<std::u16string> converted = ToUtf16(bytes.name);
    if (!converted || *converted != wide.name) Fail("the UTF-16 form equals the byte form converted");
    byteNames.push_back(bytes.name);
    wideNames.push_back(wide.name);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Reader in(data, size);
  const RenameOptions options = ReadOptions(in);
  const RuleTexts<char16_t> texts = WideTexts(options);
  std::vector<Row> rows;
  while (!in.AtEnd() && rows.size() < 24) {
    Row row;
    row.exact = in.Text();
    row.bytes = ToBytes(row.exact);
    rows.push_back(std::move(row));
  }

  CheckTheUtf16Form(options, texts, rows);
  if (!IsRuleEmpty(options)) CheckThePassOverBothForms(options, texts, rows);
  CheckTheFormsAgree(options, texts, rows);
  return 0;
}
