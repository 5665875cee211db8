#include "settings/settings_file.h"

#include <algorithm>
#include <cstdio>

#include "framework/module_path.h"

namespace {

const wchar_t* Wide(const std::u16string& text) { return reinterpret_cast<const wchar_t*>(text.c_str()); }

// Section and key names are ASCII.
std::u16string WideName(const char* name) {
  return std::u16string(name, name + std::char_traits<char>::length(name));
}

constexpr char16_t kByteOrderMark = 0xFEFF;

// The profile functions drop these around a value when they read it (Wine's
// measured set; Windows drops blanks and tabs), and then one pair of quotes.
bool IsDroppedAtAnEnd(char16_t c) {
  return c == u' ' || c == u'\t' || c == u'\v' || c == u'\f' || c == 0x1A || c == u'"' || c == u'\'';
}

// A line break would end the value early and start a line of its own.
bool FitsOneLine(std::u16string_view value) {
  return std::none_of(value.begin(), value.end(),
                      [](char16_t c) { return c == u'\r' || c == u'\n' || c == 0; });
}

// Whether the code page holds every character of the value as it is.
bool CodePageHolds(std::u16string_view value) {
  if (value.empty()) return true;
  BOOL usedDefault = FALSE;
  const int bytes =
      WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, reinterpret_cast<const wchar_t*>(value.data()),
                          static_cast<int>(value.size()), nullptr, 0, nullptr, &usedDefault);
  return bytes > 0 && !usedDefault;
}

class File {
 public:
  explicit File(HANDLE handle) : handle_(handle) {}
  ~File() {
    if (valid()) CloseHandle(handle_);
  }
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

bool WriteAll(HANDLE file, const void* data, std::size_t size) {
  DWORD written = 0;
  return WriteFile(file, data, static_cast<DWORD>(size), &written, nullptr) && written == size;
}

bool ReadAll(HANDLE file, std::string& bytes) {
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file, &size) || size.QuadPart > 0x7FFFFFFF) return false;
  bytes.resize(static_cast<std::size_t>(size.QuadPart));
  DWORD got = 0;
  return bytes.empty() || (ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr) &&
                           got == bytes.size());
}

bool StartsWithAMark(const std::string& bytes) {
  return bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF") || bytes.starts_with("\xEF\xBB\xBF");
}

}  // namespace

void MakeSettingsPath(std::u16string& path) {
  path.resize(path.size() < 3 ? 0 : path.size() - 3);
  path += u"ini";
}

CSettingsFile::CSettingsFile(HINSTANCE instance) : m_path(ReadExactModulePath(instance)) {
  MakeSettingsPath(m_path);
}

bool CSettingsFile::GetText(const char* section, const char* key, std::u16string_view defaultText,
                            std::u16string& text, std::size_t maxUnits) const {
  // One unit more than is taken, and one for the NUL: a value that fills
  // the buffer to its NUL was cut, so it is longer than that.
  const std::u16string fallback(defaultText);
  text.assign(maxUnits + 2, u'\0');
  const DWORD units = GetPrivateProfileStringW(Wide(WideName(section)), Wide(WideName(key)), Wide(fallback),
                                               reinterpret_cast<wchar_t*>(text.data()),
                                               static_cast<DWORD>(text.size()), Wide(m_path));
  if (units > maxUnits) {
    text = fallback;
    return false;
  }
  text.resize(units);
  return true;
}

int CSettingsFile::GetInt(const char* section, const char* key, int defaultValue) const {
  return static_cast<int>(
      GetPrivateProfileIntW(Wide(WideName(section)), Wide(WideName(key)), defaultValue, Wide(m_path)));
}

// The profile functions keep a file in the form they find it: one that
// starts with the UTF-16 mark takes every character, one without a mark takes
// the code page's (with best fit: é as e), and one they make is of the code
// page.  So the file is made with the mark alone, and one of the code page
// (as earlier versions write it) becomes UTF-16 read through the code page,
// as the profile functions read it.  A file with any other mark is left in
// its form.
bool CSettingsFile::MakeUnicode() const {
  File made(CreateFileW(Wide(m_path), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (made.valid()) return WriteAll(made.get(), &kByteOrderMark, sizeof kByteOrderMark);
  if (GetLastError() != ERROR_FILE_EXISTS) return false;
  // Held without sharing while it changes form: no other copy's profile
  // function reads it half converted.
  File file(CreateFileW(Wide(m_path), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                        FILE_ATTRIBUTE_NORMAL, nullptr));
  std::string bytes;
  if (!file.valid() || !ReadAll(file.get(), bytes)) return false;
  if (StartsWithAMark(bytes)) return true;
  std::u16string text(1, kByteOrderMark);
  if (!bytes.empty()) {
    const int length = static_cast<int>(bytes.size());
    const int units = MultiByteToWideChar(CP_ACP, 0, bytes.data(), length, nullptr, 0);
    if (units <= 0) return false;
    text.resize(1 + static_cast<std::size_t>(units));
    MultiByteToWideChar(CP_ACP, 0, bytes.data(), length, reinterpret_cast<wchar_t*>(text.data() + 1), units);
  }
  LARGE_INTEGER start{};
  return SetFilePointerEx(file.get(), start, nullptr, FILE_BEGIN) &&
         WriteAll(file.get(), text.data(), text.size() * sizeof(char16_t)) && SetEndOfFile(file.get()) &&
         FlushFileBuffers(file.get());
}

BOOL CSettingsFile::WriteText(const char* section, const char* key, std::u16string_view value) {
  const std::u16string wideSection = WideName(section), wideKey = WideName(key);
  const bool holdable = value.size() <= kMaxTextUnits && FitsOneLine(value);
  if (!holdable || (!MakeUnicode() && !CodePageHolds(value))) {
    WritePrivateProfileStringW(Wide(wideSection), Wide(wideKey), nullptr, Wide(m_path));
    return TRUE;
  }
  // In quotes where the reading would drop something at an end; the
  // reading, of either form, takes the quotes off again.
  std::u16string stored(value);
  if (!value.empty() && (IsDroppedAtAnEnd(value.front()) || IsDroppedAtAnEnd(value.back())))
    stored = u'"' + stored + u'"';
  return !WritePrivateProfileStringW(Wide(wideSection), Wide(wideKey), Wide(stored), Wide(m_path));
}

BOOL CSettingsFile::WriteInt(const char* section, const char* key, int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  return WriteText(section, key, WideName(text));
}

BOOL CSettingsFile::LoadWindowPos(int* x, int* y) const {
  *x = GetInt(kWindowSection, kKeyX, kMissingPosition);
  if (*x == kMissingPosition) return TRUE;
  *y = GetInt(kWindowSection, kKeyY, kMissingPosition);
  return *y == kMissingPosition;
}

BOOL CSettingsFile::SaveWindowRect(const RECT* rect) {
  // Widths of absurd rectangles wrap instead of overflowing.
  const int width = static_cast<int>(static_cast<long long>(rect->right) - rect->left);
  const int height = static_cast<int>(static_cast<long long>(rect->bottom) - rect->top);
  return WriteInt(kWindowSection, kKeyX, rect->left) || WriteInt(kWindowSection, kKeyY, rect->top) ||
         WriteInt(kWindowSection, kKeyCX, width) || WriteInt(kWindowSection, kKeyCY, height);
}
