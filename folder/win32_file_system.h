#pragma once

#include "folder/file_system.h"

// The file-system services over the ANSI Win32 functions.
class Win32FileSystem final : public FileSystem {
 public:
  bool FindAll(const std::string& pattern, std::vector<FindEntry>& entries) override;
  bool HasEntry(const std::string& pattern) override;
  bool ChangeDirectory(const std::string& path) override;
  std::string CurrentDirectory() override;
  bool MakeFolder(const std::string& path) override;
  bool RemoveFolder(const std::string& path) override;
  bool Move(const std::string& from, const std::string& to) override;
  std::uint32_t LastError() override;

 private:
  std::uint32_t Failed();

  std::uint32_t lastError_ = 0;
};
