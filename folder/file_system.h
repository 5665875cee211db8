#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One entry of a folder search: its long name and its attribute word (0x10
// folder, 0x04 system, 0x02 hidden, 0x01 read-only, 0x20 archive, combined; a
// word of exactly 0x80, normal, is reported as 0).
struct FindEntry {
  std::string name;
  std::uint32_t attributes = 0;
};

inline constexpr std::uint32_t kAttributeFolder = 0x10;
inline constexpr std::uint32_t kAttributeSystem = 0x04;

// The file-system services the folder operations use.  Paths are ANSI byte
// strings, resolved against the process's current directory when relative.
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // All entries that match pattern, in the file system's order ("." and ".."
  // included where the folder has them).  False when the search finds nothing
  // or the folder cannot be read.
  virtual bool FindAll(const std::string& pattern, std::vector<FindEntry>& entries) = 0;
  // True when pattern matches at least one entry (the search is closed at once).
  virtual bool HasEntry(const std::string& pattern) = 0;
  virtual bool ChangeDirectory(const std::string& path) = 0;
  // The current directory as an absolute path, without a trailing backslash
  // unless it is a drive's root.
  virtual std::string CurrentDirectory() = 0;
  // Fails when a file or folder of that name exists.
  virtual bool MakeFolder(const std::string& path) = 0;
  // Fails unless the folder is empty.
  virtual bool RemoveFolder(const std::string& path) = 0;
  // Renames or moves; never replaces an existing entry (names compare without
  // regard to letter case).
  virtual bool Move(const std::string& from, const std::string& to) = 0;
  // The system error code of the last failed call (0 when none is known).
  virtual std::uint32_t LastError() = 0;
};
