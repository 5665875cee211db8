#include "fs/names.h"

#include <array>

#include "naming/cp932.h"

namespace {

constexpr bool IsForbidden(char32_t c) {
  if (c < 0x20) return true;
  switch (c) {
    case '\\':
    case '/':
    case ':':
    case '*':
    case '?':
    case '"':
    case '<':
    case '>':
    case '|':
      return true;
    default:
      return false;
  }
}

template <class View>
std::size_t StoredLength(View name) {
  // A trailing '.' or ' ' is never the trail byte of a double-byte character.
  std::size_t end = name.size();
  while (end > 0 && (name[end - 1] == '.' || name[end - 1] == ' ')) --end;
  return end;
}

constexpr char16_t AsciiUpper(char16_t c) {
  return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c;
}

}  // namespace

bool IsPlainFileName(std::string_view name) {
  if (StoredLength(name) == 0) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto byte = static_cast<unsigned char>(name[i]);
    if (IsLeadByte(byte)) {
      if (i + 1 == name.size() || !IsTrailByte(static_cast<unsigned char>(name[i + 1]))) return false;
      ++i;
      continue;
    }
    if (IsForbidden(byte)) return false;
  }
  return true;
}

bool IsPlainFileName(WideView name) {
  if (StoredLength(name) == 0) return false;
  for (char16_t c : name) {
    if (IsForbidden(c)) return false;
  }
  return true;
}

bool IsDeviceName(WideView name) {
  // The part before the first dot, without the blanks that end it, is what
  // Windows compares: "nul.txt" and "CON .log" are devices too.
  WideView base = name.substr(0, name.find(u'.'));
  while (!base.empty() && base.back() == u' ') base.remove_suffix(1);
  // No device name is longer than CONOUT$.
  if (base.size() > 7) return false;
  char16_t buffer[7];
  for (std::size_t i = 0; i < base.size(); ++i) buffer[i] = AsciiUpper(base[i]);
  const std::u16string_view upper(buffer, base.size());
  static constexpr std::array<std::u16string_view, 6> kPlain = {u"CON", u"PRN",    u"AUX",
                                                                u"NUL", u"CONIN$", u"CONOUT$"};
  for (std::u16string_view device : kPlain) {
    if (upper == device) return true;
  }
  // COM and LPT with one digit, the superscript ones included.
  if (upper.size() == 4 && (upper.starts_with(u"COM") || upper.starts_with(u"LPT"))) {
    const char16_t digit = upper[3];
    return (digit >= u'0' && digit <= u'9') || digit == u'\u00B9' || digit == u'\u00B2' || digit == u'\u00B3';
  }
  return false;
}

std::string StoredName(std::string_view name) { return std::string(name.substr(0, StoredLength(name))); }

WideString StoredName(WideView name) { return WideString(name.substr(0, StoredLength(name))); }

WideString JoinPath(WideView folder, WideView name) {
  WideString path(folder);
  if (path.empty() || path.back() != u'\\') path += u'\\';
  path += name;
  return path;
}

WideString WorkFolderName(int number) {
  WideString name = u"$_Temp";
  for (char c : std::to_string(number)) name += static_cast<char16_t>(c);
  name += u"_$";
  return name;
}

std::optional<int> WorkFolderNumber(WideView name) {
  // Letter case aside, as the file system finds them.
  constexpr WideView kStart = u"$_TEMP", kEnd = u"_$";
  WideString upper;
  for (char16_t c : name) upper += AsciiUpper(c);
  if (!WideView(upper).starts_with(kStart) || !WideView(upper).ends_with(kEnd)) return std::nullopt;
  const WideView digits = WideView(upper).substr(kStart.size(), upper.size() - kStart.size() - kEnd.size());
  if (digits.empty() || digits.size() > 3 || (digits.size() > 1 && digits[0] == u'0')) return std::nullopt;
  int number = 0;
  for (char16_t c : digits) {
    if (c < u'0' || c > u'9') return std::nullopt;
    number = number * 10 + (c - u'0');
  }
  if (number >= kWorkFolderNumbers) return std::nullopt;
  return number;
}

bool LooksLikeAJournal(std::string_view bytes) { return bytes.starts_with(kRecordMagic); }
