#include "naming/new_name.h"

#include <charconv>

#include "naming/name_parts.h"

namespace naming_detail {
namespace {

template <class Char>
constexpr bool IsDigit(Char c) {
  return c >= Char('0') && c <= Char('9');
}

// A field wider than this is written only this wide.  The new stem never keeps
// more than the room of its form, and what a wider field would add lies beyond
// it, so the kept units are the same; an INT32_MAX width costs nothing.
constexpr std::int64_t kMaxFieldWidth = 2 * kMaxNameBytes;

template <class Char>
void AppendAscii(std::basic_string<Char>& out, std::string_view ascii) {
  out.append(ascii.begin(), ascii.end());
}

// printf's "%0*d": at least |width| characters; a positive width fills with
// zeros between the sign and the digits, a negative one pads with blanks after
// the number; a width at or below the plain length adds nothing.
template <class Char>
void AppendNumber(std::basic_string<Char>& out, std::int32_t value, std::int32_t width) {
  char digits[16];
  const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
  const std::string_view plain(digits, static_cast<std::size_t>(end - digits));

  std::int64_t field = width;  // widened: -INT32_MIN does not fit an int32
  const bool leftAligned = field < 0;
  if (leftAligned) field = -field;
  if (field > kMaxFieldWidth) field = kMaxFieldWidth;
  const std::size_t fill =
      static_cast<std::size_t>(field) > plain.size() ? static_cast<std::size_t>(field) - plain.size() : 0;

  if (leftAligned) {
    AppendAscii(out, plain);
    out.append(fill, Char(' '));
  } else if (value < 0) {
    out += Char('-');
    out.append(fill, Char('0'));
    AppendAscii(out, plain.substr(1));
  } else {
    out.append(fill, Char('0'));
    AppendAscii(out, plain);
  }
}

// The value of a digit run: the number it spells modulo 2^32, read as a signed
// 32-bit integer.  Runs of any length wrap the same way.
template <class Char>
std::int32_t RunValue(std::basic_string_view<Char> run) {
  std::uint32_t value = 0;
  for (Char c : run) value = value * 10u + static_cast<std::uint32_t>(c - Char('0'));
  return static_cast<std::int32_t>(value);
}

struct DigitRun {
  std::size_t begin = std::string_view::npos;
  std::size_t length = 0;
};

template <class Char>
DigitRun FirstDigitRun(std::basic_string_view<Char> text) {
  DigitRun run;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (IsDigit(text[i])) {
      run.begin = i;
      while (i < text.size() && IsDigit(text[i])) ++i;
      run.length = i - run.begin;
      break;
    }
  }
  return run;
}

// The stem with its first digit run rewritten as "%0*d" of its value, into
// body.
template <class Char>
void ReformatFirstRun(std::basic_string_view<Char> stem, std::int32_t width, std::basic_string<Char>& body) {
  const DigitRun run = FirstDigitRun(stem);
  if (run.begin == std::string_view::npos) {
    body.assign(stem);
    return;
  }
  body.assign(stem.substr(0, run.begin));
  AppendNumber(body, RunValue(stem.substr(run.begin, run.length)), width);
  body += stem.substr(run.begin + run.length);
}

// Appends text to out with every match of `from`, left to right and without
// overlap, made `to`.  A match is made of whole characters: it neither begins
// nor ends inside a double-byte character (or a surrogate pair), so that the
// second byte of a character is never taken for the letter of its value.
//
// A body longer than the room + 1 units is cut when the name is joined, and
// the cut looks at no unit after that, so the rewriting stops there: a long
// `to` over a long name costs no more than a short one.
template <class Char>
void AppendReplaced(std::basic_string_view<Char> text, std::basic_string_view<Char> from,
                    std::basic_string_view<Char> to, std::basic_string<Char>& out) {
  const std::size_t enough = out.size() + NameForm<Char>::kRoom + 1;
  // The first character boundary at or after `at`, walked from the boundary
  // `start` before it.
  const auto boundaryFrom = [text](std::size_t start, std::size_t at) {
    while (start < at) start += NameForm<Char>::CharLength(text, start);
    return start;
  };
  // Hits come left to right, and no character is longer than two units: the
  // boundary found for one hit never passes the next.
  std::size_t boundary = 0;
  std::size_t copied = 0;
  std::size_t search = 0;
  while (out.size() <= enough) {
    const std::size_t hit = text.find(from, search);
    if (hit == std::string_view::npos) break;
    boundary = boundaryFrom(boundary, hit);
    if (boundary != hit || boundaryFrom(hit, hit + from.size()) != hit + from.size()) {
      search = hit + 1;
      continue;
    }
    out += text.substr(copied, hit - copied);
    out += to;
    copied = search = hit + from.size();
  }
  if (out.size() <= enough) out += text.substr(copied);
}

std::int32_t Successor(std::int32_t n) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(n) + 1u);
}

}  // namespace

template <class Char>
std::basic_string_view<Char> CutToCharBoundary(std::basic_string_view<Char> text, std::size_t room) {
  std::size_t end = 0;
  while (end < text.size()) {
    const std::size_t step = NameForm<Char>::CharLength(text, end);
    if (end + step > room) break;
    end += step;
  }
  return text.substr(0, end);
}

