#pragma once

#include <windows.h>

#include <cstddef>

// The section that holds the folder and the rules; its keys are named by the
// code that loads and saves the dialog's controls.
inline constexpr char kSettingsSection[] = "Settings";

// Turns an executable's path, in place, into its settings file's path: the
// last three bytes are overwritten by "ini" and the path keeps its length, with
// no search for a dot ("Tool.exe" -> "Tool.ini", "Tool" -> "Tini").  A path of
// fewer than three bytes is overwritten from its start and becomes "ini", so
// nothing is written before the buffer.  size is the buffer's size in bytes;
// the result is always NUL-terminated within it.
void MakeSettingsPath(char* path, std::size_t size);

// The INI file beside the executable, read and written one value at a time
// through the private-profile functions.  The object is only the path: no
// cache, no handle, no open file.
class CSettingsFile {
 public:
  static constexpr std::size_t kPathSize = 260;
  // The value of X or Y that stands for "no position stored".
  static constexpr int kMissingPosition = -2147483647 - 1;

  // The settings file of the module of instance (the program's own .exe).
  explicit CSettingsFile(HINSTANCE instance);
  // A settings file at a given path, cut to kPathSize - 1 bytes.
  explicit CSettingsFile(const char* path);
  ~CSettingsFile() {}

  const char* Path() const { return m_szPath; }

  // Copies the value, or defaultText when the file, section or key is absent,
  // cut to size - 1 bytes.  Returns the count of bytes copied.
  DWORD GetString(const char* section, const char* key, const char* defaultText, char* buffer,
                  DWORD size) const;
  int GetInt(const char* section, const char* key, int defaultValue) const;

  // Both return nonzero when the write FAILED.
  BOOL WriteString(const char* section, const char* key, const char* value);
  BOOL WriteInt(const char* section, const char* key, int value);

  // Nonzero when the position is missing.  *y is written only when X was found.
  BOOL LoadWindowPos(int* x, int* y) const;
  // Writes X, Y, CX, CY in that order; the first failed write stops the rest
  // and makes the result nonzero.
  BOOL SaveWindowRect(const RECT* rect);

 private:
  static constexpr char kWindowSection[] = "Window";
  static constexpr char kKeyX[] = "X";
  static constexpr char kKeyY[] = "Y";
  static constexpr char kKeyCX[] = "CX";
  static constexpr char kKeyCY[] = "CY";

  char m_szPath[kPathSize];
};
