#include "naming/new_name.h"

#include <charconv>

#include "naming/name_parts.h"

namespace naming_detail {
namespace {

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A field wider than this is written only this wide.  The new stem never keeps
// more than kMaxNameBytes bytes, and what a wider field would add lies beyond
// them, so the kept bytes are the same; an INT32_MAX width costs nothing.
constexpr std::int64_t kMaxFieldWidth = 2 * kMaxNameBytes;

// printf's "%0*d": at least |width| characters; a positive width fills with
// zeros between the sign and the digits, a negative one pads with blanks after
// the number; a width at or below the plain length adds nothing.
void AppendNumber(std::string& out, std::int32_t value, std::int32_t width) {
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
    out += plain;
    out.append(fill, ' ');
  } else if (value < 0) {
    out += '-';
    out.append(fill, '0');
    out += plain.substr(1);
  } else {
    out.append(fill, '0');
    out += plain;
  }
}

// The value of a digit run: the number it spells modulo 2^32, read as a signed
// 32-bit integer.  Runs of any length wrap the same way.
std::int32_t RunValue(std::string_view run) {
  std::uint32_t value = 0;
  for (char c : run) value = value * 10u + static_cast<std::uint32_t>(c - '0');
  return static_cast<std::int32_t>(value);
}

struct DigitRun {
  std::size_t begin = std::string_view::npos;
  std::size_t length = 0;
};

DigitRun FirstDigitRun(std::string_view text) {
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

// The stem with its first digit run rewritten as "%0*d" of its value.
std::string ReformatFirstRun(std::string_view stem, std::int32_t width) {
  const DigitRun run = FirstDigitRun(stem);
  if (run.begin == std::string_view::npos) return std::string(stem);
  std::string body(stem.substr(0, run.begin));
  AppendNumber(body, RunValue(stem.substr(run.begin, run.length)), width);
  body += stem.substr(run.begin + run.length);
  return body;
}

// Every match of `from`, left to right and without overlap, becomes `to`.  The
// scan goes byte by byte and does not step over double-byte characters.
//
// A body longer than kMaxNameBytes + 1 bytes is cut when the name is joined,
// and the cut looks at no byte after that, so the rewriting stops there: a
// long `to` over a long name costs no more than a short one.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  constexpr std::size_t kEnough = kMaxNameBytes + 1;
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (out.size() <= kEnough) {
    const std::size_t hit = text.find(from, pos);
    if (hit == std::string_view::npos) break;
    out += text.substr(pos, hit - pos);
    out += to;
    pos = hit + from.size();
  }
  if (out.size() <= kEnough) out += text.substr(pos);
  return out;
}

std::int32_t Successor(std::int32_t n) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(n) + 1u);
}

}  // namespace

std::string_view CutToCharBoundary(std::string_view text, std::size_t room) {
  std::size_t end = 0;
  while (end < text.size()) {
    const std::size_t step =
        IsLeadByte(static_cast<unsigned char>(text[end])) && end + 1 < text.size() ? 2 : 1;
    if (end + step > room) break;
    end += step;
  }
  return text.substr(0, end);
}

void BuildNameParts(const RenameOptions& options, std::string_view currentName, std::int32_t& nextNumber,
                    NameParts& parts) {
  // A name splits at its first dot.  No second byte of a CP932 character is
  // below 0x40, so the byte found is a real dot.
  const std::size_t dot = currentName.find('.');
  const std::string_view stem = currentName.substr(0, dot);
  const std::string_view extension =
      dot == std::string_view::npos ? std::string_view() : currentName.substr(dot + 1);

  parts.stem.clear();
  if (options.Prefix) parts.stem = options.PreStr;

  if (options.Numbering) {
    AppendNumber(parts.stem, nextNumber, options.NumFix ? options.FixDigits : 0);
    nextNumber = Successor(nextNumber);
  } else {
    std::string body = options.NumFix ? ReformatFirstRun(stem, options.FixDigits) : std::string(stem);
    if (options.NumOnly) {
      const DigitRun run = FirstDigitRun(body);
      if (run.begin != std::string_view::npos) body = body.substr(run.begin, run.length);
    } else if (options.SubStr && !options.SubFrom.empty()) {
      body = ReplaceAll(body, options.SubFrom, options.SubTo);
    }
    parts.stem += body;
  }

  if (options.Suffix) parts.stem += options.SufStr;

  parts.extension =
      options.Extent && extension == options.ExtFrom ? std::string_view(options.ExtTo) : extension;
}

// A name that would outgrow kMaxNameBytes is fitted by cutting the end of its
// stem, and only when even an empty stem leaves no room, the end of its
// extension; the dot and the mark in brackets are never cut, and no cut splits
// a double-byte character.  Such a name keeps as much of what the user asked
// for as the room allows, and different marks still give different names: for
// one digit count of the mark the kept stem and extension are the same and the
// marks differ, so the make-unique loop ends.
void JoinCandidate(const NameParts& parts, std::int32_t mark, std::string& name) {
  char markText[16];
  std::size_t markLength = 0;
  if (mark > 0) {
    markText[0] = '(';
    const auto [end, ec] = std::to_chars(markText + 1, markText + sizeof markText - 1, mark);
    *end = ')';
    markLength = static_cast<std::size_t>(end + 1 - markText);
  }

  std::string_view stem = parts.stem;
  std::string_view extension = parts.extension;
  const std::size_t fixed = markLength + 1;  // the mark and the dot
  if (stem.size() + fixed + extension.size() > kMaxNameBytes) {
    if (fixed + extension.size() <= kMaxNameBytes) {
      stem = CutToCharBoundary(stem, kMaxNameBytes - fixed - extension.size());
    } else {
      stem = {};
      extension = CutToCharBoundary(extension, kMaxNameBytes - fixed);
    }
  }

  name.assign(stem);
  name.append(markText, markLength);
  name += '.';
  name += extension;
}

}  // namespace naming_detail

std::string MakeNewName(const RenameOptions& options, std::string_view currentName, std::int32_t& nextNumber,
                        const std::function<bool(std::string_view)>& isTaken) {
  naming_detail::NameParts parts;
  naming_detail::BuildNameParts(options, currentName, nextNumber, parts);
  std::int32_t mark = 0;
  std::string name;
  naming_detail::MakeUnique(parts, isTaken, mark, name);
  return name;
}
