#pragma once

// The bytes of one file as the readers of its metadata see them: the first
// block, read at once, and a few more blocks where a format's structure
// leads further in.  Every request is bounded: no read beyond the file's end
// or past the number of reads a file may cost, no offset that overflows.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

// Reads up to into.size() bytes of a file at offset into `into`: how many it
// read, fewer only at the file's end; kReadFailed when the read fails.
using ReadAt = std::function<std::size_t(std::uint64_t offset, std::span<unsigned char> into)>;
inline constexpr std::size_t kReadFailed = SIZE_MAX;

enum class ByteOrder { kLittle, kBig };

inline std::uint16_t Get16(const unsigned char* at, ByteOrder order) {
  return order == ByteOrder::kLittle ? static_cast<std::uint16_t>(at[0] | at[1] << 8)
                                     : static_cast<std::uint16_t>(at[0] << 8 | at[1]);
}
inline std::uint32_t Get32(const unsigned char* at, ByteOrder order) {
  const std::uint32_t first = Get16(at, order);
  const std::uint32_t second = Get16(at + 2, order);
  return order == ByteOrder::kLittle ? first | second << 16 : first << 16 | second;
}
inline std::uint64_t Get64(const unsigned char* at, ByteOrder order) {
  const std::uint64_t first = Get32(at, order);
  const std::uint64_t second = Get32(at + 4, order);
  return order == ByteOrder::kLittle ? first | second << 32 : first << 32 | second;
}

// Where `count` bytes at `offset` after `start` lie in the file, when they
// end at or before `limit`; false when they do not, or the sum overflows.
inline bool Within(std::uint64_t start, std::uint64_t offset, std::uint64_t count, std::uint64_t limit,
                   std::uint64_t& at) {
  if (start > limit || offset > limit - start || count > limit - start - offset) return false;
  at = start + offset;
  return true;
}

class FileBytes {
 public:
  // What one read brings, and so the most one request may ask for.
  static constexpr std::size_t kBlock = 4096;
  // The reads a file may cost beyond its first block.
  static constexpr int kMostFurtherReads = 16;

  // Reads the first block.
  explicit FileBytes(const ReadAt& read);
  FileBytes(const FileBytes&) = delete;
  FileBytes& operator=(const FileBytes&) = delete;

  // The `count` bytes at `offset` (count at most kBlock); null when the file
  // ends before them, a read fails, or the file's reads are spent.
  const unsigned char* At(std::uint64_t offset, std::size_t count);
  // How many bytes the file has at least: those of the first block.
  std::size_t HeadSize() const { return headSize_; }
  // Whether a read failed (rather than found the file's end).
  bool Failed() const { return failed_; }

 private:
  const ReadAt& read_;
  unsigned char head_[kBlock];
  std::size_t headSize_ = 0;
  unsigned char block_[kBlock];
  std::uint64_t blockStart_ = 0;
  std::size_t blockSize_ = 0;
  // Where a read found the file's end (or a failure): nothing past it is
  // asked for again.
  std::uint64_t end_ = UINT64_MAX;
  int furtherReads_ = 0;
  bool failed_ = false;
};
