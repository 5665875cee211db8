#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "settings/settings_file.h"
#include "tests/support/temp_folder.h"

namespace settings_test {

using TempFolder = test_support::TempFolder;

// Paths in the exact form of tests/support/temp_folder.h.
void WriteBytes(const std::string& path, const std::string& content);
// The file's bytes, or "<missing>" when it cannot be opened.
std::string ReadBytes(const std::string& path);
// The file's text in the code page: a file that starts with the UTF-16 mark
// converted (without its mark), any other as its bytes; "<missing>" when it
// cannot be opened.
std::string ReadIni(const std::string& path);
bool IsUtf16WithMark(const std::string& path);

// The settings file at a path of that form.
CSettingsFile SettingsAt(const std::string& path);
std::u16string Wide(const std::string& exactForm);

// Makes a file unwritable for the duration of a test.  Under Wine as root a
// read-only attribute does not stop a write, so the Linux file is made
// immutable with chattr.  Made() is false when that did not work.
class ImmutableFile {
 public:
  explicit ImmutableFile(const std::string& path);
  ~ImmutableFile();
  ImmutableFile(const ImmutableFile&) = delete;
  ImmutableFile& operator=(const ImmutableFile&) = delete;

  bool Made() const { return made_; }

 private:
  std::string path_;
  std::string unixPath_;
  bool made_ = false;
};

// Replaces this program's import of WritePrivateProfileStringW: records the
// key of every write and lets the write numbered failAt (counting from 1) fail
// without touching the file; the others go to the real function.
class ProfileWriteSpy {
 public:
  explicit ProfileWriteSpy(int failAt);
  ~ProfileWriteSpy();
  ProfileWriteSpy(const ProfileWriteSpy&) = delete;
  ProfileWriteSpy& operator=(const ProfileWriteSpy&) = delete;

  bool Installed() const { return slot_ != nullptr; }
  const std::vector<std::string>& Keys() const;

 private:
  void** slot_ = nullptr;
  void* original_ = nullptr;
};

}  // namespace settings_test