template <class Char>
void BuildNameParts(const RenameOptions& options, const RuleTexts<Char>& texts,
                    std::basic_string_view<Char> currentName, std::int32_t& nextNumber,
                    NameParts<Char>& parts) {
  using View = std::basic_string_view<Char>;
  // A name splits at its first dot.  No second byte of a CP932 character is
  // below 0x40, so the byte found is a real dot.
  const std::size_t dot = currentName.find(Char('.'));
  const View stem = currentName.substr(0, dot);
  const View extension = dot == View::npos ? View() : currentName.substr(dot + 1);

  parts.stem.clear();
  if (options.Prefix) parts.stem = texts.PreStr;

  if (options.Numbering) {
    AppendNumber(parts.stem, nextNumber, options.NumFix ? options.FixDigits : 0);
    nextNumber = Successor(nextNumber);
  } else {
    std::basic_string<Char>& body = parts.body;
    if (options.NumFix) {
      ReformatFirstRun(stem, options.FixDigits, body);
    } else {
      body.assign(stem);
    }
    if (options.NumOnly) {
      const DigitRun run = FirstDigitRun(View(body));
      parts.stem += run.begin == View::npos ? View(body) : View(body).substr(run.begin, run.length);
    } else if (options.SubStr && !texts.SubFrom.empty()) {
      AppendReplaced(View(body), View(texts.SubFrom), View(texts.SubTo), parts.stem);
    } else {
      parts.stem += body;
    }
  }

  if (options.Suffix) parts.stem += texts.SufStr;

  parts.extension = options.Extent && extension == texts.ExtFrom ? View(texts.ExtTo) : extension;
}

// A name that would outgrow its room is fitted by cutting the end of its stem,
// and only when even an empty stem leaves no room, the end of its extension;
// the dot and the mark in brackets are never cut, and no cut splits a
// character.  Such a name keeps as much of what the user asked for as the
// room allows, and different marks still give different names: for one digit
// count of the mark the kept stem and extension are the same and the marks
// differ, so the make-unique loop ends.
template <class Char>
void JoinCandidate(const NameParts<Char>& parts, std::int32_t mark, std::basic_string<Char>& name) {
  using View = std::basic_string_view<Char>;
  constexpr std::size_t kRoom = NameForm<Char>::kRoom;
  char markText[16];
  std::size_t markLength = 0;
  if (mark > 0) {
    markText[0] = '(';
    const auto [end, ec] = std::to_chars(markText + 1, markText + sizeof markText - 1, mark);
    *end = ')';
    markLength = static_cast<std::size_t>(end + 1 - markText);
  }

  View stem = parts.stem;
  View extension = parts.extension;
  const std::size_t fixed = markLength + 1;  // the mark and the dot
  if (stem.size() + fixed + extension.size() > kRoom) {
    if (fixed + extension.size() <= kRoom) {
      stem = CutToCharBoundary(stem, kRoom - fixed - extension.size());
    } else {
      stem = {};
      extension = CutToCharBoundary(extension, kRoom - fixed);
    }
  }

  name.assign(stem);
  AppendAscii(name, std::string_view(markText, markLength));
  name += Char('.');
  name += extension;
}

template void BuildNameParts(const RenameOptions&, const RuleTexts<char>&, std::string_view, std::int32_t&,
                             NameParts<char>&);
template void BuildNameParts(const RenameOptions&, const RuleTexts<char16_t>&, std::u16string_view,
                             std::int32_t&, NameParts<char16_t>&);
template void JoinCandidate(const NameParts<char>&, std::int32_t, std::string&);
template void JoinCandidate(const NameParts<char16_t>&, std::int32_t, std::u16string&);
template std::string_view CutToCharBoundary(std::string_view, std::size_t);
template std::u16string_view CutToCharBoundary(std::u16string_view, std::size_t);

}  // namespace naming_detail

namespace {

template <class Char, class IsTaken>
std::basic_string<Char> MakeNewNameOf(const RenameOptions& options, const RuleTexts<Char>& texts,
                                      std::basic_string_view<Char> currentName, std::int32_t& nextNumber,
                                      const IsTaken& isTaken) {
  naming_detail::NameParts<Char> parts;
  naming_detail::BuildNameParts(options, texts, currentName, nextNumber, parts);
  std::int32_t mark = 0;
  std::basic_string<Char> name;
  naming_detail::MakeUnique(parts, isTaken, mark, name);
  return name;
}

}  // namespace

std::string MakeNewName(const RenameOptions& options, std::string_view currentName, std::int32_t& nextNumber,
                        const std::function<bool(std::string_view)>& isTaken) {
  return MakeNewNameOf(options, RuleTextsOf(options), currentName, nextNumber, isTaken);
}

std::u16string MakeNewName(const RenameOptions& options, const RuleTexts<char16_t>& texts,
                           std::u16string_view currentName, std::int32_t& nextNumber,
                           const std::function<bool(std::u16string_view)>& isTaken) {
  return MakeNewNameOf(options, texts, currentName, nextNumber, isTaken);
}
