#include "settings/settings_file.h"

#include <cstdio>
#include <cstring>

#include "framework/module_path.h"

void MakeSettingsPath(char* path, std::size_t size) {
  static constexpr char kExtension[] = "ini";
  static constexpr std::size_t kReplaced = sizeof kExtension - 1;
  if (size < sizeof kExtension) {
    if (size > 0) path[0] = '\0';
    return;
  }
  const std::size_t length = strnlen(path, size - 1);
  const std::size_t start = length < kReplaced ? 0 : length - kReplaced;
  std::memcpy(path + start, kExtension, sizeof kExtension);
}

CSettingsFile::CSettingsFile(HINSTANCE instance) {
  ReadModulePath(instance, m_szPath, kPathSize);
  MakeSettingsPath(m_szPath, kPathSize);
}

CSettingsFile::CSettingsFile(const char* path) { std::snprintf(m_szPath, kPathSize, "%s", path); }

DWORD CSettingsFile::GetString(const char* section, const char* key, const char* defaultText, char* buffer,
                               DWORD size) const {
  return GetPrivateProfileStringA(section, key, defaultText, buffer, size, m_szPath);
}

int CSettingsFile::GetInt(const char* section, const char* key, int defaultValue) const {
  return static_cast<int>(GetPrivateProfileIntA(section, key, defaultValue, m_szPath));
}

BOOL CSettingsFile::WriteString(const char* section, const char* key, const char* value) {
  return !WritePrivateProfileStringA(section, key, value, m_szPath);
}

BOOL CSettingsFile::WriteInt(const char* section, const char* key, int value) {
  char text[256];
  std::snprintf(text, sizeof text, "%d", value);
  return WriteString(section, key, text);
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
