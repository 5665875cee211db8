#pragma once

// The shooting times of a folder's files: read through the file system, and
// kept by each file's identity, so that listing the folder again (F5, the
// listing after a run) reads nothing that has not changed.

#include <cstddef>
#include <cstdint>
#include <unordered_map>

#include "folder/folder_listing.h"
#include "fs/file_system.h"
#include "photo/shooting_time.h"

// Reads the time of one file of the listing of folder, opened by its exact
// name.  A file that cannot be opened or read has none that can be read.
ShootingTime ReadShootingTimeOf(FileSystem& fileSystem, const WideString& folder, const ListedFile& file);

// What was read, by folder and file.  A file is known by its number where
// the file system keeps one (so that a file a run renamed is still known),
// else by its exact name; what was kept for it counts only while its whole
// identity (number, size, last-write time) is the one it had when read.
class ShootingTimeCache {
 public:
  // So many files' times at most; more make it start again.
  static constexpr std::size_t kMostFiles = std::size_t{1} << 18;

  // The time kept for the file as it is now; null when there is none.
  const ShootingTime* Find(const WideString& folder, const ListedFile& file) const;
  // A file that could not be read is not kept: it may be read next time
  // (another program held it).
  void Keep(const WideString& folder, const ListedFile& file, const ShootingTime& time);
  // The time kept, or else the one read now, and kept.
  ShootingTime TimeOf(FileSystem& fileSystem, const WideString& folder, const ListedFile& file);

  std::size_t size() const { return kept_.size(); }
  void Clear() { kept_.clear(); }

 private:
  struct Key {
    WideString folder;
    WideString name;  // empty where the file's number tells it
    std::uint64_t fileId = 0;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& key) const;
  };
  struct Kept {
    FileIdentity identity;
    ShootingTime time;
  };
  static Key KeyOf(const WideString& folder, const ListedFile& file);

  std::unordered_map<Key, Kept, KeyHash> kept_;
};
