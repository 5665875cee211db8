#pragma once

// The files tests/photo/make_samples.py made (exiftool and Pillow), and
// reads of them as the reader asks for bytes.

#include <cstdint>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "photo/file_bytes.h"

namespace photo_test {

inline std::string SamplePath(const std::string& name) {
  return std::string(VOREL_PHOTO_SAMPLES) + "/" + name;
}

// The whole file; empty when there is none.
inline std::string SampleBytes(const std::string& name) {
  std::ifstream file(SamplePath(name), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// A file in memory, read as through the file system, with every read
// recorded.
class BytesFile {
 public:
  explicit BytesFile(std::string bytes) : bytes_(std::move(bytes)) {}

  struct Read {
    std::uint64_t offset;
    std::size_t count;
  };

  ReadAt Reader() {
    return [this](std::uint64_t offset, std::span<unsigned char> into) -> std::size_t {
      reads_.push_back({offset, into.size()});
      if (failFrom_ <= offset) return kReadFailed;
      if (offset >= bytes_.size()) return 0;
      const std::size_t count = std::min<std::size_t>(into.size(), bytes_.size() - offset);
      std::copy_n(bytes_.data() + offset, count, into.data());
      return count;
    };
  }
  // Reads at or past offset fail.
  void FailFrom(std::uint64_t offset) { failFrom_ = offset; }
  const std::vector<Read>& Reads() const { return reads_; }

 private:
  std::string bytes_;
  std::uint64_t failFrom_ = UINT64_MAX;
  std::vector<Read> reads_;
};

}  // namespace photo_test
