/*
 * Serves byte ranges from the kept first block or from a second block that each further read
 * overwrites, so use At's pointer before calling At again.
 */
#include "photo/file_bytes.h"

FileBytes::FileBytes(const ReadAt& read) : read_(read) {
  headSize_ = read_(0, std::span<unsigned char>(head_, kBlock));
  if (headSize_ > kBlock) {
    failed_ = true;
    headSize_ = 0;
  }
  // After a failed read this sets end_ to 0, so no further read is made.
  if (headSize_ < kBlock) end_ = headSize_;
}

const unsigned char* FileBytes::At(std::uint64_t offset, std::size_t count) {
  std::uint64_t last = 0;
  if (count > kBlock || !Within(offset, 0, count, end_, last)) return nullptr;
  if (last <= headSize_) return head_ + offset;
  // With 4096 bytes from 5000, 96 bytes at 9000 still fit; 97 need a new read.
  if (blockSize_ != 0 && offset >= blockStart_ && last - blockStart_ <= blockSize_)
    return block_ + (offset - blockStart_);
  if (furtherReads_ == kMostFurtherReads) return nullptr;
  ++furtherReads_;
  blockStart_ = offset;
  blockSize_ = read_(offset, std::span<unsigned char>(block_, kBlock));
  if (blockSize_ > kBlock) {
    failed_ = true;
    blockSize_ = 0;
  }
  // Nothing at or past where this read stopped is asked for again.
  if (blockSize_ < kBlock) end_ = offset + blockSize_;
  return blockSize_ >= count ? block_ : nullptr;
}
