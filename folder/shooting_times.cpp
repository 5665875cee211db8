#include "folder/shooting_times.h"

#include <functional>
#include <utility>

#include "fs/names.h"
#include "photo/read_shooting_time.h"

ShootingTime ReadShootingTimeOf(FileSystem& fileSystem, const WideString& folder, const ListedFile& file) {
  const std::unique_ptr<FileReader> reader = fileSystem.OpenToRead(JoinPath(folder, file.name));
  if (!reader) return kUnreadableTime;
  return ReadShootingTime([&reader](std::uint64_t offset, std::span<unsigned char> into) {
    const std::size_t read = reader->ReadAt(offset, into.data(), into.size());
    return read == kFileReadFailed ? kReadFailed : read;
  });
}

std::size_t ShootingTimeCache::KeyHash::operator()(const Key& key) const {
  const std::size_t folder = std::hash<WideString>{}(key.folder);
  const std::size_t file =
      key.name.empty() ? std::hash<std::uint64_t>{}(key.fileId) : std::hash<WideString>{}(key.name);
  return folder ^ (file + 0x9E3779B97F4A7C15u + (folder << 6) + (folder >> 2));
}

ShootingTimeCache::Key ShootingTimeCache::KeyOf(const WideString& folder, const ListedFile& file) {
  if (file.identity.fileId != 0) return {folder, {}, file.identity.fileId};
  return {folder, file.name, 0};
}

const ShootingTime* ShootingTimeCache::Find(const WideString& folder, const ListedFile& file) const {
  const auto found = kept_.find(KeyOf(folder, file));
  if (found == kept_.end() || found->second.identity != file.identity) return nullptr;
  return &found->second.time;
}

void ShootingTimeCache::Keep(const WideString& folder, const ListedFile& file, const ShootingTime& time) {
  if (time.kind == ShootingTimeKind::kUnreadable) return;
  Key key = KeyOf(folder, file);
  if (kept_.size() >= kMostFiles && !kept_.contains(key)) kept_.clear();
  kept_.insert_or_assign(std::move(key), Kept{file.identity, time});
}

ShootingTime ShootingTimeCache::TimeOf(FileSystem& fileSystem, const WideString& folder,
                                       const ListedFile& file) {
  if (const ShootingTime* kept = Find(folder, file)) return *kept;
  const ShootingTime time = ReadShootingTimeOf(fileSystem, folder, file);
  Keep(folder, file, time);
  return time;
}
