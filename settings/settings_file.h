#pragma once

#include <windows.h>

#include <cstddef>
#include <string>
#include <string_view>

// The section that holds the folder and the rules; its keys are named by the
// code that loads and saves the dialog's controls.
inline constexpr char kSettingsSection[] = "Settings";

// Turns an executable's exact path, in place, into its settings file's path:
// the last three units are overwritten by "ini" and the path keeps its
// length, with no search for a dot ("Tool.exe" -> "Tool.ini", "Tool" ->
// "Tini").  A path of fewer than three units becomes "ini".
void MakeSettingsPath(std::u16string& path);

// The INI file beside the executable, read and written one value at a time
// through the private-profile functions.  The object is only the path: no
// cache, no handle, no open file.
//
// Texts are kept whole and exactly: the file is UTF-16 with its byte-order
// mark once this class has written to it, which the profile functions read
// through either of their forms (the A form through the code page, as an
// earlier version reads it), and a file in the code page, as an earlier
// version writes it, reads as it always did.
class CSettingsFile {
 public:
  // The value of X or Y that stands for "no position stored".
  static constexpr int kMissingPosition = -2147483647 - 1;
  // The longest text a value holds, in UTF-16 units: the longest path there
  // is, and more than a field takes from the keyboard.
  static constexpr std::size_t kMaxTextUnits = 32767;

  // The settings file of the module of instance (the program's own .exe),
  // from the module's exact path.
  explicit CSettingsFile(HINSTANCE instance);
  // A settings file at a given exact path.
  explicit CSettingsFile(std::u16string path) : m_path(std::move(path)) {}
  ~CSettingsFile() {}

  const std::u16string& Path() const { return m_path; }

  // The value whole into `text`, or defaultText when the file, section or
  // key is absent.  False when the value is longer than maxUnits: it is not
  // taken, and `text` holds defaultText.
  bool GetText(const char* section, const char* key, std::u16string_view defaultText, std::u16string& text,
               std::size_t maxUnits = kMaxTextUnits) const;
  int GetInt(const char* section, const char* key, int defaultValue) const;

  // Writes a value that GetText gives back as it is.  A value the file
  // cannot hold whole (a line break, more than kMaxTextUnits, a character
  // the code page lacks in a file that cannot become UTF-16) is not written,
  // and the key is removed rather than left to stand for it.  Nonzero when
  // the value was NOT written.
  BOOL WriteText(const char* section, const char* key, std::u16string_view value);
  // Formats the int with "%d"; same result as WriteText.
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

  bool MakeUnicode() const;

  std::u16string m_path;
};
